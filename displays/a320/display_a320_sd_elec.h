/*
 * Draws the electrical system display page from display_a320_state, which is filled through the
 * kElecInputs table. RenderElectricalPage builds one static reader from kElecTable's entries and
 * hands DrawElecPage and DrawElecLines to PaintSdPage. DrawElecPage draws boxes, labels, values
 * and bars, mostly from static layout tables (DcSources, Generators, BusBars) whose member
 * pointers let one drawer serve several sources. Every colour comes from ValueColour or
 * LabelColour, fed by range checks on the raw state values. DrawElecLines sets green once and then
 * draws every connection, so none of its helpers picks a colour of its own.
 */
#pragma once
// The electrical page (screen 5): batteries and transformer rectifiers, the engine generators, the
// APU generator and external power in their boxes, the emergency sources as labels, the bus bars,
// the IDG temperatures, then the green lines of what feeds what.
//
// Every value is judged against its limits whether or not its box shows it, so a label can turn
// amber beside an "OFF". A value that is not a number counts as out of its limits. Two asymmetries
// are kept as the page is specified: IDG 1 shows "LO PR" only while engine 1 runs, IDG 2 whether or
// not engine 2 runs; and the APU's line to the AC buses needs the APU master and the APU available,
// not its generator. The emergency generator, static inverter and essential TR inputs are read and
// kept for other users; nothing here draws them.
#include "displays/a320/display_a320_sd.h"

namespace display_a320_sd
{
// Each entry pairs an input name with the state member it fills: Flag for a bool member, Float for
// a float32 member. kElecTable is built from this list by WithLowerArea, and its entries feed the
// reader in RenderElectricalPage.
inline constexpr entry kElecInputs[] = {
    entry::Flag("DCBatteryBusAvailable", &display_a320_state::DCBatteryBusAvailable),
    entry::Flag("DCEssentialBusAvailable", &display_a320_state::DCEssentialBusAvailable),
    entry::Flag("DCEssentialBusShed", &display_a320_state::DCEssentialBusShed),
    entry::Flag("DCBus1Available", &display_a320_state::DCBus1Available),
    entry::Flag("DCBus2Available", &display_a320_state::DCBus2Available),
    entry::Flag("ACEssentialBusAvailable", &display_a320_state::ACEssentialBusAvailable),
    entry::Flag("ACEssentialBusShed", &display_a320_state::ACEssentialBusShed),
    entry::Flag("ACEssentialFeed", &display_a320_state::ACEssentialFeed),
    entry::Flag("ACBus1Available", &display_a320_state::ACBus1Available),
    entry::Flag("ACBus2Available", &display_a320_state::ACBus2Available),
    entry::Flag("GalleyShed", &display_a320_state::GalleyShed),
    entry::Flag("Battery1Master", &display_a320_state::Battery1Master),
    entry::Float("Battery1Voltage", &display_a320_state::Battery1Voltage),
    entry::Float("Battery1Current", &display_a320_state::Battery1Current),
    entry::Flag("Battery1Contactor", &display_a320_state::Battery1Contactor),
    entry::Flag("Battery2Master", &display_a320_state::Battery2Master),
    entry::Float("Battery2Voltage", &display_a320_state::Battery2Voltage),
    entry::Float("Battery2Current", &display_a320_state::Battery2Current),
    entry::Flag("Battery2Contactor", &display_a320_state::Battery2Contactor),
    entry::Float("Transformer1Voltage", &display_a320_state::Transformer1Voltage),
    entry::Float("Transformer1Current", &display_a320_state::Transformer1Current),
    entry::Float("Transformer2Voltage", &display_a320_state::Transformer2Voltage),
    entry::Float("Transformer2Current", &display_a320_state::Transformer2Current),
    entry::Flag("EssentialTransformerContactor", &display_a320_state::EssentialTransformerContactor),
    entry::Float("EssentialTransformerVoltage", &display_a320_state::EssentialTransformerVoltage),
    entry::Float("EssentialTransformerCurrent", &display_a320_state::EssentialTransformerCurrent),
    entry::Flag("Generator1", &display_a320_state::Generator1),
    entry::Flag("Generator1Available", &display_a320_state::Generator1Available),
    entry::Float("Generator1LoadFraction", &display_a320_state::Generator1LoadFraction),
    entry::Float("Generator1Voltage", &display_a320_state::Generator1Voltage),
    entry::Float("Generator1Frequency", &display_a320_state::Generator1Frequency),
    entry::Flag("Generator2", &display_a320_state::Generator2),
    entry::Flag("Generator2Available", &display_a320_state::Generator2Available),
    entry::Float("Generator2LoadFraction", &display_a320_state::Generator2LoadFraction),
    entry::Float("Generator2Voltage", &display_a320_state::Generator2Voltage),
    entry::Float("Generator2Frequency", &display_a320_state::Generator2Frequency),
    entry::Flag("APUAvailable", &display_a320_state::APUAvailable),
    entry::Flag("APUMaster", &display_a320_state::APUMaster),
    entry::Flag("APUGenerator", &display_a320_state::APUGenerator),
    entry::Float("APUGeneratorLoadFraction", &display_a320_state::APUGeneratorLoadFraction),
    entry::Float("APUGeneratorVoltage", &display_a320_state::APUGeneratorVoltage),
    entry::Float("APUGeneratorFrequency", &display_a320_state::APUGeneratorFrequency),
    entry::Flag("ExternalPower", &display_a320_state::ExternalPower),
    entry::Flag("ExternalPowerAvailable", &display_a320_state::ExternalPowerAvailable),
    entry::Float("ExternalPowerVoltage", &display_a320_state::ExternalPowerVoltage),
    entry::Float("ExternalPowerFrequency", &display_a320_state::ExternalPowerFrequency),
    entry::Float("EmergencyGeneratorVoltage", &display_a320_state::EmergencyGeneratorVoltage),
    entry::Float("EmergencyGeneratorCurrent", &display_a320_state::EmergencyGeneratorCurrent),
    entry::Float("EmergencyGeneratorFrequency", &display_a320_state::EmergencyGeneratorFrequency),
    entry::Float("StaticInverterVoltage", &display_a320_state::StaticInverterVoltage),
    entry::Float("StaticInverterFrequency", &display_a320_state::StaticInverterFrequency),
    entry::Float("IDG1InletTemperature", &display_a320_state::IDG1InletTemperature),
    entry::Float("IDG1OutletTemperature", &display_a320_state::IDG1OutletTemperature),
    entry::Flag("IDG1OilPressureLow", &display_a320_state::IDG1OilPressureLow),
    entry::Flag("IDG1Disconnected", &display_a320_state::IDG1Disconnected),
    entry::Float("IDG2InletTemperature", &display_a320_state::IDG2InletTemperature),
    entry::Float("IDG2OutletTemperature", &display_a320_state::IDG2OutletTemperature),
    entry::Flag("IDG2OilPressureLow", &display_a320_state::IDG2OilPressureLow),
    entry::Flag("IDG2Disconnected", &display_a320_state::IDG2Disconnected),
    entry::Flag("Engine1Running", &display_a320_state::Engine1Running),
    entry::Flag("Engine2Running", &display_a320_state::Engine2Running),
};
// Evaluated at compile time; RenderElectricalPage uses only its entries.
inline constexpr auto kElecTable = WithLowerArea(kElecInputs);
}  // namespace display_a320_sd

