// File and folder helpers, and the file calls of the Windows-API layer beneath them.
#include "shared/system/windows/zvsysfile.h"

#include "shared/system/winapi/zvwinapi.h"

#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
// Converts UTF-8 text, such as the fixture's paths, into the zvstring form that the calls under
// test take.
const auto SysText = zvtest::FromUtf8;

// Narrows each string in list order, so tests compare names as ordinary std::string vectors with
// the order included.
std::vector<std::string> Names(const zvslist<zvstring>& list)
{
    std::vector<std::string> out;
    for (const zvstring& s : list)
        out.push_back(zvtest::Narrow(s));
    return out;
}

// Built from the pointer and the count rather than read as a C string, so embedded zero bytes such
// as the one in "b\0c" survive the comparison.
std::string Bytes(const zvslist<uint8>& list)
{
    return std::string(reinterpret_cast<const char*>(list.items), size_t(list.count));
}

// Each char is cast to uint8, so bytes above 0x7F keep their value instead of turning negative.
zvslist<uint8> List(const std::string& bytes)
{
    zvslist<uint8> list;
    for (char c : bytes)
        list.Append(uint8(c));
    return list;
}

// Sets the access time and the modification time alike. A failing ASSERT inside this void helper
// only returns from the helper, so the calling test carries on.
void SetModificationTime(const std::string& path, time_t seconds, long nanoseconds)
{
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Every test works in a folder of its own below the run's temporary work folder.
class SysFile : public testing::Test
{
protected:
    // The folder is named after the running test and lies below the current folder. Removing it
    // first drops whatever an earlier run left there.
    void SetUp() override
    {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        dir = (fs::current_path() / (std::string("sysfile_") + info->name())).string();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }

    // Joins with '/', so paths handed to the calls use forward separators unless a test builds its
    // own.
    std::string P(const std::string& name) const { return dir + "/" + name; }
    zvstring ZP(const std::string& name) const { return SysText(P(name)); }

    std::string dir;
};

TEST_F(SysFile, GetFileSizeTellsMissingEmptyAndSized)
{
    zvtest::WriteFile(P("empty"), "");
    zvtest::WriteFile(P("five"), "12345");
    fs::create_directory(P("folder"));
    // An empty path gives -1 and a missing file gives -2, so callers can tell a bad argument from
    // an absent file.
    EXPECT_EQ(zvsysfile::GetFileSize(zvstring()), -1);
    EXPECT_EQ(zvsysfile::GetFileSize(ZP("missing")), -2);
    EXPECT_EQ(zvsysfile::GetFileSize(ZP("empty")), 0);
    EXPECT_EQ(zvsysfile::GetFileSize(ZP("five")), 5);
    // A folder cannot be opened as a stream, so it is no file.
    EXPECT_EQ(zvsysfile::GetFileSize(ZP("folder")), -2);
}

TEST_F(SysFile, ReadFileRangeCases)
{
    zvtest::WriteFile(P("twelve"), "0123456789AB");
    zvtest::WriteFile(P("empty"), "");
    // Each row holds a file, an offset, a count, the expected result and the bytes expected on
    // success.
    struct range_case
    {
        const char* name;
        uint64 offset;
        uint64 count;
        int64 result;
        const char* bytes;
    };
    // Reads past the end are clipped: offset 10 with count 5 on twelve bytes returns 2 and "AB". A
    // count of 0 reads to the end, so offset 11 gives just "B". An offset at or past the end gives
    // -3, and so does an empty file; a missing file gives -2.
    const range_case cases[] = {
        {"twelve", 10, 5, 2, "AB"},       {"twelve", 0, 0, 12, "0123456789AB"}, {"twelve", 3, 4, 4, "3456"},
        {"twelve", 11, 0, 1, "B"},        {"twelve", 12, 0, -3, ""},            {"twelve", 40, 1, -3, ""},
        {"empty", 0, 0, -3, ""},          {"missing", 0, 0, -2, ""},
    };
    for (const range_case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " offset " + std::to_string(c.offset) + " count " + std::to_string(c.count));
        zvslist<uint8> data;
        const int64 result = zvsysfile::ReadFileRange(ZP(c.name), data, c.offset, c.count);
        EXPECT_EQ(result, c.result);
        // Bytes are compared only on success, because the list's content after a failure is not
        // part of the expectation.
        if (result > 0)
        {
            EXPECT_EQ(Bytes(data), c.bytes);
        }
    }
    zvslist<uint8> data;
    EXPECT_EQ(zvsysfile::ReadFileRange(zvstring(), data, 0, 0), -1);
}

TEST_F(SysFile, ReadFileRangeReplacesThePreviousContent)
{
    zvtest::WriteFile(P("twelve"), "0123456789AB");
    // Prefilled with more bytes than the range holds, so any leftovers would show if the call
    // appended or overwrote only a prefix.
    zvslist<uint8> data = List("a longer list than the range");
    ASSERT_EQ(zvsysfile::ReadFileRange(ZP("twelve"), data, 2, 3), 3);
    EXPECT_EQ(Bytes(data), "234");
}

