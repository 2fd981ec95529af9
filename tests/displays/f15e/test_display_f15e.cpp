// The F-15E multipurpose display on the recording painter: registration, dispatch, the input
// walk and the ADI, HSI and engine pages.
#include "f15e_display_test.h"
#include "painter_fixture.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace f15e_mpd_test
{
// Declared here, not through a directive: the suite's files share unity batches.
using f15e_display_test::ExpectBalanced;
using f15e_display_test::ExpectLaterFramesAllocateNothing;
using f15e_display_test::HasText;
using f15e_display_test::kDegree;
using f15e_display_test::mpd_setup;
using f15e_display_test::TextAt;
using check = std::function<void(const display_recorder&)>;

// A heading or selected heading as the inputs carry it for compass degrees d.
float64 Direction(float64 degrees) { return 7.853982 - degrees / 57.3; }

// Inclusive on both sides: a difference exactly equal to the tolerance still counts as near.
bool Near(float32 a, float32 b, float32 tolerance) { return std::fabs(a - b) <= tolerance; }

// Counts recorded circles whose radius (values[2]) and stroke width (values[3]) equal the
// arguments exactly, so callers pass the same float constants the display draws with; radius 4 and
// width 2 pick out the deviation-scale dots.
int CountCircles(const display_recorder& recorder, float32 radius, float32 width)
{
    int n = 0;
    // Each match adds the bool's 1; circles of any other size or width add 0.
    for (const display_op& op : recorder.Named("Circle"))
        n += op.values[2] == radius && op.values[3] == width;
    return n;
}

// Lines of that width in green.
int CountGreenLines(const display_recorder& recorder, float32 width)
{
    // Matches the width in values[4] exactly and compares only the red and green channels with
    // f15e_green, so a line of another blue or alpha still counts.
    int n = 0;
    for (const display_op& op : recorder.Named("Line"))
        n += op.values[4] == width && op.colour[0] == f15e_green[0] && op.colour[1] == f15e_green[1];
    return n;
}

// The ladder's degrees of the ticks (left ends at x 330) or of the labels (tens at x 323).
std::vector<int> LadderDegrees(const display_recorder& recorder, bool labels, float32 pitch_radians)
{
    // The ladder moves 7.381818 pixels per degree, and 422.9782 is that scale times 57.3 degrees
    // per radian; the minus sign shifts it against the pitch. At pitch 0 a tick at y 342 + 10 ×
    // 7.381818 = 415.82 decodes to 10.
    const float32 offset = pitch_radians * -422.9782f;
    std::vector<int> degrees;
    if (labels)
    {
        // Labels are right-aligned (alignment 2) texts at x 323 whose baseline sits 14.5 below the
        // tick they name, hence the +14.5 before decoding; they are returned in drawing order and
        // not deduplicated.
        for (const display_op& op : recorder.Named("TextStyled"))
            if (op.values[0] == 323 && op.alignment == 2)
                degrees.push_back(int(std::lround((op.values[1] + 14.5f - 342 - offset) / 7.381818f)));
    }
    else
    {
        // A set, because a degree may be drawn by more than one stroke; it also sorts the result
        // ascending, which the comparison with Range relies on.
        std::set<int> ticks;
        // A tick runs from x 330 to x 342 with width 2; values are x1, y1, x2, y2, width.
        for (const display_op& op : recorder.Named("LineStyled"))
            if (op.values[0] == 330 && op.values[2] == 342 && op.values[4] == 2)
                ticks.insert(int(std::lround((op.values[1] - 342 - offset) / 7.381818f)));
        degrees.assign(ticks.begin(), ticks.end());
    }
    return degrees;
}

// Inclusive at both ends: Range(-50, 30, 10, true) gives -50, -40, -30, -20, -10, 10, 20, 30,
// eight values with 0 dropped.
std::vector<int> Range(int from, int to, int step, bool skip_zero)
{
    std::vector<int> values;
    for (int v = from; v <= to; v += step)
        if (!(skip_zero && v == 0))
            values.push_back(v);
    return values;
}

// To/from triangles: outlined triangles of width 3.
int ToFromTriangles(const display_recorder& recorder)
{
    // Seven values are three vertex pairs and a stroke width, and width 3 marks the outlined
    // to/from triangle among the page's polygons.
    int n = 0;
    for (const display_op& op : recorder.Named("Polygon"))
        n += op.values.size() == 7 && op.values[6] == 3;
    return n;
}

// Rose ticks: lines whose outer end lies on radius 203 about (338, 338).
std::vector<display_op> RoseTicks(const display_recorder& recorder)
{
    // Only the first endpoint is tested: it must lie 203 from the rose centre (338, 338) within
    // 0.01, and the line must be 2 wide; the 4-wide deviation bar is left out by its width.
    std::vector<display_op> ticks;
    for (const display_op& op : recorder.Named("Line"))
        if (std::fabs(std::hypot(op.values[0] - 338, op.values[1] - 338) - 203) < 0.01f && op.values[4] == 2)
            ticks.push_back(op);
    return ticks;
}

TEST(display_f15e, RegistersRenderInputsAndScreenNumber)
{
    zvtypeinfo* type = display_f15e::StaticTypeInfo();
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->IsA(graphics::StaticTypeInfo()));
    // Made through the graphics base type by name, as a scene file would; the object belongs to
    // the test and is deleted by hand below.
    zvtyped_pointer created = graphics::StaticTypeInfo()->CreateObjectByName(zvstring("display_f15e"));
    ASSERT_NE(created.object, nullptr);
    EXPECT_EQ(static_cast<graphics*>(created.object)->GetTypeInfo(), type);
    delete static_cast<graphics*>(created.object);
    std::vector<std::string> names;
    for (zv2propertyinfo* property : type->properties)
        names.push_back(zvtest::Narrow(zvstring(property->name)));
    // Exactly these three properties, in this order; a fourth property or a reordering fails here.
    EXPECT_EQ(names, (std::vector<std::string>{"Render", "Inputs", "RenderFunctionNumber"}));
    EXPECT_EQ(type->properties[0]->flags, 0x8000000u);
    EXPECT_EQ(type->properties[2]->flags, 0u);

    display_f15e display;
    // A fresh display has room for 64 inputs and holds none, with screen 0 selected.
    EXPECT_EQ(display.Inputs.capacity, 64u);
    EXPECT_EQ(display.Inputs.count, 0);
    EXPECT_EQ(display.RenderFunctionNumber, 0);
}

