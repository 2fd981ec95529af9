// The Q400 primary flight display on the recording painter: the walk of screen 1, the composition
// with its colour carry and balanced stack, and the attitude indicator.
#include "q400_pfd_test.h"

#include "painter_fixture.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace q400_pfd_screen_test
{
using namespace q400_pfd_test;

// With no inputs, screen 1 begins with the canvas ops that ExpectCanvas checks at 656 by 820, then
// clips to the attitude window and moves the origin to its centre: the clip spans x 141 to 141 +
// 275 = 416 and y 376 to 376 + 316 = 692, and its centre is 141 + 275 / 2 = 278.5 and 376 + 316 /
// 2 = 534, the translate's two values.
TEST(display_q400_pfd, EmptyInputsStartWithCanvasBackgroundAndTheAttitudeWindow)
{
    display_q400 display;
    const std::vector<display_op> ops = Record(display, 1);
    ExpectCanvas(ops, 656, 820);
    // Indexes 2 and 3 are read below, so at least four ops must exist; ASSERT stops the test there
    // instead of reading past the end.
    ASSERT_GE(ops.size(), 4u);
    EXPECT_EQ(ops[2].name, "PushClipRect");
    EXPECT_EQ(ops[2].values, (std::vector<float32>{141, 376, 275, 316}));
    EXPECT_EQ(ops[3].name, "PushTranslate");
    EXPECT_EQ(ops[3].values, (std::vector<float32>{278.5f, 534}));
}

// The walk turns each input into its state member's type, and the expected values show the
// rounding: 2.5 gives 3 and -2.5 gives -3, 1.4 gives 1 and 2.4 gives 2, 5.6 gives 5 for
// VSpeedCursor, and 0.51 counts as true for OnGround; floats and text pass through unchanged.
TEST(display_q400_pfd, WalkStoresEachModeInItsMember)
{
    display_q400 display;
    AddConstantInputs(display, {{"NavigationSource", 2.5},
                                {"NavigationSourceOtherSide", -2.5},
                                {"BearingSource1", 1.4},
                                {"VSpeedCursor", 5.6},
                                {"MarkerBeacon", 2.4},
                                {"PitchAngle", 0.125},
                                {"OnGround", 0.51},
                                {"Flasher", 1},
                                {"ADF2Bearing", 1.5},
                                {"DME2Distance", 9260},
                                {"FMS2VerticalDeviationValid", 1}});
    SetTextInput(display, "FMS1OperatingMode", "APPR");
    SetTextInput(display, "AutopilotArmedApproachMode", "GS_CAPT");
    SetTextInput(display, "NAV2Identifier", "IABC");
    Record(display, 1);
    // A reference, so after the second Record below the same name reads the state that second walk
    // left.
    const display_q400_state& s = display.state;
    EXPECT_EQ(s.NavigationSource, 3);
    EXPECT_EQ(s.NavigationSourceOtherSide, -3);
    EXPECT_EQ(s.BearingSource1, 1);
    EXPECT_EQ(s.VSpeedCursor, 5);
    EXPECT_EQ(s.MarkerBeacon, 2);
    EXPECT_EQ(s.PitchAngle, 0.125f);
    EXPECT_TRUE(s.OnGround);
    EXPECT_TRUE(s.Flasher);
    EXPECT_EQ(s.ADF2Bearing, 1.5f);
    EXPECT_EQ(s.DME2Distance, 9260);
    EXPECT_TRUE(s.FMS2VerticalDeviationValid);
    EXPECT_EQ(zvtest::Narrow(s.FMS1OperatingMode), "APPR");
    EXPECT_EQ(zvtest::Narrow(s.AutopilotArmedApproachMode), "GS_CAPT");
    EXPECT_EQ(zvtest::Narrow(s.NAV2Identifier), "IABC");

    // Cursor and marker at their edges, and a member without an input keeps its value.
    SetConstantInputs(display, {{"VSpeedCursor", -3}, {"MarkerBeacon", -0.7}});
    // SelectedSpeed has no input on this display, so the walk must leave the 77 written here,
    // while the two negative inputs are expected to end at 0.
    display.state.SelectedSpeed = 77;
    Record(display, 1);
    EXPECT_EQ(s.VSpeedCursor, 0);
    EXPECT_EQ(s.MarkerBeacon, 0);
    EXPECT_EQ(s.SelectedSpeed, 77);
}

// Screen 1 does not read FlightPathAngle, so adding it must not change a single recorded op;
// SameOps compares the two recordings.
TEST(display_q400_pfd, InputOfAnotherScreenChangesNothing)
{
    display_q400 plain;
    AddConstantInputs(plain, {{"PitchAngle", 0.1}, {"RadarAltitude", 100}});
    display_q400 with_path;
    AddConstantInputs(with_path, {{"PitchAngle", 0.1}, {"FlightPathAngle", 0.3}, {"RadarAltitude", 100}});
    EXPECT_TRUE(SameOps(Record(plain, 1), Record(with_path, 1)));
}

// Stub elements: each notes the colour it is handed and leaves one of its own.
std::vector<std::array<float32, 4>> handed;

template <int I>
void ColourStub(display_q400&, display_recorder& paint)
{
    handed.push_back({paint.colour[0], paint.colour[1], paint.colour[2], paint.colour[3]});
    paint.SetColor(float32(I) / 10, 0.5f, 1 - float32(I) / 10, 1);
}

// ComposePrimaryFlightDisplay runs the nine stubs it is given in order on one recorder without
// resetting the colour between them: element 0 sees q400_background, and element k sees what stub
// k - 1 left, so element 4 is handed (0.3, 0.5, 0.7, 1).
TEST(display_q400_pfd, CurrentColourCarriesFromOneElementToTheNext)
{
    // Compose takes this array in place of the real elements, one entry per element the test
    // expects to be called.
    static constexpr display_q400::element_painter<display_recorder> stubs[] = {
        ColourStub<0>, ColourStub<1>, ColourStub<2>, ColourStub<3>, ColourStub<4>,
        ColourStub<5>, ColourStub<6>, ColourStub<7>, ColourStub<8>};
    display_q400 display;
    display_recorder recorder;
    // handed lives at namespace scope, so it is emptied before the run that fills it; a repeated
    // run would otherwise start with nine stale entries.
    handed.clear();
    display.ComposePrimaryFlightDisplay(recorder, stubs);
    ASSERT_EQ(handed.size(), 9u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(handed[0][size_t(i)], q400_background[i]);
    for (size_t k = 1; k < handed.size(); ++k)
    {
        // The colour stub k - 1 set; for k = 1 that is (0, 0.5, 1, 1).
        const float32 left[4] = {float32(k - 1) / 10, 0.5f, 1 - float32(k - 1) / 10, 1};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(handed[k][size_t(i)], left[i]) << "element " << k;
    }
}

// Each real element, noting the stack depth before and after it.
std::vector<std::pair<size_t, size_t>> depths;

template <int I>
void DepthChecked(display_q400& display, display_recorder& paint)
{
    const size_t before = paint.offsets.size();
    display_q400::PrimaryFlightElements<display_recorder>()[I](display, paint);
    depths.push_back({before, paint.offsets.size()});
}

// Each element must find the offsets stack empty and leave it empty, so no element's leftover push
// can shift the next; across the whole recording the deepest nesting must stay within
// zvpaint::kStackDepth and the recording must end balanced.
TEST(display_q400_pfd, EachElementBalancesTheStackWhichStaysWithinSixteen)
{
    static constexpr display_q400::element_painter<display_recorder> checked[] = {
        DepthChecked<0>, DepthChecked<1>, DepthChecked<2>, DepthChecked<3>, DepthChecked<4>,
        DepthChecked<5>, DepthChecked<6>, DepthChecked<7>, DepthChecked<8>};
    display_q400 display;
    // These inputs turn on the director, the radio and decision heights, the minimum descent
    // altitude, the marker, NAV1 as an ILS and both bearing pointers, so many optional parts draw
    // and the stack is exercised.
    AddConstantInputs(display, {{"PitchAngle", 0.1},
                                {"BankAngle", 0.3},
                                {"FlightDirectorActive", 1},
                                {"FlightDirectorPitch", 0.2},
                                {"RadarAltitude", 40},
                                {"DecisionHeight", 60},
                                {"MinimumDescentAltitude", 300},
                                {"MarkerBeacon", 1},
                                {"NavigationSource", 1},
                                {"NAV1Frequency", 109.3e6},
                                {"NAV1LocalizerSignalStrength", 1},
                                {"NAV1GlideSlopeSignalStrength", 1},
                                {"BearingSource1", 2},
                                {"BearingSource2", 1}});
    display_recorder recorder;
    depths.clear();
    display.RenderFunctionNumber = 1;
    // The walk that Record performs is run here by hand, so display.state holds the inputs above
    // before Compose is called with the checked elements.
    q400_walk::Walk(display_q400::PrimaryFlightReader(), display.Inputs, display.state);
    display.ComposePrimaryFlightDisplay(recorder, checked);
    ASSERT_EQ(depths.size(), 9u);
    for (size_t k = 0; k < depths.size(); ++k)
    {
        EXPECT_EQ(depths[k].first, 0u) << "element " << k;
        EXPECT_EQ(depths[k].second, 0u) << "element " << k;
    }
    int deepest = 0, last = 0;
    // StackDepth reports the greatest nesting reached and the depth after the final op; requiring
    // more than 2 makes sure the kStackDepth bound is met by a recording that really nests.
    StackDepth(recorder.ops, deepest, last);
    EXPECT_LE(deepest, zvpaint::kStackDepth);
    EXPECT_GT(deepest, 2);
    EXPECT_EQ(last, 0);
}

// At zero pitch and bank the horizon is one white line through the attitude centre at y 534, from
// x 278.5 - 275 = 3.5 to 278.5 + 550 = 828.5, well past both sides of the clip.
TEST(display_q400_attitude, LevelHorizonRunsAcrossTheCentre)
{
    display_q400 display;
    const std::vector<display_op> ops = Record(display, 1);
    const std::vector<const display_op*> horizon = Find(ops, "Line", {278.5f - 275, 534, 278.5f + 550, 534, 2});
    ASSERT_EQ(horizon.size(), 1u);
    ExpectColour(*horizon[0], q400_white);
}

// With 30 degrees of pitch the sky fill covers the whole window while the ground fill ends at or
// below y 376, under it, so larger y is higher here; the brown band is a separate 275-wide
// rectangle on the window's bottom edge.
TEST(display_q400_attitude, ThirtyDegreesNoseUpShowsSkyAboveTheBrownBottomBand)
{
    display_q400 display;
    AddConstantInput(display, "PitchAngle", 30 * kRadiansPerDegree);
    const std::vector<display_op> ops = Record(display, 1);
    // The window is x 141..416, y 376..692; the bottom band covers y 376..416 of it.
    const display_op* sky = nullptr;
    const display_op* ground = nullptr;
    const display_op* band = nullptr;
    // The last op of each kind wins; among the 550-wide fills, sky and ground are told apart only
    // by colour, and the band by its 275 width and its y of 376.
    for (const display_op& op : ops)
    {
        if (op.name != "FillRect")
            continue;
        if (op.values[2] == 550 && std::equal(op.colour, op.colour + 4, q400_sky_blue))
            sky = &op;
        if (op.values[2] == 550 && std::equal(op.colour, op.colour + 4, q400_brown))
            ground = &op;
        if (op.values[2] == 275 && Near(op.values[1], 376) && std::equal(op.colour, op.colour + 4, q400_brown))
            band = &op;
    }
    ASSERT_TRUE(sky && ground && band);
    // The sky must cover x 141 to 416 and y 376 to 692, the whole window.
    EXPECT_LE(sky->values[0], 141);
    EXPECT_GE(sky->values[0] + sky->values[2], 416);
    EXPECT_LE(sky->values[1], 416);
    EXPECT_GE(sky->values[1] + sky->values[3], 692);
    // The ground's top edge, y plus height, lies at or below the window's bottom at 376.
    EXPECT_LE(ground->values[1] + ground->values[3], 376);
    EXPECT_EQ(band->values, (std::vector<float32>{120.5f, 376, 275, 40}));
    // Both pointers point into ops, so a greater address is a later op: the band is drawn after
    // the sky and lies over it.
    EXPECT_GT(band, sky);
}

// The slip polygon shows at 0, 25 and 35 degrees of bank and not at 70 either way; the 60-degree
// tick is absent at 0 and 25 and present from 35 on, on both sides. A new display per case keeps
// one case's inputs out of the next.
TEST(display_q400_attitude, SlipIndicatorOnlyWithinSixtyDegreesSixtyTicksFromThirty)
{
    const struct
    {
        float64 bank_degrees;
        bool slip;
        bool sixty;
    } cases[] = {{0, true, false}, {25, true, false}, {35, true, true}, {70, false, true}, {-70, false, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bank_degrees);
        display_q400 display;
        AddConstantInput(display, "BankAngle", c.bank_degrees * kRadiansPerDegree);
        const std::vector<display_op> ops = Record(display, 1);
        int slips = 0;
        // The slip indicator is told apart from other polygons by its last value, 9.48.
        for (const display_op& op : Named(ops, "Polygon"))
            slips += op.values.back() == 9.48f ? 1 : 0;
        EXPECT_EQ(slips, c.slip ? 1 : 0);
        // The 60-degree tick on the left: (0, 158) turned by 60 degrees about the centre.
        const float32 s = std::sin(float32(60 * kRadiansPerDegree));
        const float32 co = std::cos(float32(60 * kRadiansPerDegree));
        const std::vector<const display_op*> tick =
            Find(ops, "Line", {278.5f - 158 * s, 534 + 158 * co, 278.5f - 173.8f * s, 534 + 173.8f * co, 2});
        EXPECT_EQ(tick.size(), c.sixty ? 1u : 0u);
    }
}

// A director pitch of 1.2 rad would put the bars far off the window, so they stop 109.913 above
// the centre: a filled triangle reaching 95 to the left, 18 and 35 below that point, and its
// mirror to the right as an outline.
TEST(display_q400_attitude, CommandBarsStopAtTheirLimit)
{
    display_q400 display;
    AddConstantInputs(display, {{"FlightDirectorActive", 1}, {"FlightDirectorPitch", 1.2}});
    const std::vector<display_op> ops = Record(display, 1);
    const std::vector<const display_op*> fills =
        Find(ops, "FillTriangle", {278.5f, 534 + 109.913f, 278.5f - 95, 534 + 109.913f - 18, 278.5f - 95,
                                   534 + 109.913f - 35});
    ASSERT_EQ(fills.size(), 1u);
    const float32 fill[4] = {1, 0.5f, 1, 1};
    const float32 outline[4] = {1, 0.2f, 0.9f, 1};
    ExpectColour(*fills[0], fill);
    const std::vector<const display_op*> outlines =
        Find(ops, "Polygon", {278.5f, 534 + 109.913f, 278.5f + 95, 534 + 109.913f - 35, 278.5f + 95,
                              534 + 109.913f - 18, 2});
    ASSERT_EQ(outlines.size(), 1u);
    ExpectColour(*outlines[0], outline);

    // Flight director off: no bars.
    SetConstantInput(display, "FlightDirectorActive", 0);
    // The outline colour (1, 0.2, 0.9) marks the bars in this recording, so no op at all may carry
    // it once the director is off.
    for (const display_op& op : Record(display, 1))
        EXPECT_FALSE(std::equal(op.colour, op.colour + 4, outline)) << op.name;
}

// 2497 ft shows as 2495 and 152.4 as 150, -10 keeps its sign and 0 shows 0, while 2497.5, which
// would round to 2500, shows nothing, nor does 3000.
TEST(display_q400_attitude, RadioAltitudeToTheNearestFiveFeetBelow2500)
{
    const struct
    {
        float64 feet;
        const char* text;  // null: no readout
    } cases[] = {{2497, "2495"}, {2497.5, nullptr}, {3000, nullptr}, {-10, "-10"}, {152.4, "150"}, {0, "0"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.feet);
        display_q400 display;
        // The input is in metres; kMetresPerFoot turns each case's feet into it.
        AddConstantInput(display, "RadarAltitude", c.feet * kMetresPerFoot);
        const std::vector<display_op> ops = Record(display, 1);
        // The background box is 85 wide and centred on the attitude centre, 236 + 85 / 2 = 278.5,
        // the x where the text anchors.
        const std::vector<const display_op*> box = Find(ops, "FillRect", {236, 371, 85, 30});
        const std::vector<const display_op*> texts = Find(ops, "Text", {278.5f, 371, 31.9f});
        if (!c.text)
        {
            EXPECT_TRUE(box.empty());
            EXPECT_TRUE(texts.empty());
            continue;
        }
        ASSERT_EQ(box.size(), 1u);
        ExpectColour(*box[0], q400_background);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->text, U(c.text));
        EXPECT_EQ(texts[0]->alignment, 1);
        ExpectColour(*texts[0], q400_white);
    }
}

TEST(display_q400_attitude, MarkerBoxByBeacon)
{
    const struct
    {
        float64 marker;
        const char* letter;  // null: no box
        const float32* box;
    } cases[] = {{0, nullptr, nullptr}, {-1, nullptr, nullptr}, {1, "O", q400_cyan},
                 {2, "M", q400_yellow}, {3, "I", q400_white},  {5, " ", q400_white}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.marker);
        display_q400 display;
        AddConstantInput(display, "MarkerBeacon", c.marker);
        const std::vector<display_op> ops = Record(display, 1);
        // The box is 27 wide from x 383, so its centre, 383 + 13.5 = 396.5, is the letter's x.
        const std::vector<const display_op*> box = Find(ops, "FillRect", {383, 389, 27, 28.536f});
        const std::vector<const display_op*> letter = Find(ops, "Text", {396.5f, 386, 34.8f});
        if (!c.letter)
        {
            EXPECT_TRUE(box.empty());
            EXPECT_TRUE(letter.empty());
            continue;
        }
        ASSERT_EQ(box.size(), 1u);
        ExpectRGBA(*box[0], c.box);
        ASSERT_EQ(letter.size(), 1u);
        EXPECT_EQ(letter[0]->text, U(c.letter));
        EXPECT_EQ(letter[0]->alignment, 1);
        ExpectColour(*letter[0], q400_background);
    }
}

