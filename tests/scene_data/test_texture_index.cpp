/*
 * Checks the fixed table of texture slots behind zvtexture_index: its size and row order, the
 * contents of sampled rows, the lookups by name hash, by index and by exact name, and the
 * consistency check that ends the process. ExpectEntry compares one entry field by field, so every
 * test reads the same way. Lookup results are compared against entries carrying the stage that was
 * asked for, not the table's own stage.
 */
#include "scene_data/zvtexture_index.h"

#include "scene_data_test_helpers.h"
#include "test_texture_renderer.h"

#include <gtest/gtest.h>

using scene_data_test::HashOf;

namespace
{
// Compares every field of one entry and streams the name after each failure so a failing row can
// be identified; the last check also confirms that GetIndex reads back the index the entry stores.
void ExpectEntry(const zvtexture_index& entry, int32 index, const char* macro, int32 kind, int32 stage,
                 const char* name)
{
    EXPECT_EQ(entry.index, index) << name;
    EXPECT_EQ(NarrowText(entry.macro_name), macro) << name;
    EXPECT_EQ(entry.sampler_kind, kind) << name;
    EXPECT_EQ(entry.shader_stage, stage) << name;
    EXPECT_EQ(NarrowText(entry.name), name);
    EXPECT_EQ(entry.name_hash, HashOf(name)) << name;
    EXPECT_EQ(zvtexture_index::GetIndex(entry), index);
}
}  // namespace

// The index of each row must equal its position, which is what lets the rows below be fetched as
// table[r.index]; each cached name_hash must also equal a fresh hash of the name.
TEST(TextureIndex, TableHoldsThirtyTwoEntriesAtTheirPositions)
{
    const zvslist<zvtexture_index>& table = zvtexture_index::GetTable();
    ASSERT_EQ(table.count, 32);
    for (int64 i = 0; i < table.count; ++i)
    {
        EXPECT_EQ(table[i].index, i);
        EXPECT_EQ(table[i].name_hash, table[i].name.Hash());
    }
    // A second call returns the same, unchanged table.
    EXPECT_EQ(&zvtexture_index::GetTable(), &table);
    EXPECT_EQ(zvtexture_index::GetTable().count, 32);

    // One expected row; kind and stage are compared as raw numbers.
    struct row
    {
        int32 index;
        const char* name;
        const char* macro;
        int32 kind;
        int32 stage;
    };
    const row rows[] = {
        {0, "0", "ZV_TEXTURE_0", 0, 2},
        {4, "array_0", "ZV_TEXTURE_ARRAY_0", 1, 2},
        {5, "diffuse", "ZV_TEXTURE_DIFFUSE", 0, 2},
        {10, "environment", "ZV_TEXTURE_ENVIRONMENT", 2, 2},
        {18, "vertex_data", "ZV_TEXTURE_VERTEX_DATA", 0, 1},
        {20, "tree_data_position", "ZV_TEXTURE_TREE_DATA_POSITION", 5, 1},
        {23, "tree_data_2d_other", "ZV_TEXTURE_TREE_DATA_2D_OTHER", 0, 1},
        {24, "tree_images", "ZV_TEXTURE_TREE_IMAGES", 1, 2},
        {29, "shadowmap_map", "ZV_TEXTURE_SHADOWMAP_MAP", 3, 2},
        {30, "shadowmap_map_array", "ZV_TEXTURE_SHADOWMAP_MAP_ARRAY", 4, 2},
        {31, "shadowmap_lookup", "ZV_TEXTURE_SHADOWMAP_LOOKUP", 0, 2},
    };
    for (const row& r : rows)
        ExpectEntry(table[r.index], r.index, r.macro, r.kind, r.stage, r.name);
}

// Lookups return an entry whose shader_stage is the stage passed in, e.g. stage 1 for normal
// although row 6 of the table holds 2. An unknown hash, the hash of a differently cased name, and
// the indexes 32 and -1 all yield the fallback entry named "error", which reports index 4 and
// macro ZV_TEXTURE_0 even though row 4 of the table is array_0.
TEST(TextureIndex, LookupsReplaceTheStageAndFallBackToTheErrorEntry)
{
    ExpectEntry(zvtexture_index::FindByNameHash(HashOf("normal"), 1), 6, "ZV_TEXTURE_NORMAL", 0, 1, "normal");
    ExpectEntry(zvtexture_index::FindByNameHash(HashOf("nothing"), 1), 4, "ZV_TEXTURE_0", 0, 1, "error");
    ExpectEntry(zvtexture_index::FindByNameHash(HashOf("Normal"), 2), 4, "ZV_TEXTURE_0", 0, 2, "error");
    ExpectEntry(zvtexture_index::FindByIndex(31, 2), 31, "ZV_TEXTURE_SHADOWMAP_LOOKUP", 0, 2, "shadowmap_lookup");
    ExpectEntry(zvtexture_index::FindByIndex(20, 2), 20, "ZV_TEXTURE_TREE_DATA_POSITION", 5, 2, "tree_data_position");
    ExpectEntry(zvtexture_index::FindByIndex(32, 3), 4, "ZV_TEXTURE_0", 0, 3, "error");
    ExpectEntry(zvtexture_index::FindByIndex(-1, 1), 4, "ZV_TEXTURE_0", 0, 1, "error");
    // The table itself keeps its stages.
    EXPECT_EQ(zvtexture_index::GetTable()[6].shader_stage, 2);
}

// FindByName returns a pointer that is null when no row matches; matching is case-sensitive
// ("Diffuse" misses diffuse) and the empty string finds nothing.
TEST(TextureIndex, ExactNameLookup)
{
    const zvtexture_index* found = zvtexture_index::FindByName(zvstring("luminance_array"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->index, 26);
    EXPECT_EQ(zvtexture_index::FindByName(zvstring("Diffuse")), nullptr);
    EXPECT_EQ(zvtexture_index::FindByName(zvstring("")), nullptr);
}

// CheckTable runs on a copy, so breaking row 7 leaves the real table untouched for other tests.
TEST(TextureIndexDeathTest, InconsistentTableEndsTheProcessWithCode13)
{
    zvslist<zvtexture_index> table = zvtexture_index::GetTable();
    // The unaltered copy must pass, otherwise the exit below would prove nothing about the altered
    // row.
    zvtexture_index::CheckTable(table);  // the real table passes
    table[7].index = 9;
    EXPECT_EXIT(
        {
            texture_log_capture log("index_check");
            zvtexture_index::CheckTable(table);
        },
        testing::ExitedWithCode(13), "");
    // The log file is read in the parent after EXPECT_EXIT; the capture object lived in the child,
    // which wrote the file before exiting with code 13. The text must hold the pair "9  7" and
    // "zvxgl".
    std::ifstream in("index_check.log");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("9  7\n"), std::string::npos) << text;
    EXPECT_NE(text.find("zvxgl"), std::string::npos) << text;
}