namespace display_a320_elec
{
using display_a320_sd::kTextSize;
using state_type = display_a320_state;

// One text line below another; every line and outline of the page is 2 wide.
inline constexpr float32 kLine = 26.1f;
inline constexpr float32 kWidth = 2;

// Limits: within them a value is green, outside amber.
inline constexpr float32 kDcVoltageLow = 25;
// DC voltages from 25 to 31 inclusive are green. A reading of 24.9 or 31.1 turns the value amber,
// and through DrawDcSource the box label too.
inline constexpr float32 kDcVoltageHigh = 31;
inline constexpr float32 kBatteryCurrentLow = -5;  // a stronger discharge is a caution
// A TR delivering under 5 A is a caution. Neither source type has an upper current limit.
inline constexpr float32 kTrCurrentLow = 5;
// Load is a fraction, where 1 means full load. So 1.05, shown as 105 %, is amber, and any negative
// load passes AtMost and stays green.
inline constexpr float32 kAcLoadHigh = 1;
// These AC voltage and frequency bands serve the engine generators, the APU generator and external
// power alike.
inline constexpr float32 kAcVoltageLow = 110;
inline constexpr float32 kAcVoltageHigh = 120;
inline constexpr float32 kAcFrequencyLow = 390;
inline constexpr float32 kAcFrequencyHigh = 410;
inline constexpr float32 kIdgHot = 420.15f;       // 147 degrees C: the value turns amber
inline constexpr float32 kIdgOverheat = 458.15f;  // 185 degrees C: the label too
// Temperatures arrive in kelvin. Subtracting this gives Celsius, so 400 K becomes 126.85.
inline constexpr float64 kKelvinToCelsius = 273.15;

// Written so that a value that is not a number fails.
inline bool Within(float32 value, float32 low, float32 high) { return value >= low && value <= high; }
inline bool AtLeast(float32 value, float32 low) { return value >= low; }
inline bool AtMost(float32 value, float32 high) { return value <= high; }

// Values are green when normal and labels white, and both go amber otherwise. A caller picks the
// helper by what it draws, not by the check.
inline const float32* ValueColour(bool normal) { return normal ? a320_green : a320_amber; }
inline const float32* LabelColour(bool normal) { return normal ? a320_white : a320_amber; }

// Unit suffixes. Each begins with a space, so when drawn left-aligned from the value's right edge
// it stands apart from the digits.
struct units
{
    zvstring volts{" V"};
    zvstring amperes{" A"};
    zvstring percent{" %"};
    zvstring hertz{" HZ"};
};

// Constructed on the first call and shared by every later draw.
inline const units& Units()
{
    static const units shown;
    return shown;
}

inline const zvstring& OffText()
{
    static const zvstring off("OFF");
    return off;
}

// Sets the colour before every text, so no caller depends on a colour left by an earlier draw. As
// the callers use it, alignment 0 starts the text at x, 1 centres it on x and 2 ends it at x.
template <typename P>
void DrawText(P& paint, float32 x, float32 y, const zvstring& text, const float32* colour, int32 alignment)
{
    display_draw::SetColour(paint, colour);
    paint.Text(x, y, text, kTextSize, alignment);
}

// A unit begins where its value, right-aligned at the same point, ends.
template <typename P>
void DrawUnit(P& paint, float32 x, float32 y, const zvstring& unit)
{
    DrawText(paint, x, y, unit, a320_bright_cyan, 0);
}

// Formats the value with no decimals, right-aligns it at x, then starts the unit at the same x.
// For example, 28 V gives "28" ending at x and " V" beginning there.
template <typename P>
void DrawValue(P& paint, float32 x, float32 y, float64 value, const float32* colour, const zvstring& unit)
{
    zvstring digits;
    display_frame::AssignDecimals(digits, value, 0);
    DrawText(paint, x, y, digits, colour, 2);
    DrawUnit(paint, x, y, unit);
}

// A box's label: its name ending and its number beginning at the point.
template <typename P>
void DrawLabel(P& paint, float32 x, float32 y, const zvstring& name, const float32* name_colour,
               const zvstring& number, const float32* number_colour)
{
    // The name is right-aligned and the number left-aligned at x, so "BAT" and "  1" meet at the
    // point. The number strings carry their own leading spaces as the gap.
    DrawText(paint, x, y, name, name_colour, 2);
    DrawText(paint, x, y, number, number_colour, 0);
}

// The box is given as x, y, width and height, outlined in box grey at kWidth.
template <typename P>
void DrawOutline(P& paint, const float32 (&box)[4])
{
    display_draw::SetColour(paint, a320_box_grey);
    paint.Rect(box[0], box[1], box[2], box[3], kWidth);
}

// The two-line DC sources: batteries (values only while switched on) and transformer rectifiers.
struct dc_source
{
    // x, y, width and height, passed straight to DrawOutline.
    float32 box[4];
    // The label's join point. The voltage and current right-align at label_x, one and two kLine
    // below label_y.
    float32 label_x, label_y;
    zvstring name, number;
    // The state is read through these pointers, so one drawer serves all four boxes.
    float32 state_type::*voltage;
    float32 state_type::*current;
    // kBatteryCurrentLow for the batteries, kTrCurrentLow for the TRs.
    float32 current_low;
    bool state_type::*on;  // null: always shown
    float32 off_x;         // "OFF" ends here on the current's line
};

// A static array of four, built on the first call. The two batteries come first, each with a
// master switch and an off_x. The two TRs follow, each with a null switch and an off_x of 0 that
// DrawDcSource never reads.
inline const dc_source (&DcSources())[4]
{
    static const dc_source sources[4] = {
        {{122, 570, 100, 82}, 182, 625, zvstring("BAT"), zvstring("  1"), &state_type::Battery1Voltage,
         &state_type::Battery1Current, kBatteryCurrentLow, &state_type::Battery1Master, 202},
        {{454, 570, 100, 82}, 515, 625, zvstring("BAT"), zvstring("  2"), &state_type::Battery2Voltage,
         &state_type::Battery2Current, kBatteryCurrentLow, &state_type::Battery2Master, 535},
        {{24, 404, 100, 82}, 85, 458, zvstring("TR"), zvstring("  1"), &state_type::Transformer1Voltage,
         &state_type::Transformer1Current, kTrCurrentLow, nullptr, 0},
        {{550, 404, 100, 82}, 610, 458, zvstring("TR"), zvstring("  2"), &state_type::Transformer2Voltage,
         &state_type::Transformer2Current, kTrCurrentLow, nullptr, 0},
    };
    return sources;
}

// The label is coloured from both values before the switch is checked, so a battery switched off
// at 24 V still shows an amber label above its "OFF". For example, BAT 1 switched on at 28 V and
// -7 A shows a green 28 V, an amber -7 A (below -5) and an amber label.
template <typename P>
void DrawDcSource(P& paint, const state_type& state, const dc_source& source)
{
    DrawOutline(paint, source.box);
    const float32 voltage = state.*source.voltage;
    const float32 current = state.*source.current;
    const bool voltage_normal = Within(voltage, kDcVoltageLow, kDcVoltageHigh);
    const bool current_normal = AtLeast(current, source.current_low);
    const float32* label = LabelColour(voltage_normal && current_normal);
    DrawLabel(paint, source.label_x, source.label_y, source.name, label, source.number, label);
    const float32 x = source.label_x;
    // Only a non-null switch that reads false hides the values, so both TRs always reach the value
    // lines.
    if (source.on && !(state.*source.on))
    {
        // Right-aligned on the current's line at off_x, 20 to the right of the label point for
        // either battery.
        DrawText(paint, source.off_x, source.label_y - 2 * kLine, OffText(), a320_white, 2);
        return;
    }
    DrawValue(paint, x, source.label_y - kLine, voltage, ValueColour(voltage_normal), Units().volts);
    DrawValue(paint, x, source.label_y - 2 * kLine, current, ValueColour(current_normal), Units().amperes);
}

// An AC source's three values against the AC limits; each out-of-range value turns the label.
struct ac_values
{
    // Inputs are kept as given. The load stays a fraction until DrawAcValues scales it to per
    // cent.
    float32 load, voltage, frequency;
    // Computed once in the constructor, so the label colour and each value's colour come from the
    // same checks.
    bool load_normal, voltage_normal, frequency_normal;

