// Interchange scenes (.qgi) through the converter's geometry step for the desktop target (smoothing,
// texture list, collision hulls, welding, strips, the checks against a fixed description naming
// the sample trainer's geometries, the binary and text writers); the written model is read back
// as the program reads it.
#include "converter/convert_aircraft.h"
#include "converter/convert_aircraft_controller.h"
#include "scene_data/zvxglscene.h"
#include "zvfuzz_renderer.h"
#include "zvfuzz_scene.h"
#include "zvfuzz_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
struct converter
{
    convert_aircraft_controller* controller = nullptr;
    convert_texture_paths paths;
    std::string target;
};

std::string Description()
{
    std::string names;
    for (const char* name : zvfuzz::kTrainerGeometries)
        names += std::string(names.empty() ? "" : " ") + name;
    return "<[file][][]\n<[modelmanager][][]\n<[pointer_list_graphics][GraphicObjects][]\n"
           "<[rigidbodygraphics][airframe_graphics][0]\n<[list_pointer][GeometryList][" +
           names + " Missing]>\n>\n>\n>\n";
}

// One worker per process, as the converter keeps one; never destroyed, so exit needs no order.
const converter& Converter()
{
    static const converter made = [] {
        setenv("ALSOFT_DRIVERS", "null", 1);
        zvfuzz::UseNullRenderer();
        const std::string root = zvfuzz::Folder() + "/convert/";
        for (const char* sub : {"user", "source", "target"})
            std::filesystem::create_directories(root + sub);
        std::ofstream(root + "target/plane.zvd") << Description();
        converter c;
        c.controller = new convert_aircraft_controller(zvstring(), zvstring((root + "user/").c_str()));
        c.paths = {zvstring((root + "source/").c_str()), zvstring((root + "target/").c_str()), zvstring()};
        c.target = root + "target/";
        convert_aircraft& worker = *c.controller->GetWorker();
        worker.SelectDesktop();
        worker.Settings.ExportGeometryTextFile = true;
        return c;
    }();
    return made;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const converter& c = Converter();
    if (zvfuzz::WriteTemp("convert/source/plane.qgi", data, size).empty())
        return 0;
    const std::string written = c.target + "plane.zvb";
    std::filesystem::remove(written);
    c.controller->BeginRun();
    c.controller->ClearReport();
    c.controller->GetWorker()->ConvertGeometries(zvstring("plane"), c.paths);
    if (std::filesystem::exists(written))
    {
        zvslist<zvstring> drop_index_names;
        zvxglscene scene;
        zvxglscene::LoadFromFile(zvstring(written.c_str()), zvslist<zvstring>(), false, false, drop_index_names, scene);
    }
    zvfuzz::ForgetRendererCalls();
    return 0;
}
