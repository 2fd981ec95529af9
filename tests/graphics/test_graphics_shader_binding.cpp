// Shader binding of lighted part graphics: the shaders chosen by the material's hint, slot by slot
// with the transparent flag, the record each callback keeps, the values the lighted callback
// writes, and the table and transform-list writers the part callbacks share.
#include "../paint/kind_recorder.h"
#include "graphics/graphics_lighted.h"
#include "graphics/graphics_shader_binding.h"
#include "renderer/zvrenderer.h"
#include "renderer/zvshader_manager.h"
#include "renderer/zvshader_materials.h"
#include "scene_data/zvxglmaterial.h"
#include "zvtest_renderer.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using zvtest::Narrow;

namespace
{
// Fixture for one lighted object whose single geometry holds one patch; each test attaches a
// material, reads the shaders LoadResources put on the patch, and tears the patch down again
// before the material goes out of scope.
class ShaderBinding : public ::testing::Test
{
protected:
    // A new recording renderer is made current before every test and released after it, so shaders
    // built and prepared in one test never meet the renderer of another.
    void SetUp() override { zvrenderer::SetCurrent(new recording_renderer); }
    void TearDown() override { zvrenderer::ReleaseCurrent(); }

    // A lighted object with one geometry of one patch of the material, its shaders attached.
    void Attach(zvxglmaterial& material)
    {
        // The one patch is named "part" like its geometry; Patch() later reaches it as element 0
        // of the geometry's patch list.
        zvslist<zvxglpatch*> patches;
        patches.Append(new zvxglpatch(zvstring("part")));
        geometry = std::make_unique<zvxglgeometry>(zvstring("part"), zvmatrix4d::Identity(), patches);
        // The material is set before LoadResources, because the shaders chosen for the patch
        // depend on the material's hint, as the hint table below checks.
        Patch().material = &material;
        lighted = std::make_unique<graphics_lighted>();
        lighted->GeometryList.Append(geometry.get());
        // This call fills the patch's shader_manager, so Shaders() has something to return only
        // after Attach.
        lighted->LoadResources(zvstring("model/"));
    }
    zvxglpatch& Patch() { return *geometry->GetPatchList()[0]; }
    zvshader_manager& Shaders() { return *Patch().shader_manager; }
    // Clears the patch's pointer to the caller's material, then drops the lighted object before
    // the geometry it lists; the hint loop calls this at the end of each case so the next Attach
    // starts from nothing.
    void TearDownPatch()
    {
        Patch().material = nullptr;
        lighted.reset();
        geometry.reset();
    }

    std::unique_ptr<zvxglgeometry> geometry;
    std::unique_ptr<graphics_lighted> lighted;
};

// Finds a uniform's byte offset by name in the built program's description; with no program data
// or no such name it records a non-fatal failure and returns 0, so the caller goes on reading from
// offset 0.
int32 OffsetOf(const zvshader& shader, const char* name)
{
    if (const zvshader_program_data* data = shader.program.Data())
        for (const zvshader_uniform& u : data->description.uniforms)
            if (Narrow(u.name) == name)
                return u.offset;
    ADD_FAILURE() << "no uniform " << name;
    return 0;
}

// Reads count floats of 4 bytes from the uniform bytes at the given offset; e.g. offset 16 and
// count 3 need bytes 16 to 27, so at least 28 bytes; when the buffer is shorter the failure is
// recorded and the values stay -1.
std::vector<float32> FloatsAt(const zvshader& shader, int64 byte, int32 count)
{
    std::vector<float32> values(size_t(count), -1.0f);
    if (byte + 4 * count <= shader.uniform_bytes.count)
        std::memcpy(values.data(), shader.uniform_bytes.items + byte, size_t(4 * count));
    else
        ADD_FAILURE() << "uniform bytes end before " << byte + 4 * count;
    return values;
}

// Expectations are narrowed to float32 so they compare equal to what the shader stored; 0.1 and
// 9.1, for example, differ between their double and float forms.
std::vector<float32> FloatList(std::initializer_list<float64> values)
{
    std::vector<float32> out;
    for (const float64 v : values)
        out.push_back(float32(v));
    return out;
}

// A null slot gives the empty name, which is what the "" depth entries of the glass and darken
// rows expect.
std::string NameOf(const zvshader* shader) { return shader ? Narrow(shader->name) : std::string(); }
}  // namespace

