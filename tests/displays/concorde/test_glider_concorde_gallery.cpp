// The screen gallery's states of the ASG 29, the ASK 21 and the Concorde, run as a program: one
// PNG per state and a few pixels of each in their colours.
#include "display_gl.h"
#include "gallery_run.h"
#include "displays/concorde/display_concorde.h"
#include "scene_data/zvimage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace
{
namespace fs = std::filesystem;
using display_gl::Near;

class glider_concorde_gallery : public display_gl_test
{
protected:
    // The gallery over this suite's aircraft folders only; its exit code.
    static int RunGallery(const fs::path& out) { return gallery_run::RunGallery(out, {"asg29", "ask21", "concorde"}); }
    static std::set<std::string> Written(const fs::path& folder)
    {
        std::set<std::string> written;
        for (const fs::directory_entry& file : fs::directory_iterator(folder))
            written.insert(file.path().filename().string());
        return written;
    }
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

TEST_F(glider_concorde_gallery, EachStateIsAPngInItsColours)
{
    const fs::path out = fs::absolute("gallery");
    ASSERT_EQ(RunGallery(out), 0) << "see " << out.string() << ".log";
    EXPECT_EQ(Written(out / "asg29"),
              (std::set<std::string>{"flight_computer-fc-menu.png", "flight_computer-fc-flight.png"}));
    EXPECT_EQ(Written(out / "ask21"), (std::set<std::string>{"panel-panel-vario.png"}));
    EXPECT_EQ(Written(out / "concorde"), (std::set<std::string>{"vsi-vsi-climb.png"}));

    // The flight computer's grey-green where no text is, 40 rows above the square texture's foot.
    for (const char* name : {"flight_computer-fc-menu.png", "flight_computer-fc-flight.png"})
    {
        const zvimage image = Load(out / "asg29" / name, 320, 320);
        const std::array<int, 3> corner = Pixel(image, 1, 41);
        EXPECT_TRUE(Near(Pixel(image, 1, 20), {0, 0, 0}, 3)) << name;
        EXPECT_TRUE(Near(corner, {171, 189, 179}, 3)) << name << ": " << corner[0] << " " << corner[1] << " " << corner[2];
    }
    // The panel's bar and background; the panel fills the left 651 columns of its texture.
    const zvimage panel = Load(out / "ask21" / "panel-panel-vario.png", 863, 863);
    EXPECT_TRUE(Near(Pixel(panel, 28, 219), {38, 38, 38}, 3));
    EXPECT_TRUE(Near(Pixel(panel, 100, 100), {103, 105, 102}, 3));
    EXPECT_TRUE(Near(Pixel(panel, 700, 100), {0, 0, 0}, 3));
    // The dial's near-black corner and, at +5 m/s, the needle 71 degrees above 9 o'clock.
    const zvimage dial = Load(out / "concorde" / "vsi-vsi-climb.png", 512, 512);
    EXPECT_TRUE(Near(Pixel(dial, 2, 2), {5, 8, 13}, 3));
    const float64 a = zvmath::kPi + display_concorde::NeedleAngle(display_concorde::ScalePosition(5));
    constexpr float64 kScale = 512.0 / 994;
    const std::array<int, 3> needle = Pixel(dial, uint32(std::lround((497 + 200 * std::cos(a)) * kScale)),
                                            uint32(std::lround((497 + 200 * std::sin(a)) * kScale)));
    EXPECT_TRUE(Near(needle, {255, 255, 255}, 40)) << needle[0] << " " << needle[1] << " " << needle[2];
}
}  // namespace
