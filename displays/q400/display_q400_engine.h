/*
 * Loads the engine inputs into the shared state and then paints two screens from it. One is screen
 * 3: dials with coloured bands and red marks, needles, rating markers, digital readouts, labels
 * and annunciations. The other is screen 7's page 1, which shows the same values as digits only.
 * Each Render function walks its reader into `state` before its Draw function runs, because the
 * Draw functions only read `state`. `Engine` copies one side's members into an `engine`, so every
 * drawing loop indexes `engines[side]` together with two-entry anchor arrays, left first. Screen
 * 3's numbers go through `Showable` or `Readout` and are skipped when empty. Its colours come from
 * integer counts built by `Nearest` or `ToIntConverted`.
 */
#pragma once
// Screen 3, the engine display (dials, needles and readouts of both engines), and screen 7's
// page 1, the same values as digits only. Engine 1 stands at the left anchors, engine 2 at the
// right ones. Included by display_q400.h after the class.
#include "foundation/zvmath.h"
#include "foundation/zvstring.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace q400_engine
{
using state = display_q400_state;
using entry = state::entry;

// The inputs both engine screens read; the display's walk adds its five annunciation flags.
#define ZV_Q400_ENGINE_INPUTS                                                        \
    entry::Float("LeftEngineNH", &state::LeftEngineNH),                              \
        entry::Float("RightEngineNH", &state::RightEngineNH),                        \
        entry::Float("LeftEngineNL", &state::LeftEngineNL),                          \
        entry::Float("RightEngineNL", &state::RightEngineNL),                        \
        entry::Float("LeftEnginePropellerSpeed", &state::LeftEnginePropellerSpeed),  \
        entry::Float("RightEnginePropellerSpeed", &state::RightEnginePropellerSpeed), \
        entry::Float("LeftEngineTorque", &state::LeftEngineTorque),                  \
        entry::Float("RightEngineTorque", &state::RightEngineTorque),                \
        entry::Float("LeftEngineITT", &state::LeftEngineITT),                        \
        entry::Float("RightEngineITT", &state::RightEngineITT),                      \
        entry::Float("LeftEngineOilPressure", &state::LeftEngineOilPressure),        \
        entry::Float("RightEngineOilPressure", &state::RightEngineOilPressure),      \
        entry::Float("LeftEngineOilTemperature", &state::LeftEngineOilTemperature),  \
        entry::Float("RightEngineOilTemperature", &state::RightEngineOilTemperature), \
        entry::Float("LeftEngineFuelFlow", &state::LeftEngineFuelFlow),              \
        entry::Float("RightEngineFuelFlow", &state::RightEngineFuelFlow),            \
        entry::Float("LeftEngineRatingTorque", &state::LeftEngineRatingTorque),      \
        entry::Float("RightEngineRatingTorque", &state::RightEngineRatingTorque),    \
        entry::Int("LeftEnginePowerRating", &state::LeftEnginePowerRating),          \
        entry::Int("RightEnginePowerRating", &state::RightEnginePowerRating),        \
        entry::Int("LeftEngineBleed", &state::LeftEngineBleed),                      \
        entry::Int("RightEngineBleed", &state::RightEngineBleed),                    \
        entry::Float("OutsideAirTemperature", &state::OutsideAirTemperature),        \
        entry::Float("FuelTank1Quantity", &state::FuelTank1Quantity),                \
        entry::Float("FuelTank2Quantity", &state::FuelTank2Quantity),                \
        entry::Float("FuelTank1Temperature", &state::FuelTank1Temperature),          \
        entry::Float("FuelTank2Temperature", &state::FuelTank2Temperature)

// The shared inputs plus the five flags that only screen 3's annunciations read.
inline constexpr entry kEngineDisplayInputs[] = {
    ZV_Q400_ENGINE_INPUTS,
    entry::Flag("ReducedNPLanding", &state::ReducedNPLanding),
    entry::Flag("AutoFeatherArmed", &state::AutoFeatherArmed),
    entry::Flag("EngineAlertInverse", &state::EngineAlertInverse),
    entry::Flag("AutoFeatherSelect", &state::AutoFeatherSelect),
    entry::Flag("Uptrim", &state::Uptrim),
};
// Has none of the five flags, so a page walk leaves them as the last display walk set them; the
// page never draws them.
inline constexpr entry kEnginePageInputs[] = {ZV_Q400_ENGINE_INPUTS};
#undef ZV_Q400_ENGINE_INPUTS

// A function-local static, built from the table on the first call and then returned every frame;
// C++ makes that first construction happen once even when calls race.
inline const display_q400::reader& EngineDisplayReader()
{
    static const display_q400::reader walk(kEngineDisplayInputs);
    return walk;
}

// Same pattern as the display's reader, built from the page's shorter table.
inline const display_q400::reader& EnginePageReader()
{
    static const display_q400::reader walk(kEnginePageInputs);
    return walk;
}

// One engine's members.
struct engine
{
    // Raw input units, as the readouts convert them: NH, NL and torque as fractions (×100 for
    // percent), propeller in radians per second (×9.549297 for rpm), ITT and oil temperature in
    // kelvin, oil pressure in pascals, fuel flow in kilograms per second.
    float32 nh, nl, propeller, torque, itt, oil_pressure, oil_temperature, fuel_flow, rating_torque;
    int32 rating, bleed;
    float32 fuel_quantity, fuel_temperature;
};

// Side 0 is engine 1 with fuel tank 1.
inline engine Engine(const state& s, int32 side)
{
    if (side == 0)
        return {s.LeftEngineNH,           s.LeftEngineNL,       s.LeftEnginePropellerSpeed, s.LeftEngineTorque,
                s.LeftEngineITT,          s.LeftEngineOilPressure, s.LeftEngineOilTemperature, s.LeftEngineFuelFlow,
                s.LeftEngineRatingTorque, s.LeftEnginePowerRating, s.LeftEngineBleed,       s.FuelTank1Quantity,
                s.FuelTank1Temperature};
    // Any side other than 0 gives engine 2 with fuel tank 2.
    return {s.RightEngineNH,           s.RightEngineNL,       s.RightEnginePropellerSpeed, s.RightEngineTorque,
            s.RightEngineITT,          s.RightEngineOilPressure, s.RightEngineOilTemperature, s.RightEngineFuelFlow,
            s.RightEngineRatingTorque, s.RightEnginePowerRating, s.RightEngineBleed,       s.FuelTank2Quantity,
            s.FuelTank2Temperature};
}

// The power rating's name and whether (and in which colour) "BLEED" shows.
struct rating
{
    const char* name;
    bool bleed;
    bool bleed_high;
};

// Maps a rating code and the bleed level to a name and the BLEED flags. Code 1 becomes MCP from
// bleed 2 up and shows a white BLEED only at bleed 1. Codes 2 and 5 show BLEED for any positive
// bleed, yellow from 2. Codes 3 and 4 never show BLEED.
inline rating Rating(int32 code, int32 bleed)
{
    switch (code)
    {
    // Code 0 is the unset rating; callers also draw its name white and its torque as dashes.
    case 0:
        return {"----", false, false};
    case 1:
        return {bleed >= 2 ? "MCP" : "MTOP", bleed == 1, false};
    case 2:
        return {"NTOP", bleed > 0, bleed >= 2};
    case 3:
        return {"MCL", false, false};
    case 4:
        return {"MCR", false, false};
    case 5:
        return {"RDC TOP", bleed > 0, bleed >= 2};
    // Any other code, negative included, reads MTOP without BLEED.
    default:
        return {"MTOP", false, false};
    }
}

inline constexpr float64 kCelsiusZero = 273.15;
// Converts pascals to pounds per square inch.
inline constexpr float64 kPsiPerPascal = 0.00014504;
inline constexpr float32 kLarge = 37.7f;
inline constexpr float32 kMedium = 31.9f;
inline constexpr float32 kLabel = 29;
inline constexpr float32 kUnit = 26.1f;
inline constexpr float32 kPageUnit = 23.2f;
// One degree in radians, used to write the dial table's angles in degrees.
inline constexpr float32 kDegree = float32(zvmath::kPi / 180);
inline constexpr float32 kZeroAngle = 3.5779252f;  // 205 degrees, the needles' zero

// Halves away from zero; NaN 0. For the colours, and for a readout's count once its value is
// Showable; a readout takes its number from display_frame::Readout or a check of Showable first.
inline int32 Nearest(float64 value) { return display_frame::ToInt(std::round(value)); }
// Whole-number text of a count, shared by every screen 3 readout.
inline zvstring Integer(int64 value) { return zvstring::FromInt64(value, 0, 10); }
// The colour's count of tens stays within five digits, so that its product stays within int32.
inline int32 Bounded(int32 count) { return std::clamp(count, -99999, 99999); }

// Readout values and their colours.
inline float64 TorqueValue(float32 torque) { return float64(std::max(torque, 0.0f) * 100.0f); }
// Negative torque counts as zero before rounding: 0.953 gives 95 (white), 1.04 gives 104 (yellow),
// -0.2 gives 0.
inline int32 TorquePercent(float32 torque) { return Nearest(TorqueValue(torque)); }
// 0.9549297 turns radians per second into tens of rpm. The count is rounded, bounded to five
// digits and then multiplied by 10: 105 rad/s gives 100.27, then 100, then 1000 rpm, which is
// white.
inline int32 PropellerRpm(float32 propeller) { return Bounded(Nearest(float64(propeller * 0.9549297f))) * 10; }
// The readouts' numbers, none for a value that is not Showable in the readout's unit (checked
// before any limit: a huge value shows no number, not a held one).
inline std::optional<int32> TorqueReadout(float32 torque)
{
    // The check uses the unclamped value, so a hugely negative torque gives no number while a
    // small negative one reads 0.
    if (!display_frame::Showable(float64(torque) * 100))
        return std::nullopt;
    return display_frame::Readout(std::round(TorqueValue(torque)));
}
// Revolutions per minute in tens.
inline std::optional<int64> PropellerReadout(float32 propeller)
{
    // The check is made at full rpm, but the number is built in tens and widened to int64 before
    // the ×10.
    if (!display_frame::Showable(float64(propeller) * 9.549297))
        return std::nullopt;
    return int64(Nearest(float64(propeller * 0.9549297f))) * 10;
}
// Kilograms per hour in fives.
inline std::optional<int64> FuelFlowReadout(float32 kilograms_per_second)
{
    // ×720 counts fives of kilograms per hour: 0.2 kg/s gives 144, then 720 kg/h.
    if (!display_frame::Showable(float64(kilograms_per_second) * 3600))
        return std::nullopt;
    return int64(display_frame::ToIntConverted(float64(kilograms_per_second) * 720)) * 5;
}
// NH in tenths of a percent: the readout's whole percent and its tenth come from one count.
inline float64 NHTenthsValue(float32 nh) { return float64(nh) * 1000; }
// Integer division cuts the tenths away, so 1.0899 gives 1089 tenths and 108 percent; the readout
// would show 108.9 while the colour stays white.
inline int32 NHPercent(float32 nh) { return display_frame::ToIntConverted(NHTenthsValue(nh)) / 10; }
// Kelvin to degrees Celsius.
inline float64 CelsiusValue(float32 kelvin) { return float64(kelvin) - kCelsiusZero; }
// The integer degrees that pick ITT's colour.
inline int32 Celsius(float32 kelvin) { return display_frame::ToIntConverted(CelsiusValue(kelvin), kelvin); }
// A readout's number, or nothing for a value that is not finite or beyond the int32 range.
inline std::optional<int32> CelsiusReadout(float32 kelvin) { return display_frame::Readout(CelsiusValue(kelvin), kelvin); }

// Up to 100 percent is white, 101 to 106 yellow, anything higher red.
inline const q400_colour& TorqueColour(int32 percent)
{
    return percent <= 100 ? q400_white : (percent <= 106 ? q400_yellow : q400_red);
}
// The rpm is a multiple of ten, so 1030 to 1070 is yellow and 1080 or more is red.
inline const q400_colour& PropellerColour(int32 rpm)
{
    return rpm <= 1020 ? q400_white : (rpm <= 1071 ? q400_yellow : q400_red);
}
// An integer against 108.5 turns yellow from 109 on.
inline const q400_colour& NHColour(int32 percent) { return percent > 108.5 ? q400_yellow : q400_white; }
// ITT has no red colour; above 880 °C it is yellow.
inline const q400_colour& ITTColour(int32 celsius) { return celsius > 880 ? q400_yellow : q400_white; }

// One ring of a dial: angles in radians, drawn white, green, yellow, then the red marks.
struct dial
{
    // The left and right centres, sharing one y.
    float32 x[2];
    float32 y;
    // The bands' radius; `ArcBand` is given a thickness of 4.
    float32 radius;
    // Each band is a pair of angles handed straight to `ArcBand`. Bands are painted white, green,
    // yellow, so a later band covers an earlier one where they overlap.
    float32 white[2], green[2], yellow[2];
    // Angles of the red radial lines; only the first `mark_count` are drawn.
    float32 marks[2];
    int32 mark_count;
    // The red lines run from this inner radius to this outer radius around the dial's centre.
    float32 mark_inner, mark_outer;
};

// The needles start at 205 degrees and turn toward smaller angles as the value grows. On the
// torque dial 100 percent lands at about 20.5 degrees, inside the green band, and the red mark at
// 0 stands for about 111 percent.
inline constexpr dial kDials[] = {
    // torque
    {{219, 459}, 662, 85, {-25 * kDegree, 205 * kDegree}, {15 * kDegree, 205 * kDegree}, {0, 15 * kDegree}, {0, 0}, 1,
     80, 92},
    // NH
    {{88, 585}, 552, 50, {-25 * kDegree, 205 * kDegree}, {10 * kDegree, 80 * kDegree}, {0, 10 * kDegree}, {0, 0}, 1,
     45, 57},
    // propeller
    {{229, 449}, 451, 75, {-25 * kDegree, 205 * kDegree}, {8 * kDegree, 80 * kDegree}, {0, 8 * kDegree}, {0, 0}, 1,
     70, 82},
    // ITT
    {{229, 449}, 296, 75, {-45 * kDegree, 205 * kDegree}, {20 * kDegree, 2.704911f}, {15 * kDegree, 20 * kDegree},
     {15 * kDegree, 0}, 1, 70, 82},
    // oil, temperature half
    {{120, 553}, 119, 48, {1.832491f, 4.45038f}, {2.617994f, 3.663097f}, {2.441018f, 4.011814f},
     {2.441018f, 4.011814f}, 2, 43, 55},
    // oil, pressure half
    {{120, 553}, 119, 48, {-75 * kDegree, 75 * kDegree}, {0, 0.610872f}, {-50 * kDegree, 75 * kDegree},
     {-50 * kDegree, 0}, 1, 43, 55},
};

// A fixed caption: its text, colour and size, with an x and an alignment per side.
struct label
{
    const char* text;
    float32 x[2];
    float32 y;
    float32 size;
    int32 alignment[2];
    const float32* colour;
    // When false only the first x and alignment are used, and the second entries are ignored.
    bool pair;
};

// Split into two literals so the hex escape cannot swallow the following C as another hex digit.
inline constexpr char kCelsius[] = "\xB0" "C";

// Drawn in one pass, setting each entry's colour before its text.
inline constexpr label kLabels[] = {
    {"NH", {35, 635}, 627, kLabel, {0, 2}, q400_white, true},
    {"%RPM", {35, 635}, 606, kUnit, {0, 2}, q400_blue, true},
    {"NL", {35, 635}, 273, kLabel, {0, 2}, q400_white, true},
    {"%RPM", {35, 635}, 252, kUnit, {0, 2}, q400_blue, true},
    {"FF", {35, 635}, 396, kLabel, {0, 2}, q400_white, true},
    {"KG/H", {35, 635}, 378, kUnit, {0, 2}, q400_blue, true},
    {"OIL", {120, 553}, 175, kLabel, {1, 1}, q400_white, true},
    {"FUEL", {335, 0}, 175, kLabel, {1, 1}, q400_white, false},
    {"SAT", {321, 0}, 80, kMedium, {2, 2}, q400_white, false},
    {"KG", {335, 0}, 141, kUnit, {1, 1}, q400_blue, false},
    {kCelsius, {335, 0}, 115, kUnit, {1, 1}, q400_blue, false},
    {kCelsius, {71, 503}, 175, kUnit, {2, 2}, q400_blue, true},
    {"PSI", {209, 635}, 175, kUnit, {2, 2}, q400_blue, true},
    {"TRQ", {335, 0}, 736, kLabel, {1, 1}, q400_white, false},
    {"PROP", {335, 0}, 504, kLabel, {1, 1}, q400_white, false},
    {"ITT", {335, 0}, 345, kLabel, {1, 1}, q400_white, false},
    {"%", {335, 0}, 711, kUnit, {1, 1}, q400_blue, false},
    {"RPM", {335, 0}, 480, kUnit, {1, 1}, q400_blue, false},
    {kCelsius, {335, 0}, 320, kUnit, {1, 1}, q400_blue, false},
};

// The x of each engine's rating name, rating torque and BLEED line.
inline constexpr float32 kRatingX[2] = {83, 590};
// The x of the annunciations' centre.
inline constexpr float32 kAnnunciationX = 328;

// Not drawn at an angle that is not finite (its value is not).
template <typename P>
void Needle(P& paint, float32 x, float32 y, float32 length, float32 angle)
{
    // A NaN or infinite angle from a bad input leaves the dial without its needle instead of
    // passing it to the rotation.
    if (!std::isfinite(angle))
        return;
    // A shaft 4 units across, from the pivot out, narrowing to a point over its last 8.5 units.
    const float32 points[10] = {0, 2, length - 8.5f, 2, length, 0, length - 8.5f, -2, 0, -2};
    // Translate then rotate, so the needle turns about the dial's centre; both Pops restore the
    // transform.
    paint.PushTranslate(x, y);
    paint.PushRotate(angle);
    paint.Polyline(points, 5, 4);
    paint.Pop();
    paint.Pop();
}

// A text at (328, y), white, or dark on a white box of its size plus 10 across when inverse.
template <typename P>
void Annunciation(P& paint, float32 y, const zvstring& text, bool inverse)
{
    // Plain annunciations draw their text in this white, and inverse ones fill their box with it.
    display_draw::SetColour(paint, q400_white);
    if (inverse)
    {
        float32 w = 0, h = 0;
        paint.TextSize(text, kMedium, w, h);
        // The box is centred on 328 and on y, 5 units wider than the text on each side: text 60
        // wide spans 293 to 363.
        paint.FillRect(kAnnunciationX - 5 - w / 2, y - h / 2, w + 10, h);
        // The text is redrawn in the background colour so it shows dark on the white box.
        display_draw::SetColour(paint, q400_background);
    }
    paint.Text(kAnnunciationX, y, text, kMedium, 17);
}
}  // namespace q400_engine

