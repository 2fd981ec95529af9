// The display frame's reader on a screen of the test's own: conversions, names, repeats, texts
// and the flasher groups, and the reserve rule of the Inputs list.
#include "displays/display_frame.h"
#include "foundation/zvmemory.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace
{
// The reader fills this state. The defaults of zero, false and the empty string are what the tests
// compare against when no input sets a member. Flasher is the member the reader watches for the
// edges of the flasher groups.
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
    int32 Level = 0;
    bool Caution = false;
    bool Flasher = false;
    zvstring Label;
};

using entry = display_frame::input_entry<test_state>;
using display_frame::input_group;

// The tests below pin down the expected result of each conversion. Flag is strictly above its
// threshold: 0.5 unless given, 0.1 for Armed. IntClamped keeps Mode in 0..4. IntShifted's expected
// values fit adding 10.5, truncating and then taking off 10: -0.7 gives 9.8, then 9, then -1.
// Level's Missing stores kNoInteger for a value with no integer. Caution takes its value at either
// edge of Flasher, Marker and Warning only at its rise.
constexpr entry kScreen[] = {
    entry::Float("Speed", &test_state::Speed),
    entry::Flag("Valid", &test_state::Valid),
    entry::Flag("Armed", &test_state::Armed, 0.1f),
    entry::Int("Count", &test_state::Count),
    entry::IntClamped("Mode", &test_state::Mode, 0, 4),
    entry::IntShifted("Scroll", &test_state::Scroll, 10.5f, 10),
    entry::Text("Label", &test_state::Label),
    entry::IntNearest("Level", &test_state::Level).Missing(),
    entry::Flag("Caution", &test_state::Caution, 0.5f, input_group::flasher_changed),
    entry::Int("Marker", &test_state::Marker, input_group::flasher_rose),
    [] {
        // The Int factory takes no zero_clears argument, so the entry is built and then changed
        // inside a lambda. This lets a Warning of 0 clear the member at once instead of waiting
        // for the next rise.
        entry e = entry::Int("Warning", &test_state::Warning, input_group::flasher_rose);
        e.zero_clears = true;
        return e;
    }(),
};

// Each test builds its own Inputs list, and one reader reads it into one state. Repeated Read
// calls act as successive frames, so the flasher edges and the kept texts carry over from one call
// to the next.
class display_reader : public testing::Test
{
protected:
    // Elements are matched by the hash of their name, never by the string, so the hash here must
    // be the one the reader's table computes for the same name.
    void Add(const char* name, float64 value)
    {
        graphics_animation_display_input& input = *graphics_animation_display_input::AppendToList(inputs);
        input.Name.hash = zvstring_literal(name, uint32(std::strlen(name))).hash;
        input.Input.SetConstant(value);
    }
    // The number source is set to 0 first, and then the text source of the element just appended,
    // the last one in the list, is bound.
    void AddText(const char* name, const char* text)
    {
        Add(name, 0);
        inputs[inputs.count - 1].InputText.SetConstant(zvstring(text));
    }
    // Every element with the name is changed, so duplicates keep their order but all take the new
    // value.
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
    // The reader is built from the table and from the member that holds the flasher level; the
    // edge groups compare this frame's level with the one kept from the previous Read.
    display_frame::input_reader<test_state> reader{kScreen, &test_state::Flasher};
};

// The comparison is strict, so exactly 0.5 is not valid and exactly 0.1 is not armed. Negative
// values and NaN give false.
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

// 2147483520 is the largest float32 below 2^31, and it still converts exactly. From 2^31 upward,
// and for ±3e9, NaN and the infinities, the member gets kNoInteger rather than a saturated number.
TEST_F(display_reader, MissingStoresItsValueForInputsWithNoInteger)
{
    constexpr float64 kInf = std::numeric_limits<float64>::infinity();
    const struct
    {
        float64 value;
        int32 level;
    } cases[] = {
        {5, 5},
        {-5, -5},
        {2.5, 3},
        // The largest float below 2^31 still has its integer; 2^31 itself has none.
        {2147483520.0, 2147483520},
        {2147483648.0, display_frame::kNoInteger},
        {std::numeric_limits<float64>::quiet_NaN(), display_frame::kNoInteger},
        {kInf, display_frame::kNoInteger},
        {-kInf, display_frame::kNoInteger},
        {3e9, display_frame::kNoInteger},
        {-3e9, display_frame::kNoInteger},
    };
    Add("Level", 0);
    for (const auto& c : cases)
    {
        Set("Level", c.value);
        Read();
        EXPECT_EQ(state.Level, c.level) << c.value;
    }
}

