// The gallery's "limits" state (a range selection past the last index, 5005 ft selected): every
// screen as its description binds it records finite values with a balanced stack, the map arc
// shows its largest range and the selected altitude its last digits.
#include "../gallery_inputs.h"
#include "c90gtx_display_test.h"

#include <algorithm>
#include <set>

namespace c90gtx_limits_test
{
using namespace c90gtx_display_test;

TEST(display_c90gtx_limits, EveryScreenRecordsFiniteValuesTheArcItsLargestRange)
{
    const std::vector<gallery_inputs::screen> screens = gallery_inputs::Screens(ZV_GALLERY_DIR "/c90gtx/limits.zvd");
    std::set<int32> numbers;
    for (const gallery_inputs::screen& screen : screens)
    {
        SCOPED_TRACE(screen.name);
        EXPECT_EQ(screen.type, "display_c90gtx");
        numbers.insert(screen.number);
        display_c90gtx display;
        gallery_inputs::Bind(display, screen);
        display.RenderFunctionNumber = screen.number;
        display_recorder recorder;
        display.PaintScreen(recorder);
        EXPECT_TRUE(recorder.offsets.empty());
        EXPECT_GT(recorder.ops.size(), 2u);
        EXPECT_TRUE(gallery_inputs::AllFinite(recorder.ops));
        if (screen.number == display_c90gtx::kMFD)
        {
            // Selection 7 keeps to index 4: 200 NM on the outer arc.
            const std::vector<display_op> outer = TextsOf(recorder.ops, "200");
            EXPECT_TRUE(std::any_of(outer.begin(), outer.end(), [](const display_op& op) {
                return op.values[0] == 100 && op.values[1] == 310;
            })) << "no \"200\" at (100, 310)";
        }
        if (screen.number == display_c90gtx::kPFD || screen.number == display_c90gtx::kPFDMap)
        {
            EXPECT_EQ(TextsOf(recorder.ops, "005").size(), 1u) << "5005 ft selected";
        }
    }
    EXPECT_EQ(numbers, (std::set<int32>{0, 1, 2, 3, 4}));
}
}  // namespace c90gtx_limits_test
