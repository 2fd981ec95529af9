// The Learjet 45 system pages, driven through real screens (an engine indication object for the
// pages of the band, a multifunction display showing traffic for the TCAS page): texts, colour
// limits, boxes, scales and pointers.
#include "learjet45_display_test.h"
#include "displays/learjet45/display_learjet45.h"
#include "display_recorder.h"
#include "painter_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace learjet45_display_test;

// One EICAS frame on a page with these inputs.
display_recorder Page(int32 page, std::initializer_list<named_value> inputs)
{
    // A fresh display per call keeps one test's constant inputs out of the next frame. The page
    // number goes in before the caller's inputs, and the frame is painted on screen 1.
    display_learjet45 display;
    AddConstantInput(display, "Page", page);
    AddConstantInputs(display, inputs);
    return PaintRecorded(display, 1);
}

// Returns the first Rect in recording order whose first two values lie within 0.01 of (x, y). The
// pointer points into recorder.ops, so it is usable only while that recorder lives. It is null
// when no Rect matches.
const display_op* RectAt(const display_recorder& recorder, float32 x, float32 y)
{
    for (const display_op& op : recorder.ops)
        if (op.name == "Rect" && std::fabs(op.values[0] - x) < 0.01f && std::fabs(op.values[1] - y) < 0.01f)
            return &op;
    return nullptr;
}

// The flight controls page's readout (size 23.2) at (x, y), where its label stands as well.
const display_op* ReadoutAt(const display_recorder& recorder, float32 x, float32 y)
{
    // Matches position and size exactly, unlike RectAt's tolerance. The size of 23.2 is what tells
    // the readout apart from the label drawn at the same point.
    for (const display_op& op : recorder.ops)
        if (op.name == "Text" && op.values[0] == x && op.values[1] == y && op.values[2] == 23.2f)
            return &op;
    return nullptr;
}

// Whether the text at (x, y) has its frame right after it.
bool FramedAt(const display_recorder& recorder, float32 x, float32 y)
{
    const display_op* text = TextAt(recorder, x, y);
    // text + 1 is checked against the end of recorder.ops before text[1] is read, so a text
    // recorded last counts as unframed instead of reading past the vector.
    return text && text + 1 < recorder.ops.data() + recorder.ops.size() && text[1].name == "Rect";
}

// The filled triangle whose first point (its tip) lies at x.
const display_op* TriangleTipAtX(const display_recorder& recorder, float32 x)
{
    // Only x is matched, so when several triangles share that tip x, the first one recorded wins.
    for (const display_op& op : recorder.ops)
        if (op.name == "FillTriangle" && std::fabs(op.values[0] - x) < 0.01f)
            return &op;
    return nullptr;
}

// Trim is rounded to tenths of full deflection, with positive values on the right and negative on
// the left. Here 0.04 rounds to "0", 0.05 gives "R 1", and 0.349 gives "R 3".
TEST(display_learjet45_pages, TrimTextsInTenthsOfFullDeflection)
{
    const struct
    {
        float32 value;
        const char* text;
    } cases[] = {{0.04f, "0"}, {0.05f, "R 1"}, {-0.05f, "L 1"}, {-1, "L 10"}, {0.349f, "R 3"}, {1, "R 10"}, {0, "0"}};
    // The same zvstring is reused for every case, so TrimText must replace its contents; if it
    // appended, the second case would already fail.
    zvstring text;
    for (const auto& c : cases)
    {
        display_learjet45::TrimText(text, c.value);
        // The result is copied unit by unit into a std::u16string so it can be compared with
        // U(...).
        std::u16string units;
        for (int64 i = 0; i < text.Length(); ++i)
            units.push_back(text[i]);
        EXPECT_EQ(units, U(c.text)) << c.value;
    }
}

