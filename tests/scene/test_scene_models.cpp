// Scene models: the id pool, the load paths, adding and removing with objects and glow lights,
// placing, the state messages and the state update.
#include "graphics/graphics_pointlight.h"
#include "scene/zvscene_pointlight.h"
#include "scene/zvscenemodel.h"
#include "scene_fixture.h"
#include "scene_models_fixture.h"
#include "tools/zv_pointlight_data.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>

namespace fs = std::filesystem;
using scene_test::SceneTest;

namespace
{
// Quiet NaN fed into validated messages to show they are refused.
const float64 kNaN = std::numeric_limits<float64>::quiet_NaN();

// Ids start at 1 and the limit at 32; taking id 33 doubles the limit to 64. Releasing an id twice,
// id 0 or id 65 (above the limit) changes nothing, and the next Take returns the lowest freed id,
// 5, before going on at 34.
TEST(SceneModelIds, CountUpDoubleAndReuse)
{
    zvscenemodel_id_pool pool;
    EXPECT_EQ(pool.Take(), 1);
    for (int32 expected = 2; expected <= 32; ++expected)
        ASSERT_EQ(pool.Take(), expected);
    EXPECT_EQ(pool.Limit(), 32);
    EXPECT_EQ(pool.Take(), 33);
    EXPECT_EQ(pool.Limit(), 64);
    pool.Release(5);
    pool.Release(5);  // already free
    pool.Release(0);
    pool.Release(65);
    EXPECT_EQ(pool.Take(), 5);
    EXPECT_EQ(pool.Take(), 34);
}

// Create takes its id from one pool shared by every model, and deleting the model gives it back,
// so the next Create gets the same id.
TEST(SceneModelIds, ModelsTakeAndReturnProcessIds)
{
    std::unique_ptr<zvscenemodel> first(zvscenemodel::Create(zvstring("a")));
    const int32 id = first->id;
    EXPECT_GE(id, 1);
    first.reset();
    std::unique_ptr<zvscenemodel> second(zvscenemodel::Create(zvstring("b")));
    EXPECT_EQ(second->id, id);
}

// In these cases the base folder is the first folder listed, with a slash added when it lacks one,
// or ./ when the list is empty, whether or not the folder exists.
TEST(SceneModelPaths, BaseFolderAndDescription)
{
    fs::remove_all("smp_a");
    fs::create_directories("smp_a");
    zvtest::WriteFile("smp_a/m.zvd", "x");
    zvtest::WriteFile("smp_a/empty.zvd", "");
    // One case: the search folders, the description name, the expected base folder and the
    // expected description path.
    struct path_case
    {
        std::vector<std::string> folders;
        std::string description;
        std::string base;
        std::string found;
    };
    // A found file is named by its folder as given plus / and name.zvd, so smp_a/ gives
    // smp_a//m.zvd; when no folder holds a non-empty file, as for missing and the empty empty.zvd,
    // the path falls back to the base folder.
    const path_case cases[] = {
        {{"smp_a/"}, "m", "smp_a/", "smp_a//m.zvd"},
        {{"smp_a"}, "m", "smp_a/", "smp_a/m.zvd"},
        {{"smp_none/", "smp_a/"}, "m", "smp_none/", "smp_a//m.zvd"},
        {{"smp_a/"}, "missing", "smp_a/", "smp_a/missing.zvd"},
        {{"smp_a/"}, "empty", "smp_a/", "smp_a/empty.zvd"},
        {{"smp_a/"}, "", "smp_a/", "smp_a/.zvd"},
        {{}, "m", "./", "./m.zvd"},
    };
    for (const path_case& c : cases)
    {
        // Failures name the expected path so the cases can be told apart.
        SCOPED_TRACE(c.found);
        zvslist<zvstring> folders;
        for (const std::string& f : c.folders)
            folders.Append(zvstring(f.c_str()));
        EXPECT_EQ(zvtest::Narrow(zvscene::GetModelBaseFolder(folders)), c.base);
        EXPECT_EQ(zvtest::Narrow(zvscene::FindModelDescription(zvstring(c.description.c_str()), folders)), c.found);
    }
}

// A load from a folder with no model returns null, writes null to out and gives back the id it
// took.
TEST_F(SceneTest, FailedLoadGivesNullAndReturnsTheId)
{
    zvtest::log_capture log("scene_model_fail");
    // The probe learns which id the pool hands out next.
    std::unique_ptr<zvscenemodel> probe(zvscenemodel::Create(zvstring("p")));
    const int32 next_id = probe->id;
    probe.reset();
    zvslist<zvstring> folders;
    folders.Append(zvstring("smp_nothing/"));
    // A non-null marker, so the check below shows that LoadModel writes null into out.
    zvscenemodel* out = reinterpret_cast<zvscenemodel*>(this);
    EXPECT_EQ(zvscene::LoadModel(out, zvstring("m"), zvstring("m"), folders, zvstring(), zvstring("sound/"), 1.0,
                                 1.0, true),
              nullptr);
    EXPECT_EQ(out, nullptr);
    // The failed model gave its id back.
    std::unique_ptr<zvscenemodel> after(zvscenemodel::Create(zvstring("a")));
    EXPECT_EQ(after->id, next_id);
}

// Runs each test in a fresh folder named after the test and holding objects/pointlight, made the
// working folder so relative model and light paths resolve there.
class SceneModels : public SceneTest
{
protected:
    void SetUp() override
    {
        previous_folder = fs::current_path();
        const fs::path folder = previous_folder / (std::string("scene_models_") +
                                                   testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears whatever an earlier run left in the folder.
        fs::remove_all(folder);
        fs::create_directories(folder / "objects" / "pointlight");
        // The working folder is process-wide; TearDown puts the old one back.
        fs::current_path(folder);
        // The light files must exist before SceneTest::SetUp builds the scene:
        // SceneModelsWithLights expects pointlight_resource set, while this fixture expects it
        // null.
        if (WithPointLightData())
        {
            ASSERT_EQ(WritePointLightSphere("test", "objects/pointlight/pointlight_sphere.zvb"), 0);
            ASSERT_EQ(WritePointLightSprite("test", "objects/pointlight/pointlight_color.qtx", 8), 0);
        }
        SceneTest::SetUp();
    }
    void TearDown() override
    {
        // Copies the list first, since RemoveModel drops the model from scene_models while the
        // loop would still be walking it.
        for (zvscenemodel* model : std::vector<zvscenemodel*>(scene->scene_models.begin(), scene->scene_models.end()))
            scene->RemoveModel(model);
        // The base teardown runs inside the test folder, before the working folder is restored.
        SceneTest::TearDown();
        fs::current_path(previous_folder);
    }
    virtual bool WithPointLightData() const { return false; }

    // Counts the objects in a list that carry the model's id; every object in the list is taken to
    // be a graphics object.
    int64 CountWithModel(int32 list_index, int32 model_id) const
    {
        int64 n = 0;
        for (const zvsceneobject* object : scene->object_lists[list_index])
            n += static_cast<const zvsceneobject_graphics*>(object)->model_id == model_id ? 1 : 0;
        return n;
    }

    fs::path previous_folder;
};

class SceneModelsWithLights : public SceneModels
{
protected:
    bool WithPointLightData() const override { return true; }
};

TEST_F(SceneModels, AddMakesOneObjectPerGeometryAndDropsMeshes)
{
    zvtest::log_capture log("scene_model_add");
    // LightedBody has two geometries, so two graphics objects are expected below.
    zvscenemodel* model = scene_models_test::WriteAndLoad(scene_models_test::LightedBody());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->elements.Count(), model->model_manager.DynamicObjects.Count());
    EXPECT_NE(model->universe_state, nullptr);
    EXPECT_GT(model->bounding_radius, 2.0);
    zvxglscene& geometry = model->model_manager.model_scene;
    ASSERT_EQ(geometry.geometry_list.Count(), 2);
    // Gives each geometry both meshes so the checks after AddModel can show that adding frees
    // them.
    for (zvxglgeometry* g : geometry.geometry_list)
    {
        if (!g->mesh)
            g->mesh = g->CreateMeshFromPatches();
        if (!g->mesh_collision)
            g->mesh_collision = g->CreateMeshFromPatches();
    }

