/*
 * Supplies the navigation display's non-template parts. These are the table of its inputs and the
 * reader built from it, the geometry of each mode and range, the choice of the receiver shown, and
 * the labels and number formats that the drawer in display_a320_nd.h uses.
 * ReadNavigationDisplayInputs fills the display's state through the reader before the drawer is
 * built. The drawer's constructor then passes that state's Mode and Range to Geometry. Every label
 * lives in a function-local static, built on its first call and returned by reference.
 */
#include "displays/a320/display_a320_nd.h"

#include <array>

namespace display_a320_nd
{
namespace
{
using entry = display_a320_state::entry;
using state = display_a320_state;

// The fields that the VOR and the landing-system receivers share, then those of each kind.
#define ZV_ND_RECEIVER(R) \
    entry::Text(#R "Identifier", &state::R##Identifier), entry::Flag(#R "Tuned", &state::R##Tuned), \
        entry::Flag(#R "ManuallyTuned", &state::R##ManuallyTuned), \
        entry::Flag(#R "CourseSet", &state::R##CourseSet), entry::Float(#R "Frequency", &state::R##Frequency), \
        entry::Float(#R "Course", &state::R##Course), \
        entry::Float(#R "LocalizerSignalStrength", &state::R##LocalizerSignalStrength), \
        entry::Float(#R "LocalizerDeviation", &state::R##LocalizerDeviation), \
        entry::Float(#R "DMESignalStrength", &state::R##DMESignalStrength), \
        entry::Float(#R "DMEDistance", &state::R##DMEDistance)
// Each macro turns a prefix R into entries: #R "Radial" joins into the name string, for example
// "NAV1Radial", and R##Radial pastes the member &state::NAV1Radial. A VOR receiver is the ten
// shared entries plus radial and TO/FROM, twelve in all.
#define ZV_ND_VOR(R) \
    ZV_ND_RECEIVER(R), entry::Float(#R "Radial", &state::R##Radial), entry::Float(#R "ToFrom", &state::R##ToFrom)
// A landing-system receiver is the same ten shared entries plus the two glide slope entries,
// twelve in all.
#define ZV_ND_ILS(R) \
    ZV_ND_RECEIVER(R), entry::Float(#R "GlideSlopeSignalStrength", &state::R##GlideSlopeSignalStrength), \
        entry::Float(#R "GlideSlopeDeviation", &state::R##GlideSlopeDeviation)
// An ADF receiver shares only identifier, tuning and frequency with the others; it has no course,
// localizer or DME fields and adds its own signal strength and bearing, six entries in all.
#define ZV_ND_ADF(R) \
    entry::Text(#R "Identifier", &state::R##Identifier), entry::Flag(#R "Tuned", &state::R##Tuned), \
        entry::Flag(#R "ManuallyTuned", &state::R##ManuallyTuned), \
        entry::Float(#R "SignalStrength", &state::R##SignalStrength), \
        entry::Float(#R "Bearing", &state::R##Bearing), entry::Float(#R "Frequency", &state::R##Frequency)

// Scalar inputs first, then twelve entries for each NAV and ILS receiver and six for each ADF
// receiver. The macros are undefined right after, so they reach no other code.
constexpr entry kInputs[] = {
    entry::Int("Mode", &state::Mode),
    // A range past the label lists would index beyond them: kept to 0..5.
    entry::IntClamped("Range", &state::Range, 0, kMaxRange),
    entry::Flag("ModeChange", &state::ModeChange),
    entry::Flag("RangeChange", &state::RangeChange),
    entry::Float("Heading", &state::Heading),
    entry::Float("Track", &state::Track),
    entry::Float("Declination", &state::Declination),
    entry::Float("GroundSpeed", &state::GroundSpeed),
    entry::Float("TrueAirspeed", &state::TrueAirspeed),
    entry::Float("WindSpeed", &state::WindSpeed),
    entry::Float("WindHeading", &state::WindHeading),
    entry::Float("SelectedHeading", &state::SelectedHeading),
    entry::Flag("SelectedHeadingActive", &state::SelectedHeadingActive),
    entry::Float("SelectedAltitude", &state::SelectedAltitude),
    entry::Float("SelectedAltitudeConstrained", &state::SelectedAltitudeConstrained),
    entry::Text("AutopilotActiveLateralMode", &state::AutopilotActiveLateralMode),
    entry::Text("AutopilotArmedLateralMode", &state::AutopilotArmedLateralMode),
    entry::Flag("AutopilotSpeedManaged", &state::AutopilotSpeedManaged),
    entry::Float("ADFVOR1Switch", &state::ADFVOR1Switch),
    entry::Float("ADFVOR2Switch", &state::ADFVOR2Switch),
    entry::Flag("CSTRSwitch", &state::CSTRSwitch),
    entry::Flag("VORDSwitch", &state::VORDSwitch),
    entry::Flag("NDBSwitch", &state::NDBSwitch),
    entry::Flag("ARPTSwitch", &state::ARPTSwitch),
    entry::Flag("WPTSwitch", &state::WPTSwitch),
    // Rounded half up from -10 on, so that -0.6 gives -1 (the aircraft) and -0.4 gives 0.
    entry::IntShifted("FlightPlanScroll", &state::FlightPlanScroll, 10.5f, 10),
    entry::Float("StopwatchTime", &state::StopwatchTime),
    entry::Text("RouteApproachIdentifier", &state::RouteApproachIdentifier),
    entry::Flag("HeadingRedFlag", &state::HeadingRedFlag),
    entry::Flag("MapRedFlag", &state::MapRedFlag),
    entry::Flag("IndicatedAirspeedRedFlag", &state::IndicatedAirspeedRedFlag),
    entry::Flag("TCASTrafficAdvisoryOnly", &state::TCASTrafficAdvisoryOnly),
    entry::Flag("TCASStandby", &state::TCASStandby),
    entry::Flag("GPSPrimary", &state::GPSPrimary),
    entry::Text("NextWaypointIdentifier", &state::NextWaypointIdentifier),
    entry::Float("NextWaypointTrack", &state::NextWaypointTrack),
    entry::Float("NextWaypointDistance", &state::NextWaypointDistance),
    entry::Float("NextWaypointETAHours", &state::NextWaypointETAHours),
    entry::Float("NextWaypointETAMinutes", &state::NextWaypointETAMinutes),
    entry::Float("RouteLateralDeviation", &state::RouteLateralDeviation),
    entry::Float("RouteTopOfClimbIn", &state::RouteTopOfClimbIn),
    entry::Float("RouteTopOfDescentIn", &state::RouteTopOfDescentIn),
    entry::Float("RouteStartOfClimbIn", &state::RouteStartOfClimbIn),
    entry::Float("RouteEndOfDescentIn", &state::RouteEndOfDescentIn),
    entry::Float("RouteInterceptPathIn", &state::RouteInterceptPathIn),
    entry::Float("RouteDecelerationIn", &state::RouteDecelerationIn),
    entry::Float("RouteFL100In", &state::RouteFL100In),
    entry::Float("RouteEqualTimePointIn", &state::RouteEqualTimePointIn),
    entry::Float("RouteAltitudeConstraintIn", &state::RouteAltitudeConstraintIn),
    entry::Float("RouteTransitionAltitude", &state::RouteTransitionAltitude),
    entry::Float("RouteTransitionLevel", &state::RouteTransitionLevel),
    ZV_ND_VOR(NAV1),
    ZV_ND_VOR(NAV2),
    ZV_ND_ILS(ILS1),
    ZV_ND_ILS(ILS2),
    ZV_ND_ADF(ADF1),
    ZV_ND_ADF(ADF2),
};
#undef ZV_ND_RECEIVER
#undef ZV_ND_VOR
#undef ZV_ND_ILS
#undef ZV_ND_ADF

// Built once, on the first use of each: the frames after it allocate nothing.
const std::array<zvstring, 37>& CompassLabels()
{
    // The lambda runs once to fill the array: entry i holds the decimal text of i, so entry 3 is
    // "3" and entry 36 is "36".
    static const std::array<zvstring, 37> labels = [] {
        std::array<zvstring, 37> made;
        for (int32 i = 0; i < 37; ++i)
            zvstring::AssignInt64(made[size_t(i)], i, 1, 10);
        return made;
    }();
    return labels;
}
}  // namespace

const display_frame::input_reader<display_a320_state>& InputReader()
{
    // Constructed from kInputs on the first call; ReadNavigationDisplayInputs then reuses this one
    // reader every frame.
    static const display_frame::input_reader<display_a320_state> reader(kInputs);
    return reader;
}

geometry Geometry(int32 mode, int32 range)
{
    geometry g;
    g.mode = mode;
    // Clamped again here because Geometry takes any int from its caller, not only the values the
    // reader has clamped.
    g.range = range < 0 ? 0 : (range > kMaxRange ? kMaxRange : range);
    // Modes outside 0..4 leave compass false, and DrawNavigationDisplay then skips every compass
    // step.
    g.compass = mode >= kRoseIls && mode <= kPlan;
    // Canvas units per metre: V over the metres it stands for (1 NM = 1852 m).
    if (g.Arc())
    {
        g.centre_y = 128.06f;
        g.radius = 431.36f;
        // The ARC radius of 431.36 stands for 10 NM, which is 18520 m. At range 0 that gives
        // 431.36 / 18520, about 0.0233 units per metre. ldexp halves the scale for each range
        // step, so range 2 (40 NM) gives about 0.00582.
        g.map_scale = std::ldexp(5.399568e-5, -g.range) * g.radius;
    }
    else
        g.map_scale = std::ldexp(1.0799136e-4, -g.range) * g.radius;
    return g;
}

receiver SelectedReceiver(const display_a320& display)
{
    // Static, so the label pointer stored in the receiver stays valid after the call returns. The
    // identifier pointer refers into display.state, so a receiver must not outlive the display it
    // was taken from.
    static const zvstring kLabels[4] = {zvstring("VOR1"), zvstring("VOR2"), zvstring("ILS1"), zvstring("ILS2")};
    const display_a320_state& s = display.state;
    // Only a selection of 2 picks the second receiver; any other value gives receiver 1.
    const bool nav2 = display_a320::SelectedReceiver(display.NAVSelected) == 2;
    const bool ils2 = display_a320::SelectedReceiver(display.ILSSelected) == 2;
    receiver r;
    // Only ROSE VOR shows a VOR receiver; every other mode, including modes with no compass, takes
    // the ILS fields.
    if (s.Mode == kRoseVor)
    {
        r.label = &kLabels[nav2 ? 1 : 0];
        r.identifier = nav2 ? &s.NAV2Identifier : &s.NAV1Identifier;
        r.tuned = nav2 ? s.NAV2Tuned : s.NAV1Tuned;
        r.manually_tuned = nav2 ? s.NAV2ManuallyTuned : s.NAV1ManuallyTuned;
        r.course_set = nav2 ? s.NAV2CourseSet : s.NAV1CourseSet;
        r.frequency = nav2 ? s.NAV2Frequency : s.NAV1Frequency;
        r.course = nav2 ? s.NAV2Course : s.NAV1Course;
        r.localizer_signal = nav2 ? s.NAV2LocalizerSignalStrength : s.NAV1LocalizerSignalStrength;
        r.localizer_deviation = nav2 ? s.NAV2LocalizerDeviation : s.NAV1LocalizerDeviation;
    }
    else
    {
        r.label = &kLabels[ils2 ? 3 : 2];
        r.identifier = ils2 ? &s.ILS2Identifier : &s.ILS1Identifier;
        r.tuned = ils2 ? s.ILS2Tuned : s.ILS1Tuned;
        r.manually_tuned = ils2 ? s.ILS2ManuallyTuned : s.ILS1ManuallyTuned;
        r.course_set = ils2 ? s.ILS2CourseSet : s.ILS1CourseSet;
        r.frequency = ils2 ? s.ILS2Frequency : s.ILS1Frequency;
        r.course = ils2 ? s.ILS2Course : s.ILS1Course;
        r.localizer_signal = ils2 ? s.ILS2LocalizerSignalStrength : s.ILS1LocalizerSignalStrength;
        r.localizer_deviation = ils2 ? s.ILS2LocalizerDeviation : s.ILS1LocalizerDeviation;
    }
    // Filled after the branch in every mode: the glide slope always follows ILSSelected and
    // TO/FROM always follows NAVSelected, whichever receiver is shown.
    r.glide_slope_signal = ils2 ? s.ILS2GlideSlopeSignalStrength : s.ILS1GlideSlopeSignalStrength;
    r.glide_slope_deviation = ils2 ? s.ILS2GlideSlopeDeviation : s.ILS1GlideSlopeDeviation;
    r.to_from = nav2 ? s.NAV2ToFrom : s.NAV1ToFrom;
    return r;
}

const zvstring& CompassLabel(int32 tens)
{
    const std::array<zvstring, 37>& labels = CompassLabels();
    // Out-of-range values are clamped rather than wrapped: -1 gives "0" and 40 gives "36".
    return labels[size_t(tens < 0 ? 0 : (tens > 36 ? 36 : tens))];
}

const zvstring& RangeLabel(bool arc, bool outer, int32 range)
{
    // Entry r of each list labels range r: ARC half and three-quarter arcs, ROSE and PLAN half
    // ring and compass ring.
    static const zvstring kArcHalf[] = {zvstring("5"),  zvstring("10"), zvstring("20"),
                                        zvstring("40"), zvstring("80"), zvstring("160")};
    static const zvstring kArcThreeQuarter[] = {zvstring("7.5"), zvstring("15"),  zvstring("30"),
                                                zvstring("60"),  zvstring("120"), zvstring("240")};
    static const zvstring kRoseHalf[] = {zvstring("2.5"), zvstring("5"),  zvstring("10"),
                                         zvstring("20"),  zvstring("40"), zvstring("80")};
    static const zvstring kRoseRing[] = {zvstring("5.0"), zvstring("10"), zvstring("20"),
                                         zvstring("40"),  zvstring("80"), zvstring("160")};
    // With the range clamped, the index always stays within the six entries. For example, ARC
    // outer at range 2 gives "30" and ROSE inner at range 0 gives "2.5".
    const size_t r = size_t(range < 0 ? 0 : (range > kMaxRange ? kMaxRange : range));
    if (arc)
        return outer ? kArcThreeQuarter[r] : kArcHalf[r];
    return outer ? kRoseRing[r] : kRoseHalf[r];
}

int64 WrapMark(int64 mark)
{
    // A negative mark wraps into 0..359: -5 gives 355 and -360 gives 0.
    if (mark < 0)
        return (mark % 360 + 360) % 360;
    // Above 360 the minus-one, plus-one form makes each whole turn land on 360 rather than 0: 370
    // gives 10 and 720 gives 360.
    if (mark > 360)
        return (mark - 1) % 360 + 1;
    return mark;
}
const zvstring& DegreeSign()
{
    static const zvstring sign = [] {
        zvstring made;
        made.AppendChar(char16_t(0xB0));
        return made;
    }();
    return sign;
}

bool FormatDegrees(zvstring& out, float32 degrees)
{
    // The degrees are truncated before Readout; when Readout yields no value, out is emptied and
    // false is returned.
    const std::optional<int32> shown = display_frame::Readout(std::trunc(float64(degrees)));
    if (!shown)
    {
        out.SetLength(0);
        return false;
    }
    int64 d = *shown;
    // The same reduction as WrapMark: 725 gives 5, 720 gives 360 and -10 gives 350. The result is
    // written with at least three digits.
    if (d > 360)
        d = (d - 1) % 360 + 1;
    else if (d < 0)
        d = (d % 360 + 360) % 360;
    zvstring::AssignInt64(out, d, 3, 10);
    return true;
}

void FormatNauticalMiles(zvstring& out, float32 metres)
{
    // The factor is ten over 1852, so the rounding keeps whole tenths of a mile: 36000 m gives
    // 194.39, rounded to 194, shown as "19.4". The decimal count is chosen after rounding, so
    // 37000 m, which rounds to 20.0, shows "20".
    const float32 miles = std::round(metres * 0.0053995997f) * 0.1f;
    display_frame::AssignDecimals(out, float64(miles), miles < 20 ? 1 : 0);
}
}  // namespace display_a320_nd

// The reader writes every entry of kInputs into state.
void display_a320::ReadNavigationDisplayInputs() { display_a320_nd::InputReader().Read(Inputs, state); }
