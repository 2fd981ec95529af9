/*
 * Registers a display menu element's enable input, its elapsed-time event and its fixed
 * symbol-group outputs. It keeps menu_state as its one discrete state and hashes its control
 * message names at initialisation.
 */
#include "avionics/flight_management/computers/pfd_menu_controller.h"

#include "foundation/zvmath.h"
#include "simulation/systems/control_message_record.h"

namespace
{
using pfd = ifis_proline21_pfd;

void RegisterPfd(zvtypeinfo& type)
{
    zvproperties<pfd>(type)
        .Variable("InputEnable", &pfd::InputEnable)
        .Variable("EventElapsedTime", &pfd::EventElapsedTime)
        .Function<&pfd::OutputWaypointSymbolsActive>("OutputWaypointSymbolsActive")
        .Function<&pfd::OutputVORSymbolsActive>("OutputVORSymbolsActive")
        .Function<&pfd::OutputNDBSymbolsActive>("OutputNDBSymbolsActive")
        .Function<&pfd::OutputAiportSymbolsActive>("OutputAiportSymbolsActive");
}
}  // namespace

ZV_REGISTER_TYPE(ifis_proline21_pfd, zvuniverse, RegisterPfd)

const char* const ifis_proline21_pfd::kMessageSuffixes[kMessageCount] = {
    ".StepMenu", ".StepData", ".Select", ".Reference", ".NavigationBearing", ".Radar", ".GCS", ".StepRange",
    ".LineSelect"};

ifis_proline21_pfd::ifis_proline21_pfd() : zvuniverse(1, 0, 1) {}

ifis_proline21_pfd::~ifis_proline21_pfd() = default;

// Any uint32 fits a float64 exactly, so menu_state comes back unchanged through a get and set.
void ifis_proline21_pfd::GetDiscreteState(float64* z) { z[0] = menu_state; }

// Truncated toward zero, then its low 32 bits.
void ifis_proline21_pfd::SetDiscreteState(const float64* z) { menu_state = uint32(zvmath::TruncateInt64(z[0])); }

// The next state is the current one: nothing here changes menu_state.
void ifis_proline21_pfd::GetNextDiscreteState(float64* z) { GetDiscreteState(z); }

void ifis_proline21_pfd::DetectEvents()
{
    // One event per setting of time_elapsed: the flag is cleared before the event is raised, so
    // the next detection stays silent.
    if (!time_elapsed)
        return;
    time_elapsed = false;
    EventElapsedTime.Set(1.0);
}

void ifis_proline21_pfd::Initialise()
{
    // Each hash is of Name followed by the suffix at the same index, so Name must be set before
    // this runs.
    for (int32 i = 0; i < kMessageCount; ++i)
        message_hashes[i] = (Name + zvstring(kMessageSuffixes[i])).Hash();
}

// The controls' messages are taken in and none changes the menu yet, so none is read.
void ifis_proline21_pfd::ReceiveMessages(const zvmessage_list&) {}