TEST_F(SysFile, ReadTextFileDecodesUtf8OrTakesBytes)
{
    struct text_case
    {
        const char* bytes;
        std::u16string text;
    };
    // The expected result is the number of UTF-16 units. The last row therefore counts three: one
    // letter plus a surrogate pair.
    const text_case cases[] = {
        {"plain", u"plain"},
        {"h\xC3\xA9!", u"h\u00E9!"},
        {"\xEF\xBB\xBFwith mark", u"with mark"},
        {"\xE9", u"\u00E9"},                                  // not UTF-8: one character per byte
        {"ab\xE2\x82", u"ab\u00E2\u0082"},                    // cut-off sequence
        {"x\xF0\x9F\x98\x80", u"x\xD83D\xDE00"},              // four bytes become a surrogate pair
    };
    for (const text_case& c : cases)
    {
        SCOPED_TRACE(c.bytes);
        zvtest::WriteFile(P("text"), c.bytes);
        // Starts non-empty, so the check also proves that the text is replaced rather than
        // appended to.
        zvstring text("left over");
        const int64 result = zvsysfile::ReadTextFile(ZP("text"), text);
        EXPECT_EQ(result, int64(c.text.size()));
        EXPECT_TRUE(text == zvstring(int64(c.text.size()), c.text.data()));
    }
}

TEST_F(SysFile, ReadTextFileFailuresGiveMinusOneAndAnEmptyString)
{
    zvtest::WriteFile(P("empty"), "");
    // ReadFileRange marks an empty file with -3, but ReadTextFile reports an empty file the same
    // way as a missing one.
    for (const zvstring& path : {zvstring(), ZP("missing"), ZP("empty")})
    {
        zvstring text("left over");
        EXPECT_EQ(zvsysfile::ReadTextFile(path, text), -1);
        EXPECT_EQ(text.Length(), 0);
    }
}

TEST_F(SysFile, WriteFileCreatesTruncatesAndFails)
{
    EXPECT_TRUE(zvsysfile::WriteFile(ZP("data"), List("a long first content")));
    // This second, shorter write must truncate the first content. The zero byte in the middle must
    // be written, not taken as the end of the data.
    EXPECT_TRUE(zvsysfile::WriteFile(ZP("data"), List(std::string("b\0c", 3))));
    EXPECT_EQ(zvtest::ReadFile(P("data")), std::string("b\0c", 3));
    // An empty list still creates a zero-length file.
    EXPECT_TRUE(zvsysfile::WriteFile(ZP("none"), zvslist<uint8>()));
    EXPECT_TRUE(fs::exists(P("none")));
    EXPECT_EQ(fs::file_size(P("none")), 0u);

    fs::create_directory(P("folder"));
    // An empty path, a missing parent folder and a folder standing at the target path all fail.
    EXPECT_FALSE(zvsysfile::WriteFile(zvstring(), List("x")));
    EXPECT_FALSE(zvsysfile::WriteFile(ZP("missing/data"), List("x")));
    EXPECT_FALSE(zvsysfile::WriteFile(ZP("folder"), List("x")));
}

TEST_F(SysFile, WriteTextFileEncodesLenientlyWithoutMark)
{
    // A lone low surrogate is not refused here: the writer encodes leniently, as EncodeUtf8 does
    // with lenient set.
    const char16_t lone_low[] = {u'a', 0xDC00, u'b'};
    ASSERT_TRUE(zvsysfile::WriteTextFile(ZP("low"), zvstring(3, lone_low)));
    EXPECT_EQ(zvtest::ReadFile(P("low")), "a\xED\xB0\x80" "b");

    ASSERT_TRUE(zvsysfile::WriteTextFile(ZP("text"), SysText("caf\xC3\xA9 \xE2\x82\xAC")));
    EXPECT_EQ(zvtest::ReadFile(P("text")), "caf\xC3\xA9 \xE2\x82\xAC");
    zvstring back;
    // Six UTF-16 units come back: c, a, f, the accented e, the space and the euro sign, each one
    // unit.
    EXPECT_EQ(zvsysfile::ReadTextFile(ZP("text"), back), 6);
    EXPECT_TRUE(back == SysText("caf\xC3\xA9 \xE2\x82\xAC"));
}

TEST_F(SysFile, WriteTextFileEndingWithHighSurrogateWritesNothing)
{
    // A trailing high surrogate fails even in lenient encoding, as the EncodeUtf8 rows with result
    // 1 show. The checks below prove the failure comes before any file is created or changed.
    const char16_t high_last[] = {u'a', u'b', 0xD800};
    EXPECT_FALSE(zvsysfile::WriteTextFile(ZP("new"), zvstring(3, high_last)));
    EXPECT_FALSE(fs::exists(P("new")));
    zvtest::WriteFile(P("old"), "kept");
    EXPECT_FALSE(zvsysfile::WriteTextFile(ZP("old"), zvstring(3, high_last)));
    EXPECT_EQ(zvtest::ReadFile(P("old")), "kept");
}

TEST(SysFileUtf8, EncodeUtf8Cases)
{
    struct encode_case
    {
        std::u16string text;
        bool lenient;
        int32 result;
        std::string bytes;
    };
    // Result 0 is success. A high surrogate at the end gives 1 in both modes and keeps the text
    // before it. A lone surrogate elsewhere gives 3 in strict mode, again keeping only what came
    // before it, while lenient mode encodes that surrogate on its own and goes on.
    const encode_case cases[] = {
        {u"A~", false, 0, "A~"},
        {u"\u00E9\u07FF", false, 0, "\xC3\xA9\xDF\xBF"},
        {u"\u0800\u20AC\uFFFF", false, 0, "\xE0\xA0\x80\xE2\x82\xAC\xEF\xBF\xBF"},
        {u"\xD83D\xDE00", false, 0, "\xF0\x9F\x98\x80"},
        {u"\xDBFF\xDFFF", true, 0, "\xF4\x8F\xBF\xBF"},
        {u"a\xD800", false, 1, "a"},
        {u"a\xD800", true, 1, "a"},
        {u"\xD800x", false, 3, ""},
        {u"\xD800x", true, 0, "\xED\xA0\x80x"},
        {u"b\xDC00", false, 3, "b"},
        {u"\xDC00", true, 0, "\xED\xB0\x80"},
        {u"\xD800\xD800\xDC00", true, 0, "\xED\xA0\x80\xF0\x90\x80\x80"},
    };
    for (const encode_case& c : cases)
    {
        // The row index, taken from the pointer difference, names a failing row, since the texts
        // do not print readably.
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        // Prefilled with ">" so the comparison shows that the call appends to the list instead of
        // replacing it.
        zvslist<uint8> bytes = List(">");
        EXPECT_EQ(zvsysfile::EncodeUtf8(zvstring(int64(c.text.size()), c.text.data()), bytes, c.lenient), c.result);
        EXPECT_EQ(Bytes(bytes), ">" + c.bytes);  // appended to what the list held
    }
}