    // Expected: one graphics object per geometry, each recorded in object_ids, casting shadows and
    // with a draw filter; with no point light no glow light is made.
    scene->AddModel(model, false, true);
    EXPECT_EQ(scene->object_lists[zvscene::kGraphicsList].Count(), 2);
    EXPECT_EQ(CountWithModel(zvscene::kGraphicsList, model->id), 2);
    EXPECT_EQ(model->object_ids.Count(), 2);
    EXPECT_EQ(model->glow_lights.Count(), 0);
    EXPECT_EQ(scene->glow_lights.Count(), 0);
    ASSERT_EQ(scene->scene_models.Count(), 1);
    EXPECT_EQ(scene->scene_models[0], model);
    for (const zvscene_object_id& entry : model->object_ids)
    {
        const auto* object = static_cast<const zvsceneobject_graphics*>(scene->GetObject(entry.id));
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(object->casts_shadow);
        EXPECT_TRUE(object->flag_byte);
        EXPECT_TRUE(object->draw_filter != nullptr);
    }
    for (zvxglgeometry* g : geometry.geometry_list)
    {
        EXPECT_EQ(g->mesh, nullptr);
        EXPECT_EQ(g->mesh_collision, nullptr);
        EXPECT_EQ(g->GetPatchList().Count(), 1);
    }
    EXPECT_TRUE(scene->dispatch_model_messages != nullptr);
}

TEST_F(SceneModels, EnvironmentTargetAndGraphicsOnlyLoad)
{
    zvtest::log_capture log("scene_model_env");
    zvscenemodel* model = scene_models_test::WriteAndLoad(scene_models_test::LightedBody());
    ASSERT_NE(model, nullptr);
    // From here on only the calls made by AddModel are recorded.
    renderer->ClearRecorded();
    // The second argument asks for the 256 by 256 cube map, made by one CreateCubemapFramebuffer
    // call on the model's target; the cockpit target stays 0 wide.
    scene->AddModel(model, true, false);
    EXPECT_EQ(model->environment_target.width, 256u);
    EXPECT_EQ(model->environment_target.height, 256u);
    const std::vector<zvtest_renderer_call> cubes = renderer->Recorded("CreateCubemapFramebuffer");
    ASSERT_EQ(cubes.size(), 1u);
    EXPECT_EQ(cubes[0].objects[0], &model->environment_target);
    EXPECT_EQ(model->cockpit_target.width, 0u);  // no camera in the cockpit

    zvslist<zvstring> folders;
    folders.Append(zvstring("plane/"));
    zvscenemodel* graphics_only = nullptr;
    // These flags load the model without a universe state; it still takes its own id, and as it is
    // never added to the scene the test deletes it.
    ASSERT_NE(zvscene::LoadModelFromFiles(graphics_only, zvstring("plane"), zvstring("plane"), folders,
                                          zvslist<zvstring>(), zvstring("sound/"), 1.0, 1.0, true, false, true,
                                          false),
              nullptr);
    EXPECT_EQ(graphics_only->universe_state, nullptr);
    EXPECT_NE(graphics_only->id, model->id);
    delete graphics_only;
}

TEST_F(SceneModels, MaterialsGetTheHalfGreyReflection)
{
    zvtest::log_capture log("scene_model_material");
    // Every patch of every geometry must end up with the half grey under reflection sampler 9.
    zvscenemodel* model = scene_models_test::WriteAndLoad(scene_models_test::LightedBody(), true);
    ASSERT_NE(model, nullptr);
    scene->AddModel(model, false, false);
    int checked = 0;
    for (zvxglgeometry* geometry : model->model_manager.model_scene.geometry_list)
        for (zvxglpatch* patch : geometry->GetPatchList())
        {
            ASSERT_NE(patch->material, nullptr);
            ASSERT_NE(patch->shader_manager, nullptr);
            const zvtexture reflection =
                patch->material->FindTexture(zvtexture_index::GetTable()[9].name_hash).texture;
            EXPECT_EQ(zvtest::Narrow(reflection.GetName()), "texture-reflection-half");
            ++checked;
        }
    EXPECT_GT(checked, 0);
}

// Reports one camera inside the cockpit.
class cockpit_camera : public zvuniverse
{
public:
    // Reports one camera entry pointing at this element.
    void CollectModelInfo(zvmodel_summary& summary) override { summary.cameras.Append({this, 5, 1}); }
};

TEST_F(SceneModels, CockpitCameraGetsItsTarget)
{
    zvtest::log_capture log("scene_model_cockpit");
    zvscenemodel* model = scene_models_test::WriteAndLoad(scene_models_test::LightedBody());
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->model_manager.graphics_aircraft, nullptr);
    model->model_manager.DynamicObjects.Append(new cockpit_camera);  // the model manager deletes it
    // The camera makes AddModel build a 512 by 512 cockpit target without multisampling and link
    // the aircraft graphics to it.
    scene->AddModel(model, false, false);
    EXPECT_EQ(model->cockpit_target.width, 512u);
    EXPECT_EQ(model->cockpit_target.height, 512u);
    EXPECT_EQ(model->cockpit_target.multisample_level, 0);
    EXPECT_EQ(model->model_manager.graphics_aircraft->scene_link, &model->cockpit_target);
}