// The readout is 5 - 5 * trim with one decimal, so 0.26 gives 5 - 1.3 = 3.7, trim 1 gives 0.0, and
// trim -1 gives 10.0.
TEST(display_learjet45_pages, PitchTrimReadoutsAndTheFlapPointer)
{
    const struct
    {
        float64 trim;
        const char* text;
    } trims[] = {{0, "5.0"}, {1, "0.0"}, {-1, "10.0"}, {0.26, "3.7"}};
    for (const auto& t : trims)
    {
        SCOPED_TRACE(t.trim);
        const display_recorder flt = Page(5, {{"PitchTrim", t.trim}});
        const display_op* readout = ReadoutAt(flt, 94, 260);
        ASSERT_NE(readout, nullptr);
        EXPECT_EQ(readout->text, U(t.text));
        EXPECT_EQ(readout->alignment, 34);
        EXPECT_EQ(readout->values[2], 23.2f);
        // The pointer from y 110 ("10") to 214 ("0").
        const display_op* pointer = TriangleTipAtX(flt, 85);
        ASSERT_NE(pointer, nullptr);
        // The pointer moves 52 units per unit of trim from 162. For example, 0.26 puts the tip at
        // 162 + 13.52 = 175.52.
        EXPECT_NEAR(pointer->values[1], 162 + 52 * t.trim, 1e-3);
        // The summary page (page 1) shows the same pitch trim text at (613, 181).
        EXPECT_EQ(TextAt(Page(1, {{"PitchTrim", t.trim}}), 613, 181)->text, U(t.text));
    }
    const struct
    {
        float64 flaps;
        float32 y;
    } flaps[] = {{0, 225}, {0.1396, 203}, {0.349, 170}, {0.5236, 115}, {0.7, 59.4f}};
    for (const auto& f : flaps)
    {
        SCOPED_TRACE(f.flaps);
        const display_recorder flt = Page(5, {{"FlapsPosition", f.flaps}});
        const display_op* pointer = TriangleTipAtX(flt, 555);
        ASSERT_NE(pointer, nullptr);
        EXPECT_NEAR(pointer->values[1], f.y, 0.05);
    }
}

// The left voltage cases pin the bands: 21.9 is white, 21.89 down to 18 is yellow, and 17.99 is
// red. On the right, 31.5 is yellow and 31.51 is red. A yellow colour does not always bring a box:
// 300.5 A and 333.65 stay unboxed.
TEST(display_learjet45_pages, SummaryLimitsOfVoltsAmperesAndBatteries)
{
    const struct
    {
        const char* input;
        float64 value;
        float32 x, y;
        const float32* colour;
        bool boxed;
    } cases[] = {
        {"LeftEssentialBusVoltage", 21.9, 163, 217, learjet45_white, false},
        {"LeftEssentialBusVoltage", 21.89, 163, 217, learjet45_yellow, true},
        {"LeftEssentialBusVoltage", 18, 163, 217, learjet45_yellow, true},
        {"LeftEssentialBusVoltage", 17.99, 163, 217, learjet45_red, true},
        {"RightEssentialBusVoltage", 31.5, 235, 217, learjet45_yellow, true},
        {"RightEssentialBusVoltage", 31.51, 235, 217, learjet45_red, true},
        {"EmergencyBusVoltage", 29.6, 235, 181, learjet45_white, false},
        {"LeftGeneratorAmperage", 300.5, 163, 145, learjet45_yellow, false},
        {"LeftGeneratorAmperage", -300.6, 163, 145, learjet45_yellow, true},
        {"RightGeneratorAmperage", 400.5, 235, 145, learjet45_red, true},
        {"Battery1Temperature", 333.65, 163, 109, learjet45_yellow, false},
        {"Battery2Temperature", 343.65, 235, 109, learjet45_red, true},
        {"Battery1Temperature", 300, 163, 109, learjet45_white, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.input << " " << c.value);
        const display_recorder recorder = Page(1, {{c.input, c.value}});
        const display_op* text = TextAt(recorder, c.x, c.y);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->alignment, 2);
        ExpectColour(*text, c.colour);
        // Each box's left edge lies 50 units left of its text's x, at the same y, so RectAt finds
        // it only when the value is boxed.
        const display_op* box = RectAt(recorder, c.x - 50, c.y);
        EXPECT_EQ(box != nullptr, c.boxed);
        if (box)
        {
            // Every box has the same size: a width of 50, a height of 29, and a last value of 2.
            EXPECT_EQ(box->values, (std::vector<float32>{c.x - 50, c.y, 50, 29, 2}));
            ExpectColour(*box, c.colour);
        }
    }
    // Cabin altitude arrives in metres and is shown in feet cut to hundreds: 2438 m is 7998.7 ft,
    // shown as "7900". Oxygen quantity is shown times 1000, so 0.4 becomes "400".
    const display_recorder recorder = Page(1, {{"CabinAltitude", 2438}, {"OxygenQuantity", 0.4}});
    EXPECT_EQ(TextAt(recorder, 440, 145)->text, U("7900"));
    EXPECT_EQ(TextAt(recorder, 440, 109)->text, U("400"));
    EXPECT_EQ(OneText(recorder, U("TEMP\xB0" "C")).values, (std::vector<float32>{17, 109, 29}));
    EXPECT_EQ(OneText(recorder, U("HYD/ECS")).values, (std::vector<float32>{347.5f, 255, 29}));

    // The electrical page's voltages: 31.6 red, centred in its box.
    const display_recorder elec = Page(2, {{"LeftEssentialBusVoltage", 31.6}, {"APUGeneratorOn", 1}});
    const display_op* volts = TextAt(elec, 100, 235);
    ASSERT_NE(volts, nullptr);
    EXPECT_EQ(volts->text, U("31.6"));
    // The electrical page's value is drawn at size 26.1 with alignment 17, unlike the summary
    // page's size-29 values with alignment 2.
    EXPECT_EQ(volts->alignment, 17);
    EXPECT_EQ(volts->values[2], 26.1f);
    ExpectColour(*volts, learjet45_red);
    // With APUGeneratorOn set, the text at (422.5, 130) is cyan, while the one at (100, 130) stays
    // yellow.
    ExpectColour(*TextAt(elec, 422.5f, 130), learjet45_cyan);
    ExpectColour(*TextAt(elec, 100, 130), learjet45_yellow);
    EXPECT_EQ(OneText(elec, U("\xB0" "C")).values, (std::vector<float32>{315, 166.5f, 26.1f}));
}

