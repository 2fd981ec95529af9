// The program's own modules: every subsystem of the program registers its modules before main, in
// a fixed order, and they start sorted by priority.
#include "foundation/zvlog.h"
#include "foundation/zvmodule.h"
#include "foundation/zvrandom.h"

#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
using zvtest::FindLine;
using zvtest::FindModule;
using zvtest::log_line;

// The list as registration left it: modules register with an init priority, so before any plain
// static like this one. Starting the modules (any program object does) sorts the list in place.
const zvslist<zvmodule*> kRegistered = zvmodule::GetModuleList();

// The six modules of the program register before main, in a fixed order, and start sorted.
TEST(ProgramModules, RegisteredInOrderAndStartedByPriority)
{
    // InitAll sorts in place; the registration order is put back for later runs of this test.
    zvmodule::GetModuleList() = kRegistered;
    struct restore_order
    {
        ~restore_order() { zvmodule::GetModuleList() = kRegistered; }
    } restore;

    EXPECT_EQ(zvtest::ModuleNames(), (std::vector<std::string>{"zvrandom", "zvatmosphere", "zvsyssound", "zvsystimer",
                                                       "zv_magnetic_field", "zv_time_zones"}));

    const std::string log = zvtest::StartLogFile("module_program");
    zvmodule::InitAll();
    EXPECT_EQ(zvtest::ModuleNames(), (std::vector<std::string>{"zvsystimer", "zvrandom", "zvatmosphere",
                                                       "zv_magnetic_field", "zv_time_zones", "zvsyssound"}));
    const std::vector<log_line> lines = zvtest::ReadLogLines(log);
    const int header = FindLine(lines, "(6 modules) ");
    ASSERT_GE(header, 0);
    EXPECT_EQ(lines[header].tag, "zvmodule");
    EXPECT_EQ(lines[header].text + "\n",
              "(6 modules) (zvsystimer,1) (zvrandom,5) (zvatmosphere,10) (zv_magnetic_field,11) "
              "(zv_time_zones,11) (zvsyssound,20) \n");
    ASSERT_LT(size_t(header + 1), lines.size());
    const std::string& init_line = lines[header + 1].text;
    EXPECT_EQ(init_line.rfind("init modules=(zvsystimer=", 0), 0u) << init_line;
    const std::string seed = "(zvrandom=" + std::to_string(zvrandom::GetSeed()) + ") ";
    EXPECT_NE(init_line.find(seed), std::string::npos) << init_line;
    // The grid modules' error lines (first start in the process only) may stand before it, and
    // the sound module's own entries continue the last line.
    const std::string& last = lines.back().text;
    EXPECT_TRUE(last.size() >= 4 && last.substr(last.size() - 4) == "done") << last;
}

TEST(ProgramModules, NamesAndPriorities)
{
    const struct
    {
        const char* name;
        int32 priority;
    } table[] = {{"zvsystimer", 1}, {"zvrandom", 5},        {"zvatmosphere", 10},
                 {"zv_magnetic_field", 11}, {"zv_time_zones", 11}, {"zvsyssound", 20}};
    EXPECT_EQ(zvmodule::GetModuleList().count, 6);
    for (const auto& entry : table)
    {
        const zvmodule* module = FindModule(entry.name);
        ASSERT_NE(module, nullptr) << entry.name;
        EXPECT_EQ(module->GetPriority(), entry.priority) << entry.name;
    }
}
}  // namespace
