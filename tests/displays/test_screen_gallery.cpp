// The screen gallery run as a program on the test's display: one PNG per screen of each state,
// and the diagonal line's pixels the same as the display paints them here.
#include "display_gl.h"
#include "gallery_run.h"
#include "displays/a320/display_a320.h"
#include "scene_data/zvimage.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <set>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using display_gl::Near;

// What the late-thread preload says when the main thread stopped waiting at its bound, before the
// render thread had ended or waited: the run was then not as late as it should be.
constexpr const char* kLateBoundReached = "late thread: the started thread neither ended nor waited";

class screen_gallery : public display_gl_test
{
protected:
    // The environment that makes one side late each time the gallery's main thread starts a
    // thread: "main" (the main thread, until the render thread has gone as far as it can without
    // it) or "new" (the started thread), or nothing.
    static std::string LateThreads(const char* side)
    {
        if (!side)
            return "";
        return std::string("env LD_PRELOAD='" ZV_LATE_THREAD_PRELOAD "' ZVTEST_LATE_THREAD=") + side + " ";
    }

    static std::array<int, 3> Pixel(const zvimage& image, uint32 x, uint32 y)
    {
        const size_t i = (size_t(y) * image.width + x) * image.channels;
        return {image.pixels[int64(i)], image.pixels[int64(i + 1)], image.pixels[int64(i + 2)]};
    }
};

TEST_F(screen_gallery, WritesEachScreenOfEachStateAsPng)
{
    const fs::path out = fs::absolute("gallery");
    ASSERT_EQ(gallery_run::RunGallery(out, {"a320"}), 0) << "see " << out.string() << ".log";

    std::set<std::string> written;
    for (const fs::directory_entry& file : fs::directory_iterator(out / "a320"))
        written.insert(file.path().filename().string());
    EXPECT_EQ(written, (std::set<std::string>{
                           "ecam_on_nd-empty.png",
                           "self_test-empty.png",
                           "diagonal_line-empty.png",
                           "blank-empty.png",
                           "pfd-pfd-cruise.png",
                           "pfd-pfd-approach.png",
                           "pfd-pfd-failures.png",
                           "pfd-pfd-attitude-failed.png",
                           "sd_cruise-sd-empty.png",
                           "sd_status-sd-empty.png",
                           "sd_cruise-sd-cruise.png",
                           "sd_status-sd-cruise.png",
                           "standby-isis-empty.png",
                           "standby-isis-cruise.png",
                           "standby-isis-approach.png",
                           "navigation_display-nd-cruise.png",
                           "nd_rose-nd-rose.png",
                           "nd_plan-nd-rose.png",
                           "engine_warning-ewd-empty.png",
                           "engine_warning-ewd-cruise.png",
                           "engine_warning-ewd-takeoff.png",
                           "sd_hyd-sd-hyd-empty.png",
                           "sd_hyd-sd-hyd-cruise.png",
                           "sd_fuel-sd-fuel-empty.png",
                           "sd_fuel-sd-fuel-cruise.png",
                           "sd_engine-sd-engine-empty.png",
                           "sd_engine-sd-engine-cruise.png",
                           "sd_elec-sd-elec-empty.png",
                           "sd_elec-sd-elec-cruise.png",
                           "sd_elec-sd-elec-ground.png",
                           "engine_warning-ewd-warnings.png",
                           "engine_warning-ewd-checklist.png",
                           "nd_vor-nd-rose.png",
                           "nd_ils-nd-rose.png",
                           "sd_bleed-sd-bleed-empty.png",
                           "sd_bleed-sd-bleed-cruise.png",
                           "sd_apu-sd-apu-empty.png",
                           "sd_apu-sd-apu-cruise.png",
                           "sd_apu-sd-apu-start.png",
                           "sd_cond-sd-cond-empty.png",
                           "sd_cond-sd-cond-cruise.png",
                           "sd_fctl-sd-fctl-wheel-empty.png",
                           "sd_wheel-sd-fctl-wheel-empty.png",
                           "sd_fctl-sd-fctl-wheel-cruise.png",
                           "sd_wheel-sd-fctl-wheel-cruise.png",
                           "sd_fctl-sd-fctl-wheel-landing.png",
                           "sd_wheel-sd-fctl-wheel-landing.png",
                           "sd_cruise-sd-cabin-empty.png",
                           "sd_door-sd-cabin-empty.png",
                           "sd_press-sd-cabin-empty.png",
                           "sd_cruise-sd-cabin-cruise.png",
                           "sd_door-sd-cabin-cruise.png",
                           "sd_press-sd-cabin-cruise.png",
                           "sd_cruise-sd-cabin-doors-open.png",
                           "sd_door-sd-cabin-doors-open.png",
                           "sd_press-sd-cabin-doors-open.png",
                           "pfd-pfd-fma.png",
                       }));
    zvimage line;
    zvimage pfd_cruise;
    for (const std::string& name : written)
    {
        zvimage image;
        ASSERT_EQ(image.LoadPng(zvstring((out / "a320" / name).string().c_str()), false, false), 1) << name;
        // The standby instrument's screen is smaller than the others.
        const uint32 side = name.rfind("standby-", 0) == 0 ? 377u : 674u;
        EXPECT_EQ(image.width, side) << name;
        EXPECT_EQ(image.height, side) << name;
        if (name == "diagonal_line-empty.png")
            line = image;
        if (name == "pfd-pfd-cruise.png")
            pfd_cruise = image;
    }
    // The cruise attitude: sky high on the left of the indicator, ground low on the left.
    ASSERT_EQ(pfd_cruise.width, 674u);
    ASSERT_GE(pfd_cruise.channels, 3u);
    const std::array<int, 3> sky = Pixel(pfd_cruise, 180, 430);
    const std::array<int, 3> ground = Pixel(pfd_cruise, 180, 230);
    EXPECT_TRUE(Near(sky, {22, 82, 225}, 2)) << sky[0] << " " << sky[1] << " " << sky[2];
    EXPECT_TRUE(Near(ground, {82, 37, 13}, 2)) << ground[0] << " " << ground[1] << " " << ground[2];
    ASSERT_EQ(line.width, 674u);
    ASSERT_GE(line.channels, 3u);
    const std::array<int, 3> centre = Pixel(line, 337, 337);
    const std::array<int, 3> corner = Pixel(line, 2, 671);
    EXPECT_TRUE(Near(centre, {57, 64, 89}, 2)) << centre[0] << " " << centre[1] << " " << centre[2];
    EXPECT_TRUE(Near(corner, {5, 7, 20}, 2)) << corner[0] << " " << corner[1] << " " << corner[2];

    // The same screen painted here.
    display_a320 display;
    const display_gl::screen_pixels screen = Paint(display, 19);
    ASSERT_FALSE(screen.Empty());
    EXPECT_TRUE(Near(screen.At(337, 337), centre, 2));
    EXPECT_TRUE(Near(screen.At(2, 671), corner, 2));
}

