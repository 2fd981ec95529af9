// The gallery's "limits" state (no EGT scale, a range selection past the last label, the gear in
// transit): every screen as its description binds it records finite values with a balanced stack,
// and the map shows its largest range.
#include "../gallery_inputs.h"
#include "b747_display_test.h"

#include <set>

namespace b747_limits_test
{
using namespace b747_display_test;

TEST(display_b747_limits, EveryScreenRecordsFiniteValuesAndTheMapItsLargestRange)
{
    const std::vector<gallery_inputs::screen> screens = gallery_inputs::Screens(ZV_GALLERY_DIR "/b747/limits.zvd");
    std::set<int32> numbers;
    for (const gallery_inputs::screen& screen : screens)
    {
        SCOPED_TRACE(screen.name);
        EXPECT_EQ(screen.type, "display_b747");
        numbers.insert(screen.number);
        display_b747 display;
        gallery_inputs::Bind(display, screen);
        const std::vector<display_op> ops = PaintScreen(display, screen.number);
        EXPECT_TRUE(gallery_inputs::AllFinite(ops));
        if (screen.number != display_b747::kBlank)
        {
            EXPECT_GT(ops.size(), 2u);
        }
        if (screen.name == "nd")
        {
            // Selection 9 keeps to the seventh label; no smaller one shows.
            EXPECT_NE(FindText(ops, "320"), nullptr);
            EXPECT_EQ(FindText(ops, "160"), nullptr);
        }
        if (screen.name == "eicas")
        {
            EXPECT_NE(FindText(ops, "\\ \\ \\ \\"), nullptr) << "the gear in transit";
        }
    }
    std::set<int32> every;
    for (int32 n = 0; n < display_b747::kScreenCount; ++n)
        every.insert(n);
    EXPECT_EQ(numbers, every);
}
}  // namespace b747_limits_test
