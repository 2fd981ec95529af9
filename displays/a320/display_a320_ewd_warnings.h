#pragma once
// The lower half of the engine and warning display: the warning column on the left (red warnings,
// amber cautions with light blue actions, then the green take-off or landing checklist or the
// cabin sign memos) and the memo column right of the separator. Both fill at most eight lines,
// line n standing on y = 190 - 25 n.
//
// Red warnings, A/THR LIMITED and A/THR OFF are never dropped for want of room: a crew must see
// them, so they may run on below line 7. The other cautions stop once their lines no longer fit,
// and the green memos need room too. A/SKID N/WS FAULT shows once. No input sets these, so
// they are not drawn: the cautions "ENG 1" / "ENG 2" "START FAULT" (with " THR LEVER NOT AT IDLE"
// and " - THR LEVER" "IDLE") and "ENG" "THR LEVERS NOT SET" (" - THR LEVERS" "MCT/FLX" or
// "TO/GA"), and the memo "STROBE LT OFF".
#include "displays/a320/display_a320_ewd.h"

#include <iterator>

namespace a320_ewd
{
inline constexpr float32 kLineSize = 26.1f;
inline constexpr int32 kLineCount = 8;
inline constexpr float32 LineY(int32 n) { return 190.0f - 25.0f * float32(n); }
// Whether a block of `count` lines starting on line n stays within the eight lines.
inline constexpr bool Fits(int32 n, int32 count) { return n + count <= kLineCount; }

inline constexpr float32 kTitleX = 20;
inline constexpr float32 kTitleUnderline = 2;
inline constexpr float32 kTitleGap = 13.05f;
inline constexpr float32 kActionX = 60;
inline constexpr float32 kActionRight = 400;
inline constexpr float32 kChecklistX = 100;
inline constexpr float32 kMemoX = 460;
// The dot run stops this far short of the value and holds at most 1 + 50 dots.
inline constexpr float32 kDotsGap = 70;
inline constexpr int32 kMaxDots = 50;
// Speed limits: 170 m/s splits the flap limit from the clean one; knots per m/s.
inline constexpr float32 kFlapLimitedBelow = 170;
inline constexpr float32 kKnotsPerMetrePerSecond = 1.9438444f;

// The number of dots for the room r at that dot width: 0 without room, else 1 + min(trunc(r / dot),
// 50); a dot that measures nothing gives the full run.
int32 DotCount(float32 room, float32 dot_width);
// A run of count dots (1 to 51), built once.
const zvstring& Dots(int32 count);

struct titled_message
{
    zvstring_literal title, message;
    // Empty for a one-line message.
    zvstring_literal action, value;
};

inline constexpr zvstring_literal kConfigTitle = "CONFIG";
// The two-line CONFIG warnings, in order: slats, flaps, pitch trim, rudder trim, speed brakes.
inline constexpr zvstring_literal kConfigMessages[] = {"SLATS NOT IN T.O CONFIG", "FLAPS NOT IN T.O CONFIG",
                                                       "PITCH TRIM NOT IN RANGE", "RUDDER TRIM NOT IN RANGE",
                                                       "SPD BRK NOT RETRACTED"};
// The one-line red warnings: parking brake, gear not down, autopilot off.
inline constexpr titled_message kRedMessages[] = {
    {"CONFIG", "PARK BRK ON", "", ""}, {"GEAR", "NOT DOWN", "", ""}, {"AUTO FLT", "AP OFF", "", ""}};
inline constexpr zvstring_literal kOverspeedTitle = "OVERSPEED";
inline constexpr zvstring_literal kClean = " - VMO/MMO";
inline constexpr zvstring_literal kCleanLimit = "350/.82";
inline constexpr zvstring_literal kFlapLimit = " - VFE";
inline constexpr zvstring_literal kGearLimit = " - VLE";
inline constexpr zvstring_literal kGearLimitValue = "280/.67";
inline constexpr titled_message kGearNotDownlocked = {"L/G", "GEAR NOT DOWNLOCKED", " - L/G", "GRVTY EXTN"};
// The cautions in drawing order; A/THR LIMITED's value is "MCT" when LeverWarning is 2.
inline constexpr titled_message kCautions[] = {
    {"AUTO FLT", "A/THR LIMITED", " - THR LEVERS", "CLB"},
    {"AUTO FLT", "A/THR OFF", " - THR LEVERS", "MOVE"},
    {"ENG", "THRUST LOCKED", " - THR LEVERS", "MOVE"},
    {"L/G", "GEAR NOT UPLOCKED", " MAX SPEED", "280/.67"},
    {"BRAKES", "A/SKID N/WS FAULT", " MAX BRK PR", "1000PSI"},
    {"GEAR", "NOT DOWN", "", ""},
    {"F/CTL", "SPD BRK DISAGREE", " - SPD BRK LEVER", "RETRACT"},
    {"SPD BRK", "NOT RECTRACTED", "", ""},
    {"CAB PR", "LDG ELEV FAULT", " - LDG ELEV", "MAN ADJUST"},
};
// A/THR LIMITED and A/THR OFF, the first two cautions, are drawn whatever the lines used.
inline constexpr size_t kUnbudgetedCautions = 2;
inline constexpr zvstring_literal kLeverMaximumContinuous = "MCT";

struct checklist_item
{
    zvstring_literal label, open, done;
};
inline constexpr zvstring_literal kLandingTitle = "LDG";
inline constexpr zvstring_literal kTakeOffTitle = "T.O";
// Items shared by both checklists, after their first line: signs, cabin, spoilers.
inline constexpr checklist_item kCabinItems[] = {
    {"SIGNS", "ON", "ON"}, {"CABIN", "CHECK", "CHECK"}, {"SPLRS", "ARM", "ARM"}};
inline constexpr checklist_item kLandingGear = {"LDG GEAR", "DN", "DN"};
inline constexpr checklist_item kLandingFlaps = {"FLAPS", "FULL", "FULL"};
inline constexpr checklist_item kLandingFlaps3 = {"FLAPS", "CONF 3", "CONF 3"};
inline constexpr checklist_item kTakeOffBrakes = {"AUTO BRK", "MAX", "MAX"};
inline constexpr checklist_item kTakeOffFlaps = {"FLAPS", "T.O", "T.O"};
inline constexpr checklist_item kTakeOffConfig = {"T.O CONFIG", "TEST", "NORMAL"};
inline constexpr int32 kAutoBrakeMax = 3;
inline constexpr int32 kAutoBrakeMedium = 2;
inline constexpr zvstring_literal kSignMemos[] = {"SEAT BELTS", "NO SMOKING", "GND SPLRS ARMED"};

// The memo column in table order; the APU and autobrake memos are one line each, of their forms.
inline constexpr zvstring_literal kColumnMemos[] = {
    "LDG INHIBIT", "T.O. INHIBIT", "AP OFF",       "A/THR OFF",    "PARK BRK",     "HYD PTU",
    "IGNITION",    "PRED W/S OFF", "SPD BRK",      "CABIN READY",  "TCAS STBY",    "APU BLEED",
    "APU AVAIL",   "LDG LT",       "BRK FAN",      "SWITCHG PNL",  "GWPS FLAP 3",  "AUTO BRK MAX",
    "AUTO BRK MED", "AUTO BRK LO", "OUTR TK FUEL XFR", "FUEL X FEED"};
struct column_memo
{
    bool shown;
    const float32* colour;
};

// Title underlined, then the message on the same line behind it.
template <typename P>
void TitledLine(P& paint, float32 y, const zvstring& title, const zvstring& message)
{
    display_draw::TextUnderlined(paint, kTitleX, y, title, kLineSize, kTitleUnderline, kLeft);
    float32 w = 0, h = 0;
    paint.TextSize(title, kLineSize, w, h);
    paint.Text(kTitleX + w + kTitleGap, y, message, kLineSize, kLeft);
}

// The dots from where `lead` (drawn at x) ends toward the value at right, in the current colour.
template <typename P>
void DotRun(P& paint, float32 x, float32 right, float32 y, const zvstring& lead, float32 size)
{
    static const zvstring dot(".");
    float32 w = 0, h = 0, dot_width = 0;
    paint.TextSize(lead, size, w, h);
    paint.TextSize(dot, size, dot_width, h);
    const int32 count = DotCount(right - kDotsGap - (x + w), dot_width);
    if (count > 0)
        paint.Text(x + w, y, Dots(count), size, kLeft);
}

// The label with its trailing blank, as the dot run measures it.
inline void WithBlank(zvstring& target, const zvstring& label)
{
    target.SetLength(0);
    target += label;
    target += ' ';
}

inline const float32* Flashing(bool flasher) { return flasher ? a320_dark_amber : a320_amber; }
}  // namespace a320_ewd