TEST_F(screen_gallery, MissingGalleryFolderFails)
{
    const fs::path out = fs::absolute("nothing");
    const std::string command = "cd '" ZV_PROGRAM_DIR "' && " + gallery_run::Bounded() + " '" +
                                fs::absolute("absent").string() + "' '" + out.string() + "' > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_FALSE(fs::exists(out / "a320"));
}
// Run from a folder without the program's texture/ and shader/ folders: an error naming the missing
// folder, a non-zero exit and no picture, not a gallery of black screens.
TEST_F(screen_gallery, WorkingFolderWithoutTexturesOrShadersFails)
{
    const fs::path empty = fs::absolute("gallery_empty_folder");
    fs::remove_all(empty);
    fs::create_directories(empty);
    const fs::path out = fs::absolute("gallery_from_empty");
    const fs::path log = fs::absolute("gallery_from_empty.log");
    const std::string command = "cd '" + empty.string() + "' && " + gallery_run::Bounded() + " '" ZV_GALLERY_DIR "' '" +
                                out.string() + "' a320 > '" + log.string() + "' 2>&1";
    // Without texture/, then with texture/ alone: the missing folder is named.
    for (const char* missing : {"texture", "shader"})
    {
        SCOPED_TRACE(missing);
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_NE(WEXITSTATUS(status), 0);
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find((empty / missing).string() + ": no such folder"), std::string::npos) << text.str();
        EXPECT_FALSE(fs::exists(out));
        fs::create_directories(empty / missing);
    }
}

