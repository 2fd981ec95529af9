#pragma once
// The flight control page (screen 6): elevator and aileron scales with their pointers, the rudder
// with its trim and travel limits, the pitch trim, the ten spoilers, the ELAC and SEC computers
// and, beside each actuator, the letters of the hydraulic systems that move it (green while the
// system is pressurised, amber otherwise). Lines have width 2, texts size 29 unless said. A text
// "centred on" a point has that point as its middle (alignment 17), one "centred at" stands on it
// (1). Turns are anticlockwise, as on the dials.
//
// The spoiler symbol and its rows are shared with the wheel page (display_a320_sd_wheel.h).
#include "displays/a320/display_a320_sd.h"
#include "displays/a320/display_a320_sd_dial.h"

#include <cmath>
#include <limits>

namespace display_a320_sd
{
inline constexpr entry kSpoilerInputs[] = {
    entry::Float("LeftSpoiler1Position", &display_a320_state::LeftSpoiler1Position),
    entry::Float("LeftSpoiler2Position", &display_a320_state::LeftSpoiler2Position),
    entry::Float("LeftSpoiler3Position", &display_a320_state::LeftSpoiler3Position),
    entry::Float("LeftSpoiler4Position", &display_a320_state::LeftSpoiler4Position),
    entry::Float("LeftSpoiler5Position", &display_a320_state::LeftSpoiler5Position),
    entry::Float("RightSpoiler1Position", &display_a320_state::RightSpoiler1Position),
    entry::Float("RightSpoiler2Position", &display_a320_state::RightSpoiler2Position),
    entry::Float("RightSpoiler3Position", &display_a320_state::RightSpoiler3Position),
    entry::Float("RightSpoiler4Position", &display_a320_state::RightSpoiler4Position),
    entry::Float("RightSpoiler5Position", &display_a320_state::RightSpoiler5Position),
    entry::Flag("Spoiler1Available", &display_a320_state::Spoiler1Available),
    entry::Flag("Spoiler2Available", &display_a320_state::Spoiler2Available),
    entry::Flag("Spoiler3Available", &display_a320_state::Spoiler3Available),
    entry::Flag("Spoiler4Available", &display_a320_state::Spoiler4Available),
    entry::Flag("Spoiler5Available", &display_a320_state::Spoiler5Available),
};

inline constexpr entry kFlightControlOwnInputs[] = {
    entry::Float("LeftElevatorPosition", &display_a320_state::LeftElevatorPosition),
    entry::Float("RightElevatorPosition", &display_a320_state::RightElevatorPosition),
    entry::Float("LeftAileronPosition", &display_a320_state::LeftAileronPosition),
    entry::Float("RightAileronPosition", &display_a320_state::RightAileronPosition),
    entry::Float("RudderPosition", &display_a320_state::RudderPosition),
    entry::Float("RudderLimit", &display_a320_state::RudderLimit),
    entry::Float("RudderTrimPosition", &display_a320_state::RudderTrimPosition),
    entry::Float("PitchTrimPosition", &display_a320_state::PitchTrimPosition),
    entry::Flag("ELAC1Available", &display_a320_state::ELAC1Available),
    entry::Flag("ELAC2Available", &display_a320_state::ELAC2Available),
    entry::Flag("SEC1Available", &display_a320_state::SEC1Available),
    entry::Flag("SEC2Available", &display_a320_state::SEC2Available),
    entry::Flag("SEC3Available", &display_a320_state::SEC3Available),
    entry::Flag("GreenHydraulicsAvailable", &display_a320_state::GreenHydraulicsAvailable),
    entry::Flag("BlueHydraulicsAvailable", &display_a320_state::BlueHydraulicsAvailable),
    entry::Flag("YellowHydraulicsAvailable", &display_a320_state::YellowHydraulicsAvailable),
};

// A page's own inputs followed by the spoiler inputs that both pages read.
inline constexpr uint64 kSpoilerInputCount = std::size(kSpoilerInputs);

template <uint64 N>
struct spoiler_page_inputs
{
    entry entries[N + kSpoilerInputCount];
};

template <uint64 N>
constexpr spoiler_page_inputs<N> WithSpoilers(const entry (&own)[N])
{
    spoiler_page_inputs<N> table{};
    for (uint64 i = 0; i < N; ++i)
        table.entries[i] = own[i];
    for (uint64 i = 0; i < kSpoilerInputCount; ++i)
        table.entries[N + i] = kSpoilerInputs[i];
    return table;
}

inline constexpr auto kFlightControlTable = WithLowerArea(WithSpoilers(kFlightControlOwnInputs).entries);

inline constexpr float32 kFctlWidth = 2;
inline constexpr float32 kFctlTextSize = 29;
// Above 2.5 degrees a spoiler shows raised.
inline constexpr float32 kSpoilerRaised = 0.04363323f;
// The rudder symbols turn 1.8 times the surface's deflection.
inline constexpr float32 kRudderTurnPerRadian = 1.8f;
// Pitch trim: degrees per radian as the page rounds it, and the least nose-down trim shown "DN".
inline constexpr float64 kTrimDegreesPerRadian = 57.3;
inline constexpr float32 kTrimNoseDown = 1e-5f;

// The spoilers 1 to 5 of each wing.
inline constexpr float32 display_a320_state::*kLeftSpoilers[5] = {
    &display_a320_state::LeftSpoiler1Position, &display_a320_state::LeftSpoiler2Position,
    &display_a320_state::LeftSpoiler3Position, &display_a320_state::LeftSpoiler4Position,
    &display_a320_state::LeftSpoiler5Position,
};
inline constexpr float32 display_a320_state::*kRightSpoilers[5] = {
    &display_a320_state::RightSpoiler1Position, &display_a320_state::RightSpoiler2Position,
    &display_a320_state::RightSpoiler3Position, &display_a320_state::RightSpoiler4Position,
    &display_a320_state::RightSpoiler5Position,
};
inline constexpr bool display_a320_state::*kSpoilerAvailable[5] = {
    &display_a320_state::Spoiler1Available, &display_a320_state::Spoiler2Available,
    &display_a320_state::Spoiler3Available, &display_a320_state::Spoiler4Available,
    &display_a320_state::Spoiler5Available,
};

// The two rows of five spoilers: the outer points of the left and right rows, their height and
// the step between spoilers.
struct spoiler_rows
{
    float32 left_x, right_x, y, step;
};
inline constexpr spoiler_rows kFctlSpoilers = {147, 527, 549, 38};

// Both wings' rows: spoiler 5 at the row's outer point, each lower number one step inwards and 5
// units higher.
template <typename P>
void DrawSpoilerRows(P& paint, const display_a320_state& state, const spoiler_rows& rows)
{
    for (int32 n = 1; n <= 5; ++n)
    {
        const float32 inwards = rows.step * float32(5 - n);
        const float32 up = 5 * float32(5 - n);
        const bool available = state.*(kSpoilerAvailable[n - 1]);
        display_a320::DrawSpoiler(paint, rows.left_x + inwards, rows.y + up, state.*(kLeftSpoilers[n - 1]), available, n);
        display_a320::DrawSpoiler(paint, rows.right_x - inwards, rows.y + up, state.*(kRightSpoilers[n - 1]), available,
                                  n);
    }
}

inline const float32* AvailableColour(bool available) { return available ? a320_green : a320_amber; }

// A turn of the rudder symbols; not finite for a deflection with no value, whose symbol is left out.
inline float32 RudderTurn(float32 deflection) { return deflection * kRudderTurnPerRadian; }

template <typename P>
void DrawLetter(P& paint, float32 x, float32 y, const zvstring& letter, bool available, int32 alignment)
{
    display_draw::SetColour(paint, AvailableColour(available));
    paint.Text(x, y, letter, kFctlTextSize, alignment);
}

inline const zvstring& HydraulicLetter(char system)
{
    static const zvstring green("G");
    static const zvstring blue("B");
    static const zvstring yellow("Y");
    return system == 'G' ? green : (system == 'B' ? blue : yellow);
}

inline bool HydraulicAvailable(const display_a320_state& state, char system)
{
    return system == 'G' ? state.GreenHydraulicsAvailable
                         : (system == 'B' ? state.BlueHydraulicsAvailable : state.YellowHydraulicsAvailable);
}

// An elevator or aileron scale: its line and marks, its two labels, the pointer moved from the
// scale's origin by -deflection x scale, and the letters of its two hydraulic systems.
struct control_scale
{
    float32 origin_y;
    float32 line_x, line_y0, line_y1;
    float32 marks[4][4];  // x, y, w, h; unused marks have no height
    float32 label_x, side_y, name_y;  // "L" or "R" above the surface's name
    float32 scale;
    float32 pointing;  // +1: the pointer's triangle opens to the right of its apex, -1 to the left
    char letters[2];
    float32 letter_x[2], letter_y;
    float32 display_a320_state::*deflection;
};

inline constexpr float32 kElevatorScale = 162.33804f;
inline constexpr float32 kAileronScale = 148.96902f;

inline constexpr control_scale kControlScales[] = {
    {220, 187, 176, 305, {{181, 218, 6, 4}, {181, 176, 6, 9}, {181, 296, 6, 9}, {}}, 141, 280, 250,
     kElevatorScale, 1, {'B', 'G'}, {131, 151}, 220, &display_a320_state::LeftElevatorPosition},
    {220, 487, 176, 305, {{487, 218, 6, 4}, {487, 176, 6, 9}, {487, 296, 6, 9}, {}}, 533, 280, 250,
     kElevatorScale, -1, {'B', 'Y'}, {543, 523}, 220, &display_a320_state::RightElevatorPosition},
    {459, 92, 394, 524, {{86, 457, 6, 4}, {86, 444, 6, 4}, {86, 394, 6, 13}, {86, 502, 6, 22}}, 46, 489,
     459, kAileronScale, 1, {'B', 'G'}, {56, 36}, 429, &display_a320_state::LeftAileronPosition},
    {459, 582, 394, 524, {{582, 457, 6, 4}, {582, 444, 6, 4}, {582, 394, 6, 13}, {582, 502, 6, 22}}, 628,
     489, 459, kAileronScale, -1, {'B', 'G'}, {638, 618}, 429, &display_a320_state::RightAileronPosition},
};

// The pointer's offset from the origin: up for a negative deflection (trailing edge up), kept on
// the canvas. NaN for a deflection with no value (not finite), whose pointer is left out.
inline float32 ScaleOffset(float32 deflection, float32 scale)
{
    if (!std::isfinite(deflection))
        return std::numeric_limits<float32>::quiet_NaN();
    return float32(std::clamp(-float64(deflection) * float64(scale), -float64(display_a320::kCanvas),
                              float64(display_a320::kCanvas)));
}

template <typename P>
void DrawControlScale(P& paint, const control_scale& s, const display_a320_state& state, const zvstring& side,
                      const zvstring& name)
{
    display_draw::SetColour(paint, a320_white);
    paint.Line(s.line_x, s.line_y0, s.line_x, s.line_y1, kFctlWidth);
    for (const auto& m : s.marks)
        if (m[3] > 0)
            paint.Rect(m[0], m[1], m[2], m[3], kFctlWidth);
    paint.Text(s.label_x, s.side_y, side, kFctlTextSize, 0x11);
    paint.Text(s.label_x, s.name_y, name, kFctlTextSize, 0x11);
    const float32 y = s.origin_y + ScaleOffset(state.*(s.deflection), s.scale);
    display_draw::SetColour(paint, a320_green);
    if (std::isfinite(y))
        display_draw::Triangle(paint, s.line_x, y, s.line_x + 19 * s.pointing, y + 8, s.line_x + 19 * s.pointing,
                               y - 8, kFctlWidth);
    for (int i = 0; i < 2; ++i)
        DrawLetter(paint, s.letter_x[i], s.letter_y, HydraulicLetter(s.letters[i]),
                   HydraulicAvailable(state, s.letters[i]), 0x11);
}

// The rudder's angles on its scale: the arc's ends, the short outer arcs' inner ends, and the
// neutral mark.
inline constexpr float32 kRudderArc[2] = {3.92699f, 5.49779f};
inline constexpr float32 kRudderStops[2] = {4.03695f, 5.38783f};
inline constexpr float32 kRudderNeutral[2] = {4.64956f, 4.77522f};

template <typename P>
void DrawRudderLine(P& paint, float32 turn, float32 r0, float32 r1)
{
    if (!std::isfinite(turn))
        return;
    paint.PushRotate(turn);
    paint.Line(0, -r0, 0, -r1, kFctlWidth);
    paint.Pop();
}

template <typename P>
void DrawRudder(P& paint, const display_a320_state& state)
{
    static const zvstring rud("RUD");
    paint.PushTranslate(337, 220);
    display_draw::SetColour(paint, a320_white);
    DialArc(paint, 85, kFctlWidth, kRudderArc[0], kRudderArc[1]);
    DialArc(paint, 91, kFctlWidth, kRudderArc[0], kRudderStops[0]);
    DialArc(paint, 91, kFctlWidth, kRudderStops[1], kRudderArc[1]);
    for (float32 angle : {kRudderArc[0], kRudderStops[0], kRudderStops[1], kRudderArc[1]})
        DialTick(paint, angle, 85, 91, kFctlWidth);
    paint.Text(0, 45, rud, kFctlTextSize, 0x11);

    display_draw::SetColour(paint, a320_cyan);
    DrawRudderLine(paint, RudderTurn(state.RudderTrimPosition), 85, 106);
    display_draw::SetColour(paint, a320_green);
    const float32 rudder = RudderTurn(state.RudderPosition);
    if (std::isfinite(rudder))
    {
        paint.PushRotate(-rudder);
        display_draw::Triangle(paint, -10, -24, 10, -24, 0, -80, kFctlWidth);
        paint.Pop();
    }
    const float32 limit = RudderTurn(state.RudderLimit);
    DrawRudderLine(paint, limit, 85, 100);
    DrawRudderLine(paint, -limit, 85, 100);

    display_draw::SetColour(paint, a320_white);
    DialArc(paint, 91, kFctlWidth, kRudderNeutral[0], kRudderNeutral[1]);
    DialTick(paint, kRudderNeutral[0], 85, 91, kFctlWidth);
    DialTick(paint, kRudderNeutral[1], 85, 91, kFctlWidth);

    DrawLetter(paint, -10, 0, HydraulicLetter('G'), state.GreenHydraulicsAvailable, 2);
    DrawLetter(paint, 0, 0, HydraulicLetter('B'), state.BlueHydraulicsAvailable, 1);
    DrawLetter(paint, 10, 0, HydraulicLetter('Y'), state.YellowHydraulicsAvailable, 0);
    paint.Pop();
}

template <typename P>
void DrawPitchTrim(P& paint, const display_a320_state& state)
{
    static const zvstring label("PITCH TRIM");
    static const zvstring degree("\xB0");
    static const zvstring down("DN");
    static const zvstring up("UP");
    // The bracket under the value, left half; the right half is its mirror.
    static constexpr float32 bracket[][4] = {{-55, -15, -105, -35}, {-105, -35, -105, -60}, {-105, -60, -40, -50}};
    paint.PushTranslate(337, 324);
    display_draw::SetColour(paint, a320_white);
    paint.Text(-20, 15, label, kFctlTextSize, 1);
    display_draw::SetColour(paint, a320_green);
    zvstring value;
    display_frame::AssignDecimals(value, std::fabs(float64(state.PitchTrimPosition) * kTrimDegreesPerRadian), 1);
    paint.Text(0, -15, value, kFctlTextSize, 2);
    paint.Text(5, -15, degree, kFctlTextSize, 1);
    paint.Text(15, -15, state.PitchTrimPosition > kTrimNoseDown ? down : up, kFctlTextSize, 0);
    display_draw::SetColour(paint, a320_box_grey);
    for (const auto& l : bracket)
    {
        paint.Line(l[0], l[1], l[2], l[3], kFctlWidth);
        paint.Line(-l[0], l[1], -l[2], l[3], kFctlWidth);
    }
    DrawLetter(paint, 80, 15, HydraulicLetter('G'), state.GreenHydraulicsAvailable, 2);
    DrawLetter(paint, 90, 15, HydraulicLetter('Y'), state.YellowHydraulicsAvailable, 1);
    paint.Pop();
}

// The outline of the left wing's spoilers about the row's outer point; the right wing's is its
// mirror.
inline constexpr float32 kSpoilerOutline[][4] = {
    {19, 0, 19, -15}, {19, -15, 133, -5}, {133, 0, 133, -5}, {-19, 45, -19, 60}, {-19, 60, 133, 85}, {133, 85, 133, 70},
};

template <typename P>
void DrawSpoilerOutline(P& paint)
{
    display_draw::SetColour(paint, a320_box_grey);
    for (const auto& l : kSpoilerOutline)
    {
        paint.Line(kFctlSpoilers.left_x + l[0], kFctlSpoilers.y + l[1], kFctlSpoilers.left_x + l[2],
                   kFctlSpoilers.y + l[3], kFctlWidth);
        paint.Line(kFctlSpoilers.right_x - l[0], kFctlSpoilers.y + l[1], kFctlSpoilers.right_x - l[2],
                   kFctlSpoilers.y + l[3], kFctlWidth);
    }
}

// The flight control computers: each name with its boxes, every next box 27 right and 16 down.
struct computer_group
{
    const char* name;
    float32 x, y;
    int32 count;
    bool display_a320_state::*available[3];
};
inline constexpr computer_group kComputers[] = {
    {"ELAC", 187, 444, 2, {&display_a320_state::ELAC1Available, &display_a320_state::ELAC2Available, nullptr}},
    {"SEC", 359, 444, 3,
     {&display_a320_state::SEC1Available, &display_a320_state::SEC2Available, &display_a320_state::SEC3Available}},
};
inline constexpr float32 kComputerStep[2] = {27, -16};
}  // namespace display_a320_sd

