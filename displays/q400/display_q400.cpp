/*
 * Registers display_q400 with the property system, builds the reader tables that map input names
 * to display state fields, and forwards each Render call to PaintScreen. LoadResources sets up
 * paint styles and the moving map. Each reader is a function-local static, built on its first call
 * from a constexpr entry table; the screen routines walk it over Inputs into state. InputNames
 * gathers the entries of every reader, including those defined in other files, so a new table must
 * be added there too.
 */
#include "displays/q400/display_q400.h"

#include "paint/zvgraphics_aircraft.h"

namespace
{
// One gradient paint style that LoadResources applies to a PaintStyle slot.
struct gradient_style
{
    // Slot in PaintStyle; must stay below kPaintStyleCount.
    int32 index;
    // Base colour set on the style.
    q400_colour colour;
    // Colour of all four gradient stops; at the two ends its alpha is replaced by 0.
    q400_colour stop_colour;
    // The inner stops; the ends are transparent, the inner ones opaque.
    float32 inner_low;
    float32 inner_high;
};

// Styles 0 and 1 fade over the first and last 1 % of their gradient line, style 2 over 10 %;
// style 7 keeps the background opaque along the line. Styles 3 to 6 keep the defaults.
constexpr gradient_style kGradientStyles[] = {
    {0, {1, 1, 1, 1}, {1, 1, 1, 1}, 0.01f, 0.99f},
    {1, {1, 0.1f, 0, 1}, {1, 1, 1, 1}, 0.01f, 0.99f},
    {2, {1, 1, 1, 1}, {1, 1, 1, 1}, 0.1f, 0.9f},
};

// Adds stops in ascending position: transparent at 0, opaque at inner_low and inner_high,
// transparent at 1. Then it enables the gradient. For style 2 the alpha rises over 0 to 0.1 and
// falls over 0.9 to 1.
void SetUpGradientStyle(zvpaint_style& style, const gradient_style& g)
{
    style.SetColor(g.colour);
    // Keeps the stop colour's RGB and zeroes only alpha, so the ends fade without a change of hue.
    const float32 clear[4] = {g.stop_colour[0], g.stop_colour[1], g.stop_colour[2], 0};
    style.AddGradientStop(0, clear);
    style.AddGradientStop(g.inner_low, g.stop_colour);
    style.AddGradientStop(g.inner_high, g.stop_colour);
    style.AddGradientStop(1, clear);
    style.EnableGradient();
}

using state = display_q400_state;
using entry = state::entry;

// Each entry binds an input name to a state member of the kind it names (Float, Flag, Int).
// FlightControlReader builds its walk from this table.
constexpr entry kFlightControlInputs[] = {
    entry::Float("LeftOuterSpoiler", &state::LeftOuterSpoiler),
    entry::Float("LeftInnerSpoiler", &state::LeftInnerSpoiler),
    entry::Float("RightOuterSpoiler", &state::RightOuterSpoiler),
    entry::Float("RightInnerSpoiler", &state::RightInnerSpoiler),
    entry::Float("Rudder", &state::Rudder),
    entry::Float("LeftElevator", &state::LeftElevator),
    entry::Float("RightElevator", &state::RightElevator),
};

// Read by FlapHydraulicReader; the walk fills these members from the inputs of the same names.
constexpr entry kFlapHydraulicInputs[] = {
    entry::Float("FlapDeflection", &state::FlapDeflection),
    entry::Float("HydraulicPressureParkingBrake", &state::HydraulicPressureParkingBrake),
    entry::Float("HydraulicPressureStandby", &state::HydraulicPressureStandby),
    entry::Float("HydraulicPressure1", &state::HydraulicPressure1),
    entry::Float("HydraulicPressure2", &state::HydraulicPressure2),
    entry::Float("HydraulicPressure3", &state::HydraulicPressure3),
    entry::Float("HydraulicQuantity1", &state::HydraulicQuantity1),
    entry::Float("HydraulicQuantity2", &state::HydraulicQuantity2),
    entry::Float("HydraulicQuantity3", &state::HydraulicQuantity3),
};

// The electrical page's walk. Flag entries point at flag members and Float entries at float
// members.
constexpr entry kElectricalPageInputs[] = {
    entry::Flag("DCExternalPowerOn", &state::DCExternalPowerOn),
    entry::Flag("ACExternalPowerOn", &state::ACExternalPowerOn),
    entry::Float("MainBatteryLoad", &state::MainBatteryLoad),
    entry::Float("MainBatteryTemperature", &state::MainBatteryTemperature),
    entry::Float("AuxiliaryBatteryLoad", &state::AuxiliaryBatteryLoad),
    entry::Float("AuxiliaryBatteryTemperature", &state::AuxiliaryBatteryTemperature),
    entry::Float("StandbyBatteryLoad", &state::StandbyBatteryLoad),
    entry::Float("StandbyBatteryTemperature", &state::StandbyBatteryTemperature),
    entry::Float("EssentialDCBusVoltageLeft", &state::EssentialDCBusVoltageLeft),
    entry::Float("EssentialDCBusVoltageRight", &state::EssentialDCBusVoltageRight),
    entry::Float("MainDCBusLeftVoltage", &state::MainDCBusLeftVoltage),
    entry::Float("MainDCBusRightVoltage", &state::MainDCBusRightVoltage),
    entry::Float("SecondaryDCBusLeftVoltage", &state::SecondaryDCBusLeftVoltage),
    entry::Float("SecondaryDCBusRightVoltage", &state::SecondaryDCBusRightVoltage),
    entry::Float("APUGeneratorLoad", &state::APUGeneratorLoad),
    entry::Float("DCGenerator1Load", &state::DCGenerator1Load),
    entry::Float("DCGenerator2Load", &state::DCGenerator2Load),
    entry::Float("TRU1Load", &state::TRU1Load),
    entry::Float("TRU2Load", &state::TRU2Load),
    entry::Float("ACGenerator1AVoltage", &state::ACGenerator1AVoltage),
    entry::Float("ACGenerator1ALoad", &state::ACGenerator1ALoad),
    entry::Float("ACGenerator1BVoltage", &state::ACGenerator1BVoltage),
    entry::Float("ACGenerator1BLoad", &state::ACGenerator1BLoad),
    entry::Float("ACGenerator1CVoltage", &state::ACGenerator1CVoltage),
    entry::Float("ACGenerator1CLoad", &state::ACGenerator1CLoad),
    entry::Float("ACGenerator2AVoltage", &state::ACGenerator2AVoltage),
    entry::Float("ACGenerator2ALoad", &state::ACGenerator2ALoad),
    entry::Float("ACGenerator2BVoltage", &state::ACGenerator2BVoltage),
    entry::Float("ACGenerator2BLoad", &state::ACGenerator2BLoad),
    entry::Float("ACGenerator2CVoltage", &state::ACGenerator2CVoltage),
    entry::Float("ACGenerator2CLoad", &state::ACGenerator2CLoad),
};

// The fuel page's table; RenderSystemPage walks it only when page 2 is shown.
constexpr entry kFuelPageInputs[] = {
    entry::Flag("ImperialUnits", &state::ImperialUnits),
    entry::Flag("FuelValve1Open", &state::FuelValve1Open),
    entry::Flag("FuelValve2Open", &state::FuelValve2Open),
    entry::Flag("Tank1AuxiliaryPumpOn", &state::Tank1AuxiliaryPumpOn),
    entry::Flag("Tank1AuxiliaryPumpSwitch", &state::Tank1AuxiliaryPumpSwitch),
    entry::Flag("Tank2AuxiliaryPumpOn", &state::Tank2AuxiliaryPumpOn),
    entry::Flag("Tank2AuxiliaryPumpSwitch", &state::Tank2AuxiliaryPumpSwitch),
    entry::Float("TransferSwitch", &state::TransferSwitch),
    entry::Float("FuelTank1Quantity", &state::FuelTank1Quantity),
    entry::Float("FuelTank2Quantity", &state::FuelTank2Quantity),
    entry::Float("FuelTank1Temperature", &state::FuelTank1Temperature),
    entry::Float("FuelTank2Temperature", &state::FuelTank2Temperature),
};

// The doors page's table; RenderSystemPage walks it only for page 3.
constexpr entry kDoorsPageInputs[] = {
    entry::Flag("PAXDoorFrontClosed", &state::PAXDoorFrontClosed),
    entry::Flag("PAXDoorAftClosed", &state::PAXDoorAftClosed),
    entry::Flag("BaggageDoorFrontClosed", &state::BaggageDoorFrontClosed),
    entry::Flag("BaggageDoorAftClosed", &state::BaggageDoorAftClosed),
    entry::Flag("EmergencyExitClosed", &state::EmergencyExitClosed),
    entry::Flag("ServiceDoorClosed", &state::ServiceDoorClosed),
};

// The FMS data page reads one integer, walked by RenderFMSDataPage before it draws.
constexpr entry kFMSDataPageInputs[] = {
    entry::Int("MenuNumber", &state::MenuNumber),
};
}  // namespace

