// The base renderer: its fixed answers and the services it gives every implementation.
#include "renderer/zvrenderer.h"

#include "foundation/zvlog.h"
#include "renderer/zvxglshader.h"
#include "scene_data/zvtexture_index.h"
#include "scene_data/zvxglpatch.h"
#include "scene_data/zvxglpatch_buffer.h"
#include "scene_data/zvxglscene.h"

#include <algorithm>

zvrenderer::zvrenderer(int32 kind) : renderer_kind(kind) {}

zvrenderer::~zvrenderer() = default;

void zvrenderer::GetStatistics(zvrenderer_statistics& statistics) { statistics = zvrenderer_statistics(); }

// The base has no views; a null view makes the uniform setters change nothing.
zvrenderer_common_uniforms* zvrenderer::BeginView(zvrenderer_framebuffer*) { return nullptr; }

zvrenderer_common_uniforms* zvrenderer::BeginViewArray(zvrenderer_framebuffer*) { return nullptr; }

void zvrenderer::EndView(zvrenderer_common_uniforms*) {}

void zvrenderer::ReservedViewHook(zvrenderer_common_uniforms*) {}

const zvvertex_layout& zvrenderer::ImmediateLayout(int32 index)
{
    struct component
    {
        int32 slot;
        int32 type;
        int32 count;
    };
    // A function-local static, so the layouts are built once, on the first call.
    static const zvvertex_layout* const layouts = [] {
        constexpr int32 P = zvvertex_layout::kSlotPosition;
        constexpr int32 C = zvvertex_layout::kSlotColour;
        constexpr int32 T0 = zvvertex_layout::kSlotTexCoord0;
        constexpr int32 T1 = zvvertex_layout::kSlotTexCoord0 + 1;
        constexpr int32 F = zvvertex_layout::kFloat;
        constexpr int32 U8 = zvvertex_layout::kUnsignedByte;
        // Unused entries of a row are zero-filled, and the loop stops at the first count of 0. Row
        // 1 (colour 4 floats, then position 4 floats) matches zvrenderer_vertex_colored's 32
        // bytes.
        static const component table[kImmediateLayoutCount][4] = {
            {{P, F, 3}},
            {{C, F, 4}, {P, F, 4}},
            {{P, F, 2}, {T0, F, 2}},
            {{P, F, 4}, {T0, F, 4}, {C, F, 4}},
            {{P, F, 2}, {T0, F, 2}, {C, U8, 4}},
            {{P, F, 3}, {T0, F, 4}, {T1, F, 2}, {C, U8, 4}},
        };
        static zvvertex_layout built[kImmediateLayoutCount];
        for (int32 i = 0; i < kImmediateLayoutCount; ++i)
        {
            for (const component& c : table[i])
            {
                if (c.count == 0)
                    break;
                zvvertex_layout_entry& entry = built[i].entries[built[i].entry_count++];
                entry.slot = c.slot;
                entry.type = c.type;
                entry.count = c.count;
            }
            built[i].Update();
        }
        return built;
    }();
    // An out-of-range index gets layout 0 instead.
    return layouts[index >= 0 && index < kImmediateLayoutCount ? index : 0];
}

bool zvrenderer::LoadShader(zvshader_program& program, const zvstring& name, const zvshader_description& description,
                            bool colour, const zvstring& define0, const zvstring& define1, const zvstring& define2,
                            const zvstring& define3, const zvstring& define4, const zvstring& define5)
{
    zvslist<zvstring> defines;
    // Empty texts are skipped, so the non-empty defines keep their relative order.
    for (const zvstring* define : {&define0, &define1, &define2, &define3, &define4, &define5})
        if (define->Length() > 0)
            defines.Append(*define);
    // The program is built into a local, so on failure the caller's handle keeps whatever it held.
    zvshader_program built;
    if (CreateShaderProgram(name, defines, built, description, colour) && built.HasProgram())
    {
        program = std::move(built);
        return true;
    }
    zvlog::Print(true, "dummy", "(error loading shader '%s')\n", name);
    return false;
}

int32 zvrenderer::GetTextureIndexByName(uint64 name_hash)
{
    // Linear scan; the first entry with a matching hash wins.
    for (const zvtexture_index& entry : zvtexture_index::GetTable())
        if (entry.name_hash == name_hash)
            return entry.index;
    zvlog::Print(true, "dummy", "invalid index name\n");
    return -1;
}

bool zvrenderer::DefaultTextureColour(int32 texture_index, uint8 (&rgba)[4])
{
    struct channel
    {
        int32 index;
        uint8 rgba[4];
    };
    // Indices missing from this table, such as 10, return false and leave rgba unchanged.
    static constexpr channel kChannels[] = {
        {5, {255, 255, 255, 255}},  // diffuse
        {6, {128, 128, 0, 255}},    // normal: x and y centred, so flat
        {7, {0, 0, 0, 0}},          // specular, no gloss
        {8, {255, 255, 255, 255}},  // ambient: nothing occluded
        {9, {0, 0, 0, 255}},        // reflection
        {11, {0, 0, 0, 255}},       // luminance
        {12, {0, 0, 0, 255}},       // illumination
    };
    for (const channel& entry : kChannels)
        if (entry.index == texture_index)
        {
            std::copy_n(entry.rgba, 4, rgba);
            return true;
        }
    return false;
}

bool zvrenderer::HasTextureIndexName(uint64 name_hash)
{
    for (const zvtexture_index& entry : zvtexture_index::GetTable())
        if (entry.name_hash == name_hash)
            return true;
    return false;
}

void zvrenderer::UploadSceneMeshes(zvxglgeometry& geometry, bool free_patch_data, bool dynamic_vertices,
                                   bool dynamic_indices)
{
    // Queried once and passed to every patch that needs a buffer.
    const bool base_vertex = SupportsBaseVertex();
    for (zvxglpatch* patch : geometry.GetPatchList())
    {
        if (!patch)
            continue;
        // After _AddPatch the buffer is checked again, so a patch still without one is skipped.
        if (!patch->buffer)
        {
            std::shared_ptr<zvxglpatch_buffer> holder;
            zvxglpatch::_AddPatch(patch, holder, base_vertex);
        }
        // Buffers that already hold a renderer resource are not uploaded again.
        if (patch->buffer && !patch->buffer->renderer_buffer.resource)
        {
            // Always non-persistent; the buffer's CPU copy is freed right after upload.
            CreateMeshBuffers(*patch->buffer, dynamic_vertices, false, dynamic_indices);
            patch->buffer->FreeData();
        }
        // With dynamic vertices the patch keeps its own data even when freeing is asked for.
        if (free_patch_data && !dynamic_vertices)
            patch->FreeData();
    }
}
