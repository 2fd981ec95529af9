// Inputs without a value on every C90GTx screen: one input at a time at NaN, +inf and -inf, the
// others at the gallery's approach state. The screen shows no reading for it: no text with a
// digit that the ordinary frame does not draw at that place, no saturated integer, no "-273", and
// no pointer, scale or marker anywhere the ordinary frame does not draw one. A readout of a huge
// finite input shows no number either.
#include "c90gtx_approach.h"
#include "c90gtx_display_test.h"
#include "displays/c90gtx/display_c90gtx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

// Named: the suite is compiled in unity batches.
namespace c90gtx_missing_test
{
using namespace c90gtx_display_test;

constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();
constexpr float64 kInfinity = std::numeric_limits<float64>::infinity();

// How an input's row is checked.
enum class kind
{
    reading,    // texts and drawings: nothing new
    condition,  // texts only: the input also chooses between drawings of the frame (Vne's band)
    selector    // no saturated number: a selection falls back to its first or last value
};

struct input
{
    const char* name;
    kind how = kind::reading;
};

// The numbers each screen's reader knows (flags aside).
const std::vector<input>& PFDInputs()
{
    static const std::vector<input> inputs = {
        {"PitchAngle"}, {"BankAngle"}, {"FlightDirectorPitch"}, {"FlightDirectorBank"}, {"RadarAltitude"},
        {"NAV1GlideSlopeSignalStrength"}, {"NAV1GlideSlopeDeviation"}, {"NAV1LocalizerDeviation"},
        {"FlapPosition"}, {"QNH"}, {"IndicatedAirSpeed"}, {"SelectedSpeed"}, {"Vne", kind::condition}, {"Vc"},
        {"Va"}, {"Vlor"}, {"Vfea"}, {"Vfed"}, {"Vs"}, {"Altitude"}, {"SelectedAltitude"}, {"VerticalSpeed"},
        {"TargetVerticalSpeed"}, {"Heading"}, {"SelectedHeading"}, {"Track"},
        {"NavigationSource", kind::selector}, {"FMSNextWaypointTrack"}, {"FMSNextWaypointDistance"},
        {"FMSOperatingMode", kind::selector}, {"FMSTrack"}, {"FMSLateralDeviation"}, {"NAV1Frequency"},
        {"NAV2Frequency"}, {"NAV1LocalizerSignalStrength"}, {"NAV2LocalizerSignalStrength"},
        {"NAV2GlideSlopeSignalStrength"}, {"NAV2LocalizerDeviation"}, {"NAV1ToFrom"}, {"NAV2ToFrom"},
        {"NAV1SelectedCourse"}, {"NAV2SelectedCourse"}, {"NAV1Radial"}, {"DME1Distance"}, {"DME2Distance"},
        {"ADF1Frequency"}, {"ADF1Bearing"}, {"COM1Frequency"}, {"COM2Frequency"}, {"WatchHours"},
        {"WatchMinutes"}, {"OutsideAirTemperature"}, {"WindSpeed"}, {"WindHeading"}, {"SelectedVerticalSpeed"},
        {"Vloe"}, {"Vmca"}, {"FMSNearestFieldElevation"}, {"FMSVerticalDeviation"}, {"FMSTopOfDescentIn"},
        {"FMSNextWaypointBearing"}, {"DME1Strength"}, {"DME2Strength"}, {"NAV2GlideSlopeDeviation"},
        {"NAV2Radial"}, {"ADF1SignalStrength"}, {"WatchSeconds"},
    };
    return inputs;
}

const std::vector<input>& MFDInputs()
{
    static const std::vector<input> inputs = {
        {"Heading"}, {"SelectedHeading"}, {"Track"}, {"Declination"}, {"NAVRangeSelect", kind::selector},
        {"NAVRadial"}, {"ADF1Bearing"}, {"NextWaypointTrack"}, {"NextWaypointDistance"},
        {"NextWaypointETAHours"}, {"NextWaypointETAMinutes"}, {"LeftEngineRotationN1"},
        {"RightEngineRotationN1"}, {"LeftEngineProp"}, {"RightEngineProp"}, {"LeftEngineTorq"},
        {"RightEngineTorq"}, {"LeftEngineITT"}, {"RightEngineITT"}, {"LeftEngineOilPressure"},
        {"RightEngineOilPressure"}, {"LeftEngineOilTemp"}, {"RightEngineOilTemp"}, {"LeftEngineFuelFlow"},
        {"RightEngineFuelFlow"}, {"GroundSpeed"}, {"TrueAirSpeed"}, {"WindSpeed"}, {"WindHeading"},
        {"OutsideAirTemperature"}, {"FuelLeftWing"}, {"FuelRightWing"},
    };
    return inputs;
}

const std::vector<input>& StandbyInputs()
{
    static const std::vector<input> inputs = {{"QNHStby"},     {"IndicatedAirSpeedStby"}, {"AltitudeStby"},
                                              {"HeadingStby"}, {"PitchAngleStby"},        {"BankAngleStby"}};
    return inputs;
}

const std::vector<input>& RadioInputs()
{
    static const std::vector<input> inputs = {
        {"Page", kind::selector}, {"Cursor", kind::selector}, {"COM1Frequency"}, {"COM1StandbyFrequency"},
        {"COM2Frequency"},        {"COM2StandbyFrequency"},   {"NAV1Frequency"}, {"NAV1StandbyFrequency"},
        {"NAV2Frequency"},        {"NAV2StandbyFrequency"},   {"ADF1Frequency"}, {"SQUAWK1Code"},
    };
    return inputs;
}

// An ordinary state of a screen: the approach, and for the primary flight display also the FMS
// and NAV2 as navigation sources, so that every source's values show.
struct base
{
    const char* label;
    int32 screen;
    const std::vector<input>& inputs;
    void (*set)(display_c90gtx&);
};

void SetApproach(display_c90gtx& display, int32 screen) { c90gtx_approach::SetScreen(display, screen); }

void SetPFDExtras(display_c90gtx& display)
{
    c90gtx_approach::SetPFD(display);
    // Speed marks on the visible part of the tape.
    SetInput(display, "Vc", 65);
    SetInput(display, "Vlor", 55);
    SetInput(display, "Vfed", 50);
}

void SetFMS(display_c90gtx& display)
{
    SetPFDExtras(display);
    SetInput(display, "NavigationSource", 0);
    SetTextInput(display, "FMSNextWaypointIdentifier", "ALPHA");
    SetInput(display, "FMSNextWaypointTrack", 1.1);
    SetInput(display, "FMSNextWaypointDistance", 5000);
    SetInput(display, "FMSOperatingMode", 1);
    SetInput(display, "FMSTrack", 1.2);
    SetInput(display, "FMSLateralDeviation", 300);
}

void SetNAV2(display_c90gtx& display)
{
    SetPFDExtras(display);
    SetInput(display, "NavigationSource", 2);
    SetInput(display, "NAV2Frequency", 112100000);
    SetInput(display, "NAV2LocalizerSignalStrength", 1);
    SetInput(display, "NAV2LocalizerDeviation", 0.3);
    SetInput(display, "NAV2SelectedCourse", 0.8);
    SetInput(display, "NAV2ToFrom", -1);
    SetInput(display, "DME2Distance", 4000);
}

const std::vector<base>& Bases()
{
    static const std::vector<base> bases = {
        {"pfd_nav1", display_c90gtx::kPFD, PFDInputs(), SetPFDExtras},
        {"pfd_fms", display_c90gtx::kPFD, PFDInputs(), SetFMS},
        {"pfd_nav2", display_c90gtx::kPFD, PFDInputs(), SetNAV2},
        {"pfd_map_nav1", display_c90gtx::kPFDMap, PFDInputs(), SetPFDExtras},
        {"pfd_map_fms", display_c90gtx::kPFDMap, PFDInputs(), SetFMS},
        {"mfd", display_c90gtx::kMFD, MFDInputs(), [](display_c90gtx& d) { SetApproach(d, display_c90gtx::kMFD); }},
        {"standby", display_c90gtx::kStandby, StandbyInputs(),
         [](display_c90gtx& d) { SetApproach(d, display_c90gtx::kStandby); }},
        {"radio", display_c90gtx::kRadioPage, RadioInputs(),
         [](display_c90gtx& d) { SetApproach(d, display_c90gtx::kRadioPage); }},
    };
    return bases;
}

bool IsText(const display_op& op) { return op.name == "Text" || op.name == "TextStyled"; }

// Operations that draw nothing by themselves.
bool DrawsNothing(const display_op& op)
{
    return op.name.rfind("Push", 0) == 0 || op.name == "Pop" || op.name == "SetGradientLine" ||
           op.name == "SetCanvasSize";
}

// The sky, ground and horizon of both attitude indicators, drawn by the shared attitude drawer.
bool Sphere(const display_op& op)
{
    if (op.name == "FillRectStyled")
        return true;
    if (op.name == "FillRect" && (SameColour(op, c90gtx_blue) || SameColour(op, c90gtx_brown)))
        return true;
    if (op.name == "Line" && op.values.size() == 5 && op.values[4] == 2)
    {
        const float32 length = std::hypot(op.values[2] - op.values[0], op.values[3] - op.values[1]);
        return std::fabs(length - 1110) < 0.5f || std::fabs(length - 609) < 0.5f;
    }
    return false;
}

bool HasDigit(const std::u16string& text)
{
    for (const char16_t c : text)
        if (c >= u'0' && c <= u'9')
            return true;
    return false;
}

bool Contains(const std::u16string& text, const char* part) { return text.find(U(part)) != std::u16string::npos; }

// What an ordinary frame draws, by a key per drawing: every drawing, and the texts by place.
struct drawn
{
    std::set<std::string> drawings;
    std::set<std::string> texts;
};

std::string Key(const display_op& op, bool text_only)
{
    std::string key = op.name + '|' + Narrow(op.text) + '|';
    key.append(reinterpret_cast<const char*>(op.values.data()), op.values.size() * sizeof(float32));
    if (!text_only)
    {
        key += '|' + std::to_string(op.alignment) + '|' + std::to_string(op.font) + '|';
        key.append(reinterpret_cast<const char*>(op.colour), sizeof(op.colour));
    }
    return key;
}

drawn Index(const std::vector<display_op>& ordinary)
{
    drawn index;
    for (const display_op& op : ordinary)
    {
        index.drawings.insert(Key(op, false));
        if (IsText(op))
            index.texts.insert(Key(op, true));
    }
    return index;
}

// What the frame at the missing value draws that it must not, against the ordinary frame.
std::vector<std::string> Faults(const drawn& ordinary, const std::vector<display_op>& missing, kind how)
{
    std::vector<std::string> faults;
    for (const display_op& op : missing)
    {
        if (IsText(op))
        {
            for (const char* saturated : {"2147483647", "2147483648", "-273"})
                if (Contains(op.text, saturated))
                    faults.push_back("text \"" + Narrow(op.text) + "\"");
            if (how != kind::selector && HasDigit(op.text) && !ordinary.texts.count(Key(op, true)))
                faults.push_back("text \"" + Narrow(op.text) + "\" at " + std::to_string(op.values[0]) + " " +
                                 std::to_string(op.values[1]));
        }
        else if (how == kind::reading && !DrawsNothing(op) && !Sphere(op) && !ordinary.drawings.count(Key(op, false)))
            faults.push_back(op.name + " at " + std::to_string(op.values[0]) + " " + std::to_string(op.values[1]));
    }
    return faults;
}

TEST(display_c90gtx_missing, AnInputWithoutAValueShowsNoReadingOnAnyScreen)
{
    for (const base& b : Bases())
    {
        display_c90gtx plain;
        b.set(plain);
        const drawn ordinary = Index(Record(plain, b.screen));
        for (const input& in : b.inputs)
            for (const float64 bad : {kNaN, kInfinity, -kInfinity})
            {
                SCOPED_TRACE(std::string(b.label) + " " + in.name + " " + std::to_string(bad));
                // A fresh object: the state keeps a value from frame to frame.
                display_c90gtx display;
                b.set(display);
                SetInput(display, in.name, bad);
                const std::vector<display_op> missing = Record(display, b.screen);
                EXPECT_TRUE(Balanced(missing));
                EXPECT_TRUE(Finite(missing));
                const std::vector<std::string> faults = Faults(ordinary, missing, in.how);
                EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first: " << faults.front();
            }
    }
}

size_t Count(const std::vector<display_op>& ops, const char* text) { return TextsOf(ops, text).size(); }

// Each readout of the approach state loses its number when its input has none, and no other
// number takes its place; a label drawn in one text with it stays.
TEST(display_c90gtx_missing, EachReadoutWithoutAValueIsLeftOut)
{
    const std::u16string celsius = U("10 ") + char16_t(0xB0) + u'C';
    const std::u16string course = U("030 ") + char16_t(0xB0);
    const struct
    {
        int32 screen;
        const char* input;
        std::u16string shown;
        const char* stays;  // the label left in its place, or null
    } cases[] = {
        {display_c90gtx::kPFD, "RadarAltitude", U("820"), nullptr},
        {display_c90gtx::kPFD, "QNH", U("29.92 IN"), nullptr},
        {display_c90gtx::kPFD, "SelectedSpeed", U("110"), nullptr},
        {display_c90gtx::kPFD, "SelectedAltitude", U("000"), nullptr},
        {display_c90gtx::kPFD, "VerticalSpeed", U("700"), nullptr},
        {display_c90gtx::kPFD, "Heading", U("030"), nullptr},
        {display_c90gtx::kPFDMap, "Heading", U("030"), nullptr},
        {display_c90gtx::kPFD, "SelectedHeading", U("HDG 030"), "HDG "},
        {display_c90gtx::kPFDMap, "SelectedHeading", U("HDG 030"), "HDG "},
        {display_c90gtx::kPFD, "NAV1SelectedCourse", U("030"), nullptr},
        {display_c90gtx::kPFD, "NAV1Frequency", U("110.30"), nullptr},
        {display_c90gtx::kPFD, "DME1Distance", U("5.0"), nullptr},
        {display_c90gtx::kPFD, "ADF1Frequency", U("350.0"), nullptr},
        {display_c90gtx::kPFD, "COM1Frequency", U("118.100"), nullptr},
        {display_c90gtx::kPFD, "COM2Frequency", U("121.500"), nullptr},
        {display_c90gtx::kPFD, "WatchHours", U("UTC 14:35"), "UTC "},
        {display_c90gtx::kPFD, "WatchMinutes", U("UTC 14:35"), "UTC "},
        {display_c90gtx::kPFD, "OutsideAirTemperature", celsius, "SAT "},
        {display_c90gtx::kPFD, "WindSpeed", U("9"), nullptr},
        {display_c90gtx::kMFD, "LeftEngineRotationN1", U("82.0"), "N1"},
        {display_c90gtx::kMFD, "LeftEngineProp", U("1900"), " PROP"},
        {display_c90gtx::kMFD, "RightEngineProp", U("1890"), " PROP"},
        {display_c90gtx::kMFD, "LeftEngineITT", U("649"), "ITT"},
        {display_c90gtx::kMFD, "LeftEngineTorq", U("1106"), "TORQ"},
        {display_c90gtx::kMFD, "LeftEngineOilPressure", U("87"), "PRESS"},
        {display_c90gtx::kMFD, "RightEngineOilTemp", U("67"), nullptr},
        {display_c90gtx::kMFD, "LeftEngineFuelFlow", U("301"), "FF"},
        {display_c90gtx::kMFD, "GroundSpeed", U("104"), "GS "},
        {display_c90gtx::kMFD, "TrueAirSpeed", U("111"), "TAS "},
        {display_c90gtx::kMFD, "OutsideAirTemperature", celsius, "SAT "},
        {display_c90gtx::kMFD, "NextWaypointTrack", course, "IZV"},
        {display_c90gtx::kMFD, "NextWaypointDistance", U("5.0NM"), "IZV"},
        {display_c90gtx::kMFD, "NextWaypointETAHours", U("14:41"), "IZV"},
        {display_c90gtx::kStandby, "QNHStby", U("29.92 IN"), nullptr},
        {display_c90gtx::kRadioPage, "COM1Frequency", U("118.100"), "COM1"},
        {display_c90gtx::kRadioPage, "COM1StandbyFrequency", U("121.500"), "COM1"},
        {display_c90gtx::kRadioPage, "NAV1StandbyFrequency", U("113.90"), "NAV1"},
        {display_c90gtx::kRadioPage, "ADF1Frequency", U("350.0"), "ADF"},
        {display_c90gtx::kRadioPage, "SQUAWK1Code", U("7000"), "ATC"},
    };
    const auto count = [](const std::vector<display_op>& ops, const std::u16string& text) {
        size_t n = 0;
        for (const display_op& op : ops)
            n += IsText(op) && op.text == text ? 1 : 0;
        return n;
    };
    for (const auto& c : cases)
        for (const float64 bad : {kNaN, kInfinity, -kInfinity})
        {
            SCOPED_TRACE(std::string(c.input) + " " + std::to_string(c.screen) + " " + std::to_string(bad));
            display_c90gtx display;
            c90gtx_approach::SetScreen(display, c.screen);
            const std::vector<display_op> ordinary = Record(display, c.screen);
            const size_t before = count(ordinary, c.shown);
            ASSERT_GE(before, 1u) << Narrow(c.shown);
            SetInput(display, c.input, bad);
            const std::vector<display_op> missing = Record(display, c.screen);
            EXPECT_EQ(count(missing, c.shown), before - 1) << Narrow(c.shown);
            // Nor does another number take its place.
            for (const display_op& op : missing)
                for (const display_op& o : ordinary)
                    if (IsText(op) && IsText(o) && o.text == c.shown && op.values == o.values)
                    {
                        EXPECT_TRUE(!HasDigit(op.text) || op.text == c.shown) << Narrow(op.text);
                    }
            if (c.stays)
            {
                EXPECT_GE(Count(missing, c.stays), 1u) << c.stays;
            }
        }
}

// Where a drum's digits roll, on the canvas: its readout box, and above and below it as far as the
// drum's outer digits reach. None for a readout that is no drum.
struct region
{
    float32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// A readout of a huge input (finite, but no sensor gives it) shows no number: not one of a clamp,
// of saturation or of a wrapped angle. The same readout of an ordinary value shows it. A readout's
// places are those where the ordinary value's text stands and the frame without a value has none.
// A drum is a readout too: no digit rolls in its region, though the tape it sits on (whose labels
// move with it) stays held at its end.
TEST(display_c90gtx_missing, AReadoutOfAHugeValueShowsNoNumber)
{
    const std::u16string course = U("030 ") + char16_t(0xB0);
    const struct
    {
        int32 screen;
        const char* input;
        float64 value;
        std::u16string shown;
        const char* stays;  // the label left in its place, or null
        bool card = false;  // the input also turns a card or moves a tape, whose labels move with it
        region drum = {};
    } cases[] = {
        {display_c90gtx::kMFD, "GroundSpeed", 128.611, U("250"), "GS "},  // 250 kt
        {display_c90gtx::kMFD, "TrueAirSpeed", 128.611, U("250"), "TAS "},
        {display_c90gtx::kMFD, "LeftEngineRotationN1", 0.82, U("82.0"), "N1"},
        {display_c90gtx::kMFD, "LeftEngineProp", 198.968, U("1900"), " PROP"},
        {display_c90gtx::kMFD, "RightEngineProp", 198, U("1890"), " PROP"},
        {display_c90gtx::kMFD, "LeftEngineTorq", 1500, U("1106"), "TORQ"},
        {display_c90gtx::kMFD, "RightEngineTorq", 1480, U("1091"), "TORQ"},
        {display_c90gtx::kMFD, "LeftEngineITT", 923, U("649"), "ITT"},
        {display_c90gtx::kMFD, "RightEngineITT", 918, U("644"), "ITT"},
        {display_c90gtx::kMFD, "LeftEngineOilPressure", 600000, U("87"), "PRESS"},
        {display_c90gtx::kMFD, "RightEngineOilPressure", 590000, U("85"), "PRESS"},
        {display_c90gtx::kMFD, "LeftEngineOilTemp", 343, U("69"), "OIL"},
        {display_c90gtx::kMFD, "RightEngineOilTemp", 341, U("67"), "OIL"},
        {display_c90gtx::kMFD, "LeftEngineFuelFlow", 0.038, U("301"), "FF"},
        {display_c90gtx::kMFD, "NextWaypointTrack", 1.0472, course, "IZV"},
        {display_c90gtx::kMFD, "NextWaypointDistance", 9260, U("5.0NM"), "IZV"},
        {display_c90gtx::kMFD, "WindSpeed", 5.14, U("9"), nullptr},
        {display_c90gtx::kMFD, "SelectedHeading", 1.0472, U("HDG 030"), "HDG "},
        {display_c90gtx::kMFD, "Heading", 1.0472, U("030"), nullptr, true},
        {display_c90gtx::kPFD, "QNH", 101325, U("29.92 IN"), nullptr},
        {display_c90gtx::kPFD, "SelectedSpeed", 56.6, U("110"), nullptr},
        {display_c90gtx::kPFD, "SelectedAltitude", 609.6, U("000"), nullptr},
        {display_c90gtx::kPFD, "VerticalSpeed", -3.6, U("700"), nullptr},
        {display_c90gtx::kPFD, "VerticalSpeed", 3.6, U("700"), nullptr},
        {display_c90gtx::kPFD, "Heading", 1.0472, U("030"), nullptr, true},
        {display_c90gtx::kPFD, "SelectedHeading", 1.0472, U("HDG 030"), "HDG "},
        {display_c90gtx::kPFD, "NAV1SelectedCourse", 1.0472, U("030"), "CRS"},
        {display_c90gtx::kPFD, "NAV1Frequency", 110300000, U("110.30"), "ILS1"},
        {display_c90gtx::kPFD, "DME1Distance", 9260, U("5.0"), "CRS"},
        {display_c90gtx::kPFD, "ADF1Frequency", 350000, U("350.0"), "A"},
        {display_c90gtx::kPFD, "COM1Frequency", 118100000, U("118.100"), "COM1 "},
        {display_c90gtx::kPFD, "COM2Frequency", 121500000, U("121.500"), "COM2 "},
        {display_c90gtx::kPFD, "WindSpeed", 5.14, U("9"), nullptr},
        {display_c90gtx::kPFDMap, "QNH", 101325, U("29.92 IN"), nullptr},
        {display_c90gtx::kPFDMap, "SelectedAltitude", 1525.5, U("005"), nullptr},
        {display_c90gtx::kPFDMap, "SelectedHeading", 1.0472, U("HDG 030"), "HDG "},
        {display_c90gtx::kStandby, "QNHStby", 101325, U("29.92 IN"), nullptr},
        {display_c90gtx::kRadioPage, "COM1Frequency", 118100000, U("118.100"), "COM1"},
        {display_c90gtx::kRadioPage, "COM1StandbyFrequency", 121500000, U("121.500"), "COM1"},
        {display_c90gtx::kRadioPage, "NAV1Frequency", 110300000, U("110.30"), "NAV1"},
        {display_c90gtx::kRadioPage, "NAV1StandbyFrequency", 113900000, U("113.90"), "NAV1"},
        {display_c90gtx::kRadioPage, "ADF1Frequency", 350000, U("350.0"), "ADF"},
        // 110 kt and 1499 ft: "1" in each speed column, "80" on the twenty-foot drum.
        {display_c90gtx::kPFD, "IndicatedAirSpeed", 56.6, U("1"), nullptr, true, {69, 596, 141, 836}},
        {display_c90gtx::kPFDMap, "IndicatedAirSpeed", 56.6, U("1"), nullptr, true, {69, 596, 141, 836}},
        {display_c90gtx::kPFD, "Altitude", 457, U("80"), nullptr, true, {570, 601, 647, 841}},
        {display_c90gtx::kPFDMap, "Altitude", 457, U("80"), nullptr, true, {570, 601, 647, 841}},
        {display_c90gtx::kStandby, "IndicatedAirSpeedStby", 56.6, U("1"), nullptr, true, {1, 15, 52, 255}},
        {display_c90gtx::kStandby, "AltitudeStby", 457, U("80"), nullptr, true, {210, 15, 292, 255}},
    };
    // The drums' digits are drawn with a style; the tape's labels under the box are not.
    const auto drum_digits = [](const std::vector<display_op>& ops, const region& r) {
        size_t count = 0;
        for (const display_op& op : Named(ops, "TextStyled"))
            count += HasDigit(op.text) && op.values[0] >= r.x0 && op.values[0] <= r.x1 && op.values[1] >= r.y0 &&
                     op.values[1] <= r.y1;
        return count;
    };
    const auto frame = [](int32 screen, const char* input, float64 value) {
        display_c90gtx display;
        c90gtx_approach::SetScreen(display, screen);
        SetInput(display, input, value);
        return Record(display, screen);
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.input) + " " + std::to_string(c.screen));
        const std::vector<display_op> ordinary = frame(c.screen, c.input, c.value);
        const std::vector<display_op> none = frame(c.screen, c.input, kNaN);
        const drawn reference = Index(ordinary);
        const drawn without = Index(none);
        std::vector<std::vector<float32>> places;
        for (const display_op& op : ordinary)
            if (IsText(op) && op.text == c.shown && !without.texts.count(Key(op, true)))
                places.push_back(op.values);
        ASSERT_FALSE(places.empty()) << Narrow(c.shown);
        const bool drum = c.drum.x1 > c.drum.x0;
        if (drum)
        {
            ASSERT_GT(drum_digits(ordinary, c.drum), 0u);
            ASSERT_EQ(drum_digits(none, c.drum), 0u);
        }
        for (const float64 huge : {1e30, -1e30, 1e308, -1e308})
        {
            SCOPED_TRACE(huge);
            const std::vector<display_op> ops = frame(c.screen, c.input, huge);
            EXPECT_TRUE(Balanced(ops));
            EXPECT_TRUE(Finite(ops));
            for (const display_op& op : ops)
            {
                if (!IsText(op) || !HasDigit(op.text))
                    continue;
                for (const std::vector<float32>& place : places)
                    EXPECT_NE(op.values, place) << Narrow(op.text);
                // Nor does a number show anywhere else that neither frame draws.
                if (!c.card)
                {
                    EXPECT_TRUE(reference.texts.count(Key(op, true)) || without.texts.count(Key(op, true)))
                        << Narrow(op.text);
                }
            }
            if (c.stays)
            {
                EXPECT_GE(Count(ops, c.stays), 1u) << c.stays;
            }
            if (drum)
            {
                EXPECT_EQ(drum_digits(ops, c.drum), 0u);
            }
        }
    }
}