template <typename P>
void display_q400::RenderEngineDisplay(P& paint)
{
    // The walk must come before drawing, since `DrawEngineDisplay` reads only `state`.
    q400_walk::Walk(q400_engine::EngineDisplayReader(), Inputs, state);
    // Clears the canvas to the background before any drawing.
    display_frame::BeginScreen(paint, kCanvasWidth, kCanvasHeight, q400_background);
    DrawEngineDisplay(paint);
}

template <typename P>
void display_q400::DrawEngineDisplay(P& paint)
{
    using namespace q400_engine;
    const display_q400_state& s = state;
    // One snapshot per frame, shared by the readouts and by `DrawEngineDials`.
    const engine engines[2] = {Engine(s, 0), Engine(s, 1)};

    // Power ratings and bleed.
    for (int32 side = 0; side < 2; ++side)
    {
        const engine& e = engines[side];
        const rating r = Rating(e.rating, e.bleed);
        const float32 x = kRatingX[side];
        // A selected rating's name is green; the unset rating is white.
        display_draw::SetColour(paint, e.rating != 0 ? q400_green_a : q400_white);
        paint.Text(x, 746, zvstring(r.name), kLarge, 1);
        // Empty when the rating torque is not finite or leaves the int32 range, and then a set
        // rating draws no torque line at all.
        const std::optional<int32> rating_torque = display_frame::Readout(std::round(float64(e.rating_torque * 100.0f)));
        if (e.rating != 0 && rating_torque)
        {
            display_draw::SetColour(paint, q400_cyan_a);
            paint.Text(x, 711, Integer(*rating_torque) + zvstring(" %"), kLarge, 1);
        }
        else if (e.rating == 0)
            paint.Text(x, 711, zvstring("--- %"), kLarge, 1);
        // Only `Rating` decides whether BLEED shows.
        if (r.bleed)
        {
            display_draw::SetColour(paint, r.bleed_high ? q400_yellow : q400_white);
            paint.Text(x, 679.1f, zvstring("BLEED"), kMedium, 1);  // 711 - 31.9
        }
    }

    // A label marked as a pair is drawn at both engines' anchors.
    for (const label& l : kLabels)
    {
        display_draw::SetColour(paint, l.colour);
        for (int32 side = 0; side < (l.pair ? 2 : 1); ++side)
            paint.Text(l.x[side], l.y, zvstring(l.text), l.size, l.alignment[side]);
    }

    // Digital readouts.
    const float32 nh_x[2] = {103, 600};
    // The left and right edge x's and the matching alignment pair used by the edge labels.
    const float32 edge_x[2] = {35, 635};
    const int32 edge_alignment[2] = {0, 2};
    const float32 fuel_flow_x[2] = {35, 644};
    const float32 oil_pressure_x[2] = {209, 635};
    const float32 oil_temperature_x[2] = {71, 503};
    const float32 fuel_x[2] = {303, 367};
    const float32 dial_x[2] = {219, 459};
    const float32 lower_dial_x[2] = {229, 449};
    for (int32 side = 0; side < 2; ++side)
    {
        const engine& e = engines[side];
        // A readout whose value is not finite (or beyond the int32 range) is not drawn.
        const auto known = [](float32 value) { return std::isfinite(value); };
        // The colour and the digits come from the same ×1000 count: 0.987 gives 987 tenths, drawn
        // as a large "98." with a small "7", and 98 percent is white.
        display_draw::SetColour(paint, NHColour(NHPercent(e.nh)));
        if (const std::optional<int32> nh_tenths = display_frame::Readout(NHTenthsValue(e.nh)))
        {
            paint.Text(nh_x[side], 504, Integer(*nh_tenths / 10) + zvstring("."), kLarge, 2);
            paint.Text(nh_x[side], 506, Integer(*nh_tenths % 10), kUnit, 0);
        }

        // Every following readout is white until the torque colour.
        display_draw::SetColour(paint, q400_white);
        if (known(e.nl))
            paint.Text(edge_x[side], 219, q400_text::Decimals(float64(e.nl * 100.0f), 0), kLarge,
                       edge_alignment[side]);
        // A fuel flow that is not `Showable` shows nothing.
        if (const std::optional<int64> flow = FuelFlowReadout(e.fuel_flow))
            paint.Text(fuel_flow_x[side], 345, Integer(*flow), kLarge, edge_alignment[side]);
        if (const std::optional<int32> psi = display_frame::Readout(float64(e.oil_pressure) * kPsiPerPascal))
            paint.Text(oil_pressure_x[side], 150, Integer(*psi), kMedium, 2);
        if (const std::optional<int32> celsius = CelsiusReadout(e.oil_temperature))
            paint.Text(oil_temperature_x[side], 150, Integer(*celsius), kMedium, 2);
        // Fuel quantity is read in kilograms without conversion; the left number takes alignment 2
        // and the right one 0.
        if (const std::optional<int32> kilograms = display_frame::Readout(e.fuel_quantity))
            paint.Text(fuel_x[side], 141, Integer(*kilograms), kMedium, 2 - 2 * side);
        if (const std::optional<int32> celsius = CelsiusReadout(e.fuel_temperature))
            paint.Text(fuel_x[side], 115, Integer(*celsius), kMedium, 2 - 2 * side);

        // The colour is set even when the readout is empty, and it uses the clamped percent, so
        // negative torque colours as 0.
        display_draw::SetColour(paint, TorqueColour(TorquePercent(e.torque)));
        if (const std::optional<int32> torque = TorqueReadout(e.torque))
            paint.Text(dial_x[side], 609, Integer(*torque), kMedium, 1);
        // Colour from the rounded tens of rpm, number from `PropellerReadout`.
        display_draw::SetColour(paint, PropellerColour(PropellerRpm(e.propeller)));
        if (const std::optional<int64> rpm = PropellerReadout(e.propeller))
            paint.Text(lower_dial_x[side], 396, Integer(*rpm), kMedium, 1);
        // Colour from `Celsius` and number from `CelsiusReadout`, both from the same kelvin value.
        display_draw::SetColour(paint, ITTColour(Celsius(e.itt)));
        if (const std::optional<int32> itt = CelsiusReadout(e.itt))
            paint.Text(lower_dial_x[side], 235, Integer(*itt), kMedium, 1);
    }

    // Drawn after the engine readouts and before the dials, needles and annunciations.
    DrawStaticAirTemperature(paint);
    DrawEngineDials(paint, engines);
}

