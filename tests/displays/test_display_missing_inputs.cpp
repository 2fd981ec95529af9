// Every display class on each of its screens, with one input it reads at a time not a number,
// +infinity or -infinity and the others at ordinary values: no text shows a saturated integer
// ("2147483647", "2147483648") or absolute zero in Celsius ("-273"), and every text with a digit
// is one the ordinary frame draws at the same place. A failed input shows no reading, only the
// flag or dashes its element names (which carry no digit, or stand in the allow-list below). A
// selector without a value may pick its first or last choice and show that choice.
//
// The ordinary values are those of the screen gallery's state that binds the most inputs of that
// screen; an input the state does not bind, and every input of a class without a state, is at
// kPlainValue. The inputs are every number and integer name of the class's reader tables
// (flags and texts aside) and every number input property of the class.
//
// Test names are <class>_screen<n>: --gtest_filter='*c90gtx*' runs one class. A failure names
// each row as <class>_screen<n>_<input> <value>.
//
// Then the same classes and screens with one input at a time at a finite value no sensor gives
// (+-1e30, +-1e308, 3e11): no text shows a number made from saturation, overflow or a clamp.
// A navigation source selector that selects no source draws no course of any source. And the
// bands drawn dash by dash from an input: one far off its scale draws no more than the clip shows
// (a count of the frame's operations against the ordinary frame's).
#include "display_classes.h"
#include "display_recorder.h"
#include "displays/display_frame.h"
#include "gallery_inputs.h"
#include "painter_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace display_missing_inputs_test
{
using display_classes::display_class;

// The value of an input that no gallery state binds: not 0, so that a missing value drawn as 0
// shows as a different reading.
constexpr float64 kPlainValue = 1;
// Frames recorded per object; the texts of the last are compared.
constexpr int kFrames = 2;
constexpr size_t kRunawayOperations = 200000;

// A text that a screen may draw for an input without a value although it has a digit the
// ordinary frame lacks there: the flag or dashes the element's drawer names. input "" stands for
// every input of the class, text "" for every text.
struct allowed
{
    const char* label;
    const char* input;
    const char* text;
    const char* reason;
};

// Kept short: each entry says why the drawn text is the element's own word for a failed value.
const std::vector<allowed> kAllowed = {
    {"f15e_hud", "InputRadarAltitude", "",
     "a radio altitude without a value is none: the barometric altitude shows, lettered A, as above the radar "
     "scale"},
};

// Selectors: a range, page, mode, zoom or source input without a value picks its first or last
// choice, so the screen shows that choice's texts. The saturated numbers stay forbidden.
const std::vector<allowed> kSelectors = {
    {"a320", "Mode", "", "navigation display mode"},
    {"a320", "Range", "", "navigation display range"},
    {"a320", "ADFVOR1Switch", "", "bearing pointer source"},
    {"a320", "ADFVOR2Switch", "", "bearing pointer source"},
    {"a380", "Mode", "", "navigation display mode"},
    {"a380", "Zoom", "", "navigation display range"},
    {"a380", "ADFVOR1Switch", "", "bearing pointer source"},
    {"a380", "ADFVOR2Switch", "", "bearing pointer source"},
    {"b747", "RoseSelect", "", "navigation display mode"},
    {"b747", "RangeSelect", "", "navigation display range"},
    {"b747", "ADFVOR1Switch", "", "bearing pointer source"},
    {"c90gtx", "NavigationSource", "", "course source"},
    {"c90gtx", "NAVRangeSelect", "", "map range"},
    {"c90gtx", "Page", "", "radio page"},
    {"learjet45", "HSIMode", "", "HSI mode"},
    {"learjet45", "NavigationSourceThisSide", "", "course source"},
    {"learjet45", "Page", "", "radio page"},
    {"learjet45", "TCASMode", "", "TCAS mode"},
    {"learjet45", "RangeSelect", "", "map range"},
    {"q400", "NavigationSource", "", "course source"},
    {"q400", "Range", "", "map range"},
    {"q400", "InputMFDSystemPage", "", "system page"},
    {"f18_hud", "InputUpset", "", "upset mode"},
    {"f18_hud", "InputRejectInformation", "", "declutter level"},
};

// Inputs that move a scale whose labels stay held at its ends for a value far off it (tapes,
// ladders, cards), or that bring other readouts into view: a huge value of them may show digits the
// ordinary frame draws elsewhere. label "" stands for every class.
const std::vector<allowed> kMovingScales = {
    {"", "BankAngle", "", "pitch ladder and roll scale labels turn with the bank"},
    {"", "BankAngleStby", "", "pitch ladder labels turn with the bank"},
    {"", "InputBankAngle", "", "pitch ladder labels turn with the bank"},
    {"", "PitchAngle", "", "pitch ladder labels move with the pitch"},
    {"", "InputPitchAngle", "", "pitch ladder labels move with the pitch"},
    {"", "Altitude", "", "altitude tape labels"},
    {"", "AltitudeStby", "", "altitude tape labels"},
    {"", "IndicatedAirSpeed", "", "speed tape labels; a target off the tape shows its own readout"},
    {"", "IndicatedAirspeed", "", "speed tape labels; a target off the tape shows its own readout"},
    {"", "IndicatedAirSpeedStby", "", "speed tape labels"},
    {"", "Heading", "", "compass card and heading tape labels; a selection off the tape shows its readout"},
    {"", "HeadingStby", "", "heading tape labels"},
    {"", "InputHeading", "", "heading tape and compass card labels"},
    {"", "MagneticHeading", "", "compass card labels; a selection off the card shows its readout"},
    {"", "MagneticTrack", "", "compass card labels"},
    {"f15e_hud", "InputRadarAltitude", "", "radio altitude tape labels; beyond the radar the barometric altitude"},
    {"q400", "FlightPathAngle", "", "the flight path symbol, held at the window's edge, carries the radio altitude"},
    {"q400", "FlightPathTrack", "", "the flight path symbol, held at the window's edge, carries the radio altitude"},
    {"q400", "NAV1GlideSlopeSignalStrength", "", "a glide slope signal names the source ILS1"},
    {"a380", "ReverserLeverPosition2", "", "a lever out of reverse shows the forward thrust readouts"},
};

bool Listed(const std::vector<allowed>& list, const std::string& label, const std::string& input,
            const std::u16string& text)
{
    for (const allowed& a : list)
    {
        if ((a.label[0] != 0 && label != a.label) || (a.input[0] != 0 && input != a.input))
            continue;
        if (a.text[0] == 0)
            return true;
        const std::string want(a.text);
        if (text == std::u16string(want.begin(), want.end()))
            return true;
    }
    return false;
}

bool Allowed(const std::string& label, const std::string& input, const std::u16string& text)
{
    return Listed(kAllowed, label, input, text);
}

bool Selector(const std::string& label, const std::string& input)
{
    return Listed(kSelectors, label, input, u"");
}

bool MovingScale(const std::string& label, const std::string& input)
{
    return Listed(kMovingScales, label, input, u"");
}

std::string Narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t unit : text)
        out.push_back(unit < 128 ? char(unit) : '?');
    return out;
}