// Run from a folder that holds the program's folders but one file set (texture/ empty, data/ gone):
// the file that does not load is named on stderr, the exit is non-zero and no picture is written,
// not a gallery of black or turned screens. The same when the main thread or the render thread is
// made late as on a loaded machine (the render thread must not move on before the main thread has
// read that the renderer is ready, or the main thread would wait for ever).
TEST_F(screen_gallery, FileThatDoesNotLoadIsNamedAndFails)
{
    const struct
    {
        const char* name;
        std::vector<const char*> linked;  // folders of the program's folder, the rest absent
        const char* empty;                // a folder made empty, or null
        const char* named;                // expected in stderr
        const char* late;                 // the side made late (main or new thread), or null
    } cases[] = {
        {"empty_texture", {"shader", "data", "sound"}, "texture", "texture/paint_color", nullptr},
        {"no_data", {"texture", "shader", "sound"}, nullptr, "data/magnetic.zvm", nullptr},
        {"no_data_main_late", {"texture", "shader", "sound"}, nullptr, "data/magnetic.zvm", "main"},
        {"no_data_render_late", {"texture", "shader", "sound"}, nullptr, "data/magnetic.zvm", "new"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const fs::path folder = fs::absolute(std::string("gallery_folder_") + c.name);
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const char* linked : c.linked)
            fs::create_directory_symlink(fs::path(ZV_PROGRAM_DIR) / linked, folder / linked);
        if (c.empty)
            fs::create_directories(folder / c.empty);
        const fs::path out = fs::absolute(std::string("gallery_out_") + c.name);
        fs::remove_all(out);
        const fs::path errors = fs::absolute(std::string("gallery_out_") + c.name + ".err");
        // Nothing is painted: a second is usual, a minute means it hangs.
        const std::string command = "cd '" + folder.string() + "' && " + LateThreads(c.late) +
                                    gallery_run::Bounded(60) + " '" ZV_GALLERY_DIR "' '" + out.string() +
                                    "' concorde > /dev/null 2> '" + errors.string() + "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_NE(WEXITSTATUS(status), gallery_run::kTimedOut) << "the gallery did not end";
        EXPECT_NE(WEXITSTATUS(status), 0);
        std::ifstream in(errors);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find(c.named), std::string::npos) << text.str();
        EXPECT_EQ(text.str().find(kLateBoundReached), std::string::npos) << text.str();
        std::error_code error;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(out, error))
            EXPECT_NE(entry.path().extension(), ".png") << entry.path();
    }
}

// The whole run with either thread made late paints its screens and exits 0; the gallery logs into
// a folder of its own and leaves the converter's log as it was.
TEST_F(screen_gallery, LateThreadsStillPaintAndTheConvertersLogStays)
{
    const fs::path documents = std::getenv("XDG_DOCUMENTS_DIR");
    const fs::path converter_log = documents / "Zephane XR 5 Aircraft Converter" / "zv_aircraft_converter.log";
    fs::create_directories(converter_log.parent_path());
    const std::string kept = "the user's last conversion\nconverting... done\n";
    {
        std::ofstream file(converter_log, std::ios::binary);
        file << kept;
    }
    const fs::path gallery_log = documents / "zv_screengallery" / "zv_aircraft_converter.log";
    std::set<std::string> first_pictures;
    for (const char* late : {static_cast<const char*>(nullptr), "main", "new"})
    {
        SCOPED_TRACE(late ? late : "none late");
        fs::remove(gallery_log);
        const fs::path out = fs::absolute(std::string("gallery_late_") + (late ? late : "none"));
        fs::remove_all(out);
        EXPECT_EQ(gallery_run::RunGallery(out, {"concorde"}, ZV_GALLERY_DIR, LateThreads(late)), 0)
            << "see " << out.string() << ".log";
        EXPECT_EQ(zvtest::ReadFile(out.string() + ".log").find(kLateBoundReached), std::string::npos);
        std::set<std::string> pictures;
        std::error_code error;
        for (const fs::directory_entry& file : fs::directory_iterator(out / "concorde", error))
            if (file.path().extension() == ".png")
                pictures.insert(file.path().filename().string());
        EXPECT_FALSE(pictures.empty());
        if (!late)
            first_pictures = pictures;
        EXPECT_EQ(pictures, first_pictures);
        EXPECT_EQ(zvtest::ReadFile(converter_log.string()), kept);
        EXPECT_NE(zvtest::ReadFile(gallery_log.string()).find("init modules="), std::string::npos);
    }
}

// Named aircraft folders alone are painted; a name without its folder is an error line and the run
// paints nothing.
TEST_F(screen_gallery, PaintsOnlyTheNamedAircraftAndFailsOnAnUnknownName)
{
    const fs::path out = fs::absolute("gallery_named");
    ASSERT_EQ(gallery_run::RunGallery(out, {"concorde"}), 0) << "see " << out.string() << ".log";
    std::set<std::string> folders;
    for (const fs::directory_entry& entry : fs::directory_iterator(out))
        folders.insert(entry.path().filename().string());
    EXPECT_EQ(folders, std::set<std::string>{"concorde"});
    EXPECT_FALSE(fs::is_empty(out / "concorde"));

    const fs::path wrong = fs::absolute("gallery_unknown");
    EXPECT_EQ(gallery_run::RunGallery(wrong, {"concorde", "b7470", ".."}), 1);
    std::ifstream log(wrong.string() + ".log");
    std::stringstream text;
    text << log.rdbuf();
    const std::string expected = std::string("b7470: no such aircraft folder in ") + ZV_GALLERY_DIR;
    EXPECT_NE(text.str().find(expected), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("..: no such aircraft folder in "), std::string::npos) << text.str();
    EXPECT_FALSE(fs::exists(wrong / "concorde"));
}
}  // namespace