    // A source at load 0.4, 115 V and 400 Hz is normal throughout. At 415 Hz only frequency_normal
    // is false, which turns the frequency and the label amber.
    ac_values(float32 load_in, float32 voltage_in, float32 frequency_in)
        : load(load_in), voltage(voltage_in), frequency(frequency_in), load_normal(AtMost(load_in, kAcLoadHigh)),
          voltage_normal(Within(voltage_in, kAcVoltageLow, kAcVoltageHigh)),
          frequency_normal(Within(frequency_in, kAcFrequencyLow, kAcFrequencyHigh))
    {
    }
    // White only while all three checks pass.
    const float32* Label() const { return LabelColour(load_normal && voltage_normal && frequency_normal); }
};

// Load in per cent, voltage and frequency on the three lines under the label.
template <typename P>
void DrawAcValues(P& paint, float32 x, float32 label_y, const ac_values& values)
{
    // For a label at y 250, load sits at 223.9, voltage at 197.8 and frequency at 171.7. The load
    // is widened to float64 before multiplying by 100, so 0.42 shows as 42 %.
    DrawValue(paint, x, label_y - kLine, float64(values.load) * 100, ValueColour(values.load_normal), Units().percent);
    DrawValue(paint, x, label_y - 2 * kLine, values.voltage, ValueColour(values.voltage_normal), Units().volts);
    DrawValue(paint, x, label_y - 3 * kLine, values.frequency, ValueColour(values.frequency_normal), Units().hertz);
}

// One engine generator's layout and the state members behind it. Generators() holds both.
struct generator
{
    float32 box[4];
    float32 label_x, label_y;
    zvstring number;
    // The generator switch. Together with online it picks one of DrawGenerator's three displays.
    bool state_type::*on;
    bool state_type::*online;  // line contactor closed
    bool state_type::*driven;  // its engine runs
    float32 state_type::*load;
    float32 state_type::*voltage;
    float32 state_type::*frequency;
    float32 off_x;  // "OFF" centred here
};

// A static array built on the first call: GEN 1 on the left and GEN 2 on the right, each with its
// own centre for "OFF".
inline const generator (&Generators())[2]
{
    static const generator generators[2] = {
        {{24, 172, 100, 108}, 80, 250, zvstring("  1"), &state_type::Generator1, &state_type::Generator1Available,
         &state_type::Engine1Running, &state_type::Generator1LoadFraction, &state_type::Generator1Voltage,
         &state_type::Generator1Frequency, 70},
        {{550, 172, 100, 108}, 607, 250, zvstring("  2"), &state_type::Generator2, &state_type::Generator2Available,
         &state_type::Engine2Running, &state_type::Generator2LoadFraction, &state_type::Generator2Voltage,
         &state_type::Generator2Frequency, 597},
    };
    return generators;
}

// Switched on and on line: values; on but not on line: amber zeros and "xx"; off: "OFF".
template <typename P>
void DrawGenerator(P& paint, const state_type& state, const generator& gen)
{
    static const zvstring name("GEN");
    static const zvstring zero("0");
    static const zvstring failed("xx");
    DrawOutline(paint, gen.box);
    const float32 x = gen.label_x;
    const float32 y = gen.label_y;
    // Real values need both the switch and the line contactor. The label then follows the three AC
    // checks.
    if (state.*gen.on && state.*gen.online)
    {
        const ac_values values(state.*gen.load, state.*gen.voltage, state.*gen.frequency);
        DrawLabel(paint, x, y, name, values.Label(), gen.number, values.Label());
        DrawAcValues(paint, x, y, values);
    }
    else if (state.*gen.on)
    {
        // Switched on but off line, everything is amber and uses fixed zeros and "xx" instead of
        // the state's load, voltage and frequency.
        DrawLabel(paint, x, y, name, a320_amber, gen.number, a320_amber);
        DrawText(paint, x, y - kLine, zero, a320_amber, 2);
        DrawUnit(paint, x, y - kLine, Units().percent);
        DrawText(paint, x, y - 2 * kLine, zero, a320_amber, 2);
        DrawUnit(paint, x, y - 2 * kLine, Units().volts);
        DrawText(paint, x, y - 3 * kLine, failed, a320_amber, 2);
        DrawUnit(paint, x, y - 3 * kLine, Units().hertz);
    }
    else
    {
        // Switched off, the name stays white, while the number turns amber when this generator's
        // engine is not running.
        DrawLabel(paint, x, y, name, a320_white, gen.number, state.*gen.driven ? a320_white : a320_amber);
        // Centred at off_x on the voltage's line, two kLine below the label.
        DrawText(paint, gen.off_x, y - 2 * kLine, OffText(), a320_white, 1);
    }
}

// No box while the APU master is off; values while its generator is on and the APU available.
template <typename P>
void DrawApuGenerator(P& paint, const state_type& state)
{
    static const zvstring name("APU GEN");
    // The box spans x 277 to 377. The name is centred at 327 and the values right-align at 337.
    constexpr float32 kBox[4] = {277, 172, 100, 108};
    constexpr float32 kCentre = 327;
    constexpr float32 kValues = 337;
    constexpr float32 kLabelY = 250;
    // With the master off, only the white name is drawn, with no box and no values.
    if (!state.APUMaster)
    {
        DrawText(paint, kCentre, kLabelY, name, a320_white, 1);
        return;
    }
    DrawOutline(paint, kBox);
    // Master on and generator off: an amber name and a white "OFF" on the voltage's line.
    if (!state.APUGenerator)
    {
        DrawText(paint, kCentre, kLabelY, name, a320_amber, 1);
        DrawText(paint, kCentre, kLabelY - 2 * kLine, OffText(), a320_white, 1);
        return;
    }
    // Once the generator is on, the label takes the AC checks even while the APU is not available.
    // It can then turn amber with no values drawn under it.
    const ac_values values(state.APUGeneratorLoadFraction, state.APUGeneratorVoltage, state.APUGeneratorFrequency);
    DrawText(paint, kCentre, kLabelY, name, values.Label(), 1);
    if (state.APUAvailable)
        DrawAcValues(paint, kValues, kLabelY, values);
}

// A source that can only be named: its label and a triangle of its apex and the two base corners
// 10 to either side, 10 below (apex up) or above (apex down).
template <typename P>
void DrawEmergencySource(P& paint, float32 x, float32 y, const zvstring& name, float32 apex_x, float32 apex_y,
                         bool apex_up)
{
    DrawText(paint, x, y, name, a320_white, 0);
    // With apex_up the base lies 10 below the apex. ESS TR's apex at 296, 497 gives base corners
    // at 286 and 306, y 487.
    const float32 base_y = apex_up ? apex_y - 10 : apex_y + 10;
    // The triangle takes the colour DrawText has just set, white.
    display_draw::Triangle(paint, apex_x, apex_y, apex_x + 10, base_y, apex_x - 10, base_y, kWidth);
}

// Reads no state: both labels and triangles are drawn the same way on every frame.
template <typename P>
void DrawEmergencySources(P& paint)
{
    static const zvstring emergency_generator("EMER GEN");
    static const zvstring essential_tr("ESS TR");
    // EMER GEN's triangle points down, from its apex at 424 to a base at 434, just below its label
    // at 437.
    DrawEmergencySource(paint, 385, 437, emergency_generator, 385, 424, false);
    DrawEmergencySource(paint, 250, 460, essential_tr, 296, 497, true);
}

// Box and label while external power is available, its values while it is also on.
template <typename P>
void DrawExternalPower(P& paint, const state_type& state)
{
    static const zvstring name("EXT PWR");
    constexpr float32 kBox[4] = {417, 172, 100, 108};
    constexpr float32 kValues = 477;
    constexpr float32 kLabelY = 250;
    // External power that is not available draws nothing at all, not even its name.
    if (!state.ExternalPowerAvailable)
        return;
    DrawOutline(paint, kBox);
    // The label follows both checks even while the power is available but not on, when no values
    // are drawn.
    const bool voltage_normal = Within(state.ExternalPowerVoltage, kAcVoltageLow, kAcVoltageHigh);
    const bool frequency_normal = Within(state.ExternalPowerFrequency, kAcFrequencyLow, kAcFrequencyHigh);
    // Centred at 467, the middle of the box from 417 to 517. The values right-align 10 further
    // right, at kValues.
    DrawText(paint, 467, kLabelY, name, LabelColour(voltage_normal && frequency_normal), 1);
    if (!state.ExternalPower)
        return;
    // External power has no load line, so its voltage and frequency sit one and two kLine under
    // the label.
    DrawValue(paint, kValues, kLabelY - kLine, state.ExternalPowerVoltage, ValueColour(voltage_normal),
              Units().volts);
    DrawValue(paint, kValues, kLabelY - 2 * kLine, state.ExternalPowerFrequency, ValueColour(frequency_normal),
              Units().hertz);
}

// Two white lines, left-aligned at x 142 on the generator label's baseline, drawn only while the
// galley is shed.
template <typename P>
void DrawGalleyShed(P& paint, const state_type& state)
{
    static const zvstring galley("Galley");
    static const zvstring shed("Shed");
    if (!state.GalleyShed)
        return;
    DrawText(paint, 142, 250, galley, a320_white, 0);
    DrawText(paint, 142, 250 - kLine, shed, a320_white, 0);
}

// A filled grey bar with its name centred on it. BusBars() lists all seven.
struct bus_bar
{
    // The filled rectangle as x, y, width and height.
    float32 x, y, w, h;
    // The centre of the name. In every entry name_y is 2 above the bar's y.
    float32 name_x, name_y;
    zvstring name;
    bool state_type::*powered;
    bool state_type::*shed;  // null: never shed
    // The y at which "SHED" is centred, below the bar. It is used only when shed is non-null.
    float32 shed_y;
};

// A static array of seven. DC BAT, DC ESS and AC ESS sit in the middle, with DC 1, DC 2, AC 1 and
// AC 2 at the sides. Only the two essential bars can show "SHED".
inline const bus_bar (&BusBars())[7]
{
    static const bus_bar bars[7] = {
        {289.5f, 596, 95, 30, 337, 598, zvstring("DC BAT"), &state_type::DCBatteryBusAvailable, nullptr, 0},
        {260, 506, 154, 30, 337, 508, zvstring("DC ESS"), &state_type::DCEssentialBusAvailable,
         &state_type::DCEssentialBusShed, 479.9f},
        {260, 336, 154, 30, 337, 338, zvstring("AC ESS"), &state_type::ACEssentialBusAvailable,
         &state_type::ACEssentialBusShed, 309.9f},
        {16, 540, 95, 30, 63.5f, 542, zvstring("DC 1"), &state_type::DCBus1Available, nullptr, 0},
        {563, 540, 95, 30, 610.5f, 542, zvstring("DC 2"), &state_type::DCBus2Available, nullptr, 0},
        {16, 336, 154, 30, 93, 338, zvstring("AC 1"), &state_type::ACBus1Available, nullptr, 0},
        {504, 336, 154, 30, 581, 338, zvstring("AC 2"), &state_type::ACBus2Available, nullptr, 0},
    };
    return bars;
}

template <typename P>
void DrawBusBars(P& paint, const state_type& state)
{
    static const zvstring shed("SHED");
    for (const bus_bar& bar : BusBars())
    {
        display_draw::SetColour(paint, a320_box_grey);
        paint.FillRect(bar.x, bar.y, bar.w, bar.h);
        // The name is green while its bus is powered, amber otherwise.
        DrawText(paint, bar.name_x, bar.name_y, bar.name, ValueColour(state.*bar.powered), 1);
        // The pointer is tested first, so the five bars with a null shed member never read through
        // it.
        if (bar.shed && state.*bar.shed)
            DrawText(paint, bar.name_x, bar.shed_y, shed, a320_amber, 1);
    }
}

// One IDG's colours and figures.
struct idg_reading
{
    // Amber once the outlet passes kIdgOverheat, the oil pressure is low or the IDG is
    // disconnected. Low pressure counts here even with the engine stopped, although IDG 1's "LO
    // PR" text needs engine 1 running.
    const float32* label;
    // Amber whenever its engine is not running.
    const float32* number;
    // Green up to kIdgHot and amber above. An outlet temperature that is not a number fails AtMost
    // and goes amber.
    const float32* temperature;
    zvstring celsius;  // outlet, truncated toward zero; empty for a temperature with no value
    zvstring rise;     // outlet over inlet, truncated toward zero; empty the same way

