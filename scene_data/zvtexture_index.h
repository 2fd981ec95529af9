#pragma once
// The 32 texture index names: which shader texture unit a material slot feeds, with the sampler's
// uniform name, its GLSL sampler kind and the shader stage that declares it.
#include "foundation/zvslist.h"
#include "foundation/zvstring.h"

struct zvtexture_index
{
    // Sampler kinds as the renderer declares them.
    static constexpr int32 kSampler2D = 0;
    static constexpr int32 kSampler2DArray = 1;
    static constexpr int32 kSamplerCube = 2;
    static constexpr int32 kSampler2DShadow = 3;
    static constexpr int32 kSampler2DArrayShadow = 4;
    static constexpr int32 kSamplerBuffer = 5;
    // Shader stages.
    static constexpr int32 kVertexStage = 1;
    static constexpr int32 kPixelStage = 2;

    static constexpr int32 kCount = 32;

    int32 index = 0;
    zvstring macro_name;
    int32 sampler_kind = 0;
    int32 shader_stage = 0;
    uint64 name_hash = 0;
    zvstring name;

    // The table, built and checked on the first call; position equals index.
    static const zvslist<zvtexture_index>& GetTable();
    // Copies of the first matching entry with the given stage; the error entry when none matches.
    static zvtexture_index FindByNameHash(uint64 name_hash, int32 shader_stage);
    static zvtexture_index FindByIndex(int32 index, int32 shader_stage);
    // The entry whose index name is exactly the text, or null.
    static const zvtexture_index* FindByName(const zvstring& name);
    static int32 GetIndex(const zvtexture_index& entry) { return entry.index; }
    // Ends the process with exit code 13 after a log line when an entry's index is not its position.
    static void CheckTable(const zvslist<zvtexture_index>& table);
};
