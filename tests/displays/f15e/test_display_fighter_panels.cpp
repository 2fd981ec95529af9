// The F-15E and F/A-18 up-front control panels and the F/A-18 nozzle gauges on the recording
// painter.
#include "displays/f15e/display_f15e_ufc.h"
#include "displays/f18/display_f18_noz.h"
#include "displays/f18/display_f18_ufc.h"
#include "f18_display_test.h"
#include "painter_fixture.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace fighter_panels_test
{
using namespace f18_display_test;

// Collects the registered property names in registration order, narrowed to ASCII, so one
// comparison checks both the set of names and their order.
std::vector<std::string> PropertyNames(zvtypeinfo* type)
{
    std::vector<std::string> names;
    for (zv2propertyinfo* property : type->properties)
        names.push_back(zvtest::Narrow(zvstring(property->name)));
    return names;
}

// Checks that the type derives from graphics and that the graphics factory, given the name, builds
// an object whose runtime type is exactly that type.
void ExpectCreatedByName(const char* name, zvtypeinfo* type)
{
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->IsA(graphics::StaticTypeInfo()));
    zvtyped_pointer created = graphics::StaticTypeInfo()->CreateObjectByName(zvstring(name));
    ASSERT_NE(created.object, nullptr) << name;
    EXPECT_EQ(static_cast<graphics*>(created.object)->GetTypeInfo(), type) << name;
    // The test deletes the created object itself, through the graphics base that the factory
    // result is cast to.
    delete static_cast<graphics*>(created.object);
}

// The end of a needle: the rear point of the kite's second triangle.
struct needle
{
    // The pivot comes from the first triangle's first point and the end from the second triangle's
    // third point.
    float32 pivot_x, pivot_y, end_x, end_y;
};

// Each needle is drawn as two consecutive FillTriangle ops, so the triangles are paired in drawing
// order. Four triangles give two needles, and an unpaired trailing triangle is dropped.
std::vector<needle> Needles(const display_recorder& recorder)
{
    const std::vector<display_op> triangles = recorder.Named("FillTriangle");
    std::vector<needle> needles;
    for (size_t i = 0; i + 1 < triangles.size(); i += 2)
        needles.push_back({triangles[i].values[0], triangles[i].values[1], triangles[i + 1].values[2],
                           triangles[i + 1].values[3]});
    return needles;
}

float32 DirectionDegrees(const needle& n)
{
    // atan2 in radians times 180/pi gives degrees in (-180, 180]. For example, pivot (15, 467) and
    // end (15, 411) give atan2(-56, 0) = -90.
    return float32(std::atan2(n.end_y - n.pivot_y, n.end_x - n.pivot_x) * 57.29577951308232);
}

struct f15e_ufc_setup
{
    display_f15e_ufc ufc;
    // Resources are loaded once per setup, before any frame is painted.
    f15e_ufc_setup() { ufc.LoadResources(zvstring()); }
    // A null mode is left unset, so the property keeps its unlinked reading; the radar selection
    // is set on every call. Each recorded frame is also checked for balanced pushes and pops.
    display_recorder Record(const char* lateral, const char* vertical, float64 radar)
    {
        if (lateral)
            ufc.AutopilotActiveLateralMode.SetConstant(zvstring(lateral));
        if (vertical)
            ufc.AutopilotActiveVerticalMode.SetConstant(zvstring(vertical));
        ufc.RadarAltimeterSelected.SetConstant(radar);
        display_recorder recorder;
        ufc.PaintScreen(recorder);
        ExpectBalanced(recorder);
        return recorder;
    }
};

// The text drawn at (x, y).
const display_op* TextAt(const display_recorder& recorder, float32 x, float32 y)
{
    // The pointer returned below points into this static list. The next call reassigns the list,
    // so a pointer from an earlier call must not be kept across calls.
    static std::vector<display_op> texts;
    texts = Texts(recorder);
    for (const display_op& op : texts)
        if (op.values[0] == x && op.values[1] == y)
            return &op;
    return nullptr;
}

std::string TextStringAt(const display_recorder& recorder, float32 x, float32 y)
{
    const display_op* op = TextAt(recorder, x, y);
    return op ? Narrow(op->text) : std::string("<none>");
}
}  // namespace fighter_panels_test

using namespace fighter_panels_test;

