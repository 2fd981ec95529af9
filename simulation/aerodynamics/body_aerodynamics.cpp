/*
 * Adds the drag and lift of a body's non-lifting shape to that body's force and moment sums.
 * aerofuselage takes the segments between consecutive stations and splits each segment into two
 * halves. For each half it computes the local flow, a cross-flow lift and drag along three axes,
 * scaled by a Mach drag rise. Its Initialise settles the station count, checks the lists and fixes
 * the segment centres and axes in the body frame. Scale changes the stations those centres come
 * from, so Initialise must follow any Scale or station change. bodyaerodynamics works out
 * ellipsoid areas and coefficient fallbacks once in Initialise, then applies one quadratic drag at
 * a single point in each Update.
 */
#include "simulation/aerodynamics/body_aerodynamics.h"

#include "foundation/zvmath.h"
#include "simulation/aerodynamics/aero_frame.h"

#include <algorithm>
#include <cmath>

namespace
{
// Below this the flow has no direction.
constexpr float64 kSlowFlow = 1e-6;
// Keeps the cross-flow share finite in pure axial flow.
constexpr float64 kCrossFlowFloor = 1e-6;

void RegisterAeroFuselage(zvtypeinfo& type)
{
    zvproperties<aerofuselage>(type)
        .Variable("R0", &aerofuselage::R0)
        .Variable("X0", &aerofuselage::X0)
        .Variable("Y0", &aerofuselage::Y0)
        .Variable("Z0", &aerofuselage::Z0)
        .Link("Body", &aerofuselage::Body, 0x10000)
        .List("StationX", &aerofuselage::StationX)
        .List("StationY", &aerofuselage::StationY)
        .List("StationZ", &aerofuselage::StationZ)
        .List("StationWidth", &aerofuselage::StationWidth)
        .List("StationHeight", &aerofuselage::StationHeight)
        .List("StationShape", &aerofuselage::StationShape)
        .Variable("Cdx", &aerofuselage::Cdx)
        .Variable("Cdy", &aerofuselage::Cdy)
        .Variable("Cdz", &aerofuselage::Cdz)
        .Variable("Cly", &aerofuselage::Cly)
        .Variable("Clz", &aerofuselage::Clz)
        .Variable("Cm", &aerofuselage::Cm)
        .Variable("Offset", &aerofuselage::Offset)
        .Variable("HasSwimmer", &aerofuselage::HasSwimmer);
}

void RegisterBodyAerodynamics(zvtypeinfo& type)
{
    zvproperties<bodyaerodynamics>(type)
        .Link("Body", &bodyaerodynamics::Body, 0x10000)
        .Variable("AerodynamicCenter", &bodyaerodynamics::AerodynamicCenter)
        .Float64Array("HalfAxis", &bodyaerodynamics::HalfAxis)
        .Float64Array("CWs", &bodyaerodynamics::CWs);
}

constexpr zvvector3d Add(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Add(a, b); }
constexpr zvvector3d Subtract(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Subtract(a, b); }
constexpr zvvector3d Cross(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Cross(a, b); }
constexpr float64 Dot(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Dot(a, b); }
constexpr zvvector3d Times(const zvvector3d& a, float64 f) { return zvvec3::Scale(a, f); }

// NaN counts as unset, like 0.
bool Unset(float64 v) { return v == 0.0 || std::isnan(v); }
}  // namespace

ZV_REGISTER_TYPE(aerofuselage, zvuniverse, RegisterAeroFuselage)
ZV_REGISTER_TYPE(bodyaerodynamics, zvuniverse, RegisterBodyAerodynamics)

// ---- aerofuselage ----

aerofuselage::aerofuselage() = default;
aerofuselage::~aerofuselage() = default;

// For example, Mach 0 gives 0.5 / 101 + 1 ≈ 1.005 and Mach 1.1 gives 0.5 / 2 + 1 = 1.25.
float64 aerofuselage::DragRise(float64 mach)
{
    const float64 d = mach - 1.0;
    return 0.5 / (100.0 * (d * d) + 1.0) + 1.0;
}

void aerofuselage::NormaliseStations()
{
    // The shortest of the five coordinate lists sets the count, capped at 16. For example, lengths
    // 5, 5, 5, 4 and 5 give 4 stations, and the extra entries are ignored.
    station_count = int32(std::min({int64(kStations), StationX.count, StationY.count, StationZ.count,
                                    StationWidth.count, StationHeight.count}));
    while (StationShape.count < station_count)
        StationShape.Append(0u);
}

