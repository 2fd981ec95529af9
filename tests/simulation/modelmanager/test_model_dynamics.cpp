// Completing a loaded model: sub-elements, grouping, graphics geometry, saved states; placement,
// cameras and the bounding radius.
#include "model_fixture.h"

#include "foundation/zvmessagepump.h"
#include "scene_data/test_scene_support.h"
#include "simulation/modelmanager/bodysystem.h"
#include "simulation/modelmanager/jointlinear.h"
#include "simulation/modelmanager/multibody.h"
#include "simulation/modelmanager/zvmodel_world.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "zvtest_renderer.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using mmtest::Box;
using mmtest::Calls;
using mmtest::current_renderer;
using mmtest::Object;
using mmtest::RegisterNothing;
using mmtest::Value;
using zvtest::Narrow;

// The model under test, for the hooks of the test types.
zvmodelmanager* current_model = nullptr;

// Builds the " dynamic/absorbed" suffix from the two list sizes of the watched model, or an empty
// string when no model is watched. For example, "sub a 3/0" means three elements were in
// DynamicObjects and none were absorbed when the call was made.
std::string Counts()
{
    if (!current_model)
        return "";
    return " " + std::to_string(current_model->DynamicObjects.count) + "/" +
           std::to_string(current_model->absorbed_objects.count);
}
}  // namespace

// One continuous and one discrete state; creates `Makes` sub-elements of its own type.
class dyn_maker : public zvuniverse
{
    ZV_DECLARE_TYPE(dyn_maker)
public:
    // One slot each, so every maker adds exactly one value to the continuous array and one to the
    // discrete array, the arrays that the saved states and States size from ny and nz.
    dyn_maker()
    {
        ny = 1;
        nz = 1;
    }
    // Returns Makes new makers named "<Name>_<k>", so the default Makes of zero returns an empty
    // list. The call is logged with the list sizes, so the test can see that made elements are not
    // yet in DynamicObjects when the next element is asked.
    zvslist<zvuniverse*> CreateSubElements() override
    {
        Calls().push_back("sub " + Narrow(Name) + Counts());
        zvslist<zvuniverse*> made;
        for (int32 k = 0; k < Makes; ++k)
        {
            auto* sub = new dyn_maker;
            sub->Name = Name + zvstring(("_" + std::to_string(k)).c_str());
            sub->Makes = 1;  // would show if it were asked
            made.Append(sub);
        }
        return made;
    }
    void Initialise() override { Calls().push_back("initialise " + Narrow(Name)); }
    void RegisterOutputs(zvmodelmanager& manager) override
    {
        // The id is looked up by the name "<Name>.Output". The test asks GetMessageId again for
        // the same name and expects the same nonzero id.
        OutputId = manager.GetMessageId(Name + zvstring(".Output"));
        Calls().push_back("register " + Narrow(Name));
    }
    void BuildCollision() override { Calls().push_back("collision " + Narrow(Name) + Counts()); }
    void GetContinuousState(float64* y) override
    {
        Calls().push_back("gather " + Narrow(Name));
        // Writes only y[0], which matches ny of 1. The expected call lists put every gather after
        // all build steps.
        y[0] = Value;
    }
    void SetContinuousState(float64, const float64* y) override { Value = y[0]; }
    void GetDiscreteState(float64* z) override { z[0] = Level; }
    void SetDiscreteState(const float64* z) override { Level = z[0]; }
    // Not idempotent, so a placement that skipped the saved states would show.
    void Transform(const zvvector3d& position, const zvmatrix3d&) override
    {
        // With Value 2 and a placement at x 3, one call gives Value 5 and Level 1. A second call
        // on top of that would give 8 and 2, which RepeatedPlacement would catch.
        Value += position.x;
        Level += 1.0;
    }
    void Refresh() override { Calls().push_back("refresh " + Narrow(Name)); }

    float64 Value = 0.0;
    float64 Level = 0.0;
    int32 Makes = 0;
    uint32 OutputId = 0;
};

