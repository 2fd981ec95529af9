// The navigation display's reader table: every input of the screen with its conversion.
#include "displays/b747/display_b747.h"

namespace
{
using state = display_b747_state;
using entry = state::entry;

#define ZV_NUMBER(name) entry::Float(#name, &state::name)
#define ZV_FLAG(name) entry::Flag(#name, &state::name)
#define ZV_INTEGER(name) entry::Int(#name, &state::name)
// ZV_TEXT fills text members such as the station and waypoint identifiers rather than numbers.
#define ZV_TEXT(name) entry::Text(#name, &state::name)
// Fifty entries in five groups; only the comments separate them, and the reader receives one flat
// list. The ADF/VOR selector switches and the ETA hours and minutes are read as floats, the rose
// and range selectors as integers and the map switches as flags.
constexpr entry kNDInputs[] = {
    // mode, range and map switches
    ZV_INTEGER(RoseSelect),
    ZV_INTEGER(RangeSelect),
    ZV_FLAG(CTRSwitch),
    ZV_FLAG(STASwitch),
    ZV_FLAG(NDBSwitch),
    ZV_FLAG(ARPTSwitch),
    ZV_FLAG(WPTSwitch),
    ZV_NUMBER(ADFVOR1Switch),
    ZV_NUMBER(ADFVOR2Switch),
    // heading, track, speeds and wind
    ZV_NUMBER(Heading),
    ZV_NUMBER(MagneticTrack),
    ZV_NUMBER(SelectedHeading),
    ZV_NUMBER(Declination),
    ZV_NUMBER(BankAngle),
    ZV_NUMBER(GroundSpeed),
    ZV_NUMBER(TrueAirSpeed),
    ZV_NUMBER(WindSpeed),
    ZV_NUMBER(WindHeading),
    // stations
    ZV_TEXT(VOR1Identifier),
    ZV_TEXT(VOR2Identifier),
    ZV_TEXT(ILSIdentifier),
    ZV_TEXT(NDB1Identifier),
    ZV_TEXT(NDB2Identifier),
    ZV_NUMBER(NAV1Frequency),
    ZV_NUMBER(NAV2Frequency),
    ZV_NUMBER(ILSNAV1Frequency),
    ZV_NUMBER(NDBFrequency1),
    ZV_NUMBER(NDBFrequency2),
    ZV_NUMBER(Radial1),
    ZV_NUMBER(Radial2),
    ZV_NUMBER(NDBBearing1),
    ZV_NUMBER(NDBBearing2),
    ZV_NUMBER(OBS1),
    ZV_NUMBER(ILSCourse1),
    ZV_NUMBER(ToFrom1),
    ZV_NUMBER(ILSToFrom1),
    // here the VOR course deviation
    ZV_NUMBER(LocalizerDeviation),
    ZV_NUMBER(ILSLocalizerDeviation),
    ZV_NUMBER(DMEDistance1),
    ZV_NUMBER(DMEDistance2),
    ZV_NUMBER(ILSDMEDistance1),
    ZV_NUMBER(ILSGlideSlopeSignalStrength),
    ZV_NUMBER(ILSGlideSlopeDeviation),
    // route
    ZV_TEXT(NextWaypointIdentifier),
    ZV_NUMBER(NextWaypointDistance),
    ZV_NUMBER(NextWaypointETAHours),
    ZV_NUMBER(NextWaypointETAMinutes),
    ZV_NUMBER(TopOfDescentIn),
    ZV_FLAG(HasVerticalProfile),
    ZV_NUMBER(VerticalDeviation),
};
#undef ZV_NUMBER
#undef ZV_FLAG
#undef ZV_INTEGER
#undef ZV_TEXT
}  // namespace

// Returns the static table as a span, so callers see the same fifty names the reader uses.
std::span<const display_b747_state::entry> display_b747::NDInputs() { return kNDInputs; }

void display_b747::ReadNDInputs()
{
    // Constructed on the first call only; every later call reads Inputs into state through this
    // reader.
    static const display_frame::input_reader<display_b747_state> reader(kNDInputs);
    reader.Read(Inputs, state);
}