    // Take outlet 430 K and inlet 380 K, with normal pressure, connected and the engine running.
    // The label is white (430 <= 458.15), the number white, the temperature amber (430 > 420.15),
    // celsius "156" and rise "50".
    idg_reading(float32 outlet, float32 inlet, bool low_pressure, bool disconnected, bool driven)
        : label(LabelColour(AtMost(outlet, kIdgOverheat) && !low_pressure && !disconnected)),
          number(driven ? a320_white : a320_amber), temperature(ValueColour(AtMost(outlet, kIdgHot)))
    {
        display_frame::AssignReadout(celsius, float64(outlet) - kKelvinToCelsius, 0, float64(outlet));
        // std::trunc drops the fraction before formatting, so a rise of 49.9 K shows as 49.
        display_frame::AssignReadout(rise, std::trunc(float64(outlet) - float64(inlet)));
    }
};

// The baseline of both IDG lines. The caution text sits kLine lower at 103.9, and the rise text at
// kIdgRiseY.
inline constexpr float32 kIdgY = 130;
inline constexpr float32 kIdgRiseY = 100;

inline const zvstring& LowPressureText()
{
    static const zvstring low_pressure("LO PR");
    return low_pressure;
}

inline const zvstring& DisconnectedText()
{
    static const zvstring disconnected("DISC");
    return disconnected;
}

// Measures text at kTextSize. h is filled as well but not returned. The IDG drawers use the width
// to lay pieces end to end.
template <typename P>
float32 TextWidth(P& paint, const zvstring& text)
{
    float32 w = 0, h = 0;
    paint.TextSize(text, kTextSize, w, h);
    return w;
}

// Left to right from x 33: label, number, degree mark, then the temperature ending where a field
// of " 1234" after the mark ends.
template <typename P>
void DrawIdg1(P& paint, const state_type& state)
{
    // The trailing spaces in "IDG " and "1 " are part of the measured widths and so set the gaps
    // between pieces.
    static const zvstring label("IDG ");
    static const zvstring number("1 ");
    static const zvstring degrees("\xB0" "C");
    static const zvstring field(" 1234");
    static const zvstring rise_unit(" RISE");
    const idg_reading idg(state.IDG1OutletTemperature, state.IDG1InletTemperature, state.IDG1OilPressureLow,
                          state.IDG1Disconnected, state.Engine1Running);
    constexpr float32 kLeft = 33;
    float32 x = kLeft;
    DrawText(paint, x, kIdgY, label, idg.label, 0);
    // Each piece starts where the previous one's measured width ends.
    x += TextWidth(paint, label);
    DrawText(paint, x, kIdgY, number, idg.number, 0);
    x += TextWidth(paint, number);
    DrawText(paint, x, kIdgY, degrees, a320_cyan, 0);
    // Right alignment at this point keeps the temperature's last digit in place whether it has two
    // digits or three.
    x += TextWidth(paint, degrees) + TextWidth(paint, field);
    DrawText(paint, x, kIdgY, idg.celsius, idg.temperature, 2);

    // "LO PR" takes the caution line ahead of "DISC". A disconnected IDG with low pressure and a
    // running engine shows only "LO PR", while with engine 1 stopped it shows "DISC".
    if (state.IDG1OilPressureLow && state.Engine1Running)
        DrawText(paint, kLeft, kIdgY - kLine, LowPressureText(), a320_amber, 0);
    else if (state.IDG1Disconnected)
        DrawText(paint, kLeft, kIdgY - kLine, DisconnectedText(), a320_amber, 0);

    zvstring rise(idg.rise);
    rise += rise_unit;
    // The figure and its unit form one string, right-aligned at 224, for example "50 RISE".
    DrawText(paint, 224, kIdgRiseY, rise, a320_green, 2);
}

// The mirror, right to left from x 658: label, number, degree mark, then the temperature.
template <typename P>
void DrawIdg2(P& paint, const state_type& state)
{
    // Each piece is right-aligned where the previous one began, so the leading and trailing spaces
    // in these strings make the gaps.
    static const zvstring label(" IDG ");
    static const zvstring number("2 ");
    static const zvstring degrees(" \xB0" "C ");
    static const zvstring rise_label("RISE ");
    const idg_reading idg(state.IDG2OutletTemperature, state.IDG2InletTemperature, state.IDG2OilPressureLow,
                          state.IDG2Disconnected, state.Engine2Running);
    constexpr float32 kRight = 658;
    float32 x = kRight;
    DrawText(paint, x, kIdgY, label, idg.label, 2);
    x -= TextWidth(paint, label);
    DrawText(paint, x, kIdgY, number, idg.number, 2);
    x -= TextWidth(paint, number);
    DrawText(paint, x, kIdgY, degrees, a320_cyan, 2);
    // The temperature ends where " °C " begins. Read left to right, the line runs digits, degree
    // mark, "2", "IDG".
    x -= TextWidth(paint, degrees);
    DrawText(paint, x, kIdgY, idg.celsius, idg.temperature, 2);

    // "LO PR" takes the caution line ahead of "DISC", right-aligned at kRight.
    if (state.IDG2OilPressureLow)
        DrawText(paint, kRight, kIdgY - kLine, LowPressureText(), a320_amber, 2);
    else if (state.IDG2Disconnected)
        DrawText(paint, kRight, kIdgY - kLine, DisconnectedText(), a320_amber, 2);

    // The label comes first and the figure after it, left-aligned at 460, for example "RISE 50".
    zvstring rise(rise_label);
    rise += idg.rise;
    DrawText(paint, 460, kIdgRiseY, rise, a320_green, 0);
}

// ---- the lines

struct line
{
    // End points in page units, drawn by DrawLine at kWidth.
    float32 x0, y0, x1, y1;
};

// Between the AC buses, the TRs, the DC buses and the DC ESS and DC BAT bars.
inline constexpr line kFixedLines[] = {
    {73, 367, 73, 403}, {73, 486, 73, 539}, {110, 552, 306, 552}, {306, 535, 306, 596},
    {603, 367, 603, 403}, {603, 486, 603, 539},
};
// The top edge of the generator, APU and external power boxes: y 172 plus height 108 is 280.
inline constexpr float32 kRiserBottom = 280;
// The height of the horizontal tie, above the AC bus bars at y 336.
inline constexpr float32 kTieY = 305;
inline constexpr line kTie = {73, kTieY, 603, kTieY};
// From the tie down to AC 1 at x 73 and AC 2 at x 603. Both feed cases draw these.
inline constexpr line kFeeds[] = {{73, kTieY, 73, 336}, {603, kTieY, 603, 336}};

template <typename P>
void DrawLine(P& paint, const line& l)
{
    paint.Line(l.x0, l.y0, l.x1, l.y1, kWidth);
}

// A vertical line from a source box's top up to the tie's height.
template <typename P>
void DrawRiser(P& paint, float32 x)
{
    paint.Line(x, kRiserBottom, x, kTieY, kWidth);
}

// The first source on line feeds both AC buses: both generators each their own, else one source
// over the tie.
template <typename P>
void DrawAcFeed(P& paint, const state_type& state)
{
    // A generator counts only when it is switched on and available.
    const bool gen1 = state.Generator1 && state.Generator1Available;
    const bool gen2 = state.Generator2 && state.Generator2Available;
    float32 riser = 0;
    // When both generators are on line, each feeds its own bus straight up, and no tie is drawn.
    if (gen1 && gen2)
    {
        DrawRiser(paint, 73);
        DrawRiser(paint, 603);
        for (const line& feed : kFeeds)
            DrawLine(paint, feed);
        return;
    }
    // Otherwise the first source in this order wins: GEN 1, GEN 2, external power, APU. With both
    // generators off line and external power available and on, the riser stands at 467 and the tie
    // carries it to both buses.
    if (gen1)
        riser = 73;
    else if (gen2)
        riser = 603;
    else if (state.ExternalPowerAvailable && state.ExternalPower)
        riser = 467;
    else if (state.APUMaster && state.APUAvailable)
        riser = 325;
    else
        return;
    DrawRiser(paint, riser);
    DrawLine(paint, kTie);
    for (const line& feed : kFeeds)
        DrawLine(paint, feed);
}
}  // namespace display_a320_elec

