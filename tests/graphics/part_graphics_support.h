#pragma once
// What the tests of part graphics share: a geometry of one patch with a material, the uniform
// values a shader's callback wrote, and the golden check of registered part-graphics types.
#include "paint/graphics.h"
#include "renderer/zvshader.h"
#include "renderer/zvshader_manager.h"
#include "renderer/zvxglshader.h"
#include "scene_data/zvxglmaterial.h"
#include "zvtest_renderer.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A geometry whose one patch uses the material (not owned; null for none).
inline std::unique_ptr<zvxglgeometry> OnePatchGeometry(zvxglmaterial* material)
{
    zvslist<zvxglpatch*> patches;
    patches.Append(new zvxglpatch(zvstring("part")));
    patches[0]->material = material;
    return std::make_unique<zvxglgeometry>(zvstring("part"), zvmatrix4d::Identity(), patches);
}

inline void ExpectPointNear(const zvvector3d& actual, const zvvector3d& expected, float64 tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline zvshader_manager& ShadersOf(zvxglgeometry& geometry) { return *geometry.GetPatchList()[0]->shader_manager; }

// Two separate instances of Main in slots 1 and 0, Depth in slot 2, the flag 0.
template <typename Main, typename Depth>
void ExpectShaderSlots(zvxglgeometry& geometry)
{
    zvshader_manager& shaders = ShadersOf(geometry);
    EXPECT_EQ(shaders.flags, 0);
    EXPECT_NE(dynamic_cast<Main*>(shaders.shaders[1]), nullptr);
    EXPECT_NE(dynamic_cast<Main*>(shaders.shaders[0]), nullptr);
    EXPECT_NE(shaders.shaders[0], shaders.shaders[1]);
    EXPECT_NE(dynamic_cast<Depth*>(shaders.shaders[2]), nullptr);
}

// A part of type Part whose one-patch geometry has a material of its own, with a recording
// renderer current for the test.
template <typename Part>
class PartShaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        zvrenderer::SetCurrent(new recording_renderer);
        geometry = OnePatchGeometry(&material);
        part.GeometryList.Append(geometry.get());
    }
    void TearDown() override
    {
        geometry.reset();
        zvrenderer::ReleaseCurrent();
    }
    // InitTransform and LoadResources, as the model manager calls them, with that material hint.
    void Load(const char* hint)
    {
        material.shader_hint = zvstring(hint);
        part.InitTransform();
        part.LoadResources(zvstring("model/"));
    }
    zvshader& Slot(int32 slot) { return *ShadersOf(*geometry).shaders[slot]; }

    Part part;
    zvxglmaterial material;
    std::unique_ptr<zvxglgeometry> geometry;
};

// Fills the uniform block with a marker, runs the shader's callback and returns the named
// uniform's floats (count of them, stride 4 bytes; a mat3 column takes 4 floats).
inline std::vector<float32> UniformAfterCallback(zvshader& shader, const char* name, int32 count)
{
    std::memset(shader.uniform_bytes.items, 0x7f, size_t(shader.uniform_bytes.count));
    EXPECT_TRUE(shader.PrepareForDraw(nullptr, zvshader_texture_set()));
    int32 offset = -1;
    if (const zvshader_program_data* data = shader.program.Data())
        for (const zvshader_uniform& u : data->description.uniforms)
            if (zvtest::Narrow(u.name) == name)
                offset = u.offset;
    std::vector<float32> values;
    if (offset < 0 || offset + 4 * count > shader.uniform_bytes.count)
    {
        ADD_FAILURE() << "no uniform " << name;
        return values;
    }
    values.resize(size_t(count));
    std::memcpy(values.data(), shader.uniform_bytes.items + offset, 4 * size_t(count));
    return values;
}

// "Property:type ..." of a type's own properties in registration order.
inline std::string PropertyList(const zvtypeinfo& type)
{
    std::string listed;
    for (zv2propertyinfo* property : type.properties)
        listed += (listed.empty() ? "" : " ") + zvtest::Narrow(zvstring(property->name)) + ":" +
                  zvtest::Narrow(property->GetTypeName());
    return listed;
}

// A part-graphics class made by name through graphics: its type, its parent and its own
// properties ("Property:type ..." in registration order).
inline void ExpectPartType(const std::string& name, const std::string& parent, const std::string& properties)
{
    zvtyped_pointer made = graphics::StaticTypeInfo()->CreateObjectByName(zvstring(name.c_str()));
    ASSERT_NE(made.object, nullptr) << name;
    std::unique_ptr<graphics> node(static_cast<graphics*>(made.object));
    zvtypeinfo* type = node->GetTypeInfo();
    EXPECT_EQ(type, made.type);
    EXPECT_EQ(zvtest::Narrow(zvstring(type->name)), name);
    EXPECT_EQ(type->id, zvstring_literal(name.c_str(), uint32(name.size())).hash);
    ASSERT_EQ(type->bases.count, 1) << name;
    EXPECT_EQ(zvtest::Narrow(zvstring(type->bases[0]->name)), parent) << name;
    EXPECT_EQ(PropertyList(*type), properties) << name;
}