TEST_F(SysFile, FileHandleModes)
{
    zvfilehandle file;
    EXPECT_FALSE(file.IsOpen());
    // Mode 1 creates the file for writing, and Write returns the count it wrote.
    ASSERT_TRUE(file.Open(ZP("f"), 1));
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Write("hello", 5), 5u);
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    // Close also resets the public stream pointer.
    EXPECT_EQ(file.stream, nullptr);
    EXPECT_EQ(zvtest::ReadFile(P("f")), "hello");

    ASSERT_TRUE(file.Open(ZP("f"), 3));  // append
    EXPECT_EQ(file.Write(" world\n", 7), 7u);
    file.Close();
    EXPECT_EQ(zvtest::ReadFile(P("f")), "hello world\n");

    ASSERT_TRUE(file.Open(ZP("f"), 4));  // update in place
    EXPECT_EQ(file.Write("J", 1), 1u);
    file.Close();
    EXPECT_EQ(zvtest::ReadFile(P("f")), "Jello world\n");

    // Mode 0 reads an existing file. The raw stream can be reached through the public stream
    // member.
    ASSERT_TRUE(file.Open(ZP("f"), 0));
    char buffer[6] = {};
    EXPECT_EQ(std::fread(buffer, 1, 5, file.stream), 5u);
    EXPECT_STREQ(buffer, "Jello");
    // Opening again closes the held stream first.
    ASSERT_TRUE(file.Open(ZP("g"), 5));
    file.Close();
    EXPECT_TRUE(fs::exists(P("g")));
    // Modes 2 and 5 both create a missing file, as the two exists checks show.
    ASSERT_TRUE(file.Open(ZP("t"), 2));
    file.Close();
    EXPECT_TRUE(fs::exists(P("t")));

    // Read mode and update mode need an existing file, an empty path fails, and 6 is not an
    // accepted mode. After a failed Open the handle is closed and Write writes nothing.
    EXPECT_FALSE(file.Open(ZP("missing"), 0));
    EXPECT_FALSE(file.Open(ZP("missing"), 4));
    EXPECT_FALSE(file.Open(zvstring(), 1));
    EXPECT_FALSE(file.Open(ZP("f"), 6));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Write("x", 1), 0u);
}

TEST_F(SysFile, FileHandleHoldsAGivenStream)
{
    FILE* stream = std::fopen(P("given").c_str(), "wb");
    ASSERT_NE(stream, nullptr);
    // Built around an already open stream, the handle reports itself open, and Close clears the
    // pointer just as it does for a stream the handle opened itself.
    zvfilehandle file(stream);
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.stream, stream);
    file.Close();
    EXPECT_EQ(file.stream, nullptr);
}

TEST_F(SysFile, CopyFileOverwritesAndKeepsModificationTime)
{
    zvtest::WriteFile(P("source"), "new content");
    SetModificationTime(P("source"), 1262304000, 123456700);  // 2010-01-01
    zvtest::WriteFile(P("target"), "an older and longer content");
    ASSERT_TRUE(zvsysfile::CopyFile(ZP("source"), ZP("target")));
    EXPECT_EQ(zvtest::ReadFile(P("target")), "new content");
    // The nanosecond part is compared too, so a copy that kept only whole seconds would fail here.
    struct stat source_stat, target_stat;
    ASSERT_EQ(stat(P("source").c_str(), &source_stat), 0);
    ASSERT_EQ(stat(P("target").c_str(), &target_stat), 0);
    EXPECT_EQ(target_stat.st_mtim.tv_sec, source_stat.st_mtim.tv_sec);
    EXPECT_EQ(target_stat.st_mtim.tv_nsec, source_stat.st_mtim.tv_nsec);
    // GetFileTime is derived from the same modification time, so matching stats give matching
    // values.
    EXPECT_EQ(zvsysfile::GetFileTime(ZP("target")), zvsysfile::GetFileTime(ZP("source")));

    ASSERT_TRUE(zvsysfile::CopyFile(ZP("source"), ZP("fresh")));
    EXPECT_EQ(zvtest::ReadFile(P("fresh")), "new content");
}

TEST_F(SysFile, CopyFileFailures)
{
    zvtest::WriteFile(P("source"), "x");
    fs::create_directory(P("folder"));
    // A copy from a missing source fails without leaving an empty target behind.
    EXPECT_FALSE(zvsysfile::CopyFile(ZP("missing"), ZP("target")));
    EXPECT_FALSE(fs::exists(P("target")));
    EXPECT_FALSE(zvsysfile::CopyFile(ZP("source"), ZP("no/target")));
    EXPECT_FALSE(zvsysfile::CopyFile(ZP("folder"), ZP("target")));
    EXPECT_FALSE(zvsysfile::CopyFile(ZP("source"), ZP("folder")));
    EXPECT_FALSE(zvsysfile::CopyFile(zvstring(), ZP("target")));
    // Onto itself: refused rather than truncating the source.
    EXPECT_FALSE(zvsysfile::CopyFile(ZP("source"), ZP("source")));
    EXPECT_EQ(zvtest::ReadFile(P("source")), "x");
}