// Normalising first means only the first station_count entries are scaled. Areas are rebuilt from
// widths and heights on every Update, so they grow with s².
void aerofuselage::Scale(float64 length_factor, float64)
{
    const float64 s = length_factor;
    NormaliseStations();
    R0 = Times(R0, s);
    Offset *= s;
    for (int32 i = 0; i < station_count; ++i)
    {
        StationX[i] *= s;
        StationY[i] *= s;
        StationZ[i] *= s;
        StationWidth[i] *= s;
        StationHeight[i] *= s;
    }
}

void aerofuselage::Initialise()
{
    NormaliseStations();
    // A single station makes no segment.
    segment_count = station_count > 0 ? station_count - 1 : 0;
    // Stations beyond 1e6 m or not numbers would make the forces so: the fuselage stays inert.
    constexpr float64 kFarthest = 1e6;
    // Through &&, checking stops at the first list that fails.
    const bool usable = CheckList(StationX, "StationX", -kFarthest, kFarthest) &&
                        CheckList(StationY, "StationY", -kFarthest, kFarthest) &&
                        CheckList(StationZ, "StationZ", -kFarthest, kFarthest) &&
                        CheckList(StationWidth, "StationWidth", -kFarthest, kFarthest) &&
                        CheckList(StationHeight, "StationHeight", -kFarthest, kFarthest);
    if (!usable)
        segment_count = 0;
    if (!Body)
        return;
    axis_x = aero_frame::DirectionInBody(*Body, X0);
    axis_y = aero_frame::DirectionInBody(*Body, Y0);
    axis_z = aero_frame::DirectionInBody(*Body, Z0);
    reference = aero_frame::PointInBody(*Body, R0);
    for (int32 i = 0; i < segment_count; ++i)
    {
        // This is the midpoint of two stations, shifted along x by Offset. For example, X values 0
        // and 0.4 with Offset 0.1 give x = 0.3.
        const zvvector3d middle{(StationX[i] + StationX[i + 1]) / 2 + Offset, (StationY[i] + StationY[i + 1]) / 2,
                                (StationZ[i] + StationZ[i + 1]) / 2};
        centres[i] = aero_frame::PointInBody(*Body, middle);
    }
}

void aerofuselage::Update(float64 time)
{
    if (!Body || !aircraft_link)
        return;
    rigidbody& body = *Body;
    const aircraft& world = *aircraft_link;
    const zvvector3d X_w = aero_frame::ToWorld(body, axis_x);
    const zvvector3d Y_w = aero_frame::ToWorld(body, axis_y);
    const zvvector3d Z_w = aero_frame::ToWorld(body, axis_z);
    const zvvector3d wind = world.GetWindAt(aero_frame::PointInWorld(body, reference), time);
    const float64 rho = aero_frame::Density(world, body);
    // The Mach number uses the wind sampled at the reference point but the speed of sound at the
    // body position.
    const float64 mach = zvvec3::Length(Subtract(body.velocity, wind)) / world.GetSpeedOfSoundAt(body.position);
    const float64 rise = DragRise(mach);
    const int32 S = segment_count;
    // Cm = 0 keeps the whole moment of each force and Cm = 1 removes it, while the forces
    // themselves stay.
    const float64 moment_share = 1.0 - Cm;

    for (int32 i = 0; i < S; ++i)
    {
        const float64 L = std::fabs(StationX[i + 1] - StationX[i]);
        // Side, top and frontal areas of each half segment; the frontal drag is shared out.
        const float64 side = (StationHeight[i] + StationHeight[i + 1]) * L / 4;
        const float64 top = (StationWidth[i] + StationWidth[i + 1]) * L / 4;
        const float64 front =
            (StationWidth[i] * StationHeight[i] + StationWidth[i + 1] * StationHeight[i + 1]) / 2;
        for (int32 j = 0; j < 2; ++j)
        {
            // The offset is -L/4 for the first half and +L/4 for the second, which puts each
            // sample point at the middle of its half.
            const float64 o = (0.5 * j - 0.25) * L;
            const zvvector3d r = aero_frame::ToWorld(body, Add(centres[i], {o, 0.0, 0.0}));
            const zvvector3d V = Subtract(Add(body.velocity, Cross(body.angular_velocity, r)), wind);
            const float64 speed = zvvec3::Length(V);
            const zvvector3d u = speed >= kSlowFlow ? Times(V, 1.0 / speed) : zvvector3d{};
            const float64 q = speed * speed;
            const float64 ux = Dot(u, X_w);
            const float64 uy = Dot(u, Y_w);
            const float64 uz = Dot(u, Z_w);
            // The lift is shared between Cly * side and Clz * top by the cross-flow shares uy² and
            // uz². With uy = uz, each share gets half.
            const float64 lift = 0.5 * rho * (uy * uy * Cly * side + uz * uz * Clz * top) /
                                 (uy * uy + uz * uz + kCrossFlowFloor) * q;
            const float64 drag =
                -0.5 * rho * (front * (Cdx / S) * (ux * ux) + uy * uy * Cdy * side + uz * uz * Cdz * top) * speed;
            // Taking away X_w's component along the flow and scaling by ux gives a lift
            // perpendicular to the flow. Only the drag is multiplied by the drag rise.
            const zvvector3d f = Add(Times(Times(Subtract(X_w, Times(u, ux)), ux), lift), Times(Times(V, drag), rise));
            body.force_sum = Add(body.force_sum, f);
            body.moment_sum = Add(body.moment_sum, Times(Cross(r, f), moment_share));
        }
    }
}