TEST_F(SceneModels, RemoveTakesOnlyItsOwnObjects)
{
    zvtest::log_capture log("scene_model_remove");
    zvscenemodel* first = scene_models_test::WriteAndLoad(scene_models_test::LightedBody());
    // The plane model also has two geometries, so the list holds four objects.
    zvscenemodel* second = scene_models_test::Load("plane/", "plane");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first->id, second->id);
    scene->AddModel(first, false, false);
    scene->AddModel(second, false, false);
    ASSERT_EQ(scene->object_lists[zvscene::kGraphicsList].Count(), 4);
    const int32 second_id = second->id;

    // RemoveModel takes the pointer by reference and nulls it; only second's two objects stay, and
    // each of its ids still maps to its object.
    scene->RemoveModel(first);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(scene->object_lists[zvscene::kGraphicsList].Count(), 2);
    EXPECT_EQ(CountWithModel(zvscene::kGraphicsList, second_id), 2);
    EXPECT_EQ(scene->graphics_objects.Count(), 2);
    ASSERT_EQ(scene->scene_models.Count(), 1);
    EXPECT_EQ(scene->scene_models[0], second);
    for (const zvscene_object_id& entry : second->object_ids)
        EXPECT_EQ(scene->GetObject(entry.id), entry.object);

    // Removing a null model leaves the scene as it was.
    zvscenemodel* none = nullptr;
    scene->RemoveModel(none);
    EXPECT_EQ(scene->scene_models.Count(), 1);
}

