/*
 * Draws the engine indication and crew alerting screen. RenderEicas reads the inputs into state,
 * clears the canvas, then draws the engine indications, the message list, the system page band and
 * the page menu in that order. The drawing methods read state and build each readout in the shared
 * readout_text buffer just before drawing it. Colours are set on paint and carry into later draws,
 * so each group sets its own first. The engine values are gathered into two engine records, left
 * at x 92 and right at 278, and most rows loop over them.
 */
#pragma once
// Screen 1, the engine indication and crew alerting screen: the engine dials and readouts in the
// upper left, the message window in the upper right, the system page band and the page menu.
// Also the band itself, which the multifunction display shows as well.
#include "displays/learjet45/display_learjet45.h"

#include <cmath>
#include <string_view>

namespace learjet45_eicas
{
// Text sizes are multiples of 29: 1.1 × 29 for the dial readouts, 0.8 × 29 small, and 1.2 × 29 for
// FIRE.
constexpr float32 kDialSize = 31.9f;
constexpr float32 kSize = 29;
constexpr float32 kSmall = 23.2f;
constexpr float32 kFireSize = 34.8f;
// N1 and N2 are fractions of 100 percent, so over speed means a readout above 100.05.
constexpr float32 kOverSpeed = 1.0005f;
constexpr float32 kPsiPerPascal = 0.00014504f;
constexpr float32 kKelvinOffset = 273.15f;
constexpr float32 kDegreesPerRadian = 57.3f;
// The dial arcs sweep from -π to 0.26178 rad, which is 15 degrees past 0, 195 degrees in all.
constexpr float32 kDialStart = -zvmath::kPi32;
constexpr float32 kDialEnd = 0.26178f;

// A text of UTF-16 units, for the degree sign (the single unit 0xB0).
inline zvstring Wide(std::u16string_view text) { return zvstring(int64(text.size()), text.data()); }

// A readout of a value that is not finite is not drawn.
inline bool Known(float32 value) { return std::isfinite(value); }

// The engine's values, left or right.
struct engine
{
    float32 x;  // dial centre
    float32 n1, n2, itt, oil_pressure, oil_temperature, fuel_flow;
    // Status codes: 0 or less hides the annunciation, and 1 and above pick its colour.
    int32 thrust_mode, deployed, unlocked, armed, starter, ignition, nacelle_heat;
    bool fire;
};
}  // namespace learjet45_eicas

template <typename P>
void display_learjet45::RenderEicas(P& paint)
{
    // The inputs are read before the canvas is cleared, so every method below draws from the same
    // state.
    ReadEicasInputs();
    display_frame::BeginScreen(paint, kCanvasWidth, kCanvasHeight, learjet45_background);
    DrawEngineIndications(paint);
    DrawCASMessages(paint);
    DrawSystemPage(paint, state.Page);
    DrawPageMenu(paint, state.Page);
}

