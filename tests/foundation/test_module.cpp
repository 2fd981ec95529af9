/*
 * Tests three registries that fill themselves when their objects are built. Each zvmodule adds
 * itself to a global list when constructed and leaves it when destroyed. InitAll sorts the list by
 * ascending priority, calls each Init and logs the sorted list and a result line. ShutdownAll then
 * calls Shutdown in that same sorted order. Each zvtranslatable_text likewise joins a global list,
 * and zvrandom's seeded sequence is checked against fixed outputs.
 */
#include "foundation/zvlog.h"
#include "foundation/zvmodule.h"
#include "foundation/zvrandom.h"
#include "foundation/zvtranslatable_text.h"

#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using zvtest::FindLine;
using zvtest::FindModule;
using zvtest::log_line;

// Records its Init and Shutdown calls in a shared journal.
class test_module : public zvmodule
{
public:
    // Init returns init_result, which defaults to 1. The journal is held by reference and must
    // outlive the module.
    test_module(const char* name_in, int32 priority_in, std::vector<std::string>& journal_in, int32 result = 1)
        : name(name_in), priority(priority_in), init_result(result), journal(journal_in)
    {
    }
    int32 Init() override
    {
        journal.push_back(std::string("init ") + name);
        return init_result;
    }
    int32 Shutdown() override
    {
        journal.push_back(std::string("shutdown ") + name);
        return 1;
    }
    const char* GetName() const override { return name; }
    int32 GetPriority() const override { return priority; }

private:
    const char* name;
    int32 priority;
    int32 init_result;
    std::vector<std::string>& journal;
};

// Runs a test on an empty global module list and puts the program's modules back afterwards
// (a destroyed module empties the list).
class ModuleListTest : public testing::Test
{
protected:
    void SetUp() override
    {
        saved = zvmodule::GetModuleList();
        // The copy is taken before emptying so TearDown can put the program's modules back.
        zvmodule::GetModuleList().count = 0;
    }
    void TearDown() override { zvmodule::GetModuleList() = saved; }

    zvslist<zvmodule*> saved;
    std::vector<std::string> journal;
};
}  // namespace

// ---- modules ----

TEST_F(ModuleListTest, SortsByPriorityAndLogsOneLineFromRegistrationOrder)
{
    const std::string log = zvtest::StartLogFile("module_sort");
    {
        // The program's registration order, with modules of the same names and priorities.
        test_module random("zvrandom", 5, journal);
        test_module atmosphere("zvatmosphere", 10, journal);
        test_module sound("zvsyssound", 20, journal);
        test_module timer("zvsystimer", 1, journal);
        test_module magnetic("zv_magnetic_field", 11, journal);
        test_module zones("zv_time_zones", 11, journal);
        // Each constructed module has appended itself, so six entries stand in registration order.
        ASSERT_EQ(zvmodule::GetModuleList().count, 6);

        // Sorting is by ascending priority. The two modules at 11 keep their registration order.
        zvmodule::InitAll();
        const std::vector<std::string> order = {"zvsystimer", "zvrandom", "zvatmosphere",
                                                "zv_magnetic_field", "zv_time_zones", "zvsyssound"};
        EXPECT_EQ(zvtest::ModuleNames(), order);
        std::vector<std::string> expected_journal;
        for (const std::string& name : order)
            expected_journal.push_back("init " + name);
        EXPECT_EQ(journal, expected_journal);

        // Shutdown runs in the same ascending order as Init, not reversed, as journal entries 6 to
        // 11 show.
        zvmodule::ShutdownAll();
        ASSERT_EQ(journal.size(), 12u);
        for (size_t i = 0; i < order.size(); ++i)
            EXPECT_EQ(journal[6 + i], "shutdown " + order[i]);
    }
    EXPECT_EQ(zvmodule::GetModuleList().count, 0) << "a destroyed module empties the list";

    const std::vector<log_line> lines = zvtest::ReadLogLines(log);
    const int header = FindLine(lines, "(6 modules) ");
    ASSERT_GE(header, 0);
    EXPECT_EQ(lines[header].tag, "zvmodule");
    // Each module is written as "(name,priority) " with a trailing space.
    EXPECT_EQ(lines[header].text,
              "(6 modules) (zvsystimer,1) (zvrandom,5) (zvatmosphere,10) (zv_magnetic_field,11) "
              "(zv_time_zones,11) (zvsyssound,20) ");
    ASSERT_LT(size_t(header + 1), lines.size());
    EXPECT_EQ(lines[header + 1].tag, "zvmodule");
    EXPECT_EQ(lines[header + 1].text, "init modules=done");
}

