// The camera and the pilot's head camera: their frames, camera messages, summary entries, the head
// body and its spring and damper.
#include "avionics/cockpit/camera_elements.h"
#include "foundation/zvmessagepump.h"
#include "instrument_descriptions.h"
#include "simulation/element_type_rows.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/zvtest_simulation.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace camera_test
{
using namespace instrument_text;

// The radial coordinate of a placed model at height zero. The camera test at the end expects x to
// be this plus the height.
constexpr float64 kEarthRadius = 6371005.0;
constexpr uint32 kCameraId = 0x10012;  // message 18 of model index 0

zvvector3d Sum(const zvvector3d& a, const zvvector3d& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
// Used for unit-length and orthogonality checks.
float64 Dot(const zvvector3d& a, const zvvector3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The default tolerance of 0 makes every component compare exactly.
void ExpectVector(const zvvector3d& v, const zvvector3d& expected, float64 tolerance = 0.0)
{
    EXPECT_NEAR(v.x, expected.x, tolerance);
    EXPECT_NEAR(v.y, expected.y, tolerance);
    EXPECT_NEAR(v.z, expected.z, tolerance);
}

// Each axis must be finite and of unit length, the three must be pairwise orthogonal, and they
// must be right-handed, all to 1e-15.
void ExpectOrthonormal(const zvvector3d& x, const zvvector3d& y, const zvvector3d& z)
{
    for (const zvvector3d* v : {&x, &y, &z})
    {
        EXPECT_TRUE(std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z));
        EXPECT_NEAR(Dot(*v, *v), 1.0, 1e-15);
    }
    EXPECT_NEAR(Dot(x, y), 0.0, 1e-15);
    EXPECT_NEAR(Dot(y, z), 0.0, 1e-15);
    EXPECT_NEAR(Dot(z, x), 0.0, 1e-15);
    // Right-handed: x × y = z.
    EXPECT_NEAR(x.y * y.z - x.z * y.y, z.x, 1e-15);
    EXPECT_NEAR(x.z * y.x - x.x * y.z, z.y, 1e-15);
    EXPECT_NEAR(x.x * y.y - x.y * y.x, z.z, 1e-15);
}

// The decoded camera messages of a pump.
struct camera_message
{
    // The message id from the pump iterator.
    uint32 id = 0;
    uint32 header = 0;
    uint32 size = 0;
    uint64 name_hash = 0;
    uint64 flags = 0;
    zvvector3d position, velocity, x_axis, z_axis, direction;
    zvquaterniond orientation;
};

// Walks the pump from offset 0 until an id of 0, keeping only messages whose top four header bits
// give the camera type. Payload bytes 0 to 7 are not read.
std::vector<camera_message> Cameras(const zvmessagepump& pump)
{
    std::vector<camera_message> list;
    for (zvmessagepump_iterator at(pump, 0); at.Id() != 0; at.Next())
    {
        if ((at.HeaderWord() >> 28) != zvmessagepump::kTypeCamera)
            continue;
        camera_message m;
        m.id = at.Id();
        m.header = at.HeaderWord();
        m.size = at.PayloadSize();
        const uint8* p = at.Payload();
        // Payload layout: name hash at byte 8, flags at byte 16, then 19 doubles from byte 24. 24
        // + 19 x 8 = 176, the payload size checked below.
        std::memcpy(&m.name_hash, p + 8, 8);
        std::memcpy(&m.flags, p + 16, 8);
        float64 d[19];
        std::memcpy(d, p + 24, sizeof d);
        m.position = {d[0], d[1], d[2]};
        m.velocity = {d[3], d[4], d[5]};
        m.x_axis = {d[6], d[7], d[8]};
        m.z_axis = {d[9], d[10], d[11]};
        m.orientation = {d[12], d[13], d[14], d[15]};
        m.direction = {d[16], d[17], d[18]};
        list.push_back(m);
    }
    return list;
}

// Writes one element's outputs into a fresh pump and decodes them. A small maximum lets a test
// check what a full pump does.
std::vector<camera_message> Pass(zvuniverse& element, uint32 maximum = 10000)
{
    zvmessagepump pump(maximum, false);
    element.WriteOutputs(pump);
    return Cameras(pump);
}

// A body at rest in its initial pose, as initialisation leaves it: turned 90 degrees left about z.
struct posed_body
{
    rigidbody body;
    zvmodelmanager model;

    // The body's x axis is model y. RegisterOutputs against model id 0 then yields kCameraId.
    posed_body()
    {
        body.Name = zvstring("airframe");
        body.R0 = {1, 2, 3};
        body.B0 = zvmatrix3d{{0, 1, 0, -1, 0, 0, 0, 0, 1}};
        // Sets the body's pose from R0 and B0, so the orientation quaternion matches the turned
        // frame.
        body.Initialise();
        model.model_id = 0;
    }
};

std::string Camera(const std::string& name, const std::string& settings, const std::string& type = "camera")
{
    return Block(type, name, Body() + settings);
}

TEST(CameraElements, RegisterTheirPropertiesInOrder)
{
    constexpr uint32 kLink = 0x10000;
    // Properties must be registered in exactly this order, and only the Body link carries kLink.
    element_types::ExpectTypes({
        {"camera",
         0,
         0,
         0,
         {{"Body", kLink},
          {"R0", 0},
          {"X0", 0},
          {"Z0", 0},
          {"Direction", 0},
          {"InCockpit", 0},
          {"Description", 0},
          {"Tags", 0},
          {"MirrorCamera", 0}}},
        {"camera_head",
         0,
         3,
         0,
         {{"Kf", 0},
          {"Df", 0},
          {"Kt", 0},
          {"Dt", 0},
          {"Body", kLink},
          {"R0", 0},
          {"X0", 0},
          {"Y0", 0},
          {"Z0", 0},
          {"Direction", 0},
          {"InCockpit", 0},
          {"Description", 0},
          {"Tags", 0},
          {"Output", 0}}},
    });
    camera c;
    camera_head h;
    // A plain camera defaults to outside the cockpit, and a head camera to inside it.
    EXPECT_FALSE(c.InCockpit);
    EXPECT_TRUE(h.InCockpit);
    EXPECT_EQ(h.Kf, 10.0);
    EXPECT_EQ(h.Df, 1.0);
    EXPECT_EQ(h.Kt, 0.02);
    EXPECT_EQ(h.Dt, 0.01);
    ExpectVector(c.Direction, {1, 0, 0});
    ExpectVector(h.Y0, {0, 1, 0});
}

TEST(CameraElements, InitialisationMakesTheFrameOrthonormal)
{
    camera c;
    c.X0 = {2, 0, 0};
    c.Z0 = {0, 1, 1};
    // Worked example: X0 (2,0,0) becomes (1,0,0), and Z0 (0,1,1) becomes (0,h,h). Then y = z x x =
    // (0,1,-1)/√2, matching the y_axis values checked below.
    c.Initialise();
    const float64 h = std::sqrt(0.5);
    EXPECT_EQ(c.X0.x, 1.0);
    EXPECT_EQ(c.X0.y, 0.0);
    EXPECT_EQ(c.X0.z, 0.0);
    EXPECT_EQ(c.y_axis.x, 0.0);
    EXPECT_DOUBLE_EQ(c.y_axis.y, h);
    EXPECT_DOUBLE_EQ(c.y_axis.z, -h);
    EXPECT_EQ(c.Z0.x, 0.0);
    EXPECT_DOUBLE_EQ(c.Z0.y, h);
    EXPECT_DOUBLE_EQ(c.Z0.z, h);

    // The head's Y0 from the file is replaced; so are degenerate axes that leave no frame.
    const struct
    {
        zvvector3d x, y, z;
    } heads[] = {
        {{1, 0, 0}, {1, 0, 0}, {0, 0, 1}},
        {{1, 1, 0}, {5, 5, 5}, {0, 0, 3}},
        {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}},  // no x axis
        {{0, 0, 2}, {0, 1, 0}, {0, 0, 1}},  // z along x
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 0}},  // no z axis
    };
    // Parallel, zero or mislabelled axes must still give a finite, right-handed orthonormal frame.
    for (const auto& c2 : heads)
    {
        camera_head head;
        head.X0 = c2.x;
        head.Y0 = c2.y;
        head.Z0 = c2.z;
        head.Initialise();
        ExpectOrthonormal(head.X0, head.Y0, head.Z0);
    }
    camera_head head;
    head.Y0 = {1, 0, 0};
    // With the default X0 and Z0, the given Y0 along x is discarded and the frame comes out as the
    // identity.
    head.Initialise();
    ExpectVector(head.X0, {1, 0, 0});
    ExpectVector(head.Y0, {0, 1, 0});
    ExpectVector(head.Z0, {0, 0, 1});
}

