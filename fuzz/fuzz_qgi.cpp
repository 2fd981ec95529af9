// Interchange scenes (.qgi) of any property-file form: read, then turned into the scene model as the
// converter does.
#include "scene_data/zvxglscene.h"
#include "scene_data/zvxglscene_impexp.h"
#include "zvfuzz_renderer.h"
#include "zvfuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = zvfuzz::WriteTemp("input.qgi", data, size);
    if (path.empty())
        return 0;
    zvfuzz::UseNullRenderer();
    zvxglscene_impexp loaded = zvxglscene_impexp::LoadFromFile(zvstring(path.c_str()));
    zvxglscene scene;
    loaded.ConvertToScene(scene);
    return 0;
}