// A camera element; InCockpit is what it reports.
class dyn_camera : public zvuniverse
{
    ZV_DECLARE_TYPE(dyn_camera)
public:
    void CollectModelInfo(zvmodel_summary& summary) override
    {
        // Each camera adds one summary entry that points at itself. GetCameras is expected to turn
        // each entry into one view, in list order, copying the name hash and the in_cockpit flag.
        zvmodel_summary_camera entry;
        entry.camera = this;
        entry.name_hash = Name.Hash();
        entry.in_cockpit = InCockpit ? 1 : 0;
        summary.cameras.Append(entry);
    }
    bool InCockpit = false;
};

// Records the graphics steps with the model's bounds at that moment.
class dyn_display : public graphics
{
    ZV_DECLARE_TYPE(dyn_display)
public:
    void Scale(float64 factor, bool flag) override
    {
        // std::to_string prints the bool as 0 or 1. The counts show how far the dynamics were
        // built when the graphics were scaled.
        Calls().push_back("scale " + Narrow(Name) + " " + std::to_string(factor) + " " + std::to_string(flag) +
                          Counts());
    }
    void InitTransform() override
    {
        // Reads current_model without a check, so this may only run while a watched_model is
        // alive. The logged length shows whether the bounds were already scaled, for example
        // 6.000000 for a box 4 long at scale 1.5.
        Calls().push_back("transform " + Narrow(Name) + " " + std::to_string(current_model->model_length));
    }
    void PrepareGeometry() override { Calls().push_back("prepare " + Narrow(Name)); }
};

namespace
{
void RegisterMaker(zvtypeinfo& type)
{
    // Exposes Value, Level and Makes by name so a description file can set them, as the clean
    // configuration test does with Value 7.
    zvproperties<dyn_maker>(type)
        .Variable("Value", &dyn_maker::Value)
        .Variable("Level", &dyn_maker::Level)
        .Variable("Makes", &dyn_maker::Makes);
}
}  // namespace

ZV_REGISTER_TYPE(dyn_maker, zvuniverse, RegisterMaker)
ZV_REGISTER_TYPE(dyn_camera, zvuniverse, RegisterNothing)
ZV_REGISTER_TYPE(dyn_display, graphics, RegisterNothing)

namespace
{
// A model under a current renderer, watched by the hooks of the test types.
struct watched_model
{
    // Declared before model, so the renderer is constructed first and destroyed after the model.
    current_renderer renderer;
    zvmodelmanager model;
    // Only one watched_model may live at a time, because construction overwrites the single global
    // pointer and destruction clears it.
    watched_model() { current_model = &model; }
    ~watched_model() { current_model = nullptr; }
};

// Allocates a T, names it and appends it to the list. The tests never delete these objects
// themselves.
template <typename T, typename B>
T* Add(zvslist<B*>& list, const char* name)
{
    T* object = new T;
    object->Name = zvstring(name);
    list.Append(object);
    return object;
}

// A display over one geometry that the model's scene owns.
dyn_display* Display(zvmodelmanager& model, const char* name, zvxglgeometry* geometry)
{
    // The same geometry pointer goes into both the scene list and the display's list.
    model.model_scene.geometry_list.Append(geometry);
    dyn_display* display = Add<dyn_display>(model.GraphicObjects, name);
    display->GeometryList.Append(geometry);
    return display;
}

rigidbody* Body(zvmodelmanager& model, const char* name, const zvvector3d& at)
{
    rigidbody* body = Add<rigidbody>(model.DynamicObjects, name);
    // R0 is set before Initialise, so the body initialises at that point.
    body->R0 = at;
    body->Initialise();
    return body;
}

// Two rigidly joined bodies, a hinged pair and a state element.
struct jointed_model : watched_model
{
    dyn_maker* maker;
    std::vector<rigidbody*> bodies;

