// The blade and paddle forces of a flybar rotor head: their defaults and class sections, the
// strips of a blade with their attachment lags, loads and pitching moment, the paddles with their
// separated flow and flapping stop, what they do without their links, and a small radio-control
// helicopter that carries them.
#include "foundation/zvmath.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/aerodynamics/blade_forces.h"
#include "simulation/modelmanager/multibody.h"
#include "simulation/modelmanager/rotorhead.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/zvtest_simulation.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace blade_forces_test
{
// Fills the buffer in Rates, so a slot that GetDerivatives leaves unwritten stays NaN and fails
// every comparison.
constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();

// Builds one element of the model text: a header "<[type][name][0]", the body's property lines,
// and a closing ">".
std::string Element(const std::string& type, const std::string& name, const std::string& body = "")
{
    return "    <[" + type + "][" + name + "][0]\n" + body + "    >\n";
}

// One indented property line, "<[type][name][value]>". Pointers and inputs take the target's name
// or output path as their text.
std::string Value(const std::string& type, const std::string& name, const std::string& value)
{
    return "        <[" + type + "][" + name + "][" + value + "]>\n";
}

std::string Number(const std::string& name, float64 value)
{
    // 17 significant digits let every double read back unchanged, so the expected values use the
    // same numbers the model holds.
    std::ostringstream text;
    text.precision(17);
    text << value;
    return Value("float64", name, text.str());
}

// A small radio-control helicopter: the frame on two skids; the rotor on its mast; two blades on
// flapping hinges, their chords leading in the rotor's clockwise turn seen from above; the flybar
// across them on its teetering hinge; the rotor head; and a tail rotor on its shaft.
const std::string kRcHelicopter =
    Element("rigidbody", "frame",
            Number("Mass", 2.5) + Value("vector3_float64", "InertiaLength", "0.9 0.2 0.35") +
                Value("vector3_float64", "R0", "0 0 0.15")) +
    Element("telemetry", "telemetry", Value("pointer", "Body", "frame")) +
    Element("rigidbody", "rotor",
            Number("Mass", 0.15) + Value("vector3_float64", "InertiaLength", "0.05 0.05 0.05") +
                Value("vector3_float64", "R0", "0 0 0.35")) +
    Element("multibody_joint", "rotor_shaft",
            Value("pointer", "Body0", "frame") + Value("pointer", "Body1", "rotor") +
                Value("vector3_float64", "R0", "0 0 0.35") + Value("vector3_float64", "X0", "0 0 1") +
                Number("Friction", 0.05)) +
    Element("rigidbody", "blade_right",
            Number("Mass", 0.12) + Value("vector3_float64", "InertiaLength", "0.05 0.5 0.01") +
                Value("vector3_float64", "R0", "0 0.3 0.35")) +
    Element("multibody_joint", "blade_right_hinge",
            Value("pointer", "Body0", "rotor") + Value("pointer", "Body1", "blade_right") +
                Value("vector3_float64", "R0", "0 0.05 0.35") + Value("vector3_float64", "X0", "1 0 0") +
                Number("Kp", 40) + Number("Kd", 0.2)) +
    Element("rigidbody", "blade_left",
            Number("Mass", 0.12) + Value("vector3_float64", "InertiaLength", "0.05 0.5 0.01") +
                Value("vector3_float64", "R0", "0 -0.3 0.35") + Value("matrix3_float64", "B0", "-1 0 0 0 -1 0 0 0 1")) +
    Element("multibody_joint", "blade_left_hinge",
            Value("pointer", "Body0", "rotor") + Value("pointer", "Body1", "blade_left") +
                Value("vector3_float64", "R0", "0 -0.05 0.35") + Value("vector3_float64", "X0", "1 0 0") +
                Number("Kp", 40) + Number("Kd", 0.2)) +
    Element("rigidbody", "flybar",
            Number("Mass", 0.06) + Value("vector3_float64", "InertiaLength", "0.02 0.6 0.01") +
                Value("vector3_float64", "R0", "0 0 0.4") + Value("matrix3_float64", "B0", "0 -1 0 1 0 0 0 0 1")) +
    Element("multibody_joint", "flybar_hinge",
            Value("pointer", "Body0", "rotor") + Value("pointer", "Body1", "flybar") +
                Value("vector3_float64", "R0", "0 0 0.4") + Value("vector3_float64", "X0", "0 1 0") +
                Number("Kd", 0.01)) +
    Element("variable", "collective", Number("Value", 0.4)) +
    Element("rotorhead", "head",
            Value("pointer", "Rotor", "rotor") + Value("pointer", "Frame", "frame") +
                Value("pointer", "Paddle", "flybar") + Number("Radius", 0.55) +
                Value("zvgetinput<double>", "CollectiveControl", "collective.Output")) +
    Element("bladeforce", "blade_force_right",
            Value("pointer", "Body", "blade_right") + Value("pointer", "RotorHead", "head") +
                Value("pointer", "Flybar", "flybar") + Number("BladeArea", 0.025) + Number("BladeLength", 0.5)) +
    Element("bladeforce", "blade_force_left",
            Value("pointer", "Body", "blade_left") + Value("pointer", "RotorHead", "head") +
                Value("pointer", "Flybar", "flybar") + Number("BladeArea", 0.025) + Number("BladeLength", 0.5)) +
    Element("paddleforce", "paddle_force",
            Value("pointer", "Body", "flybar") + Value("pointer", "RotorHead", "head") + Number("PaddleArea", 0.004) +
                Number("PaddleRadius", 0.25)) +
    Element("skid", "skid_left",
            Value("pointer", "Body", "frame") + Value("vector3_float64", "R0", "0 0.1 0") + Number("Length", 0.35) +
                Number("K", 3000) + Number("D", 60)) +
    Element("skid", "skid_right",
            Value("pointer", "Body", "frame") + Value("vector3_float64", "R0", "0 -0.1 0") + Number("Length", 0.35) +
                Number("K", 3000) + Number("D", 60)) +
    Element("rigidbody", "tail_rotor",
            Number("Mass", 0.02) + Value("vector3_float64", "InertiaLength", "0.2 0.01 0.01") +
                Value("vector3_float64", "R0", "-0.75 0.03 0.2")) +
    Element("multibody_joint", "tail_shaft",
            Value("pointer", "Body0", "frame") + Value("pointer", "Body1", "tail_rotor") +
                Value("vector3_float64", "R0", "-0.75 0.03 0.2") + Value("vector3_float64", "X0", "0 1 0")) +
    Element("propeller", "tail_rotor_blades",
            Value("pointer", "Body", "tail_rotor") + Value("vector3_float64", "R0", "-0.75 0.03 0.2") +
                Value("vector3_float64", "X0", "0 -1 0") + Value("vector3_float64", "Y0", "0 0 1") +
                Value("vector3_float64", "Z0", "1 0 0") + Number("Radius", 0.1) + Number("Pitch", 0.08) +
                Value("zvgetinput<double>", "EngineRotationSpeed", "tail_shaft.OutputRotationSpeed") +
                Value("bool", "TailRotor", "true"));

// Free bodies moved by hand: the frame and rotor of a head, one blade and a flybar, with the
// controls of the head as variables.
std::string HeadParts()
{
    // None of these bodies is joined, so each test places and moves them directly. The blade sits
    // 0.3 along y. The head has radius 0.6 and takes its collective and cyclic from the two
    // variables' outputs.
    return Element("rigidbody", "frame") + Element("rigidbody", "rotor") +
           Element("rigidbody", "blade", Value("vector3_float64", "R0", "0 0.3 0")) + Element("rigidbody", "bar") +
           Element("variable", "collective") + Element("variable", "cyclic") +
           Element("rotorhead", "head",
                   Value("pointer", "Rotor", "rotor") + Value("pointer", "Frame", "frame") + Number("Radius", 0.6) +
                       Value("zvgetinput<double>", "CollectiveControl", "collective.Output") +
                       Value("zvgetinput<double>", "CyclicPitchControl", "cyclic.Output"));
}

// Every body at the place's position with its axes on the world axes, at rest, its sums cleared;
// the head's sums cleared and its inflow state 0.
void Rest(simtest::simulation& sim)
{
    // Clears the rotation, motion and summed force and moment of every rigid body among the
    // dynamic objects, and leaves the positions as loaded.
    for (zvuniverse* element : sim.model().DynamicObjects)
        if (auto* body = dynamic_cast<rigidbody*>(element))
        {
            body->rotation = zvmatrix3d::Identity();
            body->velocity = {};
            body->angular_velocity = {};
            body->force_sum = {};
            body->moment_sum = {};
        }
    auto* head = sim.element<rotorhead>("head");
    // The head's state is only reachable as a whole vector of ny values. So it is read, index 3
    // (its inflow in these tests) is zeroed, and the vector is written back.
    std::vector<float64> y(size_t(head->ny), 0.0);
    head->GetContinuousState(y.data());
    y[3] = 0.0;
    head->SetContinuousState(0.0, y.data());
}

rigidbody& Body(simtest::simulation& sim, const std::string& name) { return *sim.element<rigidbody>(name); }

// Row i of the row-major rotation matrix. Rows 0, 1 and 2 serve as the body's x, y and z axes
// throughout.
zvvector3d Row(const rigidbody& body, int i)
{
    return {body.rotation.m[3 * i], body.rotation.m[3 * i + 1], body.rotation.m[3 * i + 2]};
}

// Per-component tolerance. ExpectEqual below demands exact values instead.
void ExpectNear(const zvvector3d& got, const zvvector3d& expected, float64 tolerance)
{
    EXPECT_NEAR(got.x, expected.x, tolerance);
    EXPECT_NEAR(got.y, expected.y, tolerance);
    EXPECT_NEAR(got.z, expected.z, tolerance);
}

void ExpectEqual(const zvvector3d& got, const zvvector3d& expected)
{
    EXPECT_EQ(got.x, expected.x);
    EXPECT_EQ(got.y, expected.y);
    EXPECT_EQ(got.z, expected.z);
}

// The seven strips of a blade as the rotor head's blade is described: twisted 0.02 rad per strip
// from -0.034 at the root, 0.166666 blade lengths apart about the body origin.
struct blade_result
{
    // Holds the force and moment about the body origin summed over the strips, the pitching moment
    // meant for the flybar, the sum of each strip's a squared, and the factor each strip's slot
    // received.
    zvvector3d force, moment, pitching;
    float64 load_square = 0.0;
    float64 targets[7] = {};
};

// Recomputes the blade strip by strip. Strip k is twisted to theta = 0.02 k + pitch - 0.034, so
// strip 0 sits at pitch - 0.034 and strip 6 at pitch + 0.086. Its chord is bx + theta bz and its
// normal bz - theta bx, both normalised, and it lies (k - 3) * 0.166666 lengths along by. Its flow
// is the body velocity plus spin cross offset plus the head's wash there.
blade_result ExpectedBlade(const rigidbody& body, rotorhead& head, float64 pitch, float64 length, float64 area,
                           float64 rho, const airfoil& section, const float64* attachment)
{
    blade_result out;
    const zvvector3d bx = Row(body, 0), by = Row(body, 1), bz = Row(body, 2);
    for (int k = 0; k < 7; ++k)
    {
        const float64 theta = k * 0.02 + pitch - 0.034;
        const zvvector3d chord = zvmath::Normalize3(zvvec3::Add(bx, zvvec3::Scale(bz, theta)));
        const zvvector3d normal = zvmath::Normalize3(zvvec3::Subtract(bz, zvvec3::Scale(bx, theta)));
        const zvvector3d span = zvvec3::Cross(normal, chord);
        const zvvector3d d = zvvec3::Scale(by, (k - 3) * length * 0.166666);
        const zvvector3d u = zvvec3::Add(zvvec3::Add(body.velocity, zvvec3::Cross(body.angular_velocity, d)),
                                         head.GetWash(zvvec3::Add(body.position, d)));
        const float64 speed = zvvec3::Length(u);
        // Below 0.001 m/s the direction falls back to bx, so a blade at rest sees flow along its
        // own x axis.
        const zvvector3d direction = speed > 0.001 ? zvmath::Normalize3(u) : bx;
        // a is the flow's component along the strip normal, and its square is what the head sums.
        const float64 a = zvvec3::Dot(direction, normal);
        out.load_square += a * a;
        // The slot starts at the strip's lag state, so GetCoefficients blends by that state and
        // then overwrites the slot with the strip's target factor. b = 11 keeps the attached set
        // reachable.
        out.targets[k] = attachment[k];
        const airfoil::coefficients c =
            section.GetCoefficients(zvvec3::Dot(direction, chord), a, 11.0, 0.0, &out.targets[k]);
        // Each of the seven strips takes a seventh of the area times the 0.5 of dynamic pressure:
        // rho * area / 14.
        const float64 k0 = rho * area / 14.0;
        // The moment about the span axis comes from Cm and is scaled by 0.05 and k0 speed^2. It is
        // summed apart from the force and the strip moments.
        const float64 moment = -k0 * 0.05 * c.Cm * speed * speed;
        out.pitching = zvvec3::Add(out.pitching, zvvec3::Scale(span, moment));
        // Lift acts along the part of the normal perpendicular to the flow, with size Cl k0
        // speed^2. Drag acts against u with Cd k0 speed, which is Cd k0 speed^2 along the flow.
        const zvvector3d F =
            zvvec3::Add(zvvec3::Scale(zvvec3::Subtract(normal, zvvec3::Scale(direction, a)), k0 * c.Cl * speed * speed),
                        zvvec3::Scale(u, -k0 * c.Cd * speed));
        out.force = zvvec3::Add(out.force, F);
        out.moment = zvvec3::Add(out.moment, zvvec3::Cross(d, F));
    }
    return out;
}

// A bladeforce named b on the body blade and the head. The settings text adds further properties.
std::string Blade(const std::string& settings)
{
    return Element("bladeforce", "b",
                   Value("pointer", "Body", "blade") + Value("pointer", "RotorHead", "head") + settings);
}

// Eight rates: one for each strip's attachment lag, plus an eighth. GetDerivatives gets a null
// state pointer, while the states compared against were set on the element through set_state.
std::vector<float64> Rates(simtest::simulation& sim, const std::string& name)
{
    std::vector<float64> d(8, kNaN);
    sim.find(name)->GetDerivatives(0.0, nullptr, d.data());
    return d;
}

// Unset properties take their defaults, and the Airfoil links take each class's default section,
// whose ranges differ between blade and paddle. A blade has eight states, each with the same
// descriptor word and each starting at 0.
TEST(BladeForces, DefaultsClassSectionsAndScaling)
{
    simtest::simulation sim(
        HeadParts() + Blade("") +
        Element("paddleforce", "p", Value("pointer", "Body", "bar") + Value("pointer", "RotorHead", "head")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const struct
    {
        const char* property;
        float64 value;
    } defaults[] = {{"b.BladeArea", 0.04}, {"b.BladeLength", 0.5}, {"p.PaddleArea", 0.005}, {"p.PaddleRadius", 0.31}};
    for (const auto& d : defaults)
        EXPECT_EQ(sim.value(d.property), d.value) << d.property;
    const bladeforce* blade = sim.element<bladeforce>("b");
    const paddleforce* paddle = sim.element<paddleforce>("p");
    EXPECT_EQ(blade->Airfoil, &bladeforce::DefaultAirfoil());
    EXPECT_EQ(paddle->Airfoil, &paddleforce::DefaultAirfoil());
    EXPECT_EQ(blade->Flybar, nullptr);
    EXPECT_EQ(blade->RotorHead, sim.element<rotorhead>("head"));
    // The blade's class section has narrower attached and stall ranges; the paddle's is the plain one.
    EXPECT_EQ(bladeforce::DefaultAirfoil().AttachedRange, 0.1);
    EXPECT_EQ(bladeforce::DefaultAirfoil().StallRange, 0.1);
    EXPECT_EQ(bladeforce::DefaultAirfoil().Cd0, 0.01);
    EXPECT_EQ(paddleforce::DefaultAirfoil().AttachedRange, 0.15);
    EXPECT_EQ(paddleforce::DefaultAirfoil().StallRange, 0.2);
    EXPECT_EQ(zvtest::Narrow(paddleforce::DefaultAirfoil().Name), "Default");
    uint32 words[8] = {};
    // GetStateDescriptors returns the count and fills one word per state.
    EXPECT_EQ(sim.find("b")->GetStateDescriptors(words), 8);
    for (const uint32 word : words)
        EXPECT_EQ(word, 0x20000u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(sim.state("b", i), 0.0) << i;

    // Length scale 2 doubles lengths and quadruples areas, and mass scale 3 leaves these four
    // alone. So BladeLength goes from 0.5 to 1.0, BladeArea from 0.03 to 0.12, PaddleRadius from
    // 0.31 to 0.62 and PaddleArea from 0.005 to 0.02.
    simtest::options scaled;
    scaled.length_scale = 2.0;
    scaled.mass_scale = 3.0;
    simtest::simulation big(
        HeadParts() + Blade(Number("BladeArea", 0.03)) +
            Element("paddleforce", "p", Value("pointer", "Body", "bar") + Value("pointer", "RotorHead", "head")),
        scaled);
    ASSERT_TRUE(big.loaded()) << big.log();
    EXPECT_EQ(big.value("b.BladeLength"), 1.0);
    EXPECT_EQ(big.value("b.BladeArea"), 0.12);
    EXPECT_EQ(big.value("p.PaddleRadius"), 0.62);
    EXPECT_EQ(big.value("p.PaddleArea"), 0.02);
}

// disc holds the blade's span, the body's y axis, taken in the rotor's x-y plane. With the rotor
// at identity this is the blade body's second row (-0.5, 0.866, 0). It is read from both element
// types through their common rotor_blade_section base.
TEST(BladeForces, InitialiseTakesTheSpanInTheRotorDisc)
{
    // A blade body turned 30 degrees about z from the rotor's axes.
    simtest::simulation sim(
        Element("rigidbody", "frame") + Element("rigidbody", "rotor") +
        Element("rigidbody", "blade",
                Value("matrix3_float64", "B0", "0.8660254037844387 0.5 0 -0.5 0.8660254037844387 0 0 0 1")) +
        Element("rotorhead", "head", Value("pointer", "Rotor", "rotor") + Value("pointer", "Frame", "frame")) +
        Blade("") +
        Element("paddleforce", "p", Value("pointer", "Body", "blade") + Value("pointer", "RotorHead", "head")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    for (const char* name : {"b", "p"})
    {
        const rotor_blade_section* element = dynamic_cast<rotor_blade_section*>(sim.find(name));
        EXPECT_NEAR(element->disc[0], -0.5, 1e-15) << name;
        EXPECT_NEAR(element->disc[1], 0.8660254037844387, 1e-15) << name;
        EXPECT_EQ(element->disc[2], 0.0) << name;
    }
}

// Offsets are multiples of 0.166666 blade lengths from -3 to 3. So the end strips stop at
// ±0.499998 of the length, short of the tips, and the middle strip sits exactly on the body
// origin.
TEST(BladeForces, StripsLieAboutTheBodyOriginAlongTheBlade)
{
    const float64 fractions[7] = {-0.499998, -0.333332, -0.166666, 0.0, 0.166666, 0.333332, 0.499998};
    for (const float64 length : {1.0, 0.5, 0.37})
        for (int k = 0; k < 7; ++k)
            EXPECT_NEAR(bladeforce::StripOffset(k, length), fractions[k] * length, 1e-16) << k << " of " << length;
    EXPECT_EQ(bladeforce::StripOffset(3, 0.5), 0.0);
}

// At rest in still air and without wash, every strip sees flow along its chord: no force, seven
// loads for the head, and the attachment lags heading for the section's factor at each strip.
TEST(BladeForces, AtRestNoForceSevenLoadsAndTheAttachmentLags)
{
    simtest::simulation sim(HeadParts() + Blade(Value("pointer", "Flybar", "bar")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.set("collective.Value", 0.5);  // 0.05 rad of blade pitch from the head
    Rest(sim);
    // Distinct lag states from 0.25 to 0.6, so each strip's rate 10 (target - state) can be told
    // apart.
    for (int i = 0; i < 8; ++i)
        sim.set_state("b", i, 0.25 + 0.05 * i);
    rotorhead* head = sim.element<rotorhead>("head");
    sim.find("b")->Update(0.0);
    ExpectEqual(Body(sim, "blade").force_sum, {0, 0, 0});
    ExpectEqual(Body(sim, "blade").moment_sum, {0, 0, 0});
    ExpectEqual(Body(sim, "bar").moment_sum, {0, 0, 0});
    ExpectEqual(head->force_total, {0, 0, 0});
    // Each strip reports one load to the head. flap_count is 1 here, against 0 when an element
    // lacks its links.
    EXPECT_EQ(head->load_count, 7);
    EXPECT_EQ(head->flap_count, 1);
    float64 load_square = 0.0;
    const std::vector<float64> rates = Rates(sim, "b");
    for (int k = 0; k < 7; ++k)
    {
        // The flow along x meets the strip's normal (z - theta x) / |...| at -theta / |...|.
        const float64 theta = k * 0.02 + 0.05 - 0.034;
        const float64 a = -theta / std::sqrt(1.0 + theta * theta);
        load_square += a * a;
        const float64 target = airfoil::AttachmentFactor(a, 0.0, 0.1, 0.1);
        EXPECT_NEAR(rates[size_t(k)], 10.0 * (target - (0.25 + 0.05 * k)), 1e-14) << k;
    }
    EXPECT_NEAR(head->load_square_sum, load_square, 1e-16);
    // The eighth state's rate is 0 here.
    EXPECT_EQ(rates[7], 0.0);
}

// A spinning, translating blade in the head's wash against the strips computed one by one.
TEST(BladeForces, TheStripsLoadTheBladeTheHeadAndTheFlybar)
{
    const struct
    {
        const char* what;
        zvvector3d velocity;
        zvvector3d spin;
        float64 collective;
        float64 inflow;
        float64 length;
        bool flybar;
    } cases[] = {
        {"turning about the rotor axis", {0, 0, 0}, {0, 0, -150}, 0.4, 0.0, 0.5, true},
        {"in the head's wash", {0, 0, 0}, {0, 0, -150}, 0.4, 3.0, 0.5, true},
        {"flying sideways, more pitch", {4, -2, 1}, {0.5, 0.2, -120}, 0.9, 2.0, 0.6, true},
        {"turning backwards: reverse flow", {0, 0, 0}, {0, 0, 80}, 0.3, 0.0, 0.5, true},
        {"without a flybar", {4, -2, 1}, {0.5, 0.2, -120}, 0.9, 2.0, 0.6, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case builds its own model, so no state carries over between cases. The section's
        // Cm0 -0.03 and CmAlpha 0.2 give the blade a pitching moment, and the uneven lag states
        // give each strip a different blend.
        simtest::simulation sim(
            HeadParts() + Element("airfoil", "section", Number("Cm0", -0.03) + Number("CmAlpha", 0.2)) +
            Blade(Number("BladeLength", c.length) + Number("BladeArea", 0.03) + Value("pointer", "Airfoil", "section") +
                  (c.flybar ? Value("pointer", "Flybar", "bar") : std::string())));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.set("collective.Value", c.collective);
        Rest(sim);
        rotorhead* head = sim.element<rotorhead>("head");
        rigidbody& blade = Body(sim, "blade");
        blade.velocity = c.velocity;
        blade.angular_velocity = c.spin;
        // The head's wash: its inflow over the rotor, growing with the distance from the frame.
        std::vector<float64> y(size_t(head->ny), 0.0);
        head->GetContinuousState(y.data());
        y[3] = c.inflow;
        head->SetContinuousState(0.0, y.data());
        // Set by hand. Update and ExpectedBlade then read the same wash through GetWash.
        head->ground_distance = 1.2;
        const float64 attachment[8] = {0.9, 0.1, 0.5, 1.0, 0.0, 0.3, 0.7, 0.2};
        for (int i = 0; i < 8; ++i)
            sim.set_state("b", i, attachment[i]);

        const float64 disc[2] = {sim.element<bladeforce>("b")->disc[0], sim.element<bladeforce>("b")->disc[1]};
        const float64 pitch = head->GetBladePitch(disc, Row(blade, 1));
        // Without cyclic, the head's blade pitch is a tenth of the collective at this disc
        // position, so 0.4 gives 0.04 rad.
        EXPECT_EQ(pitch, c.collective * 0.1);
        const float64 rho = sim.world().GetDensityAt(blade.position);
        // Still air is confirmed, so ExpectedBlade can leave wind out.
        EXPECT_EQ(zvvec3::Length(sim.world().GetWindAt(blade.position, 0.0)), 0.0);
        const blade_result expected =
            ExpectedBlade(blade, *head, pitch, c.length, 0.03, rho, *sim.element<airfoil>("section"), attachment);

        sim.find("b")->Update(0.0);
        // Tolerances are relative to the total force, which must be large enough for the
        // comparison to mean something.
        const float64 scale = zvvec3::Length(expected.force);
        ASSERT_GT(scale, 0.1);
        ExpectNear(blade.force_sum, expected.force, 1e-13 * scale);
        ExpectNear(blade.moment_sum, expected.moment, 1e-13 * scale);
        ExpectNear(head->force_total, expected.force, 1e-13 * scale);
        EXPECT_EQ(head->load_count, 7);
        EXPECT_NEAR(head->load_square_sum, expected.load_square, 1e-15);
        EXPECT_EQ(head->flap_count, 1);
        const std::vector<float64> rates = Rates(sim, "b");
        for (int k = 0; k < 7; ++k)
            EXPECT_NEAR(rates[size_t(k)], 10.0 * (expected.targets[k] - attachment[k]), 1e-13) << k;
        EXPECT_EQ(rates[7], 0.0);
        // The pitching moment goes to the flybar, or nowhere.
        const zvvector3d pitching = Body(sim, "bar").moment_sum;
        if (c.flybar)
        {
            ASSERT_GT(zvvec3::Length(expected.pitching), 1e-6);
            ExpectNear(pitching, expected.pitching, 1e-13 * zvvec3::Length(expected.pitching));
        }
        else
            ExpectEqual(pitching, {0, 0, 0});
        ExpectEqual(Body(sim, "bar").force_sum, {0, 0, 0});
    }
}

// The paddles see only the separated-flow coefficients of their section, the second paddle with
// its chord the other way; the bar is stopped beyond 0.4 of tilt against the rotor plane.
TEST(BladeForces, PaddlesSeeSeparatedFlowAndTheFlappingStopHoldsTheBar)
{
    const struct
    {
        float64 c;       // the rotor's z axis along the bar
        float64 torque;  // about the bar's x axis
    } stops[] = {{0.5, -0.1}, {0.3, 0.0}, {-0.5, 0.1}, {0.4, 0.0}, {-0.4, 0.0}, {0.0, 0.0}};
    for (const auto& s : stops)
    {
        SCOPED_TRACE(s.c);
        simtest::simulation sim(
            HeadParts() +
            Element("paddleforce", "p", Value("pointer", "Body", "bar") + Value("pointer", "RotorHead", "head")));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        Rest(sim);
        rigidbody& bar = Body(sim, "bar");
        // The bar tilted about its x axis so that its y axis has c along the rotor's z.
        const float64 s2 = std::sqrt(1.0 - s.c * s.c);
        // Rows x (1, 0, 0), y (0, s2, c) and z (0, -c, s2): a rotation about x whose sine is c.
        bar.rotation = zvmatrix3d{{1, 0, 0, 0, s2, s.c, 0, -s.c, s2}};
        sim.find("p")->Update(0.0);
        // At rest the paddles carry nothing: only the stop acts.
        ExpectEqual(bar.force_sum, {0, 0, 0});
        ExpectNear(bar.moment_sum, {s.torque, 0, 0}, 1e-16);
        if (s.torque != 0.0)
        {
            EXPECT_EQ(bar.moment_sum.x, (s.c > 0 ? 0.4 : -0.4) - s.c);
        }
        // The head learns the bar's flapping.
        const rotorhead* head = sim.element<rotorhead>("head");
        const zvvector3d by{0, s2, s.c};
        // flybar_sum receives the head's flybar_normal with its component along the bar's y axis
        // removed.
        ExpectNear(head->flybar_sum,
                   zvvec3::Subtract(head->flybar_normal, zvvec3::Scale(by, zvvec3::Dot(by, head->flybar_normal))),
                   1e-16);
    }

    // Spinning with the rotor and pitched by the cyclic, the paddles' forces as described.
    simtest::simulation sim(HeadParts() +
                            Element("airfoil", "plate", Number("ClAlphaBase", 2.0) + Number("Cd0Base", 0.02)) +
                            Element("paddleforce", "p",
                                    Value("pointer", "Body", "bar") + Value("pointer", "RotorHead", "head") +
                                        Value("pointer", "Airfoil", "plate")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.set("cyclic.Value", 0.8);
    Rest(sim);
    rigidbody& bar = Body(sim, "bar");
    rotorhead* head = sim.element<rotorhead>("head");
    // The bar along the rotor's x, turned 30 degrees about z, spinning clockwise seen from above.
    const float64 cs = 0.8660254037844387, sn = 0.5;
    bar.rotation = zvmatrix3d{{sn, -cs, 0, cs, sn, 0, 0, 0, 1}};
    bar.angular_velocity = {0.1, -0.3, -140};
    bar.velocity = {1, 2, -0.5};
    const float64 disc[2] = {sim.element<paddleforce>("p")->disc[0], sim.element<paddleforce>("p")->disc[1]};
    // With cyclic 0.8 the paddle pitch follows the disc position and is not zero here.
    const float64 pitch = head->GetPaddlePitch(disc);
    EXPECT_NE(pitch, 0.0);
    const float64 rho = sim.world().GetDensityAt(bar.position);
    const airfoil& plate = *sim.element<airfoil>("plate");
    const zvvector3d bx = Row(bar, 0), by = Row(bar, 1), bz = Row(bar, 2);
    zvvector3d force, moment;
    // The two paddles sit at ±0.31, the default PaddleRadius, along the bar's y axis. Each chord
    // points the opposite way by side, while the normal is shared.
    for (const float64 side : {1.0, -1.0})
    {
        const zvvector3d d = zvvec3::Scale(by, side * 0.31);
        const zvvector3d u = zvvec3::Add(bar.velocity, zvvec3::Cross(bar.angular_velocity, d));
        const zvvector3d chord =
            zvmath::Normalize3(zvvec3::Add(zvvec3::Scale(bx, side), zvvec3::Scale(bz, side * pitch)));
        const zvvector3d normal = zvmath::Normalize3(zvvec3::Subtract(bz, zvvec3::Scale(bx, pitch)));
        const float64 speed = zvvec3::Length(u);
        const zvvector3d direction = zvmath::Normalize3(u);
        const float64 a = zvvec3::Dot(direction, normal);
        // b = 0 and no slot select the stalled set, whatever a is.
        const airfoil::coefficients c = plate.GetCoefficients(zvvec3::Dot(direction, chord), a, 0.0, 0.0);
        // Separated flow: the stalled set whatever the angle.
        EXPECT_EQ(c.Cl, -a * 2.0);
        // Each paddle takes the whole default PaddleArea 0.005 times the 0.5 of dynamic pressure.
        const float64 q = 0.5 * rho * 0.005;
        const zvvector3d F = zvvec3::Subtract(
            zvvec3::Scale(zvvec3::Subtract(normal, zvvec3::Scale(direction, a)), q * c.Cl * speed * speed),
            zvvec3::Scale(u, q * c.Cd * speed));
        force = zvvec3::Add(force, F);
        moment = zvvec3::Add(moment, zvvec3::Cross(d, F));
    }
    sim.find("p")->Update(0.0);
    const float64 scale = zvvec3::Length(force);
    ASSERT_GT(scale, 0.01);
    ExpectNear(bar.force_sum, force, 1e-13 * scale);
    ExpectNear(bar.moment_sum, moment, 1e-13 * scale);
}

// Without its body or its rotor head an element does nothing; the rotor-head link takes nothing
// but a rotor head.
TEST(BladeForces, WithoutBodyOrRotorHeadNothingHappens)
{
    const struct
    {
        const char* what;
        std::string links;
        bool link_error;
    } cases[] = {
        {"no body", Value("pointer", "RotorHead", "head"), false},
        {"no rotor head", Value("pointer", "Body", "blade"), false},
        {"a body named as rotor head", Value("pointer", "Body", "blade") + Value("pointer", "RotorHead", "rotor"),
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string paddle_links = c.links;
        // The paddle gets the same links with its body switched from blade to bar. 7 is the length
        // of "[blade]".
        const size_t at = paddle_links.find("[blade]");
        if (at != std::string::npos)
            paddle_links.replace(at, 7, "[bar]");
        simtest::simulation sim(HeadParts() + Element("bladeforce", "b", c.links + Value("pointer", "Flybar", "bar")) +
                                Element("paddleforce", "p", paddle_links));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        EXPECT_EQ(sim.model().error, c.link_error ? 1 : 0);
        EXPECT_EQ(sim.log().find("cannot link") != std::string::npos, c.link_error) << sim.log();
        const bladeforce* blade = sim.element<bladeforce>("b");
        const paddleforce* paddle = sim.element<paddleforce>("p");
        if (c.link_error)
        {
            EXPECT_EQ(blade->RotorHead, nullptr);
            EXPECT_EQ(paddle->RotorHead, nullptr);
        }
        // Without both links, disc stays all zero in both elements.
        for (const rotor_blade_section* element :
             {static_cast<const rotor_blade_section*>(blade), static_cast<const rotor_blade_section*>(paddle)})
            for (const float64 v : element->disc)
                EXPECT_EQ(v, 0.0);
        sim.set("collective.Value", 0.5);
        Rest(sim);
        // Lags at 0.5 and a spin of -100 rad/s. Even so, the bodies, the head's counts and every
        // rate must stay at zero.
        const float64 a[8] = {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5};
        for (int i = 0; i < 8; ++i)
            sim.set_state("b", i, a[i]);
        Body(sim, "blade").angular_velocity = {0, 0, -100};
        Body(sim, "bar").angular_velocity = {0, 0, -100};
        sim.find("b")->Update(0.0);
        sim.find("p")->Update(0.0);
        for (const char* name : {"blade", "bar"})
        {
            ExpectEqual(Body(sim, name).force_sum, {0, 0, 0});
            ExpectEqual(Body(sim, name).moment_sum, {0, 0, 0});
        }
        const rotorhead* head = sim.element<rotorhead>("head");
        EXPECT_EQ(head->load_count, 0);
        EXPECT_EQ(head->flap_count, 0);
        for (const float64 rate : Rates(sim, "b"))
            EXPECT_EQ(rate, 0.0);
    }
}

// The radio-control helicopter loads cleanly and runs with its rotor held at 150 rad/s: the blades
// load the rotor head and every state stays finite.
TEST(BladeForces, TheRcHelicopterFixtureRunsWithItsRotorSpun)
{
    // The fixture must load with no ERROR line and no model error. Each blade must link the head
    // and the flybar, which is also the head's Paddle, and each span must lie along the rotor's y
    // axis, one each way.
    simtest::options on_ground;
    on_ground.runway = true;
    on_ground.seed = 1;
    simtest::simulation sim(kRcHelicopter, on_ground);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.log().find("ERROR"), std::string::npos) << sim.log();
    EXPECT_EQ(sim.model().error, 0);
    const rotorhead* head = sim.element<rotorhead>("head");
    ASSERT_NE(head, nullptr);
    for (const char* name : {"blade_force_right", "blade_force_left"})
    {
        const bladeforce* blade = sim.element<bladeforce>(name);
        ASSERT_NE(blade, nullptr) << name;
        ASSERT_NE(blade->Body, nullptr) << name;
        EXPECT_EQ(blade->RotorHead, head) << name;
        // Both links name the same body, flybar, so they must point to the same object.
        EXPECT_EQ(blade->Flybar, blade->RotorHead->Paddle) << name;
        // The span in the disc: the right blade along the rotor's y axis, the left one against it.
        EXPECT_NEAR(std::fabs(blade->disc[1]), 1.0, 1e-12) << name;
    }

    // The mast and the tail shaft, held at their speeds.
    zvmultibody_link* mast = nullptr;
    // The mast and tail links are found among the multibody systems' links by their bodies: the
    // head's rotor and the body named tail_rotor.
    zvmultibody_link* tail = nullptr;
    for (zvuniverse* element : sim.model().DynamicObjects)
        if (auto* system = dynamic_cast<zvmultibody*>(element))
            for (zvmultibody_link& link : system->links)
            {
                if (link.body == head->Rotor)
                    mast = &link;
                if (link.body && zvtest::Narrow(link.body->Name) == "tail_rotor")
                    tail = &link;
            }
    ASSERT_NE(mast, nullptr);
    ASSERT_NE(tail, nullptr);
    std::vector<float64> y;
    for (int n = 0; n < 1000; ++n)
    {
        // The joint rates are forced before every step: -150 rad/s on the mast, clockwise seen
        // from above, and 600 on the tail shaft.
        mast->qdot = -150.0;
        tail->qdot = 600.0;
        sim.step();
        // Every hundredth step, every state of the dynamic and absorbed objects must be finite.
        // ASSERT stops at the first bad value, naming the element and the step.
        if (n % 100 == 99)
        {
            for (const zvslist<zvuniverse*>* list : {&sim.model().DynamicObjects, &sim.model().absorbed_objects})
                for (zvuniverse* element : *list)
                    if (element->ny > 0)
                    {
                        y.assign(size_t(element->ny), 0.0);
                        element->GetContinuousState(y.data());
                        for (const float64 v : y)
                            ASSERT_TRUE(std::isfinite(v)) << zvtest::Narrow(element->Name) << " at step " << n;
                    }
        }
    }
    // The blades' loads reach the head's lagged load, and their lift drives its inflow down
    // through the disc.
    EXPECT_GT(head->load_filtered, 0.0);
    EXPECT_GT(head->inflow, 0.0);
    // Printed for inspection only. The checks are the EXPECTs around it.
    std::printf("[ fixture  ] rc helicopter after 2 s: blade load %.4g, rotor inflow %.3g m/s, tail thrust %.3g N\n",
                head->load_filtered, head->inflow, sim.value("tail_rotor_blades.Thrust"));
    EXPECT_GT(sim.value("tail_rotor_blades.Thrust"), 0.0);
    // The rotor's spin about the frame's z axis must stay within 5 rad/s of the forced -150.
    const float64 spin = zvvec3::Dot(head->Rotor->angular_velocity, Row(*head->Frame, 2));
    EXPECT_NEAR(spin, -150.0, 5.0);
}
}  // namespace blade_forces_test
