// The instruments with moving sub-bodies: the g-meter's test mass on its spring, the balance ball
// in its tube and the compass card on its pivot, each carried by the model's dynamics and driven
// through the harness by the forces its instrument adds.
#include "avionics/cockpit/mechanical_instruments.h"
#include "foundation/zvmath.h"
#include "instrument_descriptions.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/zvtest_simulation.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace mechanical_test
{
using namespace instrument_text;

// World axes as these tests use them: x is up, y east and z north. The placement checks below
// expect an offset of (0.3, -0.2, 0.5) from the mounting point (0.5, 0.2, 0.3), and those numbers
// depend on this order.
const zvvector3d kUp{1, 0, 0};
const zvvector3d kEast{0, 1, 0};
const zvvector3d kNorth{0, 0, 1};

float64 Dot(const zvvector3d& a, const zvvector3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
zvvector3d Row(const zvmatrix3d& m, int i) { return {m.m[3 * i], m.m[3 * i + 1], m.m[3 * i + 2]}; }

// Every instrument gets a Body and the same mounting point R0 (0.5, 0.2, 0.3). The sub-body
// position checks in later tests are derived from this shared point.
std::string Instrument(const std::string& type, const std::string& name, const std::string& settings = "")
{
    return Block(type, name, Body() + Vector("R0", 0.5, 0.2, 0.3) + settings);
}

TEST(Accelerometer, ReadsTheSpecificForceAlongItsAxis)
{
    const struct
    {
        const char* what;
        float64 lift;   // newtons on the 1 kg airframe, along its z axis
        float64 axis;   // Z0 along model z, up or down
        // The expected Acceleration after one second. Its sign follows Z0, so flipping the axis to
        // -1 turns 9.81 into -9.81.
        float64 reading;
    } cases[] = {
        {"at rest", 9.81, 1, 9.81},
        {"at rest, upside down", 9.81, -1, -9.81},
        {"pulling 2 g", 19.62, 1, 19.62},
        {"falling", 0.0, 1, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A lift of 0 with nothing else pushing leaves the airframe in free fall, so the test mass
        // feels no specific force and the reading is 0.
        simtest::simulation sim(Airframe() + Push("lift", 0, 0, 1, c.lift) +
                                Instrument("accelerometer", "g", Vector("Z0", 0, 0, c.axis)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // Before the test mass moves the spring holds nothing.
        EXPECT_EQ(sim.value("g.Acceleration"), 0.0);
        sim.run(1.0);
        // Positions a few thousand kilometres from the earth's centre hold about a nanometre.
        EXPECT_NEAR(sim.value("g.Acceleration"), c.reading, 1e-4);
        // The extremes since placement: the reading rose from 0 to where it stays.
        const float64 top = std::fmax(c.reading, 9.81);
        const float64 bottom = std::fmin(c.reading, 0.0);
        EXPECT_NEAR(sim.value("g.MaximumPositiveAcceleration"), top, 1e-4);
        EXPECT_NEAR(sim.value("g.MaximumNegativeAcceleration"), bottom, 1e-4);
        // Reset ignores the current reading and sets both extremes to 9.81. Even the upside-down
        // case, which reads -9.81, ends with a negative extreme of 9.81.
        sim.call("g.Reset", 0.0);
        EXPECT_EQ(sim.value("g.MaximumPositiveAcceleration"), 9.81);
        EXPECT_EQ(sim.value("g.MaximumNegativeAcceleration"), 9.81);
    }
}

TEST(Accelerometer, TheTestMassSagsAMillimetreAtOneG)
{
    simtest::simulation sim(Airframe() + Hover() + Instrument("accelerometer", "g"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // Each sub-body is named after its instrument plus a fixed suffix, so "g" owns "gTestBody".
    const pointmass* mass = sim.element<pointmass>("gTestBody");
    const rigidbody* body = sim.element<rigidbody>("airframe");
    ASSERT_NE(mass, nullptr);
    ASSERT_NE(body, nullptr);
    // Placed at the instrument point: 0.5 ahead (north), 0.2 left (west), 0.3 up.
    EXPECT_NEAR(mass->position.x - body->position.x, 0.3, 1e-9);
    EXPECT_NEAR(mass->position.y - body->position.y, -0.2, 1e-9);
    EXPECT_NEAR(mass->position.z - body->position.z, 0.5, 1e-9);
    const float64 start = mass->position.x;
    sim.run(1.0);
    // The mass moves down the up axis, so the start minus the current x is positive. The expected
    // sag is 9.81e-4 m, about a millimetre, held to 1e-8.
    EXPECT_NEAR(start - mass->position.x, 0.000981, 1e-8);
    // Placement resets the extremes.
    sim.find("g")->Refresh();
    EXPECT_EQ(sim.value("g.MaximumNegativeAcceleration"), 9.81);
}

TEST(BalanceIndicator, TheBallGoesToTheLowSideAndStopsThere)
{
    // These are the cosine and sine of 20 degrees. They tilt the mounting's Y0 and Z0 about x for
    // the banked case.
    const float64 c20 = 0.9396926207859084;
    const float64 s20 = 0.3420201433256687;
    const struct
    {
        const char* what;
        std::string frame;
        std::string mounting;
        float64 output;
        // The level case must read almost exactly 0. Cases that end against a stop or on the arc
        // get 0.01.
        float64 tolerance;
    } cases[] = {
        {"level", Airframe() + Hover(), "", 0.0, 1e-9},
        {"pushed left", Airframe() + Hover() + Push("side", 0, 1, 0, 9.81), "", -1.0, 0.01},
        {"pushed right", Airframe() + Hover() + Push("side", 0, -1, 0, 9.81), "", 1.0, 0.01},
        // Mounted with its left side 20 degrees up, as in a bank to the right.
        {"banked right", Airframe("", "fixed_body"), Vector("Y0", 0, c20, s20) + Vector("Z0", 0, -s20, c20), -1.0, 0.01},
        // A gentle slip stays inside the stops: the ball rolls up the arc to the apparent vertical.
        {"pushed left gently", Airframe() + Hover() + Push("side", 0, 1, 0, 0.981), "",
         -0.1 * 0.09950371902099892 / 0.02, 0.01},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(c.frame + Instrument("balance_indicator", "ball", c.mounting));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // No time has passed yet, so the ball has not moved and the output is exactly 0.
        EXPECT_NEAR(sim.value("ball.Output"), 0.0, 1e-12);
        sim.run(4.0);
        EXPECT_NEAR(sim.value("ball.Output"), c.output, c.tolerance);
        const pointmass* ball = sim.element<pointmass>("ballBall");
        ASSERT_NE(ball, nullptr);
        // At rest against its own lag.
        sim.run(1.0);
        EXPECT_NEAR(sim.value("ball.Output"), c.output, c.tolerance);
    }
}

// A model with a fixed_body airframe and one compass, shared by the compass tests. card() looks
// the card up on every call and returns null if it was never made.
struct compass_model
{
    explicit compass_model(const std::string& settings = "")
        : sim(Airframe("", "fixed_body") + Instrument("magnetic_compass", "compass", settings))
    {
    }
    rigidbody* card() const { return sim.element<rigidbody>("compassCard"); }
    // The torque the compass adds to its card now, with the card's other torques cleared.
    zvvector3d torque() const
    {
        card()->force_sum = {};
        card()->moment_sum = {};
        sim.find("compass")->Update(sim.time());
        return card()->moment_sum;
    }
    // Heading of the card's y axis, 0 east and pi/2 north.
    float64 card_heading() const
    {
        // Only the east and north parts of the card's y axis go into the angle; its up part is
        // ignored.
        const zvvector3d y = Row(card()->rotation, 1);
        return zvmath::Atan2Positive(Dot(y, kEast), Dot(y, kNorth));
    }
    simtest::simulation sim;
};

TEST(MagneticCompass, PlacementSwingsTheCardToMagneticNorth)
{
    compass_model model;
    ASSERT_TRUE(model.sim.loaded()) << model.sim.log();
    ASSERT_NE(model.card(), nullptr);
    const aircraft& world = model.sim.world();
    // The card level, its y axis along the field's horizontal part.
    const zvvector3d y = Row(model.card()->rotation, 1);
    EXPECT_NEAR(Dot(y, kUp), 0.0, 1e-12);
    EXPECT_NEAR(Dot(Row(model.card()->rotation, 2), kUp), 1.0, 1e-12);
    // The heading must equal pi/2 plus the world's magnetic variation. remainder maps the
    // difference into [-pi, pi], so a result that wraps past 2 pi still compares as near 0.
    EXPECT_NEAR(
        std::remainder(model.card_heading() - (zvmath::kPi / 2 + world.GetMagneticVariation()), 2 * zvmath::kPi), 0.0,
        1e-12);
    // The orientation state says the same as the matrix.
    const zvmatrix3d from_state = zvmath::QuaternionToMatrix(model.card()->orientation);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(from_state.m[i], model.card()->rotation.m[i], 1e-12) << i;
    // Right after placement the compass reports a Position of exactly 0.
    EXPECT_EQ(model.sim.value("compass.Position"), 0.0);
}

TEST(MagneticCompass, FieldsWithoutAHorizontalDirection)
{
    compass_model model;
    ASSERT_TRUE(model.sim.loaded()) << model.sim.log();
    aircraft& world = model.sim.world();
    // No field: taken as (0, 1, 0), east here.
    world.magnetic_field = {0, 0, 0};
    // After the field changes, Refresh is what swings the card again; nothing else in this test
    // re-places it.
    model.sim.find("compass")->Refresh();
    EXPECT_NEAR(model.card_heading(), 0.0, 1e-12);
    // Along the card axis: no north to turn to, the card stays as it was.
    const zvmatrix3d before = model.card()->rotation;
    // A field purely along x, the up axis, has no horizontal part. The exact equality shows the
    // rotation is left untouched, not recomputed.
    world.magnetic_field = {5e-5, 0, 0};
    model.sim.find("compass")->Refresh();
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(model.card()->rotation.m[i], before.m[i]) << i;
}

TEST(MagneticCompass, TheStopActsOnlyBeyondTheMaximumTilt)
{
    // One tilt below the default MaximumTilt of 0.4 and one above it.
    for (const float64 tilt : {0.3, 0.6})
    {
        SCOPED_TRACE(tilt);
        compass_model model;
        ASSERT_TRUE(model.sim.loaded()) << model.sim.log();
        // Tip the card about its x axis.
        rigidbody* card = model.card();
        const zvvector3d a = Row(card->rotation, 0);
        const zvvector3d b = Row(card->rotation, 1);
        const zvvector3d z = Row(card->rotation, 2);
        const float64 c = std::cos(tilt);
        const float64 s = std::sin(tilt);
        // Rows y and z are rotated by the tilt angle in their own plane, which tips the card about
        // its x axis. Row x is kept as it was.
        const zvvector3d b2{c * b.x + s * z.x, c * b.y + s * z.y, c * b.z + s * z.z};
        const zvvector3d z2{c * z.x - s * b.x, c * z.y - s * b.y, c * z.z - s * b.z};
        card->rotation = zvmatrix3d{{a.x, a.y, a.z, b2.x, b2.y, b2.z, z2.x, z2.y, z2.z}};
        card->orientation = zvmath::MatrixToQuaternion(card->rotation);

        const zvvector3d stopped = model.torque();  // MaximumTilt 0.4
        // With the limit raised to 10, the stop cannot act. Comparing against this torque isolates
        // what the stop adds.
        model.sim.set("compass.MaximumTilt", 10.0);
        const zvvector3d free = model.torque();
        // The tilt vector is the instrument's z axis (up) crossed with the card's.
        const zvvector3d tau{kUp.y * z2.z - kUp.z * z2.y, kUp.z * z2.x - kUp.x * z2.z, kUp.x * z2.y - kUp.y * z2.x};
        // The card's z axis started along up, so |up x z2| is sin(tilt).
        const float64 size = std::sqrt(Dot(tau, tau));
        EXPECT_NEAR(size, s, 1e-12);
        // The stop compares sin(tilt), not the tilt itself, with 0.4. For a tilt of 0.6, size ≈
        // 0.5646 and share ≈ 1 - 0.4/0.5646 ≈ 0.2916. For 0.3, size ≈ 0.2955, which is below 0.4,
        // so share is 0.
        const float64 share = size > 0.4 ? 1.0 - 0.4 / size : 0.0;
        // The stop adds -share times tau, which pulls the tilt vector back toward a length of 0.4.
        EXPECT_NEAR(stopped.x - free.x, -share * tau.x, 1e-15);
        EXPECT_NEAR(stopped.y - free.y, -share * tau.y, 1e-15);
        EXPECT_NEAR(stopped.z - free.z, -share * tau.z, 1e-15);
        // Below the limit, the torques must be bit-for-bit equal: the stop adds nothing at all,
        // not just something tiny.
        if (tilt < 0.4)
        {
            EXPECT_EQ(stopped.x, free.x);
            EXPECT_EQ(stopped.y, free.y);
            EXPECT_EQ(stopped.z, free.z);
        }
    }
}

TEST(MagneticCompass, TheCardTurnsBackToNorthOnItsOwn)
{
    compass_model model;
    ASSERT_TRUE(model.sim.loaded()) << model.sim.log();
    const float64 north = model.card_heading();
    // Turn the card 0.5 rad about the vertical and let go.
    rigidbody* card = model.card();
    const zvvector3d a = Row(card->rotation, 0);
    const zvvector3d b = Row(card->rotation, 1);
    const zvvector3d z = Row(card->rotation, 2);
    const float64 c = std::cos(0.5);
    const float64 s = std::sin(0.5);
    // Rows x and y are rotated by 0.5 rad in their own plane, which turns the card about its z
    // axis and keeps it level.
    const zvvector3d a2{c * a.x + s * b.x, c * a.y + s * b.y, c * a.z + s * b.z};
    const zvvector3d b2{c * b.x - s * a.x, c * b.y - s * a.y, c * b.z - s * a.z};
    card->rotation = zvmatrix3d{{a2.x, a2.y, a2.z, b2.x, b2.y, b2.z, z.x, z.y, z.z}};
    card->orientation = zvmath::MatrixToQuaternion(card->rotation);
    EXPECT_NEAR(std::fabs(std::remainder(model.card_heading() - north, 2 * zvmath::kPi)), 0.5, 1e-12);
    model.sim.run(20.0);
    EXPECT_LT(std::fabs(std::remainder(model.card_heading() - north, 2 * zvmath::kPi)), 0.005);
    // Still on its pivot, level.
    EXPECT_GT(Dot(Row(card->rotation, 2), kUp), 0.99);
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(std::isfinite(card->rotation.m[i]));
}

TEST(SubBodyInstruments, EachMakesItsSubBodyOnce)
{
    const struct
    {
        const char* type;
        const char* suffix;
        const char* sub_type;
        float64 mass;
        zvvector3d position;
    } cases[] = {
        {"accelerometer", "TestBody", "pointmass", 0.01, {0.5, 0.2, 0.3}},
        {"balance_indicator", "Ball", "pointmass", 0.01, {0.5, 0.2, 0.3}},
        {"magnetic_compass", "Card", "rigidbody", 0.02, {0.5, 0.2, 0.299}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        // Each instrument is made by its registered type name, outside any model, so these checks
        // see only what the instrument itself builds.
        const zvtyped_pointer made = zvuniverse::StaticTypeInfo()->CreateObjectByName(zvstring(c.type));
        ASSERT_NE(made.object, nullptr);
        std::unique_ptr<zvuniverse> instrument(static_cast<zvuniverse*>(made.object));
        EXPECT_EQ(instrument->flag, 0);
        EXPECT_EQ(instrument->ny, 0);
        EXPECT_EQ(instrument->nz, 0);
        instrument->Name = zvstring("gauge");
        // This cast assumes all three instrument types share the sub_body_instrument base.
        auto* mounted = static_cast<sub_body_instrument*>(instrument.get());
        mounted->R0 = {0.5, 0.2, 0.3};
        // Z0 is given length 2 on purpose. Only the compass branch checks that it ends up as 1.
        mounted->Z0 = {0, 0, 2};  // made unit length by the compass
        zvslist<zvuniverse*> first = instrument->CreateSubElements();
        ASSERT_EQ(first.count, 1);
        // Outside a model, the test owns the sub-element and frees it here.
        std::unique_ptr<zvuniverse> sub(first[0]);
        EXPECT_EQ(zvtest::Narrow(sub->Name), std::string("gauge") + c.suffix);
        EXPECT_EQ(zvtest::Narrow(zvstring(sub->GetTypeInfo()->name)), c.sub_type);
        zvvector3d r0;
        // The accelerometer and balance indicator make point masses; the compass makes a rigidbody
        // card. dynamic_cast picks the branch.
        if (auto* mass = dynamic_cast<pointmass*>(sub.get()))
        {
            EXPECT_EQ(mass->Mass, c.mass);
            r0 = mass->R0;
        }
        else
        {
            auto* card = static_cast<rigidbody*>(sub.get());
            EXPECT_EQ(card->Mass, c.mass);
            EXPECT_EQ(card->InertiaLength.x, 0.05);
            EXPECT_EQ(card->InertiaLength.z, 0.05);
            for (int i = 0; i < 9; ++i)
                EXPECT_EQ(card->B0.m[i], zvmatrix3d::Identity().m[i]);
            r0 = card->R0;
            EXPECT_EQ(mounted->Z0.z, 1.0);
        }
        EXPECT_NEAR(r0.x, c.position.x, 1e-15);
        EXPECT_NEAR(r0.y, c.position.y, 1e-15);
        // The card sits 0.001 below the mounting point along z, the axis Z0 points along. The
        // point masses sit exactly at R0.
        EXPECT_NEAR(r0.z, c.position.z, 1e-15);
        // A second call makes nothing, so an instrument never gets two sub-bodies.
        EXPECT_EQ(instrument->CreateSubElements().count, 0);
    }
}

TEST(SubBodyInstruments, InTheModelTheSecondCallMakesNothing)
{
    simtest::simulation sim(Airframe() + Hover() + Instrument("accelerometer", "g") +
                            Instrument("balance_indicator", "slip") + Instrument("magnetic_compass", "compass"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    for (const char* name : {"gTestBody", "slipBall", "compassCard"})
    {
        const zvuniverse* sub = sim.find(name);
        ASSERT_NE(sub, nullptr) << name;
        // Inside the model, each sub-body is marked owned and linked to the simulation's world.
        EXPECT_TRUE(sub->owned) << name;
        EXPECT_EQ(sub->aircraft_link, &sim.world()) << name;
    }
    for (const char* name : {"g", "slip", "compass"})
        EXPECT_EQ(sim.find(name)->CreateSubElements().count, 0) << name;
    // The accelerometer keeps a pointer to the same element the model finds by name.
    EXPECT_EQ(sim.element<accelerometer>("g")->SubBody, sim.find("gTestBody"));
}

TEST(SubBodyInstruments, WithoutABodyNothingPushesAndTheReadingsStayFinite)
{
    // These blocks have no Body, so no airframe is attached to any instrument.
    simtest::simulation sim(Block("accelerometer", "g") + Block("balance_indicator", "slip") +
                            Block("magnetic_compass", "compass"));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const pointmass* mass = sim.element<pointmass>("gTestBody");
    ASSERT_NE(mass, nullptr);
    sim.run(0.5);
    // The test mass falls freely.
    EXPECT_NEAR(mass->velocity.x, -9.81 * 0.5, 1e-9);
    EXPECT_EQ(sim.value("g.Acceleration"), 9.81);
    EXPECT_EQ(sim.value("slip.Output"), 0.0);
    EXPECT_EQ(sim.value("compass.Position"), 0.0);
    const rigidbody* card = sim.element<rigidbody>("compassCard");
    ASSERT_NE(card, nullptr);
    // No torque reaches the card, so its spin about the up axis stays exactly 0.
    EXPECT_EQ(card->angular_velocity.x, 0.0);
}

TEST(SubBodyInstruments, BeforeItsSubBodyAnInstrumentReadsAndPushesNothing)
{
    // CreateSubElements is never called, so the instrument has no sub-body here.
    const zvtyped_pointer made = zvuniverse::StaticTypeInfo()->CreateObjectByName(zvstring("accelerometer"));
    ASSERT_NE(made.object, nullptr);
    std::unique_ptr<accelerometer> g(static_cast<accelerometer*>(made.object));
    rigidbody body;
    body.Initialise();
    g->Body = &body;
    g->Initialise();
    g->Update(0.0);
    // The readings stay at 9.81, the same values Reset sets.
    EXPECT_EQ(g->Acceleration(), 9.81);
    EXPECT_EQ(g->MaximumPositiveAcceleration(), 9.81);
    EXPECT_EQ(g->MaximumNegativeAcceleration(), 9.81);
    balance_indicator ball;
    ball.Body = &body;
    ball.Update(0.0);
    EXPECT_EQ(ball.Output(), 0.0);
    magnetic_compass compass;
    compass.Body = &body;
    compass.Update(0.0);
    // Refresh without a sub-body does not create one; SubBody stays null.
    compass.Refresh();
    EXPECT_EQ(compass.SubBody, nullptr);
}

TEST(SubBodyInstruments, RegistrationFlags)
{
    const struct
    {
        zvtypeinfo* type;
        uint32 mounting;
    } cases[] = {
        {accelerometer::StaticTypeInfo(), 0x10},
        {balance_indicator::StaticTypeInfo(), 0},
        {magnetic_compass::StaticTypeInfo(), 0x10},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(zvtest::Narrow(zvstring(c.type->name)));
        // These are the raw flag words registered for each property. The Body flag is the same on
        // all three instruments, while the mounting properties carry 0x10 on the accelerometer and
        // compass but 0 on the balance indicator.
        EXPECT_EQ(c.type->FindProperty(zvstring("Body"))->flags, 0x10000u);
        for (const char* axis : {"R0", "X0", "Y0", "Z0"})
            EXPECT_EQ(c.type->FindProperty(zvstring(axis))->flags, c.mounting) << axis;
    }
    EXPECT_EQ(magnetic_compass::StaticTypeInfo()->FindProperty(zvstring("Position"))->flags, 0x8000000u);
    EXPECT_EQ(accelerometer::StaticTypeInfo()->FindProperty(zvstring("Acceleration"))->flags, 0u);
    EXPECT_EQ(balance_indicator::StaticTypeInfo()->FindProperty(zvstring("Output"))->flags, 0u);
}
}  // namespace mechanical_test
