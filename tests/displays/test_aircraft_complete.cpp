// Every aircraft loads complete: the three samples convert for the desktop without an error or a
// remark, and every state description of the screen gallery loads through the model manager with
// no error line, its display objects load their resources and paint their screens on the display
// recorder and on the display's driver. The gallery program writes the same PNGs on every run.
#include "display_gl.h"
#include "display_inputs.h"
#include "gallery_run.h"
#include "displays/a320/display_a320.h"
#include "displays/a380/display_a380.h"
#include "displays/asg29/display_asg29.h"
#include "displays/ask21/display_ask21.h"
#include "displays/b747/display_b747.h"
#include "displays/c172/display_c172.h"
#include "displays/c90gtx/display_c90gtx.h"
#include "displays/concorde/display_concorde.h"
#include "displays/f18/display_f18_mpcd.h"
#include "displays/f15e/display_f15e.h"
#include "displays/f15e/display_f15e_ufc.h"
#include "displays/f15e/texture_animation_hud_f15e.h"
#include "displays/f18/display_f18_noz.h"
#include "displays/f18/display_f18_ufc.h"
#include "displays/f18/texture_animation_hud.h"
#include "displays/learjet45/display_learjet45.h"
#include "displays/q400/display_q400.h"
#include "paint/zvgraphics_animation.h"
#include "renderer/zvxglshader.h"
#include "samples/sample_aircraft.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "tests/samples/sample_conversion_run.h"
#include "tests/zvtest_support.h"
#include "tools/zv_screengallery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Named, not anonymous: the suite's files share a translation unit.
namespace aircraft_complete_test
{
namespace fs = std::filesystem;
using zvtest::Narrow;

// One display class: its screen recorded and painted through the class's own drawing code.
struct display_kind
{
    std::function<void(graphics&, display_recorder&)> record;
    std::function<display_gl::screen_pixels(const display_gl::runner&, graphics&, std::vector<display_gl::placed_text>&,
                                            const float32*)>
        paint;
    // The screen number the object holds; -2 for a class without one.
    std::function<int32(graphics&)> number;
};

template <typename D>
display_kind Kind()
{
    return {[](graphics& object, display_recorder& recorder) { static_cast<D&>(object).PaintScreen(recorder); },
            [](const display_gl::runner& run, graphics& object, std::vector<display_gl::placed_text>& texts,
               const float32* clear) { return display_gl::PaintScreen(run, static_cast<D&>(object), &texts, 0, 0, clear); },
            [](graphics& object) -> int32 {
                if constexpr (requires(D& d) { d.RenderFunctionNumber; })
                    return static_cast<D&>(object).RenderFunctionNumber;
                else
                    return -2;
            }};
}

// Every display class by its type name.
const std::map<std::string, display_kind>& Kinds()
{
    static const std::map<std::string, display_kind> kinds = {
        {"display_a320", Kind<display_a320>()},         {"display_a380", Kind<display_a380>()},
        {"display_asg29", Kind<display_asg29>()},       {"display_ask21", Kind<display_ask21>()},
        {"display_b747", Kind<display_b747>()},         {"display_c90gtx", Kind<display_c90gtx>()},
        {"display_concorde", Kind<display_concorde>()}, {"display_learjet45", Kind<display_learjet45>()},
        {"display_q400", Kind<display_q400>()},         {"texture_animation_hud", Kind<texture_animation_hud>()},
        {"display_c172", Kind<display_c172>()},         {"display_f18_mpcd", Kind<display_f18_mpcd>()},
        {"display_f15e", Kind<display_f15e>()},         {"display_f15e_ufc", Kind<display_f15e_ufc>()},
        {"display_f18_noz", Kind<display_f18_noz>()},   {"display_f18_ufc", Kind<display_f18_ufc>()},
        {"texture_animation_hud_f15e", Kind<texture_animation_hud_f15e>()},
    };
    return kinds;
}

// A graphics type that paints a cockpit screen of its own.
bool IsDisplayType(const std::string& type)
{
    return type.rfind("display_", 0) == 0 || type.rfind("texture_animation_hud", 0) == 0;
}

// The objects whose Render a texture animation of the description calls: the screens. The other
// display objects of a state only lend their names to text inputs.
std::set<std::string> ScreenNames(const std::string& description)
{
    std::set<std::string> names;
    const std::regex render(R"(\[RenderList\]\[([^\]]*)\])");
    for (std::sregex_iterator m(description.begin(), description.end(), render), end; m != end; ++m)
    {
        std::istringstream list((*m)[1].str());
        for (std::string entry; list >> entry;)
            if (entry.size() > 7 && entry.ends_with(".Render"))
                names.insert(entry.substr(0, entry.size() - 7));
    }
    return names;
}

struct state_file
{
    std::string state;
    fs::path path;
};

// The state descriptions of one aircraft folder of the gallery, in name order.
std::vector<state_file> States(const std::string& aircraft)
{
    std::vector<state_file> states;
    for (const fs::directory_entry& file : fs::directory_iterator(fs::path(ZV_GALLERY_DIR) / aircraft))
        if (file.is_regular_file() && file.path().extension() == ".zvd")
            states.push_back({file.path().stem().string(), file.path()});
    std::sort(states.begin(), states.end(), [](const state_file& a, const state_file& b) { return a.state < b.state; });
    return states;
}

std::vector<std::string> AircraftFolders()
{
    std::vector<std::string> folders;
    for (const fs::directory_entry& entry : fs::directory_iterator(ZV_GALLERY_DIR))
        if (entry.is_directory())
            folders.push_back(entry.path().filename().string());
    std::sort(folders.begin(), folders.end());
    return folders;
}

std::string ReadText(const fs::path& path) { return zvtest::ReadFile(path.string()); }


// The program's folders in the test's folder, as the converter's folder has them.
void LinkProgramFolders()
{
    for (const char* folder : {"texture", "sound", "data", "shader", "objects"})
    {
        std::error_code error;
        fs::remove_all(folder, error);
        fs::create_directory_symlink(fs::path(ZV_PROGRAM_DIR) / folder, folder, error);
        ASSERT_FALSE(error) << folder << ": " << error.message();
    }
}

// One description loaded through the model manager as the gallery loads it, with the gallery's
// navigation; made and dropped on the render thread.
struct loaded_model
{
    screen_gallery::navigation_ptr navigation;
    std::unique_ptr<zvmodelmanager> model;