template <typename P>
void display_learjet45::DrawEngineIndications(P& paint)
{
    using namespace learjet45_eicas;
    using display_draw::SetColour;
    const display_learjet45_state& s = state;
    // The left dial is at x 92 and the right at 278. They are 186 apart, the same as kRight, so
    // per-side rows can use either e.x or kRight × side.
    const engine engines[2] = {
        {92, s.LeftEngineRotationN1, s.LeftEngineRotationN2, s.LeftEngineITT, s.LeftEngineOilPressure,
         s.LeftEngineOilTemperature, s.LeftEngineFuelFlow, s.LeftEngineThrustMode, s.LeftEngineReverseDeployed,
         s.LeftEngineReverseUnlocked, s.LeftEngineReverseArmed, s.LeftEngineStarter, s.LeftEngineIgnition,
         s.LeftEngineNacelleHeat, s.LeftEngineFire},
        {278, s.RightEngineRotationN1, s.RightEngineRotationN2, s.RightEngineITT, s.RightEngineOilPressure,
         s.RightEngineOilTemperature, s.RightEngineFuelFlow, s.RightEngineThrustMode, s.RightEngineReverseDeployed,
         s.RightEngineReverseUnlocked, s.RightEngineReverseArmed, s.RightEngineStarter, s.RightEngineIgnition,
         s.RightEngineNacelleHeat, s.RightEngineFire},
    };
    // The right engine's readouts stand 186 to the right of the left one's.
    constexpr float32 kRight = 186;

    // 1: labels.
    static const zvstring kN1("N1"), kItt("ITT"), kN2("N2"), kOilPsi("OIL PSI"), kFuelFlow("FF KPH");
    static const zvstring kOilC = Wide(u"OIL \u00B0C");
    static const zvstring kFuel("FUEL"), kKgs("KGS"), kL("L"), kF("F"), kR("R");
    SetColour(paint, learjet45_cyan);
    // The labels are at x 186, midway between the two dial centres.
    paint.Text(186, 702, kN1, kDialSize, 17);
    paint.Text(186, 594, kItt, kDialSize, 17);
    paint.Text(186, 477, kN2, kSize, 1);
    paint.Text(186, 442, kOilPsi, kSize, 1);
    paint.Text(186, 407, kOilC, kSize, 1);
    paint.Text(186, 372, kFuelFlow, kSize, 1);
    paint.Text(118, 337, kFuel, kSize, 2);
    paint.Text(304, 337, kKgs, kSize, 2);
    paint.Text(54, 302, kL, kSize, 2);
    paint.Text(150, 302, kF, kSize, 2);
    paint.Text(244, 302, kR, kSize, 2);

    // 2: the reverser, first match only.
    static const zvstring kDeployed("DEP"), kUnlocked("UNL"), kArmed("REV");
    for (const engine& e : engines)
    {
        // Deployed wins over unlocked, and unlocked over armed. A value of 1 gives the first
        // colour, any higher value the second.
        if (e.deployed > 0)
        {
            SetColour(paint, e.deployed == 1 ? learjet45_green : learjet45_red);
            paint.Text(e.x, 716, kDeployed, kSmall, 1);
        }
        else if (e.unlocked > 0)
        {
            SetColour(paint, e.unlocked == 1 ? learjet45_amber : learjet45_red);
            paint.Text(e.x, 716, kUnlocked, kSmall, 1);
        }
        else if (e.armed > 0)
        {
            SetColour(paint, e.armed == 1 ? learjet45_white : learjet45_amber);
            paint.Text(e.x, 716, kArmed, kSmall, 1);
        }
    }

    // 3: thrust rating.
    static const zvstring kRatings[5] = {zvstring(), zvstring("MCR"), zvstring("MCT"), zvstring("T/O"),
                                         zvstring("APR")};
    SetColour(paint, learjet45_green);
    for (int32 side = 0; side < 2; ++side)
    {
        const int32 mode = engines[side].thrust_mode;
        // Modes 1 to 4 name MCR, MCT, T/O and APR, and a mode above 4 draws the empty name. The
        // left engine is drawn at x 49 and the right at 321, with mirrored alignments.
        if (mode > 0)
            paint.Text(side == 0 ? 49 : 321, 702, kRatings[mode <= 4 ? mode : 0], kSmall, side == 0 ? 18 : 16);
    }

    // 4: automatic power reserve.
    static const zvstring kAprOn("APR ON"), kApr("APR");
    // 2 shows APR ON in green and 1 shows APR in white; any other value shows nothing. The text
    // stands at 716 - 0.25 × 23.2 = 710.2.
    if (s.AutomaticPowerReserve == 2 || s.AutomaticPowerReserve == 1)
    {
        const bool on = s.AutomaticPowerReserve == 2;
        SetColour(paint, on ? learjet45_green : learjet45_white);
        paint.Text(186, 716 - 0.25f * kSmall, on ? kAprOn : kApr, kSmall, 1);
    }

    // 5: synchronizers.
    static const zvstring kSync("SYNC");
    if (s.N1Synchronization > 0)
    {
        // 1 is amber, and 2 or higher is green.
        SetColour(paint, s.N1Synchronization == 1 ? learjet45_amber : learjet45_green);
        paint.Text(186, 682.2f, kSync, kSmall, 33);
    }
    if (s.N2Synchronization > 0)
    {
        SetColour(paint, s.N2Synchronization == 1 ? learjet45_amber : learjet45_green);
        paint.Text(186, 512, kSync, kSmall, 1);
    }

    // 6, 7: nacelle heat and ignition.
    static const zvstring kNac("NAC"), kIgn("IGN");
    for (int32 side = 0; side < 2; ++side)
    {
        const engine& e = engines[side];
        const float32 x = side == 0 ? 49 : 321;
        const int32 alignment = side == 0 ? 18 : 16;
        if (e.nacelle_heat > 0)
        {
            // Nacelle heat 1 or 2 is green, 3 white, and 4 or higher amber; ignition 1 or 2 is
            // green and 3 or higher amber.
            SetColour(paint, e.nacelle_heat <= 2   ? learjet45_green
                             : e.nacelle_heat == 3 ? learjet45_white
                                                   : learjet45_amber);
            paint.Text(x, 594, kNac, kSmall, alignment);
        }
        if (e.ignition > 0)
        {
            SetColour(paint, e.ignition <= 2 ? learjet45_green : learjet45_amber);
            paint.Text(x, 611.5f, kIgn, kSmall, alignment);
        }
    }

    // 8 to 10: N1 readouts, dials and needles.
    for (int32 side = 0; side < 2; ++side)
    {
        const engine& e = engines[side];
        const float32 dx = kRight * float32(side);
        // A NaN N1 is not over, so its frame stays cyan and its dial shows no red sector.
        const bool over = e.n1 > kOverSpeed;
        SetColour(paint, over ? learjet45_red : learjet45_white);
        // One decimal of percent, so 0.923 gives 92.3. The text is built even when N1 is not
        // finite, but it is only drawn when it is.
        learjet45_text::AssignDecimals(readout_text, float64(e.n1 * 100), 1);
        if (Known(e.n1))
            paint.Text(129 + dx, 702, readout_text, kDialSize, 18);
        SetColour(paint, over ? learjet45_red : learjet45_cyan);
        display_draw::RectFrame(paint, 53 + dx, 688, 78, 28, 2);
    }
    for (const engine& e : engines)
    {
        const bool over = e.n1 > kOverSpeed;
        SetColour(paint, learjet45_white);
        paint.ArcBand(e.x, 673, 50, 2, kDialStart, kDialEnd);
        if (over)
        {
            SetColour(paint, learjet45_red);
            // The red sector runs from -3.4034 to -π, the 15 degrees (0.2618 rad) before the
            // dial's start.
            paint.ArcBand(e.x, 673, 50, 2, -3.4033728f, kDialStart);
        }
    }
    for (const engine& e : engines)
    {
        if (!Known(e.n1))
            continue;
        SetColour(paint, e.n1 > kOverSpeed ? learjet45_red : learjet45_white);
        paint.PushTranslate(e.x, 673);
        // The needle turns π per 100 percent: N1 of 0 gives π, 0.5 gives π/2, and 1.0 gives 0. At
        // 0 its tip lies 50 left of the centre, on the red mark.
        paint.PushRotate(zvmath::kPi32 - zvmath::kPi32 * e.n1);
        paint.Line(-50, 0, 0, 0, 2);
        paint.Pop();
        paint.Pop();
    }

    // 11 to 14: ITT readouts, dials, the limit marks and the needles.
    for (int32 side = 0; side < 2; ++side)
    {
        const engine& e = engines[side];
        const float32 dx = kRight * float32(side);
        SetColour(paint, learjet45_white);
        // ITT arrives in kelvin, so 1073.15 K shows 800.
        learjet45_text::AssignDecimals(readout_text, float64(e.itt - kKelvinOffset), 0);
        if (Known(e.itt))
            paint.Text(120 + dx, 594, readout_text, kDialSize, 18);
        SetColour(paint, learjet45_cyan);
        display_draw::RectFrame(paint, 57 + dx, 580, 65, 28, 2);
    }
    SetColour(paint, learjet45_white);
    for (const engine& e : engines)
        paint.ArcBand(e.x, 565, 50, 2, kDialStart, kDialEnd);
    SetColour(paint, learjet45_red);
    // The red marks span x 42 to 52 and 228 to 238, 2 off each dial's centre height (673 and 565).
    // That is where the tip of a needle at rotation 0 lies, 50 left of the centre.
    paint.Line(42, 671, 52, 671, 4);
    paint.Line(228, 671, 238, 671, 4);
    paint.Line(42, 563, 52, 563, 4);
    paint.Line(228, 563, 238, 563, 4);
    SetColour(paint, learjet45_white);
    for (const engine& e : engines)
    {
        if (!Known(e.itt))
            continue;
        paint.PushTranslate(e.x, 565);
        // The rotation reaches 0, the red mark, at π / 0.0025455516 ≈ 1234 K; 0 K gives π.
        paint.PushRotate(zvmath::kPi32 - e.itt * 0.0025455516f);
        paint.Line(-50, 0, 0, 0, 2);
        paint.Pop();
        paint.Pop();
    }

    // 15 to 18: N2, oil pressure, oil temperature and fuel flow rows.
    for (int32 side = 0; side < 2; ++side)
    {
        const engine& e = engines[side];
        const float32 dx = kRight * float32(side);
        const int32 apr = s.AutomaticPowerReserve;
        // Red above 1.026; otherwise amber above 1.0105 when APR is 2 or more and above 1.0005
        // when it is lower; white in all other cases.
        const float32* colour = learjet45_white;
        if (e.n2 > 1.026f)
            colour = learjet45_red;
        else if (apr >= 2 ? e.n2 > 1.0105f : e.n2 > kOverSpeed)
            colour = learjet45_amber;
        SetColour(paint, colour);
        learjet45_text::AssignDecimals(readout_text, float64(e.n2 * 100), 1);
        if (Known(e.n2))
            paint.Text(118 + dx, 477, readout_text, kSize, 2);
        // The frame is drawn above 1.0105 whatever the APR value, and above 1.0005 only when APR
        // is 0; for example, 1.02 with APR 2 is amber and framed.
        if (e.n2 > 1.0105f || (apr == 0 && e.n2 > kOverSpeed))
            display_draw::RectFrame(paint, 57 + dx, 480, 65, 24, 2);

        // Integer readouts: halves away from zero; none for a value that is not finite or beyond the
        // int32 range.
        if (const std::optional<int32> pressure =
                display_frame::Readout(std::round(float64(e.oil_pressure * kPsiPerPascal))))
        {
            const int32 p = *pressure;
            // For example, 70 psi is white without a frame, 90 psi is amber and framed, and 105
            // psi is red once N2 is above 0.82 and amber below.
            const bool pressure_normal = p >= 65 && p <= 81;
            if (p < 50 || p > 125 || (p > 100 && e.n2 > 0.82f))
                SetColour(paint, learjet45_red);
            else
                SetColour(paint, pressure_normal ? learjet45_white : learjet45_amber);
            zvstring::AssignInt64(readout_text, p, 0, 10);
            paint.Text(118 + dx, 442, readout_text, kSize, 2);
            if (!pressure_normal)
                display_draw::RectFrame(paint, 75 + dx, 445, 45, 24, 2);
        }

        // Altitude is 0 on an object that draws only this screen: the low-altitude limit holds.
        if (const std::optional<int32> temperature =
                display_frame::Readout(std::round(float64(e.oil_temperature - kKelvinOffset))))
        {
            const int32 t = *temperature;
            // 9144 m is 30000 ft. Below it a temperature above 127 is red and framed; above it,
            // 128 to 140 stays white without a frame.
            const bool low_altitude_hot = t > 127 && s.Altitude < 9144;
            if (t < -53 || t > 140 || low_altitude_hot)
                SetColour(paint, learjet45_red);
            else
                SetColour(paint, t >= 30 ? learjet45_white : learjet45_amber);
            zvstring::AssignInt64(readout_text, t, 0, 10);
            paint.Text(118 + dx, 407, readout_text, kSize, 2);
            if (t < 30 || t > 140 || low_altitude_hot)
                display_draw::RectFrame(paint, 75 + dx, 410, 45, 24, 2);
        }

        SetColour(paint, learjet45_white);
        // In fives of kilograms per hour.
        if (display_frame::AssignReadoutSteps(readout_text, std::round(float64(e.fuel_flow * 720)), 5))
            paint.Text(118 + dx, 372, readout_text, kSize, 2);
    }

    // 19, 20: fire and starter.
    static const zvstring kFire("FIRE"), kStart("START");
    // FIRE is drawn at the dial centre x of each engine whose flag is set.
    SetColour(paint, learjet45_red);
    for (const engine& e : engines)
        if (e.fire)
            paint.Text(e.x, 562, kFire, kFireSize, 33);
    for (int32 side = 0; side < 2; ++side)
    {
        const engine& e = engines[side];
        if (e.starter <= 0)
            continue;
        // The plain style keeps this colour until the next START.
        PlainWhiteStyle.SetColor(e.starter == 1 ? learjet45_green : learjet45_amber);
        display_draw::TextVertical(paint, side == 0 ? 43 : 329, 387, kStart, kSmall, kSmall, 33, PlainWhiteStyle);
    }

    // 21, 22: the rule and the fuel quantities.
    SetColour(paint, learjet45_white);
    paint.Line(45, 370, 335, 370, 2);
    // The total comes first, at x 186, then the three tanks. A quantity that AssignFiveKilograms
    // returns false for is skipped, leaving its place empty.
    const struct
    {
        float32 kg, x, y;
        int32 alignment;
    } quantities[] = {{s.FuelLeftWing + s.FuelFuselage + s.FuelRightWing, 186, 337, 1},
                      {s.FuelLeftWing, 118, 302, 2},
                      {s.FuelFuselage, 215, 302, 2},
                      {s.FuelRightWing, 304, 302, 2}};
    for (const auto& fuel : quantities)
    {
        if (!learjet45_text::AssignFiveKilograms(readout_text, fuel.kg))
            continue;
        paint.Text(fuel.x, fuel.y, readout_text, kSize, fuel.alignment);
    }

    // 23 to 26: the right column.
    static const zvstring kSat = Wide(u"SAT \u00B0C");
    static const zvstring kPitchTrim("PITCH TRIM"), kFlaps("FLAPS");
    SetColour(paint, learjet45_cyan);
    paint.Text(510, 372, kSat, kSize, 2);
    paint.Text(510, 337, kPitchTrim, kSize, 2);
    paint.Text(510, 302, kFlaps, kSize, 2);
    SetColour(paint, learjet45_white);
    // When AssignReadout returns false, no SAT digits are drawn.
    if (display_frame::AssignReadout(readout_text, std::round(float64(s.StaticAirTemperature - kKelvinOffset))))
        paint.Text(550, 372, readout_text, kSize, 0);
    if (s.PitchTrimTakeoffAdvisory || s.PitchTrimTakeoffWarning)
    {
        // Red for a warning, white for an advisory alone.
        SetColour(paint, s.PitchTrimTakeoffWarning ? learjet45_red : learjet45_white);
        paint.Rect(548, 337, 52, 29, 2);
    }
    // Shown as 5 - 5 × trim: 0 gives 5.0, 0.2 gives 4.0 and 1 gives 0.0.
    learjet45_text::AssignDecimals(readout_text, float64(5 - 5 * s.PitchTrim), 1);
    if (Known(s.PitchTrim))
        paint.Text(550, 337, readout_text, kSize, 0);
    // White unless the flaps' own box says otherwise (a red pitch trim box does not carry over).
    SetColour(paint, learjet45_white);
    if (s.FlapsAdvisory || s.FlapsWarning)
    {
        SetColour(paint, s.FlapsWarning ? learjet45_red : learjet45_white);
        paint.Rect(548, 302, 35, 29, 2);
    }
    // Radians to whole degrees, so 0.349 rad × 57.3 gives 20.
    learjet45_text::AssignDecimals(readout_text, float64(s.FlapsPosition * kDegreesPerRadian), 0);
    if (Known(s.FlapsPosition))
        paint.Text(550, 302, readout_text, kSize, 0);
}