    // A and B, two apart on x, are joined rigidly, and C and D are hinged at (0.5, 5, 0) about z.
    // After InitDynamics the tests expect one bodysystem and one zvmultibody, with all four bodies
    // moved into absorbed_objects.
    jointed_model()
    {
        maker = Add<dyn_maker>(model.DynamicObjects, "m");
        maker->Value = 2.0;
        bodies = {Body(model, "A", {0, 0, 0}), Body(model, "B", {2, 0, 0}), Body(model, "C", {0, 5, 0}),
                  Body(model, "D", {1, 5, 0})};
        jointlinear* rigid = Add<jointlinear>(model.DynamicObjects, "AB");
        rigid->Body0 = bodies[0];
        rigid->Body1 = bodies[1];
        rigid->Rigid = 1;
        multibody_joint* hinge = Add<multibody_joint>(model.DynamicObjects, "CD");
        hinge->Body0 = bodies[2];
        hinge->Body1 = bodies[3];
        hinge->R0 = {0.5, 5, 0};
        hinge->X0 = {0, 0, 1};
    }
};

// The continuous and discrete states of both lists, element after element.
std::vector<float64> States(zvmodelmanager& model)
{
    // Reads the current states of both lists through Gather at time zero, continuous before
    // discrete for each list. Two calls therefore compare equal only when every state value
    // matches.
    std::vector<float64> out;
    for (const zvslist<zvuniverse*>* list : {&model.DynamicObjects, &model.absorbed_objects})
    {
        zvuniversestate state(*list);
        state.Gather(0.0, *list);
        out.insert(out.end(), state.continuous.begin(), state.continuous.end());
        out.insert(out.end(), state.discrete.begin(), state.discrete.end());
    }
    return out;
}

// Adds up one int32 member, chosen by pointer to member (ny or nz), over every element of the
// list.
int64 Sum(const zvslist<zvuniverse*>& list, int32 zvuniverse::*size)
{
    int64 sum = 0;
    for (const zvuniverse* element : list)
        sum += element->*size;
    return sum;
}

template <typename T>
int Count(const zvslist<zvuniverse*>& list)
{
    int n = 0;
    for (zvuniverse* element : list)
        n += dynamic_cast<T*>(element) != nullptr;
    return n;
}

// Expects sub-elements to be appended after the described elements in parent order. Each must be
// marked owned, registered, and linked to the aircraft and telemetry elements, and must never be
// asked for sub-elements of its own.
TEST(ModelDynamics, SubElementsStandBehindTheDescriptionAndAreNotAskedThemselves)
{
    watched_model watched;
    zvmodelmanager& model = watched.model;
    dyn_maker* a = Add<dyn_maker>(model.DynamicObjects, "a");
    a->Makes = 2;
    Add<dyn_maker>(model.DynamicObjects, "b");
    dyn_maker* c = Add<dyn_maker>(model.DynamicObjects, "c");
    c->Makes = 1;
    Calls().clear();
    model.InitDynamics(false, false);

    std::vector<std::string> names;
    for (zvuniverse* element : model.DynamicObjects)
        names.push_back(Narrow(element->Name));
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "a_0", "a_1", "c_0"}));
    // The first three elements come from the list and are not owned; from index three on they were
    // made by a or c.
    for (int i = 0; i < 6; ++i)
    {
        auto* element = static_cast<dyn_maker*>(model.DynamicObjects[i]);
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(element->owned, i >= 3);
        if (i >= 3)
        {
            EXPECT_NE(element->OutputId, 0u);
            EXPECT_EQ(element->OutputId, model.GetMessageId(element->Name + zvstring(".Output")));
            EXPECT_EQ(element->aircraft_link, model.aircraft_element);
            EXPECT_EQ(element->telemetry_link, model.telemetry_element);
        }
    }
    ASSERT_NE(model.aircraft_element, nullptr);
    // Each parent is asked, then its made elements are initialised and registered before the next
    // parent is asked. The steady 3/0 shows that made elements join the list only afterwards.
    const std::vector<std::string> expected_start{
        "sub a 3/0", "initialise a_0", "register a_0", "initialise a_1", "register a_1",
        "sub b 3/0", "sub c 3/0",      "initialise c_0", "register c_0"};
    ASSERT_GE(Calls().size(), expected_start.size());
    EXPECT_EQ(std::vector<std::string>(Calls().begin(), Calls().begin() + 9), expected_start);
    // A call starting with "sub a_" or "sub c_" would mean a made element had been asked in turn.
    for (const std::string& call : Calls())
        EXPECT_FALSE(call.rfind("sub a_", 0) == 0 || call.rfind("sub c_", 0) == 0) << call;
}

