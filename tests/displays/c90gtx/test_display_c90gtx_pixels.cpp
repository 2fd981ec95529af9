// The C90GTx screens on the display's driver: the attitude indicator's sky and ground, and the
// gallery's "approach" state run through the gallery program.
#include "c90gtx_approach.h"
#include "display_gl.h"
#include "../gallery_gl.h"
#include "../gallery_run.h"
#include "displays/c90gtx/display_c90gtx.h"
#include "scene_data/zvimage.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

// Named: the suite is compiled in unity batches.
namespace c90gtx_pixels_test
{
namespace fs = std::filesystem;

// A recorder that keeps the upright texts drawn without a style: the painter turns texts with its
// transform and fades styled ones along their gradient, so only those stand where their measured
// box says and in their full colour.
class upright_text_recorder : public display_recorder
{
public:
    struct placed
    {
        float32 x, y;
        std::u16string text;
    };
    std::vector<placed> upright;

    void Text(float32 x, float32 y, const zvstring& text, float32 size, int32 alignment)
    {
        display_recorder::Text(x, y, text, size, alignment);
        if (b == 0 && c == 0)
            upright.push_back({ops.back().values[0], ops.back().values[1], ops.back().text});
    }
};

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

    // Every upright text without a style that the screen places inside its clips leaves ink of its
    // colour in its measured box (display_gl's check, on those texts).
    void ExpectUprightTextPixels(display_c90gtx& display, int32 screen, int least, int tolerance = 40)
    {
        display.RenderFunctionNumber = screen;
        upright_text_recorder recorder;
        display.PaintScreen(recorder);
        std::vector<display_gl::placed_text> texts;
        const display_gl::screen_pixels pixels =
            display_gl::PaintScreen([this](const std::function<void()>& task) { Run(task); }, display, &texts);
        ASSERT_FALSE(pixels.Empty());
        int checked = 0;
        for (const display_gl::placed_text& t : texts)
        {
            std::u16string text;
            for (int64 i = 0; i < t.text.Length(); ++i)
                text.push_back(t.text[i]);
            bool upright = false;
            for (const auto& u : recorder.upright)
                upright = upright || (u.x == t.x && u.y == t.y && u.text == text);
            if (!upright || text.empty())
                continue;
            ++checked;
            const std::array<int, 3> want = display_gl::UnderVeil(t.colour, veil);
            bool found = false;
            for (float32 y = t.box[1]; y <= t.box[1] + t.box[3] && !found; y += 1)
                for (float32 x = t.box[0]; x <= t.box[0] + t.box[2] && !found; x += 1)
                    found = display_gl::Near(pixels.At(x, y), want, tolerance);
            std::string narrow;
            for (char16_t unit : text)
                narrow.push_back(char(unit));
            EXPECT_TRUE(found) << "no ink of \"" << narrow << "\" at (" << t.x << ", " << t.y << ")";
        }
        EXPECT_GE(checked, least);
    }

    static bool Bluish(const std::array<int, 3>& rgb) { return rgb[2] > rgb[0] + 60; }
    static bool Brownish(const std::array<int, 3>& rgb) { return rgb[0] > rgb[2] + 60; }
    static std::string Show(const std::array<int, 3>& rgb)
    {
        return std::to_string(rgb[0]) + " " + std::to_string(rgb[1]) + " " + std::to_string(rgb[2]);
    }

    // The pixel under a canvas point of a canvas w x h painted into the image (rows bottom-up, as
    // the canvas).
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
    // Left of the speed tape the background stays.
    EXPECT_TRUE(display_gl::Near(screen.At(30, 700), {5, 8, 13}, 2)) << Show(screen.At(30, 700));
}

TEST_F(display_c90gtx_pixels, PrimaryDisplayTextsShowOnApproach)
{
    for (int32 screen : {display_c90gtx::kPFD, display_c90gtx::kPFDMap})
    {
        SCOPED_TRACE(screen);
        display_c90gtx display;
        Load(display);
        c90gtx_approach::SetPFD(display);
        ExpectUprightTextPixels(display, screen, 20);
    }
}

TEST_F(display_c90gtx_pixels, OtherScreensTextsShowOnApproach)
{
    for (int32 screen : {display_c90gtx::kMFD, display_c90gtx::kStandby, display_c90gtx::kRadioPage})
    {
        SCOPED_TRACE(screen);
        display_c90gtx display;
        Load(display);
        c90gtx_approach::SetScreen(display, screen);
        ExpectUprightTextPixels(display, screen, screen == display_c90gtx::kMFD ? 20 : 3);
    }
}

// The gallery's "limits" state: every screen's texts show, the arc's largest range among them.
TEST_F(display_c90gtx_pixels, LimitsStateTextsShowOnEveryScreen)
{
    gallery_gl::ExpectStateTextPixels<display_c90gtx>([this](const std::function<void()>& task) { Run(task); },
                                                      ZV_GALLERY_DIR "/c90gtx/limits.zvd", veil, 5, {"200", "005"});
}

TEST_F(display_c90gtx_pixels, GalleryPaintsTheApproachState)
{
    const fs::path out = fs::absolute("gallery");
    ASSERT_EQ(gallery_run::RunGallery(out, {"c90gtx"}), 0) << "see " << out.string() << ".log";

    std::set<std::string> written;
    for (const fs::directory_entry& file : fs::directory_iterator(out / "c90gtx"))
        written.insert(file.path().filename().string());
    EXPECT_EQ(written, (std::set<std::string>{"pfd-approach.png", "mfd-approach.png", "standby-approach.png",
                                              "radio-approach.png", "pfd_map-approach.png",
                                              "pfd-limits.png", "mfd-limits.png", "standby-limits.png",
                                              "radio-limits.png", "pfd_map-limits.png"}));
    // Each picture is as wide as the state's TargetSize and of its canvas's aspect.
    const struct
    {
        const char* name;
        uint32 width, height;
    } sizes[] = {{"pfd-approach.png", 732, 970},
                 {"mfd-approach.png", 732, 970},
                 {"standby-approach.png", 293, 273},
                 {"radio-approach.png", 353, 353},
                 {"pfd_map-approach.png", 732, 970}};
    for (const auto& size : sizes)
    {
        SCOPED_TRACE(size.name);
        zvimage image;
        ASSERT_EQ(image.LoadPng(zvstring((out / "c90gtx" / size.name).string().c_str()), false, false), 1);
        ASSERT_EQ(image.width, size.width);
        ASSERT_EQ(image.height, size.height);
        ASSERT_GE(image.channels, 3u);
        const std::string name = size.name;
        if (name == "pfd-approach.png" || name == "pfd_map-approach.png")
        {
            // Both primary displays: the sky at the window's left above the banked horizon, ground
            // below it, background left of the tapes.
            const std::array<int, 3> sky = Pixel(image, 732, 970, 200, 730);
            const std::array<int, 3> ground = Pixel(image, 732, 970, 530, 650);
            EXPECT_TRUE(Bluish(sky)) << Show(sky);
            EXPECT_TRUE(Brownish(ground)) << Show(ground);
            EXPECT_TRUE(display_gl::Near(Pixel(image, 732, 970, 30, 650), {5, 8, 13}, 2));
        }
    }
}
}  // namespace c90gtx_pixels_test