template <typename P>
void display_learjet45::DrawCASMessages(P& paint)
{
    using namespace learjet45_eicas;
    using display_draw::SetColour;
    const display_learjet45_state& s = state;
    SetColour(paint, learjet45_white);
    // These lines frame the message window's left side, from y 740 down to 409, and its bottom,
    // from x 364 to 620.
    paint.Line(364, 740, 364, 409, 2);
    paint.Line(364, 409, 620, 409, 2);

    // Each line stands 25 below the last: two shown messages take 715 and 690, and END follows at
    // 665.
    float32 y = 715;
    // A message that is shown takes its line; a flashing one in its dark phase keeps it empty.
    const auto message = [&](bool shown, bool written, const zvstring& text) {
        if (!shown)
            return;
        if (written)
            paint.Text(369, y, text, kSize, 0);
        y -= 25;
    };
    // The four leading spaces line the text up with the messages that begin with L, R or both.
    static const zvstring kParkingBrake("    EMER/PARK BRK"), kTrimBias("    PIT TRIM BIAS"),
        kSpoilers("    SPOILERS EXT"), kTakeoffTrim("    TAKEOFF TRIM"), kGear("    GEAR"),
        kEntryDoor("    ENTRY DOOR"), kAutopilot("    AP FAIL"), kRudderBoost("    RUD BOOST INOP"),
        kAuxPump("    AUX HYD PMP LO"), kAuxQuantity("    AUX HYD QTY LO"), kBrakeAccumulator("    BRK ACUM PRESS"),
        kMainPressure("    MAIN HYD PRESS"), kWheelMaster("    WHEEL MSTR"), kBusTie("    BUS TIE CLSD"),
        kCabinManual("    CAB PRESS MAN"), kPackHigh("    PACK HIGH FLOW"), kDepressurize("    EMER DEPRESS"),
        kMainQuantity("    MAIN HYDQTY LO"), kPumps("L R HYD PUMP LOW"), kCrossFlow("    HYD XFLOW ON"),
        kAutospoilers("    AUTOSPLR ARMED"), kTrimOff("    PITCH TRIM OFF"), kTakeOffTrim("    TAKE OFF TRIM"),
        kBothShutdown("L R ENG SHUTDOWN"), kLeftShutdown("L   ENG SHUTDOWN"), kRightShutdown("  R ENG SHUTDOWN"),
        kGpws("    GPWS SYS FAIL"), kEnd("END");

    // During a master warning the red warnings are written only in the flasher's on phase;
    // otherwise they are always written.
    const bool warning_written = !s.MasterWarning || s.Flasher;
    // The order of the calls is the order of the lines: warnings, then cautions, then advisories,
    // each group in its own colour.
    SetColour(paint, learjet45_red);
    message(s.ParkingBrakeWarning, warning_written, kParkingBrake);
    message(s.PitchTrimBiasWarning, warning_written, kTrimBias);
    message(s.SpoilersWarning, warning_written, kSpoilers);
    message(s.PitchTrimTakeoffWarning || s.AileronTrimTakeoffWarning || s.RudderTrimTakeoffWarning, warning_written,
            kTakeoffTrim);
    // Gear and entry door are written in every phase.
    message(s.GearWarning, true, kGear);
    message(s.EntryDoorWarning, true, kEntryDoor);

    SetColour(paint, learjet45_yellow);
    message(s.AutopilotFail, true, kAutopilot);
    // The same spoilers text can appear as a warning, a caution and an advisory, each on its own
    // line when more than one flag is set.
    message(s.SpoilersCaution, true, kSpoilers);
    message(s.RudderBoostCaution, true, kRudderBoost);
    message(s.AuxiliaryHydraulicPumpPressureLow, true, kAuxPump);
    message(s.AuxiliaryHydraulicQuantityLow, true, kAuxQuantity);
    message(s.BrakeAccumulatorPressureWarning, true, kBrakeAccumulator);
    message(s.MainHydraulicPressureWarning, true, kMainPressure);

    SetColour(paint, learjet45_white);
    message(s.WheelMaster, true, kWheelMaster);
    // The parking brake advisory goes blank in the flasher's off phase only when it is flagged as
    // flashing.
    message(s.ParkingBrakeAdvisory, !s.ParkingBrakeAdvisoryFlashing || s.Flasher, kParkingBrake);
    message(s.BusTieClosed, true, kBusTie);
    message(s.CabinPressureManual, true, kCabinManual);
    message(s.PackHighFlow, true, kPackHigh);
    message(s.EmergencyDepressurization, true, kDepressurize);
    message(s.MainHydraulicQuantityLow, true, kMainQuantity);
    message(s.LeftEngineHydraulicPumpWarning || s.RightEngineHydraulicPumpWarning, true, kPumps);
    message(s.HydraulicCrossFlow, true, kCrossFlow);
    message(s.AutospoilerArmed, true, kAutospoilers);
    message(s.PitchTrimBias, true, kTrimBias);
    message(s.PitchTrimOff, true, kTrimOff);
    message(s.SpoilersAdvisory, true, kSpoilers);
    message(s.PitchTrimTakeoffAdvisory || s.AileronTrimTakeoffAdvisory || s.RudderTrimTakeoffAdvisory, true,
            kTakeOffTrim);
    message(s.RudderBoostAdvisory, true, kRudderBoost);
    // Both engines give L R, the left alone gives L, and otherwise the right is named.
    message(s.LeftEngineShutdown || s.RightEngineShutdown, true,
            s.LeftEngineShutdown && s.RightEngineShutdown ? kBothShutdown
            : s.LeftEngineShutdown                        ? kLeftShutdown
                                                          : kRightShutdown);
    message(s.GPWSSystemFail, true, kGpws);

    SetColour(paint, learjet45_cyan);
    // END is drawn at x 492 on the line after the last message, or at 715 when none is shown.
    paint.Text(492, y, kEnd, kSize, 1);
}