TEST(ModelDynamics, StepsRunInOrderAndTheStatesAreSaved)
{
    // Before InitDynamics the list holds m, A, B, C, D, AB and CD, hence 7/0. The hull spans y
    // from -1 to 3, so its length of 4 scaled by 1.5 gives the 6 that InitTransform sees.
    jointed_model m;
    Display(m.model, "g", Box("hull", {{0, -1, 0}, {1, 3, 1}}));
    m.model.length_scale = 1.5;
    Calls().clear();
    m.model.InitDynamics(false, false);

    // Both systems are built before the graphics are scaled (dynamics m, AB, CD and the two systems;
    // the four bodies absorbed), the scaled bounds are known to InitTransform, the states come last.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"sub m 7/0", "scale g 1.500000 1 5/4", "transform g 6.000000",
                                                 "collision m 5/4", "prepare g", "gather m"}));
    EXPECT_EQ(Count<bodysystem>(m.model.DynamicObjects), 1);
    EXPECT_EQ(Count<zvmultibody>(m.model.DynamicObjects), 1);
    std::vector<zvuniverse*> absorbed(m.model.absorbed_objects.begin(), m.model.absorbed_objects.end());
    EXPECT_EQ(absorbed.size(), 4u);
    for (rigidbody* body : m.bodies)
        EXPECT_NE(std::find(absorbed.begin(), absorbed.end(), body), absorbed.end()) << Narrow(body->Name);

    ASSERT_NE(m.model.dynamics_state, nullptr);
    ASSERT_NE(m.model.absorbed_state, nullptr);
    EXPECT_EQ(m.model.dynamics_state->time, 0.0);
    EXPECT_EQ(m.model.absorbed_state->time, 0.0);
    // Each saved state is sized by summing ny and nz over its list. The absorbed state is expected
    // to hold 14 continuous values per body, 56 for the four.
    EXPECT_EQ(m.model.dynamics_state->continuous.count, Sum(m.model.DynamicObjects, &zvuniverse::ny));
    EXPECT_EQ(m.model.dynamics_state->discrete.count, Sum(m.model.DynamicObjects, &zvuniverse::nz));
    EXPECT_EQ(m.model.absorbed_state->continuous.count, Sum(m.model.absorbed_objects, &zvuniverse::ny));
    EXPECT_EQ(m.model.absorbed_state->continuous.count, 4 * 14);
    // Index 0 holds m's Value of 2, because m is first in DynamicObjects and the slots follow list
    // order.
    EXPECT_EQ(m.model.dynamics_state->continuous[0], 2.0);
}

TEST(ModelDynamics, GraphicsAreScaledOnlyBeyondATolerance)
{
    // 1.0005 and 0.9995 lie within the tolerance and leave both displays untouched, while 1.5
    // scales both.
    const struct
    {
        float64 scale;
        bool scaled;
    } cases[] = {{1.0005, false}, {0.9995, false}, {1.5, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.scale);
        watched_model watched;
        zvmodelmanager& model = watched.model;
        model.length_scale = c.scale;
        Display(model, "g1", Box("one", {{0, -1, 0}, {1, 3, 1}}));
        Display(model, "g2", Box("two", {{0, 0, 0}, {1, 1, 1}}));
        Calls().clear();
        model.InitDynamics(false, false);
        std::vector<std::string> scales;
        for (const std::string& call : Calls())
            if (call.rfind("scale", 0) == 0)
                scales.push_back(call);
        if (c.scaled)
        {
            // The flag prints 1 and the counts are 0/0 because no dynamics exist. The boxes
            // together span y from -1 to 3, a length of 4 and a centre of 1, which scale to 6 and
            // 1.5.
            EXPECT_EQ(scales, (std::vector<std::string>{"scale g1 1.500000 1 0/0", "scale g2 1.500000 1 0/0"}));
            EXPECT_DOUBLE_EQ(model.model_length, 6.0);
            EXPECT_NEAR(model.bounding_centre.y, 1.5, 1e-6);
        }
        else
        {
            EXPECT_TRUE(scales.empty());
            EXPECT_DOUBLE_EQ(model.model_length, 4.0);
        }
    }
}

