// The Q400 screens on the display's driver, and the Q400 gallery states run through the gallery
// program: one PNG per screen of each state.
#include "display_gl.h"
#include "displays/q400/display_q400.h"
#include "scene_data/zvimage.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace
{
namespace fs = std::filesystem;
using display_gl::Near;

class display_q400_pixels : public display_gl_test
{
protected:
    void SetUp() override
    {
        display_gl_test::SetUp();
        // The Q400 screens end without a wash.
        veil[3] = 0;
    }
    // Runs the gallery from the program's folder into out; its exit code.
    static int RunGallery(const fs::path& out)
    {
        const std::string command = "cd '" ZV_PROGRAM_DIR "' && '" ZV_SCREENGALLERY "' '" ZV_GALLERY_DIR "' '" +
                                    out.string() + "' > '" + (out.string() + ".log") + "' 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static std::array<int, 3> Pixel(const zvimage& image, uint32 x, uint32 y)
    {
        const size_t i = (size_t(y) * image.width + x) * image.channels;
        return {image.pixels[int64(i)], image.pixels[int64(i + 1)], image.pixels[int64(i + 2)]};
    }
};

TEST_F(display_q400_pixels, AvailScreenOnTheBackground)
{
    display_q400 display;
    const display_gl::screen_pixels small = Paint(display, 0, 164, 205);
    ASSERT_EQ(small.width, 164u);
    ASSERT_EQ(small.height, 205u);
    const std::array<int, 3> background{3, 3, 4};
    for (const auto& [x, y] : {std::pair{1.0f, 1.0f}, {654.0f, 1.0f}, {1.0f, 818.0f}, {654.0f, 818.0f}})
        EXPECT_TRUE(Near(small.At(x, y), background, 2)) << x << " " << y;
    // At a quarter of the canvas the letters' strokes are thinner than a pixel and never reach
    // full white; the text row is checked on the whole canvas.
    const display_gl::screen_pixels screen = Paint(display, 0);
    ASSERT_EQ(screen.width, 656u);
    int white = 0;
    for (float32 x = 0; x < 656; x += 1)
        white += Near(screen.At(x, 410), {255, 255, 255}, 60) ? 1 : 0;
    EXPECT_GE(white, 3);
}

TEST_F(display_q400_pixels, AvailTextShowsInItsColour)
{
    display_q400 display;
    ExpectTextPixels(display, 0);
}

TEST_F(display_q400_pixels, OpenDoorBlockIsRed)
{
    display_q400 display;
    display.InputMFDSystemPage.SetConstant(3);
    // Every door open: the front passenger door's block, as the recorder places it.
    display_recorder recorder;
    display.RenderFunctionNumber = 7;
    display.PaintScreen(recorder);
    const display_op* block = nullptr;
    for (const display_op& op : recorder.ops)
        if (!block && op.name == "FillRect" && op.values[0] == 295 && op.values[1] == 668)
            block = &op;
    ASSERT_NE(block, nullptr);
    const float32 x = block->values[0] + block->values[2] / 2;
    const float32 y = block->values[1] + block->values[3] / 2;
    const display_gl::screen_pixels screen = Paint(display, 7, 328, 410);
    ASSERT_FALSE(screen.Empty());
    EXPECT_TRUE(Near(screen.At(x, y), {255, 26, 0}, 3));
}

TEST_F(display_q400_pixels, GalleryWritesEachQ400ScreenOfEachState)
{
    const fs::path out = fs::absolute("gallery_q400");
    ASSERT_EQ(RunGallery(out), 0) << "see " << out.string() << ".log";
    std::set<std::string> written;
    for (const fs::directory_entry& file : fs::directory_iterator(out / "q400"))
        written.insert(file.path().filename().string());
    EXPECT_EQ(written, (std::set<std::string>{
                           "avail-empty.png",
                           "pfd-empty.png",
                           "standby-empty.png",
                           "engine-empty.png",
                           "radio-empty.png",
                           "fms_data-empty.png",
                           "navigation_display-empty.png",
                           "mfd-empty.png",
                           "hud-empty.png",
                           "mfd_electrical_pilot-mfd.png",
                           "mfd_electrical-mfd.png",
                           "mfd_engine_pilot-mfd.png",
                           "mfd_engine-mfd.png",
                           "mfd_fuel_pilot-mfd.png",
                           "mfd_fuel-mfd.png",
                           "mfd_doors_pilot-mfd.png",
                           "mfd_doors-mfd.png",
                           "fms_data_1-mfd.png",
                           "fms_data_2-mfd.png",
                           "navigation_display_pilot-nd-route.png",
                           "navigation_display-nd-route.png",
                           "navigation_display_pilot-nd-vor-full.png",
                           "navigation_display-nd-vor-full.png",
                       }));
    // Texture targets are square, TargetSize's width on a side, and the canvas keeps one unit per
    // pixel from the bottom: the top of the 656 x 820 canvas lies outside the picture.
    zvimage avail;
    ASSERT_EQ(avail.LoadPng(zvstring((out / "q400" / "avail-empty.png").string().c_str()), false, false), 1);
    ASSERT_EQ(avail.width, 656u);
    ASSERT_EQ(avail.height, 656u);
    ASSERT_GE(avail.channels, 3u);
    EXPECT_TRUE(Near(Pixel(avail, 2, 2), {3, 3, 4}, 2));
    EXPECT_TRUE(Near(Pixel(avail, 653, 653), {3, 3, 4}, 2));
    int white = 0;
    for (uint32 x = 280; x < 376; ++x)
        white += Near(Pixel(avail, x, 410), {255, 255, 255}, 60) ? 1 : 0;
    EXPECT_GE(white, 3);
}
}  // namespace