TEST(display_f15e, LoadsTheTwoLadderStyles)
{
    mpd_setup setup;
    const zvpaint_style& sky = setup.display.sky_ladder_style;
    const zvpaint_style& ground = setup.display.ground_ladder_style;
    // The sky style is green and the ground style is the same dark colour the page background is
    // filled with.
    EXPECT_EQ(std::vector<float32>(sky.colour, sky.colour + 4), (std::vector<float32>{0.2f, 0.8f, 0, 1}));
    EXPECT_EQ(std::vector<float32>(ground.colour, ground.colour + 4), (std::vector<float32>{0.02f, 0.03f, 0.05f, 1}));
    const struct
    {
        const zvpaint_style* style;
        float32 r, g, b;
    } cases[] = {{&sky, 1, 1, 1}, {&ground, 0, 1, 0}};
    for (const auto& c : cases)
    {
        const zvpaint_gradient& gradient = c.style->gradient;
        ASSERT_EQ(gradient.stop_count, 4u);
        EXPECT_EQ(gradient.on, 1);
        const float32 positions[] = {0, 0.01f, 0.99f, 1};
        const float32 alphas[] = {0, 1, 1, 0};
        for (uint32 i = 0; i < 4; ++i)
        {
            EXPECT_EQ(gradient.stops[i].position, positions[i]);
            EXPECT_EQ(std::vector<float32>(gradient.stops[i].colour, gradient.stops[i].colour + 4),
                      (std::vector<float32>{c.r, c.g, c.b, alphas[i]}));
        }
    }
}