TEST(display_fighter_panels, RegisterTheirProperties)
{
    ExpectCreatedByName("display_f18_noz", display_f18_noz::StaticTypeInfo());
    ExpectCreatedByName("display_f15e_ufc", display_f15e_ufc::StaticTypeInfo());
    ExpectCreatedByName("display_f18_ufc", display_f18_ufc::StaticTypeInfo());
    EXPECT_EQ(PropertyNames(display_f18_noz::StaticTypeInfo()),
              (std::vector<std::string>{"Render", "Engine1Nozzle", "Engine2Nozzle"}));
    EXPECT_EQ(PropertyNames(display_f15e_ufc::StaticTypeInfo()),
              (std::vector<std::string>{"Render", "AutopilotActiveLateralMode", "AutopilotActiveVerticalMode",
                                        "RadarAltimeterSelected"}));
    EXPECT_EQ(PropertyNames(display_f18_ufc::StaticTypeInfo()),
              (std::vector<std::string>{"Render", "AutopilotActiveLateralMode", "AutopilotActiveVerticalMode"}));
    // Of the three panels, only the F-15E panel's Render property carries this flag bit.
    EXPECT_EQ(display_f15e_ufc::StaticTypeInfo()->properties[0]->flags, 0x8000000u);
    EXPECT_EQ(display_f18_ufc::StaticTypeInfo()->properties[0]->flags, 0u);
    EXPECT_EQ(display_f18_noz::StaticTypeInfo()->properties[0]->flags, 0u);

    // The F-15E's modes read as empty texts until linked, the F/A-18's too.
    display_f15e_ufc f15e;
    // Unlinked modes are read here without SetConstant, which the option-line cases below rely on
    // for their null lateral mode.
    EXPECT_TRUE(f15e.AutopilotActiveLateralMode.Get().IsEmpty());
    EXPECT_TRUE(f15e.AutopilotActiveVerticalMode.Get().IsEmpty());
    display_f18_ufc f18;
    EXPECT_TRUE(f18.AutopilotActiveLateralMode.Get().IsEmpty());
}

// Nozzle values map linearly to 90 degrees per unit with no clamp. The left needle points at -90 v
// and the right at 180 + 90 v. For example, v = 1.5 gives -135 on the left and 315, which is -45,
// on the right.
TEST(display_f18_noz, NeedlesTurnWithTheNozzlesUnclamped)
{
    const struct
    {
        const char* what;
        float64 left, right;
        float32 left_degrees, right_degrees;  // needle directions from the +x axis
    } cases[] = {
        {"closed: horizontal, toward each other", 0, 0, 0, 180},
        {"half open", 0.5, 0.5, -45, -135},
        {"fully open: straight down", 1, 1, -90, -90},
        {"1.5: past the dial", 1.5, 1.5, -135, -45},
        {"-0.5: past the dial the other way", -0.5, -0.5, 45, 135},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        display_f18_noz noz;
        noz.Engine1Nozzle.SetConstant(c.left);
        noz.Engine2Nozzle.SetConstant(c.right);
        display_recorder recorder;
        noz.PaintScreen(recorder);
        ExpectBalanced(recorder);
        // The canvas is always 1024 by 1024 and is set before anything is drawn.
        EXPECT_EQ(recorder.ops.front().name, "SetCanvasSize");
        EXPECT_EQ(recorder.ops.front().values, (std::vector<float32>{1024, 1024}));
        EXPECT_TRUE(recorder.Named("FillRect").empty());  // drawn over the texture, no clear
        const std::vector<needle> needles = Needles(recorder);
        // Two needles mean exactly four FillTriangle ops; Needles would silently drop a fifth.
        ASSERT_EQ(needles.size(), 2u);
        EXPECT_EQ(needles[0].pivot_x, 15);
        EXPECT_EQ(needles[0].pivot_y, 467);
        EXPECT_EQ(needles[1].pivot_x, 195);
        // The left needle is 56 units long, measured from its pivot (15, 467).
        EXPECT_NEAR(std::hypot(needles[0].end_x - 15, needles[0].end_y - 467), 56, 1e-3);
        EXPECT_NEAR(DirectionDegrees(needles[0]), c.left_degrees, 1e-3);
        // 225 degrees is -135 from atan2.
        EXPECT_NEAR(DirectionDegrees(needles[1]), c.right_degrees, 1e-3);
        // Every needle triangle has a red channel of 0.8.
        for (const display_op& op : recorder.Named("FillTriangle"))
            EXPECT_EQ(op.colour[0], 0.8f);
    }
}