    bool Load(const std::string& description, const std::string& name)
    {
        const fs::path folder = fs::absolute("models") / name;
        fs::create_directories(folder / "navigation");
        navigation = screen_gallery::WriteAndLoadNavigation((folder / "navigation").string());
        model = std::make_unique<zvmodelmanager>();
        if (!screen_gallery::LoadState(*model, folder, description))
            return false;
        model->graphics_aircraft->navigation = navigation.get();
        model->PrepareGraphics();
        return true;
    }
    void Release()
    {
        model.reset();
        navigation.reset();
    }
};


// A colour no screen paints: what a target is cleared to before a screen paints it.
constexpr float32 kClear[4] = {0.21f, 0.03f, 0.37f, 1.0f};

class aircraft_complete_gallery : public display_gl_test, public testing::WithParamInterface<std::string>
{
protected:
    display_gl::runner Runner()
    {
        return [this](const std::function<void()>& task) { Run(task); };
    }
};

TEST_P(aircraft_complete_gallery, EveryStateLoadsAndEveryScreenPaints)
{
    if (!session || !session->Ready())
        GTEST_SKIP() << "no display";
    const std::string aircraft = GetParam();
    const std::vector<state_file> states = States(aircraft);
    ASSERT_FALSE(states.empty());
    const float32 no_veil[4] = {0, 0, 0, 0};
    for (const state_file& state : states)
    {
        SCOPED_TRACE(aircraft + "/" + state.state);
        LinkProgramFolders();
        const std::string description = ReadText(state.path);
        loaded_model loaded;
        bool ready = false;
        {
            zvtest::log_capture capture("complete_" + aircraft + "_" + state.state);
            Run([&] {
                zvxglshader::SetShaderFolder(zvstring(ZV_SHADER_DIR "/"));
                ready = loaded.Load(description, aircraft + "_" + state.state);
            });
            EXPECT_EQ(capture.Count("ERROR"), 0) << capture.Text();
        }
        if (!ready)
        {
            ADD_FAILURE() << "the description does not load";
            Run([&] { loaded.Release(); });
            continue;
        }
        const std::set<std::string> screen_names = ScreenNames(description);
        int screens = 0;
        for (graphics* object : loaded.model->GraphicObjects)
        {
            const std::string type = Narrow(zvstring(object->GetTypeInfo()->name));
            if (!IsDisplayType(type) || !screen_names.count(Narrow(object->Name)))
                continue;
            SCOPED_TRACE(type + " " + Narrow(object->Name));
            const auto kind = Kinds().find(type);
            ASSERT_NE(kind, Kinds().end()) << type << " has no painter in this test";
            ++screens;
            // The object reports the type and the screen number its description gives it.
            const std::regex block(R"(<\[(\w+)\]\[)" + Narrow(object->Name) +
                                   R"(\]\[[^\]]*\]\s*(<\[int32\]\[RenderFunctionNumber\]\[(-?\d+)\]>)?)");
            std::smatch described;
            if (std::regex_search(description, described, block))
            {
                EXPECT_EQ(type, described[1].str());
                if (described[2].matched && kind->second.number(*object) != -2)
                {
                    EXPECT_EQ(kind->second.number(*object), std::stoi(described[3].str()));
                }
            }
            else
            {
                ADD_FAILURE() << "the object is not in its description";
            }

            display_recorder recorder;
            kind->second.record(*object, recorder);
            EXPECT_FALSE(recorder.ops.empty()) << "the screen records nothing";
            display_inputs::ExpectBalancedPushes(recorder.ops);
            EXPECT_TRUE(std::all_of(recorder.ops.begin(), recorder.ops.end(), [](const display_op& op) {
                return std::all_of(op.values.begin(), op.values.end(), [](float32 v) { return std::isfinite(v); });
            })) << "a recorded coordinate is NaN or infinite";

            std::vector<display_gl::placed_text> texts;
            const display_gl::screen_pixels screen = kind->second.paint(Runner(), *object, texts, kClear);
            ASSERT_FALSE(screen.Empty()) << "the screen sets no canvas size";
            const uint8 clear[3] = {uint8(std::lround(kClear[0] * 255)), uint8(std::lround(kClear[1] * 255)),
                                    uint8(std::lround(kClear[2] * 255))};
            size_t changed = 0;
            for (size_t i = 0; i + 2 < screen.rgb.size(); i += 3)
                changed += std::abs(screen.rgb[i] - clear[0]) > 2 || std::abs(screen.rgb[i + 1] - clear[1]) > 2 ||
                           std::abs(screen.rgb[i + 2] - clear[2]) > 2;
            EXPECT_GT(changed, 0u) << "the screen changes no pixel";
            // Faded texts have no full colour by design, and marks alone ("%", "--", a degree sign)
            // are strokes too thin to reach theirs; every other text left its ink, its thinnest
            // letters within 60 of its colour.
            // Letters less than 16 pixels high stay further from it (within 100).
            const float32 pixels_per_unit = float32(screen.height) / screen.canvas_height;
            for (const bool small : {false, true})
            {
                const auto checked = [&](const display_gl::placed_text& t) {
                    bool letters = false;
                    for (int64 i = 0; i < t.text.Length(); ++i)
                        letters = letters || (t.text[i] < 128 && std::isalnum(int(t.text[i])));
                    return !t.styled && letters && (t.size * pixels_per_unit < 16) == small;
                };
                if (std::any_of(texts.begin(), texts.end(), checked))
                    display_gl::ExpectTextPixels(screen, texts, no_veil, small ? 100 : 60, checked);
            }
        }
        EXPECT_GT(screens, 0) << "no display object";
        Run([&] { loaded.Release(); });
    }
}

INSTANTIATE_TEST_SUITE_P(Gallery, aircraft_complete_gallery, testing::ValuesIn(AircraftFolders()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

// The name of the object whose block holds the text at the position: the last object header
// ("<[type][name][...]" without its end on the line) before it.
std::string OwnerOf(const std::string& text, size_t position)
{
    const std::regex header(R"(^\s*<\[\w+\]\[(\w+)\]\[[^\]]*\]\s*$)");
    std::string owner;
    std::istringstream lines(text.substr(0, position));
    for (std::string line; std::getline(lines, line);)
    {
        std::smatch found;
        if (std::regex_match(line, found, header))
            owner = found[1].str();
    }
    return owner;
}

// A TargetScale component of 0 in any description with target properties: one error line, no
// drawing.
TEST_F(display_gl_test, ZeroTargetScaleLoadsWithOneErrorLineAndPaintsNothing)
{
    if (!session || !session->Ready())
        GTEST_SKIP() << "no display";
    const std::regex scale(R"((<\[vector2_float64\]\[TargetScale\]\[)([^ \]]+))");
    int described = 0;
    for (const std::string& aircraft : AircraftFolders())
        for (const state_file& state : States(aircraft))
        {
            const std::string text = ReadText(state.path);
            std::smatch found;
            if (!std::regex_search(text, found, scale))
                continue;
            SCOPED_TRACE(aircraft + "/" + state.state);
            ++described;
            // Only the first display's first component.
            const std::string zero = text.substr(0, size_t(found.position(2))) + "0" +
                                     text.substr(size_t(found.position(2) + found.length(2)));
            LinkProgramFolders();
            loaded_model loaded;
            bool ready = false;
            zvtest::log_capture capture("zero_scale_" + aircraft + "_" + state.state);
            Run([&] {
                zvxglshader::SetShaderFolder(zvstring(ZV_SHADER_DIR "/"));
                ready = loaded.Load(zero, "zero_" + aircraft + "_" + state.state);
            });
            ASSERT_TRUE(ready);
            const std::string owner = OwnerOf(text, size_t(found.position(0)));
            int painted = 0;
            for (graphics* object : loaded.model->GraphicObjects)
            {
                const auto kind = Kinds().find(Narrow(zvstring(object->GetTypeInfo()->name)));
                if (kind == Kinds().end() || Narrow(object->Name) != owner)
                    continue;
                display_recorder recorder;
                kind->second.record(*object, recorder);
                EXPECT_TRUE(recorder.ops.empty()) << owner << " draws " << recorder.ops.size() << " calls";
                ++painted;
            }
            EXPECT_EQ(painted, 1) << owner;
            const std::vector<zvtest::log_line> lines = capture.Lines();
            int errors = 0;
            for (const zvtest::log_line& line : lines)
                if (line.text.find("ERROR") != std::string::npos)
                {
                    ++errors;
                    // The HUDs name the property; the other classes say what it does to the screen.
                    EXPECT_TRUE(line.text.find(": the target scale leaves the screen without a size, not drawn") !=
                                    std::string::npos ||
                                line.text.find(": TargetScale (") != std::string::npos)
                        << line.text;
                }
            EXPECT_EQ(errors, 1) << capture.Text();
            Run([&] { loaded.Release(); });
        }
    EXPECT_GT(described, 0) << "no gallery description sets a target scale";
}

// Every PNG below the folder by its path relative to it, with its bytes.
std::map<std::string, std::string> Pictures(const fs::path& folder)
{
    std::map<std::string, std::string> pictures;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".png")
            pictures[fs::relative(entry.path(), folder).generic_string()] = ReadText(entry.path());
    return pictures;
}

// One PNG per screen (texture animation) and state of every aircraft folder, the same bytes on a
// second run.
TEST(AircraftComplete, GalleryWritesEveryScreenOfEveryStateTheSameTwice)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    const fs::path first = fs::absolute("gallery_first");
    const fs::path second = fs::absolute("gallery_second");
    ASSERT_EQ(gallery_run::RunGallery(first), 0) << "see " << first.string() << ".log";
    ASSERT_EQ(gallery_run::RunGallery(second), 0) << "see " << second.string() << ".log";

    std::set<std::string> expected;
    const std::regex texture_name(R"(<\[string8\]\[TextureName\]\[([^\]]+)\]>)");
    for (const std::string& aircraft : AircraftFolders())
    {
        size_t before = expected.size();
        for (const state_file& state : States(aircraft))
        {
            const std::string text = ReadText(state.path);
            for (std::sregex_iterator m(text.begin(), text.end(), texture_name), end; m != end; ++m)
                expected.insert(aircraft + "/" + (*m)[1].str() + "-" + state.state + ".png");
        }
        EXPECT_GT(expected.size(), before) << aircraft << " has no screen";
    }
    const std::map<std::string, std::string> pictures = Pictures(first);
    std::set<std::string> written;
    for (const auto& [name, bytes] : pictures)
        written.insert(name);
    EXPECT_EQ(written, expected);
    EXPECT_TRUE(pictures == Pictures(second)) << "a second run wrote other pictures";
}

// Each display type of the engine is made by its name from this program.
TEST(AircraftComplete, EveryDisplayTypeIsCreatedByName)
{
    for (const auto& [type, kind] : Kinds())
    {
        const zvtyped_pointer made = graphics::StaticTypeInfo()->CreateObjectByName(zvstring(type.c_str()));
        ASSERT_NE(made.object, nullptr) << type;
        std::unique_ptr<graphics> object(static_cast<graphics*>(made.object));
        EXPECT_EQ(Narrow(zvstring(object->GetTypeInfo()->name)), type);
    }
}

// The trainer, the helicopter and the airliner for the desktop: the run ends done, with no error
// line in its log, no error text and no remark.
TEST(AircraftComplete, SamplesConvertForTheDesktopWithoutRemarks)
{
    zvtest_gl_session session(160, 120);
    if (!session.Ready())
        GTEST_SKIP() << "no display";
    for (const sample_aircraft::definition* sample :
         {&sample_aircraft::Trainer(), &sample_aircraft::Helicopter(), &sample_aircraft::Airliner()})
    {
        const std::string name = sample->name;
        SCOPED_TRACE(name);
        LinkProgramFolders();
        zvtest::log_capture capture("convert_" + name);
        sample_conversion::run_result run;
        ASSERT_TRUE(sample_conversion::Convert(session, *sample, fs::absolute("desktop_" + name).string() + "/",
                                               {"Desktop"}, 128,
                                               [](convert_aircraft& worker) { return worker.SelectDesktop(); }, run));
        EXPECT_EQ(run.task, "done");
        EXPECT_EQ(run.error, "");
        // The report's heading alone: no remark.
        EXPECT_EQ(run.report, name + "\r\n\n\r\n");
        EXPECT_EQ(capture.Count("ERROR"), 0) << capture.Text();
    }
}
}  // namespace aircraft_complete_test
