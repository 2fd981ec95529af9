#include "simulation/aerodynamics/airflow_indicators.h"

#include "foundation/zvmemory.h"
#include "foundation/zvmessagepump.h"
#include "foundation/zvrandom.h"
#include "simulation/aerodynamics/aero_frame.h"
#include "simulation/modelmanager/zvmodelmanager.h"

#include <new>

namespace
{
// The string: springs of 40 N/m with 0.02 N s/m between neighbours, air drag 0.8 along each
// segment, a fixed drag of 0.001 across, a random jitter of up to 0.001 and a surface of 20 N/m.
constexpr float64 kSpring = 40.0;
constexpr float64 kSpringDamping = 0.02;
constexpr float64 kAlongDrag = 0.8;
constexpr float64 kCrossDrag = 0.001;
constexpr float64 kJitter = -0.001;
constexpr float64 kSurface = -20.0;
constexpr float64 kCurvature = 2.0;
constexpr float64 kLayout = 0.125;  // the points' spacing in string lengths

void RegisterYawstring(zvtypeinfo& type)
{
    zvproperties<yawstring>(type)
        .Link("Body", &yawstring::Body, 0x10000)
        .Variable("R0", &yawstring::R0)
        .Variable("X0", &yawstring::X0)
        .Variable("Y0", &yawstring::Y0)
        .Variable("Z0", &yawstring::Z0)
        .Variable("Cdx", &yawstring::Cdx)
        .Variable("Cdy", &yawstring::Cdy)
        .Variable("Cdz", &yawstring::Cdz)
        .Variable("Cly", &yawstring::Cly)
        .Variable("Clz", &yawstring::Clz);
}

void RegisterIndicatorString(zvtypeinfo& type)
{
    zvproperties<indicator_string>(type)
        .Link("Body", &indicator_string::Body, 0x10000)
        .Variable("R0", &indicator_string::R0)
        .Variable("X0", &indicator_string::X0)
        .Variable("Y0", &indicator_string::Y0)
        .Variable("Z0", &indicator_string::Z0)
        .Variable("Direction", &indicator_string::Direction)
        .Variable("Normal", &indicator_string::Normal)
        .Variable("Tangent", &indicator_string::Tangent)
        .Variable("Distance", &indicator_string::Distance)
        .Variable("Length", &indicator_string::Length)
        .Function<&indicator_string::Output<1>>("Output1")
        .Function<&indicator_string::Output<2>>("Output2")
        .Function<&indicator_string::Output<3>>("Output3")
        .Function<&indicator_string::Output<4>>("Output4")
        .Function<&indicator_string::Output<5>>("Output5")
        .Function<&indicator_string::Output<6>>("Output6")
        .Function<&indicator_string::Output<7>>("Output7")
        .Function<&indicator_string::Output<8>>("Output8");
}

constexpr zvvector3d Add(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Add(a, b); }
constexpr zvvector3d Subtract(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Subtract(a, b); }
constexpr zvvector3d Cross(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Cross(a, b); }
constexpr float64 Dot(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Dot(a, b); }
constexpr zvvector3d Times(const zvvector3d& a, float64 f) { return zvvec3::Scale(a, f); }

// The pull of one segment along its direction e, from its inner end to its outer end.
struct segment
{
    zvvector3d e;
    float64 F = 0.0;
};

segment Tension(const zvvector3d& inner, const zvvector3d& v_in, const zvvector3d& outer, const zvvector3d& v_out,
                float64 rest)
{
    segment s;
    const zvvector3d d = Subtract(outer, inner);
    const float64 length = zvvec3::Length(d);
    // Two ends at one place have no direction to pull along.
    if (!(length > 0.0))
        return s;
    s.e = Times(d, 1.0 / length);
    s.F = -kSpring * (length - rest) - kSpringDamping * Dot(Subtract(v_out, v_in), s.e);
    return s;
}
}  // namespace

ZV_REGISTER_TYPE(yawstring, zvuniverse, RegisterYawstring)
ZV_REGISTER_TYPE(indicator_string, zvuniverse, RegisterIndicatorString)

// ---- yawstring ----

yawstring::yawstring() = default;

void yawstring::Initialise()
{
    if (!Body)
        return;
    axis_x = aero_frame::DirectionInBody(*Body, X0);
    axis_y = aero_frame::DirectionInBody(*Body, Y0);
    axis_z = aero_frame::DirectionInBody(*Body, Z0);
    point = aero_frame::PointInBody(*Body, R0);
    direction = aero_frame::ToWorld(*Body, {1.0, 0.0, 0.0});
}

void yawstring::Update(float64 time)
{
    if (!Body || !aircraft_link)
        return;
    const rigidbody& body = *Body;
    const zvvector3d V = aero_frame::AirVelocity(*aircraft_link, body, point, time);
    direction = {-Dot(V, aero_frame::ToWorld(body, axis_x)), -Dot(V, aero_frame::ToWorld(body, axis_y)),
                 -Dot(V, aero_frame::ToWorld(body, axis_z))};
}

