// One state description of the gallery loaded as aircraft descriptions are: beside a model
// information file, through the model manager.
#include "zv_screengallery.h"

#include "simulation/modelmanager/zvmodelmanager.h"

#include <fstream>
#include <system_error>

namespace screen_gallery
{
bool LoadState(zvmodelmanager& model, const std::filesystem::path& folder, const std::string& description)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::ofstream(folder / "model.zvd", std::ios::binary) << description;
    std::ofstream(folder / "model.zvc") << "<[file][][]\n<[modelinformation][][]\n>\n";
    const std::string base = folder.string() + "/";
    return model.Load(0, zvstring((base + "model.zvb").c_str()), zvstring((base + "model.zvd").c_str()),
                      zvslist<zvstring>(), 1, 1, false, false, zvstring(base.c_str()), zvstring(), false);
}
}  // namespace screen_gallery