TEST_F(ShaderBinding, HintChoosesShadersSlotsAndFlag)
{
    // The rows show that the hint is matched regardless of case and with other words around it ("x
    // LADS-G2000I y", "glass EXTERIOR"), and that "glass interior instrument" picks the instrument
    // shader over plain glass; only the glass, darken and "decal interior" rows set the flag.
    struct hint_case
    {
        const char* hint;
        const char* main;  // slots 1 and 0
        const char* depth;
        uint8 flag;
        float64 value;  // use_dimout of darken, interior brighten of standard
    } cases[] = {
        {"x LADS-G2000I y", "lads_glass", "", 1, 0},
        {"old lads-g2000o", "lads_glass", "", 1, 0},
        {"glass EXTERIOR", "lads_glass_exterior", "", 1, 0},
        {"glass interior instrument", "lads_glass_instrument", "", 1, 0},
        {"glass interior", "lads_glass", "", 1, 0},
        {"DimOut", "lads_darken", "", 1, 1.0},
        {"darken", "lads_darken", "", 1, 0.0},
        {"decal interior", "lads_standard", "depth_onlynotex", 1, 1.0},
        {"interior lads-t21", "lads_standard", "depth_onlynotex", 0, 0.0},
        {"lads-o21", "lads_standard", "depth_onlynotex", 0, 0.0},
        {"", "lads_standard", "depth_onlynotex", 0, 0.0},
    };
    for (const hint_case& c : cases)
    {
        SCOPED_TRACE(c.hint);
        zvxglmaterial material;
        material.shader_hint = zvstring(c.hint);
        Attach(material);
        zvshader_manager& shaders = Shaders();
        // Slots 0 and 1 must hold the same kind of shader and slot 2 the depth shader or none; the
        // assertion after them also requires two separate instances in slots 0 and 1, which the
        // lighted test relies on.
        EXPECT_EQ(NameOf(shaders.shaders[1]), c.main);
        EXPECT_EQ(NameOf(shaders.shaders[0]), c.main);
        EXPECT_EQ(NameOf(shaders.shaders[2]), c.depth);
        EXPECT_EQ(shaders.flags, c.flag);
        ASSERT_NE(shaders.shaders[0], shaders.shaders[1]);
        // The hint reads back exactly as set, so choosing shaders leaves the material's string as
        // it was.
        EXPECT_EQ(Narrow(material.GetShaderHint()), c.hint);
        for (int32 slot = 0; slot < 2; ++slot)
        {
            zvshader* shader = shaders.shaders[slot];
            // For darken rows the value is each instance's dimout: 1 for "DimOut", 0 for plain
            // "darken".
            if (std::string(c.main) == "lads_darken")
            {
                EXPECT_EQ(static_cast<zvshader_lads_darken*>(shader)->dimout, c.value);
            }
            // Only standard-shader rows go on to the byte check, and PrepareForDraw must succeed
            // before the uniform bytes hold what the callback wrote.
            if (std::string(c.main) != "lads_standard")
                continue;
            ASSERT_TRUE(shader->PrepareForDraw(nullptr, zvshader_texture_set()));
            EXPECT_EQ(FloatsAt(*shader, OffsetOf(*shader, "uni_interior_brighten"), 1), FloatList({c.value}));
        }
        // Needed before the next iteration: material is local to this one, and the patch still
        // points at it.
        TearDownPatch();
    }
}