// A spoiler warning turns the row red whether or not the caution is also set, so the warning
// outranks the caution.
TEST(display_learjet45_pages, SpoilerWarningAndCautionColourBothPages)
{
    for (bool caution : {true, false})
    {
        SCOPED_TRACE(caution);
        const std::initializer_list<named_value> inputs = {
            {"SpoilersWarning", 1}, {"SpoilersCaution", caution ? 1.0 : 0.0}, {"SpoilerPosition", 0.2}};
        const display_recorder summary = Page(1, inputs);
        ExpectColour(*TextAt(summary, 613, 217), learjet45_red);
        ASSERT_NE(RectAt(summary, 563, 217), nullptr);
        ExpectColour(*RectAt(summary, 563, 217), learjet45_red);
        // Only the spoiler row at y 217 changes. The rows below stay white, and the row at 181
        // gets no box.
        for (float32 y : {181.0f, 145.0f, 109.0f})
            ExpectColour(*TextAt(summary, 613, y), learjet45_white);
        EXPECT_EQ(RectAt(summary, 563, 181), nullptr);

        const display_recorder flt = Page(5, inputs);
        const display_op* readout = ReadoutAt(flt, 448, 260);
        ASSERT_NE(readout, nullptr);
        // A position of 0.2 shows as "11", which fits 0.2 rad = 11.46 degrees shown in whole
        // degrees.
        EXPECT_EQ(readout->text, U("11"));
        ExpectColour(*readout, learjet45_red);
        ASSERT_NE(RectAt(flt, 430.5f, 236.8f), nullptr);
        ExpectColour(*RectAt(flt, 430.5f, 236.8f), learjet45_red);
        ExpectColour(*TriangleTipAtX(flt, 448), learjet45_red);
    }
    // A caution alone turns the readout yellow. The takeoff aileron trim advisory puts a white box
    // at (275, 236.8).
    const display_recorder caution = Page(5, {{"SpoilersCaution", 1}, {"AileronTrimTakeoffAdvisory", 1}});
    ExpectColour(*ReadoutAt(caution, 448, 260), learjet45_yellow);
    ASSERT_NE(RectAt(caution, 275, 236.8f), nullptr);
    ExpectColour(*RectAt(caution, 275, 236.8f), learjet45_white);
}