template <typename P>
void display_learjet45::DrawPageMenu(P& paint, int32 page)
{
    static const zvstring kNames[7] = {zvstring("SUMRY"), zvstring("ELEC"), zvstring("HYD"), zvstring("ECS"),
                                       zvstring("FLT"),   zvstring("FUEL"), zvstring("CAS")};
    static constexpr float32 kX[7] = {70, 150, 230, 310, 390, 470, 560};
    display_draw::SetColour(paint, learjet45_white);
    for (int32 i = 0; i < 7; ++i)
    {
        // Pages 1 to 6 frame their name; CAS is never framed.
        if (i < 6 && page == i + 1)
            display_draw::TextFramed(paint, kX[i], 30, kNames[i], learjet45_eicas::kSize, 2, 17);
        else
            paint.Text(kX[i], 30, kNames[i], learjet45_eicas::kSize, 17);
    }
}

template <typename P>
void display_learjet45::DrawSystemPage(P& paint, int32 page)
{
    // The two rules bound the band, and DrawTcasPage and each page method receive its lower and
    // upper edges.
    display_draw::SetColour(paint, learjet45_white);
    paint.Line(10, kPageUpper, 620, kPageUpper, 2);
    paint.Line(10, kPageLower, 620, kPageLower, 2);
    // The TCAS page replaces whichever page is selected.
    if (state.TCASVisible)
    {
        DrawTcasPage(paint, kPageLower, kPageUpper);
        return;
    }
    // Page 10 is the checklist index; page 7 and any other number leave the band empty between its
    // rules.
    switch (page)
    {
    case 1:
        DrawSummaryPage(paint, kPageLower, kPageUpper);
        break;
    case 2:
        DrawElectricalPage(paint, kPageLower, kPageUpper);
        break;
    case 3:
        DrawHydraulicsPage(paint, kPageLower, kPageUpper);
        break;
    case 4:
        DrawEnvironmentalPage(paint, kPageLower, kPageUpper);
        break;
    case 5:
        DrawFlightControlsPage(paint, kPageLower, kPageUpper);
        break;
    case 6:
        DrawFuelPage(paint, kPageLower, kPageUpper);
        break;
    case 10:
        DrawChecklistIndexPage(paint, kPageLower, kPageUpper);
        break;
    default:
        break;
    }
}