// m's Value of 2 plus placement x 3 gives 5, with Level 1, on the first placement. The second
// placement starts again from the saved states, so every state matches the first result and placed
// stays 1.
TEST(ModelDynamics, RepeatedPlacementStartsFromTheSavedStates)
{
    jointed_model m;
    m.model.InitDynamics(false, false);
    const zvvector3d p{3, 4, 5};
    // A quarter turn about z. The next test shows it carrying the body at (1,0,0) to (0,1,0).
    const zvmatrix3d r{{0, 1, 0, -1, 0, 0, 0, 0, 1}};
    m.model.PlaceAt(p, r);
    const std::vector<float64> once = States(m.model);
    EXPECT_EQ(m.maker->Value, 5.0);
    EXPECT_EQ(m.maker->Level, 1.0);
    m.model.PlaceAt(p, r);
    EXPECT_EQ(States(m.model), once);
    EXPECT_EQ(m.model.placed, 1);
}

// Doubles of the first message under the id in the pump.
std::vector<float64> Published(const zvmessagepump& pump, uint32 id)
{
    // Walks the pump from offset 0 while the offset is below its count. Returns the payload of the
    // first message with the id, cut to whole doubles, or an empty vector when no message has that
    // id.
    for (zvmessagepump_iterator message(pump, 0); message.offset < uint64(pump.count); message.Next())
        if (message.Id() == id)
        {
            std::vector<float64> values(message.PayloadSize() / sizeof(float64));
            std::memcpy(values.data(), message.Payload(), values.size() * sizeof(float64));
            return values;
        }
    return {};
}

TEST(ModelDynamics, PlacementMovesAndTurnsAFreeBody)
{
    current_renderer renderer;
    zvmodelmanager model;
    // The body starts at R0 (1,0,0) and registers its output ids before InitDynamics.
    rigidbody* body = Body(model, "body", {1, 0, 0});
    body->RegisterOutputs(model);
    model.InitDynamics(false, false);
    const zvmatrix3d r{{0, 1, 0, -1, 0, 0, 0, 0, 1}};
    model.PlaceAt({0, 0, 6371005}, r);

    // The quarter turn about z carries (1,0,0) to (0,1,0) and gives the quaternion (√0.5, 0, 0,
    // √0.5). Up is expected to be +z at this placement.
    const float64 h = std::sqrt(0.5);
    EXPECT_NEAR(body->position.x, 0, 1e-9);
    EXPECT_NEAR(body->position.y, 1, 1e-9);
    EXPECT_NEAR(body->position.z, 6371005, 1e-6);
    EXPECT_NEAR(body->orientation.w, h, 1e-12);
    EXPECT_NEAR(body->orientation.x, 0, 1e-12);
    EXPECT_NEAR(body->orientation.y, 0, 1e-12);
    EXPECT_NEAR(body->orientation.z, h, 1e-12);
    const zvvector3d up = zvmodel_world::UpVector(model.aircraft_element);
    EXPECT_NEAR(up.x, 0, 1e-12);
    EXPECT_NEAR(up.y, 0, 1e-12);
    EXPECT_NEAR(up.z, 1, 1e-12);

    // The published point is the model origin where it was placed.
    zvmessagepump pump(100000, false);
    body->WriteOutputs(pump);
    const std::vector<float64> position = Published(pump, body->position_message);
    ASSERT_EQ(position.size(), 3u);
    EXPECT_NEAR(position[0], 0, 1e-9);
    EXPECT_NEAR(position[1], 0, 1e-9);
    EXPECT_NEAR(position[2], 6371005, 1e-6);
    const std::vector<float64> q = Published(pump, body->orientation_message);
    ASSERT_EQ(q.size(), 4u);
    // Only q[0] and q[3] are checked, both √0.5 like the body's w and z.
    EXPECT_NEAR(q[0], h, 1e-12);
    EXPECT_NEAR(q[3], h, 1e-12);
}