// Below the decision height, 150 ft against 200, the alert shows steadily unless
// DecisionHeightFlashing is on; then it shows only while Flasher is on, so it blinks. The label
// and value show in every case.
TEST(display_q400_attitude, DecisionHeightReadoutAndAlertByFlashing)
{
    const struct
    {
        bool flashing;
        bool flasher;
        bool alert;
    } cases[] = {{false, false, true}, {false, true, true}, {true, true, true}, {true, false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.flashing) + " " + std::to_string(c.flasher));
        display_q400 display;
        AddConstantInputs(display, {{"DecisionHeight", 200 * kMetresPerFoot},
                                    {"RadarAltitude", 150 * kMetresPerFoot},
                                    {"DecisionHeightFlashing", c.flashing ? 1.0 : 0.0},
                                    {"Flasher", c.flasher ? 1.0 : 0.0}});
        const std::vector<display_op> ops = Record(display, 1);
        // The label carries a leading space, which keeps it apart from the alert text "DH" looked
        // for below.
        const display_op* name = FindText(ops, " DH");
        ASSERT_NE(name, nullptr);
        // Label and value share the anchor (166, 376) and differ in alignment, 16 against 18, and
        // in colour.
        EXPECT_EQ(name->values, (std::vector<float32>{166, 376, 23.2f}));
        EXPECT_EQ(name->alignment, 16);
        ExpectColour(*name, q400_white);
        const display_op* value = FindText(ops, "200");
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->values, (std::vector<float32>{166, 376, 23.2f}));
        EXPECT_EQ(value->alignment, 18);
        ExpectColour(*value, q400_cyan);

        // The yellow frame and its text appear together or not at all.
        const std::vector<const display_op*> frame = Find(ops, "Rect", {157.5f, 597.2f, 53, 23.2f, 2});
        const display_op* alert = FindText(ops, "DH");
        EXPECT_EQ(frame.size(), c.alert ? 1u : 0u);
        EXPECT_EQ(alert != nullptr, c.alert);
        if (c.alert)
        {
            ExpectColour(*frame[0], q400_yellow);
            ExpectColour(*alert, q400_yellow);
            // The alert text sits at the frame's centre: 157.5 + 53 / 2 = 184 and 597.2 + 23.2 / 2
            // = 608.8.
            EXPECT_EQ(alert->values, (std::vector<float32>{184, 608.8f, 29}));
            EXPECT_EQ(alert->alignment, 17);
        }
    }
    // The radio altitude above the decision height: readout without alert; no decision height:
    // nothing.
    display_q400 display;
    // At 250 ft, above the 200 ft decision height, the readout stays and the alert goes; a
    // decision height of 0.001 m then counts as none, and neither shows.
    AddConstantInputs(display, {{"DecisionHeight", 200 * kMetresPerFoot}, {"RadarAltitude", 250 * kMetresPerFoot}});
    std::vector<display_op> ops = Record(display, 1);
    EXPECT_NE(FindText(ops, " DH"), nullptr);
    EXPECT_EQ(FindText(ops, "DH"), nullptr);
    SetConstantInput(display, "DecisionHeight", 0.001);
    ops = Record(display, 1);
    EXPECT_EQ(FindText(ops, " DH"), nullptr);
    EXPECT_EQ(FindText(ops, "DH"), nullptr);
}