// Exposes Render as the "Render" action, flagged as a render function, plus the Inputs list and
// the three settings of the description block. RenderFunctionNumber picks the screen in
// PaintScreen.
void display_q400::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<display_q400>(type).Action<&display_q400::Render>("Render", display_frame::kRenderFunction);
    zv2propertyinfo_display_inputs::Register(type, "Inputs", &display_q400::Inputs);
    type.AddVariableBool("IsPilot", zvoffset_of(&display_q400::IsPilot), 0);
    // Registered as a float64 input. It is read through Get each time screen 7 is painted, then
    // rounded to a page by SystemPage.
    type.AddInputFloat64("InputMFDSystemPage", zvoffset_of(&display_q400::InputMFDSystemPage), 0x4000000);
    type.AddVariableInt32("RenderFunctionNumber", zvoffset_of(&display_q400::RenderFunctionNumber), 0);
}

ZV_REGISTER_TYPE(display_q400, graphics, display_q400::RegisterProperties)

display_q400::display_q400() { display_frame::ReserveInputs(Inputs, display_frame::kDefaultInputCapacity); }

// The members' reverse order is the release order.
display_q400::~display_q400() = default;

// Returns false for any geometry, camera or flag.
bool display_q400::IsVisible(zvxglgeometry*, zvcamera*, bool) { return false; }