TEST(CameraElements, TheFrameIsKeptInTheBodysAxes)
{
    posed_body posed;
    camera c;
    c.Body = &posed.body;
    c.R0 = {4, 6, 3};
    c.Initialise();
    // The body's x axis is model y: the offset (3, 4, 0) is 4 ahead and 3 to the right.
    ExpectVector(c.offset_body, {4, -3, 0}, 1e-15);
    // The camera's axes expressed in the body's turned frame.
    ExpectVector(c.axes_body[0], {0, -1, 0}, 1e-15);
    ExpectVector(c.axes_body[1], {1, 0, 0}, 1e-15);
    ExpectVector(c.axes_body[2], {0, 0, 1}, 1e-15);
}

TEST(CameraElements, AtRestInTheInitialPoseTheMessageCarriesR0)
{
    const struct
    {
        bool in_cockpit;
        bool mirror;
        uint64 flags;
    } cases[] = {{false, false, 0}, {true, false, 1}, {true, true, 3}, {false, true, 2}};
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.flags);
        posed_body posed;
        camera c;
        c.Name = zvstring("cockpit_view");
        c.Body = &posed.body;
        c.R0 = {4, -5, 6};
        c.X0 = {0, 3, 0};
        c.Z0 = {0, 0, 1};
        c.Direction = {0.5, 0.25, -1};
        c.InCockpit = k.in_cockpit;
        c.MirrorCamera = k.mirror;
        c.Initialise();
        // Assigns the message id and stores the hash of the element's name.
        c.RegisterOutputs(posed.model);
        EXPECT_EQ(c.output_id, kCameraId);
        EXPECT_EQ(c.name_hash, zvstring("cockpit_view").Hash());
        const std::vector<camera_message> list = Pass(c);
        ASSERT_EQ(list.size(), 1u);
        const camera_message& m = list[0];
        EXPECT_EQ(m.id, kCameraId);
        // 176 = 24 bytes of hash and flags + 19 doubles of 8 bytes.
        EXPECT_EQ(m.size, 176u);
        EXPECT_NE(m.header & zvmessagepump::kFlagA, 0u);
        EXPECT_EQ(m.header & zvmessagepump::kFlagB, 0u);
        EXPECT_EQ(m.name_hash, zvstring("cockpit_view").Hash());
        EXPECT_EQ(m.flags, k.flags);
        // At rest in the initial pose, the position equals R0 as given, to 1e-14.
        ExpectVector(m.position, {4, -5, 6}, 1e-14);
        ExpectVector(m.velocity, {0, 0, 0});
        // X0 (0,3,0) arrives normalised, while Direction is passed through unnormalised.
        ExpectVector(m.x_axis, {0, 1, 0});
        ExpectVector(m.z_axis, {0, 0, 1});
        // The message carries the body's orientation.
        EXPECT_EQ(m.orientation.w, posed.body.orientation.w);
        EXPECT_EQ(m.orientation.z, posed.body.orientation.z);
        ExpectVector(m.direction, {0.5, 0.25, -1});
    }
}

