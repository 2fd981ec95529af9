// The display frame's reader on a screen of the test's own: conversions, names, repeats, texts
// and the flasher groups, and the reserve rule of the Inputs list.
#include "displays/display_frame.h"
#include "foundation/zvmemory.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
struct test_state
{
    float32 Speed = 0;
    bool Valid = false;
    bool Armed = false;
    int32 Count = 0;
    int32 Mode = 0;
    int32 Scroll = 0;
    int32 Warning = 0;
    int32 Marker = 0;
    bool Caution = false;
    bool Flasher = false;
    zvstring Label;
};

using entry = display_frame::input_entry<test_state>;
using display_frame::input_group;

constexpr entry kScreen[] = {
    entry::Float("Speed", &test_state::Speed),
    entry::Flag("Valid", &test_state::Valid),
    entry::Flag("Armed", &test_state::Armed, 0.1f),
    entry::Int("Count", &test_state::Count),
    entry::IntClamped("Mode", &test_state::Mode, 0, 4),
    entry::IntShifted("Scroll", &test_state::Scroll, 10.5f, 10),
    entry::Text("Label", &test_state::Label),
    entry::Flag("Caution", &test_state::Caution, 0.5f, input_group::flasher_changed),
    entry::Int("Marker", &test_state::Marker, input_group::flasher_rose),
    [] {
        entry e = entry::Int("Warning", &test_state::Warning, input_group::flasher_rose);
        e.zero_clears = true;
        return e;
    }(),
};

class display_reader : public testing::Test
{
protected:
    void Add(const char* name, float64 value)
    {
        graphics_animation_display_input& input = *graphics_animation_display_input::AppendToList(inputs);
        input.Name.hash = zvstring_literal(name, uint32(std::strlen(name))).hash;
        input.Input.SetConstant(value);
    }
    void AddText(const char* name, const char* text)
    {
        Add(name, 0);
        inputs[inputs.count - 1].InputText.SetConstant(zvstring(text));
    }
    void Set(const char* name, float64 value)
    {
        const uint64 hash = zvstring_literal(name, uint32(std::strlen(name))).hash;
        for (graphics_animation_display_input& input : inputs)
            if (input.Name.hash == hash)
                input.Input.SetConstant(value);
    }
    void Read() { reader.Read(inputs, state); }

    zvslist<graphics_animation_display_input> inputs;
    test_state state;
    display_frame::input_reader<test_state> reader{kScreen, &test_state::Flasher};
};

TEST_F(display_reader, FlagsAreAboveTheirThreshold)
{
    const struct
    {
        float64 value;
        bool valid;
        bool armed;
    } cases[] = {{0.5, false, true}, {0.5001, true, true}, {0.1, false, false}, {0.1001, false, true},
                 {-1, false, false}, {std::numeric_limits<float64>::quiet_NaN(), false, false}};
    Add("Valid", 0);
    Add("Armed", 0);
    for (const auto& c : cases)
    {
        Set("Valid", c.value);
        Set("Armed", c.value);
        Read();
        EXPECT_EQ(state.Valid, c.valid) << c.value;
        EXPECT_EQ(state.Armed, c.armed) << c.value;
    }
}

TEST_F(display_reader, IntegersRoundHalfUpTowardZeroAndSaturate)
{
    const struct
    {
        float64 value;
        int32 count;
        int32 mode;
        int32 scroll;
    } cases[] = {
        {2.4, 2, 2, 2},     {2.5, 3, 3, 3},   {-0.7, 0, 0, -1}, {-1.6, -1, 0, -2},
        {-0.4, 0, 0, 0},    {-0.6, 0, 0, -1}, {7.3, 7, 4, 7},
        {std::numeric_limits<float64>::quiet_NaN(), 0, 0, -10},
        {1e30, std::numeric_limits<int32>::max(), 4, std::numeric_limits<int32>::max() - 10},
        {-1e30, std::numeric_limits<int32>::min(), 0, std::numeric_limits<int32>::min()},
    };
    Add("Count", 0);
    Add("Mode", 0);
    Add("Scroll", 0);
    for (const auto& c : cases)
    {
        Set("Count", c.value);
        Set("Mode", c.value);
        Set("Scroll", c.value);
        Read();
        EXPECT_EQ(state.Count, c.count) << c.value;
        EXPECT_EQ(state.Mode, c.mode) << c.value;
        EXPECT_EQ(state.Scroll, c.scroll) << c.value;
    }
}

TEST_F(display_reader, ValuesAreNarrowedToFloat32First)
{
    // 2.4999999999 is 2.5 as a float32, so it rounds up.
    Add("Count", 2.4999999999);
    Add("Speed", 0.1);
    Read();
    EXPECT_EQ(state.Count, 3);
    EXPECT_EQ(state.Speed, 0.1f);
}

TEST_F(display_reader, LaterDuplicateWinsAndUnknownNamesChangeNothing)
{
    Add("Speed", 10);
    Add("Unknown", 99);
    Add("Speed", 20);
    Read();
    EXPECT_EQ(state.Speed, 20);
    EXPECT_EQ(state.Count, 0);
    EXPECT_FALSE(state.Valid);
}

