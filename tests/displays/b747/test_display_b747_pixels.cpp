// The B747 screens on the display's driver: the blank screen and the attitude indicator's sky and
// ground in their colours, and the gallery state painted by the gallery program.
#include "display_gl.h"
#include "displays/b747/display_b747.h"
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

class display_b747_pixels : public display_gl_test
{
protected:
    // The B747's screens end with no wash.
    display_b747_pixels() { std::fill(veil, veil + 4, 0.0f); }

    static std::array<int, 3> Rgb(const b747_colour& colour)
    {
        const float32 none[4] = {0, 0, 0, 0};
        return display_gl::UnderVeil(colour, none);
    }
};

TEST_F(display_b747_pixels, BlankScreenIsTheBackgroundEverywhere)
{
    display_b747 display;
    const display_gl::screen_pixels screen = Paint(display, display_b747::kBlank, 64, 64);
    ASSERT_EQ(screen.width, 64u);
    ASSERT_EQ(screen.height, 64u);
    EXPECT_EQ(Rgb(b747_background), (std::array<int, 3>{5, 8, 13}));
    // The outermost ring of pixels carries the painter's edge fringe over the target's clear
    // colour; every pixel within it is the background.
    for (uint32 y = 1; y < 63; ++y)
        for (uint32 x = 1; x < 63; ++x)
        {
            const size_t i = (size_t(y) * screen.stride + x) * 3;
            const std::array<int, 3> pixel{screen.rgb[i], screen.rgb[i + 1], screen.rgb[i + 2]};
            ASSERT_TRUE(Near(pixel, {5, 8, 13}, 3))
                << x << ", " << y << ": " << pixel[0] << " " << pixel[1] << " " << pixel[2];
        }
}

TEST_F(display_b747_pixels, AttitudeSkyAboveAndGroundBelowTheHorizon)
{
    display_b747 display;
    const display_gl::screen_pixels screen = Paint(display, display_b747::kPFD);
    ASSERT_EQ(screen.width, 662u);
    EXPECT_EQ(Rgb(b747_sky_blue), (std::array<int, 3>{28, 99, 199}));
    EXPECT_EQ(Rgb(b747_brown), (std::array<int, 3>{89, 38, 8}));
    const std::array<int, 3> sky = screen.At(440, 360);
    const std::array<int, 3> ground = screen.At(440, 290);
    EXPECT_TRUE(Near(sky, {28, 99, 199}, 3)) << sky[0] << " " << sky[1] << " " << sky[2];
    EXPECT_TRUE(Near(ground, {89, 38, 8}, 3)) << ground[0] << " " << ground[1] << " " << ground[2];
    // Outside the window, the background.
    EXPECT_TRUE(Near(screen.At(130, 600), {5, 8, 13}, 3));
}

TEST_F(display_b747_pixels, PrimaryFlightDisplayTextsShowInTheirColour)
{
    display_b747 display;
    display.state.RadarAltitude = 100;
    display.state.DecisionHeight = 60;
    ExpectTextPixels(display, display_b747::kPFD);
}

class display_b747_gallery : public display_b747_pixels
{
protected:
    // Runs the gallery over a folder holding only the B747's states; its exit code.
    static int RunGallery(const fs::path& out)
    {
        const fs::path gallery = fs::absolute("b747_gallery");
        fs::create_directories(gallery);
        std::error_code ignored;
        fs::create_directory_symlink(fs::path(ZV_GALLERY_DIR) / "b747", gallery / "b747", ignored);
        const std::string command = "cd '" ZV_PROGRAM_DIR "' && '" ZV_SCREENGALLERY "' '" + gallery.string() + "' '" +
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

TEST_F(display_b747_gallery, CruiseStatePaintsEveryScreen)
{
    const fs::path out = fs::absolute("gallery");
    ASSERT_EQ(RunGallery(out), 0) << "see " << out.string() << ".log";
    std::set<std::string> written;
    for (const fs::directory_entry& file : fs::directory_iterator(out / "b747"))
        written.insert(file.path().filename().string());
    EXPECT_EQ(written, (std::set<std::string>{
                           "pfd-cruise.png",
                           "nd-cruise.png",
                           "eicas-cruise.png",
                           "blank-cruise.png",
                           "engine-cruise.png",
                           "status-cruise.png",
                           "electrical-cruise.png",
                           "fuel-cruise.png",
                           "air_conditioning-cruise.png",
                           "hydraulic-cruise.png",
                           "doors-cruise.png",
                           "gear-cruise.png",
                       }));
    zvimage pfd;
    zvimage blank;
    for (const std::string& name : written)
    {
        zvimage image;
        ASSERT_EQ(image.LoadPng(zvstring((out / "b747" / name).string().c_str()), false, false), 1) << name;
        EXPECT_EQ(image.width, 662u) << name;
        EXPECT_EQ(image.height, 662u) << name;
        if (name == "pfd-cruise.png")
            pfd = image;
        if (name == "blank-cruise.png")
            blank = image;
    }
    // Rows bottom-up, as the canvas: nose 2.5 degrees up puts the horizon about 21 units low.
    ASSERT_EQ(pfd.width, 662u);
    ASSERT_GE(pfd.channels, 3u);
    const std::array<int, 3> sky = Pixel(pfd, 425, 340);
    const std::array<int, 3> ground = Pixel(pfd, 425, 280);
    EXPECT_TRUE(Near(sky, Rgb(b747_sky_blue), 3)) << sky[0] << " " << sky[1] << " " << sky[2];
    EXPECT_TRUE(Near(ground, Rgb(b747_brown), 3)) << ground[0] << " " << ground[1] << " " << ground[2];
    ASSERT_EQ(blank.width, 662u);
    EXPECT_TRUE(Near(Pixel(blank, 331, 331), Rgb(b747_background), 3));
}
}  // namespace