// One bound input: by name in the Inputs list, or an input property of the class.
struct binding
{
    std::string name;
    uint64 hash = 0;
    float64 value = 0;
    std::string link;  // the text of a linked object's name
};

struct screen_case
{
    const char* label;
    int32 screen;
};

std::vector<screen_case> Cases()
{
    std::vector<screen_case> cases;
    for (const display_class& c : display_classes::All())
        for (int32 screen = 0; screen < std::max(c.screens, 1); ++screen)
            cases.push_back({c.label, screen});
    return cases;
}

void PrintTo(const screen_case& s, std::ostream* out) { *out << s.label << " screen " << s.screen; }

std::string CaseName(const testing::TestParamInfo<screen_case>& info)
{
    return std::string(info.param.label) + "_screen" + std::to_string(info.param.screen);
}

// The gallery's screens by type, every state of every aircraft folder.
const std::vector<gallery_inputs::screen>& GalleryScreens()
{
    static const std::vector<gallery_inputs::screen> screens = [] {
        std::vector<std::filesystem::path> files;
        for (const auto& folder : std::filesystem::directory_iterator(ZV_GALLERY_DIR))
            if (folder.is_directory())
                for (const auto& file : std::filesystem::directory_iterator(folder.path()))
                    if (file.path().extension() == ".zvd")
                        files.push_back(file.path());
        std::sort(files.begin(), files.end());
        std::vector<gallery_inputs::screen> all;
        for (const std::filesystem::path& file : files)
            for (gallery_inputs::screen& s : gallery_inputs::Screens(file.string()))
                all.push_back(std::move(s));
        return all;
    }();
    return screens;
}

