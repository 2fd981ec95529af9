// The rotor's momentum inflow (its three branches, reversed thrust, forward flight, no thrust),
// its wake as the aircraft's air-velocity queries see it (hover, ground, forward flight, slow or
// reversed rotor, direction at rest), the wake's registration and removal, and a two-blade rotor
// spinning above a fixed body whose wash settles on the momentum value of its thrust.
#include "foundation/zvmath.h"
#include "foundation/zvvector3.h"
#include "rotor_test_text.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/engines/rotor.h"
#include "simulation/engines/rotor_parts.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace rotor_element_test
{
using rotor_test::Element;
using rotor_test::Input;
using rotor_test::Link;
using rotor_test::Number;
using rotor_test::Vector;

zvvector3d Row(const zvmatrix3d& m, int32 i) { return {m.m[3 * i], m.m[3 * i + 1], m.m[3 * i + 2]}; }

void ExpectVector(const zvvector3d& actual, const zvvector3d& expected, float64 tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A free hub moved by hand at the hub position R0, its rotor of radius 2 driven by "omega".
std::string Hub(const std::string& hub_r0 = "0 0 0")
{
    return Element("rigidbody", "hub", Vector("R0", hub_r0)) + Element("variable", "omega") +
           Element("rotor", "r",
                   Link("Body", "hub") + Vector("R0", hub_r0) + Number("Radius", 2.0) +
                       Input("InputRotationSpeed", "omega.Output"));
}

simtest::options At(float64 altitude)
{
    simtest::options settings;
    settings.altitude = altitude;
    return settings;
}

// The inflow target the rotor lags towards, for a thrust T along its axis and the hub's motion
// (axial and in-plane along the body x axis); the state itself is 0.
float64 Target(simtest::simulation& sim, float64 thrust, float64 axial, float64 in_plane)
{
    rotor* r = sim.element<rotor>("r");
    rigidbody* hub = sim.element<rigidbody>("hub");
    const zvvector3d a = Row(hub->rotation, 2);
    sim.set_state("r", 2, 0.0);
    r->force_sum = zvvec3::Scale(a, thrust);
    hub->velocity = zvvec3::Add(zvvec3::Scale(a, axial), zvvec3::Scale(Row(hub->rotation, 0), in_plane));
    float64 d[3] = {1, 1, 1};
    r->GetDerivatives(0.0, nullptr, d);
    EXPECT_EQ(d[0], 0.0);
    EXPECT_EQ(d[1], 0.0);
    return d[2] / rotor::kInflowRate;
}

float64 HoverInflow(simtest::simulation& sim, float64 thrust)
{
    const float64 rho = sim.world().GetDensityAt(sim.element<rigidbody>("hub")->position);
    return std::sqrt(std::fabs(thrust) / (2.0 * rho * zvmath::kPi * 4.0));
}

TEST(Rotor, InflowFollowsMomentumTheoryAndTheVortexRingFit)
{
    simtest::simulation sim(Hub(), At(0.0));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_NEAR(sim.world().GetDensityAt(sim.element<rigidbody>("hub")->position), 1.225, 1e-4);
    const float64 T = 2000.0;
    const float64 vh = HoverInflow(sim, T);
    const struct
    {
        const char* what;
        float64 x;        // axial speed over v_h
        float64 s;        // in-plane speed over v_h
        float64 ratio;    // v_i / v_h
        float64 tolerance;
    } cases[] = {
        {"hover", 0.0, 0.0, 1.0, 1e-13},
        {"climb", 1.5, 0.0, (std::sqrt(6.25) - 1.5) * 0.5, 1e-13},
        {"climb branch just above -1", -1.0 + 1e-12, 0.0, (std::sqrt(5.0) + 1.0) * 0.5, 1e-9},
        {"vortex ring at -1", -1.0, 0.0, 1.618034, 1e-6},
        {"vortex ring inside", -1.5, 0.0, -0.505576 + 3.52361 * 1.5 - 1.4 * 2.25, 1e-13},
        {"vortex ring at -2", -2.0, 0.0, 0.941644, 1e-6},
        {"windmill brake just below -2", -2.0 - 1e-12, 0.0, 1.0, 1e-5},
        {"windmill brake", -3.0, 0.0, (3.0 - std::sqrt(5.0)) * 0.5, 1e-13},
        {"forward flight at 2 v_h", 0.0, 2.0, 0.5, 1e-13},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(Target(sim, T, c.x * vh, c.s * vh) / vh, c.ratio, c.tolerance);
        // Pushing the other way with the flow reversed mirrors it.
        EXPECT_NEAR(Target(sim, -T, -c.x * vh, c.s * vh) / vh, -c.ratio, c.tolerance);
    }
}

TEST(Rotor, NoThrustDrivesNoInflowAndTheWashDecays)
{
    simtest::simulation sim(Hub(), At(0.0));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    for (const float64 thrust : {0.0, 0.001, -0.001})
    {
        SCOPED_TRACE(thrust);
        EXPECT_EQ(Target(sim, thrust, 3.0, 4.0), 0.0);
    }
    // Just above the threshold the momentum value returns.
    EXPECT_GT(Target(sim, 0.0011, 0.0, 0.0), 0.0);

    sim.set_state("r", 2, 5.0);
    sim.element<rigidbody>("hub")->velocity = {};
    sim.element<rotor>("r")->force_sum = {};
    float64 d[3];
    sim.element<rotor>("r")->GetDerivatives(0.0, nullptr, d);
    EXPECT_EQ(d[2], -50.0) << "time constant 0.1 s";
}

// The wash the aircraft adds at a point, for the rotor's state 3 m/s after its PreUpdate.
zvvector3d WashAt(simtest::simulation& sim, const zvvector3d& offset)
{
    rotor* r = sim.element<rotor>("r");
    r->y[2] = 3.0;
    r->PreUpdate();
    return zvvec3::Subtract(sim.world().GetAirVelocityAt(zvvec3::Add(r->wake.centre, offset)), sim.world().GetWind());
}

TEST(Rotor, WakeIsUniformInHoverAndFadesNearTheGround)
{
    const struct
    {
        const char* what;
        float64 altitude;
        float64 g;
    } cases[] = {
        {"on the ground", 0.0, 0.0}, {"at one radius", 2.0, 0.5}, {"at two radii", 4.0, 1.0}, {"high", 100.0, 1.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(Hub(), At(c.altitude));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.set("omega.Value", 40.0);
        const zvvector3d a = Row(sim.element<rigidbody>("hub")->rotation, 2);
        const zvvector3d expected = zvvec3::Scale(a, -1.1 * c.g * 3.0);
        EXPECT_EQ(sim.element<rotor>("r")->wake.ground_factor, 0.0) << "before the first PreUpdate";
        ExpectVector(WashAt(sim, {}), expected, 1e-12);
        EXPECT_NEAR(sim.element<rotor>("r")->wake.ground_factor, c.g, 1e-9);
        // No distance limit.
        ExpectVector(WashAt(sim, {100.0, 0.0, 0.0}), expected, 1e-12);
        ExpectVector(WashAt(sim, {0.0, -100.0, 30.0}), expected, 1e-12);
    }
}

TEST(Rotor, WakeSkewsAlongTheInPlaneFlowOnlyWhenTheRotorTurns)
{
    const struct
    {
        const char* what;
        float64 omega;
        float64 advance_ratio;
        bool skewed;
    } cases[] = {
        {"turning", 40.0, 10.0 / 80.0, true},
        {"tip speed 0.08", 0.04, 0.0, false},
        {"turning backwards", -40.0, 0.0, false},
        {"advance ratio at the hover limit", 100.0, 0.05, false},
        {"just above it", 99.0, 10.0 / 198.0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(Hub(), At(100.0));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        rigidbody* hub = sim.element<rigidbody>("hub");
        const zvvector3d e_x = Row(hub->rotation, 0);
        const zvvector3d e_y = Row(hub->rotation, 1);
        const zvvector3d a = Row(hub->rotation, 2);
        sim.set("omega.Value", c.omega);
        // Sideways at 10 m/s, climbing at 4 m/s: only the in-plane part counts.
        hub->velocity = zvvec3::Add(zvvec3::Scale(e_y, 10.0), zvvec3::Scale(a, 4.0));
        // One metre ahead along the flow is half a radius: -1.1 - 0.5 x 2 x 1.1.
        ExpectVector(WashAt(sim, e_y), zvvec3::Scale(a, (c.skewed ? -2.2 : -1.1) * 3.0), 1e-12);
        const rotor_wake& wake = sim.element<rotor>("r")->wake;
        EXPECT_NEAR(wake.advance_ratio, c.advance_ratio, 1e-15);
        ExpectVector(wake.direction, e_y, 1e-15);
        ExpectVector(WashAt(sim, zvvec3::Scale(e_y, -1.0)), zvvec3::Scale(a, c.skewed ? 0.0 : -3.3), 1e-12);
        // Across the flow the skew adds nothing.
        ExpectVector(WashAt(sim, e_x), zvvec3::Scale(a, -3.3), 1e-12);
    }
}

TEST(Rotor, WithoutInPlaneMotionTheBodyXAxisIsTheDirection)
{
    simtest::simulation sim(Hub(), At(100.0));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    rigidbody* hub = sim.element<rigidbody>("hub");
    sim.set("omega.Value", 40.0);
    for (const float64 climb : {0.0, -6.0})
    {
        hub->velocity = zvvec3::Scale(Row(hub->rotation, 2), climb);
        WashAt(sim, {});
        ExpectVector(sim.element<rotor>("r")->wake.direction, Row(hub->rotation, 0), 0.0);
        EXPECT_EQ(sim.element<rotor>("r")->wake.advance_ratio, 0.0);
    }
}

// The hub position comes from the rotor's R0 in the body's frame, with the body's axes.
TEST(Rotor, HubSitsAtItsModelPointOnTheBody)
{
    simtest::simulation sim(Element("rigidbody", "hub", Vector("R0", "1 0 2")) + Element("variable", "omega") +
                                Element("rotor", "r",
                                        Link("Body", "hub") + Vector("R0", "1 0 5") + Vector("X0", "0 3 0") +
                                            Number("Radius", 2.0)),
                            At(100.0));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    rotor* r = sim.element<rotor>("r");
    ExpectVector(r->hub, {0, 0, 3}, 0.0);
    ExpectVector(r->X0, {0, 1, 0}, 0.0);
    r->PreUpdate();
    const rigidbody* hub = sim.element<rigidbody>("hub");
    ExpectVector(r->wake.centre, zvvec3::Add(hub->position, zvvec3::Scale(Row(hub->rotation, 2), 3.0)), 1e-9);
    EXPECT_NEAR(sim.world().GetHeightAboveGroundAt(r->wake.centre), 105.0, 1e-6);
    ExpectVector(r->wake.axis, Row(hub->rotation, 2), 0.0);
}

TEST(Rotor, RegistersItsWakeOnceAndTakesItOffWhenDeleted)
{
    simtest::simulation sim(Hub(), At(100.0));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    aircraft& world = sim.world();
    rotor* r = sim.element<rotor>("r");
    ASSERT_EQ(world.wake_sources.count, 1);
    EXPECT_EQ(world.wake_sources[0], &r->wake);
    r->Initialise();
    EXPECT_EQ(world.wake_sources.count, 1) << "a second initialisation lists it once";

    sim.set("omega.Value", 40.0);
    const zvvector3d point = zvvec3::Add(sim.element<rigidbody>("hub")->position, {0, 50, 0});
    WashAt(sim, {});
    EXPECT_NE(zvvec3::Length(zvvec3::Subtract(world.GetAirVelocityAt(point), world.GetWind())), 0.0);
    // Unloading the model deletes the rotor but keeps the aircraft.
    sim.model().Clear();
    EXPECT_EQ(world.wake_sources.count, 0);
    ExpectVector(world.GetAirVelocityAt(point), world.GetWind(), 0.0);
}

TEST(Rotor, OtherWakesStayInOrderWhenOneRotorGoes)
{
    aircraft world(nullptr, nullptr, nullptr);
    rigidbody body;
    std::unique_ptr<rotor> first(new rotor);
    std::unique_ptr<rotor> second(new rotor);
    std::unique_ptr<rotor> third(new rotor);
    for (rotor* r : {first.get(), second.get(), third.get()})
    {
        r->Body = &body;
        r->aircraft_link = &world;
        r->Initialise();
    }
    ASSERT_EQ(world.wake_sources.count, 3);
    second.reset();
    ASSERT_EQ(world.wake_sources.count, 2);
    EXPECT_EQ(world.wake_sources[0], &first->wake);
    EXPECT_EQ(world.wake_sources[1], &third->wake);
    first.reset();
    third.reset();
    EXPECT_EQ(world.wake_sources.count, 0);
}

TEST(Rotor, WithoutBodyRegistersAndComputesNothing)
{
    simtest::simulation sim(Element("rotor", "r", Number("Radius", 2.0) + Input("InputRotationSpeed", "40")),
                            At(100.0));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.world().wake_sources.count, 0);
    rotor* r = sim.element<rotor>("r");
    sim.set_state("r", 2, 4.0);
    r->force_sum = {0, 0, 5000};
    r->PreUpdate();
    float64 d[3] = {1, 1, 1};
    r->GetDerivatives(0.0, nullptr, d);
    EXPECT_EQ(d[0], 0.0);
    EXPECT_EQ(d[1], 0.0);
    EXPECT_EQ(d[2], 0.0);
    sim.run(0.1);
    EXPECT_EQ(sim.state("r", 2), 4.0);
}

// Two blades on pitch hinges of a hub that spins at 40 rad/s on its mast above a fixed frame; the
// collective sets both hinges. Blade "a" lies on the -y side and leads along +x, blade "b" is
// turned half a revolution.
std::string TwoBladeRotor()
{
    const std::string blade_values = Number("Area", 0.5) + Number("Length", 2.6) + Link("Rotor", "r") +
                                     Link("Airfoil", "section");
    return Element("fixed_body", "frame") + Element("telemetry", "telemetry", Link("Body", "frame")) +
           Element("airfoil", "section") +
           Element("rigidbody", "hub",
                   Number("Mass", 400) + Vector("InertiaLength", "12 12 1") + Vector("R0", "0 0 3")) +
           Element("multibody_joint", "mast",
                   Link("Body0", "frame") + Link("Body1", "hub") + Vector("R0", "0 0 3") + Vector("X0", "0 0 1") +
                       Number("InitialVelocity", 40)) +
           Element("variable", "collective", Number("Value", 0.1)) +
           Element("rigidbody", "blade_a",
                   Number("Mass", 10) + Vector("InertiaLength", "0.5 2.6 0.1") + Vector("R0", "0 -1.7 3")) +
           Element("multibody_joint", "hinge_a",
                   Link("Body0", "hub") + Link("Body1", "blade_a") + Vector("R0", "0 -0.4 3") +
                       Vector("X0", "0 -1 0") + Number("Kp", 2000) + Number("Kd", 5) +
                       Input("InputPosition", "collective.Output")) +
           Element("rigidbody", "blade_b",
                   Number("Mass", 10) + Vector("InertiaLength", "0.5 2.6 0.1") + Vector("R0", "0 1.7 3") +
                       rotor_test::Value("matrix3_float64", "B0", "-1 0 0 0 -1 0 0 0 1")) +
           Element("multibody_joint", "hinge_b",
                   Link("Body0", "hub") + Link("Body1", "blade_b") + Vector("R0", "0 0.4 3") +
                       Vector("X0", "0 1 0") + Number("Kp", 2000) + Number("Kd", 5) +
                       Input("InputPosition", "collective.Output")) +
           Element("rotor", "r",
                   Link("Body", "hub") + Vector("R0", "0 0 3") + Number("Radius", 3.0) +
                       Input("InputRotationSpeed", "mast.OutputRotationSpeed")) +
           Element("rotor_blade", "blade_force_a", Link("Body", "blade_a") + blade_values) +
           Element("rotor_blade", "blade_force_b", Link("Body", "blade_b") + blade_values);
}

TEST(Rotor, TwoBladeRotorSettlesOnTheMomentumWashOfItsThrust)
{
    simtest::simulation sim(TwoBladeRotor(), At(100.0));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.run(1.0);
    const rotor* r = sim.element<rotor>("r");
    // The bodies of the joint tree belong to its system now.
    const rigidbody* hub = r->Body;
    ASSERT_NE(hub, nullptr);
    EXPECT_NEAR(sim.value("r.InputRotationSpeed"), 40.0, 2.0);
    // The step ended by setting the states, which clears the sum: the blades fill it again.
    ASSERT_EQ(zvvec3::Length(r->force_sum), 0.0);
    sim.find("blade_force_a")->Update(sim.time());
    sim.find("blade_force_b")->Update(sim.time());
    const float64 thrust = zvvec3::Dot(r->force_sum, Row(hub->rotation, 2));
    EXPECT_GT(thrust, 100.0);
    const float64 rho = sim.world().GetDensityAt(hub->position);
    const float64 vh = std::sqrt(thrust / (2.0 * rho * zvmath::kPi * 9.0));
    EXPECT_GT(sim.state("r", 2), 0.0);
    EXPECT_NEAR(sim.state("r", 2), vh, 0.02 * vh);
    for (const char* blade : {"blade_force_a", "blade_force_b"})
        for (int k = 0; k < 12; ++k)
        {
            EXPECT_NEAR(sim.derivative(blade, k), 0.0, 1e-3) << blade << " " << k;
            EXPECT_GT(sim.state(blade, k), 0.5) << "attached flow on " << blade << " " << k;
        }
    // The wash is what the aircraft adds at the hub: down the axis.
    const zvvector3d wash = zvvec3::Subtract(sim.world().GetAirVelocityAt(r->wake.centre), sim.world().GetWind());
    EXPECT_LT(zvvec3::Dot(wash, Row(hub->rotation, 2)), 0.0);
}
}  // namespace rotor_element_test