TEST_F(SceneModelsWithLights, PointLightBecomesAGlowLight)
{
    zvtest::log_capture log("scene_model_light");
    // The fixture wrote the sphere and the sprite, so the scene has a point light resource.
    ASSERT_NE(scene->pointlight_resource, nullptr);
    zvscenemodel* first =
        scene_models_test::WriteAndLoad(scene_models_test::LightedBody() + scene_models_test::PointLight("lamp"));
    zvscenemodel* second = scene_models_test::Load("plane/", "plane");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // first's lamp adds a glow light but no graphics object; the plane brings one glow light of
    // its own, giving two in the scene.
    scene->AddModel(first, false, false);
    scene->AddModel(second, false, false);
    ASSERT_EQ(first->glow_lights.Count(), 1);
    EXPECT_EQ(scene->glow_lights.Count(), 2);
    EXPECT_EQ(first->object_ids.Count(), 2);
    zvscene_glow_light* kept = second->glow_lights[0];

    // Only the removed model's glow light leaves the scene list.
    scene->RemoveModel(first);
    ASSERT_EQ(scene->glow_lights.Count(), 1);
    EXPECT_EQ(scene->glow_lights[0], kept);
    EXPECT_EQ(scene->object_lists[zvscene::kGraphicsList].Count(), 2);
}

TEST_F(SceneModels, PointLightWithoutResourceIsSkipped)
{
    zvtest::log_capture log("scene_model_nolight");
    // Without the light files the scene has no resource, so the lamp makes no glow light while the
    // geometry objects are still added.
    ASSERT_EQ(scene->pointlight_resource, nullptr);
    zvscenemodel* model =
        scene_models_test::WriteAndLoad(scene_models_test::LightedBody() + scene_models_test::PointLight("lamp"));
    ASSERT_NE(model, nullptr);
    scene->AddModel(model, false, false);
    EXPECT_EQ(model->glow_lights.Count(), 0);
    EXPECT_EQ(scene->glow_lights.Count(), 0);
    EXPECT_EQ(model->object_ids.Count(), 2);
}

