// The Learjet 45 PFD's altitude tape and pressure setting on the recording painter: marks and
// labels, rolling digits, ground band, trend, selected altitude, minimums and the setting's units.
#include "learjet45_display_test.h"
#include "displays/learjet45/display_learjet45.h"
#include "display_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace learjet45_display_test;

// Copies the inputs into the state with ReadPfdInputs and draws only the altitude tape; the stack
// must end as it began.
display_recorder DrawTape(display_learjet45& display)
{
    display.ReadPfdInputs();
    display_recorder recorder;
    display.DrawAltitudeTape(recorder);
    EXPECT_TRUE(recorder.offsets.empty());
    return recorder;
}

// The tape's columns are told apart by x: this collects plain and styled texts whose x lies within
// 0.01 of the given value.
std::vector<display_op> TapeTextsAt(const display_recorder& recorder, float32 x)
{
    std::vector<display_op> texts;
    for (const display_op& op : recorder.ops)
        if ((op.name == "Text" || op.name == "TextStyled") && std::fabs(op.values[0] - x) < 0.01f)
            texts.push_back(op);
    return texts;
}

// Altitude inputs are in metres, so each case is written in feet and converted at 3.28084 feet to
// the metre.
float64 FeetToMetres(float64 feet) { return feet / 3.28084; }

// At altitude 0, each label at x 581 is split in two: the leading digits aligned 0x12 and "00"
// aligned 0x10, at y 530 + 500 x (i - 1) x 0.30909091. That puts -500 at 375.45, 0 at 530 and 500
// at 684.55, with higher altitudes drawn higher.
TEST(display_learjet45_altitude, MarksAndLabelsAroundZero)
{
    display_learjet45 display;
    const display_recorder recorder = DrawTape(display);
    // Labels right of the brackets: the -500, 0 and 500 ft marks.
    const std::vector<display_op> labels = TapeTextsAt(recorder, 505 + 76);
    ASSERT_EQ(labels.size(), 6u);
    const char* const expected[][2] = {{"-5", "00"}, {"0", "00"}, {"5", "00"}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(labels[size_t(2 * i)].text, U(expected[i][0]));
        EXPECT_EQ(labels[size_t(2 * i)].alignment, 0x12);
        EXPECT_EQ(labels[size_t(2 * i + 1)].text, U(expected[i][1]));
        EXPECT_EQ(labels[size_t(2 * i + 1)].alignment, 0x10);
        EXPECT_NEAR(labels[size_t(2 * i)].values[1], 530 + 500 * float32(i - 1) * 0.30909091f, 0.01f);
    }
    // Fourteen ticks from -800 to 800 ft, the 0 mark with both brackets.
    size_t ticks = 0;
    for (const display_op& op : recorder.Named("Line"))
        ticks += op.values[0] == 505 && op.values[2] == 517;
    EXPECT_EQ(ticks, 14u);
    EXPECT_EQ(recorder.Named("Polyline").size(), 4u);
    // The ten-thousands box and no thousands digit.
    EXPECT_EQ(recorder.Named("FillTriangleStyled").size(), 2u);
    // With no thousands, the column at x 563 is empty, and the hundreds column at x 582 shows one
    // steady "0" at y 529.
    EXPECT_TRUE(TapeTextsAt(recorder, 615 - 52).empty());
    const std::vector<display_op> hundreds = TapeTextsAt(recorder, 615 - 33);
    ASSERT_EQ(hundreds.size(), 1u);
    EXPECT_EQ(hundreds[0].text, U("0"));
    EXPECT_EQ(hundreds[0].values[1], 529);
}

TEST(display_learjet45_altitude, DrumsRollHalfWay)
{
    const struct
    {
        float64 feet;
        const char* hundreds_up;    // coming in from above, D x 37.7 x (1 - S)
        const char* hundreds_down;  // going out below
        const char* thousands_up;   // nullptr: no thousands roll
        const char* thousands_down;
    } cases[] = {{9990, "0", "9", "10", "9"}, {990, "0", "9", nullptr, nullptr}, {1990, "0", "9", "2", "1"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.feet);
        display_learjet45 display;
        AddConstantInputs(display, {{"Altitude", FeetToMetres(c.feet)}});
        const display_recorder recorder = DrawTape(display);
        const std::vector<display_op> hundreds = TapeTextsAt(recorder, 615 - 33);
        ASSERT_EQ(hundreds.size(), 2u);
        EXPECT_EQ(hundreds[0].text, U(c.hundreds_up));
        EXPECT_NEAR(hundreds[0].values[1], 529 + 18.85f, 0.05f);
        EXPECT_EQ(hundreds[1].text, U(c.hundreds_down));
        EXPECT_NEAR(hundreds[1].values[1], 529 - 18.85f, 0.05f);
        const std::vector<display_op> thousands = TapeTextsAt(recorder, 615 - 52);
        if (!c.thousands_up)
        {
            EXPECT_TRUE(thousands.empty());
            continue;
        }
        ASSERT_EQ(thousands.size(), 2u);
        EXPECT_EQ(thousands[0].text, U(c.thousands_up));
        EXPECT_EQ(thousands[1].text, U(c.thousands_down));
        EXPECT_EQ(thousands[0].name, "TextStyled");
    }
}

