// The parts around a rotor: a blade's strips (slopes, positions, forces on its body and its rotor,
// attachment lags, point table), what it does without its links, its scaling; the disc's
// tip-path plane from the tips (decay, parallel tips, the fixed half, short velocity lists, its
// published flapping); the pitch link's azimuth and coupling; and the tip's point and velocity.
#include "foundation/zvmath.h"
#include "foundation/zvvector3.h"
#include "rotor_test_text.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/aerodynamics/airfoil.h"
#include "simulation/element_type_rows.h"
#include "simulation/engines/rotor.h"
#include "simulation/engines/rotor_parts.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/zvtest_simulation.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace rotor_parts_test
{
using rotor_test::Element;
using rotor_test::Input;
using rotor_test::Link;
using rotor_test::Number;
using rotor_test::Value;
using rotor_test::Vector;

// The rows of a body's rotation are used below as its x, y and z axes in world coordinates, with m
// stored row by row.
zvvector3d Row(const zvmatrix3d& m, int32 i) { return {m.m[3 * i], m.m[3 * i + 1], m.m[3 * i + 2]}; }

// The tolerance is absolute and applies to each component; a tolerance of 0 demands exact
// equality.
void ExpectVector(const zvvector3d& actual, const zvvector3d& expected, float64 tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Every model here sits 100 m up, where WakeIsUniformInHoverAndFadesNearTheGround finds the wake's
// ground factor at 1, so ground effect does not enter.
simtest::options High()
{
    simtest::options settings;
    settings.altitude = 100.0;
    return settings;
}

// ---- blade ----

// A free blade body and a free hub with its rotor (radius 3), the blade force "f" with the given
// extra values, and the telemetry on a main body "frame".
std::string Blade(const std::string& blade_values, const std::string& blade_r0 = "0 1.7 3")
{
    // The telemetry's body "frame" at R0 (0.5, 0, 1) is the frame the strip points are reported
    // in. The blade's R0 defaults to 1.7 m along +y from the hub at (0, 0, 3), inside the rotor
    // radius of 3.
    return Element("rigidbody", "frame", Vector("R0", "0.5 0 1")) +
           Element("telemetry", "telemetry", Link("Body", "frame")) + Element("airfoil", "section") +
           Element("rigidbody", "hub", Vector("R0", "0 0 3")) +
           Element("rotor", "r", Link("Body", "hub") + Vector("R0", "0 0 3") + Number("Radius", 3.0)) +
           Element("rigidbody", "blade", Vector("R0", blade_r0)) +
           Element("rotor_blade", "f", Link("Body", "blade") + blade_values);
}

// Update needs both of these links before it computes anything; WithoutItsLinksItDoesNothing drops
// each in turn.
const std::string kLinked = Link("Rotor", "r") + Link("Airfoil", "section");

TEST(RotorBlade, StripsSpanTheBladeWithTheirSlopes)
{
    // A bare blade with no links or body is enough here, since the strip geometry depends only on
    // Length, Incidence and Twist.
    rotor_blade blade;
    blade.Length = 2.4;
    blade.Incidence = 0.07;
    for (int32 k = 0; k < rotor_blade::kStrips; ++k)
        EXPECT_EQ(blade.StripSlope(k), 0.07) << "without twist";
    // Strip k sits at (k/12 - 11/24) times Length along the span. With Length 2.4, strip 0 is at
    // -1.1 m, strip 11 at +1.1 m, and neighbours are Length/12 = 0.2 m apart.
    EXPECT_DOUBLE_EQ(blade.StripOffset(0), -11.0 / 24.0 * 2.4);
    EXPECT_DOUBLE_EQ(blade.StripOffset(11), 11.0 / 24.0 * 2.4);
    EXPECT_DOUBLE_EQ(blade.StripOffset(6) - blade.StripOffset(5), 0.2);
    // The slope of strip k is Incidence + k Twist / 11, so the full twist is reached only at strip
    // 11; strip 3 gets 3/11 of -0.11, that is -0.03.
    blade.Twist = -0.11;
    EXPECT_EQ(blade.StripSlope(0), 0.07);
    EXPECT_DOUBLE_EQ(blade.StripSlope(11), 0.07 - 0.11);
    EXPECT_DOUBLE_EQ(blade.StripSlope(3), 0.07 - 0.03);
}

TEST(RotorBlade, AtRestInStillAirItPushesNothing)
{
    simtest::simulation sim(Blade(kLinked + Number("Incidence", 0.1)), High());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    rotor_blade* f = sim.element<rotor_blade>("f");
    rigidbody* blade = sim.element<rigidbody>("blade");
    // The sums are taken first because Update adds to the body's force and moment sums; only the
    // change is this blade's contribution.
    const zvvector3d force = blade->force_sum;
    const zvvector3d moment = blade->moment_sum;
    f->Update(0.0);
    ExpectVector(blade->force_sum, force, 0.0);
    ExpectVector(blade->moment_sum, moment, 0.0);
    ExpectVector(sim.element<rotor>("r")->force_sum, {}, 0.0);
    // With no relative speed, each strip's flow direction is the blade's x axis.
    for (int k = 0; k < rotor_blade::kStrips; ++k)
        ExpectVector(f->flow[k], Row(blade->rotation, 0), 0.0);
}

// The strip sums recomputed from the blade's motion, the wash of its rotor and the section.
struct strip_sums
{
    // The sum over the strips of the force, in world axes.
    zvvector3d force;
    // The moment about the blade body's position, built from each strip's span offset crossed with
    // its force.
    zvvector3d moment;
    // The rate of each strip's attachment state as it lags towards the section's new value.
    float64 rates[12];
    // The strip positions in the telemetry body's design frame.
    zvvector3d points[12];
};

// Recomputes what Update should add, without using rotor_blade's own code. For each of the 12
// strips it takes the strip's velocity relative to the air, including the rotor's published wash,
// and turns it into section coefficients. It then splits the force into lift across the flow and
// drag along it. Every strip must move relative to the air, because u divides by the speed.
strip_sums Expected(simtest::simulation& sim, const rotor_blade& f, const rigidbody& blade)
{
    strip_sums sums{};
    const airfoil& section = *f.Airfoil;
    const aircraft& world = sim.world();
    const rigidbody& frame = *sim.element<rigidbody>("frame");
    const zvvector3d e_x = Row(blade.rotation, 0);
    const zvvector3d e_y = Row(blade.rotation, 1);
    const zvvector3d e_z = Row(blade.rotation, 2);
    const float64 rho = world.GetDensityAt(blade.position);
    // The dynamic pressure factor per strip: half the density times a twelfth of the blade area,
    // 0.05 m² per strip for Area 0.6.
    const float64 q = rho * 0.5 * (f.Area / 12.0);
    for (int k = 0; k < 12; ++k)
    {
        const float64 s = f.Incidence + k * f.Twist / 11.0;
        // Chord c and normal n are e_x and e_z turned together by the slope. With c = (e_x + s
        // e_z) / sqrt(1 + s²) and n = (e_z - s e_x) / sqrt(1 + s²), both stay unit and
        // perpendicular for any s.
        const zvvector3d c = zvvec3::Scale(zvvec3::Add(e_x, zvvec3::Scale(e_z, s)), 1.0 / std::sqrt(1 + s * s));
        const zvvector3d n = zvvec3::Scale(zvvec3::Subtract(e_z, zvvec3::Scale(e_x, s)), 1.0 / std::sqrt(1 + s * s));
        // This is the same span offset as StripOffset; for Length 2.6, strip 0 lies about -1.192 m
        // from the blade's centre.
        const zvvector3d d = zvvec3::Scale(e_y, (k / 12.0 - 11.0 / 24.0) * f.Length);
        const zvvector3d X = zvvec3::Add(blade.position, d);
        // The strip point's rigid-body velocity minus the local air velocity, so U is the strip's
        // motion through the air.
        const zvvector3d U = zvvec3::Subtract(zvvec3::Add(blade.velocity, zvvec3::Cross(blade.angular_velocity, d)),
                                              world.GetAirVelocityAt(X));
        const float64 speed = zvvec3::Length(U);
        const zvvector3d u = zvvec3::Scale(U, 1.0 / speed);
        // GetCoefficients updates next through the pointer, starting from the current attachment.
        // The difference times 10 is a first-order lag with a 0.1 s time constant.
        float64 next = f.attachment[k];
        const airfoil::coefficients co = section.GetCoefficients(zvvec3::Dot(u, c), zvvec3::Dot(u, n), 11.0, 0.0, &next);
        sums.rates[k] = (next - f.attachment[k]) * 10.0;
        // Lift of q Cl speed² acts along the part of n perpendicular to the flow, and drag of q Cd
        // speed² acts against U.
        const zvvector3d F =
            zvvec3::Add(zvvec3::Scale(zvvec3::Subtract(n, zvvec3::Scale(u, zvvec3::Dot(u, n))), q * co.Cl * speed * speed),
                        zvvec3::Scale(U, -q * co.Cd * speed));
        sums.force = zvvec3::Add(sums.force, F);
        sums.moment = zvvec3::Add(sums.moment, zvvec3::Cross(d, F));
        // The world offset from the frame body is rotated into the frame's axes and shifted by its
        // R0, which places the strip in the model's design coordinates.
        const zvvector3d r = zvvec3::Subtract(X, frame.position);
        sums.points[k] = zvvec3::Add({zvvec3::Dot(Row(frame.rotation, 0), r), zvvec3::Dot(Row(frame.rotation, 1), r),
                                      zvvec3::Dot(Row(frame.rotation, 2), r)},
                                     frame.R0);
    }
    return sums;
}

TEST(RotorBlade, StripForcesGoToItsBodyAndItsRotor)
{
    simtest::simulation sim(Blade(kLinked + Number("Incidence", 0.15) + Number("Twist", -0.04) + Number("Area", 0.6) +
                                  Number("Length", 2.6)),
                            High());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    rotor_blade* f = sim.element<rotor_blade>("f");
    rigidbody* blade = sim.element<rigidbody>("blade");
    rotor* r = sim.element<rotor>("r");
    const zvvector3d a = Row(blade->rotation, 2);
    // Turning clockwise about the hub's axis at 30 rad/s, so that the blade on the +y side leads
    // with its chord, with a wash of 1 m/s and half-attached strips.
    blade->angular_velocity = zvvec3::Scale(a, -30.0);
    // The velocity of rigid rotation about the hub: omega crossed with the offset from the hub's
    // position.
    blade->velocity = zvvec3::Cross(blade->angular_velocity, zvvec3::Subtract(blade->position, r->Body->position));
    for (int k = 0; k < 12; ++k)
        sim.set_state("f", k, 0.5);
    // The rotor's inflow state is set before PreUpdate, which publishes the wake, so Expected and
    // Update both see the same 1 m/s wash.
    r->y[2] = 1.0;
    r->PreUpdate();
    // Cleared so that, after Update, the rotor's sum holds this blade's force alone.
    r->force_sum = {};
    const zvvector3d force = blade->force_sum;
    const zvvector3d moment = blade->moment_sum;

    const strip_sums expected = Expected(sim, *f, *blade);
    f->Update(0.0);
    const float64 scale = zvvec3::Length(expected.force);
    // The tolerances are relative to this scale, so a near-zero force would make the checks
    // meaningless.
    ASSERT_GT(scale, 10.0);
    EXPECT_GT(zvvec3::Dot(expected.force, a), 0.0) << "lift up the axis";
    ExpectVector(zvvec3::Subtract(blade->force_sum, force), expected.force, 1e-12 * scale);
    ExpectVector(zvvec3::Subtract(blade->moment_sum, moment), expected.moment, 1e-12 * scale);
    // The rotor collects the blade's total force, the sum whose component along the axis is the
    // thrust behind its inflow.
    ExpectVector(r->force_sum, expected.force, 1e-12 * scale);
    float64 d[12];
    // GetDerivatives returns the rates stored by the last Update, so it has to come after it.
    f->GetDerivatives(0.0, nullptr, d);
    for (int k = 0; k < 12; ++k)
    {
        EXPECT_NEAR(d[k], expected.rates[k], 1e-12) << k;
        ExpectVector(sim.world().points[k], expected.points[k], 1e-8);
    }
    // The points are the strips in the main body's design frame: the blade's R0 along its span.
    ExpectVector(sim.world().points[0], {0, 1.7 - 11.0 / 24.0 * 2.6, 3}, 1e-8);
    // For Length 2.6, strip 11 is 1.1917 m beyond the blade's R0 of 1.7, at about 2.892 m along y.
    ExpectVector(sim.world().points[11], {0, 1.7 + 11.0 / 24.0 * 2.6, 3}, 1e-8);
    // Beyond the strips nothing is written.
    ExpectVector(sim.world().points[12], {}, 0.0);
}

// The strips' slopes and offsets are kept between updates: settings changed in between must reach
// the next update.
TEST(RotorBlade, SettingsChangedBetweenUpdatesReachTheStrips)
{
    simtest::simulation sim(Blade(kLinked + Number("Incidence", 0.15) + Number("Twist", -0.04) + Number("Length", 2.6)),
                            High());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    rotor_blade* f = sim.element<rotor_blade>("f");
    rigidbody* blade = sim.element<rigidbody>("blade");
    // A forward speed of 50 m/s keeps every strip's speed well above zero, whatever the settings.
    blade->velocity =
        zvvec3::Add(zvvec3::Scale(Row(blade->rotation, 0), 50.0), zvvec3::Scale(Row(blade->rotation, 2), 4.0));
    blade->angular_velocity = zvvec3::Scale(Row(blade->rotation, 2), -3.0);
    struct settings
    {
        float64 incidence, twist, length;
    };
    // Most steps change one setting from the step before. The second step repeats the first
    // unchanged, and the last two bring both slopes to zero with each sign of zero.
    const settings steps[] = {{0.15, -0.04, 2.6}, {0.15, -0.04, 2.6}, {0.05, -0.04, 2.6}, {0.05, 0.08, 2.6},
                              {0.05, 0.08, 3.1},  {0.0, -0.0, 3.1},   {-0.0, -0.0, 3.1}};
    for (const settings& step : steps)
    {
        SCOPED_TRACE(step.incidence);
        f->Incidence = step.incidence;
        f->Twist = step.twist;
        f->Length = step.length;
        // Taken at each step, because the body's sums keep growing over successive Updates here.
        const zvvector3d force = blade->force_sum;
        const strip_sums expected = Expected(sim, *f, *blade);
        f->Update(0.0);
        const float64 scale = zvvec3::Length(expected.force);
        ASSERT_GT(scale, 1.0);
        ExpectVector(zvvec3::Subtract(blade->force_sum, force), expected.force, 1e-12 * scale);
        for (int k = 0; k < 12; ++k)
            ExpectVector(sim.world().points[k], expected.points[k], 1e-8);
    }
}

TEST(RotorBlade, AShortPointTableIsLeftAlone)
{
    simtest::simulation sim(Blade(kLinked + Number("Incidence", 0.1)), High());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    zvslist<zvvector3d>& points = sim.world().points;
    // A table of 8 entries, fewer than the 12 strips, filled with a marker value that must survive
    // the Update.
    points.Clear();
    for (int k = 0; k < 8; ++k)
        points.Append({7, 7, 7});
    rigidbody* blade = sim.element<rigidbody>("blade");
    blade->velocity = zvvec3::Scale(Row(blade->rotation, 0), 50.0);
    const zvvector3d force = blade->force_sum;
    sim.element<rotor_blade>("f")->Update(0.0);
    EXPECT_GT(zvvec3::Length(zvvec3::Subtract(blade->force_sum, force)), 1.0) << "the forces still count";
    // The blade neither appends to the table nor writes into the entries it already has.
    ASSERT_EQ(points.count, 8);
    for (const zvvector3d& p : points)
        ExpectVector(p, {7, 7, 7}, 0.0);
}

TEST(RotorBlade, WithoutItsLinksItDoesNothing)
{
    const struct
    {
        const char* what;
        std::string values;
        bool link_error;
    } cases[] = {
        {"no airfoil", Link("Rotor", "r"), false},
        {"no rotor", Link("Airfoil", "section"), false},
        {"a body named as rotor", Link("Rotor", "hub") + Link("Airfoil", "section"), true},
        {"no body", kLinked, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string text = Blade(c.values + Number("Incidence", 0.1));
        // Only the "no body" case deletes the blade's body link from the text, and it leaves both
        // other links in place.
        if (std::string(c.what) == "no body")
            text.replace(text.find(Link("Body", "blade")), Link("Body", "blade").size(), "");
        simtest::simulation sim(text, High());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        // A missing link is not an error. Only a rotor link naming a rigid body fails to link,
        // which adds one model error and a "cannot link" message.
        EXPECT_EQ(sim.model().error, c.link_error ? 1 : 0);
        EXPECT_EQ(sim.log().find("cannot link") != std::string::npos, c.link_error) << sim.log();
        rotor_blade* f = sim.element<rotor_blade>("f");
        if (c.link_error)
        {
            // The failed link leaves the rotor pointer null.
            EXPECT_EQ(f->Rotor, nullptr);
        }
        rigidbody* blade = sim.element<rigidbody>("blade");
        blade->velocity = zvvec3::Scale(Row(blade->rotation, 0), 50.0);
        // These distinct preset rates must come back from GetDerivatives as they are, which shows
        // that Update computed none.
        for (int k = 0; k < 12; ++k)
            f->attachment_rate[k] = k + 0.5;
        const zvvector3d force = blade->force_sum;
        f->Update(0.0);
        ExpectVector(blade->force_sum, force, 0.0);
        // The rotor exists in every case, and its sum must stay empty.
        ExpectVector(sim.element<rotor>("r")->force_sum, {}, 0.0);
        float64 d[12];
        f->GetDerivatives(0.0, nullptr, d);
        for (int k = 0; k < 12; ++k)
            EXPECT_EQ(d[k], k + 0.5) << "unchanged";
    }
}

TEST(RotorBlade, ScalesItsLengthAndArea)
{
    simtest::options settings = High();
    settings.length_scale = 2.0;
    // A length scale of 2 doubles Length, from 2.5 to 5, and quadruples Area, from 0.3 to 1.2.
    simtest::simulation sim(Blade(kLinked + Number("Length", 2.5) + Number("Area", 0.3)), settings);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    EXPECT_EQ(sim.value("f.Length"), 5.0);
    EXPECT_DOUBLE_EQ(sim.value("f.Area"), 1.2);
}

// ---- disc ----

// Free tip bodies t0 ... t(n-1), each with its rotor_tip at the body's own point, a hub "hub" at
// (0, 0, 3) and the disc "disk" of radius 2 on it, reading `velocities` of the tips.
std::string Disc(int tips, int velocities)
{
    // Each tip's R0 equals its body's R0, so the tip's point is the body's own position.
    std::string text = Element("rigidbody", "hub", Vector("R0", "0 0 3"));
    std::string positions;
    std::string speeds;
    for (int i = 0; i < tips; ++i)
    {
        const std::string n = std::to_string(i);
        text += Element("rigidbody", "t" + n, Vector("R0", "0 0 " + n)) +
                Element("rotor_tip", "tip" + n, Link("Body", "t" + n) + Vector("R0", "0 0 " + n));
        // Each list is one space-separated string of outputs, such as "tip0.Output tip1.Output"
        // for two tips. The velocity list stops after `velocities` entries, so it can be shorter
        // than the tip list.
        positions += (i ? " tip" : "tip") + n + ".Output";
        if (i < velocities)
            speeds += (i ? " tip" : "tip") + n + ".OutputVelocity";
    }
    return text + Element("rotor_disk", "disk",
                          Link("Body", "hub") + Vector("R0", "0 0 3") + Number("Radius", 2.0) +
                              Value("list_zvgetinput<zvvector3d>", "BladeTips", positions) +
                              Value("list_zvgetinput<zvvector3d>", "BladeVelocities", speeds));
}

std::vector<float64> DiscRates(simtest::simulation& sim)
{
    // Filled with NaN so that any rate GetDerivatives leaves unwritten fails the comparisons.
    std::vector<float64> d(4, std::nan(""));
    sim.find("disk")->GetDerivatives(0.0, nullptr, d.data());
    return d;
}

// States 0 to 2 are the disc's normal in hub axes and state 3 is its coning value, as the rates in
// the tests below show.
void SetDisc(simtest::simulation& sim, const float64 (&states)[4])
{
    for (int i = 0; i < 4; ++i)
        sim.set_state("disk", i, states[i]);
}

TEST(RotorDisk, WithoutTipsTheDiscDecays)
{
    simtest::simulation sim(Disc(0, 0), High());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    SetDisc(sim, {0.3, -0.2, 0.9, 0.5});
    // Without tips every target is zero, so each state decays. States 0 to 2 change at -40 times
    // their value and state 3 at -20 times its value, for example -40 × 0.3 = -12 and -20 × 0.5 =
    // -10.
    EXPECT_EQ(DiscRates(sim), (std::vector<float64>{-12.0, 8.0, -36.0, -10.0}));
}

// Tip i placed at the hub plus `offset` (world), moving at `velocity`.
void PlaceTip(simtest::simulation& sim, int i, const zvvector3d& offset, const zvvector3d& velocity)
{
    // The tip's body is what gets moved; its rotor_tip reads the position and velocity from that
    // body.
    rigidbody* t = sim.element<rigidbody>("t" + std::to_string(i));
    const rigidbody* hub = sim.element<rigidbody>("hub");
    t->position = zvvec3::Add(hub->position, offset);
    t->velocity = velocity;
}

TEST(RotorDisk, TipsGiveTheNormalOfTheirMotionAndTheConing)
{
    simtest::simulation sim(Disc(2, 2), High());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const rigidbody* hub = sim.element<rigidbody>("hub");
    const zvvector3d e_x = Row(hub->rotation, 0);
    const zvvector3d e_y = Row(hub->rotation, 1);
    const zvvector3d e_z = Row(hub->rotation, 2);
    SetDisc(sim, {0.1, 0.2, 0.3, 0.4});
    // Two tips 2 m out along ±x, coned up by 0.2 m, turning about z (tip 1 slightly tilted).
    const zvvector3d o0 = zvvec3::Add(zvvec3::Scale(e_x, 2.0), zvvec3::Scale(e_z, 0.2));
    const zvvector3d o1 = zvvec3::Add(zvvec3::Scale(e_x, -2.0), zvvec3::Scale(e_z, 0.2));
    const zvvector3d v0 = zvvec3::Scale(e_y, 80.0);
    const zvvector3d v1 = zvvec3::Add(zvvec3::Scale(e_y, -80.0), zvvec3::Scale(e_z, 8.0));
    PlaceTip(sim, 0, o0, v0);
    PlaceTip(sim, 1, o1, v1);
    zvvector3d S;
    float64 K = 0.0;
    for (const auto& [o, v] : {std::pair{o0, v0}, std::pair{o1, v1}})
    {
        // Each tip's offset is divided by the radius of 2. Its axial part is then 0.2 / 2 = 0.1,
        // so the two tips give K = 0.2.
        const zvvector3d d = zvvec3::Scale(o, 0.5);
        K += zvvec3::Dot(e_z, d);
        // The tip's offset crossed with its velocity, expressed in hub axes and normalised, is
        // that tip's normal. Tip 0 gives (-8, 0, 80) and tip 1 gives (8, 8, 80) before
        // normalising, so S.z is about 0.995 + 0.990.
        const zvvector3d m = zvvec3::Cross(d, v);
        const zvvector3d md{zvvec3::Dot(e_x, m), zvvec3::Dot(e_y, m), zvvec3::Dot(e_z, m)};
        S = zvvec3::Add(S, zvvec3::Scale(md, 1.0 / zvvec3::Length(md)));
    }
    const std::vector<float64> d = DiscRates(sim);
    // The normal states lag at rate 40 towards half the summed unit normals, and the coning state
    // lags at rate 20 towards half of K.
    EXPECT_NEAR(d[0], (0.5 * S.x - 0.1) * 40.0, 1e-7);
    EXPECT_NEAR(d[1], (0.5 * S.y - 0.2) * 40.0, 1e-7);
    EXPECT_NEAR(d[2], (0.5 * S.z - 0.3) * 40.0, 1e-7);
    EXPECT_NEAR(d[3], (0.5 * K - 0.4) * 20.0, 1e-7);
    EXPECT_NEAR(K, 0.2, 1e-9);
    EXPECT_GT(S.z, 1.9) << "both tips turn the same way about the axis";
}

TEST(RotorDisk, ParallelTipsCountAlongTheAxisAndAlwaysByHalf)
{
    for (const int tips : {1, 2, 4})
    {
        SCOPED_TRACE(tips);
        simtest::simulation sim(Disc(tips, tips), High());
        ASSERT_TRUE(sim.loaded()) << sim.log();
        const zvvector3d e_x = Row(sim.element<rigidbody>("hub")->rotation, 0);
        for (int i = 0; i < tips; ++i)
            PlaceTip(sim, i, zvvec3::Scale(e_x, 2.0), zvvec3::Scale(e_x, 30.0 + i));
        SetDisc(sim, {0, 0, 0, 0});
        const std::vector<float64> d = DiscRates(sim);
        EXPECT_EQ(d[0], 0.0);
        EXPECT_EQ(d[1], 0.0);
        EXPECT_EQ(d[2], 0.5 * tips * 40.0) << "(0, 0, 1) per tip, halved whatever the count";
        EXPECT_NEAR(d[3], 0.0, 1e-7);
    }
}

TEST(RotorDisk, AMissingVelocityCountsAsStandingStill)
{
    simtest::simulation sim(Disc(2, 1), High());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    // The velocity list is shorter than the tip list, so tip 1 has no velocity entry.
    ASSERT_EQ(sim.element<rotor_disk>("disk")->BladeVelocities.count, 1);
    const rigidbody* hub = sim.element<rigidbody>("hub");
    const zvvector3d e_x = Row(hub->rotation, 0);
    const zvvector3d e_y = Row(hub->rotation, 1);
    PlaceTip(sim, 0, zvvec3::Scale(e_x, 2.0), zvvec3::Scale(e_y, 80.0));
    PlaceTip(sim, 1, zvvec3::Scale(e_x, -2.0), zvvec3::Scale(e_y, -80.0));
    SetDisc(sim, {0, 0, 0, 0});
    const std::vector<float64> d = DiscRates(sim);
    for (const float64 v : d)
        EXPECT_TRUE(std::isfinite(v));
    // Tip 0 turns about the axis; tip 1 has no velocity and adds (0, 0, 1) too.
    EXPECT_NEAR(d[0], 0.0, 1e-7);
    EXPECT_NEAR(d[1], 0.0, 1e-7);
    // Two axis contributions halved give a target of 1, approached from 0 at rate 40.
    EXPECT_NEAR(d[2], 40.0, 1e-7);
}

TEST(RotorDisk, PublishesTheNormalAsFlapping)
{
    simtest::simulation sim(Disc(2, 2), High());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const zvvector3d e_x = Row(sim.element<rigidbody>("hub")->rotation, 0);
    const zvvector3d e_y = Row(sim.element<rigidbody>("hub")->rotation, 1);
    PlaceTip(sim, 0, zvvec3::Scale(e_x, 2.0), zvvec3::Scale(e_y, 80.0));
    PlaceTip(sim, 1, zvvec3::Scale(e_x, -2.0), zvvec3::Scale(e_y, -80.0));
    SetDisc(sim, {0.25, -0.5, 0.75, 0});
    // One step integrates the states. Flapping must then equal the first three states exactly, not
    // the values set before the step.
    sim.step();
    const std::vector<float64> published = sim.output("disk.Flapping");
    ASSERT_EQ(published.size(), 3u);
    EXPECT_EQ(published[0], sim.state("disk", 0));
    EXPECT_EQ(published[1], sim.state("disk", 1));
    EXPECT_EQ(published[2], sim.state("disk", 2));
}

TEST(RotorDisk, WithoutBodyItsDerivativesAreZero)
{
    std::string text = Disc(2, 2);
    // Removing the body link switches the disc off entirely: unlike the tipless disc, its nonzero
    // states do not decay.
    text.replace(text.find(Link("Body", "hub")), Link("Body", "hub").size(), "");
    simtest::simulation sim(text, High());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    SetDisc(sim, {0.3, 0.3, 0.3, 0.3});
    EXPECT_EQ(DiscRates(sim), (std::vector<float64>{0, 0, 0, 0}));
}

TEST(RotorDisk, TipListsAreListsOfVectorInputs)
{
    // Looks up both properties by name in the type's reflection data and checks their declared
    // type.
    const zvtypeinfo* type = rotor_disk::StaticTypeInfo();
    for (const char* name : {"BladeTips", "BladeVelocities"})
    {
        zv2propertyinfo* property = nullptr;
        for (zv2propertyinfo* p : type->properties)
            if (zvtest::Narrow(zvstring(p->name)) == name)
                property = p;
        ASSERT_NE(property, nullptr) << name;
        EXPECT_EQ(zvtest::Narrow(property->GetTypeName()), "list_zvgetinput<zvvector3d>");
    }
}

// ---- pitch link ----

std::string PitchLink(const std::string& values)
{
    // One variable per pitch-link input, named after the input and wired to Input<name>, so each
    // input can be set through "<name>.Value".
    std::string text;
    std::string inputs;
    for (const char* input : {"RotationAngle", "RotationSpeed", "Collective", "CyclicPitch", "CyclicRoll", "Flapping"})
    {
        text += Element("variable", input);
        inputs += Input(std::string("Input") + input, std::string(input) + ".Output");
    }
    return text + Element("rotor_pitch_link", "link", inputs + values);
}

TEST(RotorPitchLink, UnlinkedInputsGiveZero)
{
    for (const auto& [phase, delta3] : {std::pair{0.0, 0.314}, std::pair{1.2, 0.0}, std::pair{-2.0, 5.0}})
    {
        // With no inputs linked, every term is zero whatever the phase or coupling, while Delta3
        // still reads back as set.
        simtest::simulation sim(Element("rotor_pitch_link", "link", Number("Phase", phase) + Number("Delta3", delta3)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        EXPECT_EQ(sim.value("link.Output"), 0.0);
        EXPECT_EQ(sim.value("link.Delta3"), delta3);
    }
    // When Delta3 is left unset it takes the default of 0.314.
    simtest::simulation sim(Element("rotor_pitch_link", "link"));
    EXPECT_EQ(sim.value("link.Delta3"), 0.314) << "the default coupling";
}

TEST(RotorPitchLink, CyclicFollowsTheAzimuthFourMillisecondsAhead)
{
    const struct
    {
        const char* what;
        float64 angle;
        float64 speed;
        float64 phase;
        float64 expected;  // with collective 0.1, pitch 0.03, roll -0.05, flapping 0.2, delta-3 0.5
    } cases[] = {
        {"at 0", 0.0, 0.0, 0.0, 0.1 - 0.05 + 0.1},
        {"at a quarter turn", zvmath::kPi / 2, 0.0, 0.0, 0.1 + 0.03 + 0.1},
        {"a quarter turn by the phase", 0.0, 0.0, zvmath::kPi / 2, 0.1 + 0.03 + 0.1},
        {"speed 100 leads by 0.4", 0.0, 100.0, 0.25,
         0.1 + 0.03 * std::sin(0.4 + 0.25) - 0.05 * std::cos(0.4 + 0.25) + 0.1},
        {"half a turn", zvmath::kPi, 0.0, 0.0, 0.1 + 0.05 + 0.1},
    };
    // With these inputs the output is collective + pitch sin ψ + roll cos ψ plus a flapping term
    // of 0.1, where ψ = angle + phase + 0.004 × speed. A speed of 100 therefore adds 0.4 rad.
    simtest::simulation sim(PitchLink(Number("Delta3", 0.5)));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    sim.set("Collective.Value", 0.1);
    sim.set("CyclicPitch.Value", 0.03);
    sim.set("CyclicRoll.Value", -0.05);
    sim.set("Flapping.Value", 0.2);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        sim.set("RotationAngle.Value", c.angle);
        sim.set("RotationSpeed.Value", c.speed);
        sim.set("link.Phase", c.phase);
        EXPECT_NEAR(sim.value("link.Output"), c.expected, 1e-15);
    }
}

// ---- tip ----

TEST(RotorTip, GivesItsPointAndItsVelocityOnTheBody)
{
    // Body b sits at (1, 2, 3). Tip "out" is 3 m further along the body's y axis, and "loose" has
    // no body.
    simtest::simulation sim(Element("rigidbody", "b", Vector("R0", "1 2 3")) +
                                Element("rotor_tip", "at_body", Link("Body", "b") + Vector("R0", "1 2 3")) +
                                Element("rotor_tip", "out", Link("Body", "b") + Vector("R0", "1 5 3")) +
                                Element("rotor_tip", "loose", Vector("R0", "1 5 3")),
                            High());
    ASSERT_TRUE(sim.loaded()) << sim.log();
    rigidbody* b = sim.element<rigidbody>("b");
    b->velocity = {3, -4, 5};
    b->angular_velocity = {0.5, 2, -1};
    ExpectVector(sim.vector("at_body.Output"), b->position, 0.0);
    ExpectVector(sim.vector("at_body.OutputVelocity"), b->velocity, 0.0);
    // The tip's point is its R0 relative to the body's R0, (1, 5, 3) - (1, 2, 3), expressed in
    // body axes.
    ExpectVector(sim.element<rotor_tip>("out")->point, {0, 3, 0}, 0.0);
    const zvvector3d r = zvvec3::Scale(Row(b->rotation, 1), 3.0);
    ExpectVector(sim.vector("out.Output"), zvvec3::Add(b->position, r), 1e-9);
    // The velocity of a point on the rigid body: the body's velocity plus its angular velocity
    // crossed with the world offset.
    ExpectVector(sim.vector("out.OutputVelocity"), zvvec3::Add(b->velocity, zvvec3::Cross(b->angular_velocity, r)),
                 1e-12);
    // Without a body, both outputs stay zero.
    ExpectVector(sim.vector("loose.Output"), {}, 0.0);
    ExpectVector(sim.vector("loose.OutputVelocity"), {}, 0.0);
}
}  // namespace rotor_parts_test
