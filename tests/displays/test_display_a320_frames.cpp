// Every A320 screen, read and painted for 100 frames after its first with cruise inputs that move
// each frame (numbers gaining digits, texts changing length): no frame allocates, so text members
// and formatted numbers reuse their storage, and each frame leaves the painter's stack empty.
#include "a320_display_test.h"
#include "displays/a320/display_a320.h"
#include "foundation/zvmemory.h"
#include "painter_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

// Named: the suite is compiled as one unit with the other display tests.
namespace a320_frames_test
{
using a320_display_test::named_value;

// A cruise at about FL350 with the autopilot on, engines, systems and a route: enough that every
// screen draws its values rather than its flags.
constexpr named_value kCruise[] = {
    {"PitchAngle", 0.0436},      {"BankAngle", 0.1745},          {"Heading", 0.35},
    {"Track", 0.36},             {"SelectedHeading", 0.5},       {"IndicatedAirspeed", 128.6},
    {"MachNumber", 0.78},        {"Altitude", 10668},            {"RadarAltitude", 10668},
    {"VerticalSpeed", 2.5},      {"PressureSetting", 101325},    {"SelectedAltitude", 11000},
    {"SelectedAirspeed", 133},   {"FlightDirectorActive", 1},    {"FlightDirectorActive0", 1},
    {"AutopilotActive0", 1},     {"FlightDirectorBank", 0.1},    {"FlightDirectorPitch", 0.04},
    {"SpeedLimitsVisible", 1},   {"VLS", 100},                   {"Vmax", 175},
    {"LeftEngineN1", 0.85},      {"RightEngineN1", 0.85},        {"LeftEngineN2", 0.92},
    {"RightEngineN2", 0.92},     {"LeftEngineEGT", 880},         {"RightEngineEGT", 880},
    {"LeftEngineFuelFlow", 0.7}, {"RightEngineFuelFlow", 0.7},   {"LeftEngineFADECPowered", 1},
    {"RightEngineFADECPowered", 1}, {"FuelOnBoard", 9800},       {"TotalAirTemperature", 245},
    {"StaticAirTemperature", 218}, {"GrossWeight", 61000},       {"WatchHours", 9},
    {"WatchMinutes", 41},        {"GroundSpeed", 230},           {"TrueAirspeed", 235},
    {"WindSpeed", 15},           {"WindHeading", 1.2},           {"Mode", 3},
    {"Range", 2},                {"NextWaypointDistance", 55000}, {"NextWaypointTrack", 0.4},
    {"FuelQuantityLeftInnerTank", 2500}, {"FuelQuantityRightInnerTank", 2500},
    {"FuelQuantityCenterTank", 3000}, {"Engine1Running", 1},     {"Engine2Running", 1},
    {"Generator1", 1},           {"Generator2", 1},              {"ACBus1Available", 1},
    {"ACBus2Available", 1},      {"DCBus1Available", 1},         {"DCBus2Available", 1},
    {"GreenHydraulicsPressure", 2.07e7}, {"BlueHydraulicsPressure", 2.07e7},
    {"YellowHydraulicsPressure", 2.07e7}, {"CabinAltitude", 2400}, {"DeltaPressure", 55000},
    {"Flasher", 1},
};

struct text_value
{
    const char* name;
    const char* first;
    const char* later;  // longer, so a member that did not keep its storage would grow
};

constexpr text_value kTexts[] = {
    {"AutopilotActiveVerticalMode", "ALT", "ALT CST*"},
    {"AutopilotActiveLateralMode", "NAV", "LOC*"},
    {"AutopilotActiveAutoThrustMode", "SPEED", "THR CLB"},
    {"AutopilotArmedVerticalMode", "", "DES"},
    {"FlightPhase", "CRZ", "DES"},
    {"NextWaypointIdentifier", "ABC", "WAYPT1"},
};

class display_a320_frames : public painter_fixture
{
};

TEST_F(display_a320_frames, NoScreenAllocatesAfterItsFirstFrame)
{
    for (int32 number = 0; number < display_a320::kScreenCount; ++number)
    {
        SCOPED_TRACE(number);
        display_a320 display;
        display.LoadResources(zvstring());
        display.RenderFunctionNumber = number;
        a320_display_test::AddConstantInputs(display, kCruise);
        for (const text_value& text : kTexts)
            a320_display_test::SetTextInput(display, text.name, text.later);
        zvgraphics_render context;
        context.paint = painter.get();
        // The first frames may size buffers, for the short texts and for the long ones.
        display.Render(context);
        painter->Flush();
        for (const text_value& text : kTexts)
            a320_display_test::SetTextInput(display, text.name, text.first);
        display.Render(context);
        painter->Flush();

        uint32 allocations = 0;
        for (int half = 0; half < 2; ++half)
        {
            // Between the halves the texts take their longer form (setting them allocates).
            if (half == 1)
                for (const text_value& text : kTexts)
                    a320_display_test::SetTextInput(display, text.name, text.later);
            for (int frame = 0; frame < 50; ++frame)
            {
                // Values that move every frame; binding them allocates, so only the frame counts.
                for (graphics_animation_display_input& input : display.Inputs)
                    if (input.InputText.IsUnconnected())
                        input.Input.SetConstant(input.Input.Get() * (1.0 + 0.01 * std::sin(frame)));
                const uint32 before = zvmemory::AllocationCount();
                display.Render(context);
                allocations += zvmemory::AllocationCount() - before;
                // The recording renderer keeps its calls in growing lists: outside the count.
                painter->Flush();
                EXPECT_EQ(painter->GetStackCount(), 0);
            }
        }
        EXPECT_EQ(allocations, 0u);
    }
}
}  // namespace a320_frames_test
