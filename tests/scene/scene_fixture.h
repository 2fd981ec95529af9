/*
 * Provides the pieces the scene tests build from. program_shader registers a shader program with a
 * chosen id, vertex attributes and samplers. test_graphics returns whatever sphere and sort offset
 * the test sets, and counts its pre-render and transform calls. MakePatch and MakeGeometry
 * assemble geometry from patches, and MarkerTexts pulls marker labels from the recorded calls.
 * SceneTest installs a recording renderer before it creates the scene; on teardown it removes each
 * graphics object before destroying the scene, then resets the scene settings and releases the
 * renderer.
 */
#pragma once
// What the scene suites build their scenes from: a material shader with a registered program of
// chosen id, attributes and samplers, a graphics object whose answers the test sets, and a scene
// on the recording renderer.
#include "paint/graphics.h"
#include "renderer/zvshader.h"
#include "renderer/zvshader_manager.h"
#include "scene/zvscene.h"
#include "scene/zvsceneobject.h"
#include "scene_data/zvxglmaterial.h"
#include "scene_data/zvxglpatch_buffer.h"
#include "scene_data/zvxglscene.h"

#include "zvtest_renderer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace scene_test
{
// Attributes are {slot, components, component type}; samplers are texture indices.
class program_shader final : public zvshader
{
public:
    program_shader(const char* name_in, int32 id, std::initializer_list<zvshader_attribute> attributes,
                   std::initializer_list<int32> samplers)
        : zvshader(zvstring(name_in), zvstring(), zvstring())
    {
        zvshader_program_data data;
        data.name = zvstring(name_in);
        for (const zvshader_attribute& attribute : attributes)
            data.description.attributes.Append(attribute);
        for (const int32 index : samplers)
            data.description.AddSampler(index, 2);
        // The chosen id is written to both the created program and the shader's program_id, so the
        // two agree no matter what id Create assigned.
        program = zvshader_program::Create(std::move(data));
        program.id = id;
        program_id = id;
    }
    // Returns the description unchanged, so this shader adds no uniforms beyond the attributes and
    // samplers set in the constructor.
    zvshader_description& DescribeUniforms(zvshader_description& description) const override { return description; }
};

class test_graphics final : public graphics
{
public:
    bool GetBoundingSphere(zvxglsphere& out) override
    {
        // The out sphere is overwritten even when has_sphere is false; only the return value tells
        // the caller whether the sphere counts.
        out = sphere;
        return has_sphere;
    }
    float64 GetSortOffset(zvxglgeometry*) override { return sort_offset; }
    void PreRender(zvcamera*, float64) override { ++pre_renders; }
    void UpdateTransform() override { ++transform_updates; }

    bool has_sphere = false;
    zvxglsphere sphere;
    float64 sort_offset = 0;
    int pre_renders = 0;
    int transform_updates = 0;
};

// A patch of positions (3 floats in slot 0) in a buffer of its own, around the given point.
inline zvxglpatch* MakePatch(const zvvector3d& center, float64 radius)
{
    auto* patch = new zvxglpatch;
    patch->AddVertexAttribute(zvvertex_layout::kSlotPosition, 3);
    patch->buffer = std::make_shared<zvxglpatch_buffer>();
    patch->sphere.center = center;
    patch->sphere.radius = radius;
    // The box is the cube that bounds the sphere: a centre of (1,2,3) with radius 0.5 gives
    // (0.5,1.5,2.5) to (1.5,2.5,3.5).
    patch->box.minimum = {center.x - radius, center.y - radius, center.z - radius};
    patch->box.maximum = {center.x + radius, center.y + radius, center.z + radius};
    return patch;
}

inline zvxglgeometry* MakeGeometry(const char* name, std::initializer_list<zvxglpatch*> patches)
{
    zvslist<zvxglpatch*> list;
    for (zvxglpatch* patch : patches)
        list.Append(patch);
    // The geometry gets an identity transform and holds the patches in the order they were given.
    return new zvxglgeometry(zvstring(name), zvmatrix4d::Identity(), list);
}

inline std::vector<std::string> MarkerTexts(const std::vector<zvtest_renderer_call>& calls)
{
    std::vector<std::string> markers;
    for (const zvtest_renderer_call& call : calls)
        if (call.name == "BeginMarker" || call.name == "EndMarker")
            markers.push_back(call.texts[0]);
    return markers;
}

class SceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The renderer becomes current before the scene is made, so the scene is built against the
        // recording renderer.
        renderer = new recording_renderer;
        zvrenderer::SetCurrent(renderer);
        view = &renderer->view_block;
        scene = std::make_unique<zvscene>();
        camera.SetPerspective(1.0, 1.0, 0.1, 1e7);
        camera.SetLookAt({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
        camera.Update();
        // The second camera's orthographic box spans -1 to 1 on both axes and 0.1 to 10 in depth.
        size_camera.SetOrthographic(-1, 1, -1, 1, 0.1, 10);
        size_camera.Update();
    }
    void TearDown() override
    {
        // The loop walks a copy of the object list, because RemoveObject may change
        // graphics_objects while it runs.
        for (zvsceneobject_graphics* object : std::vector<zvsceneobject_graphics*>(
                 scene->graphics_objects.begin(), scene->graphics_objects.end()))
            scene->RemoveObject(object->id);
        scene.reset();
        // Settings go back to their defaults, so one test's changes don't carry into the next.
        zvscene_settings::Current() = zvscene_settings();
        zvrenderer::ReleaseCurrent();
    }

    zvsceneobject_graphics* Create(graphics* owner, zvxglgeometry* geometry,
                                   zvscene_draw_filter filter = zvsceneobject_graphics::InteriorDrawFilter)
    {
        zvslist<zvscene_object_id> out;
        const int32 id = scene->CreateGraphicsObject(owner, geometry, zvmatrix4d::Identity(), 7, false, true,
                                                     std::move(filter), out);
        // The new object is found by the id that creation returns; out collects any further ids
        // and is thrown away.
        return static_cast<zvsceneobject_graphics*>(scene->GetObject(id));
    }

    recording_renderer* renderer = nullptr;
    zvrenderer_common_uniforms* view = nullptr;
    std::unique_ptr<zvscene> scene;
    zvcamera camera;
    zvcamera size_camera;
};
}  // namespace scene_test