// The ten-degree lines of the primary ladder (width 2, 45 long) and its labels right of them (the
// digits drawn with a style inside the attitude window; the drums lie outside it).
size_t LadderOps(const std::vector<display_op>& ops)
{
    size_t count = 0;
    for (const display_op& op : Named(ops, "LineStyled"))
        if (op.values[4] == 2 && std::fabs(std::hypot(op.values[2] - op.values[0], op.values[3] - op.values[1]) - 45) <
                                     0.01f)
            ++count;
    for (const display_op& op : Named(ops, "TextStyled"))
        if (HasDigit(op.text) && op.values[0] > 185 && op.values[0] < 555)
            ++count;
    return count;
}

// The bank pointer: the white filled triangle whose sides are 27.9 apart at its base.
size_t BankPointers(const std::vector<display_op>& ops)
{
    size_t count = 0;
    for (const display_op& op : Named(ops, "FillTriangle"))
        if (SameColour(op, c90gtx_white) &&
            std::fabs(std::hypot(op.values[4] - op.values[2], op.values[5] - op.values[3]) - 27.9f) < 0.01f)
            ++count;
    return count;
}

// The horizon line at 0 degrees, the sky and the ground belong to the shared attitude drawer,
// which leaves them out for a pitch or bank without a value; here the ladder, the flight director
// and the bank pointer.
TEST(display_c90gtx_missing, PFDPitchAndBankWithoutAValueDrawNoLadder)
{
    const struct
    {
        float64 pitch, bank;
        bool bank_pointer;
    } cases[] = {{kNaN, kNaN, false}, {kNaN, -0.05, true}, {0.035, kNaN, false},
                 {kInfinity, -0.05, true}, {0.035, -kInfinity, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.pitch) + " " + std::to_string(c.bank));
        display_c90gtx display;
        c90gtx_approach::SetPFD(display);
        const std::vector<display_op> ordinary = Record(display, display_c90gtx::kPFD);
        ASSERT_GT(LadderOps(ordinary), 0u);
        ASSERT_EQ(BankPointers(ordinary), 1u);
        SetInput(display, "PitchAngle", c.pitch);
        SetInput(display, "BankAngle", c.bank);
        const std::vector<display_op> ops = Record(display, display_c90gtx::kPFD);
        EXPECT_EQ(LadderOps(ops), 0u);
        EXPECT_EQ(BankPointers(ops), c.bank_pointer ? 1u : 0u);
        // No flight director bars, and no sky, ground or horizon line at 0 degrees, against an
        // attitude that has none.
        for (const display_op& op : ops)
        {
            EXPECT_FALSE(SameColour(op, c90gtx_light_magenta)) << op.name;
            EXPECT_FALSE(Sphere(op)) << op.name;
        }
        // The fixed aircraft symbol and the roll scale stay.
        const auto fixed_fills = [](const std::vector<display_op>& frame) {
            size_t count = 0;
            for (const display_op& op : Named(frame, "FillRect"))
                count += !Sphere(op);
            return count;
        };
        EXPECT_EQ(fixed_fills(ops), fixed_fills(ordinary));
    }
}

