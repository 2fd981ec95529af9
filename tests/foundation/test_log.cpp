// The log: formatter, time and tag column, text buffer limits, file and standard-output writes.
#include "foundation/zvlog.h"

#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// The time column depends on whether some other suite started the timer: every right-aligned number
// of two decimals in 12 columns followed by '-' gets masked, wherever a prefix was written.
constexpr const char* kTimeMask = "TTTTTTTTTTTT";

bool IsTimeField(const std::string& s, size_t at)
{
    if (s.size() < at + 13 || s[at + 12] != '-')
        return false;
    size_t i = at;
    while (i < at + 12 && s[i] == ' ')
        ++i;
    const size_t digits_start = i;
    while (i < at + 12 && s[i] >= '0' && s[i] <= '9')
        ++i;
    return i > digits_start && i == at + 9 && s[i] == '.' && s[i + 1] >= '0' && s[i + 1] <= '9' &&
           s[i + 2] >= '0' && s[i + 2] <= '9';
}

std::string MaskTimes(std::string s)
{
    for (size_t at = 0; at + 13 <= s.size(); ++at)
        if (IsTimeField(s, at))
        {
            s.replace(at, 12, kTimeMask);
            at += 12;
        }
    return s;
}

// The column prefix as it appears after masking.
std::string Pre(const std::string& tag)
{
    std::string p = std::string(kTimeMask) + "-" + tag + ":";
    while (p.size() < 32)
        p += ' ';
    return p;
}

zvstring_literal Literal(const char* text) { return zvstring_literal(text, uint32(std::strlen(text))); }

zvlog_argument Int(int64 v) { return {uint64(v), 0}; }
zvlog_argument Uint(uint64 v) { return {v, 1}; }
zvlog_argument Real(float64 v) { return {std::bit_cast<uint64>(v), 2}; }
zvlog_argument LogByte(uint8 v) { return {v, 3}; }
zvlog_argument Pointer(const void* p, uint32 type) { return {uint64(reinterpret_cast<uintptr_t>(p)), type}; }

zvlog_arguments Args(std::initializer_list<zvlog_argument> list)
{
    zvlog_arguments a;
    for (const zvlog_argument& item : list)
        a.args[a.count++] = item;
    return a;
}

// Written from a static initialiser of this file, before main: the log must already work there.
// The file cannot be opened and echo is off, so the first write of the process is still to come.
std::string g_static_line;
const bool g_static_logged = [] {
    zvlog::SetFileName(zvstring("/nonexistent-zvlog-folder/static.log"));
    zvlog::Print(false, "zvtest", "static %s %d\n", "init", 42);
    // Buffer 0 is free again and still holds the formatted line.
    if (zvlog::LineBuffers()[0].in_use.load() == 0)
        g_static_line = zvtest::Narrow(zvlog::LineBuffers()[0].line);
    zvlog::SetFileName(zvstring("zv.log"));
    return true;
}();

class LogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // End any line another test left open, so the first entry here starts a text line.
        zvlog::SetFileName(zvstring("scratch.log"));
        zvlog::Write(false, "zvtest", "\n", zvlog_arguments());
        static int serial = 0;
        path = "log_" + std::to_string(++serial) + ".log";
        zvlog::SetFileName(zvstring(path.c_str()));
    }
    void TearDown() override { zvlog::SetFileName(zvstring("scratch.log")); }

    std::string Content() const { return MaskTimes(zvtest::ReadFile(path)); }

    std::string path;
};

TEST(LogStatic, WorksFromStaticInitialisers)
{
    EXPECT_TRUE(g_static_logged);
    EXPECT_EQ(g_static_line, "static init 42\n");
}

// A fresh process: the first write truncates the file and shows the time of an unstarted timer;
// the next write appends.
TEST(LogFirstWrite, TruncatesThenAppends)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            zvtest::WriteFile("first.log", "old text of an earlier run\n");
            zvlog::SetFileName(zvstring("first.log"));
            zvlog::Write(false, "zvmodule", "done\n", zvlog_arguments());
            const std::string line = "        0.00-zvmodule:          done\n";
            int code = zvtest::ReadFile("first.log") == line ? 0 : 1;
            zvlog::Write(false, "zvmodule", "more\n", zvlog_arguments());
            if (code == 0 && zvtest::ReadFile("first.log") != line + "        0.00-zvmodule:          more\n")
                code = 2;
            if (!GTEST_FLAG_GET(internal_run_death_test).empty())
                fs::remove_all(std::getenv("ZVTEST_ROOT"));
            std::exit(code);
        },
        testing::ExitedWithCode(0), "");
}