// Thirteen readers, passed in one initializer list; a reader left out here has its names missing
// from InputNames.
std::vector<display_frame::input_name> display_q400::InputNames()
{
    return display_frame::InputNames<display_q400_state>(
        {PrimaryFlightReader().Entries(), HeadUpReader().Entries(), StandbyReader().Entries(),
         FlightControlReader().Entries(), FlapHydraulicReader().Entries(), ElectricalPageReader().Entries(),
         FuelPageReader().Entries(), DoorsPageReader().Entries(), FMSDataPageReader().Entries(),
         q400_nd::Reader().Entries(), q400_radio::RadioReader().Entries(), q400_engine::EngineDisplayReader().Entries(),
         q400_engine::EnginePageReader().Entries()});
}

// A function-local static: C++ runs its initialisation once, even with concurrent first callers.
// Every later call returns the same object. The other readers below follow the same pattern.
const display_q400::reader& display_q400::FlightControlReader()
{
    static const reader walk(kFlightControlInputs);
    return walk;
}

const display_q400::reader& display_q400::FlapHydraulicReader()
{
    static const reader walk(kFlapHydraulicInputs);
    return walk;
}

const display_q400::reader& display_q400::ElectricalPageReader()
{
    static const reader walk(kElectricalPageInputs);
    return walk;
}

const display_q400::reader& display_q400::FuelPageReader()
{
    static const reader walk(kFuelPageInputs);
    return walk;
}

const display_q400::reader& display_q400::DoorsPageReader()
{
    static const reader walk(kDoorsPageInputs);
    return walk;
}

const display_q400::reader& display_q400::FMSDataPageReader()
{
    static const reader walk(kFMSDataPageInputs);
    return walk;
}

// Sets up styles 0, 1 and 2 from kGradientStyles, and style 7 directly; styles 3 to 6 keep their
// defaults.
void display_q400::LoadResources(const zvstring&)
{
    for (const gradient_style& g : kGradientStyles)
        SetUpGradientStyle(PaintStyle[g.index], g);
    // Style 7's four stops all use the opaque background colour, so unlike styles 0 to 2 it never
    // fades.
    zvpaint_style& background = PaintStyle[7];
    background.SetColor(q400_background);
    for (float32 position : {0.0f, 0.01f, 0.99f, 1.0f})
        background.AddGradientStop(position, q400_background);
    background.EnableGradient();

    // The named symbols are set before LoadSymbolTextures, so the default symbols do not replace
    // them.
    moving_map.SetVORSymbol(zvstring("vortac_0"));
    moving_map.SetNDBSymbol(zvstring("triangle"));
    moving_map.SetAirportSymbol(zvstring("cross_circle"));
    moving_map.SetWaypointSymbol(zvstring("waypoint"));
    moving_map.SetRouteWaypointSymbol(zvstring("route_waypoint"));

    moving_map.SetColorVOR(q400_blue);
    moving_map.SetColorNDB(q400_blue);
    moving_map.SetColorAirport(q400_blue);
    moving_map.SetColorRoute(q400_white);
    moving_map.SetColorRouteWaypoint(q400_white);
    moving_map.SetColorActiveLeg(q400_pink_b);
    moving_map.SetColorNextWaypoint(q400_pink_b);
    moving_map.SetColorWaypoint(q400_white);

    // Default symbols go only into slots still empty.
    moving_map.LoadSymbolTextures(graphics_aircraft ? graphics_aircraft->navigation : nullptr);
}

// Paints nothing when the context carries no painter; otherwise it paints the screen of
// RenderFunctionNumber.
void display_q400::Render(zvgraphics_render context)
{
    if (context.paint)
        PaintScreen(*context.paint);
}