TEST_F(display_reader, EmptyListGivesZerosAndEmptyTexts)
{
    Read();
    EXPECT_EQ(state.Speed, 0);
    EXPECT_FALSE(state.Valid);
    EXPECT_EQ(state.Count, 0);
    EXPECT_TRUE(state.Label.IsEmpty());
    // An unconnected element yields 0 and the empty string.
    graphics_animation_display_input::AppendToList(inputs)->Name.hash = zvstring_literal("Label").hash;
    state.Label = zvstring("old");
    Read();
    EXPECT_TRUE(state.Label.IsEmpty());
}

TEST_F(display_reader, TextKeepsItsStringBetweenFrames)
{
    AddText("Label", "ALT_CST");
    Read();
    EXPECT_EQ(zvtest::Narrow(state.Label), "ALT_CST");
    // Without the input the member keeps its last value.
    graphics_animation_display_input::ClearList(inputs);
    Read();
    EXPECT_EQ(zvtest::Narrow(state.Label), "ALT_CST");
}

TEST_F(display_reader, FlasherGroupsTakeValuesOnlyAtTheirEdges)
{
    Add("Flasher", 0);
    Add("Caution", 1);
    Add("Marker", 2);
    Read();  // steady: nothing taken
    EXPECT_FALSE(state.Caution);
    EXPECT_EQ(state.Marker, 0);
    Set("Flasher", 1);
    Read();  // rose
    EXPECT_TRUE(state.Caution);
    EXPECT_EQ(state.Marker, 2);
    Set("Caution", 0);
    Set("Marker", 3);
    Read();  // high twice: no edge
    EXPECT_TRUE(state.Caution);
    EXPECT_EQ(state.Marker, 2);
    Set("Flasher", 0);
    Read();  // fell: changed, not rose
    EXPECT_FALSE(state.Caution);
    EXPECT_EQ(state.Marker, 2);
}

TEST_F(display_reader, ZeroClearsAtOnceOtherValuesWaitForTheRise)
{
    Add("Flasher", 1);
    Add("Warning", 2);
    Read();
    EXPECT_EQ(state.Warning, 2);
    Set("Warning", 0);
    Read();
    EXPECT_EQ(state.Warning, 0);
    Set("Warning", 2);
    Read();
    EXPECT_EQ(state.Warning, 0);
    Set("Flasher", 0);
    Read();
    Set("Flasher", 1);
    Read();
    EXPECT_EQ(state.Warning, 2);
}

TEST_F(display_reader, WithoutFlasherTheEdgeInputsNeverChange)
{
    Add("Marker", 3);
    Add("Caution", 1);
    for (int frame = 0; frame < 3; ++frame)
        Read();
    EXPECT_EQ(state.Marker, 0);
    EXPECT_FALSE(state.Caution);
}

TEST_F(display_reader, LaterFlasherElementDecides)
{
    Add("Flasher", 1);
    Add("Flasher", 0);
    Add("Marker", 1);
    Read();
    EXPECT_FALSE(state.Flasher);
    EXPECT_EQ(state.Marker, 0);
}

TEST_F(display_reader, FramesAfterTheFirstAllocateNothing)
{
    Add("Speed", 1);
    AddText("Label", "NAV_APP");
    Add("Count", 2);
    Read();
    const uint32 before = zvmemory::AllocationCount();
    Read();
    Read();
    EXPECT_EQ(zvmemory::AllocationCount(), before);
}

TEST(display_frame_reserve, ReserveRoomKeepsElementsAndTheirSources)
{
    zvslist<graphics_animation_display_input> inputs;
    graphics_animation_display_input* first = graphics_animation_display_input::AppendToList(inputs);
    first->Name.hash = 7;
    first->Input.SetConstant(3.5);
    first->InputText.SetConstant(zvstring("KEEP"));
    display_frame::ReserveInputs(inputs, 40);
    EXPECT_EQ(inputs.capacity, 40u);
    ASSERT_EQ(inputs.count, 1);
    EXPECT_EQ(inputs[0].Name.hash, 7u);
    EXPECT_EQ(inputs[0].Input.Get(), 3.5);
    EXPECT_EQ(zvtest::Narrow(inputs[0].InputText.Get()), "KEEP");
    // Enough room already: nothing changes.
    graphics_animation_display_input* items = inputs.items;
    display_frame::ReserveInputs(inputs, 20);
    EXPECT_EQ(inputs.items, items);
    EXPECT_EQ(inputs.capacity, 40u);
}

TEST(display_frame_convert, ToIntIsTheGuardedTruncation)
{
    EXPECT_EQ(display_frame::ToInt(2.9), 2);
    EXPECT_EQ(display_frame::ToInt(-2.9), -2);
    EXPECT_EQ(display_frame::ToInt(std::nan("")), 0);
    EXPECT_EQ(display_frame::ToInt(1e300), std::numeric_limits<int32>::max());
    EXPECT_EQ(display_frame::ToInt(-std::numeric_limits<float64>::infinity()), std::numeric_limits<int32>::min());
}
}  // namespace