template <typename P>
void display_a320::DrawSpoiler(P& paint, float32 x, float32 y, float32 deflection, bool available, int32 number)
{
    using namespace display_a320_sd;
    paint.PushTranslate(x, y);
    if (available)
    {
        display_draw::SetColour(paint, a320_green);
        paint.Line(-6, 0, 6, 0, kFctlWidth);
        if (deflection > kSpoilerRaised)
        {
            paint.Line(0, 0, 0, 27, kFctlWidth);
            paint.Line(-6, 27, 0, 41, kFctlWidth);
            paint.Line(6, 27, 0, 41, kFctlWidth);
            paint.Line(-6, 27, 6, 27, kFctlWidth);
        }
    }
    else
    {
        display_draw::SetColour(paint, a320_amber);
        paint.Line(-6, 0, 6, 0, kFctlWidth);
        zvstring text;
        zvstring::AssignInt64(text, number, 0, 10);
        paint.Text(0, 0, text, kFctlTextSize, 1);
    }
    paint.Pop();
}

template <typename P>
void display_a320::DrawComputerBox(P& paint, float32 x, float32 y, bool available, int32 number)
{
    using namespace display_a320_sd;
    paint.PushTranslate(x, y);
    display_draw::SetColour(paint, available ? a320_box_grey : a320_amber);
    paint.Line(0, -14, 88, -14, kFctlWidth);
    paint.Line(88, -14, 88, 14, kFctlWidth);
    paint.Line(78, 14, 88, 14, kFctlWidth);
    display_draw::SetColour(paint, available ? a320_green : a320_amber);
    zvstring text;
    zvstring::AssignInt64(text, number, 0, 10);
    paint.Text(83, 0, text, kFctlTextSize, 0x12);
    paint.Pop();
}