// ---- bodyaerodynamics ----

bodyaerodynamics::bodyaerodynamics() = default;

void bodyaerodynamics::Initialise()
{
    k = kForceFactor;
    const float64 a = HalfAxis[0], b = HalfAxis[1], c = HalfAxis[2];
    // These are the ellipsoid's projected areas. For example, half axes 0.5, 0.2 and 0.1 give
    // area_x ≈ 0.063, area_y ≈ 0.157 and area_z ≈ 0.314 m².
    area_x = zvmath::kPi * b * c;
    area_y = zvmath::kPi * c * a;
    area_z = zvmath::kPi * a * b;
    // A zero or NaN area along y or z takes area_x.
    if (Unset(area_y))
        area_y = area_x;
    if (Unset(area_z))
        area_z = area_x;
    // A coefficient that is not a usable number gives no force along its axis; checked as given,
    // before the fallbacks copy it, so that one bad entry is one line.
    constexpr float64 kLargestCoefficient = 1e6;
    for (float64& coefficient : CWs)
        CheckSetting(coefficient, "CWs", -kLargestCoefficient, kLargestCoefficient, 0.0);
    // Each unset coefficient copies its source. Given only CWs[0] = 0.8, all six become 0.8: 1 to
    // 3 come from 0, 4 from 1 and 5 from 2.
    for (int32 i = 1; i <= 3; ++i)
        if (Unset(CWs[i]))
            CWs[i] = CWs[0];
    if (Unset(CWs[4]))
        CWs[4] = CWs[1];
    if (Unset(CWs[5]))
        CWs[5] = CWs[2];
    // What is still not a usable number after the fallbacks gives no force along its axis.
    constexpr float64 kLargestArea = 1e12;         // m2
    CheckSetting(area_x, "HalfAxis (area x)", -kLargestArea, kLargestArea, 0.0);
    CheckSetting(area_y, "HalfAxis (area y)", -kLargestArea, kLargestArea, 0.0);
    CheckSetting(area_z, "HalfAxis (area z)", -kLargestArea, kLargestArea, 0.0);
}

void bodyaerodynamics::Update(float64 time)
{
    if (!Body || !aircraft_link)
        return;
    rigidbody& body = *Body;
    const zvvector3d r = aero_frame::ToWorld(body, AerodynamicCenter);
    const zvvector3d wind = aircraft_link->GetWindAt(Add(body.position, r), time);
    const zvvector3d V = Subtract(Add(body.velocity, Cross(body.angular_velocity, r)), wind);
    const float64 speed = zvvec3::Length(V);
    const zvvector3d x_axis = aero_frame::ToWorld(body, {1.0, 0.0, 0.0});
    const zvvector3d y_axis = aero_frame::ToWorld(body, {0.0, 1.0, 0.0});
    const zvvector3d z_axis = aero_frame::ToWorld(body, {0.0, 0.0, 1.0});
    const float64 Vx = Dot(V, x_axis), Vy = Dot(V, y_axis), Vz = Dot(V, z_axis);
    // Each axis gives coefficient * area * k * speed * V along that axis. Flow of 10 m/s along x
    // with 0.8, 0.063 and 0.66 gives about 3.3 N, against the flow.
    const zvvector3d sum = Add(Add(Times(x_axis, CWs[0] * area_x * k * speed * Vx),
                                   Times(y_axis, CWs[1] * area_y * k * speed * Vy)),
                               Times(z_axis, CWs[2] * area_z * k * speed * Vz));
    const zvvector3d force = Times(sum, -1.0);
    body.force_sum = Add(body.force_sum, force);
    // The moment is taken about the body origin, using the lever in world axes.
    body.moment_sum = Add(body.moment_sum, Cross(r, force));
}