// Names in the folder other than the ones a test made: temporary files left behind.
std::vector<std::string> Leftovers(const std::string& folder, const std::vector<std::string>& known)
{
    // Directory order is unspecified, so callers compare the result only with an empty list or by
    // its size.
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        if (std::find(known.begin(), known.end(), name) == known.end())
            left.push_back(name);
    }
    return left;
}

TEST_F(SysFile, WritesReplaceTheOldFileOnlyWhenComplete)
{
    zvtest::WriteFile(P("data"), "old content");
    zvtest::WriteFile(P("blocker"), "a file where a folder is expected");
    fs::create_directory(P("folder"));
    // Shared by the rows below; each row's lambda captures it and the fixture by reference.
    const zvslist<uint8> bytes = List("new content");
    struct write_case
    {
        const char* what;
        std::function<bool()> write;
        std::string path;
        bool succeeds;
        std::string content_after;  // of path
        bool reason;                // the system's reason is left for the caller
    };
    // Rows run in order and build on one another. The first row sets data to "new content", which
    // the later failing rows must keep. "writer committed" then changes it to "one two", which the
    // copy rows expect. Reordering the rows changes the expected contents.
    const write_case cases[] = {
        {"whole-file write", [&] { return zvsysfile::WriteFile(ZP("data"), bytes); }, "data", true, "new content", false},
        {"write under a file", [&] { return zvsysfile::WriteFile(ZP("blocker/data"), bytes); }, "blocker", false,
         "a file where a folder is expected", true},
        {"write over a folder", [&] { return zvsysfile::WriteFile(ZP("folder"), bytes); }, "data", false,
         "new content", true},
        {"writer abandoned", [&] {
             zvfilewriter writer;
             EXPECT_TRUE(writer.Begin(ZP("data")));
             EXPECT_TRUE(writer.Write("half", 4));
             EXPECT_EQ(zvtest::ReadFile(P("data")), "new content");  // untouched while it writes
             writer.Abandon();
             return false;
         }, "data", false, "new content", false},
        {"writer dropped", [&] {
             // This writer goes out of scope without Commit or Abandon. The old file must still
             // stand afterwards, with no temporary file left behind.
             zvfilewriter writer;
             EXPECT_TRUE(writer.Begin(ZP("data")));
             EXPECT_TRUE(writer.Write("half", 4));
             return false;
         }, "data", false, "new content", false},
        {"writer committed", [&] {
             zvfilewriter writer;
             // Short-circuit evaluation means Commit is reached only when Begin and both writes
             // succeed.
             return writer.Begin(ZP("data")) && writer.Write("one ", 4) && writer.Write("two", 3) && writer.Commit();
         }, "data", true, "one two", false},
        {"copy over a folder", [&] { return zvsysfile::CopyFile(ZP("data"), ZP("folder")); }, "data", false,
         "one two", true},
        {"copy under a file", [&] { return zvsysfile::CopyFile(ZP("data"), ZP("blocker/copy")); }, "blocker", false,
         "a file where a folder is expected", true},
    };
    for (const write_case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Cleared before each row, so a reason left by an earlier row cannot pass as this row's
        // reason.
        zvsysfile::ClearFailure();
        EXPECT_EQ(c.write(), c.succeeds);
        EXPECT_EQ(zvtest::ReadFile(P(c.path)), c.content_after);
        // A failure names the system's reason; no temporary file stays behind either way.
        EXPECT_EQ(!zvsysfile::LastFailure().IsEmpty(), c.reason) << zvtest::Narrow(zvsysfile::LastFailure());
        EXPECT_EQ(Leftovers(dir, {"data", "blocker", "folder"}), std::vector<std::string>());
    }
    zvsysfile::ClearFailure();
    EXPECT_FALSE(zvsysfile::WriteFile(ZP("blocker/data"), bytes));
    // The reason is the system's own text for the error, as strerror gives it for ENOTDIR, raised
    // because a path component is a file rather than a folder.
    EXPECT_EQ(zvtest::Narrow(zvsysfile::LastFailure()), std::string(std::strerror(ENOTDIR)));
    EXPECT_FALSE(zvsysfile::CreateFolder(ZP("blocker/sub")));
    EXPECT_EQ(zvtest::Narrow(zvsysfile::LastFailure()), std::string(std::strerror(ENOTDIR)));
}

TEST_F(SysFile, TemporaryPathsLieBesideTheirFileAndDiffer)
{
    // Two calls for the same file must give different names, so separate writers never share a
    // temporary file.
    const zvstring first = zvsysfile::TemporaryPathFor(ZP("picture.tif"));
    const zvstring second = zvsysfile::TemporaryPathFor(ZP("picture.tif"));
    EXPECT_FALSE(first == second);
    EXPECT_TRUE(zvsysfile::GetFolderOfPath(first) == zvsysfile::GetFolderOfPath(ZP("picture.tif")));
    // No reader takes it for a picture.
    EXPECT_NE(zvtest::Narrow(first).substr(zvtest::Narrow(first).size() - 4), ".tif");
    zvtest::WriteFile(zvtest::Narrow(first), "complete");
    // ReplaceFile moves the temporary file over the target, so the temporary name no longer exists
    // afterwards.
    EXPECT_TRUE(zvsysfile::ReplaceFile(first, ZP("picture.tif")));
    EXPECT_EQ(zvtest::ReadFile(P("picture.tif")), "complete");
    EXPECT_FALSE(fs::exists(zvtest::Narrow(first)));

    // A relative path is joined to the current folder; an absolute path comes back as given.
    EXPECT_EQ(zvtest::Narrow(zvsysfile::FullPath(zvstring("relative/name"))), fs::current_path().string() + "/relative/name");
    EXPECT_EQ(zvtest::Narrow(zvsysfile::FullPath(ZP("a"))), P("a"));
}