// A file that cannot be opened without echo leaves the first-write flag set: the next file is truncated.
TEST(LogFirstWrite, FailedOpenWithoutEchoKeepsTruncation)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            zvtest::WriteFile("second.log", "old\n");
            zvlog::SetFileName(zvstring("missing-folder/x.log"));
            zvlog::Write(false, "t", "lost\n", zvlog_arguments());
            const int exists = fs::exists("missing-folder") ? 4 : 0;
            zvlog::SetFileName(zvstring("second.log"));
            zvlog::Write(false, "t", "kept\n", zvlog_arguments());
            const std::string expected = std::string("        0.00-t:") + std::string(17, ' ') + "kept\n";
            const int code = exists + (zvtest::ReadFile("second.log") == expected ? 0 : 1);
            if (!GTEST_FLAG_GET(internal_run_death_test).empty())
                fs::remove_all(std::getenv("ZVTEST_ROOT"));
            std::exit(code);
        },
        testing::ExitedWithCode(0), "");
}

// With echo, a failed open still counts as the first write: the next file is appended to.
TEST(LogFirstWrite, FailedOpenWithEchoEndsTruncation)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            zvtest::WriteFile("third.log", "old\n");
            zvlog::SetFileName(zvstring("missing-folder/x.log"));
            testing::internal::CaptureStdout();
            zvlog::Enable(true);
            zvlog::Write(false, "t", "echoed\n", zvlog_arguments());
            zvlog::Enable(false);
            const std::string out = testing::internal::GetCapturedStdout();
            const std::string pad(17, ' ');
            int code = out == "        0.00-t:" + pad + "echoed\n" ? 0 : 1;
            zvlog::SetFileName(zvstring("third.log"));
            zvlog::Write(false, "t", "appended\n", zvlog_arguments());
            if (zvtest::ReadFile("third.log") != "old\n        0.00-t:" + pad + "appended\n")
                code += 2;
            if (!GTEST_FLAG_GET(internal_run_death_test).empty())
                fs::remove_all(std::getenv("ZVTEST_ROOT"));
            std::exit(code);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(LogTest, PrefixIsPaddedToColumn32AndAlwaysHasTheColon)
{
    const std::vector<std::string> tags = {"zvmodule", "", "eighteen_chars_tag", "nineteen_chars_tag_", "a_tag_much_longer_than_the_column"};
    std::string expected;
    for (const std::string& tag : tags)
    {
        zvlog::Write(false, Literal(tag.c_str()), "x\n", zvlog_arguments());
        expected += Pre(tag) + "x\n";
    }
    EXPECT_EQ(Content(), expected);
    // 12 + 1 + 18 + 1 = 32 exactly; one more tag character pushes the text past column 32.
    EXPECT_EQ(Pre("eighteen_chars_tag").size(), 32u);
    EXPECT_EQ(Pre("nineteen_chars_tag_").size(), 33u);
}

struct format_case
{
    const char* format;
    zvlog_arguments arguments;
    const char* expected;
};

const zvvector2d kVector2{1, 2};
const zvvector3d kVector3{1, 2, 3};
const zvvector4d kVector4{1, 2, 3, 4};
const zvstring_literal kLiteral("lit");
const zvstring kString("str");
const char kNarrow[] = "narrow";

