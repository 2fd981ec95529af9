// Shader assembly with includes, without a GL context: the input, split at "\n----\n" lines,
// becomes a shader folder (a main shader, the includes the program's shaders name, and the property
// forms of an include and of the main shader), which is loaded and expanded as the GL renderer's
// assembly does, with and without the shadow-map include in front.
#include "renderer/zvxglshader.h"
#include "zvfuzz_support.h"

#include <filesystem>

namespace
{
// File i takes piece i; the includes keep the program's names so that seeds of real shaders compose.
constexpr const char* kFiles[] = {"main.qsh",        "func_shadowmap.qsi", "func_lighting.qsi", "func_depth.qsi",
                                  "func_glass.qsi",  "func_deform.qsi",    "func_extra.qsm",    "main.qsd"};
constexpr size_t kFileCount = std::size(kFiles);

const zvstring& ShaderFolder()
{
    static const zvstring folder = [] {
        const std::string path = zvfuzz::Folder() + "/shader/";
        std::filesystem::create_directories(path);
        zvxglshader::SetShaderFolder(zvstring(path.c_str()));
        return zvstring(path.c_str());
    }();
    return folder;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const zvstring& folder = ShaderFolder();
    const std::vector<std::string_view> pieces = zvfuzz::SplitFiles(data, size, kFileCount);
    for (size_t i = 0; i < kFileCount; ++i)
    {
        // Absent pieces leave empty files, which the loader takes for missing ones.
        const std::string_view piece = i < pieces.size() ? pieces[i] : std::string_view();
        if (zvfuzz::WriteTemp(std::string("shader/") + kFiles[i], reinterpret_cast<const uint8_t*>(piece.data()),
                              piece.size())
                .empty())
            return 0;
    }

    zvstring raw;
    if (!zvxglshader::LoadShaderFile(folder + zvstring("main.qsh"), raw, false))
        return 0;
    for (const bool shadow_mapping : {false, true})
    {
        zvstring text("#define ZV_MODELVIEW_PROJECTION(v)  zv_ProjectionModelviewMatrix * ( v )\n");
        if (shadow_mapping)
            zvxglshader::AppendInclude(zvxglshader::GetShaderFolder() + zvstring("func_shadowmap.qsi"), text);
        zvxglshader::ExpandIncludes(text, raw, true);
    }
    zvstring plain;
    zvxglshader::ExpandIncludes(plain, raw, false);
    return 0;
}
