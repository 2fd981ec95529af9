// The recorder and the source that the flight-management tests link their elements to.
#include "flight_management_test_support.h"

// Records the recorder's Name with the fired value in the shared log.
void fm_test_recorder::Fire(float64 value) { Log().emplace_back(zvtest::Narrow(Name), value); }

std::vector<std::pair<std::string, float64>>& fm_test_recorder::Log()
{
    // A function-local static shared by every recorder instance, which lasts for the whole test
    // run.
    static std::vector<std::pair<std::string, float64>> log;
    return log;
}

namespace fm_test
{
void RegisterRecorder(zvtypeinfo& type)
{
    // Exposes Fire as an action named "Fire".
    zvproperties<fm_test_recorder>(type).Action<&fm_test_recorder::Fire>("Fire");
}

void RegisterSource(zvtypeinfo& type)
{
    // Exposes Phase and Runway as variables under those names.
    zvproperties<fm_test_source>(type)
        .Variable("Phase", &fm_test_source::Phase)
        .Variable("Runway", &fm_test_source::Runway);
}
}  // namespace fm_test

// Registers both test types with zvuniverse as their base.
ZV_REGISTER_TYPE(fm_test_recorder, zvuniverse, fm_test::RegisterRecorder)
ZV_REGISTER_TYPE(fm_test_source, zvuniverse, fm_test::RegisterSource)