// Four ArcBand ops are drawn, in order: two outer rings, then two hubs. The left dial spans 1.5 pi
// to 2 pi and the right spans pi to 1.5 pi, mirroring each other about their centres (8, 476) and
// (202, 476).
TEST(display_f18_noz, DialsAreQuarterRingsAndHubs)
{
    display_f18_noz noz;
    display_recorder recorder;
    noz.PaintScreen(recorder);
    const std::vector<display_op> arcs = recorder.Named("ArcBand");
    ASSERT_EQ(arcs.size(), 4u);
    const float32 pi = zvmath::kPi32;
    EXPECT_EQ(arcs[0].values, (std::vector<float32>{8, 476, 47, 40, 1.5f * pi, 2 * pi}));
    EXPECT_EQ(arcs[1].values, (std::vector<float32>{202, 476, 47, 40, pi, 1.5f * pi}));
    EXPECT_EQ(arcs[2].values, (std::vector<float32>{8, 476, 13.5f, 27, 1.5f * pi, 2 * pi}));
    EXPECT_EQ(arcs[3].values, (std::vector<float32>{202, 476, 13.5f, 27, pi, 1.5f * pi}));
    EXPECT_EQ(arcs[0].colour[2], 0.3164f);
    EXPECT_EQ(arcs[3].colour[0], 0.0156f);
}

// The steering line is cued with an X whenever the lateral mode is not exactly "NONE": an empty or
// unlinked mode gives a bare "XSTR MODE", and any other text is appended after " - ". ALT HOLD is
// cued only by an exact, case-sensitive "BALT" or "RALT". The altimeter reads RDR only above 0.5.
TEST(display_f15e_ufc, OptionLinesAndCues)
{
    const struct
    {
        const char* what;
        const char* lateral;   // null: unlinked
        const char* vertical;
        float64 radar;
        const char* steering;  // at (10, 200)
        const char* hold;      // at (10, 150)
        const char* altimeter; // at (10, 100)
    } cases[] = {
        {"lateral empty: cued", nullptr, nullptr, 0, "XSTR MODE", " ALT HOLD", " BARO"},
        {"NONE: not cued", "NONE", "", 0, " STR MODE", " ALT HOLD", " BARO"},
        {"HDG: with the mode", "HDG", "", 0, "XSTR MODE - HDG", " ALT HOLD", " BARO"},
        {"lower case none is a mode", "none", "", 0, "XSTR MODE - none", " ALT HOLD", " BARO"},
        {"BALT cues ALT HOLD", "", "BALT", 0, "XSTR MODE", "XALT HOLD", " BARO"},
        {"RALT cues ALT HOLD", "", "RALT", 0, "XSTR MODE", "XALT HOLD", " BARO"},
        {"balt: case counts", "", "balt", 0, "XSTR MODE", " ALT HOLD", " BARO"},
        {"BALTX: length counts", "", "BALTX", 0, "XSTR MODE", " ALT HOLD", " BARO"},
        {"radar 0.5: BARO", "", "", 0.5, "XSTR MODE", " ALT HOLD", " BARO"},
        {"radar 0.51: RDR", "", "", 0.51, "XSTR MODE", " ALT HOLD", " RDR"},
    };
    // A fresh panel for each case, so no mode set by an earlier case carries over.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        f15e_ufc_setup setup;
        const display_recorder recorder = setup.Record(c.lateral, c.vertical, c.radar);
        EXPECT_EQ(TextStringAt(recorder, 10, 200), c.steering);
        EXPECT_EQ(TextStringAt(recorder, 10, 150), c.hold);
        EXPECT_EQ(TextStringAt(recorder, 10, 100), c.altimeter);
        // The texts at (10, 0), (162, 0) and (162, 200) are the same whatever the modes. The text
        // at (162, 0) is drawn with alignment 2 at that x.
        EXPECT_EQ(TextStringAt(recorder, 10, 0), "XCA11");
        const display_op* right = TextAt(recorder, 162, 0);
        ASSERT_NE(right, nullptr);
        EXPECT_EQ(Narrow(right->text), "15 ");
        EXPECT_EQ(right->alignment, 2);
        EXPECT_EQ(TextStringAt(recorder, 162, 200), " ");
    }
}

// The canvas is 670 by 297, but its background fill stops at 295.
TEST(display_f15e_ufc, CanvasFillAndStyle)
{
    f15e_ufc_setup setup;
    const display_recorder recorder = setup.Record("HDG", "BALT", 0);
    ASSERT_GE(recorder.ops.size(), 2u);
    EXPECT_EQ(recorder.ops[0].values, (std::vector<float32>{670, 297}));
    EXPECT_EQ(recorder.ops[1].name, "FillRect");
    EXPECT_EQ(recorder.ops[1].values, (std::vector<float32>{0, 0, 670, 295}));
    EXPECT_EQ(recorder.ops[1].colour[1], 0.03f);
    // "A/P" sits at x 335, half the canvas width, with alignment 1.
    const display_op* ap = TextAt(recorder, 335, 250);
    ASSERT_NE(ap, nullptr);
    EXPECT_EQ(Narrow(ap->text), "A/P");
    EXPECT_EQ(ap->values[2], 45);
    EXPECT_EQ(ap->alignment, 1);
    // Every text on this panel shares one style: TextStyled, font 3, the same colour and size 45.
    for (const display_op& op : Texts(recorder))
    {
        EXPECT_EQ(op.name, "TextStyled");
        EXPECT_EQ(op.font, 3);
        EXPECT_EQ(op.colour[0], 0.871f);
        EXPECT_EQ(op.colour[1], 0.255f);
        EXPECT_EQ(op.colour[2], 0.106f);
        EXPECT_EQ(op.values[2], 45);
    }
}