template <typename P>
void display_a320::DrawActionLine(P& paint, float32 x, float32 right, float32 y, const zvstring& label,
                                  const zvstring& value, float32 size)
{
    zvstring lead;
    a320_ewd::WithBlank(lead, label);
    paint.Text(x, y, lead, size, a320_ewd::kLeft);
    paint.Text(right, y, value, size, a320_ewd::kRight);
    a320_ewd::DotRun(paint, x, right, y, lead, size);
}

template <typename P>
void display_a320::DrawChecklistLine(P& paint, float32 x, float32 right, float32 y, const zvstring& label,
                                     const zvstring& open, const zvstring& done_text, bool done, float32 size)
{
    using namespace a320_ewd;
    zvstring lead;
    WithBlank(lead, label);
    display_draw::SetColour(paint, a320_green);
    if (done)
    {
        lead += done_text;
        paint.Text(x, y, lead, size, kLeft);
        return;
    }
    paint.Text(x, y, lead, size, kLeft);
    display_draw::SetColour(paint, a320_cyan);
    paint.Text(right, y, open, size, kRight);
    DotRun(paint, x, right, y, lead, size);
}

template <typename P>
void display_a320::DrawWarnings(P& paint)
{
    using namespace a320_ewd;
    const display_a320_state& s = state;
    int32 n = 0;

    // Red warnings.
    display_draw::SetColour(paint, a320_red);
    const bool config[] = {s.ConfigurationSlatsNotTakeoff, s.ConfigurationFlapsNotTakeoff, s.ConfigurationPitchTrim,
                           s.ConfigurationRudderTrim, s.ConfigurationSpoilerNotRetracted};
    for (size_t i = 0; i < std::size(config); ++i)
        if (config[i])
        {
            display_draw::TextUnderlined(paint, kTitleX, LineY(n), zvstring(kConfigTitle), kLineSize,
                                         kTitleUnderline, kLeft);
            paint.Text(kActionX, LineY(n + 1), zvstring(kConfigMessages[i]), kLineSize, kLeft);
            n += 2;
        }

    const bool red[] = {s.ConfigurationParkingBrakeOn, s.ConfigurationLandingGearNotDown,
                        s.AutopilotDisconnectedInvoluntary};
    for (size_t i = 0; i < std::size(red); ++i)
        if (red[i])
            TitledLine(paint, LineY(n++), zvstring(kRedMessages[i].title), zvstring(kRedMessages[i].message));

    if (s.OverspeedWarning)
    {
        // Not a number counts as no flap limit, so no knots figure is ever made of it.
        const bool flap_limited = s.VFE < kFlapLimitedBelow;
        const bool vle = !s.GearUp;
        const bool vfe = flap_limited;
        const bool vmo = s.GearUp && !flap_limited;
        display_draw::TextUnderlined(paint, kTitleX, LineY(n++), zvstring(kOverspeedTitle), kLineSize,
                                     kTitleUnderline, kLeft);
        if (vmo)
            DrawActionLine(paint, kActionX, kActionRight, LineY(n++), zvstring(kClean), zvstring(kCleanLimit),
                           kLineSize);
        if (vle)
            DrawActionLine(paint, kActionX, kActionRight, LineY(n++), zvstring(kGearLimit),
                           zvstring(kGearLimitValue), kLineSize);
        if (vfe)
        {
            zvstring knots;
            display_frame::AssignReadout(knots, std::round(s.VFE * kKnotsPerMetrePerSecond));
            DrawActionLine(paint, kActionX, kActionRight, LineY(n++), zvstring(kFlapLimit), knots, kLineSize);
        }
    }

    if (s.LandingGearNotDownlocked)
    {
        const titled_message& m = kGearNotDownlocked;
        TitledLine(paint, LineY(n++), zvstring(m.title), zvstring(m.message));
        display_draw::SetColour(paint, a320_cyan);
        DrawActionLine(paint, kActionX, kActionRight, LineY(n++), zvstring(m.action), zvstring(m.value), kLineSize);
    }

    // Amber cautions with light blue actions.
    const bool caution[] = {s.AutoThrustLimited,
                            s.AutoThrustDisconnectedInvoluntary,
                            s.ThrustLockedWarning,
                            s.LandingGearNotUplocked,
                            s.AntiSkidWarning,
                            s.GearNotDownWarning && !s.ConfigurationLandingGearNotDown,
                            s.SpeedBrakeDisagree,
                            s.SpeedBrakeOutCaution && !s.ConfigurationSpoilerNotRetracted,
                            s.LandingElevationFault};
    static_assert(std::size(caution) == std::size(kCautions));
    for (size_t i = 0; i < std::size(caution); ++i)
    {
        const titled_message& m = kCautions[i];
        const int32 lines = m.action.length > 0 ? 2 : 1;
        // The auto-thrust cautions come first and are never dropped.
        const bool always = i < kUnbudgetedCautions;
        if (!caution[i] || !(always || Fits(n, lines)))
            continue;
        display_draw::SetColour(paint, a320_amber);
        TitledLine(paint, LineY(n++), zvstring(m.title), zvstring(m.message));
        if (lines == 2)
        {
            const zvstring_literal value = i == 0 && s.LeverWarning == 2 ? kLeverMaximumContinuous : m.value;
            display_draw::SetColour(paint, a320_cyan);
            DrawActionLine(paint, kActionX, kActionRight, LineY(n++), zvstring(m.action), zvstring(value),
                           kLineSize);
        }
    }

    // Green memos: a checklist while it has room, else the signs on an empty column.
    display_draw::SetColour(paint, a320_green);
    const auto item = [&](const checklist_item& c, bool done) {
        DrawChecklistLine(paint, kChecklistX, kActionRight, LineY(n++), zvstring(c.label), zvstring(c.open),
                          zvstring(c.done), done, kLineSize);
    };
    const bool cabin_done[] = {s.SeatBelts, s.CabinReady, s.GroundSpoilersArmed};
    if (s.ShowLandingChecklist && n <= 2)
    {
        display_draw::TextUnderlinedColour(paint, kTitleX, LineY(n), zvstring(kLandingTitle), kLineSize,
                                           kTitleUnderline, a320_green, kLeft);
        item(kLandingGear, s.LandingGearDown);
        for (size_t i = 0; i < std::size(kCabinItems); ++i)
            item(kCabinItems[i], cabin_done[i]);
        item(s.LandingFlap3 ? kLandingFlaps3 : kLandingFlaps, s.FlapsInLandingConfiguration);
    }
    else if (s.ShowTakeOffChecklist && n <= 2)
    {
        display_draw::TextUnderlinedColour(paint, kTitleX, LineY(n), zvstring(kTakeOffTitle), kLineSize,
                                           kTitleUnderline, a320_green, kLeft);
        item(kTakeOffBrakes, s.AutoBrakeStrength == kAutoBrakeMax);
        for (size_t i = 0; i < std::size(kCabinItems); ++i)
            item(kCabinItems[i], cabin_done[i]);
        item(kTakeOffFlaps, s.FlapsInTakeOffConfiguration);
        item(kTakeOffConfig, s.TakeOffConfiguration);
    }
    else if (n == 0)
    {
        const bool signs[] = {s.SeatBelts, s.NoSmoking, s.GroundSpoilersArmed};
        for (size_t i = 0; i < std::size(signs); ++i)
            if (signs[i] && Fits(n, 1))
                paint.Text(kTitleX, LineY(n++), zvstring(kSignMemos[i]), kLineSize, kLeft);
    }
}