TEST_F(SceneModels, SetPositionStoresThePlacement)
{
    zvtest::log_capture log("scene_model_place");
    std::unique_ptr<zvscenemodel> model(scene_models_test::WriteAndLoad(scene_models_test::LightedBody()));
    ASSERT_NE(model, nullptr);
    // A non-zero state shows that SetPosition resets it.
    model->state = 2;
    // A quarter turn about z, whichever way the array is read, so its quaternion has x = y = 0 and
    // |w| = |z| = cos 45° = sqrt(0.5), about 0.7071.
    const zvmatrix3d quarter_turn{{0, 1, 0, -1, 0, 0, 0, 0, 1}};
    const zvvector3d at{10, 20, 6371005};
    model->SetPosition(at, quarter_turn);
    EXPECT_TRUE(model->placed);
    EXPECT_EQ(model->state, 0);
    // The position is stored both in position and in second_position.
    EXPECT_EQ(model->state_record.position.z, at.z);
    EXPECT_EQ(model->state_record.second_position.x, at.x);
    const zvquaterniond q = model->state_record.orientation;
    const float64 half = std::sqrt(0.5);
    // Signs are compared through fabs, since q and -q give the same rotation.
    EXPECT_NEAR(std::fabs(q.w), half, 1e-12);
    EXPECT_NEAR(std::fabs(q.z), half, 1e-12);
    EXPECT_NEAR(q.x, 0.0, 1e-12);
    EXPECT_NEAR(q.y, 0.0, 1e-12);
}

// ---- messages on a model that was never loaded

class SceneModelMessages : public ::testing::Test
{
protected:
    // Each test gets a model that was created but never loaded.
    void SetUp() override { model.reset(zvscenemodel::Create(zvstring("m"))); }

    // Sends one message into a pump and hands it to the model.
    template <typename Send>
    bool Deliver(Send send)
    {
        // The pump holds a single message; the reader at offset 0 reads its id and payload, and
        // the result is whatever ReceiveMessage returns.
        zvmessagepump pump(4096, false);
        send(pump);
        zvmessagepump_iterator reader(pump, 0);
        return model->ReceiveMessage(reader.Id(), reader);
    }

    std::unique_ptr<zvscenemodel> model;
};

TEST_F(SceneModelMessages, ValidatedVectorsRejectNonFiniteValues)
{
    // Message 5 sets position.
    EXPECT_TRUE(Deliver([](zvmessagepump& p) { p.SendVector3(5, {1, 2, 3}); }));
    EXPECT_EQ(model->state_record.position.y, 2.0);
    EXPECT_EQ(model->state, 0);
    // A NaN component refuses the whole vector: position keeps 1, 2, 3 and state becomes 3.
    EXPECT_FALSE(Deliver([](zvmessagepump& p) { p.SendVector3(5, {4, kNaN, 6}); }));
    EXPECT_EQ(model->state_record.position.x, 1.0);
    EXPECT_EQ(model->state_record.position.y, 2.0);
    EXPECT_EQ(model->state, 3);
    // The bad value was forwarded and then dropped.
    EXPECT_EQ(model->model_manager.message_pump.count, 0);

    // Clears state so the next refusal can be seen setting it again.
    model->state = 0;
    EXPECT_FALSE(Deliver([](zvmessagepump& p) {
        p.SendQuaternion(7, {std::numeric_limits<float64>::infinity(), 0, 0, 0});
    }));
    // The orientation keeps its identity value, w = 1.
    EXPECT_EQ(model->state_record.orientation.w, 1.0);
    EXPECT_EQ(model->state, 3);
    EXPECT_TRUE(Deliver([](zvmessagepump& p) { p.SendQuaternion(7, {0.5, 0.5, 0.5, 0.5}); }));
    EXPECT_EQ(model->state_record.orientation.x, 0.5);

    // Message 38 is not validated.
    model->state = 0;
    EXPECT_TRUE(Deliver([](zvmessagepump& p) { p.SendVector3(38, {kNaN, 1, 2}); }));
    // The NaN is stored as sent.
    EXPECT_TRUE(std::isnan(model->state_record.vector_c.x));
    EXPECT_EQ(model->state, 0);
}

