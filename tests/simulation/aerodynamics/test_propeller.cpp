// The blade-element propeller on a spinning body: the registration of it and of the blade and
// paddle forces, its initialisation and working section, the forces on its body, the collective
// pitch, the swirl and efficiency, both inflow models, its damage and outputs, and the
// helicopter's tail rotor.
#include "avionics/cockpit/telemetry.h"
#include "foundation/zvmath.h"
#include "simulation/aerodynamics/aero_frame.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/aerodynamics/propeller.h"
#include "simulation/element_type_rows.h"
#include "simulation/modelmanager/multibody.h"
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

namespace propeller_test
{
constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();

using element_types::kInput;

std::string Element(const std::string& type, const std::string& name, const std::string& body = "")
{
    return "    <[" + type + "][" + name + "][0]\n" + body + "    >\n";
}

std::string Value(const std::string& type, const std::string& name, const std::string& value)
{
    return "        <[" + type + "][" + name + "][" + value + "]>\n";
}

std::string Number(const std::string& name, float64 value)
{
    std::ostringstream text;
    text.precision(17);
    text << value;
    return Value("float64", name, text.str());
}

// A free body that the tests move by hand, the telemetry, the engine speed and a crash recorder.
std::string Parts(float64 speed = 0.0)
{
    return Element("rigidbody", "spinner", Number("Mass", 10)) +
           Element("telemetry", "telemetry", Value("pointer", "Body", "spinner")) +
           Element("variable", "speed", Number("Value", speed)) + Element("variable", "crash", Number("Value", 1));
}

std::string Propeller(const std::string& settings = "", const std::string& name = "p")
{
    return Element("propeller", name,
                   Value("pointer", "Body", "spinner") +
                       Value("zvgetinput<double>", "EngineRotationSpeed", "speed.Output") +
                       Value("zvsetoutput<double>", "DamageOnCrash", "crash.Set") + settings);
}

// The body's motion for one evaluation, its sums cleared and its axes put on the world axes, so
// that sums along an axis are exact.
void Move(simtest::simulation& sim, const zvvector3d& velocity, const zvvector3d& spin)
{
    rigidbody* body = sim.element<rigidbody>("spinner");
    body->rotation = zvmatrix3d::Identity();
    body->velocity = velocity;
    body->angular_velocity = spin;
    body->force_sum = {};
    body->moment_sum = {};
}

// One update of the propeller on its body as it stands.
void Evaluate(simtest::simulation& sim, const std::string& name = "p") { sim.find(name)->Update(0.0); }

zvvector3d Force(simtest::simulation& sim) { return sim.element<rigidbody>("spinner")->force_sum; }
zvvector3d Moment(simtest::simulation& sim) { return sim.element<rigidbody>("spinner")->moment_sum; }

// The thrust axis in world coordinates, the body's axes put on the world axes as Move does.
zvvector3d Axis(simtest::simulation& sim, const std::string& name = "p")
{
    const propeller* p = sim.element<propeller>(name);
    p->Body->rotation = zvmatrix3d::Identity();
    return aero_frame::ToWorld(*p->Body, p->Xh);
}

std::vector<float64> Rates(simtest::simulation& sim, const std::string& name = "p")
{
    std::vector<float64> d(3, kNaN);
    sim.find(name)->GetDerivatives(0.0, nullptr, d.data());
    return d;
}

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

TEST(PropellerTypes, RegisteredWithTheirFlagsStatesAndProperties)
{
    const uint32 kBody = 0x10000;
    element_types::ExpectTypes({
        {"propeller",
         0,
         3,
         1,
         {{"R0", 0},
          {"X0", 0},
          {"Y0", 0},
          {"Z0", 0},
          {"Radius", 0},
          {"Pitch", 0},
          {"CutOut", 0},
          {"LateralDragCoefficient", 0},
          {"Body", kBody},
          {"Airfoil", 0},
          {"AirfoilRoot", 0},
          {"EngineRotationSpeed", kInput},
          {"PitchControl", kInput},
          {"NumberBlades", 0},
          {"AspectRatio", 0},
          {"Damage", 0},
          {"LateralForceCoefficient", 0},
          {"TorqueReduction", 0},
          {"GetWash", 0},
          {"GetSwirl", 0},
          {"GetPosition", 0},
          {"GetRadius", 0},
          {"DamageOnCrash", kInput},
          {"RotationSpeedStall", 0},
          {"InducedVelocity", 0},
          {"Thrust", 0},
          {"Efficiency", 0},
          {"ThrustCoefficient", 0},
          {"TorqueCoefficient", 0},
          {"TailRotor", 0},
          {"OutputInducedVelocity", 0}}},
        {"bladeforce",
         0,
         8,
         0,
         {{"Body", kBody}, {"RotorHead", 0}, {"BladeArea", 0}, {"BladeLength", 0}, {"Airfoil", 0}, {"Flybar", kBody}}},
        {"paddleforce",
         0,
         0,
         0,
         {{"Body", kBody}, {"RotorHead", 0}, {"Airfoil", 0}, {"PaddleArea", 0}, {"PaddleRadius", 0}}},
    });
}

TEST(Propeller, DefaultsAndTheInitialInflowFromTheDescription)
{
    simtest::simulation sim(Parts() + Propeller(Number("InducedVelocity", 4.5) + Value("int32", "NumberBlades", "11")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const propeller* p = sim.element<propeller>("p");
    const struct
    {
        const char* property;
        float64 value;
    } defaults[] = {{"Radius", 1.0},
                    {"Pitch", 1.0},
                    {"CutOut", 0.2},
                    {"LateralDragCoefficient", 0.05},
                    {"AspectRatio", 9.0},
                    {"LateralForceCoefficient", 1.0},
                    {"TorqueReduction", 0},
                    {"RotationSpeedStall", 0},
                    {"Thrust", 0},
                    {"Efficiency", 0},
                    {"ThrustCoefficient", 0},
                    {"TorqueCoefficient", 0},
                    {"TailRotor", 0},
                    {"NumberBlades", 8},
                    {"InducedVelocity", 4.5},
                    {"OutputInducedVelocity", 4.5}};
    for (const auto& d : defaults)
        EXPECT_EQ(sim.value(std::string("p.") + d.property), d.value) << d.property;
    EXPECT_EQ(sim.state("p", 0), 4.5);
    EXPECT_EQ(sim.state("p", 1), 0.0);
    EXPECT_EQ(sim.state("p", 2), 0.0);
    EXPECT_EQ(p->AirfoilRoot, nullptr);
    EXPECT_EQ(p->Airfoil, &propeller::DefaultAirfoil());
    EXPECT_TRUE(p->PitchControl.IsUnconnected());
    for (int32 i = 0; i < 8; ++i)
    {
        EXPECT_NEAR(p->blade_cos[i], std::cos(2 * zvmath::kPi * i / 8), 1e-15) << i;
        EXPECT_NEAR(p->blade_sin[i], std::sin(2 * zvmath::kPi * i / 8), 1e-15) << i;
    }
    uint32 words[3] = {9, 9, 9};
    EXPECT_EQ(sim.find("p")->GetStateDescriptors(words), 3);
    for (const uint32 word : words)
        EXPECT_EQ(word, 0x20000u);
}

TEST(Propeller, InitialisePlacesTheHubAndAxesInTheBody)
{
    // Model frame to body: body x along model y, body y along model -x.
    simtest::simulation sim(Element("rigidbody", "spinner",
                                    Number("Mass", 10) + Value("vector3_float64", "R0", "1 2 3") +
                                        Value("matrix3_float64", "B0", "0 1 0 -1 0 0 0 0 1")) +
                            Element("variable", "speed") + Element("variable", "crash") +
                            Propeller(Value("vector3_float64", "R0", "3 5 7") +
                                      Value("vector3_float64", "X0", "0 -2 0") +
                                      Value("vector3_float64", "Y0", "3 0 0") +
                                      Value("vector3_float64", "Z0", "0 0 0.5") + Value("int32", "NumberBlades", "1")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const propeller* p = sim.element<propeller>("p");
    ExpectNear(p->hub, {3, -2, 4}, 1e-15);
    ExpectNear(p->Xh, {-1, 0, 0}, 1e-15);
    ExpectNear(p->Yh, {0, -1, 0}, 1e-15);
    ExpectNear(p->Zh, {0, 0, 1}, 1e-15);
    ExpectNear(p->X0, {0, -1, 0}, 0.0);
    EXPECT_EQ(p->NumberBlades, 2);
    EXPECT_EQ(p->blade_cos[1], std::cos(zvmath::kPi));
}

TEST(Propeller, ScalingGrowsTheHubRadiusAndPitch)
{
    simtest::options scaled;
    scaled.length_scale = 2.0;
    scaled.mass_scale = 3.0;
    simtest::simulation sim(Parts() + Propeller(Value("vector3_float64", "R0", "1 0.5 -0.25") + Number("Pitch", 0.7)),
                            scaled);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const propeller* p = sim.element<propeller>("p");
    EXPECT_EQ(p->Radius, 2.0);
    EXPECT_EQ(p->Pitch, 1.4);
    ExpectNear(p->R0, {2, 1, -0.5}, 0.0);
}

// An unlinked propeller flies on its class's own section, whichever propeller was initialised
// before it and whatever section that one links.
TEST(Propeller, AnUnlinkedPropellerKeepsTheClassSectionInEitherOrder)
{
    const std::string section = Element("airfoil", "thick", Number("Cd0", 0.3) + Number("ClAlpha", 5.0));
    const std::string linked = Propeller(Value("pointer", "Airfoil", "thick"), "linked");
    const std::string plain = Propeller("", "plain");
    for (const bool linked_first : {true, false})
    {
        SCOPED_TRACE(linked_first ? "linked first" : "plain first");
        simtest::simulation sim(Parts() + section + (linked_first ? linked + plain : plain + linked));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        const propeller* with = sim.element<propeller>("linked");
        const propeller* without = sim.element<propeller>("plain");
        EXPECT_EQ(with->Airfoil, sim.element<airfoil>("thick"));
        EXPECT_EQ(without->Airfoil, &propeller::DefaultAirfoil());
        EXPECT_EQ(propeller::DefaultAirfoil().Cd0, 0.04);
        EXPECT_EQ(propeller::DefaultAirfoil().ClAlpha, 6.28);
        EXPECT_EQ(zvtest::Narrow(propeller::DefaultAirfoil().Name), "Default");
        EXPECT_EQ(without->WorkingAirfoil().Cd0, 0.04);
        EXPECT_EQ(without->WorkingAirfoil().ClAlpha, 6.28);
        EXPECT_EQ(with->WorkingAirfoil().Cd0, 0.3);
        EXPECT_EQ(with->WorkingAirfoil().ClAlpha, 5.0);
    }
}

// Every coefficient of the working section against a section.
void ExpectSection(const airfoil& got, const airfoil& expected)
{
    for (zv2propertyinfo* property : airfoil::StaticTypeInfo()->properties)
    {
        const float64 a = *static_cast<float64*>(property->GetAddress(const_cast<airfoil*>(&got)));
        const float64 b = *static_cast<float64*>(property->GetAddress(const_cast<airfoil*>(&expected)));
        EXPECT_EQ(a, b) << zvtest::Narrow(zvstring(property->name));
    }
}

TEST(Propeller, TheRootSectionBlendsIntoTheTipAlongTheBlade)
{
    const std::string sections =
        Element("airfoil", "tip", Number("ClAlpha", 5.5) + Number("Cd0", 0.02) + Number("AttachedRange", 0.2)) +
        Element("airfoil", "root", Number("ClAlpha", 3.0) + Number("Cd0", 0.09) + Number("StallRange", 0.1));
    const auto thrust_with = [&](const std::string& root, bool check_working)
    {
        simtest::simulation sim(Parts(200) + sections +
                                Propeller(Value("pointer", "Airfoil", "tip") +
                                          (root.empty() ? std::string() : Value("pointer", "AirfoilRoot", root))));
        EXPECT_TRUE(sim.loaded()) << sim.log();
        Move(sim, {0, 0, 0}, zvvec3::Scale(Axis(sim), 200.0));
        const propeller* p = sim.element<propeller>("p");
        // From initialisation on it holds the tip section, and again after the blend of every blade.
        if (check_working)
            ExpectSection(p->WorkingAirfoil(), *sim.element<airfoil>("tip"));
        Evaluate(sim);
        if (check_working)
            ExpectSection(p->WorkingAirfoil(), *sim.element<airfoil>("tip"));
        return sim.value("p.Thrust");
    };
    const float64 tip_only = thrust_with("", true);
    const float64 blended = thrust_with("root", true);
    const float64 same = thrust_with("tip", false);
    EXPECT_GT(tip_only, 0.0);
    // A root of less lift slope lowers the thrust; a root equal to the tip changes nothing.
    EXPECT_LT(blended, 0.98 * tip_only);
    EXPECT_NEAR(same, tip_only, 1e-12 * tip_only);
}

// Linked, the control turns every chord about its span from the helix by the control less the
// helix angle at 70 % radius: at that angle the blades are the unlinked ones.
TEST(Propeller, PitchControlTurnsTheChordsFromTheHelix)
{
    const float64 radius = 0.8;
    const float64 pitch = 0.5;
    const float64 helix = std::atan(pitch / (2 * zvmath::kPi * 0.7 * radius));
    const std::string geometry = Number("Radius", radius) + Number("Pitch", pitch) +
                                 Value("vector3_float64", "R0", "0.3 -0.2 0.1") + Value("int32", "NumberBlades", "3");
    struct result
    {
        zvvector3d force, moment;
        float64 thrust;
        std::vector<float64> rates;
    };
    const auto run = [&](const std::string& control)
    {
        simtest::simulation sim(
            Parts(180) + Element("variable", "lever") +
            Propeller(geometry +
                      (control.empty() ? std::string() : Value("zvgetinput<double>", "PitchControl", "lever.Output"))));
        EXPECT_TRUE(sim.loaded()) << sim.log();
        if (!control.empty())
            sim.set("lever.Value", std::stod(control));
        sim.set_state("p", 0, 2.0);
        Move(sim, {1.0, -2.0, 6.0}, zvvec3::Add(zvvec3::Scale(Axis(sim), 180.0), {0.3, 0.1, -0.2}));
        Evaluate(sim);
        return result{Force(sim), Moment(sim), sim.value("p.Thrust"), Rates(sim)};
    };
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", helix);
    const result free = run("");
    const result held = run(text);
    ASSERT_GT(free.thrust, 1.0);
    const float64 scale = zvvec3::Length(free.force);
    ExpectNear(held.force, free.force, 1e-12 * scale);
    ExpectNear(held.moment, free.moment, 1e-12 * zvvec3::Length(free.moment));
    EXPECT_NEAR(held.thrust, free.thrust, 1e-12 * free.thrust);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(held.rates[i], free.rates[i], 1e-12 * (1 + std::fabs(free.rates[i]))) << i;

    // More blade angle, more thrust; none at all when the chords lie in the disc.
    std::snprintf(text, sizeof text, "%.17g", helix + 0.05);
    EXPECT_GT(run(text).thrust, 1.1 * free.thrust);
    EXPECT_LT(run("-0.3").thrust, 0.0);
}

// Blade forces go to the body with their moment about its origin; a lateral drag against the hub's
// sideways motion is added while the propeller pulls; the axial torque is lagged as swirl.
TEST(Propeller, TheBodyTakesTheBladeForcesWithLateralDragAndTheSwirlFollowsTheTorque)
{
    const std::string geometry =
        Value("vector3_float64", "R0", "0.5 0 0") + Value("int32", "NumberBlades", "4") + Number("Radius", 0.6);
    struct result
    {
        zvvector3d force, moment, axis, hub;
        float64 thrust;
        std::vector<float64> rates;
    };
    const zvvector3d sideways{0.0, 2.0, 3.0};  // across the axis, which is world x
    const auto run = [&](float64 lateral_drag, const zvvector3d& velocity)
    {
        simtest::simulation sim(Parts(250) + Propeller(geometry + Number("LateralDragCoefficient", lateral_drag)));
        EXPECT_TRUE(sim.loaded()) << sim.log();
        sim.set_state("p", 2, 1.5);
        Move(sim, velocity, zvvec3::Scale(Axis(sim), 250.0));
        Evaluate(sim);
        const propeller* p = sim.element<propeller>("p");
        return result{Force(sim), Moment(sim), Axis(sim), aero_frame::ToWorld(*p->Body, p->hub), sim.value("p.Thrust"),
                      Rates(sim)};
    };
    const result hover = run(0.05, {0, 0, 0});
    ASSERT_GT(hover.thrust, 10.0);
    // Four even blades cancel their forces across the axis; the moment is the force's at the hub
    // and the torque along the axis.
    ExpectNear(hover.force, zvvec3::Scale(hover.axis, hover.thrust), 1e-9 * hover.thrust);
    const float64 torque = zvvec3::Dot(hover.moment, hover.axis);
    EXPECT_LT(torque, 0.0);  // against the spin
    ExpectNear(hover.moment, zvvec3::Add(zvvec3::Cross(hover.hub, hover.force), zvvec3::Scale(hover.axis, torque)),
               1e-9 * hover.thrust);
    EXPECT_EQ(hover.rates[2], 20.0 * (torque - 1.5));
    EXPECT_EQ(hover.rates[1], 250.0);

    // Sideways, the lateral drag is (vh . l) T k along the unit sideways direction l.
    const result drag = run(0.05, sideways);
    const result none = run(0.0, sideways);
    ASSERT_GT(none.thrust, 0.0);
    EXPECT_EQ(drag.thrust, none.thrust);
    const zvvector3d unit = zvmath::Normalize3(sideways);
    const float64 k = zvvec3::Dot(sideways, unit) * none.thrust * 0.05;
    ExpectNear(zvvec3::Subtract(none.force, drag.force), zvvec3::Scale(unit, k), 1e-12 * none.thrust);
    ExpectEqual(drag.moment, none.moment);

    // Still blades dragged forward through the air push backwards: no lateral drag is added.
    const auto dragged = [&](float64 lateral_drag)
    {
        simtest::simulation sim(Parts(0) + Propeller(geometry + Number("LateralDragCoefficient", lateral_drag)));
        Move(sim, zvvec3::Add(sideways, zvvec3::Scale(Axis(sim), 30.0)), {0, 0, 0});
        Evaluate(sim);
        EXPECT_LT(sim.value("p.Thrust"), 0.0);
        return Force(sim);
    };
    ExpectEqual(dragged(0.05), dragged(0.0));
}

// The stations' places and helix angles are kept between updates: a setting changed after the
// first update gives the forces of a propeller described with it from the start, bit for bit.
TEST(Propeller, SettingsChangedBetweenUpdatesReachTheStations)
{
    const struct
    {
        float64 pitch, radius, cut_out;
    } cases[] = {
        {0.5, 0.7, 0.1},
        {0.4, 0.6, 0.0},  // a hub station on the axis, its helix along it
        {0.0, 0.6, 0.0},  // a flat hub station
    };
    const std::string start = Value("int32", "NumberBlades", "3") + Number("Pitch", 0.3) + Number("Radius", 0.5);
    const zvvector3d velocity{1.0, 2.0, 3.0};
    for (const auto& c : cases)
    {
        simtest::simulation changed(Parts(200) + Propeller(start));
        ASSERT_TRUE(changed.loaded()) << changed.log();
        Move(changed, velocity, zvvec3::Scale(Axis(changed), 200.0));
        Evaluate(changed);
        propeller* p = changed.element<propeller>("p");
        p->Pitch = c.pitch;
        p->Radius = c.radius;
        p->CutOut = c.cut_out;
        Move(changed, velocity, zvvec3::Scale(Axis(changed), 200.0));
        Evaluate(changed);

        simtest::simulation described(Parts(200) + Propeller(Value("int32", "NumberBlades", "3") +
                                                             Number("Pitch", c.pitch) + Number("Radius", c.radius) +
                                                             Number("CutOut", c.cut_out)));
        ASSERT_TRUE(described.loaded()) << described.log();
        Move(described, velocity, zvvec3::Scale(Axis(described), 200.0));
        Evaluate(described);
        SCOPED_TRACE(c.pitch);
        ExpectEqual(Force(changed), Force(described));
        ExpectEqual(Moment(changed), Moment(described));
        EXPECT_NE(Force(changed).x, 0.0);
    }
}

TEST(Propeller, EfficiencyIsTheAxialSpeedTimesThrustOverTheTorquePower)
{
    const struct
    {
        const char* what;
        zvvector3d velocity;
        float64 spin;
    } cases[] = {
        {"no spin, flying along the axis", {12, 0, 0}, 0.0},
        {"no spin, flying obliquely", {-9, 1.5, -2}, 0.0},
        {"spinning in forward flight", {15, 0, 1}, 220.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(Parts(c.spin) + Propeller());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        EXPECT_EQ(zvvec3::Length(sim.world().GetWindAt({6371005, 0, 0}, 0.0)), 0.0);
        const zvvector3d axis = Axis(sim);
        Move(sim, c.velocity, zvvec3::Scale(axis, c.spin));
        Evaluate(sim);
        const float64 thrust = sim.value("p.Thrust");
        EXPECT_NE(thrust, 0.0);
        const float64 axial = zvvec3::Dot(axis, c.velocity);
        if (c.spin == 0.0)
        {
            EXPECT_EQ(sim.value("p.Efficiency"), axial * thrust / 0.001);
            continue;
        }
        // The moment about the origin of a hub at the origin: the torque along the axis.
        const float64 torque = zvvec3::Dot(Moment(sim), axis);
        EXPECT_EQ(sim.value("p.Efficiency"),
                  axial * thrust / (std::fabs(torque) * zvvec3::Dot(axis, zvvec3::Scale(axis, c.spin)) + 0.001));
        EXPECT_GT(sim.value("p.Efficiency"), 0.0);
        EXPECT_LT(sim.value("p.Efficiency"), 1.0);
    }
}

// Momentum theory: the inflow lags at 10 per second towards half the thrust over the disc's mass
// flow, which is kept away from zero by the flow of half a radius per second.
TEST(Propeller, TheInflowFollowsMomentumTheory)
{
    const float64 radius = 0.7;
    const struct
    {
        const char* what;
        float64 axial;  // speed along the axis
        float64 vi;
    } cases[] = {
        {"at rest, no inflow: the floor", 0.0, 0.0},
        {"with inflow", 0.0, 6.0},
        {"climbing", 8.0, 3.0},
        {"descending fast: the flow reverses", -20.0, 2.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(Parts(240) + Propeller(Number("Radius", radius)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        const zvvector3d axis = Axis(sim);
        sim.set_state("p", 0, c.vi);
        Move(sim, zvvec3::Scale(axis, c.axial), zvvec3::Scale(axis, 240.0));
        Evaluate(sim);
        const float64 thrust = zvvec3::Dot(Force(sim), axis);
        EXPECT_NEAR(thrust, sim.value("p.Thrust"), 1e-12 * std::fabs(thrust));
        const float64 rho = sim.world().GetDensityAt(sim.element<rigidbody>("spinner")->position);
        const float64 disc = rho * zvmath::kPi * radius * radius;
        float64 flow = disc * (c.axial + c.vi);
        const float64 floor = 0.5 * disc * radius;
        const float64 target =
            flow >= 0 ? 0.5 * thrust / std::max(flow, floor) : -0.5 * thrust / std::min(flow, -floor);
        EXPECT_NEAR(Rates(sim)[0], 10.0 * (target - c.vi), 1e-12 * (std::fabs(target) + std::fabs(c.vi)));
        EXPECT_TRUE(std::isfinite(Rates(sim)[0]));
    }
}

// The tail-rotor inflow against the axial ratio mu = w / v_h: momentum theory outside the vortex
// ring, the quadratic fit from mu = -2 to -1 inclusive, mirrored for negative thrust. The body
// spins about the axis through the hub; the axial speed w is matched by an inflow of -w, so every
// blade sees the same air and the thrust stays what it is at w = 0.
TEST(Propeller, TheTailRotorInflowFollowsTheVortexRingFit)
{
    const struct
    {
        const char* what;
        float64 pitch;
        float64 mu;
        float64 ratio;  // v / v_h, signed
        float64 tolerance;
    } cases[] = {
        {"hover", 1.0, 0.0, 1.0, 1e-15},
        {"the fit at mu = -1", 1.0, -1.0, 1.618034, 1e-13},
        {"the fit at mu = -2", 1.0, -2.0, 0.941644, 1e-13},
        {"inside the ring", 1.0, -1.5, -0.505576 + 3.52361 * 1.5 - 1.4 * 2.25, 1e-13},
        {"climbing", 1.0, 1.0, 0.5 * (std::sqrt(5.0) - 1.0), 1e-13},
        {"descending fast", 1.0, -3.0, 0.5 * (3.0 - std::sqrt(5.0)), 1e-13},
        {"pushing, hover", -1.0, 0.0, -1.0, 1e-15},
        {"pushing, the fit at mu = -1", -1.0, -1.0, -1.618034, 1e-13},
        {"pushing, the fit at mu = -2", -1.0, -2.0, -0.941644, 1e-13},
        {"pushing, climbing", -1.0, 1.0, -0.5 * (std::sqrt(5.0) - 1.0), 1e-13},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(Parts(260) + Propeller(Value("bool", "TailRotor", "true") + Number("Pitch", c.pitch) +
                                                       Number("Radius", 0.8)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        const zvvector3d axis = Axis(sim);
        Move(sim, {0, 0, 0}, zvvec3::Scale(axis, 260.0));
        Evaluate(sim);
        const float64 thrust = sim.value("p.Thrust");
        ASSERT_GT(std::fabs(thrust), 0.001);
        const float64 rho = sim.world().GetDensityAt(sim.element<rigidbody>("spinner")->position);
        const float64 hover = std::sqrt(0.5 * std::fabs(thrust) / (zvmath::kPi * 0.8 * 0.8 * rho));
        // Negative thrust measures mu against the axis.
        const float64 w = (thrust > 0 ? c.mu : -c.mu) * hover;
        sim.set_state("p", 0, -w);
        Move(sim, zvvec3::Scale(axis, w), zvvec3::Scale(axis, 260.0));
        Evaluate(sim);
        ASSERT_EQ(sim.value("p.Thrust"), thrust);
        const float64 v = Rates(sim)[0] / 10.0 - w;
        EXPECT_NEAR(v / hover, c.ratio, c.tolerance);
        EXPECT_NEAR(Rates(sim)[0], 10.0 * (hover * propeller::InflowRatio(c.mu) * (thrust > 0 ? 1 : -1) + w),
                    1e-13 * hover);
    }

    // The fit holds both ends; beyond them momentum theory takes over (continuous at -1 to the
    // fit's digits, a step at -2).
    EXPECT_EQ(propeller::InflowRatio(-1.0), -0.505576 - 3.52361 * -1.0 - 1.4 * 1.0);
    EXPECT_EQ(propeller::InflowRatio(-2.0), -0.505576 - 3.52361 * -2.0 - 1.4 * 4.0);
    const float64 above = std::nextafter(-1.0, 0.0);
    const float64 below = std::nextafter(-2.0, -3.0);
    EXPECT_EQ(propeller::InflowRatio(above), 0.5 * (std::sqrt(above * above + 4.0) - above));
    EXPECT_EQ(propeller::InflowRatio(below), 0.5 * (-below - std::sqrt(below * below - 4.0)));
    EXPECT_NEAR(propeller::InflowRatio(above), 1.618034, 1e-6);
    EXPECT_NEAR(propeller::InflowRatio(below), 1.0, 1e-7);
}

// Sideways flow through a tail rotor carries its induced velocity away: v / (1 + L² / (4 v_h²)).
TEST(Propeller, SidewaysFlowReducesTheTailRotorInflow)
{
    simtest::simulation sim(Parts(260) + Propeller(Value("bool", "TailRotor", "true") + Number("Radius", 0.8)));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const zvvector3d axis = Axis(sim);
    const zvvector3d sideways{0.0, 3.0, -4.0};  // across the axis (world x), 5 m/s
    Move(sim, sideways, zvvec3::Scale(axis, 260.0));
    Evaluate(sim);
    const float64 thrust = sim.value("p.Thrust");
    ASSERT_GT(thrust, 0.001);
    const float64 rho = sim.world().GetDensityAt(sim.element<rigidbody>("spinner")->position);
    const float64 hover = std::sqrt(0.5 * thrust / (zvmath::kPi * 0.8 * 0.8 * rho));
    const float64 expected = hover / (1.0 + 0.25 * 25.0 / (hover * hover));
    EXPECT_NEAR(Rates(sim)[0], 10.0 * expected, 1e-12 * hover);
}

TEST(Propeller, WithoutThrustTheTailRotorInflowDecaysAtTenPerSecond)
{
    const struct
    {
        const char* what;
        float64 radius;
        float64 spin;
        float64 vi;
    } cases[] = {
        {"at rest", 1.0, 0.0, 0.0},
        {"a tiny disc in its own inflow", 0.05, 0.0, 0.5},
        {"a tiny disc spinning slowly", 0.05, 3.0, -0.25},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(Parts(c.spin) +
                                Propeller(Value("bool", "TailRotor", "true") + Number("Radius", c.radius)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.set_state("p", 0, c.vi);
        Move(sim, {0, 0, 0}, zvvec3::Scale(Axis(sim), c.spin));
        Evaluate(sim);
        ASSERT_LE(std::fabs(sim.value("p.Thrust")), 0.001);
        EXPECT_EQ(Rates(sim)[0], -10.0 * c.vi);
    }
}

TEST(Propeller, DamageBreaksTheBladesOnlyAboveTwentyRadiansPerSecond)
{
    const struct
    {
        float64 speed;
        bool damaged;
    } cases[] = {{20.0, false}, {0.0, false}, {-25.0, false}, {20.5, true}, {300.0, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.speed);
        simtest::simulation sim(Parts(c.speed) + Propeller());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        const telemetry* report = sim.element<telemetry>("telemetry");
        Evaluate(sim);  // the speed the action sees
        sim.call("p.Damage", 1.0);
        EXPECT_EQ(sim.discrete("p", 0), c.damaged ? 1.0 : 0.0);
        EXPECT_EQ(report->damaged, c.damaged);
        EXPECT_EQ(sim.value("crash.Value"), c.damaged ? 0.0 : 1.0);
        // Damaged, the blades carry nothing and the inflow decays at 100 per second.
        sim.set_state("p", 0, 3.0);
        Move(sim, {0, 0, 0}, zvvec3::Scale(Axis(sim), c.speed));
        Evaluate(sim);
        if (c.damaged)
        {
            ExpectEqual(Force(sim), {0, 0, 0});
            ExpectEqual(Moment(sim), {0, 0, 0});
            EXPECT_EQ(Rates(sim)[0], -300.0);
            EXPECT_EQ(Rates(sim)[1], c.speed);
        }
        sim.step();
        EXPECT_EQ(sim.output("p.Damaged"), std::vector<float64>{c.damaged ? 1.0 : 0.0});
    }
}

TEST(Propeller, TheDiscreteStateIsTheDamage)
{
    simtest::simulation sim(Parts() + Propeller());
    propeller* p = sim.element<propeller>("p");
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

// The wash is twice the inflow along the axis, fading out as the hub moves backwards along the
// body's x axis at up to 5 m/s.
TEST(Propeller, WashSwirlPositionAndRadiusAreWorldValues)
{
    const struct
    {
        float64 along_x;  // the hub's speed along the body x axis
        float64 fade;
    } cases[] = {{0.0, 1.0}, {3.0, 1.0}, {-2.5, 0.5}, {-1.0, 0.8}, {-5.0, 0.0}, {-12.0, 0.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.along_x);
        simtest::simulation sim(Parts() + Propeller(Value("vector3_float64", "X0", "0 1 0") +
                                                    Value("vector3_float64", "Y0", "0 0 1") +
                                                    Value("vector3_float64", "Z0", "1 0 0") + Number("Radius", 0.8)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        EXPECT_EQ(zvvec3::Length(sim.world().GetWind()), 0.0);
        sim.set_state("p", 0, 3.0);
        sim.set_state("p", 2, -7.5);
        const rigidbody* body = sim.element<rigidbody>("spinner");
        Move(sim, {c.along_x, 0, 0}, {0, 0, 0});  // the body's x axis is world x now
        ExpectNear(sim.vector("p.GetWash"), zvvec3::Scale(Axis(sim), 6.0 * c.fade), 1e-15);
        ExpectEqual(sim.vector("p.GetSwirl"), zvvec3::Scale(Axis(sim), -7.5));
        EXPECT_EQ(sim.value("p.OutputInducedVelocity"), 3.0);
        EXPECT_EQ(sim.value("p.GetRadius"), 0.8);
        ExpectEqual(sim.vector("p.GetPosition"), body->position);
    }

    // The hub's own turn about the body origin counts in the fade; the position is the hub's.
    simtest::simulation sim(Parts() + Propeller(Value("vector3_float64", "R0", "0 2 0")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.set_state("p", 0, 1.0);
    const rigidbody* body = sim.element<rigidbody>("spinner");
    // Turning about z at 1.25 rad/s moves a hub 2 m to the left backwards at 2.5 m/s.
    Move(sim, {0, 0, 0}, {0, 0, 1.25});
    ExpectEqual(sim.vector("p.GetWash"), zvvec3::Scale(Axis(sim), 2.0 * 0.5));
    ExpectEqual(sim.vector("p.GetPosition"),
                zvvec3::Add(body->position, aero_frame::ToWorld(*body, sim.element<propeller>("p")->hub)));
}

TEST(Propeller, WithoutABodyNothingHappens)
{
    simtest::simulation sim(Parts(200) + Element("propeller", "p",
                                                 Value("zvgetinput<double>", "EngineRotationSpeed", "speed.Output") +
                                                     Number("InducedVelocity", 2.0)));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    ExpectEqual(sim.vector("p.GetWash"), {0, 0, 0});
    ExpectEqual(sim.vector("p.GetSwirl"), {0, 0, 0});
    ExpectEqual(sim.vector("p.GetPosition"), {0, 0, 0});
    sim.step(10);
    EXPECT_EQ(sim.state("p", 0), 2.0);
    EXPECT_EQ(sim.state("p", 1), 0.0);
    EXPECT_EQ(sim.value("p.Thrust"), 0.0);
}

TEST(Propeller, TheAngleTurnsAtTheEngineSpeedAndIsPublished)
{
    simtest::simulation sim(
        Element("rigidbody", "spinner") +
        Element("propeller", "p",
                Value("pointer", "Body", "spinner") + Value("zvgetinput<double>", "EngineRotationSpeed", "120")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.run(0.5);
    EXPECT_NEAR(sim.state("p", 1), 60.0, 1e-9);
    EXPECT_EQ(sim.output("p.RotationAngle"), std::vector<float64>{sim.state("p", 1)});
    EXPECT_EQ(sim.output("p.RotationSpeed"), std::vector<float64>{120.0});
    EXPECT_EQ(sim.output("p.Damaged"), std::vector<float64>{0.0});
}

// The helicopter's tail rotor: a propeller on the tail-rotor body. The test turns it by holding
// the speeds of the mast and of the tail-rotor shaft in the ratio of the tail drive, so that the
// driveshaft between them stays unwound.
TEST(Propeller, TheHelicoptersTailRotorPushesWhenItsBodySpins)
{
    simtest::options on_ground;
    on_ground.runway = true;
    on_ground.seed = 1;
    const std::unique_ptr<simtest::simulation> sim = simtest::simulation::sample("helicopter", on_ground);
    ASSERT_TRUE(sim->loaded()) << sim->log();
    EXPECT_EQ(sim->log().find("ERROR"), std::string::npos) << sim->log();

    std::ifstream file(ZV_SAMPLE_BUILD_DIR "/helicopter/helicopter.zvd");
    std::stringstream read;
    read << file.rdbuf();
    const std::string text = read.str();
    const size_t at = text.find("    <[propeller][");
    ASSERT_NE(at, std::string::npos) << "the helicopter carries a propeller";
    const size_t name_start = at + std::string("    <[propeller][").size();
    const std::string name = text.substr(name_start, text.find(']', name_start) - name_start);
    const propeller* tail = sim->element<propeller>(name);
    ASSERT_NE(tail, nullptr);
    EXPECT_TRUE(tail->TailRotor);
    ASSERT_NE(tail->Body, nullptr);
    EXPECT_EQ(zvtest::Narrow(tail->Body->Name), "tail_rotor");

    // The joints that carry the rotor bodies, in the multibody system the model built.
    zvmultibody_link* shaft = nullptr;
    zvmultibody_link* mast = nullptr;
    for (zvuniverse* element : sim->model().DynamicObjects)
        if (auto* system = dynamic_cast<zvmultibody*>(element))
            for (zvmultibody_link& link : system->links)
            {
                if (link.body == tail->Body)
                    shaft = &link;
                if (link.body && zvtest::Narrow(link.body->Name) == "main_rotor")
                    mast = &link;
            }
    ASSERT_NE(shaft, nullptr);
    ASSERT_NE(mast, nullptr);
    for (int n = 0; n < 250; ++n)
    {
        shaft->qdot = 250.0;
        mast->qdot = 250.0 / 6.0;
        sim->step();
    }
    // The blade frame turns the other way round the thrust axis: the shaft's positive turn pushes
    // the tail against the main rotor's torque.
    const float64 spin = zvvec3::Dot(tail->Body->angular_velocity, aero_frame::ToWorld(*tail->Body, tail->Xh));
    EXPECT_NEAR(spin, -250.0, 5.0);
    const float64 thrust = sim->value(name + ".Thrust");
    std::printf("[ sample   ] tail rotor at 250 rad/s: thrust %.1f N, inflow %.2f m/s\n", thrust,
                sim->value(name + ".OutputInducedVelocity"));
    // The blades stand at the pitch the tail servo gives for the gyro's resting output.
    EXPECT_GT(thrust, 50.0);
    EXPECT_LT(thrust, 1500.0);
    EXPECT_GT(sim->value(name + ".OutputInducedVelocity"), 0.0);
}

// A blade count brought into 2 to 8 is named once in the load log with the count it became.
TEST(Propeller, ALimitedBladeCountIsLogged)
{
    const struct
    {
        const char* blades;
        const char* line;  // nullptr: nothing logged
    } cases[] = {{"3", nullptr},
                 {"8", nullptr},
                 {"11", "propeller 'p': NumberBlades corrected to 8.000000"},
                 {"1", "propeller 'p': NumberBlades corrected to 2.000000"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.blades);
        simtest::simulation sim(Parts() + Propeller(Value("int32", "NumberBlades", c.blades)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        EXPECT_EQ(sim.log().find("NumberBlades corrected") != std::string::npos, c.line != nullptr) << sim.log();
        if (c.line)
        {
            EXPECT_NE(sim.log().find(c.line), std::string::npos) << sim.log();
        }
    }
}

}  // namespace propeller_test
