#pragma once
// The wheel page (screen 7): the spoilers as on the flight control page, the three landing gears
// and their doors, the four brake temperatures with the hottest wheel marked, the braking and gear
// cautions and the auto brake. Lines have width 2, texts size 29 unless said; "centred on" a point
// is alignment 17.
#include "displays/a320/display_a320_sd_fctl.h"

#include <cmath>

namespace display_a320_sd
{
inline constexpr entry kWheelOwnInputs[] = {
    entry::Flag("LeftGearDoorOpen", &display_a320_state::LeftGearDoorOpen),
    entry::Flag("LeftGearDoorClosed", &display_a320_state::LeftGearDoorClosed),
    entry::Flag("RightGearDoorOpen", &display_a320_state::RightGearDoorOpen),
    entry::Flag("RightGearDoorClosed", &display_a320_state::RightGearDoorClosed),
    entry::Flag("NoseGearDoorOpen", &display_a320_state::NoseGearDoorOpen),
    entry::Flag("NoseGearDoorClosed", &display_a320_state::NoseGearDoorClosed),
    entry::Flag("LeftGearDown", &display_a320_state::LeftGearDown),
    entry::Flag("LeftGearUp", &display_a320_state::LeftGearUp),
    entry::Flag("RightGearDown", &display_a320_state::RightGearDown),
    entry::Flag("RightGearUp", &display_a320_state::RightGearUp),
    entry::Flag("NoseGearDown", &display_a320_state::NoseGearDown),
    entry::Flag("NoseGearUp", &display_a320_state::NoseGearUp),
    entry::Flag("NoseWheelSteeringWarning", &display_a320_state::NoseWheelSteeringWarning),
    entry::Flag("LandingGearControlWarning", &display_a320_state::LandingGearControlWarning),
    entry::Flag("AntiSkidWarning", &display_a320_state::AntiSkidWarning),
    entry::Flag("AlternateBrakingWarning", &display_a320_state::AlternateBrakingWarning),
    entry::Int("AutoBrakeWarning", &display_a320_state::AutoBrakeWarning),
    entry::Int("AutoBrakeStrength", &display_a320_state::AutoBrakeStrength),
    entry::Float("MainWheelTemperature1", &display_a320_state::MainWheelTemperature1),
    entry::Float("MainWheelTemperature2", &display_a320_state::MainWheelTemperature2),
    entry::Float("MainWheelTemperature3", &display_a320_state::MainWheelTemperature3),
    entry::Float("MainWheelTemperature4", &display_a320_state::MainWheelTemperature4),
    entry::Flag("Flasher", &display_a320_state::Flasher),
};
inline constexpr auto kWheelTable = WithLowerArea(WithSpoilers(kWheelOwnInputs).entries);

inline constexpr float32 kWheelWidth = 2;
inline constexpr float32 kWheelTextSize = 29;
inline constexpr float32 kWheelTitleSize = 34.8f;
inline constexpr float32 kWheelUnitSize = 23.2f;
inline constexpr spoiler_rows kWheelSpoilers = {127, 547, 574, 42};

// The brake symbol: its arcs' radius and width, the lower arc and the upper arc.
inline constexpr float32 kBrakeArcRadius = 50;
inline constexpr float32 kBrakeArcWidth = 3;
inline constexpr float32 kBrakeLowerArc[2] = {4.24124f, 5.18354f};
inline constexpr float32 kBrakeUpperArc[2] = {1.09965f, 2.04195f};
inline constexpr float32 kBrakeTextSize = 26.1f;
// Degrees Celsius above which the hottest brake is marked, and above which it is hot.
inline constexpr int32 kBrakeMarked = 100;
inline constexpr int32 kBrakeHot = 300;
// Kelvin to the brake's degrees: half a degree more than 273.15, so that truncating rounds half up.
inline constexpr float64 kBrakeKelvinOffset = 272.65;

inline constexpr float32 display_a320_state::*kWheelTemperatures[4] = {
    &display_a320_state::MainWheelTemperature1, &display_a320_state::MainWheelTemperature2,
    &display_a320_state::MainWheelTemperature3, &display_a320_state::MainWheelTemperature4,
};
inline constexpr float32 kBrakePoints[4][2] = {{77, 238}, {177, 238}, {497, 238}, {597, 238}};

// The hottest of the four wheels (0 to 3): the one no other exceeds, the lower number on a tie,
// so that exactly one wheel is marked. A temperature that is not a number never counts hottest
// while another is a number.
inline int32 HottestWheel(const float32 (&temperatures)[4])
{
    int32 hottest = 0;
    for (int32 i = 1; i < 4; ++i)
        if (temperatures[i] > temperatures[hottest] ||
            (std::isnan(temperatures[hottest]) && !std::isnan(temperatures[i])))
            hottest = i;
    return hottest;
}

// A gear door about its pivot: the white hinge and stubs, and the door line turned by the door's
// state.
struct gear_door
{
    float32 pivot_x, pivot_y;
    float32 stubs[2][4];  // unused stubs have no length
    float32 door[4];
    float32 turn_open, turn_transit;  // closed doors lie at 0
    bool display_a320_state::*open;
    bool display_a320_state::*closed;
};

inline constexpr float32 kDoorTransit = 0.9424779f;
inline constexpr float32 kHingeRadius = 3.5f;

inline constexpr gear_door kGearDoors[] = {
    {187, 404, {{3.5f, 0, 25, 0}, {-135, 0, -110, 0}}, {-100, 0, -3.5f, 0}, 2, kDoorTransit,
     &display_a320_state::LeftGearDoorOpen, &display_a320_state::LeftGearDoorClosed},
    {487, 404, {{-25, 0, -3.5f, 0}, {110, 0, 135, 0}}, {3.5f, 0, 100, 0}, -2, -kDoorTransit,
     &display_a320_state::RightGearDoorOpen, &display_a320_state::RightGearDoorClosed},
    {287, 524, {{-18.5f, 0, -3.5f, 0}, {}}, {3.5f, 0, 35, 0}, -2, -kDoorTransit, &display_a320_state::NoseGearDoorOpen,
     &display_a320_state::NoseGearDoorClosed},
    {387, 524, {{3.5f, 0, 18.5f, 0}, {}}, {-35, 0, -3.5f, 0}, 2, kDoorTransit, &display_a320_state::NoseGearDoorOpen,
     &display_a320_state::NoseGearDoorClosed},
};

// An open door shows open (amber) even when its closed flag is set too; only a door that is
// closed and not open lies flat in green.
template <typename P>
void DrawGearDoor(P& paint, const gear_door& door, const display_a320_state& state)
{
    const bool open = state.*(door.open);
    const bool closed = !open && state.*(door.closed);
    paint.PushTranslate(door.pivot_x, door.pivot_y);
    display_draw::SetColour(paint, a320_white);
    paint.Circle(0, 0, kHingeRadius, kWheelWidth);
    for (const auto& s : door.stubs)
        if (s[0] != s[2])
            paint.Line(s[0], s[1], s[2], s[3], kWheelWidth);
    display_draw::SetColour(paint, closed ? a320_green : a320_amber);
    paint.PushRotate(open ? door.turn_open : (closed ? 0.0f : door.turn_transit));
    paint.Line(door.door[0], door.door[1], door.door[2], door.door[3], kWheelWidth);
    paint.Pop();
    paint.Pop();
}

struct gear_leg
{
    float32 x, y;
    bool display_a320_state::*up;
    bool display_a320_state::*down;
};
inline constexpr gear_leg kGearLegs[] = {
    {137, 396, &display_a320_state::LeftGearUp, &display_a320_state::LeftGearDown},
    {537, 396, &display_a320_state::RightGearUp, &display_a320_state::RightGearDown},
    {337, 516, &display_a320_state::NoseGearUp, &display_a320_state::NoseGearDown},
};

// The amber cautions, each shown while its flag is set.
struct wheel_caution
{
    const char* text;
    float32 y;
    bool display_a320_state::*shown;
    bool flashes;  // amber and dark amber with the flasher
};
inline constexpr wheel_caution kWheelCautions[] = {
    {"N/W STEERING", 386, &display_a320_state::NoseWheelSteeringWarning, false},
    {"L/G CTL", 366, &display_a320_state::LandingGearControlWarning, true},
    {"ANTI SKID", 346, &display_a320_state::AntiSkidWarning, false},
    {"ALTN BRK", 266, &display_a320_state::AlternateBrakingWarning, false},
};

// "AUTO BRK" flashes while the auto brake warns (green for braking, amber for a fault); else, with
// a setting, it shows green over the setting.
template <typename P>
void DrawAutoBrake(P& paint, const display_a320_state& state)
{
    static const zvstring auto_brk("AUTO BRK");
    static const zvstring max("MAX");
    static const zvstring med("MED");
    static const zvstring lo("LO");
    if (state.AutoBrakeWarning > 0)
    {
        if (state.AutoBrakeWarning == 1)
            display_draw::SetColour(paint, state.Flasher ? a320_dark_green : a320_green);
        else
            display_draw::SetColour(paint, state.Flasher ? a320_dark_amber : a320_amber);
        paint.Text(337, 176, auto_brk, kWheelTextSize, 0x11);
        return;
    }
    if (state.AutoBrakeStrength <= 0)
        return;
    display_draw::SetColour(paint, a320_green);
    paint.Text(337, 176, auto_brk, kWheelTextSize, 0x11);
    const zvstring& setting = state.AutoBrakeStrength == 3 ? max : (state.AutoBrakeStrength == 2 ? med : lo);
    paint.Text(337, 146, setting, kWheelTextSize, 0x11);
}
}  // namespace display_a320_sd