template <typename P>
void display_a320::DrawMemos(P& paint)
{
    using namespace a320_ewd;
    const display_a320_state& s = state;
    const float32* green = a320_green;
    const bool apu_bleed = s.APUBleedValvePosition > 0.999f;
    const int32 brake = s.ShowTakeOffChecklist ? 0 : s.AutoBrakeStrength;
    const column_memo memos[] = {
        {s.LandingInhibit, a320_magenta},
        {s.TakeOffInhibit, a320_magenta},
        {s.AutopilotDisconnectedVoluntary, a320_red},
        {s.AutoThrustDisconnectedVoluntary, a320_amber},
        {s.ParkingBrake, s.ParkingBrakeWarning ? Flashing(s.Flasher) : green},
        {s.PTUDirection > 0.01f || s.PTUDirection < -0.01f, green},
        {s.Ignition, green},
        {s.PredictiveWindShearOff, s.ShowTakeOffChecklist ? Flashing(s.Flasher) : green},
        {s.SpeedBrakeOut, s.SpeedBrakeOutCaution ? Flashing(s.Flasher) : green},
        {s.CabinReady, s.CabinReadyFlashing && s.Flasher ? a320_dark_green : green},
        {s.TCASStandby, green},
        {apu_bleed, green},
        {!apu_bleed && s.APUAvailable, green},
        {s.LandingLights, green},
        {s.BrakeFan, green},
        {s.SwitchingPanelWarning, green},
        {s.LandingFlap3, green},
        {brake == kAutoBrakeMax, green},
        {brake == kAutoBrakeMedium, green},
        {brake > 0 && brake != kAutoBrakeMax && brake != kAutoBrakeMedium, green},
        {s.OuterTankFuelCrossFeed, green},
        {s.CrossFeedValvePosition > 0.01f, green},
    };
    static_assert(std::size(memos) == std::size(kColumnMemos));
    int32 n = 0;
    for (size_t i = 0; i < std::size(memos) && Fits(n, 1); ++i)
        if (memos[i].shown)
        {
            display_draw::SetColour(paint, memos[i].colour);
            paint.Text(kMemoX, LineY(n++), zvstring(kColumnMemos[i]), kLineSize, kLeft);
        }
}
