// The Learjet 45 screens on the display's driver: the numbers outside the screen table leave the
// target as cleared, and the gallery's states run as a program write one PNG per screen.
#include "../display_inputs.h"
#include "display_gl.h"
#include "displays/learjet45/display_learjet45.h"
#include "map_route_test_support.h"
#include "scene_data/zvimage.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

// The gallery's "climb" state as the tests paint it.
namespace learjet45_climb_test
{
// Binds the inputs of the display object of that name in a gallery state to the display: numbers
// as written, texts as the name of the object they link to. False when the object is not there.
bool BindGalleryInputs(const std::string& path, const std::string& object, display_learjet45& display)
{
    std::ifstream file(path);
    std::stringstream whole;
    whole << file.rdbuf();
    const std::string text = whole.str();
    const std::string head = "<[display_learjet45][" + object + "][0]";
    size_t at = text.find(head);
    if (at == std::string::npos)
        return false;
    const size_t end = text.find("\n    <[", at + head.size());
    const auto field = [&text](size_t from, const std::string& tag, size_t& after) -> std::string {
        const size_t open = text.find(tag, from);
        if (open == std::string::npos)
            return {};
        const size_t first = open + tag.size();
        const size_t close = text.find("]>", first);
        after = close;
        return text.substr(first, close - first);
    };
    const std::string name_tag = "<[zvstringhash][Name][";
    while ((at = text.find(name_tag, at)) != std::string::npos && at < end)
    {
        size_t after = at;
        const std::string name = field(at, name_tag, after);
        const size_t number = text.find("<[zvgetinput<double>][Input][", after);
        const size_t linked = text.find("<[zvgetinput<zvstring>][InputText][", after);
        if (linked < number && linked < end)
        {
            std::string target = field(linked, "<[zvgetinput<zvstring>][InputText][", after);
            target = target.substr(0, target.rfind(".Name"));
            display_inputs::SetTextInput(display, name.c_str(), target.c_str());
        }
        else if (number < end)
            display_inputs::AddConstantInput(display, name.c_str(), std::stod(field(number, "<[zvgetinput<double>][Input][", after)));
        at = after;
    }
    return true;
}

// A route ahead along the climb's heading of 250: legs at 6, 30 and 60 km from the aircraft.
map_navigation_ptr ClimbNavigation()
{
    map_navigation_ptr navigation = MapNavigationAt(kRouteCentre);
    const float64 unit = zvgeo::MapUnitLength(kRouteCentre.y);
    const float64 bearing = 250 * 0.017453292519943295;
    const auto ahead = [&](float64 metres) {
        return RouteAt(metres * std::sin(bearing) / unit, metres * std::cos(bearing) / unit);
    };
    route_builder build(navigation->GetRoute());
    const float64 distances[] = {6000, 30000, 60000};
    const char* const names[] = {"WPT01", "WPT02", "WPT03"};
    for (int i = 0; i < 3; ++i)
        build.AddLeg(names[i], ahead(distances[i]));
    build.Segments();
    float64 from = 0;
    for (int i = 0; i < 3; ++i)
    {
        build.Line(ahead(from), ahead(distances[i]), i).Length = distances[i] - from;
        from = distances[i];
    }
    build.Activate(1);
    navigation->GetRoute().RemainingDistance = from;
    return navigation;
}
}  // namespace learjet45_climb_test