TEST(display_f15e, DispatchesItsThreeScreens)
{
    const struct
    {
        int32 screen;
        float32 width, height;  // 0: nothing drawn
    } cases[] = {{0, 678, 692}, {1, 678, 692}, {2, 588, 582}, {3, 0, 0}, {-1, 0, 0}, {1000, 0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.screen);
        mpd_setup setup;
        const display_recorder recorder = setup.Record(c.screen);
        if (c.width == 0)
        {
            EXPECT_TRUE(recorder.ops.empty());
            continue;
        }
        ExpectBalanced(recorder);
        ASSERT_GE(recorder.ops.size(), 2u);
        // Every drawn screen opens by setting its canvas size, then clears the whole canvas in the
        // background colour, and ends with a Flush.
        EXPECT_EQ(recorder.ops[0].name, "SetCanvasSize");
        EXPECT_EQ(recorder.ops[0].values, (std::vector<float32>{c.width, c.height}));
        EXPECT_EQ(recorder.ops[1].name, "FillRect");
        EXPECT_EQ(recorder.ops[1].values, (std::vector<float32>{0, 0, c.width, c.height}));
        EXPECT_EQ(std::vector<float32>(recorder.ops[1].colour, recorder.ops[1].colour + 4),
                  (std::vector<float32>{0.02f, 0.03f, 0.05f, 1}));
        EXPECT_EQ(recorder.ops.back().name, "Flush");
    }
}

TEST(display_f15e, EachPageWalksItsOwnNamesAndKeepsItsValues)
{
    // AddConstantInputs appends, so Heading appears twice; the page keeps the later one, 2.
    mpd_setup setup({{"Heading", 1}, {"CalibratedAirspeed", 10}, {"Engine1N1", 0.5}, {"Heading", 2}});
    setup.Record(0);
    EXPECT_EQ(setup.display.adi.heading, 2);  // the later duplicate
    EXPECT_EQ(setup.display.adi.calibrated_airspeed, 10);
    // A page reads only its own names when it is drawn, so the HSI and engine values stay 0 until
    // screens 1 and 2 are recorded.
    EXPECT_EQ(setup.display.hsi.heading, 0);  // another page's value
    EXPECT_EQ(setup.display.engine.n1_left, 0);
    setup.Record(1);
    EXPECT_EQ(setup.display.hsi.heading, 2);
    setup.Record(2);
    EXPECT_EQ(setup.display.engine.n1_left, 0.5f);

    // An input that is gone leaves its value.
    for (graphics_animation_display_input& input : setup.display.Inputs)
        input.Name.hash = display_inputs::NameHash("Unknown");
    // With every input renamed to a name no page reads, nothing is overwritten: the ADI keeps
    // airspeed 10 and still prints it as 019.
    const display_recorder recorder = setup.Record(0);
    EXPECT_EQ(setup.display.adi.calibrated_airspeed, 10);
    EXPECT_EQ(TextAt(recorder, 125, 552), "019");
}

