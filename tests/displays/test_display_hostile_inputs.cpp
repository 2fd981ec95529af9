// Every display class painted with every input it reads bound to one hostile value (not a number,
// infinite, huge, just beyond the int32 range, signed zeros, and texts that are empty, long, not
// UTF-8 or printf directives), on each of its screen numbers and on numbers it does not have, with
// and without a navigation object: every coordinate, angle and size the painter receives is
// finite, every frame leaves the painter's stack as it found it, and a frame after the first
// allocates nothing. Then single inputs of the values that once broke a screen.
//
// The inputs a class reads are found, not listed: the Inputs list takes every name of the class's
// reader tables (display_classes::display_class::names), and every input property of the class
// (zvgetinput of a number or a text) takes the value too.
//
// Test names are <class>_screen<n>_<value> (or <class>_<value> for a class with one screen):
// --gtest_filter='*b747*' runs one class.
#include "display_classes.h"
#include "display_map_world.h"
#include "display_recorder.h"
#include "displays/display_frame.h"
#include "foundation/zvmemory.h"
#include "paint/zvgraphics_aircraft.h"
#include "painter_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace display_hostile_test
{
// A frame that records more operations than any screen draws is a runaway loop.
constexpr size_t kRunawayOperations = 200000;
// Frames drawn on the recorder, and on the painter after its first (allocating) frame.
constexpr int kRecordedFrames = 2;
constexpr int kCheckedFrames = 2;

using display_classes::display_class;
using display_classes::FindProperty;
using display_classes::InputsOf;

const display_class& ClassOf(const std::string& label)
{
    const display_class* found = display_classes::Find(label);
    if (!found)
        throw std::invalid_argument("no display class " + label);
    return *found;
}

// One hostile value: a number for every numeric input, or a text for every text input (the numbers
// then 0).
struct hostile_value
{
    const char* label;
    float64 number = 0;
    bool is_text = false;
    std::u16string text;
};

std::u16string Units(const char* bytes)
{
    std::u16string units;
    for (const char* c = bytes; *c; ++c)
        units.push_back(char16_t(static_cast<unsigned char>(*c)));
    return units;
}

const std::vector<hostile_value>& Values()
{
    constexpr float64 kInfinity = std::numeric_limits<float64>::infinity();
    static const std::vector<hostile_value> values = [] {
        std::vector<hostile_value> v = {
            {"nan", std::numeric_limits<float64>::quiet_NaN(), false, u""},
            {"inf", kInfinity, false, u""},
            {"minus_inf", -kInfinity, false, u""},
            {"huge", 1e30, false, u""},
            {"minus_huge", -1e30, false, u""},
            {"int_over", 2147483648.0, false, u""},
            {"int_under", -2147483649.0, false, u""},
            {"zero", 0.0, false, u""},
            {"minus_zero", -0.0, false, u""},
            {"empty_text", 0, true, u""},
            {"long_text", 0, true, std::u16string(10000, u'W')},
            // Bytes that are no UTF-8 sequence, and halves of surrogate pairs on their own.
            {"bad_utf8", 0, true, Units("\xC3\x28\xA0\xA1\xE2\x28\xA1\xF0\x28\x8C\xBC\xFF\xFE\xC0\xAF") + u"\xD800x\xDFFF"},
            {"format_text", 0, true, u"%s%n%x"},
        };
        return v;
    }();
    return values;
}

zvstring Text(const std::u16string& units) { return zvstring(int64(units.size()), units.data()); }

// Every input property of the object's class: a number or a text source.
void BindInputProperties(graphics& object, const hostile_value& value)
{
    const display_classes::input_properties inputs = display_classes::InputProperties(object);
    for (zvgetinput<float64>* input : inputs.numbers)
        input->SetConstant(value.number);
    for (zvgetinput<zvstring>* input : inputs.texts)
        input->SetConstant(value.is_text ? Text(value.text) : zvstring());
}

// Appends an element for every name of the class's reader tables, bound to the value.
void BindReadNames(const display_class& c, zvslist<graphics_animation_display_input>& inputs,
                   const hostile_value& value)
{
    for (const display_frame::input_name& name : c.names())
    {
        graphics_animation_display_input& input = *graphics_animation_display_input::AppendToList(inputs);
        input.Name.hash = name.hash;
        input.Input.SetConstant(value.number);
        if (value.is_text)
            input.InputText.SetConstant(Text(value.text));
    }
}

testing::AssertionResult FiniteAndBalanced(const std::vector<display_op>& ops)
{
    const std::string fault = display_classes::FrameFault(ops);
    if (fault.empty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << fault;
}

class display_hostile_inputs : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The test's fonts and every map symbol in the painter's texture folder.
        painter_test::PrepareFolder(false);
        for (const std::filesystem::directory_entry& file : std::filesystem::directory_iterator(ZV_TEXTURE_DIR))
            if (file.path().filename().string().rfind("symbol_", 0) == 0)
                std::filesystem::copy_file(file.path(), std::filesystem::path("texture") / file.path().filename(),
                                           std::filesystem::copy_options::overwrite_existing);
        world = new display_map_world::world;
    }
    static void TearDownTestSuite()
    {
        delete world;
        world = nullptr;
    }
    void SetUp() override
    {
        zvrenderer::SetCurrent(new recording_renderer);
        painter = std::make_unique<zvpaint>(zvstring("en"), false);
        display_map_world::BeginQuiet(*painter, 1024, 1024);
    }
    void TearDown() override
    {
        painter.reset();
        zvrenderer::ReleaseCurrent();
    }

    // A fresh object of the class on the screen, its resources loaded with or without navigation.
    std::unique_ptr<graphics> Make(const display_class& c, int32 screen, bool navigation)
    {
        const zvtyped_pointer made = graphics::StaticTypeInfo()->CreateObjectByName(zvstring(c.type));
        if (!made.object)
            return nullptr;
        std::unique_ptr<graphics> object(static_cast<graphics*>(made.object));
        display_classes::SetScreen(*object, screen);
        object->graphics_aircraft = navigation ? &world->context : nullptr;
        object->LoadResources(zvstring());
        return object;
    }

    // Records frames and checks each. False when a frame runs away.
    static bool RecordFrames(const display_class& c, graphics& object)
    {
        for (int frame = 0; frame < kRecordedFrames; ++frame)
        {
            display_recorder recorder;
            recorder.op_limit = kRunawayOperations;
            try
            {
                c.record(object, recorder);
            }
            catch (const display_recorder::runaway&)
            {
                ADD_FAILURE() << "recorded frame " << frame << " draws more than " << kRunawayOperations
                              << " operations";
                return false;
            }
            EXPECT_TRUE(FiniteAndBalanced(recorder.ops)) << "recorded frame " << frame;
        }
        return true;
    }

    // Frames on the painter: after the first, no allocation; after each, an empty stack.
    void PaintFrames(const display_class& c, graphics& object)
    {
        zvgraphics_render context;
        context.paint = painter.get();
        for (int frame = 0; frame <= kCheckedFrames; ++frame)
        {
            const uint32 before = zvmemory::AllocationCount();
            c.render(object, context);
            painter->Flush();
            if (frame > 0)
            {
                EXPECT_EQ(zvmemory::AllocationCount(), before) << "painted frame " << frame << " allocates";
            }
            EXPECT_EQ(painter->GetStackCount(), 0) << "painted frame " << frame;
        }
    }

    static display_map_world::world* world;
    std::unique_ptr<zvpaint> painter;
};