TEST_F(SceneModelMessages, TableOfTargets)
{
    const uint32 group_bits = 3u << 16;  // only the low 16 bits select
    // Signal 14 sets state 1 and signal 15 sets state 2, whatever the upper bits hold.
    EXPECT_TRUE(Deliver([&](zvmessagepump& p) { p.SendSignal(group_bits | 14); }));
    EXPECT_EQ(model->state, 1);
    EXPECT_TRUE(Deliver([](zvmessagepump& p) { p.SendSignal(15); }));
    EXPECT_EQ(model->state, 2);
    // Doubles 10 to 13 become events in order, with kind equal to id - 10: id 12 gives kind 2 and
    // value 18.
    for (uint32 id = 10; id <= 13; ++id)
        EXPECT_TRUE(Deliver([&](zvmessagepump& p) { p.SendDouble(id, float64(id) * 1.5); }));
    ASSERT_EQ(model->events.Count(), 4);
    for (int32 k = 0; k < 4; ++k)
    {
        EXPECT_EQ(model->events[k].kind, k);
        float64 value = 0;
        // The value sits in the event as eight raw bytes, so it is copied out rather than cast.
        std::memcpy(&value, &model->events[k].value, 8);
        EXPECT_EQ(value, float64(k + 10) * 1.5);
    }
    // Message 28 stores its first component in values[28] and truncates the second into integer28:
    // 7.9 gives 7.
    EXPECT_TRUE(Deliver([](zvmessagepump& p) { p.SendVector4Plain(28, {2.5, 7.9, 0, 0}); }));
    EXPECT_EQ(model->state_record.values[28], 2.5);
    EXPECT_EQ(model->state_record.integer28, 7);
    // Message 16 sets flag16, puts the third component into pair16[1] and the fourth into
    // values[17].
    EXPECT_TRUE(Deliver([](zvmessagepump& p) { p.SendVector4(16, {1, 2, 3, 4}); }));
    EXPECT_TRUE(model->state_record.flag16);
    EXPECT_EQ(model->state_record.pair16[1], 3.0);
    EXPECT_EQ(model->state_record.values[17], 4.0);
    EXPECT_TRUE(Deliver([](zvmessagepump& p) { p.SendDouble(32, -8.0); }));
    EXPECT_EQ(model->state_record.values[32], -8.0);
    EXPECT_TRUE(Deliver([](zvmessagepump& p) { p.SendVector4(34, {1, 2, 3, 4}); }));
    EXPECT_EQ(model->state_record.quadruple34.w, 4.0);
    EXPECT_TRUE(Deliver([](zvmessagepump& p) { p.SendVector3(31, {7, 8, 9}); }));
    EXPECT_EQ(model->state_record.second_position.z, 9.0);

    // Message 18 carries a view record as raw bytes and appends one to view_records.
    zvscenemodel_view view;
    view.name_hash = 77;
    view.in_cockpit = 1;
    EXPECT_TRUE(Deliver([&](zvmessagepump& p) {
        p.SendBytes(18, reinterpret_cast<const uint8*>(&view), sizeof(view));
    }));
    ASSERT_EQ(model->view_records.Count(), 1);
    EXPECT_EQ(model->view_records[0].name_hash, 77u);
    EXPECT_EQ(model->view_records[0].in_cockpit, 1);
}

TEST_F(SceneModelMessages, UnlistedAndShortMessagesChangeNothing)
{
    // Ids without a target are refused.
    for (const uint32 id : {4u, 20u, 21u, 33u, 40u, 1024u})
        EXPECT_FALSE(Deliver([&](zvmessagepump& p) { p.SendVector4(id, {1, 2, 3, 4}); })) << id;
    // Too short for its target.
    EXPECT_FALSE(Deliver([](zvmessagepump& p) { p.SendDouble(5, 1.0); }));
    EXPECT_FALSE(Deliver([](zvmessagepump& p) { p.SendSignal(28); }));
    // Every field must still hold its default: zeros, identity orientation and empty lists.
    const zvscenemodel_state& s = model->state_record;
    for (const float64 v : {s.position.x, s.position.y, s.position.z, s.vector_a.x, s.vector_b.x, s.vector_c.x,
                            s.vector_d.x, s.second_position.x, s.quadruple34.x, s.pair16[0], s.pair16[1]})
        EXPECT_EQ(v, 0.0);
    for (const float64 v : s.values)
        EXPECT_EQ(v, 0.0);
    EXPECT_EQ(s.orientation.w, 1.0);
    EXPECT_EQ(s.integer28, 0);
    EXPECT_EQ(s.raw19, 0u);
    EXPECT_EQ(model->view_records.Count(), 0);
    EXPECT_EQ(model->state, 0);
    EXPECT_EQ(model->events.Count(), 0);
}

