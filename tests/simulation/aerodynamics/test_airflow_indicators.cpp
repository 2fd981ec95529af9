// The airflow indicators: registration; the yaw string's probe, its direction before and after an
// update and its published output; the indicator string's points, made once, the forces on them
// against the string's laws worked out here, the surface contact, its outputs, and repeatable runs
// from one seed.
#include "foundation/zvrandom.h"
#include "simulation/aerodynamics/aero_frame.h"
#include "simulation/aerodynamics/airflow_indicators.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/element_type_rows.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/zvtest_simulation.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace airflow_indicators_test
{
// Element writes one element in the model text format: a type, a name and a fixed [0] field, then
// the body lines, closed by ">".
std::string Element(const std::string& type, const std::string& name, const std::string& body = "")
{
    return "    <[" + type + "][" + name + "][0]\n" + body + "    >\n";
}

std::string Value(const std::string& type, const std::string& name, const std::string& value)
{
    return "        <[" + type + "][" + name + "][" + value + "]>\n";
}

// 17 significant digits let any float64 survive the text round trip, so a test can compare a
// loaded value such as Cdx = 0.7 exactly.
std::string Number(const std::string& name, float64 value)
{
    std::ostringstream text;
    text.precision(17);
    text << value;
    return Value("float64", name, text.str());
}

std::string Vector(const std::string& name, const std::string& value) { return Value("vector3_float64", name, value); }

// The hull is a 600 kg rigid body named "hull" plus a telemetry element pointing at it. Settings
// are appended inside the rigid body.
std::string Hull(const std::string& settings = "")
{
    return Element("rigidbody", "hull",
                   Number("Mass", 600) + Value("vector3_float64", "InertiaLength", "3 4 2") + settings) +
           Element("telemetry", "telemetry", Value("pointer", "Body", "hull"));
}

// OnHull attaches the element to the hull through its Body pointer property.
std::string OnHull(const std::string& type, const std::string& name, const std::string& settings)
{
    return Element(type, name, Value("pointer", "Body", "hull") + settings);
}

// Evaluate runs one evaluation without integrating. It gathers every dynamic element's continuous
// state into one vector, writes all of it back at the given time, and only then updates each
// element. Each update therefore sees every element's state set for this time.
void Evaluate(simtest::simulation& sim, float64 time = 0.0)
{
    const zvslist<zvuniverse*>& elements = sim.model().DynamicObjects;
    std::vector<float64> y;
    std::vector<int64> offsets;
    for (zvuniverse* element : elements)
    {
        offsets.push_back(int64(y.size()));
        // An element with ny zero or negative gets no slots but still records its offset, keeping
        // offsets index-aligned with elements.
        y.resize(y.size() + size_t(element->ny > 0 ? element->ny : 0));
        if (element->ny > 0)
            element->GetContinuousState(y.data() + offsets.back());
    }
    for (int64 i = 0; i < elements.count; ++i)
        elements[i]->SetContinuousState(time, y.data() + offsets[size_t(i)]);
    for (zvuniverse* element : elements)
        element->Update(time);
}

// The hull is looked up by name and dereferenced without a check, so a model without "hull" is
// undefined here.
rigidbody& Body(const simtest::simulation& sim) { return *sim.element<rigidbody>("hull"); }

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

// Row returns row i, read as three consecutive entries of m.
zvvector3d Row(const zvmatrix3d& m, int i) { return {m.m[3 * i], m.m[3 * i + 1], m.m[3 * i + 2]}; }

// The string's points as the model holds them, in their order.
std::vector<pointmass*> Points(const simtest::simulation& sim, const std::string& name)
{
    std::vector<pointmass*> points;
    for (zvuniverse* element : sim.model().DynamicObjects)
        if (auto* p = dynamic_cast<pointmass*>(element))
            if (zvtest::Narrow(p->Name) == name + "Points")
                points.push_back(p);
    return points;
}

TEST(AirflowIndicators, RegisteredWithTheirProperties)
{
    element_types::ExpectTypes({
        {"yawstring", 1, 0, 0,
         {{"Body", 0x10000}, {"R0", 0}, {"X0", 0}, {"Y0", 0}, {"Z0", 0}, {"Cdx", 0}, {"Cdy", 0}, {"Cdz", 0},
          {"Cly", 0}, {"Clz", 0}}},
        {"indicator_string", 0, 0, 0,
         {{"Body", 0x10000}, {"R0", 0},      {"X0", 0},      {"Y0", 0},       {"Z0", 0},       {"Direction", 0},
          {"Normal", 0},     {"Tangent", 0}, {"Distance", 0}, {"Length", 0},  {"Output1", 0},  {"Output2", 0},
          {"Output3", 0},    {"Output4", 0}, {"Output5", 0}, {"Output6", 0},  {"Output7", 0},  {"Output8", 0}}},
    });
    // Freshly constructed objects, before any loading: the probe points along +x and has no
    // message id yet.
    const yawstring probe;
    ExpectSame(probe.direction, {1, 0, 0});
    EXPECT_EQ(probe.direction_message, 0u);
    const indicator_string tuft;
    EXPECT_EQ(tuft.Length, 0.2);
    ExpectSame(tuft.Direction, {1, 0, 0});
    ExpectSame(tuft.Normal, {0, 0, 1});
    ExpectSame(tuft.Tangent, {0, 1, 0});
    EXPECT_EQ(tuft.Distance, 0.0);
}

// Before its first update the yaw string points along the body's x axis; then it gives the air
// past the probe in the probe's axes, (0, 0, 0) at zero airspeed, and publishes it as ".Direction".
TEST(AirflowIndicators, YawStringMeasuresTheAirPastTheProbe)
{
    // The probe axes are orthonormal, X0 and Y0 being rotated in the xy plane, so the measured
    // direction keeps the length of the probe's speed.
    const std::string probe = OnHull("yawstring", "y",
                                     Vector("R0", "2 0.5 -0.3") + Vector("X0", "0.8 0.6 0") + Vector("Y0", "-0.6 0.8 0") +
                                         Vector("Z0", "0 0 1") + Number("Cdx", 0.7));
    // B0's rows are (0, 0.6, 0.8), (0, 0.8, -0.6) and (-1, 0, 0), so the body is turned against
    // the model frame.
    simtest::simulation sim(Hull(Vector("R0", "0.5 0 0") + Value("matrix3_float64", "B0", "0 0.6 0.8 0 0.8 -0.6 -1 0 0")) +
                            probe);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const yawstring* y = sim.element<yawstring>("y");
    const rigidbody& body = Body(sim);
    // Before any update, direction is exactly B0's first row, the body's x axis.
    ExpectSame(y->direction, Row(body.B0, 0));
    EXPECT_EQ(sim.value("y.Cdx"), 0.7);
    EXPECT_NE(y->direction_message, 0u);
    // Loading looks up the message id for "y.Direction", and later steps publish under it.
    EXPECT_EQ(y->direction_message, sim.model().GetMessageId(zvstring("y.Direction")));

    const struct
    {
        const char* what;
        zvvector3d velocity, rotation;  // world axes
    } cases[] = {
        {"at rest", {0, 0, 0}, {0, 0, 0}},
        {"moving", {3, 40, -2}, {0, 0, 0}},
        {"moving and turning", {-5, 20, 6}, {0.3, -0.2, 0.5}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Body(sim).velocity = c.velocity;
        Body(sim).angular_velocity = c.rotation;
        Evaluate(sim);
        // V is the velocity of the probe point, the body velocity plus angular velocity crossed
        // with the point's arm r.
        const zvvector3d r = aero_frame::ToWorld(body, y->point);
        const zvvector3d V = zvvec3::Add(body.velocity, zvvec3::Cross(body.angular_velocity, r));
        // The air past the probe is taken as -V, resolved along each probe axis after converting
        // that axis from the model frame to world axes.
        const zvvector3d expected{-zvvec3::Dot(V, aero_frame::ToWorld(body, aero_frame::DirectionInBody(body, {0.8, 0.6, 0}))),
                                  -zvvec3::Dot(V, aero_frame::ToWorld(body, aero_frame::DirectionInBody(body, {-0.6, 0.8, 0}))),
                                  -zvvec3::Dot(V, aero_frame::ToWorld(body, aero_frame::DirectionInBody(body, {0, 0, 1})))};
        ExpectNear(y->direction, expected, 1e-13 * (zvvec3::Length(V) + 1));
        // At zero body speed the rotation arm still moves the probe, yet the first case has no
        // rotation, so the result is exactly zero.
        if (zvvec3::Length(c.velocity) == 0.0)
            ExpectSame(y->direction, {0, 0, 0});
        else
            EXPECT_NEAR(zvvec3::Length(y->direction), zvvec3::Length(V), 1e-12 * zvvec3::Length(V));
    }
    // point is exactly R0 taken into body axes: the tolerance is 0.
    ExpectNear(y->point, aero_frame::PointInBody(body, {2, 0.5, -0.3}), 0.0);

    // A step publishes what its update measured.
    sim.step();
    const std::vector<float64> published = sim.output("y.Direction");
    ASSERT_EQ(published.size(), 3u);
    EXPECT_EQ(published[0], y->direction.x);
    EXPECT_EQ(published[1], y->direction.y);
    EXPECT_EQ(published[2], y->direction.z);

    // A length scale of 2 doubles R0 to (4, 1, -0.6) but leaves the axis X0 unchanged.
    simtest::options scaled;
    scaled.length_scale = 2.0;
    simtest::simulation big(Hull() + probe, scaled);
    ASSERT_TRUE(big.loaded()) << big.log();
    ExpectSame(big.vector("y.R0"), {4, 1, -0.6});
    ExpectSame(big.vector("y.X0"), {0.8, 0.6, 0});
}

// Eight points named after the string, of 0.1 g, laid out along Direction from the anchor at
// eighths of the length; made once.
TEST(AirflowIndicators, StringPointsAreMadeOnce)
{
    // Point k sits at R0 + (k+1) * step, with step = -Direction * Length / 8, and Direction is not
    // normalised. The defaults give (-0.025, 0, 0). Direction (0, 2, 0) gives 0.2 / 8 * 2 = 0.05
    // along -y.
    const struct
    {
        const char* what;
        std::string settings;
        zvvector3d step;  // model frame, per point
    } cases[] = {
        {"defaults", "", {-0.025, 0, 0}},
        {"longer", Number("Length", 0.4), {-0.05, 0, 0}},
        {"direction not normalised", Vector("Direction", "0 2 0"), {0, -0.05, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(Hull() + OnHull("indicator_string", "t", Vector("R0", "1 2 0.5") + c.settings));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        indicator_string* t = sim.element<indicator_string>("t");
        const std::vector<pointmass*> points = Points(sim, "t");
        ASSERT_EQ(points.size(), 8u);
        ASSERT_EQ(t->points.count, 8);
        for (int k = 0; k < 8; ++k)
        {
            EXPECT_EQ(t->points[k], points[size_t(k)]) << k;
            // 0.0001 kg is the 0.1 g per point.
            EXPECT_EQ(points[size_t(k)]->Mass, 0.0001);
            EXPECT_TRUE(points[size_t(k)]->owned);
            ExpectNear(zvvec3::Subtract(points[size_t(k)]->R0, {1, 2, 0.5}), zvvec3::Scale(c.step, k + 1), 1e-15);
        }
        // A second CreateSubElements returns nothing and leaves the eight points alone, so loading
        // twice cannot duplicate them.
        const zvslist<zvuniverse*> again = t->CreateSubElements();
        EXPECT_EQ(again.count, 0);
        EXPECT_EQ(t->points.count, 8);
        EXPECT_EQ(Points(sim, "t").size(), 8u);
    }
    simtest::simulation sim(Hull() + OnHull("indicator_string", "t", ""));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const std::vector<pointmass*> points = Points(sim, "t");
    // The default string ends at -0.2, its full length, behind the anchor.
    const float64 x[8] = {-0.025, -0.05, -0.075, -0.1, -0.125, -0.15, -0.175, -0.2};
    for (int k = 0; k < 8; ++k)
        EXPECT_NEAR(points[size_t(k)]->R0.x, x[k], 1e-16) << k;
}

// The forces of a step against the string's laws: springs between neighbours, the air drag and
// jitter with the first point's own form, and the surface contact, the random numbers replayed
// from the same seed.
struct string_setup
{
    // These are the inputs ExpectedForces needs, all in body axes except distance and length.
    zvvector3d anchor_offset;  // body frame
    zvvector3d normal, tangent;
    float64 distance;
    float64 length;
};

// ExpectedForces recomputes every point's force independently. It reseeds the generator with the
// model's seed and draws one number per point in point order, so it matches only if the model
// draws in that same order.
std::vector<zvvector3d> ExpectedForces(const rigidbody& body, const aircraft& world,
                                       const std::vector<pointmass*>& points, const string_setup& s, uint32 seed)
{
    zvrandom::Seed(seed);
    const size_t n = points.size();
    const zvvector3d r = aero_frame::ToWorld(body, s.anchor_offset);
    const zvvector3d a = zvvec3::Add(body.position, r);
    const zvvector3d va = zvvec3::Add(body.velocity, zvvec3::Cross(body.angular_velocity, r));
    // The air velocity is read once at the anchor and used for every point.
    const zvvector3d W = world.GetAirVelocityAt(a);
    const zvvector3d N = aero_frame::ToWorld(body, s.normal);
    const zvvector3d T = aero_frame::ToWorld(body, s.tangent);
    // Q is the wind with the part of its motion relative to the body along N removed, so the air
    // is taken as flowing parallel to the surface.
    const zvvector3d Q = zvvec3::Subtract(W, zvvec3::Scale(N, zvvec3::Dot(zvvec3::Subtract(W, body.velocity), N)));
    // L0 is the rest length per segment, for example 0.2 / 8 = 0.025.
    const float64 L0 = s.length / float64(n);
    auto tension = [&](const zvvector3d& p, const zvvector3d& vp, const zvvector3d& q, const zvvector3d& vq,
                       zvvector3d& e) {
        const zvvector3d d = zvvec3::Subtract(q, p);
        e = zvvec3::Scale(d, 1 / zvvec3::Length(d));
        // This is a 40 N/m spring plus 0.02 damping along the segment, negated. A segment of 0.026
        // gives -0.04, which pulls the point 0.04 N back toward its predecessor along e.
        return -40 * (zvvec3::Length(d) - L0) - 0.02 * zvvec3::Dot(zvvec3::Subtract(vq, vp), e);
    };
    std::vector<zvvector3d> forces(n);
    for (size_t i = 0; i < n; ++i)
    {
        const pointmass& p = *points[i];
        zvvector3d ea, eb;
        const float64 Fa = i == 0 ? tension(a, va, p.position, p.velocity, ea)
                                  : tension(points[i - 1]->position, points[i - 1]->velocity, p.position, p.velocity, ea);
        zvvector3d f = zvvec3::Scale(ea, Fa);
        if (i + 1 < n)
        {
            const float64 Fb = tension(p.position, p.velocity, points[i + 1]->position, points[i + 1]->velocity, eb);
            // The next segment's tension acts on this point with the opposite sign, pulling it
            // toward its successor. The last point has no successor.
            f = zvvec3::Subtract(f, zvvec3::Scale(eb, Fb));
        }
        const zvvector3d dv = zvvec3::Subtract(p.velocity, Q);
        // across keeps the sideways part of the relative air speed and a fifth of its part along
        // the string.
        const zvvector3d across = zvvec3::Subtract(dv, zvvec3::Scale(ea, 0.8 * zvvec3::Dot(dv, ea)));
        const float64 k = (2 * zvrandom::Uniform() - 1) * -0.001;
        if (i == 0)
            f = zvvec3::Add(f, zvvec3::Scale(across, k));
        else
            f = zvvec3::Subtract(zvvec3::Add(f, zvvec3::Scale(zvvec3::Cross(dv, ea), k)), zvvec3::Scale(across, 0.001));
        const zvvector3d d = zvvec3::Subtract(p.position, a);
        const float64 t = zvvec3::Dot(d, T);
        // h is the clearance above a surface at -distance along N that curves up by 2t^2 across
        // the tangent. For example, 0.02 below the anchor with distance -0.01 gives h = -0.03 and
        // a push of 0.6 N along N.
        const float64 h = zvvec3::Dot(d, N) + 2 * t * t + s.distance;
        if (h < 0)
            f = zvvec3::Add(f, zvvec3::Scale(N, -20 * h));
        forces[i] = f;
    }
    return forces;
}

// The force each point got in the last evaluation, its weight taken off.
zvvector3d PointForce(const pointmass& p)
{
    // force_sum includes the point's weight, so gravity times mass is taken off. This assumes the
    // point has an aircraft link.
    return zvvec3::Subtract(p.force_sum, zvvec3::Scale(p.aircraft_link->GetGravity(), p.Mass));
}

// Puts the points along the body's -x axis from the anchor, each moved by its own offset (body
// axes) and given a velocity of its own relative to the body.
void Lay(simtest::simulation& sim, const std::vector<pointmass*>& points, const zvvector3d& anchor, float64 spacing,
         const std::vector<zvvector3d>& offsets)
{
    const rigidbody& body = Body(sim);
    for (size_t k = 0; k < points.size(); ++k)
    {
        // Nominal place k+1 spacings aft of the anchor, shifted by this point's offset.
        const zvvector3d local = zvvec3::Add(zvvec3::Add(anchor, {-spacing * float64(k + 1), 0, 0}), offsets[k]);
        const zvvector3d r = aero_frame::ToWorld(body, local);
        points[k]->position = zvvec3::Add(body.position, r);
        // The rigid-body velocity at the point plus ten times its offset gives each point its own
        // relative speed, so the damping and drag terms are not zero.
        points[k]->velocity = zvvec3::Add(zvvec3::Add(body.velocity, zvvec3::Cross(body.angular_velocity, r)),
                                          aero_frame::ToWorld(body, zvvec3::Scale(offsets[k], 10.0)));
    }
}

TEST(AirflowIndicators, StringForcesFollowItsLaws)
{
    // The offsets are a few millimetres, enough to stretch each segment differently. In the
    // touching case only the fourth point, 0.012 down, ends below the surface: h = -0.012 + 2e-6 +
    // 0.005.
    const std::vector<zvvector3d> offsets = {{0.001, 0.002, -0.001}, {-0.002, 0, 0.003},    {0, -0.004, 0.001},
                                             {0.003, 0.001, -0.012}, {0, 0.002, 0},         {-0.001, -0.001, 0.002},
                                             {0.002, 0.003, -0.002}, {-0.003, 0.001, 0.001}};
    const struct
    {
        const char* what;
        std::string body;
        std::string settings;
        string_setup setup;
        zvvector3d velocity, rotation, wind;  // body axes, body axes, world axes
    } cases[] = {
        {"still", "", Vector("R0", "1 0.5 0.2"), {{1, 0.5, 0.2}, {0, 0, 1}, {0, 1, 0}, 0, 0.2}, {}, {}, {}},
        {"flying in wind, touching the surface", "",
         Vector("R0", "1 0.5 0.2") + Number("Distance", 0.005) + Number("Length", 0.24),
         {{1, 0.5, 0.2}, {0, 0, 1}, {0, 1, 0}, 0.005, 0.24}, {30, 2, -1}, {0.1, -0.2, 0.3}, {4, -3, 1}},
        {"turned body, tilted surface",
         Vector("R0", "0.2 0 0.1") + Value("matrix3_float64", "B0", "0.6 0.8 0 -0.8 0.6 0 0 0 1"),
         Vector("R0", "1.2 -0.4 0.3") + Vector("Normal", "0 0.6 0.8") + Vector("Tangent", "0 0.8 -0.6") +
             Number("Distance", -0.002),
         {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, -0.002, 0.2}, {25, -4, 3}, {0, 0.3, 0.2}, {0, 2, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(Hull(c.body) + OnHull("indicator_string", "t", c.settings));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        rigidbody& body = Body(sim);
        const indicator_string* t = sim.element<indicator_string>("t");
        string_setup setup = c.setup;
        // The body-frame anchor and surface vectors as the string took them.
        setup.anchor_offset = t->anchor;
        setup.normal = t->normal;
        setup.tangent = t->tangent;
        body.velocity = aero_frame::ToWorld(body, c.velocity);
        body.angular_velocity = aero_frame::ToWorld(body, c.rotation);
        sim.world().wind = c.wind;
        const std::vector<pointmass*> points = Points(sim, "t");
        // Spacing is length / 8, which is 0.025 or 0.03 m here.
        Lay(sim, points, t->anchor, setup.length / 8, offsets);
        // Both the model's evaluation and ExpectedForces start from seed 77, so their jitter draws
        // agree.
        zvrandom::Seed(77);
        Evaluate(sim);
        const std::vector<zvvector3d> expected = ExpectedForces(body, sim.world(), points, setup, 77);
        for (size_t k = 0; k < points.size(); ++k)
            ExpectNear(PointForce(*points[k]), expected[k], 1e-12 * (zvvec3::Length(expected[k]) + 1e-3));
    }
}

// The surface lies at -Distance along Normal from the anchor and curves away across the tangent:
// a point 0.02 below the anchor plane under the anchor with Distance -0.01 is pushed out with 0.6
// times Normal.
TEST(AirflowIndicators, StringSurfaceContact)
{
    const struct
    {
        zvvector3d offset;  // from the anchor, body axes
        float64 contact;    // times Normal
    } cases[] = {
        {{0, 0, -0.02}, 0.6},      {{-0.05, 0, 0}, 0.2},    {{-0.1, 0.05, 0}, 0.1},
        {{-0.1, 0.1, 0}, 0.0},     {{-0.15, 0, 0.02}, 0.0}, {{-0.2, -0.05, -0.01}, 0.3},
    };
    simtest::simulation sim(Hull() + OnHull("indicator_string", "t", Vector("R0", "1 0 0.3")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const rigidbody& body = Body(sim);
    const indicator_string* t = sim.element<indicator_string>("t");
    const std::vector<pointmass*> points = Points(sim, "t");
    std::vector<zvvector3d> away, touching;
    // Distance 1.0 keeps every point clear: h is at least -0.02 + 1. The pass with -0.01 differs
    // only in Distance, and both use seed 5, so the difference of the two force sums is the
    // contact force alone.
    for (const float64 distance : {1.0, -0.01})
    {
        sim.set("t.Distance", distance);
        for (size_t k = 0; k < 8; ++k)
        {
            // Points 6 and 7 reuse the first two cases, with k % 6.
            const zvvector3d offset = cases[k % 6].offset;
            points[k]->position = aero_frame::PointInWorld(body, zvvec3::Add(t->anchor, offset));
            points[k]->velocity = body.velocity;
        }
        zvrandom::Seed(5);
        Evaluate(sim);
        for (pointmass* p : points)
            (distance > 0 ? away : touching).push_back(p->force_sum);
    }
    // Positions are earth-centred: centimetre offsets from the anchor carry about 1e-9 m of rounding.
    const zvvector3d N = aero_frame::ToWorld(body, {0, 0, 1});
    for (size_t k = 0; k < 8; ++k)
    {
        SCOPED_TRACE(k);
        ExpectNear(zvvec3::Subtract(touching[k], away[k]), zvvec3::Scale(N, cases[k % 6].contact), 1e-7);
    }
}

// Output1 .. Output8: each point in body axes, shifted by the body's reference position; after
// placement that is where the point was laid out, turned into the body's axes.
TEST(AirflowIndicators, StringOutputsInBodyCoordinates)
{
    const struct
    {
        const char* what;
        std::string body;
    } cases[] = {
        {"plain", Vector("R0", "0.4 0 0.1")},
        {"turned", Vector("R0", "0.4 0 0.1") + Value("matrix3_float64", "B0", "0 1 0 -1 0 0 0 0 1")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(Hull(c.body) +
                                OnHull("indicator_string", "t", Vector("R0", "1.5 0.5 0.2") + Number("Length", 0.4)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        const rigidbody& body = Body(sim);
        for (int k = 1; k <= 8; ++k)
        {
            const zvvector3d model{1.5 - 0.05 * k, 0.5, 0.2};
            const zvvector3d expected = zvvec3::Add(aero_frame::PointInBody(body, model), body.R0);
            ExpectNear(sim.vector("t.Output" + std::to_string(k)), expected, 1e-9);
        }
    }
    simtest::simulation loose(Element("indicator_string", "t", ""));
    ASSERT_TRUE(loose.loaded()) << loose.log();
    // A string with no Body still loads, and its outputs stay zero.
    ExpectSame(loose.vector("t.Output8"), {0, 0, 0});
}

// The jitter comes from the seeded random numbers: two runs seeded alike end alike.
TEST(AirflowIndicators, SeededRunsAreRepeatable)
{
    std::vector<zvvector3d> ends;
    for (int run = 0; run < 2; ++run)
    {
        simtest::options settings;
        settings.seed = 4242;
        settings.speed = 30.0;
        settings.altitude = 200.0;
        simtest::simulation sim(Hull() + OnHull("indicator_string", "t", Vector("R0", "-1 0 0.2")), settings);
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // Two runs with the same seed 4242, speed and altitude must end at bitwise-equal Output8.
        sim.run(1.0);
        ends.push_back(sim.vector("t.Output8"));
    }
    ExpectSame(ends[0], ends[1]);
    EXPECT_FALSE(std::isnan(ends[0].x));
}
// The trainer's tuft on its right wing trails aft of its anchor in flight, and its yaw string on
// the nose sees the air coming from ahead.
TEST(AirflowIndicators, TheTrainersTuftTrailsAft)
{
    simtest::options settings;
    settings.speed = 50.0;
    settings.altitude = 300.0;
    settings.seed = 3;
    const std::unique_ptr<simtest::simulation> trainer = simtest::simulation::sample("trainer", settings);
    ASSERT_TRUE(trainer->loaded()) << trainer->log();
    // The sample must load without logging any ERROR line.
    EXPECT_EQ(trainer->log().find("ERROR"), std::string::npos) << trainer->log();
    EXPECT_EQ(Points(*trainer, "wing_tuft").size(), 8u);
    trainer->run(0.5);
    const zvvector3d anchor = trainer->vector("wing_tuft.R0");
    const zvvector3d end = trainer->vector("wing_tuft.Output8");
    // After 0.5 s at 50 m/s the string's end must be more than 0.1 m aft of the anchor, and within
    // 0.05 m sideways and vertically.
    EXPECT_LT(end.x, anchor.x - 0.1);
    EXPECT_NEAR(end.y, anchor.y, 0.05);
    EXPECT_NEAR(end.z, anchor.z, 0.05);
    const std::vector<float64> direction = trainer->output("nose_yawstring.Direction");
    ASSERT_EQ(direction.size(), 3u);
    // The air comes from ahead, so the probe's x component is strongly negative, below -40 at 50
    // m/s, and the sideways component stays under 5.
    EXPECT_LT(direction[0], -40.0);
    EXPECT_LT(std::fabs(direction[1]), 5.0);
}
}  // namespace airflow_indicators_test