display_map_world::world* display_hostile_inputs::world = nullptr;

// One class, one screen number, one value.
struct hostile_case
{
    std::string label;
    int32 screen;
    size_t value;
};

std::vector<hostile_case> HostileCases()
{
    std::vector<hostile_case> cases;
    for (const display_class& c : display_classes::All())
    {
        std::vector<int32> screens;
        for (int32 n = 0; n < c.screens; ++n)
            screens.push_back(n);
        if (c.screens > 0)
            screens.insert(screens.end(), {-1, 21, 1000});
        else
            screens.push_back(0);
        for (int32 screen : screens)
            for (size_t v = 0; v < Values().size(); ++v)
                cases.push_back({c.label, screen, v});
    }
    return cases;
}

void PrintTo(const hostile_case& h, std::ostream* out)
{
    *out << h.label << " screen " << h.screen << " " << Values()[h.value].label;
}

std::string CaseName(const testing::TestParamInfo<hostile_case>& info)
{
    const hostile_case& h = info.param;
    std::string name = h.label;
    if (ClassOf(h.label).screens > 0)
        name += h.screen < 0 ? "_screen_minus" + std::to_string(-h.screen) : "_screen" + std::to_string(h.screen);
    return name + "_" + Values()[h.value].label;
}

class display_hostile_table : public display_hostile_inputs, public testing::WithParamInterface<hostile_case>
{
};