TEST(display_learjet45_pages, EnvironmentalRatesCabinAltitudeAndOxygen)
{
    const struct
    {
        float64 rate;
        const char* text;
        int arrow;  // 1 up, -1 down, 0 none
    } rates[] = {{0.4, "0", 0}, {3, "500", 1}, {-3, "-500", -1}};
    // The rate arrow's foot, in canvas units: the page at 85, the rows at 111, the arrow at (533, 56.376).
    const float32 foot = 85 + 111 + 56.376f;
    for (const auto& r : rates)
    {
        SCOPED_TRACE(r.rate);
        const display_recorder recorder = Page(4, {{"CabinRate", r.rate}});
        const display_op* text = TextAt(recorder, 600, 85 + 111 + 62.64f);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, U(r.text));
        EXPECT_EQ(text->alignment, 18);
        // Arrow strokes are told apart by where each Line starts. An up arrow has one stroke from
        // the foot (its shaft) and two from the tip 22 units above. A down arrow draws all three
        // of its strokes from the foot.
        int from_foot = 0, from_tip = 0;
        for (const display_op& op : recorder.Named("Line"))
        {
            from_foot += op.values[0] == 533 && std::fabs(op.values[1] - foot) < 0.01f;
            from_tip += op.values[0] == 533 && std::fabs(op.values[1] - (foot + 22)) < 0.01f;
        }
        EXPECT_EQ(from_foot, r.arrow == 0 ? 0 : (r.arrow > 0 ? 1 : 3));
        EXPECT_EQ(from_tip, r.arrow > 0 ? 2 : 0);
    }
    const struct
    {
        float64 metres;
        const char* text;
        bool framed;
    } altitudes[] = {{2895.5, "9400", false}, {2900, "9500", true}};
    for (const auto& a : altitudes)
    {
        SCOPED_TRACE(a.metres);
        const display_recorder recorder = Page(4, {{"CabinAltitude", a.metres}});
        const display_op text = OneText(recorder, U(a.text));
        EXPECT_EQ(text.values, (std::vector<float32>{600, 196, 26.1f}));
        ExpectColour(text, a.framed ? learjet45_red_orange : learjet45_white);
        const display_op* after = AfterText(recorder, U(a.text));
        EXPECT_EQ(after->name == "Rect", a.framed);
    }
    // After a high differential pressure the altitude keeps its yellow.
    const display_recorder high = Page(4, {{"CabinDifferentialPressure", 65500.2}, {"CabinAltitude", 1000}});
    // The differential pressure is shown as "9.5" in a yellow box.
    ExpectColour(OneText(high, U("9.5")), learjet45_yellow);
    EXPECT_EQ(AfterText(high, U("9.5"))->name, "Rect");
    // 1000 m is 3280.8 ft, shown as "3200", and it turns yellow here only because of the pressure.
    ExpectColour(OneText(high, U("3200")), learjet45_yellow);

    // The low-oxygen limit lies between 0.555 (yellow and boxed) and 0.556 (white, with no box
    // after it).
    const display_recorder oxygen = Page(4, {{"OxygenQuantity", 0.555}});
    const display_op text = OneText(oxygen, U("555"));
    EXPECT_EQ(text.values, (std::vector<float32>{240, 155, 26.1f}));
    ExpectColour(text, learjet45_yellow);
    EXPECT_EQ(AfterText(oxygen, U("555"))->name, "Rect");
    const display_recorder plenty = Page(4, {{"OxygenQuantity", 0.556}});
    ExpectColour(OneText(plenty, U("556")), learjet45_white);
    EXPECT_NE(AfterText(plenty, U("556"))->name, "Rect");
}

// Page 10 is the checklist index.
TEST(display_learjet45_pages, ChecklistIndexBoxTitleAndGroups)
{
    const display_recorder recorder = Page(10, {});
    const display_op* box = RectAt(recorder, 105, 75);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->values, (std::vector<float32>{105, 75, 420, 290, 2}));
    const display_op title = OneText(recorder, U("MASTER INDEX"));
    // The title is centred at 315, which is the box's x plus half its width: 105 + 420 / 2.
    EXPECT_EQ(title.values, (std::vector<float32>{315, 345, 26.1f}));
    EXPECT_EQ(title.alignment, 17);
    EXPECT_EQ(OneText(recorder, U("1/1")).values, (std::vector<float32>{470, 345, 26.1f}));
    const struct
    {
        const char* group;
        float32 y;
        const float32* colour;
    } groups[] = {{"NORMAL", 310, learjet45_cyan}, {"ABNORMAL", 254, learjet45_yellow}, {"EMERGENCY", 198, learjet45_red}};
    const std::vector<display_op> procedures = TextOps(recorder, U("PROCEDURES"));
    ASSERT_EQ(procedures.size(), 3u);
    // Groups are 56 units apart from y 310 down. Each "PROCEDURES" line sits 28 units below its
    // group in the group's colour, and the i-th one found is expected to belong to the i-th group.
    for (int i = 0; i < 3; ++i)
    {
        const display_op group = OneText(recorder, U(groups[i].group));
        EXPECT_EQ(group.values, (std::vector<float32>{180, groups[i].y, 26.1f}));
        EXPECT_EQ(group.alignment, 16);
        ExpectColour(group, groups[i].colour);
        EXPECT_EQ(procedures[i].values, (std::vector<float32>{180, groups[i].y - 28, 26.1f}));
        ExpectColour(procedures[i], groups[i].colour);
    }
}