// 0.1 narrowed to float32 is not the double 0.1, so Speed compares equal to 0.1f only.
TEST_F(display_reader, ValuesAreNarrowedToFloat32First)
{
    // 2.4999999999 is 2.5 as a float32, so it rounds up.
    Add("Count", 2.4999999999);
    Add("Speed", 0.1);
    Read();
    EXPECT_EQ(state.Count, 3);
    EXPECT_EQ(state.Speed, 0.1f);
}

// Both Speed elements are read in list order, so the second one's 20 wins. The unknown name
// matches no entry and leaves every member at its default.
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

// An empty list leaves the defaults in place. An element with a name but no bound source still
// counts as present, so it overwrites "old" with the empty string.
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

// A missing input differs from an unconnected one: after the list is cleared, Label keeps
// "ALT_CST" rather than being emptied.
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

// The trace runs as follows. Flasher starts low, so there is no edge and nothing is taken. Flasher
// goes from 0 to 1, a rise, and both groups take their values. Flasher stays high, so later values
// are ignored. Flasher goes from 1 to 0, a fall: Caution, in the changed group, takes its new 0,
// while Marker keeps 2.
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

// The first Read already takes 2. This implies the flasher level kept before any frame is low, so
// the first high reading counts as a rise.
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

// With no Flasher element the level never changes, so no edge comes and the edge members stay at
// their defaults.
TEST_F(display_reader, WithoutFlasherTheEdgeInputsNeverChange)
{
    Add("Marker", 3);
    Add("Caution", 1);
    for (int frame = 0; frame < 3; ++frame)
        Read();
    EXPECT_EQ(state.Marker, 0);
    EXPECT_FALSE(state.Caution);
}

// The 0 read after the 1 sets the level, so there is no rise and Marker is not taken.
TEST_F(display_reader, LaterFlasherElementDecides)
{
    Add("Flasher", 1);
    Add("Flasher", 0);
    Add("Marker", 1);
    Read();
    EXPECT_FALSE(state.Flasher);
    EXPECT_EQ(state.Marker, 0);
}

// The first Read may allocate, for example for the Label text. Later frames with the same inputs
// must reuse that storage.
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

// The capacity grows to exactly the request. The element keeps its name hash and both constant
// sources. A smaller request leaves the items pointer and the capacity unchanged.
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

// ToInt truncates toward zero, maps NaN to 0 and saturates at the int32 limits.
TEST(display_frame_convert, ToIntIsTheGuardedTruncation)
{
    EXPECT_EQ(display_frame::ToInt(2.9), 2);
    EXPECT_EQ(display_frame::ToInt(-2.9), -2);
    EXPECT_EQ(display_frame::ToInt(std::nan("")), 0);
    EXPECT_EQ(display_frame::ToInt(1e300), std::numeric_limits<int32>::max());
    EXPECT_EQ(display_frame::ToInt(-std::numeric_limits<float64>::infinity()), std::numeric_limits<int32>::min());
}