TEST(CameraElements, ScaleDoublesTheAttachmentPointOfBoth)
{
    camera c;
    camera_head h;
    c.R0 = {1, -2, 0.5};
    h.R0 = {3, 0.25, -1};
    // The second argument leaves R0 unchanged: 1 and 7 give the same doubling.
    c.Scale(2, 1);
    h.Scale(2, 7);
    ExpectVector(c.R0, {2, -4, 1});
    ExpectVector(h.R0, {6, 0.5, -2});

    // In a scaled model the head body starts at the scaled point.
    simtest::options settings;
    settings.length_scale = 2;
    // With length_scale 2, the head body's R0 must be (1,0,0.5) x 2.
    simtest::simulation sim(Airframe() + Hover() + Camera("pilot", Vector("R0", 1, 0, 0.5), "camera_head"), settings);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const rigidbody* head = sim.element<rigidbody>("pilotHead");
    ASSERT_NE(head, nullptr);
    ExpectVector(head->R0, {2, 0, 1});
}

TEST(CameraElements, TheHeadBodyIsMadeOnce)
{
    camera_head h;
    h.Name = zvstring("pilot");
    h.R0 = {1.5, 0.25, 0.75};
    h.X0 = {2, 0, 0};
    h.Y0 = {1, 0, 0};
    h.Z0 = {0, 0, 3};
    h.Initialise();
    // The first call makes one rigidbody. Outside a simulation the caller owns it, hence the
    // unique_ptr below.
    zvslist<zvuniverse*> first = h.CreateSubElements();
    ASSERT_EQ(first.count, 1);
    std::unique_ptr<zvuniverse> owned(first[0]);
    EXPECT_EQ(zvtest::Narrow(owned->Name), "pilotHead");
    EXPECT_EQ(zvtest::Narrow(zvstring(owned->GetTypeInfo()->name)), "rigidbody");
    auto* head = static_cast<rigidbody*>(owned.get());
    EXPECT_EQ(h.head, head);
    // The head's mass is 0.01 kg, and its B0 is the identity whatever X0, Y0 and Z0 are given.
    EXPECT_EQ(head->Mass, 0.01);
    ExpectVector(head->R0, {1.5, 0.25, 0.75});
    const float64 frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(head->B0.m[i], frame[i]) << i;
    // A second call makes nothing, so the head is never duplicated.
    EXPECT_EQ(h.CreateSubElements().count, 0);

    simtest::simulation sim(Airframe() + Hover() + Camera("pilot", "", "camera_head"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const zvuniverse* made = sim.find("pilotHead");
    ASSERT_NE(made, nullptr);
    // Under the harness the sub-element is marked as owned and linked to the world.
    EXPECT_TRUE(made->owned);
    EXPECT_EQ(made->aircraft_link, &sim.world());
    EXPECT_EQ(sim.element<camera_head>("pilot")->head, made);
    EXPECT_EQ(sim.find("pilot")->CreateSubElements().count, 0);
}

// The spring and damper act between the head and the attachment frame only.
TEST(CameraElements, HeadForceAndTorqueFollowTheDeviation)
{
    // Worked example for the table: Kf 10 x 0.01 m gives 0.1 N, Df 1 x 0.2 m/s gives 0.2 N, both
    // together 0.1 + 0.1, Dt 0.01 x 3 rad/s gives 0.03, and turned gives -2 x Kt x sin(0.01).
    const float64 angle = 0.01;
    const struct
    {
        const char* what;
        zvvector3d dp, dv, dw;
        float64 turn;  // of the head about the camera z axis
        zvvector3d force, torque;
    } cases[] = {
        {"aligned at rest", {}, {}, {}, 0, {}, {}},
        {"displaced 1 cm", {0.01, 0, 0}, {}, {}, 0, {-0.1, 0, 0}, {}},
        {"displaced along z", {0, 0, -0.01}, {}, {}, 0, {0, 0, 0.1}, {}},
        {"moving", {}, {0, 0.2, 0}, {}, 0, {0, -0.2, 0}, {}},
        {"both", {0, 0.01, 0}, {0, 0.1, 0}, {}, 0, {0, -0.2, 0}, {}},
        {"turning", {}, {}, {0, 0, 3}, 0, {}, {0, 0, -0.03}},
        {"turned", {}, {}, {}, angle, {}, {0, 0, -2 * 0.02 * std::sin(angle)}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        rigidbody body;
        // A free body at rest. Its force and moment sums must stay zero, as checked at the end.
        body.R0 = {2, 0, 1};
        body.Initialise();
        camera_head h;
        h.Name = zvstring("pilot");
        h.Body = &body;
        h.R0 = {3, 0.5, 1.5};
        h.Initialise();
        zvslist<zvuniverse*> made = h.CreateSubElements();
        std::unique_ptr<zvuniverse> owned(made[0]);
        rigidbody& head = *h.head;
        // Outside a simulation, the head must be initialised by hand before its pose is disturbed.
        head.Initialise();
        head.position = Sum(head.position, c.dp);
        head.velocity = c.dv;
        head.angular_velocity = c.dw;
        const float64 s = std::sin(c.turn), k = std::cos(c.turn);
        // Turns the head by c.turn about z relative to the attachment frame.
        head.rotation = zvmatrix3d{{k, s, 0, -s, k, 0, 0, 0, 1}};
        // Only one update runs, so the sums hold exactly this update's spring and damper loads.
        h.Update(0);
        ExpectVector(head.force_sum, c.force, 1e-14);
        ExpectVector(head.moment_sum, c.torque, 1e-14);
        ExpectVector(body.force_sum, {});
        ExpectVector(body.moment_sum, {});
    }
}

// Through the harness: on a hovering airframe the head sags by its weight over the spring; pushed
// forward the airframe leaves it behind by m a / Kf.
TEST(CameraElements, TheHeadLagsTheAirframeByItsInertia)
{
    const struct
    {
        float64 push;  // N on the 1 kg airframe, forward
        zvvector3d lag;
    } cases[] = {
        {0.0, {0, 0, -0.01 * 9.81 / 10}},
        {2.0, {-0.01 * 2 / 10, 0, -0.01 * 9.81 / 10}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.push);
        simtest::simulation sim(Airframe() + Hover() + Push("thrust", 1, 0, 0, c.push) +
                                Camera("pilot", Vector("R0", 0.5, 0, 0.25), "camera_head"));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        EXPECT_EQ(sim.log().find("ERROR"), std::string::npos) << sim.log();
        ExpectVector(sim.vector("pilot.Output"), {0.5, 0, 0.25}, 1e-9);
        // Three seconds lets the damped head settle to within 1e-7 of its offset.
        sim.run(3.0);
        ExpectVector(sim.vector("pilot.Output"), Sum({0.5, 0, 0.25}, c.lag), 1e-7);
        // The camera message follows the head body.
        zvmessagepump pump(10000, false);
        sim.find("pilot")->WriteOutputs(pump);
        const std::vector<camera_message> list = Cameras(pump);
        ASSERT_EQ(list.size(), 1u);
        const rigidbody* head = sim.element<rigidbody>("pilotHead");
        ExpectVector(list[0].position, head->position);
        ExpectVector(list[0].velocity, head->velocity);
        EXPECT_EQ(list[0].orientation.w, head->orientation.w);
        // Flags 1, because a head camera defaults to InCockpit.
        EXPECT_EQ(list[0].flags, 1u);
        ExpectVector(list[0].x_axis, {1, 0, 0});
        ExpectVector(list[0].z_axis, {0, 0, 1});
    }
}

// Placed on the runway heading north, the camera's point turns with the model: model x is north
// (world z), model z up (world x).
TEST(CameraElements, ThePlacedCameraSendsItsWorldPointAndTheBodyVelocity)
{
    simtest::options settings;
    // A speed of 10 on a north heading makes the world velocity (0,0,10).
    settings.speed = 10;
    simtest::simulation sim(Airframe() + Hover() +
                                Camera("nose", Vector("R0", 3, 0, 0.5) + Line("bool", "InCockpit", "true")),
                            settings);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    zvmessagepump pump(10000, false);
    sim.find("nose")->WriteOutputs(pump);
    const std::vector<camera_message> list = Cameras(pump);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].id, kCameraId);
    // Model (3,0,0.5) maps to world z = 3 north and world x = radius + 0.5 up.
    ExpectVector(list[0].position, {kEarthRadius + 0.5, 0, 3}, 1e-8);
    ExpectVector(list[0].velocity, {0, 0, 10}, 1e-12);
    EXPECT_EQ(list[0].flags, 1u);
}

TEST(CameraElements, TheModelListsItsCamerasWithTheMirrorFlag)
{
    simtest::simulation sim(Airframe() + Hover() +
                            Camera("mirror", Line("bool", "MirrorCamera", "true") + Line("string8", "Tags", "left")) +
                            Camera("pilot", Line("string8", "Tags", "seat") + Line("string8", "Description", "Pilot"),
                                   "camera_head"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    zvslist<zvscenemodel_view> views;
    sim.model().GetCameras(views);
    // Views come in file order. Their in_cockpit is 1 for the mirror and 0 for the head camera,
    // even though the head camera defaults to InCockpit.
    ASSERT_EQ(views.count, 2);
    EXPECT_EQ(views[0].camera, sim.find("mirror"));
    EXPECT_EQ(views[0].name_hash, zvstring("mirror").Hash());
    EXPECT_EQ(views[0].in_cockpit, 1);
    EXPECT_EQ(views[1].camera, sim.find("pilot"));
    EXPECT_EQ(views[1].name_hash, zvstring("pilot").Hash());
    EXPECT_EQ(views[1].in_cockpit, 0);

    // Summary entries accumulate in call order, and their descriptions come from Tags: the "Pilot"
    // Description does not appear.
    zvmodel_summary summary;
    for (const char* name : {"mirror", "pilot"})
        sim.find(name)->CollectModelInfo(summary);
    ASSERT_EQ(summary.cameras.count, 2);
    EXPECT_EQ(summary.cameras[0].in_cockpit, 1u);
    EXPECT_EQ(summary.cameras[1].in_cockpit, 0u);
    ASSERT_EQ(summary.camera_names.count, 2);
    EXPECT_EQ(zvtest::Narrow(summary.camera_names[0]), "mirror");
    EXPECT_EQ(zvtest::Narrow(summary.camera_names[1]), "pilot");
    EXPECT_EQ(zvtest::Narrow(summary.camera_descriptions[0]), "left");
    EXPECT_EQ(zvtest::Narrow(summary.camera_descriptions[1]), "seat");
}

TEST(CameraElements, AFullPumpDropsTheMessage)
{
    posed_body posed;
    camera c;
    c.Body = &posed.body;
    c.Initialise();
    c.RegisterOutputs(posed.model);
    // A capacity of 176 leaves the message unwritten. At 177 it is written and count becomes 8 +
    // 176.
    zvmessagepump pump(176, false);
    c.WriteOutputs(pump);
    EXPECT_EQ(pump.count, 0);
    zvmessagepump roomy(177, false);
    c.WriteOutputs(roomy);
    EXPECT_EQ(roomy.count, 8 + 176);
}

TEST(CameraElements, WithoutABodyNothingIsSentOrPushed)
{
    // The cameras are linked to no body, but the head body is still made.
    simtest::simulation sim(Block("camera", "loose") + Block("camera_head", "pilot", Vector("R0", 1, 0, 0)));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.run(0.1);
    for (const char* name : {"loose", "pilot"})
        EXPECT_TRUE(Pass(*sim.find(name)).empty()) << name;
    rigidbody* head = sim.element<rigidbody>("pilotHead");
    ASSERT_NE(head, nullptr);
    // Cleared so that any load from the update below would show.
    head->force_sum = {};
    head->moment_sum = {};
    sim.find("pilot")->Update(0);
    ExpectVector(head->force_sum, {});
    ExpectVector(head->moment_sum, {});
    // With no body, the output stays at R0.
    ExpectVector(sim.vector("pilot.Output"), {1, 0, 0});
}
// Each sample carries a pilot's head camera and an exterior camera; the airliner also a cockpit mirror.
TEST(CameraElements, EachSampleCarriesItsCameras)
{
    const struct
    {
        const char* sample;
        // Flags 3 marks the mirror, the only entry whose view has in_cockpit set.
        std::vector<std::pair<const char*, uint64>> cameras;  // name, flags word of the message
        zvvector3d eye;
    } cases[] = {
        {"trainer", {{"pilot_view", 1}, {"chase_view", 0}}, {0.3, 0.25, 1.5}},
        {"helicopter", {{"pilot_view", 1}, {"chase_view", 0}}, {1.2, -0.35, 1.9}},
        {"airliner", {{"pilot_view", 1}, {"mirror_view", 3}, {"chase_view", 0}}, {16.1, 0.42, 3.55}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sample);
        const std::unique_ptr<simtest::simulation> sim = simtest::simulation::sample(c.sample);
        ASSERT_TRUE(sim->loaded()) << sim->log();
        zvslist<zvscenemodel_view> views;
        sim->model().GetCameras(views);
        ASSERT_EQ(views.count, int64(c.cameras.size()));
        for (size_t i = 0; i < c.cameras.size(); ++i)
        {
            SCOPED_TRACE(c.cameras[i].first);
            zvuniverse* element = sim->find(c.cameras[i].first);
            ASSERT_NE(element, nullptr);
            EXPECT_EQ(views[int64(i)].camera, element);
            EXPECT_EQ(views[int64(i)].in_cockpit, c.cameras[i].second == 3 ? 1 : 0) << "the mirror flag";
            const std::vector<camera_message> sent = Pass(*element);
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].id, kCameraId);
            EXPECT_EQ(sent[0].flags, c.cameras[i].second);
        }
        const zvuniverse* head = sim->find("pilot_viewHead");
        ASSERT_NE(head, nullptr);
        ExpectVector(sim->vector("pilot_view.Output"), c.eye, 1e-9);
        // Falling freely with the model for 20 ms, the head stays at the eye point.
        sim->step(10);
        ExpectVector(sim->vector("pilot_view.Output"), c.eye, 1e-3);
    }
}
}  // namespace camera_test