// Draws the title at 16, 624, then every box, label, bar and IDG line from the same state. Each
// drawer sets its own colours, so the order matters only where shapes overlap.
template <typename P>
void display_a320::DrawElecPage(P& paint) const
{
    using namespace display_a320_elec;
    static const zvstring title("ELEC");
    display_a320_sd::DrawTitle(paint, 16, 624, title, 0);
    for (const dc_source& source : DcSources())
        DrawDcSource(paint, state, source);
    for (const generator& gen : Generators())
        DrawGenerator(paint, state, gen);
    DrawApuGenerator(paint, state);
    DrawEmergencySources(paint);
    DrawExternalPower(paint, state);
    DrawGalleyShed(paint, state);
    DrawBusBars(paint, state);
    DrawIdg1(paint, state);
    DrawIdg2(paint, state);
}

// Green is set once at the top. None of DrawLine, DrawRiser or DrawAcFeed sets a colour, so every
// segment drawn here is green.
template <typename P>
void display_a320::DrawElecLines(P& paint) const
{
    using namespace display_a320_elec;
    display_draw::SetColour(paint, a320_green);
    for (const line& fixed : kFixedLines)
        DrawLine(paint, fixed);
    DrawAcFeed(paint, state);
    // A battery links to the DC BAT bar only while both its master and its contactor are set.
    if (state.Battery1Master && state.Battery1Contactor)
        paint.Line(224, 612, 288, 612, kWidth);
    if (state.Battery2Master && state.Battery2Contactor)
        paint.Line(453, 612, 385, 612, kWidth);
    // Exactly one of these two segments is drawn at y 352. ACEssentialFeed links AC ESS (left end
    // 260) to AC 1 (right end 170); otherwise AC ESS (right end near 415) links to AC 2 (left end
    // 504).
    if (state.ACEssentialFeed)
        paint.Line(260, 352, 170, 352, kWidth);
    else
        paint.Line(415, 352, 503, 352, kWidth);
}

template <typename P>
void display_a320::RenderElectricalPage(P& paint)
{
    // Built on the first call from the table's entries and kept for every later frame.
    static const display_a320_sd::reader reader(display_a320_sd::kElecTable.entries);
    // Both drawers go to PaintSdPage as template arguments, the page drawer first and the line
    // drawer second.
    PaintSdPage<&display_a320::DrawElecPage<P>, &display_a320::DrawElecLines<P>>(paint, reader);
}