// Whole units: float noise does not cost a unit, and a value with no reading (not finite, or
// beyond the int32 range) shows none rather than a saturated number.
TEST(display_frame_convert, ReadoutFloatNoiseDoesNotCostAUnit)
{
    // The products land just below a whole number, such as 6499.99…, and still give 6500, yet
    // 0.9999 gives 0, so the tolerance is below 1e-4. Otherwise truncation applies: 499.9 gives
    // 499 and -2.5 gives -2.
    const struct
    {
        float64 value;
        std::optional<int32> whole;
    } cases[] = {{float64(-2.54f) * 196.85039, -500},
                 {float64(1981.2f) * 3.28084, 6500},
                 {float64(296.15f) - 273.15, 23},
                 {-500.0039, -500},
                 {499.9, 499},
                 {-499.9, -499},
                 {2.5, 2},
                 {-2.5, -2},
                 {0.9999, 0},
                 {0, 0},
                 {std::numeric_limits<float64>::quiet_NaN(), std::nullopt},
                 {1e12, std::nullopt},
                 {-std::numeric_limits<float64>::infinity(), std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(display_frame::Readout(c.value), c.whole) << c.value;
}

// The minimum width counts the minus sign: -5 at width 3 gives "-05". Width never cuts digits, so
// 1234.9 gives "1234". A value with no reading replaces "stale" with the empty string.
TEST(display_frame_convert, ReadoutIntegersTruncateWithTheirMinimumWidthAndShowNothingWithoutAValue)
{
    const struct
    {
        float64 value;
        int32 width;
        const char* text;
    } cases[] = {{7.9, 2, "07"},
                 {5.2, 3, "005"},
                 {-13.8, 0, "-13"},
                 {-5, 3, "-05"},
                 {1234.9, 3, "1234"},
                 {std::numeric_limits<float64>::quiet_NaN(), 3, ""},
                 {std::numeric_limits<float64>::infinity(), 0, ""},
                 {1e30, 0, ""}};
    for (const auto& c : cases)
    {
        zvstring text("stale");
        display_frame::AssignReadout(text, c.value, c.width);
        EXPECT_EQ(zvtest::Narrow(text), c.text) << c.value;
    }
}

// Steps: the readout counts steps, the text shows their total; nothing without a value.
TEST(display_frame_convert, ReadoutStepsMultiplyTheShownCount)
{
    // The count is truncated first, then multiplied: 12.9 gives 12, then "1200". 107374183 × 20 =
    // 2147483660 passes int32 max, so the function returns false. Even then the text is emptied,
    // not left as "stale".
    const struct
    {
        float64 value;
        int64 step;
        int64 width;
        const char* text;
        bool written;
    } cases[] = {{12.9, 100, 0, "1200", true},
                 {0.4, 100, 3, "000", true},
                 {-3.7, 10, 0, "-30", true},
                 {float64(1981.2f) * 3.28084 * 0.01, 100, 0, "6500", true},
                 // The number shown, count times step, stays within the int32 range too.
                 {107374182.0, 20, 0, "2147483640", true},
                 {107374183.0, 20, 0, "", false},
                 {2147483647.0, 20, 0, "", false},
                 {std::numeric_limits<float64>::quiet_NaN(), 100, 3, "", false},
                 {-std::numeric_limits<float64>::infinity(), 10, 0, "", false},
                 {3e9, 10, 0, "", false}};
    for (const auto& c : cases)
    {
        zvstring text("stale");
        EXPECT_EQ(display_frame::AssignReadoutSteps(text, c.value, c.step, c.width), c.written) << c.value;
        EXPECT_EQ(zvtest::Narrow(text), c.text) << c.value;
    }
}

// Unlike the readouts these round: 110.6 at 0 decimals gives "111" and -0.26 at 1 gives "-0.3".
// ±2147483647 are still written, but 2^31 is not.
TEST(display_frame_convert, DecimalsShowNothingWithoutAValueOrBeyondTheInt32Range)
{
    const struct
    {
        float64 value;
        uint32 decimals;
        const char* text;
        bool written;
    } cases[] = {{29.921, 2, "29.92", true},
                 {-0.26, 1, "-0.3", true},
                 {110.6, 0, "111", true},
                 {2147483647, 1, "2147483647.0", true},
                 {-2147483647, 0, "-2147483647", true},
                 // Beyond the int32 range no reading, as for a value that is not a number.
                 {2147483648.0, 0, "", false},
                 {1e12, 1, "", false},
                 {-1e30, 2, "", false},
                 {std::numeric_limits<float64>::quiet_NaN(), 2, "", false},
                 {std::numeric_limits<float64>::infinity(), 1, "", false},
                 {-std::numeric_limits<float64>::infinity(), 0, "", false}};
    for (const auto& c : cases)
    {
        zvstring text("stale");
        EXPECT_EQ(display_frame::AssignDecimals(text, c.value, c.decimals), c.written) << c.value;
        EXPECT_EQ(zvtest::Narrow(text), c.text) << c.value;
    }
}
}  // namespace