TEST_F(ShaderBinding, LightedMainWritesTheRecordAndTheLighting)
{
    zvxglmaterial material;
    material.shader_hint = zvstring("Interior panel");
    // Four distinct scales make the order in texcoord_scaling visible: diffuse, normal, specular,
    // luminance give 2, 3, 0.1, 5.
    material.uvscale_diffuse = 2;
    material.uvscale_normal = 3;
    material.uvscale_specular = 0.1;
    material.uvscale_luminance = 5;
    Attach(material);
    SetConstant(lighted->InputLuminance, zvvector3d{0.5, 0.25, 11});
    SetConstant(lighted->InputIllumination0, zvvector3d{1, 2, 3});
    SetConstant(lighted->InputIllumination1, zvvector3d{4, 5, 6});
    SetConstant(lighted->InputIllumination2, zvvector3d{7, 8, 9.1});
    // The inputs are set as constants before PreRender; the values checked below are what
    // preparing slot 1 then writes.
    lighted->PreRender(nullptr, 0);

    zvshader* one = Shaders().shaders[1];
    zvshader* zero = Shaders().shaders[0];
    // Slot 0's bytes are copied before slot 1 is prepared, to show afterwards that preparing one
    // instance leaves the other's bytes alone.
    const std::vector<uint8> untouched(zero->uniform_bytes.items, zero->uniform_bytes.items + zero->uniform_bytes.count);
    ASSERT_TRUE(one->PrepareForDraw(nullptr, zvshader_texture_set()));
    EXPECT_EQ(FloatsAt(*one, OffsetOf(*one, "texcoord_scaling"), 4), FloatList({2, 3, 0.1, 5}));
    // The three illumination rows lie 16 bytes apart, each three floats padded to four, so they
    // start at illumination, +16 and +32.
    const int32 illumination = OffsetOf(*one, "uni_light_illumination");
    EXPECT_EQ(FloatsAt(*one, illumination, 3), FloatList({1, 2, 3}));
    EXPECT_EQ(FloatsAt(*one, illumination + 16, 3), FloatList({4, 5, 6}));
    EXPECT_EQ(FloatsAt(*one, illumination + 32, 3), FloatList({7, 8, 9.1}));
    // The fourth luminance float is 0 for {0.5, 0.25, 11} here and 1 for {1, 1, 1} at the end of
    // the test; both values are pinned.
    EXPECT_EQ(FloatsAt(*one, OffsetOf(*one, "uni_light_luminance"), 4), FloatList({0.5, 0.25, 11, 0}));
    // "Interior panel" contains interior, and the brighten value is 1, as for "decal interior" in
    // the hint table.
    EXPECT_EQ(FloatsAt(*one, OffsetOf(*one, "uni_interior_brighten"), 1), FloatList({1.0}));
    // The other slot's shader is a separate instance: nothing reached its bytes.
    EXPECT_EQ(std::vector<uint8>(zero->uniform_bytes.items, zero->uniform_bytes.items + zero->uniform_bytes.count),
              untouched);

    // Values are read at each call, not when the shader was made.
    SetConstant(lighted->InputLuminance, zvvector3d{1, 1, 1});
    // PreRender runs again after the luminance change, and this time the untouched slot-0 instance
    // is prepared and read.
    lighted->PreRender(nullptr, 0);
    ASSERT_TRUE(zero->PrepareForDraw(nullptr, zvshader_texture_set()));
    EXPECT_EQ(FloatsAt(*zero, OffsetOf(*zero, "uni_light_luminance"), 4), FloatList({1, 1, 1, 1}));
    TearDownPatch();
}