// Static air temperature: sign, magnitude, then the unit behind the magnitude's width.
template <typename P>
void display_q400::DrawStaticAirTemperature(P& paint)
{
    using namespace q400_engine;
    const display_q400_state& s = state;
    // Outside air temperature is read in kelvin; with no readout the whole SAT line, sign and unit
    // included, is omitted.
    const std::optional<int32> sat = CelsiusReadout(s.OutsideAirTemperature);
    if (!sat)
        return;
    // Negated as int64, so even the lowest int32 gives its magnitude without overflow.
    const zvstring magnitude = zvstring::FromInt64(*sat < 0 ? -int64(*sat) : int64(*sat), 0, 10);
    display_draw::SetColour(paint, q400_white);
    // Zero shows as +0.
    paint.Text(335, 80, zvstring(*sat >= 0 ? "+" : "-"), kMedium, 1);
    paint.Text(349, 80, magnitude, kMedium, 0);
    float32 w = 0, h = 0;
    // Measures the magnitude so the unit follows it: -12 puts "-" at 335, "12" at 349, and the
    // unit at 349 plus the width of "12".
    paint.TextSize(magnitude, kMedium, w, h);
    display_draw::SetColour(paint, q400_blue);
    paint.Text(349 + w, 80, zvstring(" ") + zvstring(kCelsius), kUnit, 0);
}

