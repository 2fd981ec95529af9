// The built-in uniform blocks every generated shader declares, and the writers that fill their
// bytes from the shared uniform state.
#include "renderer/zvrenderer_uniforms.h"
#include "renderer/zvxglshader.h"

#include <cstring>
#include <initializer_list>

namespace
{
// One declared member: its name, type constant and array length.
struct builtin_member
{
    const char* name;
    int32 type;
    int32 count;
};

constexpr int32 kVec2 = zvshader_uniform::kVec2;
constexpr int32 kVec3 = zvshader_uniform::kVec3;
constexpr int32 kVec4 = zvshader_uniform::kVec4;
constexpr int32 kFloat = zvshader_uniform::kFloat;
constexpr int32 kMat4 = zvshader_uniform::kMat4;

// Two mat4s, laid out at offsets 0 and 64 in a 128-byte block.
const builtin_member kObjectMembers[] = {
    {"zv_ModelviewMatrix", kMat4, 1},
    {"zv_ProjectionModelviewMatrix", kMat4, 1},
};

// The order is the one the writer below follows.
const builtin_member kViewMembers[] = {
    {"zv_camera_position", kVec3, 1},
    {"zv_camera_direction", kVec3, 1},
    {"zv_camera_left", kVec3, 1},
    {"zv_camera_up", kVec3, 1},
    {"zv_camera_global_up", kVec3, 1},
    {"zv_camera_global_altitude", kFloat, 1},
    {"zv_view_up", kVec3, 1},
    {"zv_light0_ambient", kVec4, 1},
    {"zv_light0_diffuse", kVec4, 1},
    {"zv_light0_specular", kVec4, 1},
    {"zv_light0_world_direction", kVec3, 1},
    {"zv_light0_view_direction", kVec3, 1},
    {"zv_light0_exposure", kVec3, 1},
    {"zv_light0_contrast_factor", kFloat, 1},
    {"zv_tonemapping", kVec4, 1},
    {"zv_tonebalance", kVec4, 1},
    {"zv_shadowmap_transform", kMat4, 8},
    {"zv_shadowmap_max_distance", kFloat, 1},
    {"zv_shadowmap_fade_distance", kFloat, 1},
    {"zv_shadowmap_fade_scale", kFloat, 1},
    {"zv_shadowmap_size_inv", kFloat, 1},
    {"zv_shadowmap_zoffset", kFloat, 8},
    {"zv_atmosphere_horizon_color", kVec3, 1},
    {"zv_atmosphere_horizon_color_sun", kVec3, 1},
    {"zv_atmosphere_fog_strength", kFloat, 1},
    {"zv_object_fadeout", kVec2, 1},
    {"zv_glass_transparency", kVec2, 1},
};

// The block list points at the two blocks held in this same record. The record sits on the heap
// and never moves, so those pointers stay valid.
struct builtin_state
{
    bool packed_arrays = false;
    zvshader_uniform_block object_block;
    zvshader_uniform_block view_block;
    zvslist<zvshader_uniform_block*> blocks;
};

// Never destroyed, like the registry (see zvxglshader.cpp).
builtin_state& Builtins()
{
    static builtin_state* const state = new builtin_state();
    return *state;
}

// Every built-in member is declared for both stages (stage 3). Members are appended, so the block
// is expected to start empty.
void Fill(zvshader_uniform_block& block, const char* name, int32 binding, const builtin_member* members,
          size_t count)
{
    block.name = zvstring(name);
    block.binding = binding;
    for (size_t i = 0; i < count; ++i)
        block.members.Add(zvstring(members[i].name), members[i].type, 3, members[i].count);
}

// Writes the values as floats at the offset when all of them fit.
void Put(uint8* bytes, uint32 size, int64 offset, const float64* values, uint32 count)
{
    // The check is done in 64 bits, so large offsets cannot wrap around. A negative offset (a
    // member never laid out) or a value that would cross the end skips the whole value. For
    // example, offset 120 with 4 floats in a 128-byte block needs 136 bytes and writes nothing.
    if (offset < 0 || uint64(offset) + uint64(count) * 4 > size)
        return;
    for (uint32 i = 0; i < count; ++i)
    {
        // Doubles are narrowed to 32-bit floats, and memcpy places them whatever the alignment of
        // the bytes.
        const float32 value = float32(values[i]);
        std::memcpy(bytes + offset + 4 * i, &value, 4);
    }
}

void Put(uint8* bytes, uint32 size, int64 offset, std::initializer_list<float64> values)
{
    Put(bytes, size, offset, values.begin(), uint32(values.size()));
}

// A vec3 writes 12 bytes; the remaining 4 bytes of its 16-byte slot are left untouched.
void Put(uint8* bytes, uint32 size, int64 offset, const zvvector3d& v) { Put(bytes, size, offset, {v.x, v.y, v.z}); }

void Put(uint8* bytes, uint32 size, int64 offset, const zvvector4d& v)
{
    Put(bytes, size, offset, {v.x, v.y, v.z, v.w});
}

// The 16 values are written in the order they are stored, with no transpose.
void Put(uint8* bytes, uint32 size, int64 offset, const zvmatrix4d& m) { Put(bytes, size, offset, m.m, 16); }
}  // namespace