TEST_F(LogTest, FormatterFollowsTheArgumentType)
{
    const format_case cases[] = {
        {"%5.1f", Args({Real(3.14159)}), "  3.1"},
        {"%d", Args({Real(3.14159)}), "3.141590"},
        {"%x", Args({Int(255)}), "255"},
        {"%s", Args({Int(-7)}), "-7"},
        {"%f", Args({Int(7)}), "7"},
        {"%d", Args({Int(INT64_MIN)}), "-9223372036854775808"},
        {"%u", Args({Uint(UINT64_MAX)}), "18446744073709551615"},
        {"%d", Args({Uint(UINT64_MAX)}), "18446744073709551615"},
        {"[%5d|%-5d|%05d|%+d]", Args({Int(42), Int(42), Int(42), Int(42)}), "[   42|42   |00042|+42]"},
        {"%d %u", Args({LogByte(200), {0x1FF, 3}}), "200 255"},
        {"%+012.3f", Args({Real(1.5)}), "+0000001.500"},
        {"%-+012.3f|%d", Args({Real(1.5), Int(7)}), "|7"},
        {"%-+012.3d|%d", Args({Int(5), Int(7)}), "|7"},
        {"%.0f %.2f", Args({Real(2.5), Real(-0.005)}), "2 -0.01"},
        {"%s|%10s|%s", Args({Pointer(&kLiteral, 7), Pointer(&kString, 8), Pointer(kNarrow, 9)}), "lit|str|narrow"},
        {"%f", Args({Pointer(&kVector3, 5)}), "(1.000000 2.000000 3.000000)"},
        {"%.1f %.0d", Args({Pointer(&kVector2, 4), Pointer(&kVector4, 6)}), "(1.0 2.0) (1 2 3 4)"},
        {"%-+012.3f", Args({Pointer(&kVector3, 5)}), "(  )"},
        {"%-+012.3f%-+012.3f", Args({Pointer(&kVector2, 4), Pointer(&kVector4, 6)}), "( )(   )"},
        {"100%%", Args({}), "100%"},
        {"%%d %d", Args({Int(3)}), "%d 3"},
        {"%d and %d", Args({Int(5)}), "5 and 0"},
        {"50% done", Args({}), "50 0one"},
        {"tail %5 zzz", Args({Int(1)}), "tail "},
        {"end %", Args({Int(1)}), "end "},
        {"%d|%d", Args({{1, 10}, Int(2)}), "|2"},
        {"%ld|%*d|%n d|%.2.2f", Args({Int(1), Int(2), Int(3), Real(1.0)}), "1|||"},
    };
    std::string expected;
    for (const format_case& c : cases)
    {
        // The line feed is written apart: a format may drop its own rest.
        zvlog::Write(false, "fmt", Literal(c.format), c.arguments);
        zvlog::Write(false, "fmt", "\n", zvlog_arguments());
        expected += Pre("fmt") + c.expected + "\n";
    }
    EXPECT_EQ(Content(), expected);
}

TEST_F(LogTest, TenConversionsAtMost)
{
    zvlog_arguments a;
    for (uint32 i = 0; i < 10; ++i)
        a.args[i] = Int(i);
    zvlog::Write(false, "t", "%d%d%d%d%d%d%d%d%d%d|%d|\n", a);
    EXPECT_EQ(Content(), Pre("t") + "0123456789||\n");
}

TEST_F(LogTest, PrintMapsCppTypes)
{
    const zvquaterniond q{1, 0, 0, 0};
    zvlog::Print(false, "p", "%d %d %d %d %d %d %d %d %d %d\n", int16(-3), int32(-4), int64(-5), long(-6), uint16(7),
                 uint32(8), uint64(9), uint8(250), true, 0.25f);
    zvlog::Print(false, "p", "%.1f %.1f %.0f %.0f %s\n", kVector2, kVector3, kVector4, q, kLiteral);
    const zvstring s("text");
    const char* pointer = "pointer";
    char mutable_text[] = "mutable";
    zvlog::Print(false, "p", "%s %s %s %s %d\n", s, pointer, "array", mutable_text, 3.0);
    zvlog::Print(false, "p", "none\n");
    EXPECT_EQ(Content(), Pre("p") + "-3 -4 -5 -6 7 8 9 250 1 0.250000\n" + Pre("p") +
                             "(1.0 2.0) (1.0 2.0 3.0) (1 2 3 4) (1 0 0 0) lit\n" + Pre("p") +
                             "text pointer array mutable 3.000000\n" + Pre("p") + "none\n");
}