TEST_F(ModuleListTest, FailingModuleIsReportedAndOthersStillStart)
{
    const std::string log = zvtest::StartLogFile("module_failure");
    {
        test_module late("late", 9, journal);
        test_module bad("bad", 2, journal, -1);
        test_module zero("zero", 1, journal, 0);
        zvmodule::InitAll();
        // Inits run by priority 1, 2, 9. The -1 from "bad" does not stop "late" from starting.
        EXPECT_EQ(journal, (std::vector<std::string>{"init zero", "init bad", "init late"}));
        EXPECT_EQ(zvtest::ModuleNames(), (std::vector<std::string>{"zero", "bad", "late"})) << "the failed module stays listed";
        // The failed module is shut down too, and "late" with the highest priority goes last.
        zvmodule::ShutdownAll();
        EXPECT_EQ(journal.back(), "shutdown late");
        EXPECT_NE(std::find(journal.begin(), journal.end(), "shutdown bad"), journal.end());
    }
    const std::vector<log_line> lines = zvtest::ReadLogLines(log);
    const int header = FindLine(lines, "(3 modules) ");
    ASSERT_GE(header, 0);
    EXPECT_EQ(lines[header].text, "(3 modules) (zero,1) (bad,2) (late,9) ");
    ASSERT_LT(size_t(header + 2), lines.size());
    // Only a negative result is a failure: "zero" returned 0.
    EXPECT_EQ(lines[header + 1].text, "init modules=ERROR:  (module init bad failed)");
    // After an error the closing "done" stands on a line of its own.
    EXPECT_EQ(lines[header + 2].text, "done");
}

TEST_F(ModuleListTest, SingleModuleAndEmptyList)
{
    const std::string log = zvtest::StartLogFile("module_single");
    zvmodule::InitAll();  // nothing listed: nothing logged, nothing called
    {
        // A negative priority is accepted and logged as it is.
        test_module only("only", -4, journal);
        zvmodule::InitAll();
    }
    EXPECT_EQ(journal, std::vector<std::string>{"init only"});
    const std::vector<log_line> lines = zvtest::ReadLogLines(log);
    // The empty-list InitAll added no line between "log start" and this module's two.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "log start");
    EXPECT_EQ(lines[1].text, "(1 modules) (only,-4) ");
    EXPECT_EQ(lines[2].text, "init modules=done");
}

TEST_F(ModuleListTest, BaseInitAndShutdownReturnOne)
{
    class plain_module : public zvmodule
    {
    public:
        const char* GetName() const override { return "plain"; }
        int32 GetPriority() const override { return 0; }
    };
    plain_module plain;
    // The qualified calls reach the base versions, which return 1. Constructing the module listed
    // it, as the two checks after show.
    EXPECT_EQ(plain.zvmodule::Init(), 1);
    EXPECT_EQ(plain.zvmodule::Shutdown(), 1);
    ASSERT_EQ(zvmodule::GetModuleList().count, 1);
    EXPECT_EQ(zvmodule::GetModuleList()[0], &plain);
}

// ---- registered texts ----

TEST(TranslatableText, KeepsFieldsAndCutsTheSourcePath)
{
    const struct
    {
        const char* path;
        const char* file;
    } table[] = {{"a/b\\c.txt", "c.txt"}, {"a\\b/c.txt", "c.txt"}, {"plain.cpp", "plain.cpp"},
                 {"folder/", ""},        {"", ""},                 {"C:\\src\\gl\\zvgl.cpp", "zvgl.cpp"}};
    // The file name is what follows the last separator of either kind: "a\\b/c.txt" gives "c.txt".
    // A path ending in a separator, or an empty one, gives "".
    for (const auto& entry : table)
    {
        const zvtranslatable_text text(entry.path, "zvgl", "driver_old", "The driver is too old.");
        EXPECT_EQ(text.source_file, zvstring(entry.file)) << entry.path;
        EXPECT_EQ(text.module, zvstring("zvgl"));
        EXPECT_EQ(text.key, zvstring("driver_old"));
        EXPECT_EQ(text.text, zvstring("The driver is too old."));
    }
}

TEST(TranslatableText, TextsAreLatin1)
{
    // Each narrow byte becomes one unit of the same value, so 0xE9 stays 0xE9 and the length stays
    // 4.
    const zvtranslatable_text text("x.cpp", "m", "k", "caf\xe9");
    ASSERT_EQ(text.text.Length(), 4);
    EXPECT_EQ(text.text[3], char16_t(0xE9));
}