// A child process writes a large file slowly through the platform's write and is killed in the
// middle: the file keeps its old content, whole.
TEST_F(SysFile, KilledWriterLeavesTheOldFile)
{
    const std::string old_content = "the old file, complete";
    zvtest::WriteFile(P("large"), old_content);
    // Through this pipe the child tells the parent when enough has been written, so the parent
    // waits on it instead of guessing a delay.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // In the child, _exit with a distinct code marks where it failed and skips the exit
        // handlers and gtest teardown copied from the parent.
        close(ready[0]);
        // Each chunk is 1 << 16 bytes, that is 64 KiB.
        std::vector<char> chunk(1 << 16, 'n');
        zvfilewriter writer;
        if (!writer.Begin(ZP("large")))
            _exit(2);
        // Writes on slowly until it is killed: a chunk every 20 ms after the first megabyte, for
        // far longer than any parent takes to kill it, then commits (which the test would see).
        for (int i = 0; i < 10000; ++i)
        {
            if (!writer.Write(chunk.data(), chunk.size()))
                _exit(3);
            // Signals after the chunk with index 16, that is after 17 chunks or 1,114,112 bytes.
            // That is more than the 16 << 16 bytes the parent later expects in the temporary file.
            if (i == 16 && write(ready[1], "w", 1) != 1)
                _exit(4);
            if (i >= 16)
                usleep(20000);
        }
        // Reached only if the child is never killed. The parent then sees a normal exit and fails
        // the WIFSIGNALED check, reporting this code.
        _exit(writer.Commit() ? 0 : 5);
    }
    // Only the child then holds the write end, so if the child dies early the read end reports end
    // of file instead of waiting for the timeout.
    close(ready[1]);
    // The child has written a good part of the new file when it says so.
    pollfd wait_for{ready[0], POLLIN, 0};
    // Waits up to 60000 ms, one minute, for the child's byte.
    ASSERT_EQ(poll(&wait_for, 1, 60000), 1) << "the writing child never started";
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    close(ready[0]);
    // SIGKILL cannot be caught, so the writer gets no chance to commit or clean up; the
    // temporary-file scheme must survive exactly this.
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own with " << WEXITSTATUS(status);
    EXPECT_EQ(zvtest::ReadFile(P("large")), old_content);
    // What it had written is in its temporary file, which the next write does not take for the file.
    const std::vector<std::string> left = Leftovers(dir, {"large"});
    // Exactly one name is left over: the killed writer's temporary file, which holds at least the
    // first 17 chunks.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_GT(fs::file_size(dir + "/" + left[0]), uint64(16) << 16);
    // The stray temporary file does not disturb the next whole-file write, which still replaces
    // the old file.
    EXPECT_TRUE(zvsysfile::WriteFile(ZP("large"), List("next")));
    EXPECT_EQ(zvtest::ReadFile(P("large")), "next");
}

TEST_F(SysFile, CreateFolderOneLevel)
{
    EXPECT_TRUE(zvsysfile::CreateFolder(ZP("one")));
    EXPECT_TRUE(fs::is_directory(P("one")));
    EXPECT_TRUE(zvsysfile::CreateFolder(ZP("one")));  // exists already
    // A trailing separator of either kind is accepted, and a backslash in the middle of the path
    // acts as a separator.
    EXPECT_TRUE(zvsysfile::CreateFolder(ZP("two/")));
    EXPECT_TRUE(fs::is_directory(P("two")));
    EXPECT_TRUE(zvsysfile::CreateFolder(ZP("three\\")));
    EXPECT_TRUE(fs::is_directory(P("three")));
    EXPECT_TRUE(zvsysfile::CreateFolder(ZP("one\\sub")));
    EXPECT_TRUE(fs::is_directory(P("one/sub")));
    // Only the last level is created. When parents are missing the call fails and creates none of
    // them.
    EXPECT_FALSE(zvsysfile::CreateFolder(ZP("a/b/c")));  // no parents
    EXPECT_FALSE(fs::exists(P("a")));
    EXPECT_FALSE(zvsysfile::CreateFolder(zvstring()));
    // The root already exists, so it counts as created.
    EXPECT_TRUE(zvsysfile::CreateFolder(zvstring("/")));
}

TEST_F(SysFile, CreateFolderOverAFileOfThatNameCreatesNothing)
{
    zvtest::WriteFile(P("name"), "file");
    // Returns true because an entry of that name exists, even though it is a file; the check below
    // shows no folder replaced it.
    EXPECT_TRUE(zvsysfile::CreateFolder(ZP("name/")));
    EXPECT_TRUE(zvsysfile::CreateFolder(ZP("name\\/")));
    EXPECT_TRUE(fs::is_regular_file(P("name")));
}