// Length modifiers only end up in the conversion text: the argument's type still decides, always
// with 64 bits, so nothing is cut to the width the modifier names.
TEST_F(LogTest, LengthModifiersKeepTheFullNumber)
{
    zvlog::Print(false, "p", "(mem=%ld)\n", 5L);
    EXPECT_EQ(Content(), Pre("p") + "(mem=5)\n");

    const format_case cases[] = {
        {"%ld", Args({Int(-5000000000)}), "-5000000000"},
        {"%lld", Args({Int(INT64_MIN)}), "-9223372036854775808"},
        {"%zu", Args({Uint(UINT64_MAX)}), "18446744073709551615"},
        {"%lu", Args({Uint(1ull << 40)}), "1099511627776"},
        {"%hd", Args({Int(70000)}), "70000"},
        {"%hhd", Args({Int(-300)}), "-300"},
        {"%8ld|%-8lu|", Args({Int(42), Uint(7)}), "      42|7       |"},
        {"%.2lf", Args({Real(2.5)}), "2.50"},
        {"%lx %d", Args({Int(255), Int(3)}), "255 3"},
        // Still refused: a modifier that is not at the end of the conversion text.
        {"%l5d|%d", Args({Int(1), Int(2)}), "|2"},
    };
    std::string expected = Pre("p") + "(mem=5)\n";
    for (const format_case& c : cases)
    {
        zvlog::Write(false, "fmt", Literal(c.format), c.arguments);
        zvlog::Write(false, "fmt", "\n", zvlog_arguments());
        expected += Pre("fmt") + c.expected + "\n";
    }
    EXPECT_EQ(Content(), expected);
}

TEST_F(LogTest, ErrorFlagWordFollowsPrefixOrStandsInTheLine)
{
    zvlog::Write(true, "e", "bad %d\n", Args({Int(1)}));
    zvlog::Write(false, "e", "start ", zvlog_arguments());
    zvlog::Write(true, "e", "worse\n", zvlog_arguments());
    EXPECT_EQ(Content(), Pre("e") + "ERROR:  bad 1\n" + Pre("e") + "start ERROR:  worse\n");
}

std::vector<std::string> g_watched;
void WatchError(const zvstring& entry)
{
    g_watched.push_back(zvtest::Narrow(entry));
    // Dropped: a watch that logs must not wait for its own entry.
    zvlog::Print(false, "w", "seen\n");
}

// A watch sees the text of each error entry and no other, the log still holds every entry, and
// nothing is seen once the watch has ended.
TEST_F(LogTest, ErrorWatchSeesEachErrorEntryAlone)
{
    g_watched.clear();
    zvlog::WatchErrors(&WatchError);
    zvlog::Write(false, "w", "fine\n", zvlog_arguments());
    zvlog::Write(true, "w", "missing '%s'\n", Args({Pointer("texture/a", 9)}));
    zvlog::WatchErrors(nullptr);
    zvlog::Write(true, "w", "after\n", zvlog_arguments());
    EXPECT_EQ(g_watched, std::vector<std::string>{"ERROR:  missing 'texture/a'\n"});
    EXPECT_EQ(Content(), Pre("w") + "fine\n" + Pre("w") + "ERROR:  missing 'texture/a'\n" + Pre("w") + "ERROR:  after\n");
}

TEST_F(LogTest, EntriesContinueOpenLinesAndEveryLineGetsAPrefix)
{
    zvlog::Print(false, "zvmodule", "(%u modules) ", 2u);
    zvlog::Print(false, "zvmodule", "(%s,%d) ", "zvsystimer", 10);
    zvlog::Print(false, "zvmodule", "(%s,%d) ", "zvsound", 20);
    zvlog::Print(false, "zvmodule", "\n");
    zvlog::Print(false, "a", "one\ntwo\n");
    zvlog::Print(false, "a", "three\nfour");
    zvlog::Print(false, "b", " five\nsix\n");
    EXPECT_EQ(Content(), Pre("zvmodule") + "(2 modules) (zvsystimer,10) (zvsound,20) \n" + Pre("a") + "one\n" +
                             Pre("a") + "two\n" + Pre("a") + "three\n" + Pre("a") + "four five\n" + Pre("b") +
                             "six\n");
}

TEST_F(LogTest, UnitsAbove127ReachTheFileAsQuestionMarks)
{
    zvstring s("caf");
    s.AppendChar(0xE9);
    s.AppendChar(0x4E2D);
    s.AppendChar(0x7F);
    const char latin1[] = {'n', char(0xE9), 0};
    zvlog::Print(false, "u", "%s %s\n", s, latin1);
    EXPECT_EQ(Content(), Pre("u") + "caf??\x7f n?\n");
}

