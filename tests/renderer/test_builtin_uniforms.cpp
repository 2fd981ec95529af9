// The built-in uniform blocks: their members and offsets, registration once, and the writers that
// fill a block's bytes from the shared uniform state.
#include "renderer/zvrenderer_uniforms.h"
#include "renderer/zvxglshader.h"

#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
// Each test starts with the non-packed built-in blocks registered, and TearDown shuts the shaders
// down so the next test registers afresh.
class BuiltinUniforms : public testing::Test
{
protected:
    void SetUp() override { zvxglshader::RegisterBuiltinUniforms(false); }
    void TearDown() override { zvxglshader::ShutdownShaders(); }

    // Maps each member's name to its byte offset; if a name appeared twice, the later offset would
    // win.
    static std::map<std::string, int32> Offsets(const zvshader_uniform_block& block)
    {
        std::map<std::string, int32> offsets;
        for (const zvshader_uniform& u : block.members)
            offsets[zvtest::Narrow(u.name)] = u.offset;
        return offsets;
    }
    // Block 0 is "zv" and block 1 is "cu", as the first test checks.
    static const zvshader_uniform_block& Block(int32 i) { return *zvxglshader::BuiltinBlocks()[i]; }
};

// Copies through memcpy so that any byte offset can be read without an unaligned float access.
float32 FloatAt(const std::vector<uint8>& bytes, size_t offset)
{
    float32 value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

TEST_F(BuiltinUniforms, BlocksHaveTheirMembersAndOffsets)
{
    ASSERT_EQ(zvxglshader::BuiltinBlocks().count, 2);
    const zvshader_uniform_block& zv = Block(0);
    const zvshader_uniform_block& cu = Block(1);
    EXPECT_EQ(zvtest::Narrow(zv.name), "zv");
    EXPECT_EQ(zv.binding, 0);
    EXPECT_EQ(zvtest::Narrow(cu.name), "cu");
    EXPECT_EQ(cu.binding, 1);
    EXPECT_EQ(zv.layout.size, 128u);
    EXPECT_EQ(cu.layout.size, 928u);
    // Together the two blocks hold 29 members, and every member of "cu" has stage 3.
    EXPECT_EQ(zv.members.count + cu.members.count, 29);
    for (const zvshader_uniform& u : cu.members)
        EXPECT_EQ(u.stage, 3);
    std::map<std::string, int32> offsets = Offsets(cu);
    const std::pair<const char*, int32> expected[] = {
        {"zv_camera_position", 0},           {"zv_camera_global_up", 64},
        {"zv_camera_global_altitude", 76},   {"zv_view_up", 80},
        {"zv_light0_exposure", 176},         {"zv_light0_contrast_factor", 188},
        {"zv_tonebalance", 208},             {"zv_shadowmap_transform", 224},
        {"zv_shadowmap_max_distance", 736},  {"zv_shadowmap_size_inv", 748},
        {"zv_shadowmap_zoffset", 752},       {"zv_atmosphere_horizon_color", 880},
        {"zv_atmosphere_horizon_color_sun", 896}, {"zv_atmosphere_fog_strength", 908},
        {"zv_object_fadeout", 912},          {"zv_glass_transparency", 920},
    };
    for (const auto& [name, offset] : expected)
        EXPECT_EQ(offsets[name], offset) << name;
    // The product matrix follows the 64-byte modelview, which sits at offset 0.
    EXPECT_EQ(Offsets(zv)["zv_ProjectionModelviewMatrix"], 64);
}

// A second registration with true updates PackedArrays but does not rebuild the blocks: "cu" keeps
// 27 members and the same offsets. Only after ShutdownShaders empties the list does registering
// again build the blocks anew, with the same offsets and size.
TEST_F(BuiltinUniforms, RegistrationHappensOnceAndShutdownStartsAfresh)
{
    const std::map<std::string, int32> before = Offsets(Block(1));
    zvxglshader::RegisterBuiltinUniforms(true);
    EXPECT_TRUE(zvxglshader::PackedArrays());
    EXPECT_EQ(zvxglshader::BuiltinBlocks().count, 2);
    EXPECT_EQ(Block(1).members.count, 27);
    EXPECT_EQ(Offsets(Block(1)), before);

    zvxglshader::ShutdownShaders();
    EXPECT_EQ(zvxglshader::BuiltinBlocks().count, 0);
    zvxglshader::RegisterBuiltinUniforms(false);
    EXPECT_FALSE(zvxglshader::PackedArrays());
    EXPECT_EQ(Offsets(Block(1)), before);
    EXPECT_EQ(Block(1).layout.size, 928u);
}

TEST_F(BuiltinUniforms, ClearEmptiesABlockAndDeletesItsBuffer)
{
    // Counts destructor calls, so the test can see that Clear deletes the buffer exactly once.
    struct counted_buffer final : zvrenderer_uniform_buffer_base
    {
        explicit counted_buffer(int* deleted_) : deleted(deleted_) {}
        ~counted_buffer() override { ++*deleted; }
        void Update() override {}
        uint8* Bytes() override { return nullptr; }
        uint32 Size() const override { return 0; }
        int* deleted;
    };
    int deleted = 0;
    zvshader_uniform_block block;
    block.members.Add(zvstring("a"), zvshader_uniform::kVec4, 3);
    // The layout is computed from the members, so Clear has a non-zero size to reset.
    block.layout = zvshader_uniform_block::Layout(block.members, false);
    block.buffer = new counted_buffer(&deleted);
    block.Clear();
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(block.buffer, nullptr);
    EXPECT_EQ(block.members.count, 0);
    EXPECT_EQ(block.layout.size, 0u);
}

// The stale projection_modelview is ignored, because the product is formed at write time. Element
// 0 is 2 * 1 = 2, and element 12 is the x translation 3 scaled by 2, which gives 6.
TEST_F(BuiltinUniforms, ObjectMatricesFormTheProductAtEachWrite)
{
    zvrenderer_common_uniforms state;
    state.modelview.m[12] = 3;     // translation x
    state.projection.m[0] = 2;     // x scale
    state.projection_modelview = zvmatrix4d();  // stale
    std::vector<uint8> bytes(128, 0xAB);
    zvxglshader::WriteObjectMatrices(state, bytes.data(), uint32(bytes.size()));
    EXPECT_EQ(FloatAt(bytes, 4 * 12), 3.0f);
    EXPECT_EQ(FloatAt(bytes, 64 + 4 * 0), 2.0f);
    EXPECT_EQ(FloatAt(bytes, 64 + 4 * 12), 6.0f);
    EXPECT_EQ(FloatAt(bytes, 64 + 4 * 15), 1.0f);

    // Too small for the product: only the modelview is written.
    std::vector<uint8> small(100, 0);
    zvxglshader::WriteObjectMatrices(state, small.data(), uint32(small.size()));
    EXPECT_EQ(FloatAt(small, 4 * 12), 3.0f);
    EXPECT_EQ(FloatAt(small, 64), 0.0f);
}

// The float64 state is narrowed to float32 at each member's offset. Fade-out, glass and shadow-map
// size keep the values the default state gives them.
TEST_F(BuiltinUniforms, ViewValuesLandAtTheirOffsets)
{
    zvrenderer_common_uniforms state;
    state.camera_global_altitude = 1000.25;
    state.light_contrast_factor = 0.5;
    state.fog_strength = 0.125;
    state.horizon_colour_sun = {0.1, 0.2, 0.3};
    state.cascade_count = 3;
    state.z_offset_count = 3;
    for (uint32 i = 0; i < 8; ++i)
    {
        state.cascade_transforms[i].m[0] = float64(i + 10);
        state.z_offsets[i] = -float64(i + 1);
    }
    const uint8 kUntouched = 0x7F;
    std::vector<uint8> bytes(928, kUntouched);
    zvxglshader::WriteBuiltinUniforms(state, bytes.data(), uint32(bytes.size()));
    EXPECT_EQ(FloatAt(bytes, 76), 1000.25f);
    EXPECT_EQ(FloatAt(bytes, 188), 0.5f);
    EXPECT_EQ(FloatAt(bytes, 908), 0.125f);
    EXPECT_EQ(FloatAt(bytes, 896 + 8), 0.3f);
    EXPECT_EQ(bytes[880 + 12], kUntouched);  // a vec3 writes three floats
    EXPECT_EQ(FloatAt(bytes, 912), 20000.0f);
    EXPECT_EQ(FloatAt(bytes, 924), 0.75f);
    EXPECT_EQ(FloatAt(bytes, 748), float32(1.0 / 2048));
    // Three cascades: transforms at 224, 288, 352 and offsets at 752, 768, 784 only.
    for (uint32 i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(i);
        const bool written = i < 3;
        EXPECT_EQ(bytes[224 + 64 * i] != kUntouched, written);
        EXPECT_EQ(bytes[752 + 16 * i] != kUntouched, written);
        if (written)
        {
            EXPECT_EQ(FloatAt(bytes, 224 + 64 * i), float32(i + 10));
            EXPECT_EQ(FloatAt(bytes, 752 + 16 * i), -float32(i + 1));
        }
    }
    // Byte 756 lies 4 bytes into the first offset's 16-byte slot; only one float is written per
    // element.
    EXPECT_EQ(bytes[756], kUntouched);  // the array stride leaves the gaps alone
}

TEST_F(BuiltinUniforms, MembersThatDoNotFitAreSkipped)
{
    zvrenderer_common_uniforms state;
    state.cascade_count = 8;
    state.camera_global_altitude = 5;
    // Ends inside the eighth transform: no transform is written, the earlier members are.
    std::vector<uint8> bytes(224 + 64 * 8 - 4, 0);
    zvxglshader::WriteBuiltinUniforms(state, bytes.data(), uint32(bytes.size()));
    EXPECT_EQ(FloatAt(bytes, 76), 5.0f);
    EXPECT_EQ(FloatAt(bytes, 224), 0.0f);
}
}  // namespace