TEST_F(SysFile, FolderExistsForAnyEntry)
{
    fs::create_directory(P("folder"));
    zvtest::WriteFile(P("file"), "x");
    EXPECT_TRUE(zvsysfile::FolderExists(ZP("folder")));
    EXPECT_TRUE(zvsysfile::FolderExists(ZP("folder/")));
    EXPECT_TRUE(zvsysfile::FolderExists(ZP("folder\\\\")));
    // Once trailing separators are stripped, any existing entry satisfies FolderExists, files
    // included.
    EXPECT_TRUE(zvsysfile::FolderExists(ZP("file/")));  // a file counts too
    EXPECT_FALSE(zvsysfile::FolderExists(ZP("missing")));
    EXPECT_FALSE(zvsysfile::FolderExists(zvstring()));
    EXPECT_TRUE(zvsysfile::FolderExists(zvstring("/")));
    EXPECT_TRUE(zvsysfile::FolderExists(zvstring("\\")));  // the first character is never removed
}

TEST_F(SysFile, ListFoldersSkipsDotNamesAndFiles)
{
    for (const char* name : {"b", "a", "C", ".hidden"})
        fs::create_directory(P(name));
    zvtest::WriteFile(P("file.txt"), "x");
    using V = std::vector<std::string>;
    // Sorting puts "C" before "a" and "b", so the order is by character code, not case-folded. Dot
    // names and files are left out.
    EXPECT_EQ(Names(zvsysfile::ListFolders(ZP("*"), true)), (V{"C", "a", "b"}));
    // A backslash before the pattern also works as a separator. The unsorted result is sorted here
    // because its order is not fixed.
    V unsorted = Names(zvsysfile::ListFolders(SysText(dir + "\\*"), false));
    std::sort(unsorted.begin(), unsorted.end());
    EXPECT_EQ(unsorted, (V{"C", "a", "b"}));
    // "?" matches each of the single-letter names.
    EXPECT_EQ(Names(zvsysfile::ListFolders(ZP("?"), true)), (V{"C", "a", "b"}));
    EXPECT_TRUE(Names(zvsysfile::ListFolders(zvstring(), true)).empty());
    EXPECT_TRUE(Names(zvsysfile::ListFolders(ZP("missing/*"), true)).empty());
    EXPECT_TRUE(Names(zvsysfile::ListFolders(ZP("z*"), true)).empty());
}

TEST_F(SysFile, ListFilesExtensionsAndSeparators)
{
    for (const char* name : {"a.b.c", ".profile", "plain", "x.txt"})
        zvtest::WriteFile(P(name), "x");
    fs::create_directory(P("sub.dir"));
    using V = std::vector<std::string>;
    // With the third argument false, the last extension is cut: a.b.c gives a.b and x.txt gives x.
    // .profile stays whole because its only dot leads the name. The folder sub.dir is never
    // listed.
    EXPECT_EQ(Names(zvsysfile::ListFiles(SysText(dir), zvstring("*.*"), false, true)), (V{".profile", "a.b", "plain", "x"}));
    EXPECT_EQ(Names(zvsysfile::ListFiles(SysText(dir), zvstring("*.*"), true, true)),
              (V{".profile", "a.b.c", "plain", "x.txt"}));
    // A trailing separator of either kind after the folder is accepted.
    EXPECT_EQ(Names(zvsysfile::ListFiles(SysText(dir + "/"), zvstring("*.txt"), true, true)), (V{"x.txt"}));
    EXPECT_EQ(Names(zvsysfile::ListFiles(SysText(dir + "\\"), zvstring("*.txt"), true, true)), (V{"x.txt"}));
    EXPECT_TRUE(Names(zvsysfile::ListFiles(zvstring(), zvstring("*.*"), true, true)).empty());
    EXPECT_TRUE(Names(zvsysfile::ListFiles(ZP("missing"), zvstring("*.*"), true, true)).empty());
}

TEST_F(SysFile, ListFilesWildcardsAsOnWindows)
{
    for (const char* name : {"a.b.c", "plain", "x.txt", "x.txt.bak", "Body.PNG", "abc"})
        zvtest::WriteFile(P(name), "x");
    using V = std::vector<std::string>;
    struct pattern_case
    {
        const char* pattern;
        V names;
    };
    // Matching ignores case. "*" and "*.*" match every name, while "*." matches only names without
    // a dot. "x*" also matches x.txt.bak, since "*" spans dots.
    const pattern_case cases[] = {
        {"*.*", {"Body.PNG", "a.b.c", "abc", "plain", "x.txt", "x.txt.bak"}},
        {"*", {"Body.PNG", "a.b.c", "abc", "plain", "x.txt", "x.txt.bak"}},
        {"*.", {"abc", "plain"}},
        {"*.txt", {"x.txt"}},
        {"*.TXT", {"x.txt"}},
        {"*.png", {"Body.PNG"}},
        {"x.???", {"x.txt"}},
        {"?lain", {"plain"}},
        {"abc?", {"abc"}},  // '?' also matches the end of the name
        {"a?.b.c", {"a.b.c"}},  // ... and nothing before a dot
        {"a.b.*", {"a.b.c"}},
        {"*.c", {"a.b.c"}},
        {"x*", {"x.txt", "x.txt.bak"}},
        {"PLAIN", {"plain"}},
        {"q*", {}},
    };
    for (const pattern_case& c : cases)
    {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(Names(zvsysfile::ListFiles(SysText(dir), zvstring(c.pattern), true, true)), c.names);
    }
}