TEST_F(LogTest, OneCallWritesAtMost1023Units)
{
    const zvstring long_text(std::string(1100, 'a').c_str());
    zvlog::Print(false, "c", "%s", long_text);
    // The rest stayed in the text buffer: the next entry continues the line without a prefix.
    zvlog::Print(false, "c", "z\n");
    std::string many;
    for (int i = 0; i < 40; ++i)
        many += "line " + std::to_string(i) + "\n";
    zvlog::Write(false, "c", Literal(many.c_str()), zvlog_arguments());
    std::string all_lines;
    for (int i = 0; i < 40; ++i)
        all_lines += Pre("c") + "line " + std::to_string(i) + "\n";
    const std::string content = zvtest::ReadFile(path);
    ASSERT_EQ(content.size(), 1023u + 2u + 1023u);
    EXPECT_EQ(MaskTimes(content.substr(0, 1025)), Pre("c") + std::string(1023 - 32, 'a') + "z\n");
    EXPECT_EQ(MaskTimes(content.substr(1025)), all_lines.substr(0, 1023));
}

TEST_F(LogTest, TextBufferIsEmptiedOnlyPast65536Units)
{
    // Whatever the buffer held before, this entry takes it past the limit.
    zvlog::Print(false, "b", "%s", zvstring(std::string(70000, 'a').c_str()));
    zvlog::Print(false, "b", "b");  // emptied first: starts with a prefix; the buffer now holds 33 units
    zvlog::Print(false, "b", "%s", zvstring(std::string(65536 - 33, 'c').c_str()));  // exactly 65,536
    zvlog::Print(false, "b", "d");  // not emptied: continues the line
    zvlog::Print(false, "b", "e\n");  // 65,537 units: emptied, prefix again
    const std::string expected = Pre("b") + std::string(1023 - 32, 'a') + Pre("b") + "b" + std::string(1023, 'c') +
                                 "d" + Pre("b") + "e\n";
    EXPECT_EQ(Content(), expected);
}

TEST_F(LogTest, EntryIsLostWhenAllLineBuffersAreBusy)
{
    zvlog_linebuffer* buffers = zvlog::LineBuffers();
    for (int32 i = 0; i < zvlog::kLineBufferCount; ++i)
        buffers[i].in_use.store(1);
    zvlog::Write(false, "busy", "lost\n", zvlog_arguments());
    EXPECT_FALSE(fs::exists(path));
    buffers[zvlog::kLineBufferCount - 1].in_use.store(0);
    zvlog::Write(false, "busy", "last one free\n", zvlog_arguments());
    EXPECT_EQ(buffers[zvlog::kLineBufferCount - 1].in_use.load(), 0);
    for (int32 i = 0; i < zvlog::kLineBufferCount - 1; ++i)
        buffers[i].in_use.store(0);
    zvlog::Write(false, "busy", "again\n", zvlog_arguments());
    EXPECT_EQ(Content(), Pre("busy") + "last one free\n" + Pre("busy") + "again\n");
}

TEST_F(LogTest, EchoCopiesTheBytesToStandardOutput)
{
    testing::internal::CaptureStdout();
    zvlog::Enable(true);
    zvlog::Print(false, "echo", "on %d\n", 1);
    zvlog::SetFileName(zvstring("missing-folder/x.log"));
    zvlog::Print(false, "echo", "only stdout \xE9\n");
    zvlog::SetFileName(zvstring(path.c_str()));
    zvlog::Enable(false);
    zvlog::Print(false, "echo", "off\n");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(MaskTimes(out), Pre("echo") + "on 1\n" + Pre("echo") + "only stdout ?\n");
    EXPECT_EQ(Content(), Pre("echo") + "on 1\n" + Pre("echo") + "off\n");
}

