// Wave files through the converter's sound conversion (decoder and .qsb writer), on the null sound
// driver; what it writes must read back through the sound layer.
#include "converter/convert_aircraft.h"
#include "converter/convert_aircraft_controller.h"
#include "shared/system/windows/zvsyssound.h"
#include "zvfuzz_support.h"

#include <cstdlib>
#include <filesystem>

namespace
{
struct converter
{
    convert_aircraft_controller* controller = nullptr;
    convert_texture_paths paths;
};

// One worker per process, as the converter keeps one; never destroyed, so exit needs no order.
const converter& Converter()
{
    static const converter made = [] {
        // Before the worker sets up the decoder: never a real device.
        setenv("ALSOFT_DRIVERS", "null", 1);
        const std::string root = zvfuzz::Folder() + "/convert/";
        for (const char* sub : {"user", "source", "target"})
            std::filesystem::create_directories(root + sub);
        converter c;
        c.controller = new convert_aircraft_controller(zvstring(), zvstring((root + "user/").c_str()));
        c.paths = {zvstring((root + "source/").c_str()), zvstring((root + "target/").c_str()), zvstring()};
        return c;
    }();
    return made;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const converter& c = Converter();
    if (zvfuzz::WriteTemp("convert/source/input.wav", data, size).empty())
        return 0;
    const std::string written = zvfuzz::Folder() + "/convert/target/input.qsb";
    std::filesystem::remove(written);
    if (!c.controller->GetWorker()->ConvertWav(zvstring("input"), c.paths))
        return 0;
    zvsoundeffect_data sound;
    if (!zvsyssound::LoadSoundData(zvstring(written.c_str()), sound))
        __builtin_trap();
    return 0;
}