// The dials, the rating markers, the needles and the annunciations.
template <typename P>
void display_q400::DrawEngineDials(P& paint, const q400_engine::engine (&engines)[2])
{
    using namespace q400_engine;
    const display_q400_state& s = state;
    // The same torque and lower-dial centres as `DrawEngineDisplay`.
    const float32 dial_x[2] = {219, 459};
    const float32 lower_dial_x[2] = {229, 449};

    // Dials.
    for (const dial& d : kDials)
        for (int32 side = 0; side < 2; ++side)
        {
            // Every table entry is drawn once per side; the two oil entries share one centre and
            // form one dial.
            const float32 x = d.x[side];
            display_draw::SetColour(paint, q400_white);
            paint.ArcBand(x, d.y, d.radius, 4, d.white[0], d.white[1]);
            display_draw::SetColour(paint, q400_green);
            paint.ArcBand(x, d.y, d.radius, 4, d.green[0], d.green[1]);
            display_draw::SetColour(paint, q400_yellow);
            paint.ArcBand(x, d.y, d.radius, 4, d.yellow[0], d.yellow[1]);
            display_draw::SetColour(paint, q400_red);
            for (int32 k = 0; k < d.mark_count; ++k)
            {
                // Each mark lies along (cos, sin) of its angle from the centre.
                const float32 c = std::cos(d.marks[k]);
                const float32 si = std::sin(d.marks[k]);
                paint.Line(x + d.mark_inner * c, d.y + d.mark_inner * si, x + d.mark_outer * c,
                           d.y + d.mark_outer * si, 4);
            }
        }

    // Rating markers on the torque dials.
    display_draw::SetColour(paint, q400_cyan);
    for (int32 side = 0; side < 2; ++side)
    {
        // A rating torque that is not finite gets no marker.
        if (!std::isfinite(engines[side].rating_torque))
            continue;
        paint.PushTranslate(dial_x[side], 662);
        // The same angle formula as the torque needle, so the marker stands where the needle would
        // point at the rating torque: 1.0 gives about 20.5 degrees.
        paint.PushRotate(kZeroAngle - 3.22038f * engines[side].rating_torque);
        // A triangle from the ring at radius 85 out to 100.
        paint.FillTriangle(85, 0, 100, -8, 100, 8);
        paint.Pop();
        paint.Pop();
    }

    // Needles: NH, torque, propeller, ITT, each in its readout's colour; the needles are not
    // clamped and turn past the scale.
    const float32 nh_dial_x[2] = {88, 585};
    for (int32 side = 0; side < 2; ++side)
    {
        // The same colour as the NH readout.
        display_draw::SetColour(paint, NHColour(NHPercent(engines[side].nh)));
        // 1.0 NH lands at about 15.2 degrees, in the green band; the red mark at 0 stands for
        // about 108 percent.
        Needle(paint, nh_dial_x[side], 552, 37.25f, kZeroAngle - 3.313148f * engines[side].nh);
    }
    for (int32 side = 0; side < 2; ++side)
    {
        display_draw::SetColour(paint, TorqueColour(TorquePercent(engines[side].torque)));
        // 3.22038 per unit torque: 1.06 gives about 9.4 degrees, inside the yellow band.
        Needle(paint, dial_x[side], 662, 72.25f, kZeroAngle - 3.22038f * engines[side].torque);
    }
    for (int32 side = 0; side < 2; ++side)
    {
        display_draw::SetColour(paint, PropellerColour(PropellerRpm(engines[side].propeller)));
        // The needle reaches the red mark at 0 near 110 rad/s, about 1050 rpm.
        Needle(paint, lower_dial_x[side], 451, 62.25f, kZeroAngle - 3.2529093e-2f * engines[side].propeller);
    }
    for (int32 side = 0; side < 2; ++side)
    {
        display_draw::SetColour(paint, ITTColour(Celsius(engines[side].itt)));
        // The needle reaches angle 0 at about 1234 K, near 960 °C.
        Needle(paint, lower_dial_x[side], 296, 62.25f, kZeroAngle - 2.9004226e-3f * engines[side].itt);
    }
    // The oil dials' dots and needles are white: left to themselves they would take the colour
    // the last ITT needle leaves, which says nothing about the oil.
    display_draw::SetColour(paint, q400_white);
    const float32 oil_x[2] = {120, 553};
    for (int32 side = 0; side < 2; ++side)
    {
        const engine& e = engines[side];
        // The oil needles share one pivot, drawn once per side.
        paint.Circle(oil_x[side], 119, 0, 4);
        // 0.01308997 is 0.75 degrees per degree Celsius from 4.0118136 at 0 °C. The red marks at
        // 4.011814 and 2.441018 stand for 0 °C and 120 °C.
        Needle(paint, oil_x[side], 119, 35.25f,
               float32(4.0118136 - 0.01308997 * (float64(e.oil_temperature) - kCelsiusZero)));
        // At 0 Pa the needle points to -50 degrees, the pressure half's red mark, and turns toward
        // larger angles as pressure rises.
        Needle(paint, oil_x[side], 119, 35.25f, 2.3498862e-6f * e.oil_pressure - 0.8726647f);
    }

    // Annunciations.
    if (s.AutoFeatherArmed)
        Annunciation(paint, 570, zvstring("A/F ARM"), s.EngineAlertInverse);
    else if (s.AutoFeatherSelect)
        Annunciation(paint, 570, zvstring("A/F SELECT"), false);
    // UPTRIM follows the same inverse flag as A/F ARM, while A/F SELECT and REDUCED NP LANDING
    // never invert.
    if (s.Uptrim)
        Annunciation(paint, 774.48f, zvstring("UPTRIM"), s.EngineAlertInverse);
    if (s.ReducedNPLanding)
        Annunciation(paint, 800, zvstring("REDUCED NP LANDING"), false);
}

