// Binary model files (.zvb) through the scene loader, without textures (no renderer here).
#include "scene_data/zvxglscene.h"
#include "zvfuzz_renderer.h"
#include "zvfuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = zvfuzz::WriteTemp("input.zvb", data, size);
    if (path.empty())
        return 0;
    zvfuzz::UseNullRenderer();
    const zvslist<zvstring> search_folders;
    // The file is loaded twice, with the restart-marker flag first false and then true, so each
    // input reaches the loader under both settings.
    for (const bool restart_markers : {false, true})
    {
        // A fresh scene and name list on each pass, so the second load starts from nothing the
        // first one left behind.
        zvslist<zvstring> drop_index_names;
        zvxglscene scene;
        zvxglscene::LoadFromFile(zvstring(path.c_str()), search_folders, restart_markers, false, drop_index_names,
                                 scene);
    }
    return 0;
}