TEST(TranslatableText, ListsItselfAndLeavesTheListWhenDestroyed)
{
    zvslist<zvtranslatable_text*>& list = zvtranslatable_text::GetList();
    const int64 before = list.count;
    {
        // Texts append themselves in construction order after whatever was already listed.
        const zvtranslatable_text first("f.cpp", "m", "one", "One");
        const zvtranslatable_text second("f.cpp", "m", "two", "Two");
        ASSERT_EQ(list.count, before + 2);
        EXPECT_EQ(list[before], &first);
        EXPECT_EQ(list[before + 1], &second);
    }
    EXPECT_EQ(list.count, before);
}

TEST(TranslatableText, DestroyingATextListedTwiceRemovesOnlyTheFirstEntry)
{
    zvslist<zvtranslatable_text*>& list = zvtranslatable_text::GetList();
    const int64 before = list.count;
    auto twice = std::make_unique<zvtranslatable_text>("t.cpp", "m", "twice", "Twice");
    const zvtranslatable_text other("t.cpp", "m", "other", "Other");
    zvtranslatable_text* const address = twice.get();
    // Lists twice's address again, after other.
    list.Append(address);
    ASSERT_EQ(list.count, before + 3);

    // Destroying removes only the first entry with its address. The second, now stale, moves up
    // behind other.
    twice.reset();
    ASSERT_EQ(list.count, before + 2);
    EXPECT_EQ(list[before], &other);
    EXPECT_EQ(list[before + 1], address);
    list.count = before + 1;  // drop the stale second entry before anything reads it
}

// ---- random numbers ----

TEST(Random, SeededBeforeMain)
{
    // An unseeded (all-zero) state would only ever give 0.
    bool any_nonzero = false;
    for (int i = 0; i < 4; ++i)
        any_nonzero = any_nonzero || zvrandom::Uniform() != 0.0;
    EXPECT_TRUE(any_nonzero);
}

TEST(Random, SequenceAfterSeed)
{
    // Outputs of an independent implementation of the recurrence; for seed 0 the seeding gives
    // x0 = 0xFFFFFFFF first, then x1, x2, x3 and the carry, and 19 outputs are discarded.
    const struct
    {
        uint32 seed;
        uint32 outputs[4];
    } table[] = {
        {0u, {0x562c640bu, 0x959407e5u, 0x56592fbau, 0xcbadce5du}},
        {12345u, {0x5e782b39u, 0x17227a06u, 0xa3f1a80fu, 0x06336d5du}},
        {0xFFFFFFFFu, {0xb1a15025u, 0x95403d79u, 0xaf91e519u, 0xa41f5cf6u}},
    };
    for (const auto& entry : table)
    {
        zvrandom::Seed(entry.seed);
        // GetSeed gives back the seed last set.
        EXPECT_EQ(zvrandom::GetSeed(), entry.seed);
        for (uint32 expected : entry.outputs)
            EXPECT_EQ(zvrandom::Uniform(), float64(expected) / 4294967296.0) << entry.seed;
    }
}

TEST(Random, UniformAndRangeStayInTheirIntervals)
{
    zvrandom::Seed(7);
    for (int i = 0; i < 100000; ++i)
    {
        const float64 u = zvrandom::Uniform();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        // Range(2, 4) stays in [2, 4), as a scaled uniform would.
        const float64 r = zvrandom::Range(2.0, 4.0);
        ASSERT_GE(r, 2.0);
        ASSERT_LT(r, 4.0);
    }
}

TEST(Random, RangeScalesTheNextUniform)
{
    zvrandom::Seed(99);
    const float64 u = zvrandom::Uniform();
    zvrandom::Seed(99);
    // Range(lo, hi) is lo + u * (hi - lo) with u the next uniform: -3 + u * 8 for the same seed.
    EXPECT_EQ(zvrandom::Range(-3.0, 5.0), -3.0 + u * 8.0);
}

TEST(Random, ModuleInitLogsTheSeed)
{
    zvmodule* module = FindModule("zvrandom");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->GetPriority(), 5);
    const std::string log = zvtest::StartLogFile("module_random");
    zvrandom::Seed(4000000000u);
    // Init returns 1 and logs the seed as an unsigned decimal, 4000000000 being above the signed
    // 32-bit range, under the tag zvrandom after the "log start" line.
    EXPECT_EQ(module->Init(), 1);
    const std::vector<log_line> lines = zvtest::ReadLogLines(log);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].tag, "zvrandom");
    EXPECT_EQ(lines[1].text, "(zvrandom=4000000000) ");
}
