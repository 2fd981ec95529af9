/*
 * Checks how the scene manages its objects, using the SceneTest fixture's scene, recording
 * renderer, cameras and Create helper. Ids are allocated from 1 upward and reused after release;
 * the id table and the free pool double when full; and removing an object also clears its static
 * cell entries, glow lights and water surfaces. Graphics objects upload each geometry once, take
 * their world volumes from the owner's transform in Update, and are then culled by distance, by
 * shadow caster radius and by visibility. Cull places visible patches into opaque or transparent
 * queues, and Draw filters patches by their interior hint.
 */
#include "scene_fixture.h"

#include "zvtest_support.h"

using namespace scene_test;

namespace
{
class SceneObjects : public SceneTest
{
};

// Three objects get ids 1, 2 and 3; once 2 is removed, the next creation reuses 2, while
// graphics_objects keeps 1 and 3 in their original order.
TEST_F(SceneObjects, IdsStartAtOneAndAReleasedIdIsTheNextOne)
{
    test_graphics owner;
    zvslist<zvscene_object_id> out;
    std::vector<int32> ids;
    for (int i = 0; i < 3; ++i)
        ids.push_back(scene->CreateGraphicsObject(&owner, nullptr, zvmatrix4d::Identity(), 1, false, true, nullptr, out));
    EXPECT_EQ(ids, (std::vector<int32>{1, 2, 3}));
    ASSERT_EQ(out.Count(), 3);
    EXPECT_EQ(out[1].id, 2);
    EXPECT_EQ(out[1].object, scene->GetObject(2));
    // The list at index 6 grows with each graphics object created, as does graphics_objects.
    EXPECT_EQ(scene->object_lists[6].Count(), 3);
    EXPECT_EQ(scene->graphics_objects.Count(), 3);

    scene->RemoveObject(2);
    EXPECT_EQ(scene->GetObject(2), nullptr);
    EXPECT_EQ(scene->object_lists[6].Count(), 2);
    EXPECT_EQ(scene->graphics_objects.Count(), 2);
    EXPECT_EQ(scene->graphics_objects[1]->id, 3);  // order kept
    EXPECT_EQ(scene->CreateGraphicsObject(&owner, nullptr, zvmatrix4d::Identity(), 1, false, true, nullptr, out), 2);
}

// Filling ids 1 to 16384 doubles the table to 32768; the first AllocateId after that fills the
// pool with 16385 to 32768, highest first, and hands out 16385, leaving 16383 ids with 16386 last.
TEST_F(SceneObjects, TheIdTableAndThePoolDoubleWhenFull)
{
    zvtest::log_capture log("scene_ids");
    // Registering objects of no kind: the table grows at the 16384th id.
    std::vector<std::unique_ptr<zvsceneobject_graphics>> objects;
    int32 last = 0;
    for (int32 i = 1; i <= 16384; ++i)
    {
        objects.push_back(std::make_unique<zvsceneobject_graphics>(0x20, true, zvstring("o"), nullptr, nullptr,
                                                                   zvmatrix4d::Identity(), nullptr, false, 0));
        last = scene->RegisterObject(1, objects.back().get());
    }
    EXPECT_EQ(last, 16384);
    EXPECT_EQ(scene->id_table.Count(), 32768);
    EXPECT_EQ(log.Count("resize to id = 16384 -> 32768 32768"), 1);
    // Before the first AllocateId, the pool is still empty even though the table has grown.
    EXPECT_EQ(scene->free_ids.Count(), 0);

    EXPECT_EQ(scene->AllocateId(), 16385);
    EXPECT_EQ(scene->id_limit, 32768);
    ASSERT_EQ(scene->free_ids.Count(), 16383);
    EXPECT_EQ(scene->free_ids[0], 32768);
    EXPECT_EQ(scene->free_ids[16382], 16386);
    scene->object_lists[1].Clear();  // the objects are the test's
}

// Releasing 0, a negative id, an id above id_limit or an id already free changes nothing; a failed
// registration takes no id; a second release of the same id is ignored; and the released id is the
// next one allocated.
TEST_F(SceneObjects, ReleaseIgnoresZeroIdsAboveTheLimitAndFreeIds)
{
    const int32 taken = scene->AllocateId();
    const int64 before = scene->free_ids.Count();
    for (const int32 id : {0, -4, scene->id_limit + 1, 5})  // 5 is still free
        scene->ReleaseId(id);
    EXPECT_EQ(scene->free_ids.Count(), before);
    zvsceneobject_graphics stray(0x20, true, zvstring("stray"), nullptr, nullptr, zvmatrix4d::Identity(), nullptr,
                                 false, 0);
    // Kind 9 is refused with -1, and the pool count shows that no id was consumed.
    EXPECT_EQ(scene->RegisterObject(9, &stray), -1);
    EXPECT_EQ(scene->free_ids.Count(), before);
    scene->ReleaseId(taken);
    scene->ReleaseId(taken);
    EXPECT_EQ(scene->free_ids.Count(), before + 1);
    EXPECT_EQ(scene->AllocateId(), taken);
}

// Removing an object drops only the cell entries that point at it and the glow light with its id;
// an id that belongs to no object but matches a water surface removes that surface instead.
TEST_F(SceneObjects, RemoveObjectForgetsCellEntriesAndFallsBackToWaterSurfaces)
{
    test_graphics owner;
    zvsceneobject_graphics* object = Create(&owner, nullptr);
    scene->static_cell_count = 1;
    scene->static_cells[0].entries.Append({3, object});
    scene->static_cells[0].entries.Append({3, nullptr});
    auto* water = new zvscene_water_surface;
    water->id = 40;
    scene->water_surfaces.Append(water);
    auto* glow = new zvscene_glow_light;
    glow->id = object->id;
    scene->glow_lights.Append(glow);

    scene->RemoveObject(object->id);
    // The entry with a null object survives; only the entry for the removed object goes.
    EXPECT_EQ(scene->static_cells[0].entries.Count(), 1);
    EXPECT_EQ(scene->glow_lights.Count(), 0);
    EXPECT_EQ(scene->object_lists[6].Count(), 0);
    EXPECT_EQ(scene->water_surfaces.Count(), 1);
    scene->RemoveObject(40);
    EXPECT_EQ(scene->water_surfaces.Count(), 0);
    scene->RemoveObject(-1);  // nothing
}

// The name is the owner's name, an underscore and the geometry's name (body_hull); a second object
// on the same geometry uploads nothing more, even after its patch is given a fresh buffer, while a
// different geometry uploads once more.
TEST_F(SceneObjects, AGeometryIsUploadedOnceForAllItsObjects)
{
    zvxglpatch* patch = MakePatch({0, 0, 0}, 1);
    std::unique_ptr<zvxglgeometry> geometry(MakeGeometry("hull", {patch}));
    test_graphics owner;
    owner.Name = zvstring("body");
    zvsceneobject_graphics* first = Create(&owner, geometry.get());
    EXPECT_EQ(renderer->Recorded("CreateMeshBuffers").size(), 1u);
    EXPECT_EQ(first->name, zvstring("body_hull"));
    // A fresh buffer would be uploaded again if the geometry were taken as new.
    patch->buffer = std::make_shared<zvxglpatch_buffer>();
    Create(&owner, geometry.get());
    EXPECT_EQ(renderer->Recorded("CreateMeshBuffers").size(), 1u);
    std::unique_ptr<zvxglgeometry> other(MakeGeometry("gear", {MakePatch({0, 0, 0}, 1)}));
    Create(&owner, other.get());
    EXPECT_EQ(renderer->Recorded("CreateMeshBuffers").size(), 2u);
}

// A radius of -1 marks an object with no volume: Update still calls the owner's pre-render but not
// its transform update, so the world matrix keeps x = 0 despite the owner's 50, and Cull rejects
// it in both the normal and the depth pass.
TEST_F(SceneObjects, AnObjectWithoutVolumeStaysInPlaceAndFailsEveryCull)
{
    test_graphics owner;
    owner.world_transform.m[12] = 50;
    zvsceneobject_graphics* object = Create(&owner, nullptr);
    EXPECT_EQ(object->local_volume.sphere.radius, -1);
    object->Update(camera);
    EXPECT_EQ(owner.pre_renders, 1);
    EXPECT_EQ(owner.transform_updates, 0);
    EXPECT_EQ(object->world_matrix.m[12], 0);
    EXPECT_FALSE(object->Cull(camera, size_camera, false, false, 0, nullptr, 6));
    EXPECT_FALSE(object->Cull(camera, size_camera, false, true, 0, nullptr, 6));
}

// A patch centred at x = 1 with half-size 0.5, moved by the owner's 100, gives a world centre of
// 101, a box maximum of 101.5 and a box minimum of 100.5.
TEST_F(SceneObjects, UpdatePlacesTheObjectAndItsPatchVolumes)
{
    zvxglpatch* patch = MakePatch({1, 0, 0}, 0.5);
    std::unique_ptr<zvxglgeometry> geometry(MakeGeometry("hull", {patch}));
    geometry->sphere = {{1, 0, 0}, 0.5};
    geometry->box = patch->box;
    test_graphics owner;
    owner.world_transform.m[12] = 100;
    zvsceneobject_graphics* object = Create(&owner, geometry.get());
    ASSERT_EQ(object->patch_entries.Count(), 1);
    object->Update(camera);
    EXPECT_EQ(owner.transform_updates, 1);
    EXPECT_DOUBLE_EQ(object->world_volume.sphere.center.x, 101);
    EXPECT_DOUBLE_EQ(object->patch_entries[0].world_volume.sphere.center.x, 101);
    EXPECT_DOUBLE_EQ(object->patch_entries[0].world_volume.box.maximum.x, 101.5);
    zvxglbox box;
    object->GetBox(box);
    EXPECT_DOUBLE_EQ(box.minimum.x, 100.5);
}

// The owner's sphere, centre (0, 2, 0) and radius 3, sets the local box (y from 2 - 3 = -1, x up
// to 0 + 3 = 3) and becomes the patch's sphere too.
TEST_F(SceneObjects, TheGraphicsSphereBoundsTheObjectAndEveryPatch)
{
    zvxglpatch* patch = MakePatch({1, 0, 0}, 0.5);
    std::unique_ptr<zvxglgeometry> geometry(MakeGeometry("hull", {patch}));
    test_graphics owner;
    owner.has_sphere = true;
    owner.sphere = {{0, 2, 0}, 3};
    zvsceneobject_graphics* object = Create(&owner, geometry.get());
    EXPECT_DOUBLE_EQ(object->local_volume.box.minimum.y, -1);
    EXPECT_DOUBLE_EQ(object->local_volume.box.maximum.x, 3);
    ASSERT_EQ(object->patch_entries.Count(), 1);
    EXPECT_DOUBLE_EQ(object->patch_entries[0].local_volume.sphere.radius, 3);
    EXPECT_TRUE(object->patch_entries[0].interior);  // no material: interior
    EXPECT_EQ(object->model_id, 7);
}

struct distance_case
{
    float64 distance;
    bool queued;
};

class CullDistance : public SceneTest, public ::testing::WithParamInterface<distance_case>
{
};

// The limit is |c - p|^2 < r^2 + max^2, not (r + max)^2.
TEST_P(CullDistance, SumOfSquaresRule)
{
    test_graphics owner;
    owner.has_sphere = true;
    owner.sphere = {{0, 0, 0}, 10};
    owner.world_transform.m[12] = GetParam().distance;
    zvsceneobject_graphics* object = Create(&owner, nullptr);
    object->Update(camera);
    EXPECT_EQ(object->Cull(camera, size_camera, false, false, 0, nullptr, 6), GetParam().queued);
}

INSTANTIATE_TEST_SUITE_P(Scene, CullDistance,
                         ::testing::Values(distance_case{100000.0004, true}, distance_case{100000.001, false},
                                           distance_case{100009.0, false}));

// In a depth pass (fifth argument true), a caster of radius 2 is kept while the minimum radius is
// 2 and dropped at 2.0001; an invisible object is dropped even with a minimum of 0.
TEST_F(SceneObjects, DepthPassesKeepCastersFromTheMinimumRadiusOn)
{
    test_graphics owner;
    owner.has_sphere = true;
    owner.sphere = {{0, 0, 0}, 2};
    owner.world_transform.m[12] = 200000;  // beyond the draw distance: depth passes do not ask it
    zvsceneobject_graphics* object = Create(&owner, nullptr);
    object->Update(camera);
    zvscene_settings::Current().shadow_caster_min_radius = 2;
    EXPECT_TRUE(object->Cull(camera, size_camera, false, true, 0, nullptr, 6));
    zvscene_settings::Current().shadow_caster_min_radius = 2.0001;
    EXPECT_FALSE(object->Cull(camera, size_camera, false, true, 0, nullptr, 6));
    object->visible = false;
    zvscene_settings::Current().shadow_caster_min_radius = 0;
    EXPECT_FALSE(object->Cull(camera, size_camera, false, true, 0, nullptr, 6));
}

// Patches at x = 10 and 30 are queued, the one at x = -30 is not; shader flag 1 sends glass to
// queue 7 and the opaque patch to queue 6, each keyed by its distance plus the owner's 0.25 offset
// and carrying priority 5.
TEST_F(SceneObjects, CullQueuesVisiblePatchesByTheirTransparentFlag)
{
    zvxglpatch* opaque = MakePatch({10, 0, 0}, 1);
    zvxglpatch* glass = MakePatch({30, 0, 0}, 1);
    glass->shader_manager->flags = 1;
    zvxglpatch* behind = MakePatch({-30, 0, 0}, 1);
    std::unique_ptr<zvxglgeometry> geometry(MakeGeometry("hull", {opaque, glass, behind}));
    geometry->sphere = {{0, 0, 0}, 40};
    geometry->box.minimum = {-40, -40, -40};
    geometry->box.maximum = {40, 40, 40};
    test_graphics owner;
    owner.sort_offset = 0.25;
    zvsceneobject_graphics* object = Create(&owner, geometry.get());
    object->priority = 5;
    object->Update(camera);
    zvscene_render_queues queues;
    EXPECT_TRUE(object->Cull(camera, size_camera, false, false, 0, &queues, 3));
    ASSERT_EQ(queues.queues[6].items.Count(), 1);
    ASSERT_EQ(queues.queues[7].items.Count(), 1);
    EXPECT_EQ(queues.queues[6].items[0].patch, opaque);
    EXPECT_DOUBLE_EQ(queues.queues[6].items[0].sort_key, 10.25);
    EXPECT_EQ(queues.queues[6].items[0].priority, 5);
    EXPECT_EQ(queues.queues[7].items[0].patch, glass);
    EXPECT_DOUBLE_EQ(queues.queues[7].items[0].sort_key, 30.25);
    EXPECT_TRUE(zvscene::HasQueuedItems(queues));
}

// Whether the interior filter draws a patch, by hint, radius setting, pass and view.
struct interior_case
{
    const char* hint;  // null: no material
    float64 interior_min_radius;
    bool casts_no_shadow;
    int32 pass_kind;
    bool inside_view;
    bool drawn;
};

class InteriorFilter : public SceneTest, public ::testing::WithParamInterface<interior_case>
{
};

// A patch of radius 1 is tested against each setting; the case table lists which combinations draw
// it.
TEST_P(InteriorFilter, DecidesByHintRadiusPassAndView)
{
    const interior_case& c = GetParam();
    zvxglmaterial material;
    zvxglpatch* patch = MakePatch({10, 0, 0}, 1);
    if (c.hint)
    {
        material.shader_hint = zvstring(c.hint);
        patch->material = &material;
    }
    std::unique_ptr<zvxglgeometry> geometry(MakeGeometry("cabin", {patch}));
    test_graphics owner;
    zvsceneobject_graphics* object = Create(&owner, geometry.get());
    zvscene_settings::Current().interior_min_radius = c.interior_min_radius;
    zvscene_settings::Current().interior_casts_no_shadow = c.casts_no_shadow;
    camera.inside_view = c.inside_view ? 1 : 0;
    EXPECT_EQ(object->Draw(patch, camera, c.pass_kind), c.drawn);
    patch->material = nullptr;
}

// INTERIOR and Interior both count as interior, exterior paint and paint do not, and no material
// counts as interior; interior patches are dropped when casts_no_shadow is set in pass 2, or when
// their radius is below the minimum of 5 outside the inside view.
INSTANTIATE_TEST_SUITE_P(
    Scene, InteriorFilter,
    ::testing::Values(interior_case{"glass INTERIOR", 0, false, 0, false, true},
                      interior_case{"glass INTERIOR", 0, true, 2, false, false},
                      interior_case{"glass INTERIOR", 0, true, 0, false, true},
                      interior_case{"Interior", 5, false, 0, false, false},
                      interior_case{"Interior", 5, false, 0, true, true},
                      interior_case{"exterior paint", 5, false, 0, false, true},
                      interior_case{"paint", 5, true, 2, false, true},
                      interior_case{nullptr, 5, false, 0, false, false}));
}  // namespace