// The alert shows while the barometric altitude, 1000 ft here, is below the minimum descent
// altitude: 1500 alerts and 500 does not. Label and frame mirror the decision height's about x
// 278.5: the label at 278.5 + 112.5 = 391 against 166, and the frame's centre at 346.5 + 26.5 =
// 373 against 184.
TEST(display_q400_attitude, MinimumDescentAltitudeAgainstTheBarometricAltitude)
{
    const struct
    {
        float64 above_feet;
        bool alert;
    } cases[] = {{500, true}, {-500, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.above_feet);
        display_q400 display;
        AddConstantInputs(display, {{"Altitude", 1000 * kMetresPerFoot},
                                    {"MinimumDescentAltitude", (1000 + c.above_feet) * kMetresPerFoot}});
        const std::vector<display_op> ops = Record(display, 1);
        const display_op* name = FindText(ops, " MDA");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->values, (std::vector<float32>{391, 376, 23.2f}));
        // The value is the minimum descent altitude itself in feet, not its distance from the
        // altitude.
        const std::string feet = c.alert ? "1500" : "500";
        const display_op* value = FindText(ops, feet.c_str());
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->alignment, 18);
        const std::vector<const display_op*> frame = Find(ops, "Rect", {346.5f, 597.2f, 53, 23.2f, 2});
        EXPECT_EQ(frame.size(), c.alert ? 1u : 0u);
        EXPECT_EQ(FindText(ops, "MDA") != nullptr, c.alert);
    }
}