// Each of the five labels sits at x 864, in rows 56 apart from 966 down to 742. A cue is a pair of
// 6 by 10 fills at x 844.5, placed 7.5 and 25 below the row's y. ATT in either mode cues ATTH,
// lateral HDG cues HSEL, NAV cues CPL, and vertical BALT or RALT cue themselves. Every match is
// exact and case-sensitive.
TEST(display_f18_ufc, CuesFollowTheModes)
{
    const struct
    {
        const char* what;
        const char* lateral;
        const char* vertical;
        std::vector<std::string> cued;
    } cases[] = {
        {"nothing", "", "", {}},
        {"ATT and HDG", "HDG", "ATT", {"ATTH", "HSEL"}},
        {"lateral ATT", "ATT", "", {"ATTH"}},
        {"NAV", "NAV", "", {"CPL"}},
        {"BALT", "", "BALT", {"BALT"}},
        {"RALT", "", "RALT", {"RALT"}},
        {"case and length count", "nav", "BALTX", {}},
    };
    const float32 rows[] = {966, 910, 854, 798, 742};
    const char* names[] = {"ATTH", "HSEL", "BALT", "RALT", "CPL"};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        display_f18_ufc ufc;
        ufc.LoadResources(zvstring());
        ufc.AutopilotActiveLateralMode.SetConstant(zvstring(c.lateral));
        ufc.AutopilotActiveVerticalMode.SetConstant(zvstring(c.vertical));
        display_recorder recorder;
        ufc.PaintScreen(recorder);
        ExpectBalanced(recorder);
        EXPECT_EQ(recorder.ops[0].values, (std::vector<float32>{1024, 1024}));
        const std::vector<display_op> fills = recorder.Named("FillRect");
        ASSERT_GE(fills.size(), 1u);
        // The first fill is the background, covering y 742 to 1016 behind all five rows.
        EXPECT_EQ(fills[0].values, (std::vector<float32>{844, 742, 172, 274}));
        std::vector<std::string> cued;
        for (size_t i = 0; i < 5; ++i)
        {
            const display_op* text = TextAt(recorder, 864, rows[i]);
            ASSERT_NE(text, nullptr) << names[i];
            EXPECT_EQ(Narrow(text->text), names[i]);
            EXPECT_EQ(text->font, 3);
            EXPECT_EQ(text->colour[1], 1);
            int cues = 0;
            for (const display_op& fill : fills)
                if (fill.values[1] == rows[i] + 7.5f || fill.values[1] == rows[i] + 25)
                {
                    ++cues;
                    EXPECT_EQ(fill.values[0], 844.5f);
                    EXPECT_EQ(fill.values[2], 6);
                    EXPECT_EQ(fill.values[3], 10);
                    EXPECT_EQ(fill.colour[1], 1);
                }
            // A cue is either absent or both fills of its pair are present.
            EXPECT_TRUE(cues == 0 || cues == 2) << names[i];
            if (cues)
                cued.push_back(names[i]);
        }
        EXPECT_EQ(cued, c.cued);
        // One background fill plus two per cued label. For "ATT and HDG", that is 1 + 2 × 2 = 5
        // fills.
        EXPECT_EQ(fills.size(), 1 + 2 * c.cued.size());
    }
}

class fighter_panels_painter : public painter_fixture
{
};

// Each display gets its inputs before the check, so that the measured second frame draws the same
// content as the first.
TEST_F(fighter_panels_painter, FramesAfterTheFirstAllocateNothing)
{
    display_f18_noz noz;
    noz.Engine1Nozzle.SetConstant(0.5);
    f18_display_test::ExpectLaterFramesAllocateNothing(noz, *painter);
    f15e_ufc_setup f15e;
    f15e.ufc.AutopilotActiveLateralMode.SetConstant(zvstring("HDG"));
    f15e.ufc.AutopilotActiveVerticalMode.SetConstant(zvstring("BALT"));
    f18_display_test::ExpectLaterFramesAllocateNothing(f15e.ufc, *painter);
    display_f18_ufc f18;
    f18.LoadResources(zvstring());
    f18.AutopilotActiveLateralMode.SetConstant(zvstring("NAV"));
    f18_display_test::ExpectLaterFramesAllocateNothing(f18, *painter);
}