TEST(display_learjet45_pages, HydraulicRangesAndTheAccumulatorGauge)
{
    const struct
    {
        float64 pascals;
        const char* text;
        bool out;
    } mains[] = {{1.034214e7, "1500", false}, {1.0e7, "1450", true}, {2.5e7, "3626", true}};
    for (const auto& m : mains)
    {
        SCOPED_TRACE(m.pascals);
        const display_recorder recorder = Page(3, {{"MainHydraulicPressure", m.pascals}});
        const display_op text = OneText(recorder, U(m.text));
        EXPECT_EQ(text.values, (std::vector<float32>{155, 160, 29}));
        ExpectColour(text, m.out ? learjet45_yellow : learjet45_white);
        const display_op* box = RectAt(recorder, 125, 145);
        ASSERT_NE(box, nullptr);
        // The box at (125, 145) is cyan while the main pressure is in range and takes the text's
        // yellow when it is out.
        ExpectColour(*box, m.out ? learjet45_yellow : learjet45_cyan);
    }
    const struct
    {
        float64 pascals;
        float32 p;
        const float32* colour;
    } brakes[] = {{2.0e7, 42.3f, learjet45_white}, {5.0e6, 10.6f, learjet45_yellow}};
    for (const auto& b : brakes)
    {
        SCOPED_TRACE(b.pascals);
        const display_recorder recorder = Page(3, {{"BrakeAccumulatorPressure", b.pascals}});
        const display_op* pointer = TriangleTipAtX(recorder, 582);
        ASSERT_NE(pointer, nullptr);
        // The brake pointer rises linearly from 80 + 76 at a rate of about 2.115 units per MPa. So
        // 20 MPa gives 42.3 (white) and 5 MPa gives 10.6 (yellow).
        EXPECT_NEAR(pointer->values[1], 80 + 76 + b.p, 0.05);
        ExpectColour(*pointer, b.colour);
    }
    // Only the right pump's value (x 235) turns yellow; the left one at x 75 stays cyan.
    const display_recorder pumps = Page(3, {{"RightEngineHydraulicPumpWarning", 1}, {"AuxiliaryHydraulicQuantityLow", 1}});
    ExpectColour(*TextAt(pumps, 235, 160), learjet45_yellow);
    ExpectColour(*TextAt(pumps, 75, 160), learjet45_cyan);
    ExpectColour(OneText(pumps, U("LOW")), learjet45_yellow);
}

TEST(display_learjet45_pages, FuelImbalanceByTheFlapsGaugesAndTotals)
{
    const struct
    {
        float64 left, right, flaps;
        bool left_framed, right_framed;
    } cases[] = {{150, 250, 0, true, false},    {150, 230, 0, false, false}, {150, 250, 0.2, false, false},
                 {400, 100, 0, false, true},    {150, 400, 0.2, true, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.left << " " << c.right << " " << c.flaps);
        const display_recorder recorder =
            Page(6, {{"FuelLeftWing", c.left}, {"FuelRightWing", c.right}, {"FlapsPosition", c.flaps}});
        const display_op* left = TextAt(recorder, 134, 203);
        const display_op* right = TextAt(recorder, 496, 203);
        ASSERT_NE(left, nullptr);
        ASSERT_NE(right, nullptr);
        // Each wing's text is the whole number of kilograms.
        EXPECT_EQ(left->text, U(std::to_string(int(c.left)).c_str()));
        EXPECT_EQ(right->text, U(std::to_string(int(c.right)).c_str()));
        ExpectColour(*left, c.left_framed ? learjet45_yellow : learjet45_white);
        ExpectColour(*right, c.right_framed ? learjet45_yellow : learjet45_white);
        EXPECT_EQ(FramedAt(recorder, 134, 203), c.left_framed);
        EXPECT_EQ(FramedAt(recorder, 496, 203), c.right_framed);
    }
    const struct
    {
        float64 kg;
        float32 y;
        const float32* colour;
    } gauges[] = {{158.75, 13.38186f, learjet45_yellow}, {160, 13.4872f, learjet45_white}, {1000, 84.29517f, learjet45_white}};
    for (const auto& g : gauges)
    {
        SCOPED_TRACE(g.kg);
        const display_recorder recorder = Page(6, {{"FuelLeftWing", g.kg}});
        const display_op* pointer = TriangleTipAtX(recorder, 55);
        ASSERT_NE(pointer, nullptr);
        EXPECT_NEAR(pointer->values[1], 60 + 125 + g.y, 0.01);
        ExpectColour(*pointer, g.colour);
    }
    const struct
    {
        float64 kg;
        const char* text;
    } totals[] = {{1302, "1300"}, {1303, "1305"}, {1298, "1300"}};
    for (const auto& t : totals)
    {
        const display_recorder recorder = Page(6, {{"FuelFuselage", t.kg - 200}, {"FuelRightWing", 200}});
        const display_op* total = TextAt(recorder, 285, 270);
        ASSERT_NE(total, nullptr);
        EXPECT_EQ(total->text, U(t.text)) << t.kg;
        EXPECT_EQ(total->alignment, 18);
    }
}