// Steady readings: -10 ft shows "-0" and no thousands, 3500 shows 5 and 3, 12300 shows 3 and 12,
// and -2200 shows 2 and -2. The ten-thousands box's two triangles appear only at 3500 of these
// cases.
TEST(display_learjet45_altitude, SignsAndSteadyDigits)
{
    const struct
    {
        float64 feet;
        const char* hundreds;
        const char* thousands;  // nullptr: none
        size_t box_triangles;
    } cases[] = {{-10, "-0", nullptr, 0}, {3500, "5", "3", 2}, {12300, "3", "12", 0}, {-2200, "2", "-2", 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.feet);
        display_learjet45 display;
        AddConstantInputs(display, {{"Altitude", FeetToMetres(c.feet)}});
        const display_recorder recorder = DrawTape(display);
        const std::vector<display_op> hundreds = TapeTextsAt(recorder, 615 - 33);
        ASSERT_EQ(hundreds.size(), 1u);
        EXPECT_EQ(hundreds[0].text, U(c.hundreds));
        const std::vector<display_op> thousands = TapeTextsAt(recorder, 615 - 52);
        if (c.thousands)
        {
            ASSERT_EQ(thousands.size(), 1u);
            EXPECT_EQ(thousands[0].text, U(c.thousands));
            EXPECT_EQ(thousands[0].name, "Text");
            EXPECT_EQ(thousands[0].values[1], 529);
        }
        else
            EXPECT_TRUE(thousands.empty());
        EXPECT_EQ(recorder.Named("FillTriangleStyled").size(), c.box_triangles);
        // The twenty-foot drum's five rows.
        EXPECT_EQ(TapeTextsAt(recorder, 615 - 4).size(), 5u);
    }
}

// The ground band is a rectangle at (505, 360, 110, h) whose red is 0.35, with h = 170 - radio
// feet x 0.30909091. 0 ft gives 170 and 556 ft gives -1.8545, while at 557 ft the band is not
// drawn at all.
TEST(display_learjet45_altitude, GroundBandTrendAndParkedMarker)
{
    const struct
    {
        float64 radio_feet;
        bool band;
        float32 band_height;
    } bands[] = {{0, true, 170}, {556, true, -1.8545f}, {557, false, 0}};
    for (const auto& b : bands)
    {
        SCOPED_TRACE(b.radio_feet);
        display_learjet45 display;
        AddConstantInputs(display, {{"RadarAltitude", FeetToMetres(b.radio_feet)}});
        const display_recorder recorder = DrawTape(display);
        bool found = false;
        for (const display_op& op : recorder.Named("FillRect"))
            if (op.values[0] == 505 && op.values[1] == 360 && op.values[2] == 110 && op.colour[0] == 0.35f)
            {
                found = true;
                EXPECT_NEAR(op.values[3], b.band_height, 0.02f);
            }
        EXPECT_EQ(found, b.band);
    }

    // The trend line (last value 6, magenta) ends at 530 + trend x 3.28084 x 6 x 0.30909091, held
    // within 170. So 1 gives 6.084467, and 30, which would be 182.5, stops at 170. The magenta
    // marker's first y is the selected altitude's place plus 17.5: 100 ft gives 530 + 30.909, and
    // ±600 ft is held at 530 ± 170.
    const struct
    {
        float64 trend;
        float32 end;
        float64 selected_feet;
        float32 marker_y;
    } cases[] = {{30, 170, 600, 530 + 170}, {-30, -170, -600, 530 - 170}, {1, 6.084467f, 100, 530 + 30.909091f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.trend);
        display_learjet45 display;
        AddConstantInputs(display, {{"AltitudeTrend", c.trend}, {"SelectedAltitude", FeetToMetres(c.selected_feet)}});
        const display_recorder recorder = DrawTape(display);
        bool trend = false;
        for (const display_op& op : recorder.Named("Line"))
            if (op.values.back() == 6)
            {
                trend = true;
                EXPECT_NEAR(op.values[3], 530 + c.end, 0.01f);
                ExpectColour(op, learjet45_magenta);
            }
        EXPECT_TRUE(trend);
        const std::vector<display_op> marker = recorder.Named("Polygon");
        ASSERT_EQ(marker.size(), 1u);
        EXPECT_NEAR(marker[0].values[1], c.marker_y + 17.5f, 0.02f);
        ExpectColour(marker[0], learjet45_magenta);
    }
}