void zvshader_uniform_block::Clear()
{
    layout = zvshader_block_layout();
    members.Release();
    delete buffer;
    buffer = nullptr;
}

void zvxglshader::RegisterBuiltinUniforms(bool packed_arrays)
{
    builtin_state& state = Builtins();
    state.packed_arrays = packed_arrays;
    // The check uses the block list, so after ClearBuiltinBlocks has released it, a later call
    // fills and lays out the blocks again. The layout keeps the packed flag of the call that built
    // it.
    if (state.blocks.count > 0)
        return;
    state.blocks.Append(&state.object_block);
    state.blocks.Append(&state.view_block);
    Fill(state.object_block, "zv", 0, kObjectMembers, std::size(kObjectMembers));
    Fill(state.view_block, "cu", 1, kViewMembers, std::size(kViewMembers));
    // Layout writes each member's offset, which the writers below read by position.
    for (zvshader_uniform_block* block : state.blocks)
        block->layout = zvshader_uniform_block::Layout(block->members, packed_arrays);
}

bool zvxglshader::PackedArrays() { return Builtins().packed_arrays; }

const zvslist<zvshader_uniform_block*>& zvxglshader::BuiltinBlocks() { return Builtins().blocks; }

void zvxglshader::ClearBuiltinBlocks()
{
    builtin_state& state = Builtins();
    state.object_block.Clear();
    state.view_block.Clear();
    state.blocks.Release();
}

void zvxglshader::WriteObjectMatrices(const zvrenderer_common_uniforms& state, uint8* bytes, uint32 size)
{
    const zvshader_uniform_list& members = Builtins().object_block.members;
    // Nothing is written before RegisterBuiltinUniforms has declared the members.
    if (members.count < 2)
        return;
    Put(bytes, size, members[0].offset, state.modelview);
    // Formed here: the stored product is current only after SetModelviewProjection.
    Put(bytes, size, members[1].offset, zvmatrix4d::Multiply(state.projection, state.modelview));
}

void zvxglshader::WriteBuiltinUniforms(const zvrenderer_common_uniforms& state, uint8* bytes, uint32 size)
{
    const zvshader_uniform_list& members = Builtins().view_block.members;
    // The writer addresses the members by fixed position (0 to 26), so all of them must be
    // present.
    if (members.count < int64(std::size(kViewMembers)))
        return;
    // A member whose offset is still -1 stays negative here, and Put then skips it.
    auto at = [&members](int32 i) { return int64(members[i].offset); };
    Put(bytes, size, at(0), state.camera_position);
    Put(bytes, size, at(1), state.camera_direction);
    Put(bytes, size, at(2), state.camera_left);
    Put(bytes, size, at(3), state.camera_up);
    Put(bytes, size, at(4), state.camera_global_up);
    Put(bytes, size, at(5), {state.camera_global_altitude});
    Put(bytes, size, at(6), state.view_up);
    Put(bytes, size, at(7), state.light_ambient);
    Put(bytes, size, at(8), state.light_diffuse);
    Put(bytes, size, at(9), state.light_specular);
    Put(bytes, size, at(10), state.light_world_direction);
    Put(bytes, size, at(11), state.light_view_direction);
    Put(bytes, size, at(12), state.light_exposure);
    Put(bytes, size, at(13), {state.light_contrast_factor});
    Put(bytes, size, at(14), state.tone_mapping);
    Put(bytes, size, at(15), state.tone_balance);
    // Only the valid cascades, and only when all of them fit.
    const uint32 cascades = state.cascade_count < 8 ? state.cascade_count : 8;
    if (at(16) >= 0 && uint64(at(16)) + 64ull * cascades <= size)
        for (uint32 i = 0; i < cascades; ++i)
            Put(bytes, size, at(16) + 64 * i, state.cascade_transforms[i]);
    Put(bytes, size, at(17), {state.shadow_max_distance});
    Put(bytes, size, at(18), {state.shadow_fade_distance});
    Put(bytes, size, at(19), {state.shadow_fade_scale});
    Put(bytes, size, at(20), {state.shadow_map_size_inv});
    // Elements at the standard array stride of 16 bytes.
    const uint32 offsets = state.z_offset_count < 8 ? state.z_offset_count : 8;
    // The check ends at the last element's 4 bytes, not at the full stride. For example, 8 offsets
    // starting at 752 need 752 + 112 + 4 = 868 bytes.
    if (offsets > 0 && at(21) >= 0 && uint64(at(21)) + 16ull * (offsets - 1) + 4 <= size)
        for (uint32 i = 0; i < offsets; ++i)
            Put(bytes, size, at(21) + 16 * i, {state.z_offsets[i]});
    Put(bytes, size, at(22), state.horizon_colour);
    Put(bytes, size, at(23), state.horizon_colour_sun);
    Put(bytes, size, at(24), {state.fog_strength});
    // Two values are read through the pointer form of Put.
    Put(bytes, size, at(25), state.object_fadeout, 2);
    Put(bytes, size, at(26), state.glass_transparency, 2);
}