// One MFD frame showing traffic.
display_recorder Tcas(std::initializer_list<named_value> inputs)
{
    // The frame is painted on screen 3 with the traffic view switched on, before the caller's
    // inputs are added.
    display_learjet45 display;
    AddConstantInput(display, "TCASVisible", 1);
    AddConstantInput(display, "Page", 1);
    // Heading south: the compass's labels (15, S, 21, 24) are not among the ranges.
    AddConstantInput(display, "MagneticHeading", -zvmath::kPi / 2);
    AddConstantInputs(display, inputs);
    return PaintRecorded(display, 3);
}

// Ranges arrive in metres and are labelled in nautical miles (1852 m each). The 6 and 2 NM ranges
// put the dots at radius 58. At 10 NM they sit at 34.8, which is 58 times 6/10. At 20 NM no dots
// are drawn, and an ArcBand with third value 87 is drawn instead.
TEST(display_learjet45_pages, TcasRangesDotsAndTheInnerArc)
{
    // The plot's origin on the canvas.
    const float32 ox = 105 + 210, oy = 75 + 96.66666f;
    const struct
    {
        float64 metres;
        const char* text;
        float32 r;  // 0: the inner arc instead of dots
    } cases[] = {{11112, "6", 58}, {18520, "10", 34.8f}, {3704, "2", 58}, {37040, "20", 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.metres);
        const display_recorder recorder = Tcas({{"TCASRange", c.metres}});
        const display_op range = OneText(recorder, U(c.text));
        EXPECT_NEAR(range.values[0], ox + 174, 1e-3);
        EXPECT_NEAR(range.values[1], oy + 54.91293f, 1e-3);
        EXPECT_EQ(range.alignment, 2);
        std::vector<display_op> dots;
        for (const display_op& op : recorder.Named("Circle"))
            dots.push_back(op);
        bool inner = false;
        for (const display_op& op : recorder.Named("ArcBand"))
            inner = inner || op.values[2] == 87;
        EXPECT_EQ(inner, c.r == 0);
        if (c.r == 0)
        {
            EXPECT_TRUE(dots.empty());
            continue;
        }
        // There are twelve dots. Every third one, starting with the first, has size 5 and the rest
        // have 2.5. The first dot lies straight along +y from the origin, at (ox, oy + r).
        ASSERT_EQ(dots.size(), 12u);
        for (size_t i = 0; i < 12; ++i)
        {
            EXPECT_NEAR(std::hypot(dots[i].values[0] - ox, dots[i].values[1] - oy), c.r, 0.01) << i;
            EXPECT_EQ(dots[i].values[2], i % 3 == 0 ? 5 : 2.5f) << i;
        }
        EXPECT_NEAR(dots[0].values[0], ox, 1e-3);
        EXPECT_NEAR(dots[0].values[1], oy + c.r, 1e-3);
    }
    // Test mode wins over the failure: "TCAS TEST" is white. No ABV or BLW label appears although
    // a band of 0.5 is given.
    const display_recorder test = Tcas({{"TCASTest", 1}, {"TCASFail", 1}, {"TCASAltitudeBand", 0.5}});
    const display_op mode = OneText(test, U("TCAS TEST"));
    EXPECT_EQ(mode.values, (std::vector<float32>{110, 336, 29}));
    ExpectColour(mode, learjet45_white);
    EXPECT_TRUE(TextOps(test, U("ABV")).empty());
    EXPECT_TRUE(TextOps(test, U("BLW")).empty());
    // The page's frame reaches past the band's upper rule; the summary page is not drawn.
    const display_op* frame = RectAt(test, 105, 75);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->values, (std::vector<float32>{105, 75, 420, 290, 2}));
    EXPECT_TRUE(TextOps(test, U("HYD/ECS")).empty());

    ExpectColour(OneText(Tcas({{"TCASFail", 1}}), U("TCAS FAIL")), learjet45_yellow);
    // Here a band of -0.51 with mode 1 brings exactly one "BLW".
    EXPECT_EQ(TextOps(Tcas({{"TCASMode", 1}, {"TCASAltitudeBand", -0.51}}), U("BLW")).size(), 1u);
    EXPECT_EQ(TextOps(Tcas({{"TCASMode", 1}}), U("TCAS TA ONLY")).size(), 1u);
    EXPECT_EQ(TextOps(Tcas({{"TCASMode", 3}}), U("TCAS OFF")).size(), 1u);
}

