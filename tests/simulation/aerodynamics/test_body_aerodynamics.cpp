// Fuselage and body aerodynamics: registration, how the fuselage reads its stations and scales,
// its half-segment forces against the relations worked out here with the drag rise near Mach 1,
// the moment share and cross-flow lift; the ellipsoid body with its areas, coefficient defaults and
// density-free force.
#include "foundation/zvmath.h"
#include "simulation/aerodynamics/aero_frame.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/aerodynamics/body_aerodynamics.h"
#include "simulation/element_type_rows.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/zvtest_simulation.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace body_aerodynamics_test
{

// Builds one element block of the model text: a header line with the type, the name and a third
// field of 0, then the given body lines, then a closing line. The tests nest Value lines inside
// the body.
std::string Element(const std::string& type, const std::string& name, const std::string& body = "")
{
    return "    <[" + type + "][" + name + "][0]\n" + body + "    >\n";
}

// Builds one indented property line with its type, name and value text, meant to sit inside an
// Element body.
std::string Value(const std::string& type, const std::string& name, const std::string& value)
{
    return "        <[" + type + "][" + name + "][" + value + "]>\n";
}

std::string Text(float64 value)
{
    // Seventeen significant digits make the text read back as the very same float64. For example,
    // 0.1 prints as 0.10000000000000001, so the exact comparisons on loaded values later do not
    // suffer from rounding in the text.
    std::ostringstream text;
    text.precision(17);
    text << value;
    return text.str();
}

std::string Number(const std::string& name, float64 value) { return Value("float64", name, Text(value)); }
std::string List(const std::string& name, const std::string& values) { return Value("list_float64", name, values); }

std::string Hull(const std::string& settings = "")
{
    // The hull has mass 900 and InertiaLength 4 5 2. Extra settings such as R0 and B0 are appended
    // to the rigid body, and a telemetry element points at the hull as well.
    return Element("rigidbody", "hull",
                   Number("Mass", 900) + Value("vector3_float64", "InertiaLength", "4 5 2") + settings) +
           Element("telemetry", "telemetry", Value("pointer", "Body", "hull"));
}

std::string Fuselage(const std::string& settings)
{
    // The Body pointer ties the fuselage to the hull. WithoutBodyNothing builds the element
    // without it to show that nothing is then applied.
    return Element("aerofuselage", "f", Value("pointer", "Body", "hull") + settings);
}

std::string BodyShape(const std::string& settings)
{
    return Element("bodyaerodynamics", "b", Value("pointer", "Body", "hull") + settings);
}

// Five stations of a small fuselage, nose forward.
std::string Stations()
{
    // StationX falls from 2 to -4, so the four segments have lengths |ΔX| of 0.8, 1.2, 2 and 2.
    // The station at index 2 is the widest and is lifted by 0.05 in y.
    return List("StationX", "2 1.2 0 -2 -4") + List("StationY", "0 0 0.05 0 0") +
           List("StationZ", "0 0.1 0.15 0.2 0.3") + List("StationWidth", "0.2 0.9 1.1 0.7 0.2") +
           List("StationHeight", "0.3 1.0 1.3 0.8 0.3");
}

void Evaluate(simtest::simulation& sim, float64 time = 0.0)
{
    // Gathers the continuous state of every dynamic object into one buffer and writes it straight
    // back at the given time. Only then is each element updated, so the forces are worked out from
    // the velocities that Move has just set.
    const zvslist<zvuniverse*>& elements = sim.model().DynamicObjects;
    std::vector<float64> y;
    std::vector<int64> offsets;
    for (zvuniverse* element : elements)
    {
        offsets.push_back(int64(y.size()));
        // A negative ny is taken as zero. Such an element still gets an offset, which keeps
        // offsets aligned with the element index used in the second loop.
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
// Weight is subtracted from the summed force so that the comparisons see only what the aerodynamic
// elements add.
zvvector3d Force(const simtest::simulation& sim) { return zvvec3::Subtract(Body(sim).force_sum, Body(sim).Weight()); }
zvvector3d Moment(const simtest::simulation& sim) { return Body(sim).moment_sum; }

void Move(simtest::simulation& sim, const zvvector3d& velocity, const zvvector3d& rotation)
{
    // Velocity and rotation are given in body axes and turned into world axes. This makes each
    // case's flow direction relative to the hull independent of B0.
    rigidbody& body = Body(sim);
    body.velocity = aero_frame::ToWorld(body, velocity);
    body.angular_velocity = aero_frame::ToWorld(body, rotation);
}

void ExpectNear(const zvvector3d& got, const zvvector3d& expected, float64 tolerance)
{
    // Each component is allowed its own absolute tolerance. Callers pass a tolerance scaled by the
    // size of the expected force.
    EXPECT_NEAR(got.x, expected.x, tolerance);
    EXPECT_NEAR(got.y, expected.y, tolerance);
    EXPECT_NEAR(got.z, expected.z, tolerance);
}

void ExpectSame(const zvvector3d& got, const zvvector3d& expected)
{
    // Exact equality is used where two setups are meant to produce bit-for-bit the same numbers,
    // or exactly zero.
    EXPECT_EQ(got.x, expected.x);
    EXPECT_EQ(got.y, expected.y);
    EXPECT_EQ(got.z, expected.z);
}

std::vector<float64> Values(const zvslist<float64>& list) { return std::vector<float64>(list.begin(), list.end()); }

// The fuselage's half segments worked out from the stations: lift and drag kept apart, so that the
// drag rise can be applied to the drag alone.
struct fuselage_result
{
    // Lift and drag are summed apart, and so are their moments, so that callers can multiply only
    // the drag parts by the drag-rise factor.
    zvvector3d lift, drag, moment_lift, moment_drag;
};

fuselage_result ExpectedFuselage(const rigidbody& body, const aerofuselage& f, float64 rho)
{
    // For each of the station_count-1 segments, two half segments are evaluated, each at a point a
    // quarter segment off the centre. On the first segment of Stations, L is 0.8 and the centre is
    // at x 1.6 plus Offset, so the points lie at 1.4 and 1.8 plus Offset.
    fuselage_result out;
    const int n = int(f.station_count);
    const int S = n - 1;
    // The fuselage axes X0, Y0 and Z0 are taken as body-frame directions, then rotated into world
    // axes. Flow components along them decide the cross-flow shares.
    const zvvector3d Xw = aero_frame::ToWorld(body, aero_frame::DirectionInBody(body, f.X0));
    const zvvector3d Yw = aero_frame::ToWorld(body, aero_frame::DirectionInBody(body, f.Y0));
    const zvvector3d Zw = aero_frame::ToWorld(body, aero_frame::DirectionInBody(body, f.Z0));
    for (int i = 0; i < S; ++i)
    {
        const float64 L = std::fabs(f.StationX[i + 1] - f.StationX[i]);
        for (int j = 0; j < 2; ++j)
        {
            // A quarter segment behind and ahead of the segment centre, along the body x axis.
            const zvvector3d centre{(f.StationX[i] + f.StationX[i + 1]) / 2 + f.Offset,
                                    (f.StationY[i] + f.StationY[i + 1]) / 2, (f.StationZ[i] + f.StationZ[i + 1]) / 2};
            // The station centre plus Offset is mapped into the body frame, and only then shifted
            // by ±L/4 along body x.
            const zvvector3d local =
                zvvec3::Add(aero_frame::PointInBody(body, centre), {(j == 0 ? -0.25 : 0.25) * L, 0, 0});
            const zvvector3d r = aero_frame::ToWorld(body, local);
            // The local air velocity at the point is the body velocity plus angular velocity × r.
            // A rotating body therefore sees a different flow at each half segment.
            const zvvector3d V = zvvec3::Add(body.velocity, zvvec3::Cross(body.angular_velocity, r));
            const float64 speed = zvvec3::Length(V);
            // A zero speed would divide by zero here; every test moves the body so that the speed
            // is never zero.
            const zvvector3d u = zvvec3::Scale(V, 1 / speed);
            const float64 ux = zvvec3::Dot(u, Xw), uy = zvvec3::Dot(u, Yw), uz = zvvec3::Dot(u, Zw);
            // Each half segment takes half the segment's mean side and top area. On the first
            // segment of Stations, side is (0.3+1.0)·0.8/4 = 0.26, top is (0.2+0.9)·0.8/4 = 0.22,
            // and front is (0.2·0.3 + 0.9·1.0)/2 = 0.48.
            const float64 side = (f.StationHeight[i] + f.StationHeight[i + 1]) * L / 4;
            const float64 top = (f.StationWidth[i] + f.StationWidth[i + 1]) * L / 4;
            const float64 front =
                (f.StationWidth[i] * f.StationHeight[i] + f.StationWidth[i + 1] * f.StationHeight[i + 1]) / 2;
            const float64 q = 0.5 * rho * speed * speed;
            // Lift blends Cly and Clz by the cross-flow shares uy² and uz², divided by their sum.
            // The 1e-6 keeps the division finite when the flow is purely along X0.
            const float64 lift =
                q * (uy * uy * f.Cly * side + uz * uz * f.Clz * top) / (uy * uy + uz * uz + 1e-6);
            // The axial drag uses the mean frontal area with Cdx divided by the segment count S.
            // The cross-flow drags use the side and top areas.
            const float64 drag = q * (front * f.Cdx / S * ux * ux + uy * uy * f.Cdy * side + uz * uz * f.Cdz * top);
            // The lift points along the part of X0 normal to the flow, scaled by ux. It vanishes
            // both in pure cross flow (ux 0) and in pure axial flow, where X0 minus u·ux is zero.
            const zvvector3d fl = zvvec3::Scale(zvvec3::Subtract(Xw, zvvec3::Scale(u, ux)), ux * lift);
            const zvvector3d fd = zvvec3::Scale(u, -drag);
            out.lift = zvvec3::Add(out.lift, fl);
            out.drag = zvvec3::Add(out.drag, fd);
            out.moment_lift = zvvec3::Add(out.moment_lift, zvvec3::Cross(r, fl));
            out.moment_drag = zvvec3::Add(out.moment_drag, zvvec3::Cross(r, fd));
        }
    }
    return out;
}

// This factor is 1 far from Mach 1 and peaks at 1.5 at Mach 1. For example, Mach 0.9 gives
// 0.5/(1+1)+1 = 1.25, Mach 0.5 gives about 1.019, and Mach 3 gives 0.5/401+1 ≈ 1.00125.
float64 DragRise(float64 mach) { return 0.5 / (100 * std::pow(mach - 1, 2) + 1) + 1; }

TEST(BodyAerodynamics, RegisteredWithTheirProperties)
{
    // Each row gives the type name, three numbers and the properties with a flag each. On both
    // types, only Body carries 0x10000.
    element_types::ExpectTypes({
        {"aerofuselage", 1, 0, 0,
         {{"R0", 0},           {"X0", 0},          {"Y0", 0},           {"Z0", 0},
          {"Body", 0x10000},   {"StationX", 0},    {"StationY", 0},     {"StationZ", 0},
          {"StationWidth", 0}, {"StationHeight", 0}, {"StationShape", 0}, {"Cdx", 0},
          {"Cdy", 0},          {"Cdz", 0},         {"Cly", 0},          {"Clz", 0},
          {"Cm", 0},           {"Offset", 0},      {"HasSwimmer", 0}}},
        {"bodyaerodynamics", 1, 0, 0, {{"Body", 0x10000}, {"AerodynamicCenter", 0}, {"HalfAxis", 0}, {"CWs", 0}}},
    });
    // Checks the type name that each listed property reports. The found flag makes the test fail
    // if the property exists on neither type.
    const struct
    {
        const char* property;
        const char* type;
    } kinds[] = {{"StationX", "list_float64"}, {"StationShape", "list_uint32"}, {"HalfAxis", "array_float64"},
                 {"CWs", "array_float64"}};
    for (const auto& k : kinds)
    {
        bool found = false;
        for (zvtypeinfo* info : {aerofuselage::StaticTypeInfo(), bodyaerodynamics::StaticTypeInfo()})
        {
            for (zv2propertyinfo* p : info->properties)
                if (zvtest::Narrow(zvstring(p->name)) == k.property)
                {
                    EXPECT_EQ(zvtest::Narrow(p->GetTypeName()), k.type) << k.property;
                    found = true;
                }
        }
        EXPECT_TRUE(found) << k.property;
    }
}

// At most 16 stations count; the shape words are padded to the count, the settings that drive
// nothing are kept, and the lengths scale with the model.
TEST(BodyAerodynamics, FuselageStationsShapesAndScale)
{
    std::string xs, ys, ws;
    // Seventeen stations: x falls from 3.0 in steps of 0.4, and width and height cycle through
    // 0.5, 0.55 … 0.7 by i % 5. Y and Z are all zero.
    for (int i = 0; i < 17; ++i)
    {
        xs += Text(3.0 - 0.4 * i) + " ";
        ys += "0 ";
        ws += Text(0.5 + 0.05 * (i % 5)) + " ";
    }
    const std::string seventeen = List("StationX", xs) + List("StationY", ys) + List("StationZ", ys) +
                                  List("StationWidth", ws) + List("StationHeight", ws);
    simtest::simulation sim(Hull() + Fuselage(seventeen + Value("list_uint32", "StationShape", "7 8") +
                                              Value("bool", "HasSwimmer", "true") + Number("Cdx", 0.1) +
                                              Number("Cdy", 0.5) + Number("Cdz", 0.6) + Number("Cly", 0.3)));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const aerofuselage* f = sim.element<aerofuselage>("f");
    // Only 16 stations are used, giving 15 segments. The two shape words are padded with zeros to
    // 16, while StationX still holds all 17 values.
    EXPECT_EQ(f->station_count, 16);
    EXPECT_EQ(f->segment_count, 15);
    ASSERT_EQ(f->StationShape.count, 16);
    EXPECT_EQ(f->StationShape[0], 7u);
    EXPECT_EQ(f->StationShape[1], 8u);
    for (int i = 2; i < 16; ++i)
        EXPECT_EQ(f->StationShape[i], 0u) << i;
    EXPECT_TRUE(f->HasSwimmer);
    EXPECT_EQ(f->StationX.count, 17);

    // The seventeenth station changes nothing: the same fuselage with sixteen acts alike.
    std::string xs16, ys16, ws16;
    for (int i = 0; i < 16; ++i)
    {
        xs16 += Text(3.0 - 0.4 * i) + " ";
        ys16 += "0 ";
        ws16 += Text(0.5 + 0.05 * (i % 5)) + " ";
    }
    // The same first sixteen stations, here without StationShape or HasSwimmer. The exact match
    // below shows that neither the seventeenth station nor those two settings change the force or
    // moment.
    simtest::simulation sixteen(Hull() + Fuselage(List("StationX", xs16) + List("StationY", ys16) +
                                                  List("StationZ", ys16) + List("StationWidth", ws16) +
                                                  List("StationHeight", ws16) + Number("Cdx", 0.1) +
                                                  Number("Cdy", 0.5) + Number("Cdz", 0.6) + Number("Cly", 0.3)));
    ASSERT_TRUE(sixteen.loaded()) << sixteen.log();
    for (simtest::simulation* s : {&sim, &sixteen})
    {
        Move(*s, {40, 5, -6}, {0.1, 0.2, 0.3});
        Evaluate(*s);
    }
    ExpectSame(Force(sim), Force(sixteen));
    ExpectSame(Moment(sim), Moment(sixteen));
    // Guards against the equality passing only because both forces are zero.
    EXPECT_GT(zvvec3::Length(Force(sim)), 10.0);

    // More shape words than stations stay as they are.
    simtest::simulation many(Hull() + Fuselage(Stations() + Value("list_uint32", "StationShape", "1 2 3 4 5 6 7")));
    ASSERT_TRUE(many.loaded()) << many.log();
    EXPECT_EQ(many.element<aerofuselage>("f")->StationShape.count, 7);

    simtest::options scaled;
    // Length scale 2 doubles the station lists, R0 and Offset; for example, StationY 0.05 becomes
    // 0.1 and height 1.3 becomes 2.6. The coefficients Cdx and Cm stay as given, even with mass
    // scale 5.
    scaled.length_scale = 2.0;
    scaled.mass_scale = 5.0;
    simtest::simulation big(Hull() + Fuselage(Stations() + Value("vector3_float64", "R0", "1 -0.5 0.25") +
                                              Number("Offset", 0.3) + Number("Cdx", 0.2) + Number("Cm", 0.4)),
                            scaled);
    ASSERT_TRUE(big.loaded()) << big.log();
    const aerofuselage* g = big.element<aerofuselage>("f");
    EXPECT_EQ(Values(g->StationX), (std::vector<float64>{4, 2.4, 0, -4, -8}));
    EXPECT_EQ(Values(g->StationY), (std::vector<float64>{0, 0, 0.1, 0, 0}));
    EXPECT_EQ(Values(g->StationZ), (std::vector<float64>{0, 0.2, 0.3, 0.4, 0.6}));
    EXPECT_EQ(Values(g->StationWidth), (std::vector<float64>{0.4, 1.8, 2.2, 1.4, 0.4}));
    EXPECT_EQ(Values(g->StationHeight), (std::vector<float64>{0.6, 2.0, 2.6, 1.6, 0.6}));
    ExpectSame(g->R0, {2, -1, 0.5});
    EXPECT_EQ(g->Offset, 0.6);
    EXPECT_EQ(g->Cdx, 0.2);
    EXPECT_EQ(g->Cm, 0.4);
}

// A fuselage of one station, or none, has no segment and no force.
TEST(BodyAerodynamics, FuselageOfOneStationHasNoForce)
{
    // Two inputs are tried: a single station, and no station lists at all. Both must leave
    // segment_count at 0 and apply nothing, even with coefficients set and the body moving and
    // turning.
    for (const std::string& stations :
         {List("StationX", "1") + List("StationY", "0") + List("StationZ", "0") + List("StationWidth", "1") +
              List("StationHeight", "1"),
          std::string()})
    {
        simtest::simulation sim(Hull() + Fuselage(stations + Number("Cdx", 0.3) + Number("Cdy", 0.5) +
                                                  Number("Cly", 0.4)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        EXPECT_EQ(sim.element<aerofuselage>("f")->segment_count, 0);
        Move(sim, {50, 10, -10}, {0.2, 0, 0});
        Evaluate(sim);
        ExpectSame(Force(sim), {0, 0, 0});
        ExpectSame(Moment(sim), {0, 0, 0});
    }
}

// The half-segment forces against the relations, on a plain and a turned body with the fuselage
// axes of its own and a reference point away from the body's.
TEST(BodyAerodynamics, FuselageHalfSegmentsFollowTheirRelations)
{
    // The second case turns the hull with B0 and moves its R0. It tilts the fuselage axes, where
    // X0 (0.96 0 0.28) and Z0 (-0.28 0 0.96) are unit vectors normal to each other, and adds its
    // own R0, a negative Offset and Cm 0.25.
    const struct
    {
        const char* what;
        std::string body;
        std::string settings;
        zvvector3d velocity, rotation;
    } cases[] = {
        {"plain", "", Number("Cdx", 0.08) + Number("Cdy", 0.6) + Number("Cdz", 0.7) + Number("Cly", 0.3) +
                          Number("Clz", 0.4),
         {45, 4, -7}, {0.2, -0.1, 0.3}},
        {"turned body, offset stations",
         Value("vector3_float64", "R0", "0.5 0 0.2") + Value("matrix3_float64", "B0", "0.8 0 -0.6 0 1 0 0.6 0 0.8"),
         Value("vector3_float64", "R0", "0.3 0 0") + Value("vector3_float64", "X0", "0.96 0 0.28") +
             Value("vector3_float64", "Z0", "-0.28 0 0.96") + Number("Offset", -0.4) + Number("Cdx", 0.1) +
             Number("Cdy", 0.5) + Number("Cdz", 0.5) + Number("Cly", 0.2) + Number("Clz", 0.6) + Number("Cm", 0.25),
         {30, -6, 8}, {0, 0.4, -0.2}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        simtest::options settings;
        // Density and speed of sound are read back from the world at the body position rather than
        // assumed, so the test holds whatever atmosphere model gives them.
        settings.altitude = 1000.0;
        simtest::simulation sim(Hull(c.body) + Fuselage(Stations() + c.settings), settings);
        ASSERT_TRUE(sim.loaded()) << sim.log();
        Move(sim, c.velocity, c.rotation);
        Evaluate(sim);
        const rigidbody& body = Body(sim);
        const aerofuselage& f = *sim.element<aerofuselage>("f");
        const float64 rho = sim.world().GetDensityAt(body.position);
        const fuselage_result e = ExpectedFuselage(body, f, rho);
        // One drag-rise factor is used for the whole fuselage, with the Mach number taken from the
        // body's own velocity rather than from each half segment's local flow.
        const float64 G = DragRise(zvvec3::Length(body.velocity) / sim.world().GetSpeedOfSoundAt(body.position));
        const zvvector3d force = zvvec3::Add(e.lift, zvvec3::Scale(e.drag, G));
        // Only the drag parts take the rise factor. The moment then keeps the 1 - Cm share; in the
        // second case that is 75% with Cm 0.25.
        const zvvector3d moment =
            zvvec3::Scale(zvvec3::Add(e.moment_lift, zvvec3::Scale(e.moment_drag, G)), 1 - f.Cm);
        // Tolerances are relative to the force size, and the assert keeps that size well above
        // zero.
        const float64 scale = zvvec3::Length(force);
        ASSERT_GT(scale, 10.0);
        ExpectNear(Force(sim), force, 1e-12 * scale);
        ExpectNear(Moment(sim), moment, 1e-11 * scale);
    }
}

// Drag rises to 1.5 times at Mach 1 relative to the air and falls back away from it; the lift does
// not rise. Pure axial flow carries no cross-flow lift, and Cm 1 keeps the forces without moments.
TEST(BodyAerodynamics, FuselageDragRiseLiftMomentShare)
{
    simtest::options settings;
    settings.altitude = 0.0;
    const std::string drag_only = Number("Cdx", 0.1) + Number("Cdy", 0.6) + Number("Cdz", 0.7);
    const std::string lift_only = Number("Cly", 0.3) + Number("Clz", 0.4);
    // (0.96, 0, -0.28) is a unit vector, so the speed is exactly mach·a and the intended Mach
    // number is reached.
    const zvvector3d direction{0.96, 0.0, -0.28};  // body axes, at an angle to the fuselage
    for (const float64 mach : {0.05, 0.5, 0.9, 1.0, 1.2, 3.0})
    {
        SCOPED_TRACE(mach);
        // Fresh drag-only and lift-only models are built for each Mach number, so each force can
        // be checked on its own against its expected part.
        simtest::simulation drag(Hull() + Fuselage(Stations() + drag_only), settings);
        simtest::simulation lift(Hull() + Fuselage(Stations() + lift_only), settings);
        ASSERT_TRUE(drag.loaded()) << drag.log();
        ASSERT_TRUE(lift.loaded()) << lift.log();
        const float64 a = drag.world().GetSpeedOfSoundAt(Body(drag).position);
        for (simtest::simulation* s : {&drag, &lift})
        {
            Move(*s, zvvec3::Scale(direction, mach * a), {0, 0, 0});
            Evaluate(*s);
        }
        const float64 rho = drag.world().GetDensityAt(Body(drag).position);
        const fuselage_result ed = ExpectedFuselage(Body(drag), *drag.element<aerofuselage>("f"), rho);
        const fuselage_result el = ExpectedFuselage(Body(lift), *lift.element<aerofuselage>("f"), rho);
        // Drag over its value without the rise: the rise factor, 1.5 at Mach 1.
        const float64 rise = zvvec3::Length(Force(drag)) / zvvec3::Length(ed.drag);
        EXPECT_NEAR(rise, DragRise(mach), 1e-13);
        if (mach == 1.0)
        {
            EXPECT_NEAR(rise, 1.5, 1e-13);
        }
        // Lift is compared with its unscaled value, which shows that the rise leaves lift alone at
        // every Mach number.
        ExpectNear(Force(lift), el.lift, 1e-12 * zvvec3::Length(el.lift));
        EXPECT_GT(zvvec3::Length(el.lift), 1.0);
    }

    // Axial flow.
    simtest::simulation axial(Hull() + Fuselage(List("StationX", "1 -1 -3") + List("StationY", "0 0 0") +
                                                List("StationZ", "0 0 0") + List("StationWidth", "1 1 0.5") +
                                                List("StationHeight", "1 1 0.5") + lift_only),
                              settings);
    ASSERT_TRUE(axial.loaded()) << axial.log();
    Move(axial, {-60, 0, 0}, {0, 0, 0});
    Evaluate(axial);
    ExpectSame(Force(axial), {0, 0, 0});

    // The moment share.
    const std::string all = drag_only + lift_only;
    simtest::simulation full(Hull() + Fuselage(Stations() + all), settings);
    // Cm 1 must leave the force bit-for-bit unchanged and make the moment exactly zero. The full
    // model's moment above 1 shows that there was a moment to remove.
    simtest::simulation none(Hull() + Fuselage(Stations() + all + Number("Cm", 1)), settings);
    ASSERT_TRUE(full.loaded()) << full.log();
    ASSERT_TRUE(none.loaded()) << none.log();
    for (simtest::simulation* s : {&full, &none})
    {
        Move(*s, {40, 6, -5}, {0.3, 0.1, 0});
        Evaluate(*s);
    }
    ExpectSame(Force(none), Force(full));
    ExpectSame(Moment(none), {0, 0, 0});
    EXPECT_GT(zvvec3::Length(Moment(full)), 1.0);
}

// The ellipsoid's areas, with the fallbacks to A_x, and its coefficient defaults in their order.
TEST(BodyAerodynamics, EllipsoidAreasAndCoefficientDefaults)
{
    // Half axes a, b, c give area_x = π·b·c, area_y = π·c·a and area_z = π·a·b. A zero or NaN area
    // falls back to area_x: "0 1 0.5" gives π·0.5 on all three, "2 1 0" keeps only area_z = 2π,
    // and "1 0 0" has area_x 0, so everything is 0.
    const struct
    {
        const char* half_axis;
        float64 ax, ay, az;
    } areas[] = {
        {"2 1 0.5", zvmath::kPi * 1 * 0.5, zvmath::kPi * 0.5 * 2, zvmath::kPi * 2 * 1},
        {"0 1 0.5", zvmath::kPi * 1 * 0.5, zvmath::kPi * 1 * 0.5, zvmath::kPi * 1 * 0.5},
        {"1 0 0", 0, 0, 0},
        {"2 1 0", 0, 0, zvmath::kPi * 2 * 1},
        {"nan 1 2", zvmath::kPi * 2, zvmath::kPi * 2, zvmath::kPi * 2},
    };
    for (const auto& c : areas)
    {
        SCOPED_TRACE(c.half_axis);
        simtest::simulation sim(Hull() + BodyShape(Value("array_float64", "HalfAxis", c.half_axis)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        const bodyaerodynamics* b = sim.element<bodyaerodynamics>("b");
        EXPECT_EQ(b->area_x, c.ax);
        EXPECT_EQ(b->area_y, c.ay);
        EXPECT_EQ(b->area_z, c.az);
        EXPECT_EQ(b->k, 0.66);
    }

    // Zero or NaN coefficients are filled in index order: 1, 2 and 3 from 0, then 4 from 1 and 5
    // from 2. Because of the order, index 4 sees an already filled index 1, so "0.4 nan 0.3 nan 0
    // 0" becomes 0.4 0.4 0.3 0.4 0.4 0.3.
    const struct
    {
        const char* given;
        float64 cws[6];
    } defaults[] = {
        {"0.5 0 0 0 0 0", {0.5, 0.5, 0.5, 0.5, 0.5, 0.5}},
        {"0.5 0.7 0 0 0 0", {0.5, 0.7, 0.5, 0.5, 0.7, 0.5}},
        {"0.5 0 0.3 0.2 0 0.9", {0.5, 0.5, 0.3, 0.2, 0.5, 0.9}},
        {"0.4 nan 0.3 nan 0 0", {0.4, 0.4, 0.3, 0.4, 0.4, 0.3}},
        {"0.1 0.2 0.3 0.4 0.5 0.6", {0.1, 0.2, 0.3, 0.4, 0.5, 0.6}},
    };
    for (const auto& c : defaults)
    {
        SCOPED_TRACE(c.given);
        simtest::simulation sim(Hull() + BodyShape(Value("array_float64", "CWs", c.given)));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        const bodyaerodynamics* b = sim.element<bodyaerodynamics>("b");
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(b->CWs[i], c.cws[i]) << i;
        // Written back as they now stand.
        std::string expected;
        for (int i = 0; i < 6; ++i)
        {
            // The expected text is each value printed with %.15g followed by a space, trailing
            // space included; for example "0.5 0.7 0.5 0.5 0.7 0.5 ".
            char number[32];
            std::snprintf(number, sizeof number, "%.15g ", c.cws[i]);
            expected += number;
        }
        zvstring written;
        for (zv2propertyinfo* p : bodyaerodynamics::StaticTypeInfo()->properties)
            if (zvtest::Narrow(zvstring(p->name)) == "CWs")
                p->WriteText(written, sim.find("b"));
        EXPECT_EQ(zvtest::Narrow(written), expected);
    }
}

// The force of the ellipsoid: each body axis with its own coefficient and area, the factor 0.66 in
// place of half the density (the same at 0 and 10000 m), the moment about the body at the centre.
TEST(BodyAerodynamics, EllipsoidForceAlongTheBodyAxes)
{
    // These half axes give areas π·0.8, π·2.4 and π·3 on the x, y and z axes, as listed in area
    // below.
    const std::string shape = Value("array_float64", "HalfAxis", "3 1 0.8") +
                              Value("vector3_float64", "AerodynamicCenter", "0.5 0.1 -0.2");
    const struct
    {
        const char* what;
        std::string cws;
        float64 c[3];
        zvvector3d velocity, rotation;
    } cases[] = {
        {"one coefficient on all axes", Value("array_float64", "CWs", "0.5 0 0 0 0 0"), {0.5, 0.5, 0.5}, {40, 0, 0}, {}},
        {"across", Value("array_float64", "CWs", "0.5 0 0 0 0 0"), {0.5, 0.5, 0.5}, {0, -20, 0}, {}},
        {"three coefficients, rotating", Value("array_float64", "CWs", "0.1 0.8 1.1 0 0 0"), {0.1, 0.8, 1.1},
         {30, 5, -8}, {0.2, -0.3, 0.5}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<zvvector3d> forces;
        for (const float64 altitude : {0.0, 10000.0})
        {
            simtest::options settings;
            settings.altitude = altitude;
            // B0 turns the hull about the z axis, so the per-axis coefficients are checked on body
            // axes that differ from the world axes.
            simtest::simulation sim(Hull(Value("matrix3_float64", "B0", "0.6 0.8 0 -0.8 0.6 0 0 0 1")) +
                                        BodyShape(shape + c.cws),
                                    settings);
            ASSERT_TRUE(sim.loaded()) << sim.log();
            Move(sim, c.velocity, c.rotation);
            Evaluate(sim);
            const rigidbody& body = Body(sim);
            // The aerodynamic centre is only rotated into the world, so r is the lever arm from
            // the body reference point. The local flow includes the rotation at that point.
            const zvvector3d r = aero_frame::ToWorld(body, {0.5, 0.1, -0.2});
            const zvvector3d V = zvvec3::Add(body.velocity, zvvec3::Cross(body.angular_velocity, r));
            const float64 speed = zvvec3::Length(V);
            const float64 area[3] = {zvmath::kPi * 1 * 0.8, zvmath::kPi * 0.8 * 3, zvmath::kPi * 3 * 1};
            zvvector3d expected;
            for (int i = 0; i < 3; ++i)
            {
                // Builds the unit vector of body axis i in the world. The expected force along it
                // is -0.66·c_i·A_i·|V|·(V·axis). In the "across" case this gives
                // 0.66·0.5·2.4π·20·20 ≈ 995 along +y, which is against the motion.
                zvvector3d axis;
                (&axis.x)[i] = 1.0;
                axis = aero_frame::ToWorld(body, axis);
                expected = zvvec3::Add(
                    expected, zvvec3::Scale(axis, -0.66 * c.c[i] * area[i] * speed * zvvec3::Dot(V, axis)));
            }
            // The scale check keeps every case, the pure-x and pure-y flows included, away from a
            // trivially zero force.
            const float64 scale = zvvec3::Length(expected);
            ASSERT_GT(scale, 10.0);
            ExpectNear(Force(sim), expected, 1e-12 * scale);
            ExpectNear(Moment(sim), zvvec3::Cross(r, expected), 1e-12 * scale);
            forces.push_back(Force(sim));
        }
        // The force must be exactly equal at both altitudes, because 0.66 stands in for half the
        // density.
        ExpectSame(forces[0], forces[1]);
    }
}

// No force from an ellipsoid of no cross-section; and its sizes do not scale with the model.
TEST(BodyAerodynamics, EllipsoidWithoutCrossSectionAndNotScaled)
{
    // Half axes 1 0 0 give zero on all three areas, so even coefficients of 1 produce no force or
    // moment.
    simtest::simulation flat(Hull() + BodyShape(Value("array_float64", "HalfAxis", "1 0 0") +
                                                Value("array_float64", "CWs", "1 1 1 0 0 0")));
    ASSERT_TRUE(flat.loaded()) << flat.log();
    Move(flat, {30, 10, -5}, {0.1, 0.2, 0.3});
    Evaluate(flat);
    ExpectSame(Force(flat), {0, 0, 0});
    ExpectSame(Moment(flat), {0, 0, 0});

    simtest::options scaled;
    // Length scale 3 leaves HalfAxis and AerodynamicCenter exactly as given, unlike the fuselage
    // stations.
    scaled.length_scale = 3.0;
    simtest::simulation big(Hull() + BodyShape(Value("array_float64", "HalfAxis", "2 1 0.5") +
                                               Value("vector3_float64", "AerodynamicCenter", "1 0 0")),
                            scaled);
    ASSERT_TRUE(big.loaded()) << big.log();
    const bodyaerodynamics* b = big.element<bodyaerodynamics>("b");
    EXPECT_EQ(b->HalfAxis[0], 2.0);
    EXPECT_EQ(b->HalfAxis[1], 1.0);
    EXPECT_EQ(b->HalfAxis[2], 0.5);
    ExpectSame(b->AerodynamicCenter, {1, 0, 0});
}

// Without a body both do nothing.
TEST(BodyAerodynamics, WithoutBodyNothing)
{
    // Neither element has a Body pointer. The hull, though moving at 40 along body x, must then
    // feel no aerodynamic force.
    simtest::simulation sim(Hull() + Element("aerofuselage", "f", Stations() + Number("Cdx", 0.3)) +
                            Element("bodyaerodynamics", "b", Value("array_float64", "HalfAxis", "1 1 1") +
                                                                 Value("array_float64", "CWs", "1 0 0 0 0 0")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    Move(sim, {40, 0, 0}, {});
    Evaluate(sim);
    ExpectSame(Force(sim), {0, 0, 0});
}
}  // namespace body_aerodynamics_test
