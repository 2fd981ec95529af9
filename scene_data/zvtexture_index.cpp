/*
 * Builds a table of the 32 texture index entries from the constant rows, once, and answers lookups
 * on it. GetTable fills the shared list on its first call, and CheckTable ends the process if an
 * entry's index differs from its position. Lookups by name hash or by index return a copy that
 * carries the caller's shader stage, or an error entry when nothing matches. Lookup by name
 * returns a pointer into the table, or null.
 */
#include "scene_data/zvtexture_index.h"

#include "foundation/zvlog.h"

#include <cstdlib>

namespace
{
struct index_row
{
    const char* name;
    const char* macro_name;
    int32 sampler_kind;
    int32 shader_stage;
};

// Row order is the index: AppendEntry gives row i the index i, and CheckTable then verifies this.
constexpr index_row kRows[zvtexture_index::kCount] = {
    {"0", "ZV_TEXTURE_0", 0, 2},
    {"1", "ZV_TEXTURE_1", 0, 2},
    {"2", "ZV_TEXTURE_2", 0, 2},
    {"3", "ZV_TEXTURE_3", 0, 2},
    {"array_0", "ZV_TEXTURE_ARRAY_0", 1, 2},
    {"diffuse", "ZV_TEXTURE_DIFFUSE", 0, 2},
    {"normal", "ZV_TEXTURE_NORMAL", 0, 2},
    {"specular", "ZV_TEXTURE_SPECULAR", 0, 2},
    {"ambient", "ZV_TEXTURE_AMBIENT", 0, 2},
    {"reflection", "ZV_TEXTURE_REFLECTION", 0, 2},
    {"environment", "ZV_TEXTURE_ENVIRONMENT", 2, 2},
    {"luminance", "ZV_TEXTURE_LUMINANCE", 0, 2},
    {"illumination", "ZV_TEXTURE_ILLUMINATION", 0, 2},
    {"diffuse1", "ZV_TEXTURE_DIFFUSE1", 0, 2},
    {"detail_diffuse", "ZV_TEXTURE_DETAIL_DIFFUSE", 0, 2},
    {"detail_normal", "ZV_TEXTURE_DETAIL_NORMAL", 0, 2},
    {"detail_specular", "ZV_TEXTURE_DETAIL_SPECULAR", 0, 2},
    {"decal_diffuse", "ZV_TEXTURE_DECAL_DIFFUSE", 0, 2},
    {"vertex_data", "ZV_TEXTURE_VERTEX_DATA", 0, 1},
    {"bone_transform", "ZV_TEXTURE_BONE_TRANSFORM", 0, 1},
    {"tree_data_position", "ZV_TEXTURE_TREE_DATA_POSITION", 5, 1},
    {"tree_data_other", "ZV_TEXTURE_TREE_DATA_OTHER", 5, 1},
    {"tree_data_2d_position", "ZV_TEXTURE_TREE_DATA_2D_POSITION", 0, 1},
    {"tree_data_2d_other", "ZV_TEXTURE_TREE_DATA_2D_OTHER", 0, 1},
    {"tree_images", "ZV_TEXTURE_TREE_IMAGES", 1, 2},
    {"diffuse_array", "ZV_TEXTURE_DIFFUSE_ARRAY", 1, 2},
    {"luminance_array", "ZV_TEXTURE_LUMINANCE_ARRAY", 1, 2},
    {"terrain_index", "ZV_TEXTURE_TERRAIN_INDEX", 0, 2},
    {"terrain_array", "ZV_TEXTURE_TERRAIN_ARRAY", 1, 2},
    {"shadowmap_map", "ZV_TEXTURE_SHADOWMAP_MAP", 3, 2},
    {"shadowmap_map_array", "ZV_TEXTURE_SHADOWMAP_MAP_ARRAY", 4, 2},
    {"shadowmap_lookup", "ZV_TEXTURE_SHADOWMAP_LOOKUP", 0, 2},
};

// Released by the static destructors at exit.
constinit zvslist<zvtexture_index> g_table;

void AppendEntry(zvslist<zvtexture_index>& table, int32 index, const index_row& row)
{
    zvtexture_index& entry = table.AppendNew();
    entry.index = index;
    entry.macro_name = zvstring(row.macro_name);
    entry.sampler_kind = row.sampler_kind;
    entry.shader_stage = row.shader_stage;
    entry.name = zvstring(row.name);
    // The hash is stored once here, so FindByNameHash compares numbers instead of names.
    entry.name_hash = entry.name.Hash();
}

zvtexture_index ErrorEntry(int32 shader_stage)
{
    // Returned when no entry matches: it is named "error", uses a 2D sampler and carries the
    // caller's stage.
    zvtexture_index entry;
    entry.index = 4;
    entry.macro_name = zvstring("ZV_TEXTURE_0");
    entry.sampler_kind = zvtexture_index::kSampler2D;
    entry.shader_stage = shader_stage;
    entry.name = zvstring("error");
    entry.name_hash = entry.name.Hash();
    return entry;
}
}  // namespace

void zvtexture_index::CheckTable(const zvslist<zvtexture_index>& table)
{
    for (int64 position = 0; position < table.count; ++position)
        if (table[position].index != position)
        {
            // Logs the stored index and the position it was found at, then exits.
            zvlog::Print(true, "zvxgl", "%u  %u\n", uint32(table[position].index), uint64(position));
            std::exit(13);
        }
}

const zvslist<zvtexture_index>& zvtexture_index::GetTable()
{
    // Built once even when the first lookups come from several threads.
    static const bool built = [] {
        if (!g_table.HasItems())
        {
            for (int32 i = 0; i < kCount; ++i)
                AppendEntry(g_table, i, kRows[i]);
            CheckTable(g_table);
        }
        return true;
    }();
    (void)built;
    return g_table;
}

zvtexture_index zvtexture_index::FindByNameHash(uint64 name_hash, int32 shader_stage)
{
    for (const zvtexture_index& entry : GetTable())
        if (entry.name_hash == name_hash)
        {
            zvtexture_index found = entry;
            // Only the stage is replaced; every other field comes from the table row.
            found.shader_stage = shader_stage;
            return found;
        }
    return ErrorEntry(shader_stage);
}

zvtexture_index zvtexture_index::FindByIndex(int32 index, int32 shader_stage)
{
    for (const zvtexture_index& entry : GetTable())
        if (entry.index == index)
        {
            zvtexture_index found = entry;
            found.shader_stage = shader_stage;
            return found;
        }
    return ErrorEntry(shader_stage);
}

const zvtexture_index* zvtexture_index::FindByName(const zvstring& name)
{
    for (const zvtexture_index& entry : GetTable())
        if (entry.name == name)
            return &entry;
    return nullptr;
}