TEST_P(display_hostile_table, EveryInputAtTheValue)
{
    const hostile_case& h = GetParam();
    const display_class& c = ClassOf(h.label);
    const hostile_value& value = Values()[h.value];
    for (const bool navigation : {false, true})
    {
        SCOPED_TRACE(navigation ? "with navigation" : "without navigation");
        std::unique_ptr<graphics> object = Make(c, h.screen, navigation);
        ASSERT_NE(object, nullptr) << c.type << " is not registered";
        BindInputProperties(*object, value);
        if (zvslist<graphics_animation_display_input>* inputs = InputsOf(*object))
            BindReadNames(c, *inputs, value);
        if (!RecordFrames(c, *object))
            return;
        PaintFrames(c, *object);
    }
}

INSTANTIATE_TEST_SUITE_P(Hostile, display_hostile_table, testing::ValuesIn(HostileCases()), CaseName);

// One input of a screen at one value, the others unbound.
struct single_case
{
    const char* name;
    const char* label;
    int32 screen;
    const char* input;
    float64 value;
};

void PrintTo(const single_case& s, std::ostream* out) { *out << s.name; }

const single_case kSingleCases[] = {
    {"a320_pfd_heading_minus_inf", "a320", 0, "Heading", -std::numeric_limits<float64>::infinity()},
    {"a380_pfd_heading_huge", "a380", 0, "Heading", 1e30},
    {"a380_pfd_heading_minus_huge", "a380", 0, "Heading", -1e30},
    {"b747_pfd_altitude_int_under", "b747", 0, "Altitude", -2147483649.0},
    {"f15e_adi_pitch_huge", "f15e", 0, "PitchAngle", 1e30},
    {"f18_hud_heading_huge", "f18_hud", 0, "InputHeading", 1e30},
    {"f18_hud_heading_minus_huge", "f18_hud", 0, "InputHeading", -1e30},
    {"f18_hud_altitude_huge", "f18_hud", 0, "InputAltitude", 1e30},
    {"f18_hud_altitude_minus_huge", "f18_hud", 0, "InputAltitude", -1e30},
    {"f15e_hud_heading_huge", "f15e_hud", 0, "InputHeading", 1e30},
    {"f15e_hud_heading_minus_huge", "f15e_hud", 0, "InputHeading", -1e30},
    {"f15e_hud_altitude_huge", "f15e_hud", 0, "InputAltitude", 1e30},
    {"f15e_hud_altitude_minus_huge", "f15e_hud", 0, "InputAltitude", -1e30},
    {"learjet45_pfd_altitude_huge", "learjet45", 0, "Altitude", 1e30},
    {"q400_pfd_airspeed_minus_huge", "q400", 1, "IndicatedAirspeed", -1e30},
    {"q400_pfd_airspeed_minus_inf", "q400", 1, "IndicatedAirspeed", -std::numeric_limits<float64>::infinity()},
    {"q400_hud_airspeed_minus_huge", "q400", 8, "IndicatedAirspeed", -1e30},
    {"q400_hud_airspeed_minus_inf", "q400", 8, "IndicatedAirspeed", -std::numeric_limits<float64>::infinity()},
};