TEST(display_c90gtx_missing, MFDITTWithoutAValueShowsNoTemperatureAndNoNeedle)
{
    for (const float64 bad : {kNaN, kInfinity, -kInfinity})
    {
        SCOPED_TRACE(bad);
        display_c90gtx display;
        c90gtx_approach::SetScreen(display, display_c90gtx::kMFD);
        SetInput(display, "LeftEngineITT", bad);
        const std::vector<display_op> ops = Record(display, display_c90gtx::kMFD);
        size_t labels = 0;
        for (const display_op& op : Named(ops, "Text"))
        {
            EXPECT_FALSE(Contains(op.text, "-273")) << Narrow(op.text);
            EXPECT_FALSE(op.values[0] == 63 && op.values[1] == 916) << Narrow(op.text);
            labels += op.text == U("ITT") ? 1 : 0;
        }
        // The right engine's readout, both labels and both dials stay.
        EXPECT_EQ(labels, 2u);
        EXPECT_EQ(TextsOf(ops, "644").size(), 1u);
        size_t dials = 0, left_needles = 0;
        for (const display_op& op : ops)
        {
            if (op.name == "ArcBand" && op.values[2] == 58)
                ++dials;
            // The ITT needle: a white outline of width 1 from the left dial's centre.
            if (op.name == "Polyline" && SameColour(op, c90gtx_white) && op.values.back() == 1 &&
                std::hypot(op.values[0] - 133, op.values[1] - 897) < 10)
                ++left_needles;
        }
        EXPECT_EQ(dials, 2u);
        EXPECT_EQ(left_needles, 0u);
    }
}

TEST(display_c90gtx_missing, RadioPageWithoutAPageNumberShowsTheSecondRadios)
{
    const struct
    {
        float64 page;
        const char* com;
        const char* nav;
        const char* footer;
    } cases[] = {{kNaN, "COM1", "NAV1", "NEXT PAGE"},
                 {kInfinity, "COM2", "NAV2", "RETURN"},
                 {-kInfinity, "COM2", "NAV2", "RETURN"},
                 {2, "COM3", "NAV3", "RETURN"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.page);
        display_c90gtx display;
        c90gtx_approach::SetScreen(display, display_c90gtx::kRadioPage);
        SetInput(display, "Page", c.page);
        const std::vector<display_op> ops = Record(display, display_c90gtx::kRadioPage);
        EXPECT_EQ(TextsOf(ops, c.com).size(), 1u);
        EXPECT_EQ(TextsOf(ops, c.nav).size(), 1u);
        EXPECT_EQ(TextsOf(ops, c.footer).size(), 1u);
    }
}
}  // namespace c90gtx_missing_test