// The ordinary inputs of the screen: the gallery state binding the most of them, else none.
std::vector<binding> GalleryBindings(const display_class& c, int32 screen)
{
    const gallery_inputs::screen* best = nullptr;
    for (const gallery_inputs::screen& s : GalleryScreens())
        if (s.type == c.type && (c.screens == 0 || s.number == screen) &&
            (!best || s.inputs.size() > best->inputs.size()))
            best = &s;
    std::vector<binding> bound;
    if (best)
        for (const gallery_inputs::input& i : best->inputs)
            bound.push_back({i.name, display_inputs::NameHash(i.name.c_str()), i.value, i.text});
    return bound;
}

// The number inputs of the class: its reader tables' numbers and integers, then its number input
// properties.
struct input_under_test
{
    std::string name;
    uint64 hash = 0;
    bool property = false;
};

std::vector<input_under_test> InputsUnderTest(const display_class& c, graphics& object)
{
    std::vector<input_under_test> inputs;
    for (const display_frame::input_name& n : c.names())
        if (n.kind == display_frame::input_kind::number || n.kind == display_frame::input_kind::integer)
            inputs.push_back({n.name, n.hash, false});
    std::vector<zvtypeinfo*> types = {object.GetTypeInfo()};
    while (!types.empty())
    {
        zvtypeinfo* type = types.back();
        types.pop_back();
        for (zvtypeinfo* base : type->bases)
            types.push_back(base);
        for (zv2propertyinfo* property : type->properties)
            if (property->GetValueType() == zvtype_of<zvgetinput<float64>>::Get())
                inputs.push_back({std::string(property->name.text), 0, true});
    }
    return inputs;
}

// The gallery state's inputs, and every reader name it leaves out at the plain value.
std::vector<binding> OrdinaryBindings(const display_class& c, int32 screen, const std::vector<input_under_test>& inputs)
{
    std::vector<binding> ordinary = GalleryBindings(c, screen);
    std::set<uint64> in_gallery;
    for (const binding& b : ordinary)
        in_gallery.insert(b.hash);
    for (const input_under_test& i : inputs)
        if (!i.property && !in_gallery.count(i.hash))
            ordinary.push_back({i.name, i.hash, kPlainValue, {}});
    return ordinary;
}

constexpr float64 kInfinity = std::numeric_limits<float64>::infinity();

class display_missing_inputs_base : public testing::Test
{
protected:
    static void SetUpTestSuite() { painter_test::PrepareFolder(false); }
    void SetUp() override { zvrenderer::SetCurrent(new recording_renderer); }
    void TearDown() override { zvrenderer::ReleaseCurrent(); }

    std::unique_ptr<graphics> Make(const display_class& c, int32 screen)
    {
        const zvtyped_pointer made = graphics::StaticTypeInfo()->CreateObjectByName(zvstring(c.type));
        if (!made.object)
            return nullptr;
        std::unique_ptr<graphics> object(static_cast<graphics*>(made.object));
        display_classes::SetScreen(*object, screen);
        object->LoadResources(zvstring());
        return object;
    }

    static void Bind(graphics& object, const binding& b, bool property)
    {
        if (property)
        {
            if (zv2propertyinfo* found = display_classes::FindProperty(object.GetTypeInfo(), b.name.c_str()))
                static_cast<zvgetinput<float64>*>(found->GetAddress(&object))->SetConstant(b.value);
            return;
        }
        zvslist<graphics_animation_display_input>* inputs = display_classes::InputsOf(object);
        if (!inputs)
            return;
        bool set = false;
        for (graphics_animation_display_input& input : *inputs)
            if (input.Name.hash == b.hash)
            {
                input.Input.SetConstant(b.value);
                set = true;
            }
        if (set)
            return;
        graphics_animation_display_input& input = *graphics_animation_display_input::AppendToList(*inputs);
        input.Name.hash = b.hash;
        input.Input.SetConstant(b.value);
        if (!b.link.empty())
            input.InputText.SetConstant(zvstring(b.link.c_str()));
    }