// A piece without its line end is continued only by its own thread: another thread's entry ends
// that line first, and the rest of the piece's line starts a line of its own.
TEST_F(LogTest, OpenLineIsNeverContinuedByAnotherThread)
{
    zvlog::Print(false, "a", "saving colormap ");
    std::thread([] { zvlog::Print(false, "b", "other job\n"); }).join();
    zvlog::Print(false, "a", "done\n");
    std::thread([] { zvlog::Print(false, "b", "(ERROR:  open)"); }).join();
    zvlog::Print(false, "a", "next\n");
    EXPECT_EQ(Content(), Pre("a") + "saving colormap \n" + Pre("b") + "other job\n" + Pre("a") + "done\n" + Pre("b") +
                             "(ERROR:  open)\n" + Pre("a") + "next\n");

    // Many threads building lines from pieces at once: every line holds one thread's pieces. The
    // text buffer is emptied first (a long entry, then the next one empties it), and the pieces stay
    // well below its limit: emptying it starts a line with a prefix again, by design.
    zvlog::Print(false, "a", "%s\n", zvstring(std::string(70000, 'a').c_str()));
    zvlog::Print(false, "a", "emptied\n");
    constexpr int kThreads = 8, kLines = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
            {
                zvlog::Print(false, "mt", "%d: ", t);
                zvlog::Print(false, "mt", "%d: ", t);
                zvlog::Print(false, "mt", "%d:\n", t);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    std::istringstream lines(zvtest::ReadFile(path));
    std::string line;
    int pieces = 0;
    while (std::getline(lines, line))
    {
        const size_t column = line.find("-mt:");
        if (column == std::string::npos)
            continue;
        std::istringstream tokens(line.substr(column + 4));
        std::string token;
        std::string owner;
        while (tokens >> token)
        {
            if (owner.empty())
                owner = token;
            EXPECT_EQ(token, owner) << line;
            ++pieces;
        }
    }
    EXPECT_EQ(pieces, kThreads * kLines * 3);
}

TEST_F(LogTest, ConcurrentEntriesStayWholeAndInOrder)
{
    constexpr int kThreads = 8;
    constexpr int kEntries = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kEntries; ++i)
                zvlog::Print(false, "mt", "thread %d entry %d\n", t, i);
        });
    for (std::thread& thread : threads)
        thread.join();

    std::istringstream lines(Content());
    std::string line;
    std::vector<int> next(kThreads, 0);
    int total = 0;
    const std::string prefix = Pre("mt");
    while (std::getline(lines, line))
    {
        ASSERT_EQ(line.compare(0, prefix.size(), prefix), 0) << line;
        int t = -1, i = -1;
        ASSERT_EQ(std::sscanf(line.c_str() + prefix.size(), "thread %d entry %d", &t, &i), 2) << line;
        ASSERT_TRUE(t >= 0 && t < kThreads);
        EXPECT_EQ(i, next[t]++);
        ++total;
    }
    EXPECT_EQ(total, kThreads * kEntries);
}

TEST(LogFormatNumber, AppendsOneBoundedNumber)
{
    struct number_case
    {
        const char* conversion;
        int32 kind;
        uint64 value;
        std::string expected;
    };
    const number_case cases[] = {
        {"%5.1", 2, std::bit_cast<uint64>(3.14159), "  3.1"},
        {"%", 0, uint64(-5), "-5"},
        {"%", 1, uint64(-5), "18446744073709551611"},
        {"%-+012.3", 2, std::bit_cast<uint64>(1.0), ""},
        {"%", 3, 5, ""},
        {"%70", 0, 5, std::string(63, ' ')},
        {"%", 2, std::bit_cast<uint64>(1e300), "100000000000000005250476025520442024870446858110815915491585411"},
        {"%l", 0, 5, "5"},
    };
    for (const number_case& c : cases)
    {
        zvstring line("x=");
        zvlog::FormatNumber(line, c.conversion, int64(std::strlen(c.conversion)), c.kind, c.value);
        EXPECT_EQ(zvtest::Narrow(line), "x=" + c.expected) << c.conversion << " kind " << c.kind;
    }
    // Only the given length of the conversion text counts.
    zvstring line;
    zvlog::FormatNumber(line, "%.2xyz", 3, 2, std::bit_cast<uint64>(0.125));
    EXPECT_EQ(zvtest::Narrow(line), "0.12");
}
}  // namespace

namespace
{
// How many of the process's open file descriptors name the file.
int OpenDescriptorsOf(const std::string& path)
{
    const fs::path target = fs::absolute(path);
    int count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd"))
    {
        std::error_code error;
        const fs::path named = fs::read_symlink(entry.path(), error);
        count += !error && named == target ? 1 : 0;
    }
    return count;
}
}  // namespace

// The file stays open from line to line (a load may write thousands), each line readable at once;
// a new file name closes it.
TEST_F(LogTest, KeepsItsFileOpenBetweenLinesAndFlushesEachLine)
{
    for (int i = 0; i < 3; ++i)
    {
        zvlog::Print(false, "keep", "line %d\n", i);
        EXPECT_EQ(OpenDescriptorsOf(path), 1);
        const std::string text = Content();
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), i + 1);
    }
    zvlog::SetFileName(zvstring("scratch.log"));
    EXPECT_EQ(OpenDescriptorsOf(path), 0);
    EXPECT_EQ(Content(), Pre("keep") + "line 0\n" + Pre("keep") + "line 1\n" + Pre("keep") + "line 2\n");
}
