#pragma once
// The primary flight display's flight mode annunciator: the band across the top of the screen in
// five columns (auto-thrust, vertical modes, lateral modes, approach capability and minimums,
// engagement) and three rows, with the mode change boxes and the flashing cautions. The auto
// flight system names its modes; fixed tables turn each name into the text the crew reads, and a
// name no table knows is shown as it is. Included at the end of display_a320.h.
//
// Every text stands on its row line; boxes are outlines of width 2 standing on a row line too.
// The drawer paints in canvas coordinates and pushes nothing.
#include "displays/a320/display_a320.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace a320_pfd_fma
{
inline constexpr float32 kRow1 = 638;
inline constexpr float32 kRow2 = 604;
inline constexpr float32 kRow3 = 570;
inline constexpr float32 kTop = 674;
// Separators stop short of row 3 unless a row-3 message of their columns takes its place.
inline constexpr float32 kSeparatorBottom = 572;
inline constexpr float32 kTextSize = 29;
inline constexpr float32 kMinimumsSize = 23.2f;
// A one-row box is one text high; a two-row box reaches from row 2 over row 1 (2.2 x 29).
inline constexpr float32 kOneRow = 29;
inline constexpr float32 kTwoRows = 63.8f;
inline constexpr float32 kBoxLine = 2;
inline constexpr float32 kSeparatorWidth = 2;

// Column centres, and the centre of columns 2 and 3 joined.
inline constexpr float32 kThrustColumn = 70;
inline constexpr float32 kVerticalColumn = 212.5f;
inline constexpr float32 kLateralColumn = 365;
inline constexpr float32 kCapabilityColumn = 504;
inline constexpr float32 kEngagementColumn = 618;
inline constexpr float32 kJoinedColumn = 285;

// Standing on the line: left end, centre or right end at the point.
inline constexpr int32 kLeft = 0x00;
inline constexpr int32 kCentred = 0x01;
inline constexpr int32 kRight = 0x02;

inline constexpr float64 kFeetPerMinutePerMetrePerSecond = 196.85039;
inline constexpr float64 kFeetPerMetre = 3.28084;
inline constexpr float64 kKnotsPerMetrePerSecond = 1.9438444;
inline constexpr float64 kDegreesPerRadian = 57.3;
// Kelvin to degrees Celsius (273.15) less half a degree, so that truncation rounds half up.
inline constexpr float64 kFlexZero = 272.65;
// Lever and limit N1 fractions farther apart than this show manual thrust.
inline constexpr float32 kLeverTolerance = 0.005f;
// A selected vertical speed or path angle above this (m/s, radians) counts as plus.
inline constexpr float32 kPlusFrom = -0.001f;
// Decision heights below this (metres) mean no decision height.
inline constexpr float32 kNoDecisionHeight = -50;

// The degree sign of the path angle, one Latin-1 character.
inline constexpr zvstring_literal kDegreeSign = "\xB0";

// One mode name and the text it shows in its colour; an empty text shows nothing.
struct mode_text
{
    zvstring_literal name;
    zvstring_literal shown;
    const float32* colour;
};

// A column's table: its rows, and the colour in which a name no row matches is shown as it is.
struct mode_table
{
    std::span<const mode_text> rows;
    const float32* colour;
};

inline constexpr mode_text kThrustModeRows[] = {
    {"SPD", "SPEED", a320_green},       {"MACH", "MACH", a320_green},     {"DES", "THR IDLE", a320_green},
    {"IDLE", "THR IDLE", a320_green},   {"THR_LVR", "THR LVR", a320_green}, {"CLB", "THR CLB", a320_green},
};
// Auto-thrust modes locked at full thrust: their own texts and the flashing amber box.
inline constexpr mode_text kThrustLockRows[] = {
    {"TOGA_LK", "TOGA LK", a320_green},
    {"AFLOOR", "A. FLOOR", a320_green},
};
// Vertical modes that take columns 2 and 3 together.
inline constexpr mode_text kJoinedVerticalRows[] = {
    {"FINAL_AP", "FINAL APP", a320_green},
    {"LAND", "LAND", a320_green},
    {"FLARE", "FLARE", a320_green},
    {"ROLLOUT", "ROLLOUT", a320_green},
};
inline constexpr mode_text kVerticalModeRows[] = {
    {"CLB", "OP CLB", a320_green},      {"DES", "OP DES", a320_green},      {"HOLD", "ALT", a320_green},
    {"ALT_CRZ", "ALT CRZ", a320_green}, {"CLB_FMC", "CLB", a320_green},     {"DES_FMC", "DES", a320_green},
    {"PATH_FMC", "DES", a320_green},    {"VS_FMC", "DES", a320_green},      {"CLB_EXP", "EXP CLB", a320_green},
    {"DES_EXP", "EXP DES", a320_green}, {"ALT_CST", "ALT CST", a320_green}, {"ALT_CAPT", " ALT*", a320_green},
    {"ALT_CSTC", " ALT CST*", a320_green}, {"GS", "G/S", a320_green},       {"GS_CAPT", "G/S*", a320_green},
    {"TAKEOFF", "SRS", a320_green},
};
inline constexpr mode_text kArmedVerticalRows[] = {
    {"DES_FMC", "DES", a320_cyan},  {"CLB_FMC", "CLB", a320_cyan},    {"PATH_FMC", "DES", a320_cyan},
    {"ALT_CAPT", "ALT", a320_cyan}, {"ALT_CSTC", "ALT", a320_magenta}, {"FLARE", "", a320_cyan},
};
inline constexpr mode_text kArmedApproachRows[] = {
    {"GS_CAPT", "G/S ", a320_cyan},
};
inline constexpr mode_text kLateralModeRows[] = {
    {"NAV_FMC", "NAV", a320_green},   {"NAV_APP", "APP NAV", a320_green}, {"LOC_CAPT", "LOC *", a320_green},
    {"BC_CAPT", "LOC *", a320_green}, {"BC", "LOC B/C", a320_green},      {"TRK", "TRACK", a320_green},
    {"GA_TRK", "GA TRK", a320_green}, {"RWY_TRK", "RWY TRK", a320_green},
};
inline constexpr mode_text kArmedLateralRows[] = {
    {"NAV_FMC", "NAV", a320_cyan}, {"NAV_APP", "APP NAV", a320_cyan}, {"LOC_CAPT", "LOC", a320_cyan},
    {"BC_CAPT", "LOC", a320_cyan}, {"ROLLOUT", "", a320_cyan},
};

inline constexpr mode_table kThrustModes{kThrustModeRows, a320_green};
inline constexpr mode_table kThrustLocks{kThrustLockRows, a320_green};
inline constexpr mode_table kJoinedVerticalModes{kJoinedVerticalRows, a320_green};
inline constexpr mode_table kVerticalModes{kVerticalModeRows, a320_green};
inline constexpr mode_table kArmedVerticalModes{kArmedVerticalRows, a320_cyan};
inline constexpr mode_table kArmedApproachModes{kArmedApproachRows, a320_cyan};
inline constexpr mode_table kLateralModes{kLateralModeRows, a320_green};
inline constexpr mode_table kArmedLateralModes{kArmedLateralRows, a320_cyan};

inline constexpr zvstring_literal kArm = "ARM";
inline constexpr zvstring_literal kVerticalSpeed = "VS";
inline constexpr zvstring_literal kPathAngle = "FPA";

// The row of the table whose name is the whole text; null when none is.
inline const mode_text* FindMode(const mode_table& table, const zvstring& name)
{
    for (const mode_text& row : table.rows)
        if (row.name == name)
            return &row;
    return nullptr;
}

// Fixed texts come as narrow literals and fit the string's own buffer: nothing is allocated.
template <typename P>
void Text(P& paint, float32 x, float32 y, const zvstring& text, const float32* colour, int32 alignment = kCentred,
          float32 size = kTextSize)
{
    if (text.IsEmpty())
        return;
    display_draw::SetColour(paint, colour);
    paint.Text(x, y, text, size, alignment);
}

// A name shown by its table: the row's text in the row's colour, or the name itself.
template <typename P>
void ModeText(P& paint, float32 x, float32 y, const mode_table& table, const zvstring& name, int32 alignment)
{
    if (const mode_text* row = FindMode(table, name))
        Text(paint, x, y, row->shown, row->colour, alignment);
    else
        Text(paint, x, y, name, table.colour, alignment);
}

// An outline standing on the row line: one row (29) or two rows (63.8, from the row-2 line).
template <typename P>
void Box(P& paint, float32 x, float32 row, float32 width, float32 height, const float32* colour)
{
    display_draw::SetColour(paint, colour);
    paint.Rect(x, row, width, height, kBoxLine);
}

template <typename P>
void Separator(P& paint, float32 x, float32 bottom)
{
    display_draw::SetColour(paint, a320_box_grey);
    paint.Line(x, bottom, x, kTop, kSeparatorWidth);
}

// "+" above kPlusFrom, else "-", then the magnitude times the factor with the decimals; nothing
// for a value that is not finite. False when nothing was written.
inline bool SignedValue(zvstring& text, float32 value, float64 factor, uint32 decimals)
{
    zvstring digits;
    if (!display_frame::AssignDecimals(digits, std::fabs(float64(value)) * factor, decimals))
    {
        text.SetLength(0);
        return false;
    }
    text = value > kPlusFrom ? '+' : '-';
    text += digits;
    return true;
}

// Which row-3 message of columns 2 and 3 is shown.
enum class row3_message
{
    none,
    caution,
    speed_select,
};

// Step 1: the first message that applies, centred under columns 2 and 3; the preselected speed
// is centred on the first separator instead.
template <typename P>
row3_message DrawRow3Message(P& paint, const display_a320_state& s)
{
    if (s.UseManPitchTrimRedFlag)
        Text(paint, kJoinedColumn, kRow3, "MAN PITCH TRIM ONLY", a320_red);
    else if (s.UseManPitchTrimAmberFlag)
        Text(paint, kJoinedColumn, kRow3, "USE MAN PITCH TRIM", a320_amber);
    else if (s.RouteTopOfDescentWarning)
        Text(paint, kJoinedColumn, kRow3, "DECELERATE", a320_white);
    else if (s.MoreDragMessage)
        Text(paint, kJoinedColumn, kRow3, "MORE DRAG", a320_white);
    // A preselected speed with no value is no message.
    else if (s.PreselectedAirspeed > 0.5f && std::isfinite(s.PreselectedAirspeed))
    {
        zvstring knots;
        display_frame::AssignDecimals(knots, float64(s.PreselectedAirspeed) * kKnotsPerMetrePerSecond, 0);
        zvstring text(zvstring_literal("SPEED SEL: "));
        for (int64 pad = knots.Length(); pad < 3; ++pad)
            text += ' ';
        text += knots;
        Text(paint, 140, kRow3, text, a320_cyan);
        return row3_message::speed_select;
    }
    else
        return row3_message::none;
    return row3_message::caution;
}

// Step 3, "ARM": manual thrust, else the thrust rating the levers stand at, in a two-row box.
template <typename P>
void DrawArmedThrust(P& paint, const display_a320_state& s)
{
    const float32 lever = std::max(s.LeftEngineN1Lever, s.RightEngineN1Lever);
    if (std::fabs(s.EngineDerate - lever) > kLeverTolerance || s.ActiveEngineDerate == 1)
    {
        Text(paint, 75, kRow1, "MAN", a320_white);
        Text(paint, 75, kRow2, "THR", a320_white);
        Box(paint, 37.5f, kRow2, 75, kTwoRows, a320_amber);
        return;
    }
    switch (s.ActiveEngineDerate)
    {
    case 4:
        Text(paint, 75, kRow1, "MAN", a320_white);
        Text(paint, 75, kRow2, "TOGA", a320_white);
        break;
    case 3:
        Text(paint, 75, kRow1, "MAN", a320_white);
        Text(paint, 75, kRow2, "MCT", a320_white);
        break;
    case 2:
    {
        Text(paint, 75, kRow1, "MAN", a320_white);
        Text(paint, 14, kRow2, "FLX", a320_white, kLeft);
        const float64 kelvin = s.FlexibleTakeoffTemperature;
        // A temperature with no value shows no number.
        if (const std::optional<int32> shown = display_frame::Readout(kelvin - kFlexZero, kelvin))
        {
            const int64 t = *shown;
            zvstring text(t < 0 ? '-' : '+');
            zvstring digits;
            zvstring::AssignInt64(digits, t < 0 ? -t : t, 0, 10);
            text += digits;
            Text(paint, 126, kRow2, text, a320_cyan, kRight);
        }
        break;
    }
    default:
        break;
    }
    if (s.ActiveEngineDerate == 2)
        Box(paint, 10, kRow2, 120, kTwoRows, a320_white);
    else
        Box(paint, 37.5f, kRow2, 75, kTwoRows, a320_white);
}

// Steps 3 and 4: the auto-thrust mode, then the thrust lock and lever messages of row 3.
template <typename P>
void DrawAutoThrust(P& paint, const display_a320_state& s)
{
    const zvstring& mode = s.AutopilotActiveAutoThrustMode;
    const mode_text* lock = FindMode(kThrustLocks, mode);
    if (kArm == mode)
        DrawArmedThrust(paint, s);
    else if (lock)
    {
        Text(paint, kThrustColumn, kRow1, lock->shown, lock->colour);
        if (s.Flasher)
            Box(paint, 10, kRow1, 120, kOneRow, a320_amber);
    }
    else if (!mode.IsEmpty())
    {
        ModeText(paint, kThrustColumn, kRow1, kThrustModes, mode, kCentred);
        if (s.AutopilotModeChangeSpeed)
            Box(paint, 10, kRow1, 120, kOneRow, a320_white);
    }

    if (!s.Flasher || lock)
        return;
    if (s.ThrustLockedWarning)
        Text(paint, kThrustColumn, kRow3, "THR LK", a320_amber);
    else if (s.LeverWarning == 1)
        Text(paint, kThrustColumn, kRow3, "LVR CLB", a320_white);
    else if (s.LeverWarning == 2)
        Text(paint, kThrustColumn, kRow3, "LVR MCT", a320_white);
    else if (s.LeverWarning == 3)
        Text(paint, kThrustColumn, kRow3, "LVR ASYM", a320_amber);
}

// A vertical reversion (the navigation one only in the flash) or a vertical mode change.
inline bool VerticalChanged(const display_a320_state& s)
{
    return s.AutopilotModeReversionVerticalAltitudeChanged ||
           (s.AutopilotModeReversionVerticalNavigationLost && s.Flasher) || s.AutopilotModeChangeVertical;
}

// Step 5: a final approach or landing mode across columns 2 and 3; false for any other name.
template <typename P>
bool DrawJoinedVertical(P& paint, const display_a320_state& s)
{
    const mode_text* joined = FindMode(kJoinedVerticalModes, s.AutopilotActiveVerticalMode);
    if (!joined)
        return false;
    Text(paint, kJoinedColumn, kRow1, joined->shown, joined->colour);
    if (VerticalChanged(s))
        Box(paint, 205.25f, kRow1, 159.5f, kOneRow, a320_white);
    return true;
}

// Step 7: the active vertical mode; V/S and FPA with their selected values.
template <typename P>
void DrawVerticalMode(P& paint, const display_a320_state& s)
{
    const zvstring& mode = s.AutopilotActiveVerticalMode;
    if (mode.IsEmpty())
        return;
    const bool speed = kVerticalSpeed == mode;
    const bool angle = kPathAngle == mode;
    if (speed || angle)
    {
        Text(paint, 152, kRow1, speed ? "V/S" : "FPA", a320_green, kLeft);
        zvstring value;
        if (speed)
            SignedValue(value, s.SelectedVerticalSpeed, kFeetPerMinutePerMetrePerSecond, 0);
        else if (SignedValue(value, s.SelectedFlightPathAngle, kDegreesPerRadian, 1))
            value += kDegreeSign;
        // An excessive vertical speed flashes; the path angle stays.
        if (angle || !s.SelectedVerticalSpeedExcessive || s.Flasher)
            Text(paint, 275, kRow1, value, a320_cyan, kRight);
        if (s.SelectedVerticalSpeedExcessive && s.Flasher)
            Box(paint, 150, kRow1, 125, kOneRow, a320_amber);
    }
    else
        ModeText(paint, kVerticalColumn, kRow1, kVerticalModes, mode, kCentred);
    if (VerticalChanged(s) && !s.SelectedVerticalSpeedExcessive)
        Box(paint, 150, kRow1, 125, kOneRow, a320_white);
}

// Step 8: the armed vertical mode at the left of column 2, the armed approach mode at its right.
template <typename P>
void DrawArmedVertical(P& paint, const display_a320_state& s)
{
    if (!s.AutopilotArmedVerticalMode.IsEmpty())
        ModeText(paint, 150, kRow2, kArmedVerticalModes, s.AutopilotArmedVerticalMode, kLeft);
    if (!s.AutopilotArmedApproachMode.IsEmpty())
        ModeText(paint, 275, kRow2, kArmedApproachModes, s.AutopilotArmedApproachMode, kRight);
}

// Steps 9 and 10: the active lateral mode with its change box, the armed one below it.
template <typename P>
void DrawLateral(P& paint, const display_a320_state& s)
{
    if (!s.AutopilotActiveLateralMode.IsEmpty())
    {
        ModeText(paint, kLateralColumn, kRow1, kLateralModes, s.AutopilotActiveLateralMode, kCentred);
        if (s.AutopilotModeReversionLateral || s.AutopilotModeChangeLateral)
            Box(paint, 295, kRow1, 140, kOneRow, a320_white);
    }
    if (!s.AutopilotArmedLateralMode.IsEmpty())
        ModeText(paint, kLateralColumn, kRow2, kArmedLateralModes, s.AutopilotArmedLateralMode, kCentred);
}

// Step 11: the approach capability, CAT 1 to 3, with DUAL or SINGLE below.
template <typename P>
void DrawCapability(P& paint, const display_a320_state& s)
{
    const int32 capability = s.AutopilotApproachCapability;
    if (capability <= 0)
        return;
    zvstring text(zvstring_literal("CAT"));
    text += char('0' + std::min(capability, 3));
    Text(paint, kCapabilityColumn, kRow1, text, a320_white);
    bool second = true;
    if (capability == 4)
        Text(paint, kCapabilityColumn, kRow2, "DUAL", a320_white);
    else if (capability != 2 && s.AutopilotSingleChannel >= 0.5f)
        Text(paint, kCapabilityColumn, kRow2, "SINGLE", a320_white);
    else
        second = false;
    if (s.AutopilotApproachCapabilityChanged)
    {
        if (second)
            Box(paint, 455, kRow2, 98, kTwoRows, a320_white);
        else
            Box(paint, 455, kRow1, 98, kOneRow, a320_white);
    }
}

// Step 12: the decision height or, without one, the barometric minimum, in feet.
template <typename P>
void DrawMinimums(P& paint, const display_a320_state& s)
{
    float32 metres = 0;
    if (s.DecisionHeightEntered)
    {
        if (s.DecisionHeight < kNoDecisionHeight)
        {
            Text(paint, kCapabilityColumn, kRow3, "NO DH", a320_white);
            return;
        }
        Text(paint, 455, kRow3, "DH", a320_white, kLeft, kMinimumsSize);
        metres = s.DecisionHeight;
    }
    else if (s.MinimumDescentAltitudeEntered)
    {
        Text(paint, 455, kRow3, "BARO", a320_white, kLeft, kMinimumsSize);
        metres = s.MinimumDescentAltitude;
    }
    else
        return;
    zvstring feet;
    display_frame::AssignDecimals(feet, float64(metres) * kFeetPerMetre, 0);
    Text(paint, 553, kRow3, feet, a320_cyan, kRight, kMinimumsSize);
}

// Step 13: autopilots, flight directors and auto-thrust engaged, each with its change box.
template <typename P>
void DrawEngagement(P& paint, const display_a320_state& s)
{
    const bool ap1 = s.AutopilotActive0;
    const bool ap2 = s.AutopilotActive1;
    if (ap1 || ap2)
    {
        Text(paint, kEngagementColumn, kRow1, ap1 && ap2 ? "AP1+2" : (ap1 ? "AP1" : "AP2"), a320_white);
        if (s.AutopilotStateChanged)
            Box(paint, 573, kRow1, 90, kOneRow, a320_white);
    }
    const bool fd1 = s.FlightDirectorActive0;
    const bool fd2 = s.FlightDirectorActive1;
    if (fd1 || fd2)
    {
        Text(paint, kEngagementColumn, kRow2, fd1 && fd2 ? "1 FD 2" : (fd1 ? "1 FD -" : "- FD 2"), a320_white);
        if (s.FlightDirectorStateChanged)
            Box(paint, 573, kRow2, 90, kOneRow, a320_white);
    }
    const zvstring& thrust = s.AutopilotActiveAutoThrustMode;
    if (!thrust.IsEmpty())
    {
        Text(paint, kEngagementColumn, kRow3, "A/THR", kArm == thrust ? a320_cyan : a320_white);
        if (s.AutoThrustStateChange)
            Box(paint, 573, kRow3, 90, kOneRow, a320_white);
    }
}
}  // namespace a320_pfd_fma

template <typename P>
void display_a320::DrawPFDModeAnnunciator(P& paint)
{
    using namespace a320_pfd_fma;
    const display_a320_state& s = state;
    const row3_message message = DrawRow3Message(paint, s);
    Separator(paint, 140, message == row3_message::speed_select ? kRow2 : kSeparatorBottom);
    Separator(paint, 445, kSeparatorBottom);
    Separator(paint, 563, kSeparatorBottom);
    DrawAutoThrust(paint, s);
    if (!DrawJoinedVertical(paint, s))
    {
        Separator(paint, kJoinedColumn, message == row3_message::caution ? kRow2 : kSeparatorBottom);
        DrawVerticalMode(paint, s);
        DrawArmedVertical(paint, s);
        DrawLateral(paint, s);
    }
    DrawCapability(paint, s);
    DrawMinimums(paint, s);
    DrawEngagement(paint, s);
}