template <typename P>
void display_q400::RenderEnginePage(P& paint)
{
    // The page's reader skips the annunciation flags, which this page never draws.
    q400_walk::Walk(q400_engine::EnginePageReader(), Inputs, state);
    display_frame::BeginScreen(paint, kCanvasWidth, kCanvasHeight, q400_background);
    DrawEnginePage(paint);
}

template <typename P>
void display_q400::DrawEngineValuePair(P& paint, float32 x, float32 y, float32 width, const zvstring& label,
                                       const zvstring& unit, float32 left, float32 right)
{
    using namespace q400_engine;
    // A chevron pair frames the label: "<" from x -41 to -61 on the left, ">" from 41 to 61 on the
    // right, with each engine's value beyond it.
    paint.PushTranslate(x, y);
    display_draw::SetColour(paint, q400_white);
    paint.Line(-41, 17, -61, 0, width);
    paint.Line(-61, 0, -41, -17, width);
    paint.Line(41, -17, 61, 0, width);
    paint.Line(61, 0, 41, 17, width);
    paint.Text(0, 0, label, kUnit, 1);
    // Unlike screen 3, these values are neither rounded to counts nor range-checked; `Decimals`
    // gets the raw value.
    paint.Text(-75, 0, q400_text::Decimals(left, 0), kUnit, 18);
    paint.Text(75, 0, q400_text::Decimals(right, 0), kUnit, 16);
    display_draw::SetColour(paint, q400_blue);
    paint.Text(0, 0, unit, kPageUnit, 33);
    paint.Pop();
}