TEST_F(SysFile, GetFileTimeIsTheModificationTimeInTheWindowsEpoch)
{
    zvtest::WriteFile(P("f"), "x");
    SetModificationTime(P("f"), 1577934245, 123456789);  // 2020-01-02 03:04:05.123456789 UTC
    struct stat st;
    ASSERT_EQ(stat(P("f").c_str(), &st), 0);
    // This is a FILETIME count: 100 ns units since 1601, which lies 11644473600 s before the Unix
    // epoch. Traced: (1577934245 + 11644473600) × 10^7 + 123456789 / 100 = 132224078450000000 +
    // 1234567 = 132224078451234567. The last two nanosecond digits are dropped.
    const uint64 expected =
        (uint64(st.st_mtim.tv_sec) + 11644473600ull) * 10000000ull + uint64(st.st_mtim.tv_nsec) / 100;
    EXPECT_EQ(zvsysfile::GetFileTime(ZP("f")), expected);
    EXPECT_EQ(zvsysfile::GetFileTime(ZP("f")), 132224078451234567ull);

    fs::create_directory(P("folder"));
    // A missing entry, a folder and an empty path all give 0.
    EXPECT_EQ(zvsysfile::GetFileTime(ZP("missing")), 0u);
    EXPECT_EQ(zvsysfile::GetFileTime(ZP("folder")), 0u);
    EXPECT_EQ(zvsysfile::GetFileTime(zvstring()), 0u);
}

TEST(SysFilePaths, GetFileBaseName)
{
    // The last dot after the final separator starts the extension: "n.tar.gz" gives "n.tar", and
    // "a.b/c" gives "c" because that dot lies in the folder. A leading dot starts no extension, a
    // path ending in a separator has an empty base, and "/abc.x" keeps its leading separator.
    const std::pair<const char*, const char*> cases[] = {
        {"a/b/name.ext", "name"}, {"a\\b\\n.tar.gz", "n.tar"}, {"name", "name"},  {".profile", ".profile"},
        {"dir/.profile", ".profile"}, {"/abc.x", "/abc"},      {"a/b/", ""},      {"a.b/c", "c"},
        {"", ""},
    };
    for (const auto& [path, base] : cases)
    {
        SCOPED_TRACE(path);
        zvstring out("old");
        // Returns the out string itself, so the call can be used inline.
        zvstring& result = zvsysfile::GetFileBaseName(zvstring(path), out);
        EXPECT_EQ(&result, &out);
        EXPECT_EQ(zvtest::Narrow(out), base);
    }
}

TEST(SysFilePaths, GetFolderOfPath)
{
    // The folder keeps its trailing separator. A single leading separator is not kept ("/name"
    // gives ""), but "//x" keeps both.
    const std::pair<const char*, const char*> cases[] = {
        {"a/b", "a/"}, {"name", ""}, {"/name", ""}, {"a\\b\\c", "a\\b\\"}, {"a/b/", "a/b/"}, {"//x", "//"}, {"", ""},
    };
    for (const auto& [path, folder] : cases)
    {
        SCOPED_TRACE(path);
        EXPECT_EQ(zvtest::Narrow(zvsysfile::GetFolderOfPath(zvstring(path))), folder);
    }
}

TEST(SysFilePaths, NormalizePath)
{
    // Backslashes become slashes and repeated separators collapse, except at the start, where two
    // leading separators of either kind become a double backslash. A slash followed by a backslash
    // at the start collapses to one slash.
    const std::pair<const char*, const char*> cases[] = {
        {"a\\b//c/", "a/b/c/"},
        {"\\\\server\\share\\\\sim", "\\\\server/share/sim"},
        {"//server//share", "\\\\server/share"},
        {"\\\\\\x", "\\\\/x"},
        {"/\\a", "/a"},
        {"/", "/"},
        {"\\\\", "\\\\"},
        {"abc", "abc"},
        {"", ""},
    };
    for (const auto& [path, normal] : cases)
    {
        SCOPED_TRACE(path);
        EXPECT_EQ(zvtest::Narrow(zvsysfile::NormalizePath(zvstring(path))), normal);
    }
}

TEST_F(SysFile, SetCurrentFolder)
{
    const fs::path before = fs::current_path();
    fs::create_directory(P("here"));
    zvtest::WriteFile(P("here/f"), "123");
    zvsysfile::SetCurrentFolder(ZP("here"));
    EXPECT_EQ(zvsysfile::GetFileSize(zvstring("f")), 3);
    zvsysfile::SetCurrentFolder(ZP("missing"));  // ignored
    EXPECT_EQ(zvsysfile::GetFileSize(zvstring("f")), 3);
    // Restores the starting folder, because SetUp in later tests builds their folders below the
    // current folder.
    zvsysfile::SetCurrentFolder(SysText(before.string()));
    EXPECT_EQ(fs::current_path(), before);
}