template <typename P>
void display_a320::DrawGearSymbol(P& paint, float32 x, float32 y, float32 side, bool uplocked, bool downlocked)
{
    using namespace display_a320_sd;
    if (uplocked)
        return;
    display_draw::SetColour(paint, downlocked ? a320_green : a320_red);
    paint.PushTranslate(x + 3.75f * side, y);
    paint.Line(5.5f * side, -22.5f, 5.5f * side, 0, kWheelWidth);
    paint.Line(11 * side, -15, 11 * side, 0, kWheelWidth);
    paint.Line(16.5f * side, -7.5f, 16.5f * side, 0, kWheelWidth);
    display_draw::Triangle(paint, 0, 0, 22 * side, 0, 0, -30, kWheelWidth);
    paint.Pop();
}

template <typename P>
void display_a320::DrawBrakeTemperature(P& paint, float32 x, float32 y, int32 number, bool hottest,
                                        float32 temperature)
{
    using namespace display_a320_sd;
    paint.PushTranslate(x, y);
    // A temperature with no value shows no number and no colour of its own.
    const std::optional<int32> shown =
        display_frame::Readout(float64(temperature) - kBrakeKelvinOffset, float64(temperature));
    const int32 t = shown ? *shown : 0;
    const bool hot = t > kBrakeHot;
    display_draw::SetColour(paint, a320_frame_grey);
    paint.ArcBand(0, 0, kBrakeArcRadius, kBrakeArcWidth, kBrakeLowerArc[0], kBrakeLowerArc[1]);
    if (hottest && t > kBrakeMarked)
        display_draw::SetColour(paint, hot ? a320_amber : a320_green);
    paint.ArcBand(0, 0, kBrakeArcRadius, kBrakeArcWidth, kBrakeUpperArc[0], kBrakeUpperArc[1]);
    zvstring text;
    if (shown)
    {
        zvstring::AssignInt64(text, int64(t / 5) * 5, 0, 10);
        display_draw::SetColour(paint, hot ? a320_amber : a320_green);
        paint.Text(0, 25, text, kBrakeTextSize, 0x11);
    }
    zvstring::AssignInt64(text, number, 0, 10);
    display_draw::SetColour(paint, a320_white);
    paint.Text(0, 0, text, kBrakeTextSize, 0x11);
    paint.Pop();
}