    // The texts of the last of kFrames frames, and every text of any frame; empty when a frame
    // ran away (the hostile table reports those).
    struct frame
    {
        std::vector<display_op> texts;
        std::set<std::u16string> every_text;
        size_t operations = 0;  // of the last frame
        bool runaway = false;
    };

    // The number inputs the screen reads and their ordinary values; false when the class is unknown.
    bool ScreenInputs(const display_class* c, int32 screen, std::vector<input_under_test>& inputs,
                      std::vector<binding>& ordinary)
    {
        std::unique_ptr<graphics> probe = c ? Make(*c, screen) : nullptr;
        if (!probe)
            return false;
        inputs = InputsUnderTest(*c, *probe);
        ordinary = OrdinaryBindings(*c, screen, inputs);
        return true;
    }

    // The screen's object with the ordinary inputs bound, the input properties at the plain value,
    // then the changed input (if any) at value.
    std::unique_ptr<graphics> MakeBound(const display_class& c, int32 screen, const std::vector<binding>& ordinary,
                                        const std::vector<input_under_test>& inputs, const input_under_test* changed,
                                        float64 value)
    {
        std::unique_ptr<graphics> object = Make(c, screen);
        if (!object)
            return nullptr;
        for (const binding& b : ordinary)
            Bind(*object, b, false);
        for (const input_under_test& i : inputs)
            if (i.property)
                Bind(*object, {i.name, 0, kPlainValue, {}}, true);
        if (changed)
            Bind(*object, {changed->name, changed->hash, value, {}}, changed->property);
        return object;
    }

    frame Draw(const display_class& c, int32 screen, const std::vector<binding>& ordinary,
               const std::vector<input_under_test>& inputs, const input_under_test* changed, float64 value)
    {
        frame drawn;
        std::unique_ptr<graphics> object = MakeBound(c, screen, ordinary, inputs, changed, value);
        if (!object)
            return drawn;
        for (int f = 0; f < kFrames; ++f)
        {
            display_recorder recorder;
            recorder.op_limit = kRunawayOperations;
            try
            {
                c.record(*object, recorder);
            }
            catch (const display_recorder::runaway&)
            {
                drawn.runaway = true;
                return drawn;
            }
            drawn.operations = recorder.ops.size();
            drawn.texts.clear();
            for (display_op& op : recorder.ops)
                if (!op.text.empty())
                {
                    drawn.every_text.insert(op.text);
                    drawn.texts.push_back(std::move(op));
                }
        }
        return drawn;
    }

    // Every operation of the last of kFrames frames.
    std::vector<display_op> RecordAll(const display_class& c, int32 screen, const std::vector<binding>& ordinary,
                                      const std::vector<input_under_test>& inputs, const input_under_test& changed,
                                      float64 value)
    {
        std::unique_ptr<graphics> object = MakeBound(c, screen, ordinary, inputs, &changed, value);
        if (!object)
            return {};
        display_recorder recorder;
        for (int f = 0; f < kFrames; ++f)
        {
            recorder.ops.clear();
            recorder.op_limit = kRunawayOperations;
            c.record(*object, recorder);
        }
        return recorder.ops;
    }
};

bool HasDigit(const std::u16string& text)
{
    return std::any_of(text.begin(), text.end(), [](char16_t u) { return u >= u'0' && u <= u'9'; });
}

bool Contains(const std::u16string& text, const char* part)
{
    const std::string p(part);
    return text.find(std::u16string(p.begin(), p.end())) != std::u16string::npos;
}

bool DrawnAt(const std::vector<display_op>& texts, const display_op& op)
{
    return std::any_of(texts.begin(), texts.end(), [&](const display_op& o) {
        return o.text == op.text && o.values.size() >= 2 && op.values.size() >= 2 &&
               std::fabs(o.values[0] - op.values[0]) <= 0.01f && std::fabs(o.values[1] - op.values[1]) <= 0.01f;
    });
}