TEST(display_f15e, AdiPage)
{
    const struct
    {
        const char* what;
        std::initializer_list<display_inputs::named_value> inputs;
        check expect;
    } cases[] = {
        {"no inputs: level ball, no ILS", {},
         [](const display_recorder& r) {
             bool ground = false;
             for (const display_op& op : r.Named("FillRect"))
                 ground = ground || (op.values == std::vector<float32>{-70, -470, 812, 812} && op.colour[1] == 0.5f);
             EXPECT_TRUE(ground);
             bool horizon = false;
             for (const display_op& op : r.Named("Line"))
                 horizon = horizon || (op.values == std::vector<float32>{-70, 342, 1148, 342, 3});
             EXPECT_TRUE(horizon);
             // No glide slope strength at all means no ILS dots (radius 4, width 2) and no 8-wide
             // green deviation bars.
             EXPECT_EQ(CountCircles(r, 4, 2), 0);
             EXPECT_EQ(CountGreenLines(r, 8), 0);
             EXPECT_EQ(TextAt(r, 45, 130), "INS");
             EXPECT_EQ(TextAt(r, 620, 261.2f), "R");
         }},
        {"glide slope strength 0: no ILS", {{"GlideSlopeSignalStrength", 0}, {"GlideSlopeDeviation", 0.5}},
         [](const display_recorder& r) {
             EXPECT_EQ(CountCircles(r, 4, 2), 0);
             EXPECT_EQ(CountGreenLines(r, 8), 0);
         }},
        {"glide slope strength 0.5: scales and bars",
         {{"GlideSlopeSignalStrength", 0.5}, {"GlideSlopeDeviation", 0.5}, {"LocalizerDeviation", -10}},
         [](const display_recorder& r) {
             // Any strength above 0 draws the scales: four dots plus the centre circle, one glide
             // bar and one localizer bar.
             EXPECT_EQ(CountCircles(r, 4, 2), 5);  // four dots and the centre
             EXPECT_EQ(CountGreenLines(r, 8), 2);
             bool glide = false, localizer = false;
             for (const display_op& op : r.Named("Line"))
                 if (op.values[4] == 8 && op.colour[0] == f15e_green[0])
                 {
                     // A glide deviation of 0.5 moves the bar 37.5, 75 per unit; the localizer
                     // deviation of -10 lands at the +150 limit from x 336.
                     glide = glide || (op.values[1] == 342 - 37.5f && op.values[0] == 256);
                     localizer = localizer || (op.values[0] == 336 + 150 && op.values[1] == 262);  // clamped
                 }
             EXPECT_TRUE(glide);
             EXPECT_TRUE(localizer);
         }},
        {"pitch 0: ticks -50 to 35, labels -50 to 30 without 0", {},
         [](const display_recorder& r) {
             // At pitch 0 the ticks run every 5 degrees from -50 to 35 (18 ticks) and the labels
             // every 10 from -50 to 30 without 0 (8 labels).
             EXPECT_EQ(LadderDegrees(r, false, 0), Range(-50, 35, 5, false));
             EXPECT_EQ(LadderDegrees(r, true, 0), Range(-50, 30, 10, true));
             // Only the tens digit is drawn at x 323, so the 10 label reads "1", 73.82 plus 14.5
             // from the centre line: y 253.68.
             EXPECT_EQ(TextAt(r, 323, 342 - 10 * 7.381818f - 14.5f, 1e-3f), "1");
         }},
        {"pitch 85: labels 30 to 90", {{"PitchAngle", 85 * kDegree}},
         [](const display_recorder& r) {
             // At 85 degrees of pitch the window of labels moves up to 30 through 90; the ticks
             // are not checked here.
             EXPECT_EQ(LadderDegrees(r, true, float32(85 * kDegree)), Range(30, 90, 10, false));
         }},
        {"CAS 10 m/s", {{"CalibratedAirspeed", 10}},
         [](const display_recorder& r) {
             int32 alignment = -1;
             // The speed is right-aligned at x 125, with its three digits zero-padded.
             EXPECT_EQ(TextAt(r, 125, 552, 1e-3f, &alignment), "019");
             EXPECT_EQ(alignment, 2);
             EXPECT_EQ(TextAt(r, 40, 552), "C");
         }},
        {"altitude, vertical speed and angle of attack",
         {{"Altitude", 1000}, {"VerticalSpeed", -5.1}, {"AngleOfAttack", 0.1}},
         [](const display_recorder& r) {
             // 1000 m is 3280.8 feet, cut to 3280; -5.1 m/s is about -1004 feet per minute, -10.04
             // hundreds, cut toward zero to -10 and printed as -1000; 0.1 rad of angle of attack
             // is 5.73 degrees, shown as 5.7.
             EXPECT_EQ(TextAt(r, 617, 552), "3280");
             EXPECT_EQ(TextAt(r, 532, 552), "B");
             EXPECT_EQ(TextAt(r, 617, 508), "-1000");  // -10.04 hundreds toward zero
             EXPECT_EQ(TextAt(r, 532, 508), "VV");
             EXPECT_EQ(TextAt(r, 105, 508), "5.7");
             EXPECT_EQ(TextAt(r, 40, 508), "O");
             EXPECT_EQ(TextAt(r, 47, 508), "(");
         }},
        {"balance and turn", {{"BalanceIndicator", 0.2}, {"RateOfTurn", 1}},
         [](const display_recorder& r) {
             bool ball = false;
             for (const display_op& op : r.Named("Circle"))
                 ball = ball || (Near(op.values[0], 285 + 50 - 7.5f - 10, 1e-3f) && op.values[1] == 51 &&
                                 op.values[2] == 5.5f && op.values[3] == 11);
             EXPECT_TRUE(ball);
             bool pointer = false;
             for (const display_op& op : r.Named("FillTriangle"))
                 pointer = pointer || (Near(op.values[0], 240 + 98 + 56.32184f, 1e-3f) && op.values[1] == 104);
             EXPECT_TRUE(pointer);
         }},
        {"north as 360: tape label 36 at the index", {{"Heading", zvmath::kPi / 2}},
         [](const display_recorder& r) { EXPECT_EQ(TextAt(r, 340, 625, 0.5f), "36"); }},
        {"north as 0: tape label 00 at the index", {{"Heading", Direction(0)}},
         [](const display_recorder& r) { EXPECT_EQ(TextAt(r, 340, 625, 0.05f), "00"); }},
        {"unlinked heading 450: 09 at the index", {},
         [](const display_recorder& r) { EXPECT_EQ(TextAt(r, 340, 625, 0.5f), "09"); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        mpd_setup setup(c.inputs);
        const display_recorder recorder = setup.Record(0);
        ExpectBalanced(recorder);
        c.expect(recorder);
    }
}

TEST(display_f15e, SelectedHeadingOnTheTape)
{
    const struct
    {
        const char* what;
        float64 right;       // selected minus current, degrees
        bool triangle;
        const char* number;  // "" none
        float32 x;           // of the triangle's tip or the number
        int32 alignment;
    } cases[] = {
        {"10 right", 10, true, "", 340 + 102.66f, 0},
        {"17.9 right: still the triangle", 17.9, true, "", 340 + 183.7614f, 0},
        {"20 right", 20, false, "120", 340 + 187, 0},
        {"20 left", -20, false, "080", 340 - 187, 2},
        {"across north", 300, false, "040", 340 - 187, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Heading is compass 100 through Direction; the selected heading is the same compass angle
        // offset by c.right, written as pi/2 minus degrees over 57.3.
        mpd_setup setup({{"Heading", Direction(100)}, {"SelectedHeading", 1.570796 - (100 + c.right) / 57.3}});
        const display_recorder recorder = setup.Record(0);
        const display_op* tip = nullptr;
        const std::vector<display_op> triangles = recorder.Named("FillTriangle");
        // The selected-heading triangle is the filled triangle whose first vertex is at y 617 and
        // second at y 599; if several match, the last wins.
        for (const display_op& op : triangles)
            if (Near(op.values[1], 617, 1e-3f) && Near(op.values[3], 599, 1e-3f))
                tip = &op;
        // The tape moves 10.266 per degree: 10 right puts the tip at 340 + 102.66 and 17.9 right
        // still at 340 + 183.76; at 20 the triangle gives way to a number.
        EXPECT_EQ(tip != nullptr, c.triangle);
        if (tip)
        {
            EXPECT_NEAR(tip->values[0], c.x, 0.01);
        }
        if (*c.number)
        {
            int32 alignment = -1;
            // The number sits 187 beyond the index at y 597, left-aligned on the right and
            // right-aligned on the left; 300 right is 60 left of 100, so it reads 040 on the left.
            EXPECT_EQ(TextAt(recorder, c.x, 597, 1e-3f, &alignment), c.number);
            EXPECT_EQ(alignment, c.alignment);
        }
        else
        {
            // With the triangle shown, neither number place at 340 ± 187 holds text.
            EXPECT_EQ(TextAt(recorder, 527, 597), "<none>");
            EXPECT_EQ(TextAt(recorder, 153, 597), "<none>");
        }
    }
}

TEST(display_f15e, HsiPage)
{
    const struct
    {
        const char* what;
        std::initializer_list<display_inputs::named_value> inputs;
        check expect;
    } cases[] = {
        {"north: N on top, no ticks at the labels", {{"Heading", zvmath::kPi / 2}},
         [](const display_recorder& r) {
             // The rose labels sit 198 from the centre, offset by 5 and -16.24; N is at the larger
             // y, and 33 lies 30 degrees off it: 198 × sin 30 = 99 across, 198 × cos 30 = 171.47
             // along.
             EXPECT_EQ(TextAt(r, 338, 338 + 5 + 198 - 16.24f, 0.2f), "N");
             EXPECT_EQ(TextAt(r, 338 + 198, 338 + 5 - 16.24f, 0.2f), "E");
             EXPECT_EQ(TextAt(r, 338 - 99, 338 + 5 + 171.47f - 16.24f, 0.3f), "33");
             const std::vector<display_op> ticks = RoseTicks(r);
             // Sixty ticks, none within 5 of the four points 203 from the centre where the
             // cardinal labels stand.
             EXPECT_EQ(ticks.size(), 60u);
             for (const display_op& op : ticks)
                 for (const auto& [x, y] : {std::pair<float32, float32>{338, 541}, {541, 338}, {338, 135}, {135, 338}})
                     EXPECT_GT(std::hypot(op.values[0] - x, op.values[1] - y), 5) << x << " " << y;
         }},
        {"no signal: no course arrow, the CRS number", {{"SignalStrength", 0}, {"OBS1", zvmath::kPi / 2}},
         [](const display_recorder& r) {
             // Without signal there are no dots; an OBS of pi/2 reads course 000 beside CRS.
             EXPECT_EQ(CountCircles(r, 4, 2), 0);
             EXPECT_EQ(TextAt(r, 610, 500), "000");
             EXPECT_EQ(TextAt(r, 610, 530), "CRS");
         }},
        {"deviation 5: the bar stops at 162.4", {{"SignalStrength", 1}, {"LocalizerDeviation", 5}, {"OBS1", 1}},
         [](const display_recorder& r) {
             // A deviation of 5 is held so that the 203-long, 4-wide bar's middle stays 162.4 from
             // the centre, and only one such bar is drawn.
             EXPECT_EQ(CountCircles(r, 4, 2), 4);
             int bars = 0;
             for (const display_op& op : r.Named("Line"))
                 if (op.values[4] == 4 &&
                     std::fabs(std::hypot(op.values[2] - op.values[0], op.values[3] - op.values[1]) - 203) < 0.01f)
                 {
                     ++bars;
                     const float32 mx = (op.values[0] + op.values[2]) / 2, my = (op.values[1] + op.values[3]) / 2;
                     EXPECT_NEAR(std::hypot(mx - 338, my - 338), 162.4f, 0.01);
                 }
             EXPECT_EQ(bars, 1);
         }},
        {"to/from 0: no triangle", {{"SignalStrength", 1}, {"ToFrom1", 0}},
         [](const display_recorder& r) { EXPECT_EQ(ToFromTriangles(r), 0); }},
        {"to: the triangle ahead", {{"SignalStrength", 1}, {"ToFrom1", 0.1}, {"Heading", 0}, {"OBS1", 0}},
         [](const display_recorder& r) {
             // Any nonzero to/from value draws one triangle; 0 draws none.
             ASSERT_EQ(ToFromTriangles(r), 1);
             // Rotated by pi: the apex (0, -60.9) lands above the centre.
             for (const display_op& op : r.Named("Polygon"))
                 if (op.values.size() == 7 && op.values[6] == 3)
                 {
                     // The third vertex's y, values[5], ends 60.9 from the centre after the
                     // rotation.
                     EXPECT_NEAR(op.values[5], 338 + 60.9f, 1e-3);
                 }
         }},
        {"DME 1852 m, 5 min 7.9 s",
         {{"DMEDistance1", 1852}, {"DME1Minutes", 5}, {"DME1Seconds", 7.9}, {"Radial1", zvmath::kPi}},
         [](const display_recorder& r) {
             // 1852 m is one nautical mile and reads 1.0; 7.9 seconds is cut to 07; the right
             // column shows the second receiver with its inputs unset.
             EXPECT_EQ(TextAt(r, 140, 90), "090 / 1.0");
             EXPECT_EQ(TextAt(r, 140, 60), "00:05:07");
             EXPECT_EQ(TextAt(r, 140, 120), "VOR1");
             EXPECT_EQ(TextAt(r, 540, 90), "270 / 0.0");
         }},
        {"selected heading north reads 000", {{"SelectedHeading", zvmath::kPi / 2}},
         [](const display_recorder& r) {
             EXPECT_EQ(TextAt(r, 63, 500), "000");
             EXPECT_EQ(TextAt(r, 548, 20), "NAV");
             EXPECT_EQ(TextAt(r, 630, 130), "M");
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        mpd_setup setup(c.inputs);
        const display_recorder recorder = setup.Record(1);
        ExpectBalanced(recorder);
        c.expect(recorder);
    }
}

TEST(display_f15e, EnginePage)
{
    const struct
    {
        const char* what;
        std::initializer_list<display_inputs::named_value> inputs;
        check expect;
    } cases[] = {
        {"N1 0.999 reads 99", {{"Engine1N1", 0.999}, {"Engine2N1", 0.5}},
         [](const display_recorder& r) {
             int32 alignment = -1;
             // The left engine's number is right-aligned at x 208, the right engine's left-aligned
             // at x 351; an N1 of 0.999 is 99.9 percent, cut to 99.
             EXPECT_EQ(TextAt(r, 208, 442, 1e-3f, &alignment), "99");
             EXPECT_EQ(alignment, 2);
             EXPECT_EQ(TextAt(r, 351, 442, 1e-3f, &alignment), "50");
             EXPECT_EQ(alignment, 0);
             EXPECT_EQ(TextAt(r, 280, 447), "RPM %");
         }},
        {"below 273.15 K reads negative", {{"Engine1EGT", 200}, {"Engine2EGT", 873.15}},
         [](const display_recorder& r) {
             // EGT is shown in Celsius: 200 K minus 273.15 is -73.15, cut to -73.
             EXPECT_EQ(TextAt(r, 208, 377), "-73");
             EXPECT_EQ(TextAt(r, 351, 377), "600");
             EXPECT_EQ(TextAt(r, 280, 384), "TEMP \xB0" "C");
         }},
        {"oil 300000 Pa reads 43, fuel flow in PPH", {{"Engine2OilPressure", 300000}, {"Engine1FuelFlow", 1}},
         [](const display_recorder& r) {
             // 300000 Pa is 43.5 psi, cut to 43; 1 kg/s is about 7936.6 pounds per hour, cut to
             // 7936.
             EXPECT_EQ(TextAt(r, 351, 30), "43");
             EXPECT_EQ(TextAt(r, 208, 289), "7936");
         }},
        {"nozzle 0.5 at the 50 label, 1.5 past the scale", {{"Engine1Nozzle", 0.5}, {"Engine2Nozzle", 1.5}},
         [](const display_recorder& r) {
             const std::vector<display_op> kites = r.Named("FillTriangle");
             // Four filled triangles, and index 1 and 3 are taken as the two nozzle pointers.
             ASSERT_EQ(kites.size(), 4u);
             const float32 h = 115 / std::sqrt(2.0f);
             // The nozzle turns 90 degrees per unit: 0.5 is 45 degrees, so the tip lies 115 / sqrt
             // 2 = 81.32 along each axis from (68, 240), and the 50 label 145 / sqrt 2 = 102.53.
             EXPECT_NEAR(kites[1].values[2], 68 + h, 1e-3);
             EXPECT_NEAR(kites[1].values[3], 240 - h, 1e-3);
             EXPECT_EQ(TextAt(r, 68 + 102.5305f, 240 - 102.5305f), "50");
             // 1.5 is not held to the scale: 135 degrees, mirrored about the right gauge's centre
             // (356, 240).
             EXPECT_NEAR(kites[3].values[2], 356 - h, 1e-3);  // -135 degrees
             EXPECT_NEAR(kites[3].values[3], 240 - h, 1e-3);
             EXPECT_EQ(r.Named("FillTriangle")[0].colour[0], 1);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        mpd_setup setup(c.inputs);
        const display_recorder recorder = setup.Record(2);
        ExpectBalanced(recorder);
        c.expect(recorder);
    }
}

// Adds nothing to painter_fixture; the test only needs its painter and renderer.
class display_f15e_painter : public painter_fixture
{
};

TEST_F(display_f15e_painter, FramesAfterTheFirstAllocateNothing)
{
    for (int32 screen : {0, 1, 2})
    {
        SCOPED_TRACE(screen);
        // The inputs turn on the optional parts of each page (ILS scales, to/from triangle, DME,
        // engine readings), so they are inside the allocation check.
        mpd_setup setup({{"PitchAngle", 0.1}, {"BankAngle", 0.2}, {"CalibratedAirspeed", 150}, {"Heading", 1},
                         {"SelectedHeading", 2}, {"GlideSlopeSignalStrength", 1}, {"SignalStrength", 1},
                         {"ToFrom1", 1}, {"DMEDistance1", 1852}, {"Engine1N1", 0.9}, {"Engine1OilPressure", 3e5}});
        setup.display.RenderFunctionNumber = screen;
        // This is the f18 suite's check brought in by using-declaration, which holds the painter's
        // Flush back between later frames.
        ExpectLaterFramesAllocateNothing(setup.display, *painter);
    }
}
}  // namespace f15e_mpd_test