TEST(ModelDynamics, PlacementUndoesTheCleanConfiguration)
{
    // Calling remove_all and then create_directories starts every run from an empty folder.
    const std::string folder = "mm_dyn_clean/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The file name joins the model name "cub", set below, with "_clean.zvd". The file sets m's
    // Value to 7.
    zvtest::WriteFile(folder + "cub_clean.zvd",
                      mmtest::Description(Object("dyn_maker", "m", Value("float64", "Value", "7"))));
    jointed_model m;
    m.model.folder = zvstring(folder.c_str());
    m.model.name = zvstring("cub");
    m.model.InitDynamics(false, false);
    m.model.LoadCleanConfiguration();
    EXPECT_EQ(m.maker->Value, 7.0);
    // PlaceAt starts from the state saved by InitDynamics, Value 2, and adding x 0 keeps it at 2,
    // so the loaded 7 is undone.
    m.model.PlaceAt({0, 0, 0}, zvmatrix3d::Identity());
    EXPECT_EQ(m.maker->Value, 2.0);
}

TEST(ModelDynamics, CamerasGiveOneViewRecordEach)
{
    zvmodelmanager model;
    Add<dyn_maker>(model.DynamicObjects, "m");
    zvslist<zvscenemodel_view> views;
    // With no camera in the list, the call yields no view.
    model.GetCameras(views);
    EXPECT_EQ(views.count, 0);

    dyn_camera* inside = Add<dyn_camera>(model.DynamicObjects, "pilot");
    inside->InCockpit = true;
    dyn_camera* outside = Add<dyn_camera>(model.DynamicObjects, "chase");
    model.GetCameras(views);
    ASSERT_EQ(views.count, 2);
    const dyn_camera* cameras[] = {inside, outside};
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        const zvscenemodel_view& view = views[i];
        EXPECT_EQ(view.camera, cameras[i]);
        EXPECT_EQ(view.name_hash, cameras[i]->Name.Hash());
        EXPECT_EQ(view.active, 1);
        // For every camera, indices 6, 11 and 12 of the 19 values are expected to be 1 and the
        // rest 0.
        for (int k = 0; k < 19; ++k)
            EXPECT_EQ(view.values[k], (k == 6 || k == 11 || k == 12) ? 1.0 : 0.0) << k;
        EXPECT_EQ(view.in_cockpit, i == 0 ? 1 : 0);
    }
    // Pins the byte offset of in_cockpit, so any change to the layout of the view record fails
    // here.
    EXPECT_EQ(offsetof(zvscenemodel_view, in_cockpit), 176u);
}