class display_hostile_single : public display_hostile_inputs, public testing::WithParamInterface<single_case>
{
};

TEST_P(display_hostile_single, OneInputAtTheValue)
{
    const single_case& s = GetParam();
    const display_class& c = ClassOf(s.label);
    for (const bool navigation : {false, true})
    {
        SCOPED_TRACE(navigation ? "with navigation" : "without navigation");
        std::unique_ptr<graphics> object = Make(c, s.screen, navigation);
        ASSERT_NE(object, nullptr);
        const uint64 hash = zvstring_literal(s.input, uint32(std::strlen(s.input))).hash;
        if (zv2propertyinfo* property = FindProperty(object->GetTypeInfo(), s.input))
        {
            ASSERT_EQ(property->GetValueType(), zvtype_of<zvgetinput<float64>>::Get()) << s.input;
            static_cast<zvgetinput<float64>*>(property->GetAddress(object.get()))->SetConstant(s.value);
        }
        else
        {
            zvslist<graphics_animation_display_input>* inputs = InputsOf(*object);
            ASSERT_NE(inputs, nullptr) << s.input;
            graphics_animation_display_input& input = *graphics_animation_display_input::AppendToList(*inputs);
            input.Name.hash = hash;
            input.Input.SetConstant(s.value);
        }
        if (!RecordFrames(c, *object))
            return;
        PaintFrames(c, *object);
    }
}

INSTANTIATE_TEST_SUITE_P(Single, display_hostile_single, testing::ValuesIn(kSingleCases),
                         [](const testing::TestParamInfo<single_case>& info) { return std::string(info.param.name); });

// The pressure setting of the A320 primary flight display in hectopascals, exact for an exact input.
TEST_F(display_hostile_inputs, a320_pfd_pressure_setting_shows_the_exact_hectopascals)
{
    const struct
    {
        float64 pascals;
        const char* shown;
    } cases[] = {{99500, "995"}, {101300, "1013"}, {101325, "1013"}, {100000, "1000"}};
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.shown);
        std::unique_ptr<graphics> object = Make(ClassOf("a320"), 0, false);
        zvslist<graphics_animation_display_input>* inputs = InputsOf(*object);
        ASSERT_NE(inputs, nullptr);
        graphics_animation_display_input& input = *graphics_animation_display_input::AppendToList(*inputs);
        input.Name.hash = zvstring_literal("PressureSetting").hash;
        input.Input.SetConstant(row.pascals);
        display_recorder recorder;
        ClassOf("a320").record(*object, recorder);
        int found = 0;
        for (const display_op& op : recorder.ops)
            if (op.name == "Text" && op.text == Units(row.shown))
            {
                ++found;
                const float32 cyan[4] = {0, 1, 1, 1};
                EXPECT_TRUE(std::equal(cyan, cyan + 4, op.colour)) << "not cyan";
            }
        EXPECT_EQ(found, 1);
    }
}

// The table covers every cockpit display class the program registers below graphics (the
// painter's own text block, display_textblock, is no screen of an aircraft).
TEST(display_hostile_classes, TheTableHasEveryRegisteredDisplayClass)
{
    std::set<std::string> registered;
    std::vector<zvtypeinfo*> open = {graphics::StaticTypeInfo()};
    while (!open.empty())
    {
        zvtypeinfo* type = open.back();
        open.pop_back();
        for (zvtypeinfo* derived : type->derived)
            open.push_back(derived);
        const std::string name(type->name.text);
        if ((name.rfind("display_", 0) == 0 && name != "display_textblock") ||
            name.rfind("texture_animation_hud", 0) == 0)
            registered.insert(name);
    }
    std::set<std::string> listed;
    for (const display_class& c : display_classes::All())
        listed.insert(c.type);
    EXPECT_EQ(registered, listed);
}
}  // namespace display_hostile_test