// Names from Windows may differ in case from the files on disk.
TEST_F(SysFile, PathsAreFoundWithoutRegardToCase)
{
    fs::create_directory(P("Textures"));
    zvtest::WriteFile(P("body.png"), "12345");
    zvtest::WriteFile(P("Textures/wing.png"), "123");
    EXPECT_EQ(zvsysfile::GetFileSize(ZP("Body.PNG")), 5);
    EXPECT_EQ(zvsysfile::GetFileSize(ZP("TEXTURES/Wing.Png")), 3);
    EXPECT_EQ(zvsysfile::GetFileSize(ZP("textures\\WING.png")), 3);
    EXPECT_TRUE(zvsysfile::FolderExists(ZP("TEXTURES/")));
    EXPECT_NE(zvsysfile::GetFileTime(ZP("textures/wing.PNG")), 0u);
    // The folder and the pattern are matched without regard to case, but the name comes back as
    // spelt on disk.
    EXPECT_EQ(Names(zvsysfile::ListFiles(ZP("texTures"), zvstring("*.PNG"), true, true)),
              (std::vector<std::string>{"wing.png"}));

    // New files go into the folder as it is spelt on disk; existing ones are overwritten.
    ASSERT_TRUE(zvsysfile::WriteFile(ZP("TEXTURES/new.dat"), List("n")));
    EXPECT_TRUE(fs::exists(P("Textures/new.dat")));
    ASSERT_TRUE(zvsysfile::CopyFile(ZP("textures/wing.png"), ZP("BODY.png")));
    EXPECT_EQ(zvtest::ReadFile(P("body.png")), "123");
    // The copy overwrote body.png instead of making a second file that differs only in case.
    EXPECT_FALSE(fs::exists(P("BODY.png")));
    EXPECT_TRUE(zvsysfile::CreateFolder(ZP("textures")));
    // CreateFolder finds "Textures" and makes no second folder.
    EXPECT_FALSE(fs::exists(P("textures")));

    // A file in the middle of a path, or a missing folder, gives the missing-file result.
    EXPECT_EQ(zvsysfile::GetFileSize(ZP("Body.PNG/x")), -2);
    EXPECT_EQ(zvsysfile::GetFileSize(ZP("Missing/Body.PNG")), -2);
}

TEST_F(SysFile, NonAsciiNamesTravelAsUtf8)
{
    const std::string name = "D\xC3\xA9j\xC3\xA0 \xE2\x82\xAC.txt";  // "Déjà €.txt"
    ASSERT_TRUE(zvsysfile::WriteFile(ZP(name), List("abc")));
    EXPECT_EQ(zvtest::ReadFile(P(name)), "abc");
    // Case folding also covers these accented letters.
    EXPECT_EQ(zvsysfile::GetFileSize(ZP("d\xC3\x89J\xC3\x80 \xE2\x82\xAC.TXT")), 3);  // "dÉJÀ €.TXT"
    // With the third argument false, ".txt" is cut from the returned name.
    const zvslist<zvstring> names = zvsysfile::ListFiles(SysText(dir), zvstring("*.txt"), false, false);
    ASSERT_EQ(names.count, 1);
    EXPECT_TRUE(names[0] == SysText("D\xC3\xA9j\xC3\xA0 \xE2\x82\xAC"));
}

TEST_F(SysFile, LongPathsAreCutAt1023Characters)
{
    // The first 1023 characters name a file; the rest would name something below it.
    const std::string file_name = "cut-target";
    std::string head = dir + "/";
    // Each "./" piece still names the same folder. With this 10-character file name the loop
    // leaves head at 1012 or 1013 characters; at 1012 an "x" is added, making the file
    // "xcut-target", so cut is exactly 1023 characters.
    while (head.size() + file_name.size() + 2 <= 1023)
        head += "./";
    if (head.size() + file_name.size() < 1023)
        head += "x";
    const std::string name = head.substr(dir.size() + 1) + file_name;
    const std::string cut = head + file_name;
    ASSERT_EQ(cut.size(), 1023u);
    // After the cut come "/tail" and 'y' padding up to 1500 characters, and the calls must ignore
    // all of it.
    std::string full = cut + "/tail";
    full.resize(1500, 'y');
    // The part after the last '/', either cut-target or xcut-target, is what lands in the test
    // folder.
    const std::string real_name = name.substr(name.rfind('/') + 1);

    ASSERT_TRUE(zvsysfile::WriteFile(SysText(full), List("cut")));
    EXPECT_EQ(zvtest::ReadFile(P(real_name)), "cut");
    EXPECT_EQ(zvsysfile::GetFileSize(SysText(full)), 3);
    EXPECT_NE(zvsysfile::GetFileTime(SysText(full)), 0u);
}

TEST_F(SysFile, FindCallsReportEntriesAsWindowsDoes)
{
    fs::create_directory(P("folder"));
    zvtest::WriteFile(P("file"), std::string(70000, 'x'));
    // Calls the Windows-API layer directly, with a UTF-16 pattern.
    const std::u16string pattern = zvwinapi::Utf8ToUtf16(P("*").data(), P("*").size());
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(pattern.c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    // Entries come in no fixed order, so the names are collected and sorted before the comparison.
    std::vector<std::string> seen;
    do
    {
        const std::u16string name(data.cFileName);
        const std::string narrow = zvwinapi::Utf16ToUtf8(name.data(), name.size());
        seen.push_back(narrow);
        if (narrow == "file")
        {
            // A regular file reports FILE_ATTRIBUTE_NORMAL. 70000 fits in the low 32 bits, so the
            // high part is 0.
            EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
            EXPECT_EQ(data.nFileSizeLow, 70000u);
            EXPECT_EQ(data.nFileSizeHigh, 0u);
        }
        else
        {
            EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY) << narrow;
        }
    } while (FindNextFileW(find, &data));
    EXPECT_TRUE(FindClose(find));
    std::sort(seen.begin(), seen.end());
    // "." and ".." are reported as directories, as on Windows.
    EXPECT_EQ(seen, (std::vector<std::string>{".", "..", "file", "folder"}));

    const std::u16string none = zvwinapi::Utf8ToUtf16(P("q*").data(), P("q*").size());
    // A pattern with no match fails at once with INVALID_HANDLE_VALUE rather than returning an
    // empty search.
    EXPECT_EQ(FindFirstFileW(none.c_str(), &data), INVALID_HANDLE_VALUE);
}
}  // namespace