// Selection 1 shows "200 RA" and selection 2 shows "1500 BARO", right-aligned in magenta at x 481.
// Only the baro case also draws a marker line from 497 to 615 (last value 4); it is drawn at
// altitude 1400, which keeps 1500 ft about 31 units above the centre. Selections 0 and 3, and
// declutter, show nothing.
TEST(display_learjet45_altitude, MinimumsBySourceUnlessDecluttered)
{
    const struct
    {
        float64 selection;
        bool declutter;
        const char* text;
        bool marker;
    } cases[] = {{0, false, nullptr, false}, {3, false, nullptr, false}, {1, false, "200 RA", false},
                 {2, false, "1500 BARO", true},  {2, true, nullptr, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.selection);
        display_learjet45 display;
        AddConstantInputs(display, {{"BaroRadarSelection", c.selection},
                                    {"Declutter", c.declutter ? 1.0 : 0.0},
                                    {"RadarMinimums", FeetToMetres(200)},
                                    {"BaroMinimums", FeetToMetres(1500)},
                                    {"Altitude", FeetToMetres(1400)}});
        const display_recorder recorder = DrawTape(display);
        const std::vector<display_op> texts = TapeTextsAt(recorder, 505 - 24);
        bool marker = false;
        for (const display_op& op : recorder.Named("Line"))
            marker = marker || (op.values.back() == 4 && op.values[0] == 497 && op.values[2] == 615);
        EXPECT_EQ(marker, c.marker);
        if (!c.text)
        {
            EXPECT_TRUE(texts.empty());
            continue;
        }
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, U(c.text));
        EXPECT_EQ(texts[0].alignment, 0x12);
        ExpectColour(texts[0], learjet45_magenta);
    }
}

// 500 ft selected reads "05" at (571, 712) in size 34.8, aligned 2, then "00". The readout is
// yellow under an alert and magenta otherwise, and the line at y 711 is yellow or cyan.
TEST(display_learjet45_altitude, SelectedAltitudeReadoutColours)
{
    for (bool alert : {false, true})
    {
        SCOPED_TRACE(alert);
        display_learjet45 display;
        AddConstantInputs(display, {{"SelectedAltitude", FeetToMetres(500)}, {"AltitudeAlert", alert ? 1.0 : 0.0}});
        const display_recorder recorder = DrawTape(display);
        const std::vector<display_op> texts = TapeTextsAt(recorder, 505 + 66);
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].text, U("05"));
        EXPECT_EQ(texts[0].values, (std::vector<float32>{571, 529 + 183, 34.8f}));
        EXPECT_EQ(texts[0].alignment, 2);
        EXPECT_EQ(texts[1].text, U("00"));
        ExpectColour(texts[0], alert ? learjet45_yellow : learjet45_magenta);
        bool line = false;
        for (const display_op& op : recorder.Named("Line"))
            if (op.values[1] == 529 + 182 && op.values[3] == 529 + 182)
            {
                line = true;
                ExpectColour(op, alert ? learjet45_yellow : learjet45_cyan);
            }
        EXPECT_TRUE(line);
    }
}

// 101325 shows as "1013 HPA" when the unit is 1 and "29.92 IN" when it is 0. It is one cyan text
// at (510, 330) in size 29, aligned 0.
TEST(display_learjet45_altitude, PressureSettingInHectopascalsOrInches)
{
    const struct
    {
        float64 unit;
        const char* text;
    } cases[] = {{1, "1013 HPA"}, {0, "29.92 IN"}};
    for (const auto& c : cases)
    {
        display_learjet45 display;
        AddConstantInputs(display, {{"PressureSetting", 101325}, {"PressureSettingUnit", c.unit}});
        display.ReadPfdInputs();
        display_recorder recorder;
        display.DrawPressureSetting(recorder);
        const std::vector<display_op> texts = recorder.Named("Text");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, U(c.text));
        EXPECT_EQ(texts[0].values, (std::vector<float32>{510, 330, 29}));
        EXPECT_EQ(texts[0].alignment, 0);
        ExpectColour(texts[0], learjet45_cyan);
    }
}
}  // namespace