template <typename P>
void display_a320::DrawFlightControlPage(P& paint) const
{
    using namespace display_a320_sd;
    static const zvstring title("F/CTL");
    static const zvstring spd_brk("SPD BRK");
    static const zvstring side_names[] = {zvstring("L"), zvstring("R")};
    static const zvstring scale_names[] = {zvstring("ELEV"), zvstring("AIL")};
    static const zvstring computer_names[] = {zvstring(kComputers[0].name), zvstring(kComputers[1].name)};

    DrawTitle(paint, 16, 624, title, 0);
    for (uint64 i = 0; i < std::size(kControlScales); ++i)
        DrawControlScale(paint, kControlScales[i], state, side_names[i % 2], scale_names[i / 2]);
    DrawRudder(paint, state);
    DrawPitchTrim(paint, state);

    DrawSpoilerRows(paint, state, kFctlSpoilers);
    DrawSpoilerOutline(paint);
    display_draw::SetColour(paint, a320_white);
    paint.Text(337, 549, spd_brk, kFctlTextSize, 0x11);
    DrawLetter(paint, 327, 629, HydraulicLetter('G'), state.GreenHydraulicsAvailable, 2);
    DrawLetter(paint, 337, 629, HydraulicLetter('B'), state.BlueHydraulicsAvailable, 1);
    DrawLetter(paint, 347, 629, HydraulicLetter('Y'), state.YellowHydraulicsAvailable, 0);

    for (uint64 g = 0; g < std::size(kComputers); ++g)
    {
        const computer_group& group = kComputers[g];
        display_draw::SetColour(paint, a320_white);
        paint.Text(group.x, group.y, computer_names[g], kFctlTextSize, 0x10);
        for (int32 i = 0; i < group.count; ++i)
            DrawComputerBox(paint, group.x + kComputerStep[0] * float32(i), group.y + kComputerStep[1] * float32(i),
                            state.*(group.available[i]), i + 1);
    }
}

template <typename P>
void display_a320::RenderFlightControlPage(P& paint)
{
    static const display_a320_sd::reader reader(display_a320_sd::kFlightControlTable.entries);
    PaintSdPage<&display_a320::DrawFlightControlPage<P>>(paint, reader);
}