template <typename P>
void display_a320::DrawWheelPage(P& paint) const
{
    using namespace display_a320_sd;
    static const zvstring title("WHEEL");
    static const zvstring celsius("\xB0" "C");
    static const zvstring rel("REL");
    static const zvstring cautions[] = {zvstring(kWheelCautions[0].text), zvstring(kWheelCautions[1].text),
                                        zvstring(kWheelCautions[2].text), zvstring(kWheelCautions[3].text)};

    display_draw::TextUnderlinedColour(paint, 22, 507, title, kWheelTitleSize, kTitleUnderline, a320_white, 0);
    DrawSpoilerRows(paint, state, kWheelSpoilers);
    for (const gear_leg& leg : kGearLegs)
        for (float32 side : {-1.0f, 1.0f})
            DrawGearSymbol(paint, leg.x, leg.y, side, state.*(leg.up), state.*(leg.down));
    for (const gear_door& door : kGearDoors)
        DrawGearDoor(paint, door, state);

    float32 temperatures[4];
    for (int32 i = 0; i < 4; ++i)
        temperatures[i] = state.*(kWheelTemperatures[i]);
    const int32 hottest = HottestWheel(temperatures);
    for (int32 i = 0; i < 4; ++i)
        DrawBrakeTemperature(paint, kBrakePoints[i][0], kBrakePoints[i][1], i + 1, i == hottest, temperatures[i]);

    display_draw::SetColour(paint, a320_frame_grey);
    paint.ArcBand(287, 508, kBrakeArcRadius, kBrakeArcWidth, kBrakeLowerArc[0], kBrakeLowerArc[1]);
    paint.ArcBand(387, 508, kBrakeArcRadius, kBrakeArcWidth, kBrakeLowerArc[0], kBrakeLowerArc[1]);
    for (float32 x : {127.0f, 547.0f})
    {
        display_draw::SetColour(paint, a320_cyan);
        paint.Text(x, 263, celsius, kWheelUnitSize, 0x11);
        display_draw::SetColour(paint, a320_white);
        paint.Text(x, 238, rel, kWheelUnitSize, 0x11);
    }

    for (uint64 i = 0; i < std::size(kWheelCautions); ++i)
    {
        const wheel_caution& caution = kWheelCautions[i];
        if (!(state.*(caution.shown)))
            continue;
        display_draw::SetColour(paint, caution.flashes && state.Flasher ? a320_dark_amber : a320_amber);
        paint.Text(337, caution.y, cautions[i], kWheelTextSize, 0x11);
    }
    DrawAutoBrake(paint, state);
}

template <typename P>
void display_a320::RenderWheelPage(P& paint)
{
    static const display_a320_sd::reader reader(display_a320_sd::kWheelTable.entries);
    PaintSdPage<&display_a320::DrawWheelPage<P>>(paint, reader);
}
