// The attitude sphere of every attitude indicator, on the recording painter: at an ordinary pitch
// and bank the screen fills its sky and ground and draws the horizon line; with the pitch or the
// bank not a number, or the pitch infinite, none of them is drawn (no level attitude for a failed
// sensor). The fills are found by their sizes, the horizon line by its length and width.
#include "display_classes.h"
#include "display_recorder.h"
#include "painter_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace display_attitude_sphere_test
{
struct sphere_screen
{
    const char* name;
    const char* label;  // the display class
    int32 screen;
    const char* pitch_input;
    const char* bank_input;
    float32 width;  // of both fills
    float32 sky_height;
    float32 ground_height;
    float32 horizon_length;
    float32 horizon_width;
};

void PrintTo(const sphere_screen& s, std::ostream* out) { *out << s.name; }

const sphere_screen kScreens[] = {
    {"a320_pfd", "a320", 0, "PitchAngle", "BankAngle", 620.08f, 722.528f, 722.528f, 620.08f, 2},
    {"a320_standby", "a320", 1, "PitchAngle", "BankAngle", 476, 526, 526, 714, 2},
    {"a380_pfd", "a380", 0, "PitchAngle", "BankAngle", 488, 580, 580, 732, 2},
    {"a380_standby", "a380", 1, "PitchAngle", "BankAngle", 384, 418, 418, 576, 2},
    {"b747_pfd", "b747", 0, "PitchAngle", "BankAngle", 640, 700, 700, 960, 2},
    {"learjet45_pfd", "learjet45", 0, "PitchAngle", "BankAngle", 600, 600, 600, 600, 2},
    {"q400_pfd", "q400", 1, "PitchAngle", "BankAngle", 550, 632, 632, 825, 2},
    {"q400_standby", "q400", 2, "PitchAngle", "BankAngle", 458, 354, 472, 687, 2},
    {"c90gtx_pfd", "c90gtx", 0, "PitchAngle", "BankAngle", 740, 555, 740, 1110, 2},
    {"c90gtx_pfd_map", "c90gtx", 4, "PitchAngle", "BankAngle", 740, 555, 740, 1110, 2},
    {"c90gtx_standby", "c90gtx", 2, "PitchAngleStby", "BankAngleStby", 406, 292.5f, 390, 609, 2},
    {"f15e_adi", "f15e", 0, "PitchAngle", "BankAngle", 812, 812, 812, 1218, 3},
};

// An ordinary attitude, and the values that leave the sphere out.
constexpr float64 kPitch = 0.05;
constexpr float64 kBank = 0.1;
constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();
constexpr float64 kInfinity = std::numeric_limits<float64>::infinity();

// Fills of the sky's or the ground's size.
size_t SphereFills(const std::vector<display_op>& ops, const sphere_screen& s)
{
    size_t n = 0;
    for (const display_op& op : ops)
        if ((op.name == "FillRect" || op.name == "FillRectStyled") && op.values[2] == s.width &&
            (op.values[3] == s.sky_height || op.values[3] == s.ground_height))
            ++n;
    return n;
}

// Lines of the horizon's length (the recorder gives the ends turned and moved) and width.
size_t HorizonLines(const std::vector<display_op>& ops, const sphere_screen& s)
{
    size_t n = 0;
    for (const display_op& op : ops)
        if (op.name == "Line" && op.values[4] == s.horizon_width &&
            std::fabs(std::hypot(op.values[2] - op.values[0], op.values[3] - op.values[1]) - s.horizon_length) < 0.01f)
            ++n;
    return n;
}

class display_attitude_sphere : public testing::TestWithParam<sphere_screen>
{
protected:
    static void SetUpTestSuite() { painter_test::PrepareFolder(false); }
    void SetUp() override { zvrenderer::SetCurrent(new recording_renderer); }
    void TearDown() override { zvrenderer::ReleaseCurrent(); }

    // One frame of the screen with the pitch and bank inputs at these values, the others unbound.
    static std::vector<display_op> Frame(const sphere_screen& s, float64 pitch, float64 bank)
    {
        const display_classes::display_class* c = display_classes::Find(s.label);
        if (!c)
            return {};
        const zvtyped_pointer made = graphics::StaticTypeInfo()->CreateObjectByName(zvstring(c->type));
        if (!made.object)
            return {};
        std::unique_ptr<graphics> object(static_cast<graphics*>(made.object));
        display_classes::SetScreen(*object, s.screen);
        object->LoadResources(zvstring());
        zvslist<graphics_animation_display_input>* inputs = display_classes::InputsOf(*object);
        if (!inputs)
            return {};
        for (const auto& [name, value] : {std::pair{s.pitch_input, pitch}, std::pair{s.bank_input, bank}})
        {
            graphics_animation_display_input& input = *graphics_animation_display_input::AppendToList(*inputs);
            input.Name.hash = zvstring_literal(name, uint32(std::strlen(name))).hash;
            input.Input.SetConstant(value);
        }
        display_recorder recorder;
        c->record(*object, recorder);
        return recorder.ops;
    }
};

TEST_P(display_attitude_sphere, LeftOutWithoutAFinitePitchAndBank)
{
    const sphere_screen& s = GetParam();
    // The ordinary frame shows what the rows look for: one sky, one ground and the horizon line.
    const std::vector<display_op> ordinary = Frame(s, kPitch, kBank);
    ASSERT_FALSE(ordinary.empty()) << "no frame";
    ASSERT_EQ(SphereFills(ordinary, s), 2u);
    const size_t horizons = HorizonLines(ordinary, s);
    ASSERT_GE(horizons, 1u);

    const struct
    {
        const char* what;
        float64 pitch, bank;
    } rows[] = {
        {"pitch NaN", kNaN, kBank},
        {"bank NaN", kPitch, kNaN},
        {"pitch +inf", kInfinity, kBank},
        {"pitch and bank NaN", kNaN, kNaN},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        const std::vector<display_op> ops = Frame(s, row.pitch, row.bank);
        EXPECT_EQ(SphereFills(ops, s), 0u) << "sky or ground";
        // Other lines may share the horizon's length and width (the A320's ground line, the A380's
        // fixed bands): the sphere's own is the one fewer.
        EXPECT_LT(HorizonLines(ops, s), horizons) << "horizon line";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, display_attitude_sphere, testing::ValuesIn(kScreens),
                         [](const testing::TestParamInfo<sphere_screen>& info) {
                             return std::string(info.param.name);
                         });
}  // namespace display_attitude_sphere_test
