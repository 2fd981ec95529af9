// The gallery's "limits" state (thirteen messages, a range selection below the first, the radio's
// second side): every screen as its description binds it records finite values with a balanced
// stack, the message list ends at its lowest line and the map shows its smallest range.
#include "../gallery_inputs.h"
#include "learjet45_display_test.h"

#include <set>

namespace learjet45_limits_test
{
using namespace learjet45_display_test;

TEST(display_learjet45_limits, EveryScreenRecordsFiniteValuesAndTheEdgesShow)
{
    const std::vector<gallery_inputs::screen> screens =
        gallery_inputs::Screens(ZV_GALLERY_DIR "/learjet45/limits.zvd");
    std::set<int32> numbers;
    for (const gallery_inputs::screen& screen : screens)
    {
        SCOPED_TRACE(screen.name);
        EXPECT_EQ(screen.type, "display_learjet45");
        numbers.insert(screen.number);
        display_learjet45 display;
        gallery_inputs::Bind(display, screen);
        const display_recorder recorder = PaintRecorded(display, screen.number);
        EXPECT_GT(recorder.ops.size(), 2u);
        EXPECT_TRUE(gallery_inputs::AllFinite(recorder.ops));
        int depth = 0;
        for (const display_op& op : recorder.ops)
        {
            depth += op.name.rfind("Push", 0) == 0 ? 1 : (op.name == "Pop" ? -1 : 0);
            ASSERT_GE(depth, 0) << "a pop without its push";
        }
        EXPECT_EQ(depth, 0);
        if (screen.number == 1)
        {
            // Thirteen lines of 25 down from 715.
            const display_op end = OneText(recorder, U("END"));
            ASSERT_GE(end.values.size(), 2u);
            EXPECT_FLOAT_EQ(end.values[1], 390);
        }
        if (screen.number == 2)
        {
            EXPECT_EQ(TextOps(recorder, U("COM3")).size(), 1u) << "the second side";
        }
        if (screen.number == 3)
        {
            // Selection -1 keeps to the first range.
            EXPECT_FALSE(TextOps(recorder, U("5")).empty());
        }
    }
    EXPECT_EQ(numbers, (std::set<int32>{0, 1, 2, 3}));
}
}  // namespace learjet45_limits_test