size_t LongestDigitRun(const std::u16string& text)
{
    size_t longest = 0, run = 0;
    for (char16_t u : text)
    {
        run = (u >= u'0' && u <= u'9') ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// One screen under test: the inputs it reads, their ordinary values and the ordinary frame.
struct screen_under_test
{
    const display_class* c = nullptr;
    int32 screen = 0;
    std::vector<input_under_test> inputs;
    std::vector<binding> ordinary;
    std::vector<display_op> usual;  // the ordinary frame's texts
    std::string row;                // "<class>_screen<n>_", the start of each failure's name
};

class display_screen_inputs : public display_missing_inputs_base, public testing::WithParamInterface<screen_case>
{
protected:
    bool Prepare(screen_under_test& t)
    {
        const screen_case& s = GetParam();
        t.c = display_classes::Find(s.label);
        t.screen = s.screen;
        if (!ScreenInputs(t.c, s.screen, t.inputs, t.ordinary))
            return false;
        t.usual = Draw(*t.c, s.screen, t.ordinary, t.inputs, nullptr, 0).texts;
        t.row = std::string(s.label) + "_screen" + std::to_string(s.screen) + "_";
        return true;
    }

    // Every text with a digit that the ordinary frame does not draw at its place fails, unless
    // excused says why the input may show it.
    template <typename Excused>
    static void ExpectNoNewDigits(const screen_under_test& t, const frame& drawn, const input_under_test& input,
                                  const std::string& value, Excused excused)
    {
        for (const display_op& op : drawn.texts)
            if (HasDigit(op.text) && !DrawnAt(t.usual, op) && !excused(op.text))
                ADD_FAILURE() << t.row << input.name << " " << value << ": \"" << Narrow(op.text) << "\" at ("
                              << op.values[0] << ", " << op.values[1] << ")";
    }
};

using display_missing_inputs = display_screen_inputs;

TEST_P(display_missing_inputs, NoReadingForAnInputWithoutAValue)
{
    screen_under_test t;
    ASSERT_TRUE(Prepare(t));
    const char* const label = GetParam().label;
    const struct
    {
        const char* label;
        float64 value;
    } values[] = {{"nan", std::numeric_limits<float64>::quiet_NaN()}, {"inf", kInfinity}, {"minus_inf", -kInfinity}};
    for (const input_under_test& input : t.inputs)
        for (const auto& v : values)
        {
            const frame drawn = Draw(*t.c, t.screen, t.ordinary, t.inputs, &input, v.value);
            for (const std::u16string& text : drawn.every_text)
                for (const char* saturated : {"2147483647", "2147483648", "-273"})
                    if (Contains(text, saturated) && !Allowed(label, input.name, text))
                        ADD_FAILURE() << t.row << input.name << " " << v.label << ": \"" << Narrow(text) << "\" has "
                                      << saturated;
            ExpectNoNewDigits(t, drawn, input, v.label, [&](const std::u16string& text) {
                return Allowed(label, input.name, text) || Selector(label, input.name);
            });
        }
}

INSTANTIATE_TEST_SUITE_P(Classes, display_missing_inputs, testing::ValuesIn(Cases()), CaseName);

// Finite values no sensor gives, one input at a time: a huge value, a product with a unit factor
// that overflows a double, and one beyond the int32 range in most units. No text shows a number
// made from saturation, overflow or a clamp: none holds a saturated number, and from 1e30 on none
// holds ten digits in a row, and every text with a digit is one the ordinary frame draws at the
// same place, but for the labels of a scale held at its end and a selector's choice.
using display_huge_inputs = display_screen_inputs;

TEST_P(display_huge_inputs, NoReadingMadeFromSaturationOrOverflow)
{
    screen_under_test t;
    ASSERT_TRUE(Prepare(t));
    const char* const label = GetParam().label;
    const float64 values[] = {1e30, -1e30, 1e308, -1e308, 3e11};
    const char* const saturated[] = {"2147483647",          "2147483648", "9223372036854775807",
                                     "9223372036854775808", "2147483.647", "inf",
                                     "nan"};
    for (const input_under_test& input : t.inputs)
        for (const float64 value : values)
        {
            // The Inputs list reaches the screens narrowed to floats, where +-1e308 are the
            // infinities the table above draws; input properties keep their doubles.
            if (!input.property && std::fabs(value) > 1e38)
                continue;
            const frame drawn = Draw(*t.c, t.screen, t.ordinary, t.inputs, &input, value);
            for (const std::u16string& text : drawn.every_text)
            {
                for (const char* number : saturated)
                    if (Contains(text, number))
                        ADD_FAILURE() << t.row << input.name << " " << value << ": \"" << Narrow(text) << "\" has "
                                      << number;
                // From 1e30 a number within the int32 range needs a factor below 1e-21: a run of ten
                // digits is a clamp's or a saturation's.
                if (std::fabs(value) >= 1e30 && LongestDigitRun(text) >= 10)
                    ADD_FAILURE() << t.row << input.name << " " << value << ": \"" << Narrow(text) << "\"";
            }
            // 3e11 may be a number in a unit of a small factor (3e11 m is 1.6e8 NM).
            if (std::fabs(value) < 1e30)
                continue;
            std::ostringstream shown;
            shown << value;
            ExpectNoNewDigits(t, drawn, input, shown.str(), [&](const std::u16string&) {
                return Selector(label, input.name) || MovingScale(label, input.name);
            });
        }
}

INSTANTIATE_TEST_SUITE_P(Classes, display_huge_inputs, testing::ValuesIn(Cases()), CaseName);

// A navigation source selector at a value that selects no source: the screen draws nothing the
// first choice's frame does not draw, so no course text and no course needle of a source that is
// not there (a shape drawn at another place, or a digit text, fails the row).
struct source_case
{
    const char* label;
    int32 screen;
    float64 value;
};

void PrintTo(const source_case& c, std::ostream* out) { *out << c.label << " screen " << c.screen << " " << c.value; }

const source_case kSourceCases[] = {
    // PFD with its HSI, and the PFD with the map.
    {"c90gtx", 0, kInfinity}, {"c90gtx", 0, -kInfinity}, {"c90gtx", 0, 3}, {"c90gtx", 0, 2147483648.0},
    {"c90gtx", 4, kInfinity}, {"c90gtx", 4, -kInfinity}, {"c90gtx", 4, 3}, {"c90gtx", 4, 2147483648.0},
    // PFD with its HSI, and the head-up display; 3 is FMS2 there, 4 selects none.
    {"q400", 1, kInfinity},   {"q400", 1, -kInfinity},   {"q400", 1, 4},   {"q400", 1, 2147483648.0},
    {"q400", 8, kInfinity},   {"q400", 8, -kInfinity},   {"q400", 8, 4},   {"q400", 8, 2147483648.0},
};

class display_no_navigation_source : public display_missing_inputs_base,
                                     public testing::WithParamInterface<source_case>
{
};

bool SameShape(const display_op& a, const display_op& b)
{
    if (a.name != b.name || a.values.size() != b.values.size())
        return false;
    for (size_t i = 0; i < a.values.size(); ++i)
        if (!(std::fabs(a.values[i] - b.values[i]) <= 0.01f))
            return false;
    return true;
}

TEST_P(display_no_navigation_source, DrawsNoCourseOfASourceThatIsNotThere)
{
    const source_case& row = GetParam();
    const display_class* c = display_classes::Find(row.label);
    std::vector<input_under_test> inputs;
    std::vector<binding> ordinary;
    ASSERT_TRUE(ScreenInputs(c, row.screen, inputs, ordinary));
    const input_under_test source{"NavigationSource", display_inputs::NameHash("NavigationSource"), false};

    const std::vector<display_op> first = RecordAll(*c, row.screen, ordinary, inputs, source, 0);
    const std::vector<display_op> none = RecordAll(*c, row.screen, ordinary, inputs, source, row.value);
    ASSERT_FALSE(first.empty());
    for (const display_op& op : none)
    {
        // Texts without a digit (a source name, or none) may differ; colours may differ.
        if (op.name.rfind("Text", 0) == 0 && !HasDigit(op.text))
            continue;
        const bool drawn = std::any_of(first.begin(), first.end(), [&](const display_op& o) {
            return SameShape(o, op) && o.text == op.text;
        });
        if (!drawn)
            ADD_FAILURE() << op.name << " \"" << Narrow(op.text) << "\" at (" << (op.values.empty() ? 0 : op.values[0])
                          << ", " << (op.values.size() < 2 ? 0 : op.values[1]) << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, display_no_navigation_source, testing::ValuesIn(kSourceCases),
                         [](const testing::TestParamInfo<source_case>& info) {
                             const float64 v = info.param.value;
                             const std::string value = std::isinf(v) ? (v > 0 ? "inf" : "minus_inf")
                                                                     : std::to_string(int64(v));
                             return std::string(info.param.label) + "_screen" + std::to_string(info.param.screen) +
                                    "_" + value;
                         });

// Every class with an Inputs list names the inputs of its reader tables, each once, its text
// hashing to the hash its entry reads by.
TEST(display_input_names, EveryClassWithInputsNamesItsReaderTables)
{
    for (const display_class& c : display_classes::All())
    {
        SCOPED_TRACE(c.label);
        const zvtyped_pointer made = graphics::StaticTypeInfo()->CreateObjectByName(zvstring(c.type));
        ASSERT_NE(made.object, nullptr);
        std::unique_ptr<graphics> object(static_cast<graphics*>(made.object));
        const std::vector<display_frame::input_name> names = c.names();
        EXPECT_EQ(display_classes::InputsOf(*object) != nullptr, !names.empty());
        std::set<uint64> seen;
        for (const display_frame::input_name& n : names)
        {
            EXPECT_EQ(display_inputs::NameHash(n.name), n.hash) << n.name;
            EXPECT_TRUE(seen.insert(n.hash).second) << n.name << " twice";
        }
    }
}

// A band, tape or ladder drawn dash by dash from an input far off its scale draws no more than its
// clip shows: the frame records at most kBandFactor times the operations of the ordinary frame.
constexpr size_t kBandFactor = 2;

struct band_case
{
    const char* name;
    const char* label;
    int32 screen;
    const char* input;
    float64 value;
};

void PrintTo(const band_case& b, std::ostream* out) { *out << b.name; }

const band_case kBandCases[] = {
    {"a380_pfd_maximum_speed_minus_huge", "a380", 0, "Vmax", -1e30},
    {"a380_pfd_maximum_speed_huge", "a380", 0, "Vmax", 1e30},
    {"a380_pfd_maximum_speed_minus_inf", "a380", 0, "Vmax", -kInfinity},
    {"a380_pfd_airspeed_huge", "a380", 0, "IndicatedAirSpeed", 1e30},
    {"a380_pfd_alpha_max_huge", "a380", 0, "Vam", 1e30},
    {"a380_pfd_alpha_max_minus_huge", "a380", 0, "Vam", -1e30},
    {"a380_pfd_alpha_protection_huge", "a380", 0, "Vap", 1e30},
    {"a320_pfd_alpha_protection_huge", "a320", 0, "Vap", 1e30},
    {"q400_hud_stall_speed_huge", "q400", 8, "Vs", 1e30},
    {"q400_hud_stall_speed_inf", "q400", 8, "Vs", kInfinity},
};

class display_bounded_bands : public display_missing_inputs_base, public testing::WithParamInterface<band_case>
{
};

TEST_P(display_bounded_bands, TheFrameDrawsNoMoreThanTheClipShows)
{
    const band_case& b = GetParam();
    const display_class* found = display_classes::Find(b.label);
    std::vector<input_under_test> inputs;
    std::vector<binding> ordinary;
    ASSERT_TRUE(ScreenInputs(found, b.screen, inputs, ordinary));
    const display_class& c = *found;
    const frame usual = Draw(c, b.screen, ordinary, inputs, nullptr, 0);
    ASSERT_FALSE(usual.runaway);
    const input_under_test input{b.input, display_inputs::NameHash(b.input), false};
    const frame drawn = Draw(c, b.screen, ordinary, inputs, &input, b.value);
    EXPECT_FALSE(drawn.runaway) << "more than " << kRunawayOperations << " operations";
    EXPECT_LE(drawn.operations, kBandFactor * usual.operations) << "the ordinary frame records " << usual.operations;
}

INSTANTIATE_TEST_SUITE_P(Bands, display_bounded_bands, testing::ValuesIn(kBandCases),
                         [](const testing::TestParamInfo<band_case>& info) { return std::string(info.param.name); });
}  // namespace display_missing_inputs_test