namespace
{
namespace fs = std::filesystem;
using display_gl::Near;

class display_learjet45_pixels : public display_gl_test
{
protected:
    void SetUp() override
    {
        display_gl_test::SetUp();
        // The Learjet 45 screens end without a wash.
        veil[3] = 0;
    }
    // Runs the gallery program from the program's folder over a gallery of the Learjet 45 folder
    // alone, into out; its exit code.
    static int RunGallery(const fs::path& out)
    {
        const fs::path gallery = fs::absolute("learjet45_gallery");
        fs::remove_all(gallery);
        fs::create_directories(gallery);
        fs::create_directory_symlink(fs::path(ZV_GALLERY_DIR) / "learjet45", gallery / "learjet45");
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

TEST_F(display_learjet45_pixels, OutsideTheTableTheTargetKeepsItsClearColour)
{
    display_learjet45 display;
    for (int32 number : {4, -1})
    {
        const display_gl::screen_pixels screen = Paint(display, number, 64, 64);
        ASSERT_EQ(screen.rgb.size(), size_t(screen.stride) * 64u * 3u);
        for (uint8 value : screen.rgb)
            ASSERT_LE(value, 2) << number;
    }
}

TEST_F(display_learjet45_pixels, EveryScreenFillsItsCanvasWithTheBackground)
{
    display_learjet45 display;
    const std::array<int, 3> background = display_gl::UnderVeil(learjet45_background, veil);
    EXPECT_EQ(background, (std::array<int, 3>{5, 8, 13}));
    const struct
    {
        int32 number;
        uint32 width, height;
    } screens[] = {{0, 630, 764}, {1, 630, 764}, {2, 195, 252}, {3, 630, 764}};
    for (const auto& s : screens)
    {
        SCOPED_TRACE(s.number);
        const display_gl::screen_pixels screen = Paint(display, s.number);
        ASSERT_EQ(screen.width, s.width);
        ASSERT_EQ(screen.height, s.height);
        EXPECT_TRUE(Near(screen.At(2, 2), background, 2));
        EXPECT_TRUE(Near(screen.At(float32(s.width) - 2, float32(s.height) - 2), background, 2));
    }
}

TEST_F(display_learjet45_pixels, AttitudeSkyAboveGroundBelowTheHorizon)
{
    display_learjet45 display;
    const display_gl::screen_pixels screen = Paint(display, 0);
    ASSERT_FALSE(screen.Empty());
    const std::array<int, 3> sky = screen.At(420, 570);
    const std::array<int, 3> ground = screen.At(420, 490);
    EXPECT_TRUE(Near(sky, {26, 107, 179}, 3)) << sky[0] << " " << sky[1] << " " << sky[2];
    EXPECT_TRUE(Near(ground, {89, 77, 45}, 3)) << ground[0] << " " << ground[1] << " " << ground[2];
}

TEST_F(display_learjet45_pixels, ClimbTextsShowInTheirColours)
{
    display_learjet45 display;
    ASSERT_TRUE(learjet45_climb_test::BindGalleryInputs(ZV_GALLERY_DIR "/learjet45/climb.zvd", "pfd", display));
    ASSERT_GE(display.Inputs.count, 40);
    zvtest_prepare_texture_folder(ZV_TEXTURE_DIR, {"symbol_vortac.qtx", "symbol_triangle.qtx", "symbol_circle.qtx",
                                                   "symbol_waypoint.qtx", "symbol_route_waypoint.qtx"});
    Run([&] { display.LoadResources(zvstring()); });
    const map_navigation_ptr navigation = learjet45_climb_test::ClimbNavigation();
    display.moving_map.navigation = navigation.get();
    // The map format's texts, among the others.
    display.ReadPfdInputs();
    ASSERT_EQ(display.state.HSIMode, 2);
    // Not the compass card's labels: they turn with the card and its sector clip.
    ExpectTextPixels(display, 0, 40, [](const display_gl::placed_text& t) {
        return std::fabs(std::hypot(t.x - 300, t.y - 100) - 152.75f) > 0.5f;
    });
    display.moving_map.navigation = nullptr;
}

TEST_F(display_learjet45_pixels, GalleryWritesEveryScreenOfItsStates)
{
    const fs::path out = fs::absolute("learjet45_gallery_out");
    ASSERT_EQ(RunGallery(out), 0) << "see " << out.string() << ".log";
    std::set<std::string> written;
    for (const fs::directory_entry& file : fs::directory_iterator(out / "learjet45"))
        written.insert(file.path().filename().string());
    EXPECT_EQ(written, (std::set<std::string>{"pfd-climb.png", "eicas-climb.png", "radio-climb.png", "mfd-climb.png"}));
    for (const std::string& name : written)
    {
        zvimage image;
        ASSERT_EQ(image.LoadPng(zvstring((out / "learjet45" / name).string().c_str()), false, false), 1) << name;
        // Square targets of the canvas's height; the canvas spans the whole target.
        const uint32 side = name.rfind("radio-", 0) == 0 ? 252u : 764u;
        EXPECT_EQ(image.width, side) << name;
        EXPECT_EQ(image.height, side) << name;
        ASSERT_GE(image.channels, 3u);
        const std::array<int, 3> corner = Pixel(image, 2, 2);
        EXPECT_TRUE(Near(corner, {5, 8, 13}, 2)) << name << ": " << corner[0] << " " << corner[1] << " " << corner[2];
    }
}
}  // namespace