// Once a graphics receiver is registered for id 5, the message goes on to the model manager's pump
// and position is left alone.
TEST_F(SceneModelMessages, RegisteredReceiverTakesTheMessage)
{
    scene_test::test_graphics receiver;
    model->model_manager.message_receivers.Add(5).graphics_receivers.Append(&receiver);
    EXPECT_TRUE(Deliver([](zvmessagepump& p) { p.SendVector3(5, {1, 2, 3}); }));
    EXPECT_EQ(model->state_record.position.x, 0.0);
    // 32 bytes are an 8-byte header plus three 8-byte doubles.
    EXPECT_EQ(model->model_manager.message_pump.count, 32);  // forwarded: header and three doubles
}

// ---- the state update

// Publishes a position under message 5 of its group.
class publishing_element : public zvuniverse
{
public:
    // Counts each call so tests can see which models were updated.
    void WriteOutputs(zvmessagepump& pump) override
    {
        ++writes;
        pump.SendVector3(5, position);
    }
    zvvector3d position{1, 2, 3};
    int writes = 0;
};

// CollectState clears pending events, writes the time first and then each element's outputs; the
// state changes only when ApplyState reads the pump.
TEST(SceneModelUpdate, TimeFirstThenTheElements)
{
    std::unique_ptr<zvscenemodel> model(zvscenemodel::Create(zvstring("m")));
    model->model_manager.model_id = 3;
    publishing_element element;
    model->elements.Append(&element);
    model->events.AppendNew();
    zvmessagepump& pump = model->CollectState(4.5);
    EXPECT_EQ(model->events.Count(), 0);
    zvmessagepump_iterator reader(pump, 0);
    // With model_id 3, the time message's upper half is 4 and its low half is 20.
    EXPECT_EQ(reader.Id(), 4u * 65536u + 20u);
    float64 time = 0;
    std::memcpy(&time, reader.Payload(), 8);
    EXPECT_EQ(time, 4.5);
    reader.Next();
    // The element's message keeps id 5, as it was sent.
    EXPECT_EQ(reader.Id(), 5u);
    EXPECT_EQ(model->state_record.position.x, 0.0);
    model->ApplyState(pump);
    EXPECT_EQ(model->state_record.position.x, 1.0);

    element.position = {7, 7, 7};
    // UpdateTransforms collects and applies in one step, so the new position shows at once.
    model->UpdateTransforms();
    EXPECT_EQ(model->state_record.position.x, 7.0);
    // Empties the list while the local element is still alive.
    model->elements.Clear();
}

TEST_F(SceneTest, AnimateModelsSkipsPausedAndInactive)
{
    struct entry
    {
        bool active;
        bool paused;
        bool updated;
    };
    // Only an active model that is not paused gets updated.
    const entry cases[] = {{true, false, true}, {false, false, false}, {true, true, false}};
    std::vector<std::unique_ptr<zvscenemodel>> models;
    std::vector<std::unique_ptr<publishing_element>> elements;
    for (const entry& c : cases)
    {
        models.emplace_back(zvscenemodel::Create(zvstring("m")));
        elements.push_back(std::make_unique<publishing_element>());
        models.back()->active = c.active;
        models.back()->paused = c.paused;
        models.back()->elements.Append(elements.back().get());
        scene->scene_models.Append(models.back().get());
    }
    // With the last argument false, no model is updated.
    scene->AnimateModels(0, 1.0, 0, false);
    for (const auto& element : elements)
        EXPECT_EQ(element->writes, 0);
    scene->AnimateModels(0, 1.0, 0, true);
    for (size_t k = 0; k < models.size(); ++k)
    {
        EXPECT_EQ(elements[k]->writes, cases[k].updated ? 1 : 0) << k;
        EXPECT_EQ(models[k]->state_record.position.x, cases[k].updated ? 1.0 : 0.0) << k;
    }
    // The vector owns these models, so the scene's list is emptied before they are destroyed.
    scene->scene_models.Clear();
}
}  // namespace