// Adds nothing to painter_fixture; it gives the frame tests a fixture of their own over its
// painter.
class display_q400_pfd_frames : public painter_fixture
{
};

// The inputs, in SI units, bring in many optional parts: 5 degrees of pitch, 20 of bank, a 150 ft
// radio altitude under a 200 ft decision height, a marker, an ILS on NAV1 with DME, and the
// autopilot. The second check changes the vertical mode text and sets the navigation source to 0,
// so other texts and branches are measured in the same way.
TEST_F(display_q400_pfd_frames, LaterFramesAllocateNothing)
{
    display_q400 display;
    display.LoadResources(zvstring());
    display.RenderFunctionNumber = 1;
    AddConstantInputs(display, {{"PitchAngle", 0.0872665},
                                {"BankAngle", 0.3490659},
                                {"RadarAltitude", 45.72},
                                {"DecisionHeight", 60.96},
                                {"MinimumDescentAltitude", 300},
                                {"MarkerBeacon", 2},
                                {"FlightDirectorActive", 1},
                                {"AutopilotActive", 1},
                                {"AutopilotDisengaged", 1},
                                {"AutopilotCoupledRight", 1},
                                {"NavigationSource", 1},
                                {"NAV1Frequency", 109.3e6},
                                {"NAV1LocalizerSignalStrength", 1},
                                {"NAV1GlideSlopeSignalStrength", 1},
                                {"DME1Strength", 1},
                                {"DME1Distance", 9260},
                                {"PressureSetting", 101325},
                                {"VerticalSpeed", -4},
                                {"SelectedVerticalSpeed", 3.556},
                                {"BearingSource1", 2},
                                {"BearingSource2", 1}});
    SetTextInput(display, "FMS1OperatingMode", "APPR");
    SetTextInput(display, "AutopilotActiveLateralMode", "LOC_CAPT");
    SetTextInput(display, "AutopilotActiveVerticalMode", "VS");
    SetTextInput(display, "AutopilotArmedApproachMode", "GS_CAPT");
    ExpectLaterFramesAllocateNothing(display, *painter);
    SetTextInput(display, "AutopilotActiveVerticalMode", "PATH_FMC");
    SetConstantInput(display, "NavigationSource", 0);
    ExpectLaterFramesAllocateNothing(display, *painter);
}
// The head-up display's elements built here, drawn again on the painter: a later frame allocates
// nothing (the flush that hands the batch to the renderer is not part of the frame, as in the
// shared check).
TEST_F(display_q400_pfd_frames, HeadUpElementsAllocateNothingAfterTheirFirstFrame)
{
    display_q400 display;
    display.LoadResources(zvstring());
    // The state is written directly: no inputs are added and nothing walks them before the draw
    // calls below.
    display_q400_state& s = display.state;
    s.NavigationSource = 0;
    s.FMS1NextWaypointIdentifier = zvstring("WPT01");
    s.FMS1OperatingMode = zvstring("APPR");
    s.FMS1VerticalDeviationValid = true;
    s.AutopilotActiveLateralMode = zvstring("LOC_BC");
    s.AutopilotActiveVerticalMode = zvstring("VS");
    s.AutopilotArmedApproachMode = zvstring("GS_CAPT");
    s.AutopilotDisengaged = true;
    s.VerticalSpeed = -5;
    s.GroundSpeed = 70;
    s.PressureSetting = 101325;
    // One frame: the canvas size is set again each time, then four screen-8 elements draw onto the
    // shared painter.
    const auto frame = [&] {
        painter->SetCanvasSize(1024, 1024);
        display.DrawHorizontalSituationScreen8(*painter);
        display.DrawVerticalDeviationScreen8(*painter);
        display.DrawPressureSettingScreen8(*painter);
        display.DrawModeAnnunciatorScreen8(*painter);
    };
    // The first frame may allocate; it is drawn and flushed before the count is taken, so only the
    // second frame is measured.
    frame();
    painter->Flush();
    const uint32 before = zvmemory::AllocationCount();
    frame();
    EXPECT_EQ(zvmemory::AllocationCount(), before);
    // The flush comes after the second count, outside the measured frame, and the painter's stack
    // must then be empty.
    painter->Flush();
    EXPECT_EQ(painter->GetStackCount(), 0);
}
}  // namespace q400_pfd_screen_test