// Each op whose name starts with "Push" counts +1 and each "Pop" counts -1. The depth must never
// drop below zero and must end at zero on both screens for every page.
TEST(display_learjet45_pages, EveryPageOnBothScreensLeavesTheStackAsItFoundIt)
{
    for (int32 screen : {1, 3})
        for (int32 page : {1, 2, 3, 4, 5, 6, 10})
        {
            SCOPED_TRACE(testing::Message() << screen << " page " << page);
            display_learjet45 display;
            AddConstantInputs(display, {{"Page", float64(page)}, {"CabinRate", -3}, {"FuelLeftWing", 100}, {"FuelRightWing", 400}});
            const display_recorder recorder = PaintRecorded(display, screen);
            int depth = 0;
            for (const display_op& op : recorder.ops)
            {
                depth += op.name.rfind("Push", 0) == 0 ? 1 : (op.name == "Pop" ? -1 : 0);
                ASSERT_GE(depth, 0);
            }
            EXPECT_EQ(depth, 0);
        }
}

// Screens 0 to 3 each must record more than 20 ops, at least one Text, and balanced pushes and
// pops.
TEST(display_learjet45_pages, EveryScreenOfTheClassDrawsABalancedRecording)
{
    for (int32 screen = 0; screen <= 3; ++screen)
    {
        SCOPED_TRACE(screen);
        display_learjet45 display;
        AddConstantInputs(display, {{"Page", 4}, {"LeftEngineRotationN1", 0.8}, {"COM1Frequency", 118e6}});
        const display_recorder recorder = PaintRecorded(display, screen);
        EXPECT_GT(recorder.ops.size(), 20u);
        EXPECT_FALSE(recorder.Named("Text").empty());
        int depth = 0;
        for (const display_op& op : recorder.ops)
        {
            depth += op.name.rfind("Push", 0) == 0 ? 1 : (op.name == "Pop" ? -1 : 0);
            ASSERT_GE(depth, 0);
        }
        EXPECT_EQ(depth, 0);
    }
}

class display_learjet45_pages_frames : public painter_fixture
{
};

TEST_F(display_learjet45_pages_frames, EveryPageDrawsItsLaterFramesWithoutAllocating)
{
    // Page -1 stands for the traffic page. It turns TCASVisible on and paints render function 3,
    // while the other pages paint render function 1.
    for (int32 page : {1, 2, 3, 4, 5, 6, 10, -1})
    {
        SCOPED_TRACE(page);
        display_learjet45 display;
        // Resources are loaded before the frames, so the frames checked for allocation start with
        // them already in place.
        display.LoadResources(zvstring());
        AddConstantInputs(display, {{"Page", float64(page)}, {"TCASVisible", page < 0 ? 1.0 : 0.0}, {"AileronTrim", -0.3},
                                    {"OxygenQuantity", 0.2}, {"CabinAltitude", 3000}, {"FuelLeftWing", 100},
                                    {"FuelRightWing", 400}, {"TCASRange", 11112}});
        display.RenderFunctionNumber = page < 0 ? 3 : 1;
        ExpectLaterFramesAllocateNothing(display, *painter);
    }
}
}  // namespace