template <typename P>
void display_q400::DrawEnginePage(P& paint)
{
    using namespace q400_engine;
    const display_q400_state& s = state;
    const engine engines[2] = {Engine(s, 0), Engine(s, 1)};
    // Units follow the fuel page's last walk.
    const bool imperial = s.ImperialUnits;
    // 7936.6416 is 3600 × 2.2046225, converting kilograms per second to pounds per hour; 3600
    // gives kilograms per hour.
    const float64 flow_factor = imperial ? 7936.6416 : 3600;
    const float64 quantity_factor = imperial ? 2.2046225 : 1;

    display_draw::SetColour(paint, q400_white);
    // The framed page title, drawn before either engine's column.
    display_draw::TextFramed(paint, 328, 760, zvstring(" ENGINE "), kLarge, 2, 1);

    const float32 name_x[2] = {53, 603};
    const float32 value_x[2] = {73, 600};
    const float32 column_x[2] = {61, 595};
    for (int32 side = 0; side < 2; ++side)
    {
        const engine& e = engines[side];
        const rating r = Rating(e.rating, e.bleed);
        display_draw::SetColour(paint, e.rating != 0 ? q400_green_a : q400_white);
        // The left name takes alignment 0 and the right one 2.
        paint.Text(name_x[side], 760, zvstring(r.name), kMedium, 2 * side);
        // The page prints the rating torque with `Decimals`, without screen 3's integer range
        // check.
        if (e.rating != 0)
        {
            display_draw::SetColour(paint, q400_cyan_a);
            paint.Text(value_x[side], 765,
                       q400_text::Decimals(float64(e.rating_torque) * 100, 0) + zvstring("%"), kUnit,
                       32 + 2 * side);
        }
        else
            paint.Text(value_x[side], 765, zvstring("---%"), kUnit, 32 + 2 * side);
        if (r.bleed)
        {
            display_draw::SetColour(paint, r.bleed_high ? q400_yellow : q400_white);
            paint.Text(name_x[side], 743, zvstring("BLEED"), kUnit, 32 + 2 * side);
        }

        // Alignment 32 on the left, 34 on the right, shared by every line of the column.
        const int32 alignment = 32 + 2 * side;
        const float32 x = column_x[side];
        // Each column carries its scaled value, its decimal count and the y's of its label, unit
        // and value. For example, 0.2 kg/s of fuel flow reads about 1587 PPH in imperial units or
        // 720 KG in metric.
        const struct
        {
            const char* label;
            const char* unit;
            float64 value;
            uint32 decimals;
            float32 y[3];  // label, unit, value
        } columns[] = {
            {"NH", "%RPM", float64(e.nh) * 100, 1, {683, 656.9f, 633.7f}},
            {"FF", imperial ? "PPH" : "KG", float64(e.fuel_flow) * flow_factor, 0, {583, 556.9f, 533.7f}},
            {"NL", "%RPM", float64(e.nl) * 100, 0, {483, 456.9f, 433.7f}},
        };
        for (const auto& c : columns)
        {
            display_draw::SetColour(paint, q400_white);
            paint.Text(x, c.y[0], zvstring(c.label), kUnit, alignment);
            display_draw::SetColour(paint, q400_blue);
            paint.Text(x, c.y[1], zvstring(c.unit), kPageUnit, alignment);
            display_draw::SetColour(paint, q400_white);
            paint.Text(x, c.y[2], q400_text::Decimals(c.value, c.decimals), kUnit, alignment);
        }
    }

    const engine& l = engines[0];
    const engine& r = engines[1];
    // Torque ×100 percent, propeller ×9.549297 rpm and ITT minus 273.15 for °C. Negative torque is
    // not clamped here.
    DrawEngineValuePair(paint, 328, 707, 2, zvstring("TRQ"), zvstring("%"), l.torque * 100.0f, r.torque * 100.0f);
    DrawEngineValuePair(paint, 328, 601, 2, zvstring("PROP"), zvstring("RPM"), l.propeller * 9.549297f,
                        r.propeller * 9.549297f);
    DrawEngineValuePair(paint, 328, 501, 2, zvstring("ITT"), zvstring(kCelsius),
                        float32(float64(l.itt) - kCelsiusZero), float32(float64(r.itt) - kCelsiusZero));

    // Oil.
    const float32 oil_temperature_x[2] = {47, 519};
    const float32 oil_pressure_x[2] = {137, 609};
    const float32 oil_x[2] = {92, 564};
    for (int32 side = 0; side < 2; ++side)
    {
        const engine& e = engines[side];
        display_draw::SetColour(paint, q400_blue);
        // Unit captions at 341, above the values at 292.
        paint.Text(oil_temperature_x[side], 341, zvstring(kCelsius), kUnit, 33);
        paint.Text(oil_pressure_x[side], 341, zvstring("PSI"), kUnit, 33);
        display_draw::SetColour(paint, q400_white);
        paint.Text(oil_x[side], 337, zvstring("OIL"), kUnit, 1);
        paint.Text(oil_temperature_x[side], 292,
                   q400_text::Decimals(float64(e.oil_temperature) - kCelsiusZero, 0), kUnit, 1);
        paint.Text(oil_pressure_x[side], 292, q400_text::Decimals(float64(e.oil_pressure) * kPsiPerPascal, 0),
                   kUnit, 1);
    }

    // Fuel.
    display_draw::SetColour(paint, q400_blue);
    // Only the quantity unit follows the imperial setting; temperature stays in °C.
    paint.Text(328, 376, zvstring(imperial ? "LBS" : "KG"), kUnit, 1);
    paint.Text(328, 340, zvstring(kCelsius), kUnit, 1);
    display_draw::SetColour(paint, q400_white);
    paint.Text(328, 412, zvstring("FUEL"), kUnit, 1);
    const float32 fuel_x[2] = {295, 361};
    for (int32 side = 0; side < 2; ++side)
    {
        const engine& e = engines[side];
        // Kilograms, or pounds when imperial (×2.2046225).
        paint.Text(fuel_x[side], 376, q400_text::Decimals(float64(e.fuel_quantity) * quantity_factor, 0),
                   kUnit, 2 - 2 * side);
        paint.Text(fuel_x[side], 340, q400_text::Decimals(float64(e.fuel_temperature) - kCelsiusZero, 0),
                   kUnit, 2 - 2 * side);
    }

    // Static air temperature.
    paint.Text(328, 290, zvstring("SAT "), kUnit, 2);
    // The SAT value ends just left of its unit at 378.
    paint.Text(373, 290, q400_text::Decimals(float64(s.OutsideAirTemperature) - kCelsiusZero, 0), kUnit, 2);
    display_draw::SetColour(paint, q400_blue);
    paint.Text(378, 290, zvstring(kCelsius), kUnit, 0);
}
