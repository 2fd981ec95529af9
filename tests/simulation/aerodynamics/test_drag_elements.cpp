// The drag elements and the sail: registration, the point drag, the drag whose speed weights the
// flow along, against and across its axis with the frame it builds, the airbrake with its clamped
// control and telemetry report, the sail in its own wind, their scaling, and what they do without
// a body.
#include "avionics/cockpit/telemetry.h"
#include "simulation/aerodynamics/aero_frame.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/aerodynamics/drag_elements.h"
#include "simulation/element_type_rows.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/zvtest_simulation.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace drag_elements_test
{
constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();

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

std::string Vector(const std::string& name, const std::string& value) { return Value("vector3_float64", name, value); }

std::string Hull(const std::string& settings = "")
{
    return Element("rigidbody", "hull",
                   Number("Mass", 700) + Value("vector3_float64", "InertiaLength", "3 4 2") + settings) +
           Element("telemetry", "telemetry", Value("pointer", "Body", "hull"));
}

std::string OnHull(const std::string& type, const std::string& settings, const std::string& name = "d")
{
    return Element(type, name, Value("pointer", "Body", "hull") + settings);
}

void Evaluate(simtest::simulation& sim, float64 time = 0.0)
{
    const zvslist<zvuniverse*>& elements = sim.model().DynamicObjects;
    std::vector<float64> y;
    std::vector<int64> offsets;
    for (zvuniverse* element : elements)
    {
        offsets.push_back(int64(y.size()));
        y.resize(y.size() + size_t(element->ny > 0 ? element->ny : 0));
        if (element->ny > 0)
            element->GetContinuousState(y.data() + offsets.back());
    }
    for (int64 i = 0; i < elements.count; ++i)
        elements[i]->SetContinuousState(time, y.data() + offsets[size_t(i)]);
    for (zvuniverse* element : elements)
        element->Update(time);
}

rigidbody& Body(const simtest::simulation& sim) { return *sim.element<rigidbody>("hull"); }
zvvector3d Force(const simtest::simulation& sim) { return zvvec3::Subtract(Body(sim).force_sum, Body(sim).Weight()); }
zvvector3d Moment(const simtest::simulation& sim) { return Body(sim).moment_sum; }

// Velocities in world axes here: the sail's wind is a world direction.
void Move(simtest::simulation& sim, const zvvector3d& velocity, const zvvector3d& rotation = {})
{
    Body(sim).velocity = velocity;
    Body(sim).angular_velocity = rotation;
}

void ExpectNear(const zvvector3d& got, const zvvector3d& expected, float64 tolerance)
{
    EXPECT_NEAR(got.x, expected.x, tolerance);
    EXPECT_NEAR(got.y, expected.y, tolerance);
    EXPECT_NEAR(got.z, expected.z, tolerance);
}

void ExpectSame(const zvvector3d& got, const zvvector3d& expected)
{
    EXPECT_EQ(got.x, expected.x);
    EXPECT_EQ(got.y, expected.y);
    EXPECT_EQ(got.z, expected.z);
}

float64 Density(const simtest::simulation& sim) { return sim.world().GetDensityAt(Body(sim).position); }

TEST(DragElements, RegisteredWithTheirProperties)
{
    const uint32 kBody = 0x10000;
    element_types::ExpectTypes({
        {"aerodrag", 1, 0, 0, {{"Body", kBody}, {"R0", 0}, {"Kd", 0}}},
        {"aerodynamic_drag", 1, 0, 0, {{"Body", kBody}, {"R0", 0}, {"X0", 0}, {"Area", 0}}},
        {"airbrake", 1, 0, 0,
         {{"Body", kBody}, {"R0", 0}, {"X0", 0}, {"Cd", 0}, {"Area", 0}, {"Control", element_types::kInput}}},
        {"sail", 1, 0, 0, {{"Body", kBody}, {"R0", 0}, {"X0", 0}, {"Y0", 0}, {"Z0", 0}, {"Area", 0}}},
    });
    const aerodynamic_drag d;
    ExpectSame(d.X0, {1, 0, 0});
    ExpectSame(d.side, {0, 1, 0});
    ExpectSame(d.normal, {0, 0, 1});
    const airbrake b;
    ExpectSame(b.X0, {1, 0, 0});
    const sail s;
    ExpectSame(s.Y0, {0, 1, 0});
    ExpectSame(s.Z0, {0, 0, 1});
}

// Kd 1 at 10 m/s at altitude 0: 61.248906310332565 N against the velocity; away from the body the
// drag adds its moment and the rotation adds to the point's speed.
TEST(DragElements, PointDrag)
{
    simtest::simulation sim(Hull() + OnHull("aerodrag", Number("Kd", 1)));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    Move(sim, {10, 0, 0});
    Evaluate(sim);
    ExpectNear(Force(sim), {-61.248906310332565, 0, 0}, 61.25 * 1e-14);
    ExpectSame(Moment(sim), {0, 0, 0});

    simtest::simulation off(Hull(Vector("R0", "1 0 0") + Value("matrix3_float64", "B0", "0 1 0 -1 0 0 0 0 1")) +
                            OnHull("aerodrag", Number("Kd", 0.4) + Vector("R0", "3 1 -0.5")));
    ASSERT_TRUE(off.loaded()) << off.log();
    Move(off, {20, -3, 2}, {0.1, 0.4, -0.3});
    Evaluate(off);
    const rigidbody& body = Body(off);
    // B0 (R0 - body R0) = B0 (2, 1, -0.5), B0's rows the body axes in the model frame.
    const zvvector3d point{1, -2, -0.5};
    const zvvector3d r = aero_frame::ToWorld(body, point);
    const zvvector3d V = zvvec3::Add(body.velocity, zvvec3::Cross(body.angular_velocity, r));
    const zvvector3d f = zvvec3::Scale(V, -0.5 * Density(off) * 0.4 * zvvec3::Length(V));
    ExpectNear(sim.element<aerodrag>("d")->point, {0, 0, 0}, 0.0);
    ExpectNear(off.element<aerodrag>("d")->point, point, 1e-15);
    ExpectNear(Force(off), f, 1e-13 * zvvec3::Length(f));
    ExpectNear(Moment(off), zvvec3::Cross(r, f), 1e-13 * zvvec3::Length(f) * 4);
}

// Flow along +X0 counts with 1.4 times its speed, along -X0 with 0.4 times, across with 0.9.
TEST(DragElements, AxisDragWeightsTheFlow)
{
    const struct
    {
        const char* what;
        const char* axis;
        zvvector3d velocity;  // world axes, the body unturned
        float64 factor;
    } cases[] = {
        {"along +X0", "1 0 0", {30, 0, 0}, 1.4},
        {"along -X0", "1 0 0", {-30, 0, 0}, 0.4},
        {"across, sideways", "1 0 0", {0, 25, 0}, 0.9},
        {"across, vertical", "1 0 0", {0, 0, -12}, 0.9},
        {"along an oblique axis", "2 2 0", {20, 20, 0}, 1.4},
        {"against an oblique axis", "2 2 0", {-20, -20, 0}, 0.4},
        {"across an oblique axis", "2 2 0", {5, -5, 7}, 0.9},
        {"vertical axis, along", "0 0 1", {0, 0, 15}, 1.4},
        {"vertical axis, across", "0 0 1", {10, 0, 0}, 0.9},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(Hull() + OnHull("aerodynamic_drag", Number("Area", 0.5) + Vector("X0", c.axis)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        const rigidbody& body = Body(sim);
        const zvvector3d velocity = aero_frame::ToWorld(body, c.velocity);
        Move(sim, velocity);
        Evaluate(sim);
        const float64 speed = c.factor * zvvec3::Length(velocity);
        const zvvector3d f = zvvec3::Scale(velocity, -0.5 * Density(sim) * 0.5 * speed);
        ExpectNear(Force(sim), f, 1e-13 * zvvec3::Length(f));
    }
}

// X0 is made unit in place; the side axis is horizontal, the frame right-handed, and an axis along
// the normal takes the side axis (0, 1, 0).
TEST(DragElements, AxisDragBuildsItsFrame)
{
    const float64 h = 1 / std::sqrt(2.0);
    const struct
    {
        const char* axis;
        zvvector3d x, y, z;
    } cases[] = {
        {"2 0 0", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"0 3 0", {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
        {"1 1 0", {h, h, 0}, {-h, h, 0}, {0, 0, 1}},
        {"0 0 1", {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
        {"0 0 -2", {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
        {"3 0 4", {0.6, 0, 0.8}, {0, 1, 0}, {-0.8, 0, 0.6}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.axis);
        simtest::simulation sim(Hull() + OnHull("aerodynamic_drag", Number("Area", 0.5) + Vector("X0", c.axis)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        const aerodynamic_drag* d = sim.element<aerodynamic_drag>("d");
        ExpectNear(sim.vector("d.X0"), c.x, 1e-15);
        ExpectNear(d->side, c.y, 1e-15);
        ExpectNear(d->normal, c.z, 1e-15);
        ExpectNear(zvvec3::Cross(d->X0, d->side), d->normal, 1e-15);
        EXPECT_FALSE(std::isnan(d->axis_y.x));
        EXPECT_FALSE(std::isnan(d->axis_z.x));
    }
}

// The airbrake reports its control clamped to [0, 1] every step before its force, and drags with
// the flow along its plate normal only.
TEST(DragElements, AirbrakeControlTelemetryAndDrag)
{
    const struct
    {
        float64 control;
        float64 used;
    } cases[] = {{1.7, 1.0}, {1.0, 1.0}, {0.5, 0.5}, {0.0, 0.0}, {-0.2, 0.0}, {kNaN, 0.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.control);
        EXPECT_EQ(airbrake::Deployment(c.control), c.used);
        simtest::simulation sim(Hull() + Element("variable", "lever") +
                                OnHull("airbrake", Number("Cd", 1.2) + Number("Area", 0.8) + Vector("X0", "2 0 0") +
                                                       Vector("R0", "0 1 0.5") +
                                                       Value("zvgetinput<double>", "Control", "lever.Output")));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        sim.set("lever.Value", c.control);
        telemetry* t = sim.element<telemetry>("telemetry");
        // Body axes: the second flow runs across the plate normal.
        for (const zvvector3d velocity : {zvvector3d{30, 4, -2}, zvvector3d{0, 10, 5}})
        {
            t->airbrake_control = 0.33;
            Move(sim, aero_frame::ToWorld(Body(sim), velocity));
            Evaluate(sim);
            EXPECT_EQ(t->airbrake_control, c.used);
            const rigidbody& body = Body(sim);
            const zvvector3d X = aero_frame::ToWorld(body, {2, 0, 0});
            const zvvector3d f = zvvec3::Scale(
                body.velocity, -0.5 * Density(sim) * 1.2 * 0.8 * c.used * std::fabs(zvvec3::Dot(body.velocity, X)));
            ExpectNear(Force(sim), f, 1e-13 * (zvvec3::Length(f) + 1));
            if (c.used == 0.0 || velocity.x == 0.0)
            {
                ExpectSame(Force(sim), {0, 0, 0});
            }
            else
            {
                EXPECT_GT(zvvec3::Length(f), 10.0);
                const zvvector3d r = aero_frame::ToWorld(body, {0, 1, 0.5});
                ExpectNear(Moment(sim), zvvec3::Cross(r, f), 1e-13 * zvvec3::Length(f) * 2);
            }
        }
    }
}

// At rest in still air the sail feels its own wind of 8 m/s along -y: with its normal along y the
// drag 1.002 rho A 64 blows it along -y. Flow in the sail plane leaves only 0.002 rho A q; flow at
// an angle adds the side force; no flow, no force.
TEST(DragElements, SailInItsOwnWind)
{
    // The placed body's y axis is world -y: this sail's normal points along world y.
    simtest::simulation sim(Hull() + OnHull("sail", Number("Area", 2.5) + Vector("R0", "0 0 2") + Vector("Y0", "0 -1 0")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    ASSERT_EQ(sim.world().GetAltitudeAt(Body(sim).position), 0.0);
    ExpectNear(aero_frame::ToWorld(Body(sim), sim.element<sail>("d")->axis_y), {0, 1, 0}, 1e-15);
    // Forces are read beside the weight, which sets the precision along the vertical (world x).
    const float64 tolerance = 1e-15 * zvvec3::Length(Body(sim).Weight());
    const float64 rho = Density(sim);

    Move(sim, {0, 0, 0});
    Evaluate(sim);
    ExpectNear(Force(sim), {0, -78.55539727738014 * 2.5, 0}, 1e-13 * 200 + tolerance);
    ExpectNear(Force(sim), {0, -1.002 * rho * 2.5 * 64, 0}, 1e-13 * 200 + tolerance);

    Move(sim, {10, -8, 0});
    Evaluate(sim);
    ExpectNear(Force(sim), {-0.002 * rho * 2.5 * 100, 0, 0}, 1e-15 + tolerance);

    Move(sim, {0, -8, 0});
    Evaluate(sim);
    ExpectSame(Force(sim), {0, 0, 0});
    ExpectSame(Moment(sim), {0, 0, 0});

    // At an angle, turning.
    const zvvector3d v{6, -3, 1};
    const zvvector3d w{0.2, 0, 0.1};
    Move(sim, v, w);
    Evaluate(sim);
    const rigidbody& body = Body(sim);
    const zvvector3d r = aero_frame::ToWorld(body, {0, 0, 2});
    const zvvector3d V = zvvec3::Add(zvvec3::Add(v, zvvec3::Cross(w, r)), {0, 8, 0});
    const float64 q = zvvec3::Dot(V, V);
    const zvvector3d u = zvvec3::Scale(V, 1 / std::sqrt(q));
    const zvvector3d n = aero_frame::ToWorld(body, {0, -1, 0});
    const float64 c = zvvec3::Dot(u, n);
    // Side force coefficient -4c across the flow, drag coefficient 2c² + 0.004 along it.
    const zvvector3d across = zvvec3::Subtract(n, zvvec3::Scale(u, c));
    const zvvector3d f = zvvec3::Add(zvvec3::Scale(across, -4 * c * 0.5 * rho * q * 2.5),
                                     zvvec3::Scale(u, -(2 * c * c + 0.004) * 0.5 * rho * q * 2.5));
    ExpectNear(Force(sim), f, 1e-13 * zvvec3::Length(f) + tolerance);
    ExpectNear(Moment(sim), zvvec3::Cross(r, f), 1e-13 * zvvec3::Length(f) * 2);
}

// Points and areas scale with the model; the sail's axes are taken into the body frame.
TEST(DragElements, ScaleAndBodyFrame)
{
    simtest::options scaled;
    scaled.length_scale = 2.0;
    scaled.mass_scale = 7.0;
    simtest::simulation sim(Hull() + OnHull("aerodrag", Number("Kd", 0.3) + Vector("R0", "1 2 3"), "a") +
                                OnHull("aerodynamic_drag", Number("Area", 0.5) + Vector("R0", "1 2 3"), "b") +
                                OnHull("airbrake", Number("Area", 0.7) + Number("Cd", 1.1) + Vector("R0", "1 2 3"), "c") +
                                OnHull("sail", Number("Area", 3) + Vector("R0", "1 2 3"), "s"),
                            scaled);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const struct
    {
        const char* property;
        float64 value;
    } values[] = {{"a.Kd", 1.2}, {"b.Area", 2.0}, {"c.Area", 2.8}, {"c.Cd", 1.1}, {"s.Area", 12.0}};
    for (const auto& v : values)
        EXPECT_EQ(sim.value(v.property), v.value) << v.property;
    for (const char* name : {"a", "b", "c", "s"})
        ExpectSame(sim.vector(std::string(name) + ".R0"), {2, 4, 6});

    simtest::simulation turned(Hull(Value("matrix3_float64", "B0", "0 1 0 -1 0 0 0 0 1")) +
                               OnHull("sail", Vector("X0", "1 0 0") + Vector("Y0", "0 1 0") + Vector("Z0", "0 0 1")));
    ASSERT_TRUE(turned.loaded()) << turned.log();
    const sail* s = turned.element<sail>("d");
    ExpectNear(s->axis_x, {0, -1, 0}, 1e-15);
    ExpectNear(s->axis_y, {1, 0, 0}, 1e-15);
    ExpectNear(s->axis_z, {0, 0, 1}, 1e-15);
}

// Without a body none of them acts, and the airbrake reports nothing.
TEST(DragElements, WithoutBodyNothing)
{
    simtest::simulation sim(Hull() + Element("variable", "lever", Number("Value", 1)) +
                            Element("aerodrag", "a", Number("Kd", 1)) +
                            Element("aerodynamic_drag", "b", Number("Area", 1) + Vector("X0", "0 0 1")) +
                            Element("airbrake", "c", Number("Area", 1) + Number("Cd", 1) +
                                                         Value("zvgetinput<double>", "Control", "lever.Output")) +
                            Element("sail", "s", Number("Area", 1)));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    telemetry* t = sim.element<telemetry>("telemetry");
    t->airbrake_control = 0.25;
    Move(sim, {30, 5, 0});
    Evaluate(sim);
    ExpectSame(Force(sim), {0, 0, 0});
    EXPECT_EQ(t->airbrake_control, 0.25);
}
// The trainer in level flight at 50 m/s: its fuselage, gear, wings, tail and stopped propeller
// together hold it back with the drag of a small trainer.
TEST(DragElements, TheTrainersDragInLevelFlight)
{
    simtest::options settings;
    settings.speed = 50.0;
    settings.altitude = 300.0;
    const std::unique_ptr<simtest::simulation> trainer = simtest::simulation::sample("trainer", settings);
    ASSERT_TRUE(trainer->loaded()) << trainer->log();
    EXPECT_EQ(trainer->log().find("ERROR"), std::string::npos) << trainer->log();
    const struct
    {
        const char* name;
        float64 kd;
    } gear[] = {{"nose_gear_drag", 0.06}, {"left_gear_drag", 0.07}, {"right_gear_drag", 0.07}};
    for (const auto& g : gear)
    {
        const aerodrag* d = trainer->element<aerodrag>(g.name);
        ASSERT_NE(d, nullptr) << g.name;
        EXPECT_EQ(d->Kd, g.kd);
        EXPECT_EQ(d->Body, trainer->element<rigidbody>("airframe"));
    }
    Evaluate(*trainer);
    const rigidbody& body = *trainer->element<rigidbody>("airframe");
    const zvvector3d force = zvvec3::Subtract(body.force_sum, body.Weight());
    const float64 drag = -zvvec3::Dot(force, zvvec3::Scale(body.velocity, 1 / zvvec3::Length(body.velocity)));
    EXPECT_GT(drag, 400.0);
    EXPECT_LT(drag, 1500.0);
}
}  // namespace drag_elements_test