void yawstring::Scale(float64 length_factor, float64) { R0 = Times(R0, length_factor); }

void yawstring::RegisterOutputs(zvmodelmanager& manager)
{
    direction_message = manager.GetMessageId(Name + zvstring(".Direction"));
}

void yawstring::WriteOutputs(zvmessagepump& pump) { pump.SendVector3(direction_message, direction); }

// ---- indicator_string ----

indicator_string::indicator_string() : zvuniverse(0, 0, 0) {}

zvslist<zvuniverse*> indicator_string::CreateSubElements()
{
    zvslist<zvuniverse*> made;
    if (points.count > 0)
        return made;
    const zvstring name = Name + zvstring("Points");
    for (int32 k = 1; k <= kPoints; ++k)
    {
        const zvvector3d at = Subtract(R0, Times(Direction, k * kLayout * Length));
        void* block = zvmemory::Allocate(sizeof(pointmass), "zv_indicator_string::point", true);
        pointmass* point = ::new (block) pointmass(name, at, kPointMass);
        points.Append(point);
        made.Append(point);
    }
    return made;
}

void indicator_string::Initialise()
{
    // The points hang along it from the anchor: without a direction they would all sit on it.
    CheckDirection(Direction, "Direction", kDirection);
    zvvec3::NormalizeIfLong(X0);
    zvvec3::NormalizeIfLong(Y0);
    zvvec3::NormalizeIfLong(Z0);
    if (!Body)
        return;
    axis_x = aero_frame::DirectionInBody(*Body, X0);
    axis_y = aero_frame::DirectionInBody(*Body, Y0);
    axis_z = aero_frame::DirectionInBody(*Body, Z0);
    anchor = aero_frame::PointInBody(*Body, R0);
    normal = aero_frame::DirectionInBody(*Body, Normal);
    tangent = aero_frame::DirectionInBody(*Body, Tangent);
    direction = aero_frame::DirectionInBody(*Body, Direction);
}

zvvector3d indicator_string::PointInBody(int32 k) const
{
    if (!Body || k < 0 || k >= points.count)
        return {};
    const rigidbody& body = *Body;
    const zvvector3d local = body_frame::RowTimesTransposed(Subtract(points[k]->position, body.position), body.rotation);
    return Add(local, body.R0);
}

void indicator_string::Update(float64)
{
    const int32 n = int32(points.count);
    if (!Body || !aircraft_link || n < 2)
        return;
    const rigidbody& body = *Body;
    const zvvector3d r = aero_frame::ToWorld(body, anchor);
    const zvvector3d a = Add(body.position, r);
    const zvvector3d v_a = Add(body.velocity, Cross(body.angular_velocity, r));
    const zvvector3d W = aircraft_link->GetAirVelocityAt(a);
    const zvvector3d N = aero_frame::ToWorld(body, normal);
    const zvvector3d T = aero_frame::ToWorld(body, tangent);
    // The string's air: the body's own motion along the surface normal.
    const zvvector3d Q = Subtract(W, Times(N, Dot(Subtract(W, body.velocity), N)));
    const float64 rest = Length / n;

    // A segment's pull is the outer one of its inner point and the inner one of its outer point:
    // worked out once and handed on (only forces change in this loop, never a position or velocity).
    segment in = Tension(a, v_a, points[0]->position, points[0]->velocity, rest);
    for (int32 i = 0; i < n; ++i)
    {
        pointmass& p = *points[i];
        const zvvector3d dv = Subtract(p.velocity, Q);
        const float64 D = kAlongDrag * Dot(dv, in.e);
        const float64 k = (2.0 * zvrandom::Uniform() - 1.0) * kJitter;
        const zvvector3d across = Subtract(dv, Times(in.e, D));

        zvvector3d f = Times(in.e, in.F);
        segment out;
        if (i + 1 < n)
        {
            out = Tension(p.position, p.velocity, points[i + 1]->position, points[i + 1]->velocity, rest);
            f = Subtract(f, Times(out.e, out.F));
        }
        // The first point has only the jittered drag; the others a fixed drag and a jittered side force.
        if (i == 0)
            f = Add(f, Times(across, k));
        else
            f = Subtract(Add(f, Times(Cross(dv, in.e), k)), Times(across, kCrossDrag));

        p.force_sum = Add(p.force_sum, f);

        // The surface curves away across the tangent.
        const zvvector3d d = Subtract(p.position, a);
        const float64 s = Dot(d, T);
        const float64 h = Dot(d, N) + kCurvature * (s * s) + Distance;
        if (h < 0.0)
            p.force_sum = Add(p.force_sum, Times(N, kSurface * h));
        in = out;
    }
}
