// The C90GTx screens on the display's driver: the attitude indicator's sky and ground, and the
// gallery's "approach" state run through the gallery program.
#include "display_gl.h"
#include "displays/c90gtx/display_c90gtx.h"
#include "scene_data/zvimage.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

// Named: the suite is compiled in unity batches.
namespace c90gtx_pixels_test
{
namespace fs = std::filesystem;

class display_c90gtx_pixels : public display_gl_test
{
protected:
    display_c90gtx_pixels()
    {
        // The C90GTx screens end without a wash.
        for (float32& c : veil)
            c = 0;
    }
    // Styles and colours as a loaded model has them, on the render thread.
    void Load(display_c90gtx& display)
    {
        Run([&] { display.LoadResources(zvstring()); });
    }

    static bool Bluish(const std::array<int, 3>& rgb) { return rgb[2] > rgb[0] + 60; }
    static bool Brownish(const std::array<int, 3>& rgb) { return rgb[0] > rgb[2] + 60; }
    static std::string Show(const std::array<int, 3>& rgb)
    {
        return std::to_string(rgb[0]) + " " + std::to_string(rgb[1]) + " " + std::to_string(rgb[2]);
    }

    // Runs the gallery from the program's folder into out; its exit code.
    static int RunGallery(const fs::path& out)
    {
        const std::string command = "cd '" ZV_PROGRAM_DIR "' && '" ZV_SCREENGALLERY "' '" ZV_GALLERY_DIR "' '" +
                                    out.string() + "' > '" + (out.string() + ".log") + "' 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The pixel under a canvas point of a canvas w x h painted into the square image (rows
    // bottom-up, as the canvas).
    static std::array<int, 3> Pixel(const zvimage& image, float32 w, float32 h, float32 x, float32 y)
    {
        const uint32 px = std::min(uint32(x * float32(image.width) / w), image.width - 1);
        const uint32 py = std::min(uint32(y * float32(image.height) / h), image.height - 1);
        const size_t i = (size_t(py) * image.width + px) * image.channels;
        return {image.pixels[int64(i)], image.pixels[int64(i + 1)], image.pixels[int64(i + 2)]};
    }
};

TEST_F(display_c90gtx_pixels, SkyAboveAndGroundBelowWithEveryInputZero)
{
    display_c90gtx display;
    Load(display);
    const display_gl::screen_pixels screen = Paint(display, display_c90gtx::kPFD);
    ASSERT_EQ(screen.width, 732u);
    ASSERT_EQ(screen.height, 970u);
    const std::array<int, 3> sky = screen.At(530, 805);
    const std::array<int, 3> ground = screen.At(530, 645);
    EXPECT_TRUE(Bluish(sky)) << Show(sky);
    EXPECT_TRUE(Brownish(ground)) << Show(ground);
    // Outside the attitude window the background stays.
    EXPECT_TRUE(display_gl::Near(screen.At(600, 805), {5, 8, 13}, 2)) << Show(screen.At(600, 805));
}

TEST_F(display_c90gtx_pixels, GalleryPaintsTheApproachState)
{
    const fs::path out = fs::absolute("gallery");
    ASSERT_EQ(RunGallery(out), 0) << "see " << out.string() << ".log";

    std::set<std::string> written;
    for (const fs::directory_entry& file : fs::directory_iterator(out / "c90gtx"))
        written.insert(file.path().filename().string());
    EXPECT_EQ(written, (std::set<std::string>{"pfd-approach.png", "mfd-approach.png", "standby-approach.png",
                                              "radio-approach.png", "pfd_map-approach.png"}));
    // Texture animations paint square targets, as wide as the canvas.
    const struct
    {
        const char* name;
        uint32 side;
    } sizes[] = {{"pfd-approach.png", 732},
                 {"mfd-approach.png", 732},
                 {"standby-approach.png", 293},
                 {"radio-approach.png", 353},
                 {"pfd_map-approach.png", 732}};
    for (const auto& size : sizes)
    {
        SCOPED_TRACE(size.name);
        zvimage image;
        ASSERT_EQ(image.LoadPng(zvstring((out / "c90gtx" / size.name).string().c_str()), false, false), 1);
        ASSERT_EQ(image.width, size.side);
        ASSERT_EQ(image.height, size.side);
        ASSERT_GE(image.channels, 3u);
        const std::string name = size.name;
        if (name == "pfd-approach.png" || name == "pfd_map-approach.png")
        {
            // Both primary displays, whose square target holds the canvas up to 732: the sky at
            // the window's left above the banked horizon, ground below it, background beside it.
            const std::array<int, 3> sky = Pixel(image, 732, 732, 200, 730);
            const std::array<int, 3> ground = Pixel(image, 732, 732, 530, 650);
            EXPECT_TRUE(Bluish(sky)) << Show(sky);
            EXPECT_TRUE(Brownish(ground)) << Show(ground);
            EXPECT_TRUE(display_gl::Near(Pixel(image, 732, 732, 600, 650), {5, 8, 13}, 2));
        }
    }
}
}  // namespace c90gtx_pixels_test