namespace
{
// Turns an entry's m array, such as the 16 doubles of a matrix, into floats; the zvvector4d
// overload below is chosen for vectors, whose components are named rather than held in m.
template <typename E>
std::vector<float32> AsFloats(const E& entry)
{
    std::vector<float32> out;
    for (const float64 v : entry.m)
        out.push_back(float32(v));
    return out;
}
std::vector<float32> AsFloats(const zvvector4d& v) { return FloatList({v.x, v.y, v.z, v.w}); }

// For each count: a list of that many copies of the entry, written over filled bytes; the uniform
// then holds min(count, capacity) entries and the filler after them.
template <typename E, typename Write>
void ExpectListWriter(zvshader& shader, const char* uniform, int32 capacity, const E& entry, const E& filler,
                      std::initializer_list<int64> counts, Write write)
{
    // Build must succeed first: it gives the program description OffsetOf searches and the uniform
    // bytes that are read.
    ASSERT_TRUE(shader.Build());
    const int32 at = OffsetOf(shader, uniform);
    // 4 floats per vector entry and 16 per matrix, so entry i starts 16·i bytes after the uniform
    // for vectors and 64·i bytes after it for matrices.
    const int32 floats = int32(AsFloats(entry).size());
    for (const int64 count : counts)
    {
        SCOPED_TRACE(count);
        zvslist<E> list;
        for (int64 i = 0; i < count; ++i)
            list.Append(entry);
        // Every byte is set to 0x7f before writing, so an entry beyond the list shows the filler
        // only when the writer itself put it there; with yawstring count 3 and capacity 10,
        // entries 3 to 9 must come out as identities.
        std::memset(shader.uniform_bytes.items, 0x7f, size_t(shader.uniform_bytes.count));
        write(shader, list);
        // ASSERT ends this count at the first wrong entry, and the message gives its index.
        for (int64 i = 0; i < capacity; ++i)
            ASSERT_EQ(FloatsAt(shader, at + 4 * floats * i, floats), AsFloats(i < count ? entry : filler)) << i;
    }
}
}  // namespace

TEST_F(ShaderBinding, TableAndTransformListWriters)
{
    // Each shader gets a callback that does nothing and returns true, so the bytes checked are
    // written only by the static SetParameters.
    zvshader_lads_standard_ring_depth ring([](zvshader&) { return true; });
    // Capacity 64: count 70 must stop at 64 vectors, and count 32 must leave 32 zero vectors after
    // the copies.
    ExpectListWriter(ring, "uni_geometry_transform", 64, zvvector4d{7, 0.5, -1, 2}, zvvector4d{0, 0, 0, 0}, {70, 32},
                     [](zvshader& s, const zvslist<zvvector4d>& l) { zvshader_lads_standard_ring_depth::SetParameters(s, l); });
    zvshader_lads_standard_yawstring_depth yawstring([](zvshader&) { return true; });
    // Capacity 10 matrices: 12 must stop at 10, and 3 must leave 7 identities; the two lists
    // before the transforms are passed empty.
    ExpectListWriter(yawstring, "uni_transforms", 10, zvmatrix4d::FromAxisAngle(0.3, {0, 1, 0}), zvmatrix4d::Identity(),
                     {12, 3}, [](zvshader& s, const zvslist<zvmatrix4d>& l) {
                         zvshader_lads_standard_yawstring_depth::SetParameters(s, {}, {}, l);
                     });
}

TEST(ShaderRecord, TakesTheMaterialScalingAndTestsHints)
{
    zvxglpatch patch(zvstring("p"));
    graphics_lighted object;
    // With no material the scaling is 1 in x and w, the third argument becomes interior_brighten
    // unchanged, and no hint matches.
    graphics_shader_parameters record = graphics_shader_record(&object, patch, 1.0);
    EXPECT_EQ(record.object, &object);
    EXPECT_EQ(record.interior_brighten, 1.0);
    EXPECT_EQ(record.texcoord_scaling.x, 1.0);
    EXPECT_EQ(record.texcoord_scaling.w, 1.0);
    EXPECT_FALSE(graphics_hint_has(patch, "interior"));

    zvxglmaterial material;
    // A mixed-case hint still matches the lowercase words "interior" and "decal", but not "glass".
    material.shader_hint = zvstring("Decal INTERIOR");
    material.uvscale_diffuse = 4;
    material.uvscale_luminance = 0.5;
    patch.material = &material;
    // interior_brighten is 0 although the hint says interior: the record takes the value from the
    // argument, not from the hint.
    record = graphics_shader_record(&object, patch, 0.0);
    EXPECT_EQ(record.texcoord_scaling.x, 4.0);
    EXPECT_EQ(record.texcoord_scaling.w, 0.5);
    EXPECT_EQ(record.interior_brighten, 0.0);
    EXPECT_TRUE(graphics_hint_has(patch, "interior"));
    EXPECT_TRUE(graphics_hint_has(patch, "decal"));
    EXPECT_FALSE(graphics_hint_has(patch, "glass"));
    // The patch lets go of the material before both go out of scope; material is declared later,
    // so it is destroyed first.
    patch.material = nullptr;
}
