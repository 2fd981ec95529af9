// The F-15E displays and the F/A-18 nozzle gauges on the display's driver, and the gallery's
// F-15E and F/A-18 panel states.
#include "display_gl.h"
#include "gallery_run.h"
#include "display_inputs.h"
#include "displays/f15e/display_f15e.h"
#include "displays/f15e/display_f15e_ufc.h"
#include "displays/f18/display_f18_noz.h"

#include "scene_data/zvimage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace f15e_pixels_test
{
namespace fs = std::filesystem;
using display_gl::Near;

// The nozzle gauges painted over a red texture, as they draw over what their texture holds.
struct noz_over_red
{
    display_f18_noz& noz;
    template <typename P>
    void PaintScreen(P& paint)
    {
        paint.SetCanvasSize(display_f18_noz::kCanvas, display_f18_noz::kCanvas);
        paint.SetColor(1, 0, 0, 1);
        paint.FillRect(0, 0, display_f18_noz::kCanvas, display_f18_noz::kCanvas);
        noz.PaintScreen(paint);
    }
    void Render(zvgraphics_render context)
    {
        if (context.paint)
            PaintScreen(*context.paint);
    }
};

class f15e_pixels : public display_gl_test
{
protected:
    template <typename D>
    display_gl::screen_pixels PaintAt(D& display, std::vector<display_gl::placed_text>* texts, uint32 width,
                                      uint32 height)
    {
        return display_gl::PaintScreen([this](const std::function<void()>& task) { Run(task); }, display, texts, width,
                                       height);
    }
    // The gallery over this suite's aircraft folders only; its exit code.
    static int RunGallery(const fs::path& out) { return gallery_run::RunGallery(out, {"f15e", "f18"}); }
    static std::set<std::string> Written(const fs::path& folder)
    {
        std::set<std::string> written;
        for (const fs::directory_entry& file : fs::directory_iterator(folder))
            written.insert(file.path().filename().string());
        return written;
    }
    // A picture is TargetSize wide and of its canvas's aspect.
    static zvimage Load(const fs::path& file, uint32 width, uint32 height)
    {
        zvimage image;
        EXPECT_EQ(image.LoadPng(zvstring(file.string().c_str()), false, false), 1) << file.string();
        EXPECT_EQ(image.width, width) << file.string();
        EXPECT_EQ(image.height, height) << file.string();
        EXPECT_GE(image.channels, 3u) << file.string();
        return image;
    }
    // Rows bottom-up, as the canvas.
    static std::array<int, 3> Pixel(const zvimage& image, uint32 x, uint32 y)
    {
        const size_t i = (size_t(y) * image.width + x) * image.channels;
        return {image.pixels[int64(i)], image.pixels[int64(i + 1)], image.pixels[int64(i + 2)]};
    }
};

TEST_F(f15e_pixels, UfcAutopilotTitleIsOrange)
{
    display_f15e_ufc ufc;
    ufc.LoadResources(zvstring());
    std::vector<display_gl::placed_text> texts;
    const display_gl::screen_pixels screen = PaintAt(ufc, &texts, 0, 0);
    ASSERT_FALSE(screen.Empty());
    const display_gl::placed_text* title = nullptr;
    for (const display_gl::placed_text& t : texts)
        if (t.text == zvstring("A/P"))
            title = &t;
    ASSERT_NE(title, nullptr);
    int orange = 0;
    for (float32 y = title->box[1]; y < title->box[1] + title->box[3]; y += 1)
        for (float32 x = title->box[0]; x < title->box[0] + title->box[2]; x += 1)
            orange += Near(screen.At(x, y), {222, 65, 27}, 40);
    EXPECT_GE(orange, 5);
    // The panel's very dark green away from the texts.
    EXPECT_TRUE(Near(screen.At(600, 20), {0, 8, 0}, 3));
}

TEST_F(f15e_pixels, NozzleGaugesDrawOverTheTexture)
{
    display_f18_noz noz;
    noz.Engine1Nozzle.SetConstant(0.5);
    noz.Engine2Nozzle.SetConstant(0.5);
    noz_over_red over{noz};
    const display_gl::screen_pixels screen = PaintAt(over, nullptr, 256, 256);
    ASSERT_FALSE(screen.Empty());
    // Away from the dials the red stays.
    EXPECT_TRUE(Near(screen.At(600, 800), {255, 0, 0}, 3));
    EXPECT_TRUE(Near(screen.At(100, 300), {255, 0, 0}, 3));
    // In the middle of each band (radius 47) beside the needle: dark blue, and the hubs near black.
    const float32 a = 0.35f;  // from the horizontal, below the pivot level
    for (const std::array<float32, 2>& p : {std::array<float32, 2>{8 + 47 * std::cos(a), 476 - 47 * std::sin(a)},
                                            std::array<float32, 2>{202 - 47 * std::cos(a), 476 - 47 * std::sin(a)}})
    {
        const std::array<int, 3> band = screen.At(p[0], p[1]);
        EXPECT_TRUE(Near(band, {33, 37, 81}, 30)) << p[0] << ": " << band[0] << " " << band[1] << " " << band[2];
    }
    EXPECT_TRUE(Near(screen.At(10, 460), {4, 4, 4}, 20));
}

// The "nav" state's attitude (pitch 5, bank 10 degrees): the ball's ground 40 units below the
// horizon's centre, the dark sky 40 above.
constexpr float64 kNavPitch = 0.08726646259971647;
constexpr float64 kNavBank = 0.17453292519943295;

std::array<float32, 2> HorizonCentre()
{
    const float32 y = float32(kNavPitch) * -422.9782f;
    return {336 - std::sin(float32(kNavBank)) * y, 342 + std::cos(float32(kNavBank)) * y};
}

TEST_F(f15e_pixels, AdiBallShowsGroundBelowAndSkyAboveTheHorizon)
{
    display_f15e display;
    display.LoadResources(zvstring());
    display_inputs::AddConstantInputs(display, {{"PitchAngle", kNavPitch}, {"BankAngle", kNavBank},
                                                {"CalibratedAirspeed", 150}, {"Heading", 1.5707963267948966}});
    const display_gl::screen_pixels screen = Paint(display, 0);
    ASSERT_FALSE(screen.Empty());
    const std::array<float32, 2> centre = HorizonCentre();
    const std::array<int, 3> below = screen.At(centre[0], centre[1] - 40);
    const std::array<int, 3> above = screen.At(centre[0], centre[1] + 40);
    EXPECT_TRUE(Near(below, {0, 128, 26}, 3)) << below[0] << " " << below[1] << " " << below[2];
    EXPECT_TRUE(Near(above, {5, 8, 13}, 3)) << above[0] << " " << above[1] << " " << above[2];
}

// The gallery's F-15E states and the F/A-18 panels beside the F/A-18 HUD.
TEST_F(f15e_pixels, GalleryPaintsTheStates)
{
    const fs::path out = fs::absolute("gallery_f15e");
    ASSERT_EQ(RunGallery(out), 0) << "see " << out.string() << ".log";
    EXPECT_EQ(Written(out / "f15e"), (std::set<std::string>{"hud-hud-low.png", "ufc-ufc-hdg.png", "adi-nav.png",
                                                            "hsi-nav.png", "engine-nav.png"}));
    const std::set<std::string> f18 = Written(out / "f18");
    EXPECT_EQ(f18.count("noz-noz-half.png"), 1u);
    EXPECT_EQ(f18.count("ufc-ufc-hdg.png"), 1u);

    // The waterline's left wing (x 236 to 248 at y 255) green; the corner black.
    const zvimage hud = Load(out / "f15e" / "hud-hud-low.png", 512, 512);
    int green = 0;
    for (uint32 y = 250; y <= 262; ++y)
        for (uint32 x = 236; x <= 246; ++x)
            green += Near(Pixel(hud, x, y), {0, 255, 0}, 60);
    EXPECT_GE(green, 3);
    EXPECT_TRUE(Near(Pixel(hud, 5, 5), {0, 0, 0}, 3));
    // The F-15E panel's dark green fill, up to the picture's top row.
    const zvimage ufc = Load(out / "f15e" / "ufc-ufc-hdg.png", 670, 297);
    EXPECT_TRUE(Near(Pixel(ufc, 600, 20), {0, 8, 0}, 3));
    EXPECT_TRUE(Near(Pixel(ufc, 600, 285), {0, 8, 0}, 3));
    // The multipurpose display's ball and the engine page's dark background.
    const zvimage adi = Load(out / "f15e" / "adi-nav.png", 678, 692);
    const std::array<float32, 2> centre = HorizonCentre();
    const std::array<int, 3> ground = Pixel(adi, uint32(centre[0]), uint32(centre[1] - 40));
    EXPECT_TRUE(Near(ground, {0, 128, 26}, 3)) << ground[0] << " " << ground[1] << " " << ground[2];
    Load(out / "f15e" / "hsi-nav.png", 678, 692);
    const zvimage engine = Load(out / "f15e" / "engine-nav.png", 588, 582);
    EXPECT_TRUE(Near(Pixel(engine, 5, 5), {5, 8, 13}, 3));

    // The nozzle dial band on the 512 target (half the canvas).
    const zvimage gauges = Load(out / "f18" / "noz-noz-half.png", 512, 512);
    const std::array<int, 3> band = Pixel(gauges, uint32(std::lround((8 + 47 * std::cos(0.35)) / 2)),
                                          uint32(std::lround((476 - 47 * std::sin(0.35)) / 2)));
    EXPECT_TRUE(Near(band, {33, 37, 81}, 30)) << band[0] << " " << band[1] << " " << band[2];
}
}  // namespace f15e_pixels_test