TEST(ModelDynamics, BoundingRadiusIsMeasuredFromTheOriginWhereTheGeometryIsDrawn)
{
    zvmatrix4d moved = zvmatrix4d::Identity();
    // Setting m[12] to 10 moves the box 10 along x, as the expected radius shows.
    moved.m[12] = 10.0;
    // The far corner is (3,2,2), giving √(9+4+4) = √17; moved by 10 on x it is (13,2,2), giving
    // √(169+4+4). The radius is measured from the origin, not from the box centre.
    const struct
    {
        zvmatrix4d matrix;
        float64 radius;
    } cases[] = {{zvmatrix4d::Identity(), std::sqrt(17.0)}, {moved, std::sqrt(169.0 + 4 + 4)}};
    for (const auto& c : cases)
    {
        zvmodelmanager model;
        // A model without geometry reports 0.
        EXPECT_EQ(model.GetBoundingRadius(), 0.0);
        Display(model, "g", Box("box", {{1, 1, 1}, {3, 2, 2}}, c.matrix));
        EXPECT_NEAR(model.GetBoundingRadius(), c.radius, 1e-12);
    }
}
// Runs the full path from files: a scene, information with two contact spheres, and a description
// of one 2 kg body and two displays.
TEST(ModelDynamics, PreviewLoadsInitialisesAndPlacesASmallAircraft)
{
    const std::string folder = "mm_dyn_preview/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    {
        zvxglscene scene;
        scene.geometry_list.Append(Box("hull", {{-1, -2, 0}, {1, 2, 1}}));
        scene.geometry_list.Append(Box("wing", {{-3, 0, 0.5}, {3, 1, 0.6}}));
        ASSERT_TRUE(zvxglscene::Save(zvstring((folder + "plane.zvb").c_str()), scene, false, false));
    }
    zvtest::WriteFile(folder + "plane.zvc",
                      mmtest::Information("<[list_vector4_float64][ContactSpheres][(0 -1 0 0.3) (0 1 0 0.3)]>\n"));
    zvtest::WriteFile(folder + "plane.zvd",
                      mmtest::Description(Object("rigidbody", "body",
                                                 Value("float64", "Mass", "2") + Value("vector3_float64", "R0", "1 0 0")),
                                          Object("mm_display", "hull", Value("list_pointer", "GeometryList", "hull")) +
                                              Object("mm_display", "wing", Value("list_pointer", "GeometryList", "wing"))));
    zvtest::log_capture log("mm_dyn_preview");
    current_renderer renderer;
    zvmodelmanager model;
    ASSERT_TRUE(model.Load(0, zvstring((folder + "plane.zvb").c_str()), zvstring((folder + "plane.zvd").c_str()),
                           zvslist<zvstring>(), 1.0, 1.0, true, false, zvstring("sounds/"), zvstring(), false));
    ASSERT_EQ(model.information.ContactSpheres.count, 2);
    rigidbody* body = nullptr;
    for (zvuniverse* element : model.DynamicObjects)
        if (element->Name == zvstring("body"))
            body = dynamic_cast<rigidbody*>(element);
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->R0.x, 1.0);
    model.InitDynamics(true, false);

    const zvmatrix3d turn{{0, 1, 0, -1, 0, 0, 0, 0, 1}};
    // Each placement must publish the placement point itself, so the second placement, 5 further
    // on x and 5 higher, must not build on the first.
    for (const zvvector3d& p : {zvvector3d{0, 0, 6371005}, zvvector3d{5, 0, 6371010}})
    {
        model.PlaceAt(p, turn);
        zvmessagepump pump(100000, false);
        body->WriteOutputs(pump);
        const std::vector<float64> published = Published(pump, body->position_message);
        ASSERT_EQ(published.size(), 3u);
        EXPECT_NEAR(published[0], p.x, 1e-9);
        EXPECT_NEAR(published[1], p.y, 1e-9);
        EXPECT_NEAR(published[2], p.z, 1e-6);
    }
    // The test folder has no magnetic grid; the aircraft's complaint about it is not the model's.
    EXPECT_EQ(log.Count("mass: 2.000000kg"), 1);
    // Every log line that does not mention "magnetic" must be free of "ERROR".
    for (const zvtest::log_line& line : log.Lines())
    {
        if (line.text.find("magnetic") == std::string::npos)
        {
            EXPECT_EQ(line.text.find("ERROR"), std::string::npos) << line.text;
        }
    }
    // The wing reaches (3, 1, 0.6), about 3.22 from the origin (√10.36), so a radius above 3 shows
    // that the wing was counted.
    EXPECT_GT(model.GetBoundingRadius(), 3.0);
}
}  // namespace
