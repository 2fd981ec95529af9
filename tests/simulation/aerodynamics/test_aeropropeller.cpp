// The blade-element propeller on an airframe body: its settings at initialisation, the forces and
// moments it puts on its body, its torque and inertia for the drivetrain, its inflow, its damage,
// its outputs, and the trainer's propeller.
#include "avionics/cockpit/telemetry.h"
#include "foundation/zvmath.h"
#include "foundation/zvmodule.h"
#include "simulation/aerodynamics/aero_frame.h"
#include "simulation/aerodynamics/aeropropeller.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/zvtest_simulation.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace aeropropeller_test
{
// Fills output slots before a call, so any slot the call fails to write stays NaN and fails its
// comparison.
constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();

std::string Element(const std::string& type, const std::string& name, const std::string& body = "")
{
    return "    <[" + type + "][" + name + "][0]\n" + body + "    >\n";
}

std::string Value(const std::string& type, const std::string& name, const std::string& value)
{
    return "        <[" + type + "][" + name + "][" + value + "]>\n";
}

// Seventeen significant digits let any float64 read back exactly. For example, Number("Mass", 10)
// gives a float64 line whose value is 10.
std::string Number(const std::string& name, float64 value)
{
    std::ostringstream text;
    text.precision(17);
    text << value;
    return Value("float64", name, text.str());
}

// A free body, the telemetry, the engine speed and recorders for what the propeller pushes.
std::string Parts(float64 speed)
{
    // torque, inertia and crash start at 7, 7 and 1. A test can then tell whether the propeller
    // pushed a value (it changes) or did not (it stays).
    return Element("rigidbody", "hull", Number("Mass", 10)) +
           Element("telemetry", "telemetry", Value("pointer", "Body", "hull")) +
           Element("variable", "speed", Number("Value", speed)) + Element("variable", "torque", Number("Value", 7)) +
           Element("variable", "inertia", Number("Value", 7)) + Element("variable", "crash", Number("Value", 1));
}

std::string Propeller(const std::string& settings = "", bool with_body = true)
{
    // Links the engine speed to speed.Output and the three outputs to the recorders' Set actions.
    // with_body false leaves the propeller without a body, and settings are appended last.
    return Element("aeropropeller", "p",
                   (with_body ? Value("pointer", "Body", "hull") : std::string()) +
                       Value("zvgetinput<double>", "EngineRotationSpeed", "speed.Output") +
                       Value("zvsetoutput<double>", "AddTorque", "torque.Set") +
                       Value("zvsetoutput<double>", "AddInertia", "inertia.Set") +
                       Value("zvsetoutput<double>", "DamageOnCrash", "crash.Set") + settings);
}

// One evaluation as a run makes it: every element takes its state (bodies reset their sums),
// then every element updates. The bodies keep the sums of this evaluation.
void Evaluate(simtest::simulation& sim, float64 time = 0.0)
{
    // Gathers the state of every dynamic element into one vector, hands each element its slice
    // back, then updates all of them.
    const zvslist<zvuniverse*>& elements = sim.model().DynamicObjects;
    std::vector<float64> y;
    std::vector<int64> offsets;
    for (zvuniverse* element : elements)
    {
        // Elements with ny of zero or less reserve no room but still get an offset, so offsets
        // stays aligned with element indices.
        offsets.push_back(int64(y.size()));
        y.resize(y.size() + size_t(element->ny > 0 ? element->ny : 0));
        if (element->ny > 0)
            element->GetContinuousState(y.data() + offsets.back());
    }
    // Every element takes its state before any element updates. Forces summed during Update
    // therefore land on bodies that have already reset their sums.
    for (int64 i = 0; i < elements.count; ++i)
        elements[i]->SetContinuousState(time, y.data() + offsets[size_t(i)]);
    for (zvuniverse* element : elements)
        element->Update(time);
}

zvvector3d Derivatives(simtest::simulation& sim)
{
    // d[0] is the inflow rate and d[1] the angle rate. The z component is a plain zero.
    float64 d[2] = {kNaN, kNaN};
    sim.element<aeropropeller>("p")->GetDerivatives(0.0, nullptr, d);
    return {d[0], d[1], 0.0};
}

// What the propeller put on its body in the last evaluation.
zvvector3d Force(simtest::simulation& sim)
{
    const rigidbody* body = sim.element<rigidbody>("hull");
    // Removing the weight leaves only the force the propeller added in the last Evaluate.
    return zvvec3::Subtract(body->force_sum, body->Weight());
}

zvvector3d Moment(simtest::simulation& sim) { return sim.element<rigidbody>("hull")->moment_sum; }

zvvector3d ThrustAxis(simtest::simulation& sim)
{
    // Xh is held in body coordinates; ToWorld turns it by the body's attitude.
    const aeropropeller* p = sim.element<aeropropeller>("p");
    return aero_frame::ToWorld(*p->Body, p->Xh);
}

// A tolerance of 0.0 requires each component to be equal.
void ExpectNear(const zvvector3d& got, const zvvector3d& expected, float64 tolerance)
{
    EXPECT_NEAR(got.x, expected.x, tolerance);
    EXPECT_NEAR(got.y, expected.y, tolerance);
    EXPECT_NEAR(got.z, expected.z, tolerance);
}

class AeroPropeller : public testing::Test
{
protected:
    // Runs once before the suite. Only the zvatmosphere module on the list is initialised; the
    // others are left alone.
    static void SetUpTestSuite()
    {
        // The density table is filled by the module's Init, as at program start.
        for (zvmodule* module : zvmodule::GetModuleList())
            if (std::string(module->GetName()) == "zvatmosphere")
            {
                ASSERT_EQ(module->Init(), 0);
            }
    }
};

TEST_F(AeroPropeller, InitialiseClampsTheBladesPlacesTheHubAndMeasuresTheAxis)
{
    const struct
    {
        const char* blades;
        int32 expected;
    } counts[] = {{"1", 2}, {"12", 8}, {"3", 3}, {"-4", 2}};
    for (const auto& c : counts)
    {
        SCOPED_TRACE(c.blades);
        simtest::simulation sim(Parts(0) + Propeller(Value("int32", "NumberBlades", c.blades)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        const aeropropeller* p = sim.element<aeropropeller>("p");
        EXPECT_EQ(p->NumberBlades, c.expected);
        for (int32 i = 0; i < c.expected; ++i)
        {
            // Blade i sits at angle 2πi/n. For example, with 3 blades, blade 1 has cosine -0.5 and
            // sine about 0.866.
            EXPECT_NEAR(p->blade_cos[i], std::cos(2 * zvmath::kPi * i / c.expected), 1e-15) << i;
            EXPECT_NEAR(p->blade_sin[i], std::sin(2 * zvmath::kPi * i / c.expected), 1e-15) << i;
        }
    }

    // Model frame to body: body x along model y, body y along model -x.
    const std::string body = Element("rigidbody", "hull",
                                     Number("Mass", 10) + Value("vector3_float64", "R0", "1 2 3") +
                                         Value("matrix3_float64", "B0", "0 1 0 -1 0 0 0 0 1"));
    // Each row gives X0 in model axes, the expected unit axis Xh in body axes, and the two thrust
    // angles. A model vector (a, b, c) becomes the body vector (b, -a, c). So "1 1 0" becomes
    // (0.707, -0.707, 0) with a side angle of -π/4, and "1 0 -1" becomes (0, -0.707, -0.707) with
    // a down angle of π/4.
    const struct
    {
        const char* x0;
        zvvector3d xh;
        float64 side, down;
        float64 angle_tolerance;
    } axes[] = {
        {"2 0 0", {0, -1, 0}, -0.0, -0.0, 0.0},
        {"1 1 0", {0.7071067811865476, -0.7071067811865476, 0}, -zvmath::kPi / 4, -0.0, 1e-15},
        {"1 0 -1", {0, -0.7071067811865476, -0.7071067811865476}, -0.0, zvmath::kPi / 4, 1e-15},
        {"0 -1 0", {-1, 0, 0}, 0.0, -0.0, 0.0},
        // Nearly vertical: no side-thrust angle; asin near 1 magnifies rounding a thousandfold.
        {"0.0005 0 1", {0, -0.0004999999375000118, 0.9999998750000235}, 0.0, -1.5702963268367267, 1e-12},
    };
    for (const auto& a : axes)
    {
        SCOPED_TRACE(a.x0);
        simtest::simulation sim(body + Propeller(Value("vector3_float64", "R0", "3 5 7") +
                                                 Value("vector3_float64", "X0", a.x0) +
                                                 Value("vector3_float64", "Z0", "0 0 3")));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        const aeropropeller* p = sim.element<aeropropeller>("p");
        // The hub is the propeller's R0 less the body's R0, turned into body axes: (3, 5, 7) - (1,
        // 2, 3) = (2, 3, 4) becomes (3, -2, 4).
        ExpectNear(p->hub, {3, -2, 4}, 1e-15);
        ExpectNear(p->Xh, a.xh, 1e-15);
        // Yh and Zh are the same in every row, so they do not follow the tilt of Xh.
        ExpectNear(p->Yh, {1, 0, 0}, 1e-15);
        ExpectNear(p->Zh, {0, 0, 1}, 1e-15);
        EXPECT_NEAR(p->SideThrust, a.side, a.angle_tolerance);
        EXPECT_NEAR(p->DownThrust, a.down, a.angle_tolerance);
    }
}

TEST_F(AeroPropeller, PostInitialiseRebuildsTheAxesFromTheThrustAngles)
{
    aeropropeller p;
    p.X0 = {3, 0, 0};
    p.Y0 = {0, 1, 0};
    p.Z0 = {0, 0, 1};
    p.Initialise();
    // PostInitialise rebuilds X0 from the two angles as (cos s cos d, -sin s cos d, -sin d). Y0
    // then becomes the normalised z × x, and Z0 becomes x × y.
    p.SideThrust = 0.1;
    p.DownThrust = -0.2;
    p.PostInitialise();
    const zvvector3d x{std::cos(0.1) * std::cos(-0.2), -std::sin(0.1) * std::cos(-0.2), -std::sin(-0.2)};
    ExpectNear(p.X0, x, 1e-15);
    const zvvector3d y = zvmath::Normalize3(zvvec3::Cross({0, 0, 1}, x));
    ExpectNear(p.Y0, y, 1e-15);
    ExpectNear(p.Z0, zvvec3::Cross(x, y), 1e-15);

    // A vertical axis stays as it is.
    aeropropeller up;
    up.X0 = {0, 0, 1};
    up.Initialise();
    // For an axis straight up, the side angle is not applied: X0 stays vertical and Y0 stays 0 1
    // 0.
    up.SideThrust = 0.5;
    up.PostInitialise();
    ExpectNear(up.X0, {0, 0, 1}, 0.0);
    ExpectNear(up.Y0, {0, 1, 0}, 0.0);
}

TEST_F(AeroPropeller, BelowTheStallSpeedOrDamagedOnlyTheInertiaIsPushed)
{
    const struct
    {
        const char* what;
        float64 speed;
        std::string settings;
        bool damage;
    } cases[] = {
        {"just below the default stall speed", 49.999, "", false},
        {"below its own stall speed", 260, Number("RotationSpeedStall", 300), false},
        {"damaged", 260, "", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(Parts(c.speed) + Propeller(Number("Inertia", 0.125) + c.settings));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // The damaged case marks the propeller damaged before any evaluation.
        if (c.damage)
            sim.call("p.Damage", 0.0);
        sim.set_state("p", 0, 2.0);
        Evaluate(sim);
        ExpectNear(Force(sim), {0, 0, 0}, 0.0);
        ExpectNear(Moment(sim), {0, 0, 0}, 0.0);
        EXPECT_EQ(sim.value("torque.Value"), 7.0);
        EXPECT_EQ(sim.value("inertia.Value"), 0.125);
        const zvvector3d d = Derivatives(sim);
        // An inflow of 2 decays at -200, while the angle keeps turning at the engine speed.
        EXPECT_EQ(d.x, -200.0);
        EXPECT_EQ(d.y, c.speed);
    }

    // Just at the stall speed it works.
    simtest::simulation sim(Parts(50) + Propeller());
    Evaluate(sim);
    EXPECT_GT(zvvec3::Dot(Force(sim), ThrustAxis(sim)), 0.0);
    EXPECT_LT(sim.value("torque.Value"), 0.0);
}

TEST_F(AeroPropeller, DamageSparesOnlyASlowFoldingPropeller)
{
    const struct
    {
        bool folding;
        float64 speed;
        bool damaged;
    } cases[] = {{true, 20.0, false}, {true, 0.0, false}, {true, 20.5, true}, {false, 20.0, true}, {false, 0.0, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "folding " << c.folding << " at " << c.speed);
        simtest::simulation sim(Parts(c.speed) + Propeller(Value("bool", "Folding", c.folding ? "true" : "false")));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        const telemetry* report = sim.element<telemetry>("telemetry");
        Evaluate(sim);  // the speed the action sees
        sim.call("p.Damage", 1.0);
        // Damage shows in the discrete state and in the telemetry's flag, and DamageOnCrash pushes
        // 0 to crash. A spared propeller leaves crash at 1.
        EXPECT_EQ(sim.discrete("p", 0), c.damaged ? 1.0 : 0.0);
        EXPECT_EQ(report->damaged, c.damaged);
        EXPECT_EQ(sim.value("crash.Value"), c.damaged ? 0.0 : 1.0);
        // After a step, the Damaged output reports 1 or 0.
        sim.step();
        EXPECT_EQ(sim.output("p.Damaged"), std::vector<float64>{c.damaged ? 1.0 : 0.0});
    }
}

TEST_F(AeroPropeller, TheDiscreteStateIsTheDamage)
{
    simtest::simulation sim(Parts(0) + Propeller());
    aeropropeller* p = sim.element<aeropropeller>("p");
    const struct
    {
        float64 value;
        bool damaged;
    } cases[] = {{1.0, true}, {-0.5, true}, {0.0, false}, {kNaN, false}, {1e-300, true}, {-0.0, false}};
    for (const auto& c : cases)
    {
        p->SetDiscreteState(&c.value);
        EXPECT_EQ(p->damaged, c.damaged) << c.value;
        float64 z = kNaN, next = kNaN;
        p->GetDiscreteState(&z);
        p->GetNextDiscreteState(&next);
        EXPECT_EQ(z, c.damaged ? 1.0 : 0.0);
        EXPECT_EQ(next, z);
    }
}

TEST_F(AeroPropeller, TheLateralForceCoefficientSharesTheNonAxialForce)
{
    // The axis turned off the direction of flight, so that the blades' force has a lateral part.
    const std::string tilted = Value("vector3_float64", "X0", "1 0.3 0.1") + Value("vector3_float64", "R0", "2 0.5 0");
    simtest::options flying;
    flying.speed = 10.0;  // below the pitch speed: the propeller still pulls
    std::vector<zvvector3d> forces;
    std::vector<zvvector3d> axes;
    // The first run, with a share of 1, gives the full force, which is split into its axial and
    // lateral parts. The other runs must equal the axial part plus that share of the lateral part.
    for (const float64 share : {1.0, 0.0, 0.25})
    {
        simtest::simulation sim(Parts(260) + Propeller(tilted + Number("LateralForceCoefficient", share)), flying);
        ASSERT_TRUE(sim.loaded()) << sim.log();
        Evaluate(sim);
        forces.push_back(Force(sim));
        axes.push_back(ThrustAxis(sim));
    }
    const zvvector3d x = axes[0];
    const float64 axial = zvvec3::Dot(forces[0], x);
    EXPECT_GT(axial, 0.0);
    const zvvector3d lateral = zvvec3::Subtract(forces[0], zvvec3::Scale(x, axial));
    EXPECT_GT(zvvec3::Length(lateral), 1.0);
    // A share of 0 leaves the force purely axial with the same axial size, so the coefficient
    // scales only the lateral part.
    ExpectNear(forces[1], zvvec3::Scale(x, axial), 1e-9);
    ExpectNear(forces[2], zvvec3::Add(zvvec3::Scale(x, axial), zvvec3::Scale(lateral, 0.25)), 1e-9);
}

TEST_F(AeroPropeller, TheBodyTakesTheForceAtTheHubAndTheMomentLessTheWithheldTorque)
{
    const std::string offset = Value("vector3_float64", "R0", "2 0.5 -0.25");
    std::vector<zvvector3d> moments;
    std::vector<float64> torques;
    zvvector3d force, hub, x;
    for (const float64 reduction : {0.0, 1.0, 0.5})
    {
        simtest::simulation sim(Parts(260) + Propeller(offset + Number("TorqueReduction", reduction)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        Evaluate(sim);
        moments.push_back(Moment(sim));
        torques.push_back(sim.value("torque.Value"));
        force = Force(sim);
        x = ThrustAxis(sim);
        // The hub, turned into world axes, is the point at which the force's moment is taken.
        hub = aero_frame::ToWorld(*sim.element<rigidbody>("hull"), sim.element<aeropropeller>("p")->hub);
    }
    // The drivetrain torque does not depend on the reduction; only what the body receives changes.
    EXPECT_EQ(torques[0], torques[1]);
    const float64 q = torques[0];
    EXPECT_LT(q, 0.0);  // against the rotation about the thrust axis
    // Withholding all of the torque removes exactly Q along the axis.
    ExpectNear(zvvec3::Subtract(moments[0], moments[1]), zvvec3::Scale(x, q), 1e-9);
    ExpectNear(zvvec3::Subtract(moments[0], moments[2]), zvvec3::Scale(x, 0.5 * q), 1e-9);
    // With all of it withheld, what remains about the body is the force's moment at the hub and
    // the blades' moment across the axis, which three or more even blades cancel to rounding.
    ExpectNear(moments[1], zvvec3::Cross(hub, force), 1e-9);
}

TEST_F(AeroPropeller, TheInflowFollowsMomentumTheoryWithoutDividingByZero)
{
    // At rest in still air with no inflow the mass flow is zero: it is raised to its floor.
    simtest::simulation sim(Parts(260) + Propeller(Number("Radius", 0.5)));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    Evaluate(sim);
    const float64 thrust = zvvec3::Dot(Force(sim), ThrustAxis(sim));
    ASSERT_GT(thrust, 0.0);
    const float64 rho = sim.world().GetDensityAt(sim.element<rigidbody>("hull")->position);
    // The floor the expectation uses is ρπR⁴, which is ρπ·0.0625 for a radius of 0.5. With zero
    // inflow the rate is half the thrust over the floor, with no -vi term.
    const float64 floor = rho * zvmath::kPi * 0.5 * 0.5 * 0.5 * 0.5;
    EXPECT_NEAR(Derivatives(sim).x, 0.5 * thrust / floor, 1e-12 * thrust / floor);

    // With inflow the mass flow is the disc's: the lag aims at half the thrust over it.
    sim.set_state("p", 0, 8.0);
    Evaluate(sim);
    const float64 loaded = zvvec3::Dot(Force(sim), ThrustAxis(sim));
    EXPECT_LT(loaded, thrust);  // inflow lowers the blades' angle of attack
    // The disc's mass flow is ρπR²·vi = ρπ·0.25·8 = 2πρ, and the rate is 0.5·T/flow - vi.
    const float64 flow = rho * zvmath::kPi * 0.5 * 0.5 * 8.0;
    EXPECT_NEAR(Derivatives(sim).x, 0.5 * loaded / flow - 8.0, 1e-12 * loaded / flow);

    // Held in place, the inflow settles where the thrust is twice the disc's flow times it.
    const std::string held = Element("fixed_body", "hull", Number("Mass", 10)) +
                             Element("variable", "speed", Number("Value", 260)) + Element("variable", "torque") +
                             Element("variable", "inertia") + Element("variable", "crash");
    // A fixed body does not move, so only the inflow evolves. After 12 s it is near the point
    // where 0.5·T/(ρπR²vi) - vi is zero, that is, T = 2ρπR²vi².
    simtest::simulation settled(held + Propeller(Number("Radius", 0.5)));
    ASSERT_TRUE(settled.loaded()) << settled.log();
    settled.run(12.0);
    Evaluate(settled);
    const float64 vi = settled.state("p", 0);
    const float64 final_thrust = zvvec3::Dot(Force(settled), ThrustAxis(settled));
    EXPECT_NEAR(final_thrust, 2.0 * rho * zvmath::kPi * 0.25 * vi * vi, 1e-6 * final_thrust);
    // The angle rate equals the engine speed of 260.
    EXPECT_NEAR(settled.derivative("p", 1), 260.0, 0.0);
}

TEST_F(AeroPropeller, BladesWithoutAreaOrWithoutCutOutGiveFiniteLoads)
{
    // No radius, or a cut-out of 1: no force, no torque, and an inflow that stays finite.
    for (const std::string& settings :
         {Number("Radius", 0.0), Number("CutOut", 1.0) + Value("bool", "LinearTwist", "true")})
    {
        simtest::simulation sim(Parts(260) + Propeller(settings));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // Zero inflow with no thrust must give a rate of exactly 0 rather than NaN.
        sim.set_state("p", 0, 0.0);
        Evaluate(sim);
        ExpectNear(Force(sim), {0, 0, 0}, 0.0);
        EXPECT_EQ(Derivatives(sim).x, 0.0);
        EXPECT_EQ(sim.value("torque.Value"), 0.0);
    }

    // A blade from the very hub: the hub station takes the limit of its blade angle.
    std::vector<zvvector3d> forces;
    std::vector<float64> torques;
    // Results are stored so that index i (cut-out 0) pairs with i + 3 (cut-out 1e-9), for
    // positive, negative and zero pitch.
    for (const float64 cut_out : {0.0, 1e-9})
        for (const float64 pitch : {0.37, -0.37, 0.0})
        {
            simtest::simulation sim(Parts(260) + Propeller(Number("CutOut", cut_out) + Number("Pitch", pitch)));
            sim.set_state("p", 0, 5.0);  // an axial flow that the hub station meets
            Evaluate(sim);
            forces.push_back(Force(sim));
            torques.push_back(sim.value("torque.Value"));
            EXPECT_TRUE(std::isfinite(Derivatives(sim).x));
        }
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(std::isfinite(forces[i].x) && std::isfinite(forces[i].y) && std::isfinite(forces[i].z));
        // The hub station must match a blade starting just off the hub, to a relative 1e-6.
        ExpectNear(forces[i], forces[i + 3], 1e-6 * zvvec3::Length(forces[i + 3]));
        EXPECT_NEAR(torques[i], torques[i + 3], 1e-6 * std::fabs(torques[i + 3]));
    }
}

TEST_F(AeroPropeller, PitchControlActsOnlyWithLinearTwist)
{
    const auto force_with = [](const std::string& settings) {
        // The lever holds PitchControl at 1.0 in every run.
        simtest::simulation sim(Parts(260) + Element("variable", "lever", Number("Value", 1.0)) +
                                Propeller(Value("zvgetinput<double>", "PitchControl", "lever.Output") + settings));
        Evaluate(sim);
        return Force(sim);
    };
    // Without linear twist the blade angle is the helix of Pitch alone.
    ExpectNear(force_with(Number("PitchChange", 0.1)), force_with(""), 0.0);
    // With it, a pitch change adds to every blade angle as a larger pitch of 2 pi R times it does.
    const std::string twisted = Value("bool", "LinearTwist", "true");
    const zvvector3d changed = force_with(twisted + Number("PitchChange", 0.1));
    // The default radius of 0.37 (see the scaling test) times 2π times the change of 0.1 adds
    // about 0.2325, so this pitch is about 0.6025.
    const zvvector3d pitched = force_with(twisted + Number("Pitch", 0.37 + 2 * zvmath::kPi * 0.37 * 0.1));
    ExpectNear(changed, pitched, 1e-9 * zvvec3::Length(pitched));
    // The change is also felt: the force rises by more than 1%.
    EXPECT_GT(zvvec3::Length(changed), 1.01 * zvvec3::Length(force_with(twisted)));
}

TEST_F(AeroPropeller, TheAngleTurnsAtTheEngineSpeedAndIsPublished)
{
    // The engine speed is the constant 200 and no output is linked. After 1 s the angle state has
    // grown by 200, well past one turn.
    simtest::simulation sim(Parts(0) + Element("aeropropeller", "p",
                                               Value("pointer", "Body", "hull") +
                                                   Value("zvgetinput<double>", "EngineRotationSpeed", "200")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.run(1.0);
    EXPECT_NEAR(sim.state("p", 1), 200.0, 1e-9);
    EXPECT_EQ(sim.output("p.RotationAngle"), std::vector<float64>{sim.state("p", 1)});
    EXPECT_EQ(sim.output("p.RotationSpeed"), std::vector<float64>{200.0});
    EXPECT_EQ(sim.output("p.Damaged"), std::vector<float64>{0.0});
    // Both words start at 9, so a descriptor left unwritten would show.
    uint32 words[2] = {9, 9};
    EXPECT_EQ(sim.find("p")->GetStateDescriptors(words), 2);
    EXPECT_EQ(words[0], 0x20000u);
    EXPECT_EQ(words[1], 0x20000u);
}

TEST_F(AeroPropeller, WashPositionAndRadiusAreWorldValues)
{
    simtest::simulation sim(Parts(0) + Propeller(Value("vector3_float64", "R0", "2 0.5 -0.25") +
                                                 Value("vector3_float64", "X0", "1 0 0.2") + Number("Radius", 0.8)));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.set_state("p", 0, 3.0);
    const aeropropeller* p = sim.element<aeropropeller>("p");
    const rigidbody* body = sim.element<rigidbody>("hull");
    // The wash is twice the inflow along the thrust axis, so an inflow of 3 gives 6.
    ExpectNear(sim.vector("p.GetWash"), zvvec3::Scale(ThrustAxis(sim), 6.0), 0.0);
    // The position is the body's position plus the hub turned into world axes.
    ExpectNear(sim.vector("p.GetPosition"), zvvec3::Add(body->position, aero_frame::ToWorld(*body, p->hub)), 0.0);
    EXPECT_EQ(sim.value("p.GetRadius"), 0.8);

    // Without a body nothing is placed and no step does anything.
    simtest::simulation loose(Parts(200) + Propeller(Value("int32", "NumberBlades", "9"), false));
    ASSERT_TRUE(loose.loaded()) << loose.log();
    loose.set_state("p", 0, 3.0);
    ExpectNear(loose.vector("p.GetWash"), {0, 0, 0}, 0.0);
    ExpectNear(loose.vector("p.GetPosition"), {0, 0, 0}, 0.0);
    EXPECT_EQ(loose.value("p.NumberBlades"), 8.0);
    loose.step(10);
    EXPECT_EQ(loose.state("p", 1), 0.0);
    EXPECT_EQ(loose.value("inertia.Value"), 7.0);
}

TEST_F(AeroPropeller, ScalingGrowsTheGeometryAndTheInertiaByTheFifthPower)
{
    simtest::options scaled;
    scaled.length_scale = 2.0;
    scaled.mass_scale = 3.0;
    simtest::simulation sim(Parts(0) + Propeller(Value("vector3_float64", "R0", "1 0.5 -0.25")), scaled);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const aeropropeller* p = sim.element<aeropropeller>("p");
    // The inertia grows by the mass scale times the fifth power of the length scale: 0.002 × 2⁵ ×
    // 3. Radius and Pitch double from 0.37 to 0.74, and R0 doubles.
    EXPECT_EQ(p->Inertia, 0.002 * 32.0 * 3.0);
    EXPECT_EQ(p->Radius, 0.74);
    EXPECT_EQ(p->Pitch, 0.74);
    ExpectNear(p->R0, {2, 1, -0.5}, 0.0);
}

// The trainer's propeller block on a free body of its own, its drivetrain outputs recorded.
std::string TrainerBlock(const std::string& text, const std::string& type, std::string& name)
{
    // Finds the first block of the given type, sets name to its element name, and returns the
    // block through its closing line. Adding 7 covers the seven characters of "\n    >\n". When no
    // block is found it returns empty and leaves name unchanged.
    const std::string start = "    <[" + type + "][";
    const size_t at = text.find(start);
    if (at == std::string::npos)
        return std::string();
    const size_t name_end = text.find(']', at + start.size());
    name = text.substr(at + start.size(), name_end - at - start.size());
    const size_t end = text.find("\n    >\n", at);
    return text.substr(at, end + 7 - at);
}

std::string NamedBlock(const std::string& text, const std::string& type, const std::string& name)
{
    // The "]" after the name keeps a name from also matching longer names that begin with it.
    const std::string start = "    <[" + type + "][" + name + "]";
    const size_t at = text.find(start);
    if (at == std::string::npos)
        return std::string();
    const size_t end = text.find("\n    >\n", at);
    return text.substr(at, end + 7 - at);
}

std::string LinkOf(const std::string& block, const std::string& property)
{
    // Returns the value of the first line for that property, the text after "][property][" up to
    // the next "]". For example, [pointer][Body][hull] gives hull. Returns empty if there is no
    // such line.
    const std::string key = "][" + property + "][";
    const size_t at = block.find(key);
    if (at == std::string::npos)
        return std::string();
    const size_t from = at + key.size();
    return block.substr(from, block.find(']', from) - from);
}

// The block without the lines that set the property.
std::string Without(const std::string& block, const std::string& property)
{
    // Drops every line containing "][property][", so repeated settings of one property all go.
    std::istringstream lines(block);
    std::string out, line;
    while (std::getline(lines, line))
        if (line.find("][" + property + "][") == std::string::npos)
            out += line + "\n";
    return out;
}

TEST_F(AeroPropeller, TheTrainersPropellerPullsWithItsStaticThrust)
{
    const std::unique_ptr<simtest::simulation> trainer = simtest::simulation::sample("trainer");
    ASSERT_TRUE(trainer->loaded()) << trainer->log();
    EXPECT_EQ(trainer->log().find("ERROR"), std::string::npos) << trainer->log();
    EXPECT_EQ(trainer->log().find("WARNING"), std::string::npos) << trainer->log();

    // The sample's model text supplies the propeller block, the airfoil it links to, and the name
    // of its body.
    std::ifstream file(ZV_SAMPLE_BUILD_DIR "/trainer/trainer.zvd");
    std::stringstream read;
    read << file.rdbuf();
    const std::string text = read.str();
    std::string name;
    std::string block = TrainerBlock(text, "aeropropeller", name);
    ASSERT_FALSE(block.empty()) << "the trainer carries an aeropropeller";
    EXPECT_EQ(trainer->element<aeropropeller>(name)->Body, trainer->element<rigidbody>(LinkOf(block, "Body")));
    const std::string section = NamedBlock(text, "airfoil", LinkOf(block, "Airfoil"));
    ASSERT_FALSE(section.empty()) << "it has an airfoil of its own";
    ASSERT_FALSE(LinkOf(block, "EngineRotationSpeed").empty()) << "the drivetrain turns it";
    // Its drivetrain is a speed held here, and its outputs go to recorders.
    block = Without(Without(Without(block, "AddTorque"), "AddInertia"), "EngineRotationSpeed");
    // Inserting before the last closing line keeps the new lines inside the propeller's block.
    block.insert(block.rfind("    >\n"), Value("zvgetinput<double>", "EngineRotationSpeed", "shaft.Output") +
                                          Value("zvsetoutput<double>", "AddTorque", "torque.Set") +
                                          Value("zvsetoutput<double>", "AddInertia", "inertia.Set"));

    // A free body that takes the name of the propeller's Body link, so the link resolves without
    // the rest of the aircraft.
    const std::string parts = Element("rigidbody", LinkOf(block, "Body"), Number("Mass", 650)) +
                              Element("variable", "shaft", Number("Value", 260)) +
                              Element("variable", "torque") + Element("variable", "inertia");
    simtest::simulation sim(parts + section + block);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.log().find("ERROR"), std::string::npos) << sim.log();
    Evaluate(sim);
    const rigidbody* body = sim.element<rigidbody>(LinkOf(block, "Body"));
    const zvvector3d force = zvvec3::Subtract(body->force_sum, body->Weight());
    const zvvector3d forward = aero_frame::ToWorld(*body, {1, 0, 0});
    const float64 thrust = zvvec3::Dot(force, forward);
    // The static thrust along body +x must lie between 1800 and 2600, and anything off that axis
    // must stay below 1e-9 of it.
    EXPECT_GT(thrust, 1800.0);
    EXPECT_LT(thrust, 2600.0);
    EXPECT_LT(zvvec3::Length(zvvec3::Subtract(force, zvvec3::Scale(forward, thrust))), 1e-9 * thrust);
    EXPECT_LT(sim.value("torque.Value"), 0.0);  // the propeller turns about +x
    EXPECT_GT(sim.value("inertia.Value"), 0.0);
    sim.step();
    // After a step, the RotationSpeed output reports the held 260.
    EXPECT_EQ(sim.output(name + ".RotationSpeed"), std::vector<float64>{260.0});
}
}  // namespace aeropropeller_test
