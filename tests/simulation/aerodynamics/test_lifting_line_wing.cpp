// The lifting-line wing: its registration, the forces and circulation of a step compared with the
// lifting-line relations worked out here, its behaviour at rest and in symmetric flow, and the
// wings that cannot work and are skipped.
#include "simulation/aerodynamics/aero_frame.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/aerodynamics/lifting_line_wing.h"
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

namespace lifting_line_wing_test
{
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

std::string Hull(const std::string& settings = "")
{
    return Element("rigidbody", "hull",
                   Number("Mass", 800) + Value("vector3_float64", "InertiaLength", "3 5 2") + settings) +
           Element("telemetry", "telemetry", Value("pointer", "Body", "hull"));
}

std::string Wing(const std::string& settings, const std::string& name = "w")
{
    return Element("wing", name, Value("pointer", "Body", "hull") + settings);
}

// One evaluation as a run makes it: states in (bodies reset their sums), then every update.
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

void ExpectNear(const zvvector3d& got, const zvvector3d& expected, float64 tolerance)
{
    EXPECT_NEAR(got.x, expected.x, tolerance);
    EXPECT_NEAR(got.y, expected.y, tolerance);
    EXPECT_NEAR(got.z, expected.z, tolerance);
}

// The lifting line worked out from its relations: the circulation gradient over n intervals (63
// unless the wing asks for fewer), the induced velocity of the trailing vortices at each of the
// n - 1 points, the strip forces on 1 / (n + 1) of the area each, and the relaxed circulation.
struct line_result
{
    zvvector3d force, moment;
    float64 G[64] = {};
};

line_result ExpectedLine(const rigidbody& body, const wing& w, const float64* G_in, float64 rho, int n = 63)
{
    line_result out;
    for (int i = 0; i < 64; ++i)
        out.G[i] = G_in[i];
    out.G[0] = 0.0;
    out.G[n] = 0.0;
    float64 g[63];
    for (int k = 0; k < n; ++k)
        g[k] = (out.G[k + 1] - out.G[k]) * n / w.Span;
    const float64 pi = 3.141592653589793;
    const zvvector3d Yw = aero_frame::ToWorld(body, w.Y);
    for (int i = 1; i <= n - 1; ++i)
    {
        float64 sum = 0.0;
        for (int k = 0; k < n; ++k)
            sum += g[k] / (i - k - 0.5);
        const float64 wi = sum / (4 * pi);
        const zvvector3d r = aero_frame::ToWorld(body, {w.R.x, w.R.y + w.Span / 2 - i * w.Span / n, w.R.z});
        // The first half of the points leans one way, the second the other.
        const zvvector3d nb{w.Z.x, w.Z.y + (i < (n + 1) / 2.0 ? -0.02 : 0.02), w.Z.z};
        zvvector3d N = aero_frame::ToWorld(body, nb);
        const zvvector3d V = zvvec3::Add(zvvec3::Add(body.velocity, zvvec3::Cross(body.angular_velocity, r)),
                                         zvvec3::Scale(N, wi));
        const float64 speed = zvvec3::Length(V);
        const zvvector3d u = speed > 0 ? zvvec3::Scale(V, 1 / speed) : zvvector3d{};
        N = zvvec3::Scale(N, 1 / zvvec3::Length(N));
        const float64 cy = zvvec3::Dot(u, Yw);
        const float64 e = zvvec3::Dot(u, zvvec3::Cross(Yw, N));
        const float64 s = zvvec3::Dot(u, N);
        const float64 X = (1 - cy * cy) * s;
        const float64 As = w.Area / (n + 1);
        // Lift coefficient -6 X e², drag coefficient 1.8 (X e²)² + 0.01 on 0.5 rho |V|².
        const float64 half_q = 0.5 * rho * speed * speed;
        const float64 lift = -6 * X * e * e * half_q * As;
        const float64 drag = (1.8 * std::pow(X * e * e, 2) + 0.01) * half_q * As;
        const zvvector3d f = zvvec3::Subtract(zvvec3::Scale(zvvec3::Subtract(N, zvvec3::Scale(u, s)), lift),
                                              zvvec3::Scale(u, drag));
        out.force = zvvec3::Add(out.force, f);
        out.moment = zvvec3::Add(out.moment, zvvec3::Cross(r, f));
        out.G[i] = 0.9 * out.G[i] - 0.06 * X * e * e * speed;
    }
    return out;
}

TEST(LiftingLineWing, RegisteredWithItsPropertiesAndDefaults)
{
    element_types::ExpectTypes({
        {"wing", 1, 0, 0,
         {{"R", 0}, {"Z", 0}, {"Y", 0}, {"Body", 0x10000}, {"Span", 0}, {"Area", 0},
          {"ServoAileron", element_types::kInput}, {"Intervals", 0}}},
    });
    const wing fresh;
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(fresh.G[i], 0.0) << i;
    const struct
    {
        const zvvector3d wing::*member;
        zvvector3d value;
    } vectors[] = {{&wing::R, {0, 0, 0}}, {&wing::Z, {0, 0, 1}}, {&wing::Y, {0, 1, 0}}};
    for (const auto& v : vectors)
    {
        EXPECT_EQ((fresh.*v.member).x, v.value.x);
        EXPECT_EQ((fresh.*v.member).y, v.value.y);
        EXPECT_EQ((fresh.*v.member).z, v.value.z);
    }
    EXPECT_EQ(fresh.Span, 0.0);
    EXPECT_EQ(fresh.Area, 0.0);
    EXPECT_EQ(fresh.Intervals, 63);
    EXPECT_EQ(fresh.Body, nullptr);
}

// The 62 points lie along the span from the first tip inwards; neither tip carries one.
TEST(LiftingLineWing, PointsLieBetweenTheTips)
{
    wing w;
    w.R = {0.3, 0.5, -0.2};
    w.Span = 6.3;
    const struct
    {
        int i;
        float64 y;
    } points[] = {{1, 3.55}, {31, 0.55}, {32, 0.45}, {62, -2.55}};
    for (const auto& p : points)
        EXPECT_NEAR(w.PointY(p.i), p.y, 1e-14) << p.i;
    EXPECT_GT(w.PointY(0), w.PointY(1));
    EXPECT_NEAR(w.PointY(0), 0.5 + 3.15, 1e-15);
    EXPECT_NEAR(w.PointY(63), 0.5 - 3.15, 1e-15);
}

// At rest in still air the wing sees no flow: no force and no moment, and a circulation it had
// only decays by 0.9 per update (the induced flow runs along the normal and carries no load).
TEST(LiftingLineWing, AtRestNoForceAndTheCirculationDecays)
{
    simtest::simulation sim(Hull() + Wing(Number("Span", 8) + Number("Area", 10)));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    Body(sim).velocity = {};
    Body(sim).angular_velocity = {};
    Evaluate(sim);
    ExpectNear(Force(sim), {0, 0, 0}, 0.0);
    ExpectNear(Body(sim).moment_sum, {0, 0, 0}, 0.0);
    wing* w = sim.element<wing>("w");
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(w->G[i], 0.0) << i;

    float64 before[64];
    for (int i = 0; i < 64; ++i)
        before[i] = w->G[i] = 0.5 + 0.01 * i - 0.0002 * i * i;
    for (int round = 0; round < 3; ++round)
    {
        Evaluate(sim);
        EXPECT_EQ(w->G[0], 0.0);
        EXPECT_EQ(w->G[63], 0.0);
        for (int i = 1; i < 63; ++i)
        {
            EXPECT_EQ(w->G[i], 0.9 * before[i]) << i << " in round " << round;
            before[i] = w->G[i];
        }
    }
}

// Forces, moments and circulation of a step against the lifting-line relations, in flows with
// angle of attack, sideslip and rotation, on bodies turned from the model axes, with a circulation
// already built up.
TEST(LiftingLineWing, StepFollowsTheLiftingLine)
{
    const struct
    {
        const char* what;
        std::string settings;
        std::string body;
        zvvector3d velocity;  // body axes
        zvvector3d rotation;  // body axes
        int intervals = 63;
    } cases[] = {
        {"level with angle of attack", Number("Span", 10) + Number("Area", 15), "", {50, 0, -4}, {0, 0, 0}},
        {"sideslip and roll", Number("Span", 10) + Number("Area", 15), "", {40, 6, -3}, {0.5, 0, 0}},
        {"off-centre wing, tilted normal",
         Number("Span", 4) + Number("Area", 3) + Value("vector3_float64", "R", "-2 0.5 0.3") +
             Value("vector3_float64", "Z", "0 0.1 2"),
         "", {30, -2, -5}, {0.1, 0.3, -0.2}},
        {"turned body",
         Number("Span", 6) + Number("Area", 6) + Value("vector3_float64", "Y", "0 1 0.2"),
         Value("matrix3_float64", "B0", "0.8 0.6 0 -0.6 0.8 0 0 0 1"), {25, 3, -6}, {0, 0.2, 0.4}},
        {"15 intervals, sideslip and roll", Number("Span", 1.6) + Number("Area", 0.72) + Value("int32", "Intervals", "15"),
         "", {40, 3, -4}, {0.4, 0.1, 0}, 15},
        {"16 intervals: a point at the centre", Number("Span", 2) + Number("Area", 1) + Value("int32", "Intervals", "16"),
         "", {30, -2, -3}, {0, 0.2, 0.3}, 16},
        {"2 intervals: one point", Number("Span", 2) + Number("Area", 1) + Value("int32", "Intervals", "2"), "",
         {30, 0, -3}, {0, 0, 0}, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::options settings;
        settings.altitude = 500.0;
        simtest::simulation sim(Hull(c.body) + Wing(c.settings), settings);
        ASSERT_TRUE(sim.loaded()) << sim.log();
        rigidbody& body = Body(sim);
        body.velocity = aero_frame::ToWorld(body, c.velocity);
        body.angular_velocity = aero_frame::ToWorld(body, c.rotation);
        wing* w = sim.element<wing>("w");
        const float64 rho = sim.world().GetDensityAt(body.position);
        // Two steps: the second one with the circulation of the first.
        for (int round = 0; round < 2; ++round)
        {
            float64 G[64];
            for (int i = 0; i < 64; ++i)
                G[i] = w->G[i];
            const line_result expected = ExpectedLine(body, *w, G, rho, c.intervals);
            Evaluate(sim);
            const float64 scale = zvvec3::Length(expected.force);
            ASSERT_GT(scale, 1.0);
            ExpectNear(Force(sim), expected.force, 1e-12 * scale);
            ExpectNear(body.moment_sum, expected.moment, 1e-12 * scale * (w->Span + 3));
            for (int i = 0; i < 64; ++i)
                EXPECT_NEAR(w->G[i], expected.G[i], 1e-13 * (std::fabs(expected.G[i]) + 1e-3)) << i;
        }
        // Flow from below the wing lifts it.
        EXPECT_GT(zvvec3::Dot(Force(sim), aero_frame::ToWorld(body, {0, 0, 1})), 0.0);
    }
}

// Symmetric flow gives a symmetric circulation and no side force, however many steps it builds.
TEST(LiftingLineWing, SymmetricFlowGivesNoSideForce)
{
    simtest::simulation sim(Hull() + Wing(Number("Span", 12) + Number("Area", 16)));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    rigidbody& body = Body(sim);
    body.velocity = aero_frame::ToWorld(body, {45, 0, -3});
    body.angular_velocity = {};
    const wing* w = sim.element<wing>("w");
    for (int round = 0; round < 20; ++round)
        Evaluate(sim);
    const zvvector3d f = Force(sim);
    const float64 lift = zvvec3::Dot(f, aero_frame::ToWorld(body, {0, 0, 1}));
    ASSERT_GT(lift, 100.0);
    EXPECT_NEAR(zvvec3::Dot(f, aero_frame::ToWorld(body, {0, 1, 0})), 0.0, 1e-12 * lift);
    for (int i = 1; i < 63; ++i)
    {
        EXPECT_NEAR(w->G[i], w->G[63 - i], 1e-12 * std::fabs(w->G[i])) << i;
        EXPECT_NE(w->G[i], 0.0) << i;
    }
}

// A wing without body, or with a span not above 0, is skipped with one log line and adds nothing.
TEST(LiftingLineWing, WithoutBodyOrSpanSkippedWithOneLine)
{
    const struct
    {
        const char* what;
        std::string wing;
    } cases[] = {
        {"span 0", Wing(Number("Area", 10))},
        {"negative span", Wing(Number("Span", -3) + Number("Area", 10))},
        {"no body", Element("wing", "w", Number("Span", 8) + Number("Area", 10))},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::simulation sim(Hull() + c.wing);
        ASSERT_TRUE(sim.loaded()) << sim.log();
        EXPECT_EQ(sim.model().error, 0);
        int lines = 0;
        for (const zvtest::log_line& line : zvtest::ParseLog(sim.log()))
            if (line.text == "wing 'w' needs a body and a span; skipped")
            {
                EXPECT_EQ(line.tag, "zvd_aero");
                ++lines;
            }
        EXPECT_EQ(lines, 1) << sim.log();
        EXPECT_EQ(sim.log().find("ERROR"), std::string::npos) << sim.log();
        Body(sim).velocity = aero_frame::ToWorld(Body(sim), {40, 0, -4});
        wing* w = sim.element<wing>("w");
        w->G[10] = 0.3;
        Evaluate(sim);
        ExpectNear(Force(sim), {0, 0, 0}, 0.0);
        ExpectNear(Body(sim).moment_sum, {0, 0, 0}, 0.0);
        EXPECT_EQ(w->G[10], 0.3);
    }
}

// Its geometry is not scaled with the model, and the aileron input is linked but moves nothing.
TEST(LiftingLineWing, NotScaledAndTheAileronInputIsOnlyLinked)
{
    simtest::options scaled;
    scaled.length_scale = 2.0;
    scaled.mass_scale = 3.0;
    const std::string wing_text =
        Element("variable", "aileron", Number("Value", 0.0)) +
        Wing(Number("Span", 5) + Number("Area", 4) + Value("vector3_float64", "R", "1 0.5 0.25") +
             Value("zvgetinput<double>", "ServoAileron", "aileron.Output"));
    simtest::simulation sim(Hull() + wing_text, scaled);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.value("w.Span"), 5.0);
    EXPECT_EQ(sim.value("w.Area"), 4.0);
    const zvvector3d r = sim.vector("w.R");
    EXPECT_EQ(r.x, 1.0);
    EXPECT_EQ(r.y, 0.5);
    EXPECT_EQ(r.z, 0.25);

    rigidbody& body = Body(sim);
    body.velocity = aero_frame::ToWorld(body, {35, 1, -3});
    Evaluate(sim);
    const zvvector3d neutral = Force(sim);
    wing* w = sim.element<wing>("w");
    for (int i = 0; i < 64; ++i)
        w->G[i] = 0.0;
    sim.set("aileron.Value", 0.8);
    EXPECT_EQ(sim.value("w.ServoAileron"), 0.8);
    Evaluate(sim);
    const zvvector3d deflected = Force(sim);
    EXPECT_EQ(deflected.x, neutral.x);
    EXPECT_EQ(deflected.y, neutral.y);
    EXPECT_EQ(deflected.z, neutral.z);
}
// An interval count outside 1 .. 63 is reported once and the wing takes 63; a count of 1 leaves no
// point between the tips and so no force.
TEST(LiftingLineWing, IntervalsOutsideTheirRangeTake63)
{
    const struct
    {
        const char* count;
        bool reported;
        int taken;
    } cases[] = {{"0", true, 63}, {"64", true, 63}, {"-5", true, 63}, {"1", false, 1}, {"63", false, 63}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.count);
        simtest::simulation sim(Hull() + Wing(Number("Span", 4) + Number("Area", 3) + Value("int32", "Intervals", c.count)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        int lines = 0;
        for (const zvtest::log_line& line : zvtest::ParseLog(sim.log()))
            if (line.text == "wing 'w': Intervals " + std::string(c.count) + " is outside 1 .. 63; 63 taken")
            {
                EXPECT_EQ(line.tag, "zvd_aero");
                ++lines;
            }
        EXPECT_EQ(lines, c.reported ? 1 : 0) << sim.log();
        rigidbody& body = Body(sim);
        body.velocity = aero_frame::ToWorld(body, {40, 2, -4});
        wing* w = sim.element<wing>("w");
        float64 G[64];
        for (int i = 0; i < 64; ++i)
            G[i] = w->G[i];
        const line_result expected = ExpectedLine(body, *w, G, sim.world().GetDensityAt(body.position), c.taken);
        Evaluate(sim);
        const float64 scale = zvvec3::Length(expected.force);
        if (c.taken == 1)
            ExpectNear(Force(sim), {0, 0, 0}, 0.0);
        else
        {
            ASSERT_GT(scale, 1.0);
            ExpectNear(Force(sim), expected.force, 1e-12 * scale);
        }
    }
}

// The helicopter's horizontal stabiliser is such a wing: linked, not skipped, and in forward flight
// nose-down it pushes its tail down.
TEST(LiftingLineWing, TheHelicoptersStabiliser)
{
    simtest::options settings;
    settings.altitude = 300.0;
    const std::unique_ptr<simtest::simulation> heli = simtest::simulation::sample("helicopter", settings);
    ASSERT_TRUE(heli->loaded()) << heli->log();
    EXPECT_EQ(heli->log().find("ERROR"), std::string::npos) << heli->log();
    EXPECT_EQ(heli->log().find("needs a body and a span"), std::string::npos) << heli->log();
    wing* w = heli->element<wing>("horizontal_stabiliser");
    ASSERT_NE(w, nullptr);
    // The fuselage body belongs to the model's multibody system now, not to its element list.
    ASSERT_NE(w->Body, nullptr);
    EXPECT_EQ(zvtest::Narrow(w->Body->Name), "fuselage");
    EXPECT_GT(w->Span, 0.0);
    // 15 intervals over its 1.6 m, about the spacing of 63 over a 7 m wing.
    EXPECT_EQ(w->Intervals, 15);
    rigidbody& fuselage = *w->Body;
    fuselage.velocity = aero_frame::ToWorld(fuselage, {40, 0, 4});
    fuselage.angular_velocity = {};
    const zvvector3d before = fuselage.force_sum;
    w->Update(0.0);
    const zvvector3d force = zvvec3::Subtract(fuselage.force_sum, before);
    EXPECT_LT(zvvec3::Dot(force, aero_frame::ToWorld(fuselage, {0, 0, 1})), -1.0);
}
}  // namespace lifting_line_wing_test
