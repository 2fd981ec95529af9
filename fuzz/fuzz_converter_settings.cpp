// The converter's settings files: the input is config.zvc of the user folder (read by the worker as
// the converter starts), model.zvc of the aircraft folder (read as a conversion starts, then its
// texture options and repaint selection applied) and convert.zvc (read as a batch run starts).
// Only fixed folders are written: the folders the file names are logged, never used.
#include "converter/convert_aircraft.h"
#include "converter/convert_aircraft_controller.h"
#include "converter/convert_settings.h"
#include "foundation/zv2file.h"
#include "zvfuzz_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
const std::string& Root()
{
    static const std::string root = [] {
        setenv("ALSOFT_DRIVERS", "null", 1);
        const std::string made = zvfuzz::Folder() + "/convert/";
        for (const char* sub : {"user", "source/plane/Red", "source/plane/blue", "target/plane"})
            std::filesystem::create_directories(made + sub);
        // Two repaint folders with their markers and one file each, one without a base image.
        for (const char* file : {"source/plane/Red/repaint.zvr", "source/plane/Red/body.png",
                                 "source/plane/blue/repaint.zvr", "source/plane/blue/wing.png",
                                 "source/plane/body.png"})
            std::ofstream(made + file) << "repaint marker and pictures";
        return made;
    }();
    return root;
}

// The entry of model.zvc for the target, the last of that name, as a conversion picks it.
convert_target_settings TargetEntry(const convert_model_settings& model, const char* target)
{
    convert_target_settings found;
    for (const convert_target_settings& entry : model.Targets)
        if (entry.Target == zvstring(target))
            found = entry;
    return found;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& root = Root();
    for (const char* file : {"convert/user/config.zvc", "convert/source/plane/model.zvc", "convert/source/convert.zvc"})
        if (zvfuzz::WriteTemp(file, data, size).empty())
            return 0;

    convert_aircraft_controller controller(zvstring((root + "source/plane").c_str()),
                                           zvstring((root + "user/").c_str()));
    convert_aircraft* worker = controller.GetWorker();
    if (!worker)
        return 0;

    zvslist<uint8> bytes;
    for (const bool desktop : {true, false})
    {
        worker->ModelSettings = convert_model_settings();
        worker->ModelSettings.MaxTextureSize = desktop ? 2048 : 1024;
        if (!zv2file::LoadFile(bytes, zvstring((root + "source/plane/model.zvc").c_str()),
                               {convert_model_settings::StaticTypeInfo(), &worker->ModelSettings}, zvstring()))
            break;
        worker->TargetSettings = TargetEntry(worker->ModelSettings, desktop ? "Desktop" : "Mobile");
        zvslist<convert_texture> jobs;
        for (const char* name : {"body", "wing", "panel"})
            AppendTexture(jobs, name, "diffuse", true);
        for (const convert_texture_settings& option : worker->TargetSettings.FileOptions)
            for (const zvstring& name : option.Files)
                AppendTexture(jobs, name, zvstring("diffuse"), true);
        for (convert_texture& job : jobs)
            worker->ResolveTextureOptions(job);
        const convert_texture_paths paths{zvstring((root + "source/plane/").c_str()),
                                          zvstring((root + "target/plane/").c_str()), zvstring()};
        worker->CollectRepaintFolders(paths);
    }

    convert_convert_settings list;
    zv2file::LoadFile(bytes, zvstring((root + "source/convert.zvc").c_str()),
                      {convert_convert_settings::StaticTypeInfo(), &list}, zvstring());
    return 0;
}
