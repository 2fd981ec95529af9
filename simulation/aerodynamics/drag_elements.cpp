/*
 * Four point drag elements share one pattern. Initialise turns a configured point and axes into
 * the body frame. Update takes the flow at that point from FlowAt and adds the force, and r ×
 * force as the moment, through Apply. aerodrag opposes the flow in every direction equally.
 * aerodynamic_drag weights the axial and cross components of the flow, differently for forward and
 * backward flow. airbrake scales its drag by a control clamped to 0..1. sail adds a lift and a
 * drag that depend on the flow's angle to its y axis.
 */
#include "simulation/aerodynamics/drag_elements.h"

#include "simulation/aerodynamics/aero_frame.h"
#include "simulation/modelmanager/zvmodel_world.h"

#include <cmath>

namespace
{
// This is added to c², so even an edge-on sail (c = 0) keeps a drag of rho * Area * 0.002 * q.
constexpr float64 kSailDrag = 0.002;

void RegisterAeroDrag(zvtypeinfo& type)
{
    zvproperties<aerodrag>(type)
        .Link("Body", &aerodrag::Body, 0x10000)
        .Variable("R0", &aerodrag::R0)
        .Variable("Kd", &aerodrag::Kd);
}

void RegisterAerodynamicDrag(zvtypeinfo& type)
{
    zvproperties<aerodynamic_drag>(type)
        .Link("Body", &aerodynamic_drag::Body, 0x10000)
        .Variable("R0", &aerodynamic_drag::R0)
        .Variable("X0", &aerodynamic_drag::X0)
        .Variable("Area", &aerodynamic_drag::Area);
}

void RegisterAirbrake(zvtypeinfo& type)
{
    zvproperties<airbrake>(type)
        .Link("Body", &airbrake::Body, 0x10000)
        .Variable("R0", &airbrake::R0)
        .Variable("X0", &airbrake::X0)
        .Variable("Cd", &airbrake::Cd)
        .Variable("Area", &airbrake::Area)
        .Variable("Control", &airbrake::Control);
}

void RegisterSail(zvtypeinfo& type)
{
    zvproperties<sail>(type)
        .Link("Body", &sail::Body, 0x10000)
        .Variable("R0", &sail::R0)
        .Variable("X0", &sail::X0)
        .Variable("Y0", &sail::Y0)
        .Variable("Z0", &sail::Z0)
        .Variable("Area", &sail::Area);
}

constexpr zvvector3d Add(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Add(a, b); }
constexpr zvvector3d Subtract(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Subtract(a, b); }
constexpr zvvector3d Cross(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Cross(a, b); }
constexpr float64 Dot(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Dot(a, b); }
constexpr zvvector3d Times(const zvvector3d& a, float64 f) { return zvvec3::Scale(a, f); }

// What the three drags share in a step: the lever in world axes, the density at the body and the
// velocity of the point relative to the wind there.
struct point_flow
{
    zvvector3d r;
    float64 rho;
    zvvector3d V;
};

// The wind is sampled at the point, but the density at the body.
point_flow FlowAt(const aircraft& world, const rigidbody& body, const zvvector3d& point, float64 time)
{
    point_flow flow;
    flow.r = aero_frame::ToWorld(body, point);
    const zvvector3d wind = world.GetWindAt(Add(body.position, flow.r), time);
    flow.rho = aero_frame::Density(world, body);
    flow.V = Subtract(Add(body.velocity, Cross(body.angular_velocity, flow.r)), wind);
    return flow;
}

// Forces are added to the step's sums, and the moment is taken about the body origin with the
// lever r in world axes.
void Apply(rigidbody& body, const zvvector3d& r, const zvvector3d& f)
{
    body.force_sum = Add(body.force_sum, f);
    body.moment_sum = Add(body.moment_sum, Cross(r, f));
}
}  // namespace

ZV_REGISTER_TYPE(aerodrag, zvuniverse, RegisterAeroDrag)
ZV_REGISTER_TYPE(aerodynamic_drag, zvuniverse, RegisterAerodynamicDrag)
ZV_REGISTER_TYPE(airbrake, zvuniverse, RegisterAirbrake)
ZV_REGISTER_TYPE(sail, zvuniverse, RegisterSail)

// ---- aerodrag ----

aerodrag::aerodrag() = default;

void aerodrag::Initialise()
{
    if (Body)
        point = aero_frame::PointInBody(*Body, R0);
}

void aerodrag::Update(float64 time)
{
    if (!Body || !aircraft_link)
        return;
    const point_flow flow = FlowAt(*aircraft_link, *Body, point, time);
    // This is -0.5 * rho * Kd * |V| * V: the force points against the flow and grows with speed².
    const zvvector3d f = Times(flow.V, -0.5 * flow.rho * Kd * zvvec3::Length(flow.V));
    Apply(*Body, flow.r, f);
}

void aerodrag::Scale(float64 length_factor, float64)
{
    R0 = Times(R0, length_factor);
    // Kd scales like an area.
    Kd *= length_factor * length_factor;
}

// ---- aerodynamic_drag ----

aerodynamic_drag::aerodynamic_drag() = default;

void aerodynamic_drag::Initialise()
{
    // side is made perpendicular to X0 and the normal, and the normal is then rebuilt from X0 and
    // side, so all three axes end up mutually perpendicular.
    zvvec3::NormalizeIfLong(X0);
    side = Cross(normal, X0);
    // An axis along the normal leaves no side axis: the body's y axis stands in.
    if (!zvvec3::NormalizeIfLong(side))
        side = {0.0, 1.0, 0.0};
    normal = Cross(X0, side);
    zvvec3::NormalizeIfLong(normal);
    if (!Body)
        return;
    point = aero_frame::PointInBody(*Body, R0);
    axis_x = aero_frame::DirectionInBody(*Body, X0);
    axis_y = aero_frame::DirectionInBody(*Body, side);
    axis_z = aero_frame::DirectionInBody(*Body, normal);
}

void aerodynamic_drag::Update(float64 time)
{
    if (!Body || !aircraft_link)
        return;
    const rigidbody& body = *Body;
    const point_flow flow = FlowAt(*aircraft_link, body, point, time);
    const float64 m = Dot(flow.V, aero_frame::ToWorld(body, axis_x));
    const float64 y = kAcross * Dot(flow.V, aero_frame::ToWorld(body, axis_y));
    const float64 z = kAcross * Dot(flow.V, aero_frame::ToWorld(body, axis_z));
    // The axial weight depends on the sign of m, so flow along +X0 and flow along -X0 can meet
    // different drag.
    const float64 k = m > 0.0 ? kForward : kBackward;
    // This weighted speed replaces |V| in the quadratic drag, while the force itself still lies
    // along -V.
    const float64 speed = std::sqrt(k * (m * m) + y * y + z * z);
    const zvvector3d f = Times(flow.V, -0.5 * flow.rho * Area * speed);
    Apply(*Body, flow.r, f);
}

void aerodynamic_drag::Scale(float64 length_factor, float64)
{
    R0 = Times(R0, length_factor);
    Area *= length_factor * length_factor;
}

// ---- airbrake ----

airbrake::airbrake() = default;

float64 airbrake::Deployment(float64 control)
{
    // Written this way the test also catches NaN, which gives 0 like a negative value. For
    // example, 1.7 gives 1 and 0.3 stays 0.3.
    if (!(control >= 0.0))
        return 0.0;
    return control > 1.0 ? 1.0 : control;
}

void airbrake::Initialise()
{
    if (!Body)
        return;
    axis = aero_frame::DirectionInBody(*Body, X0);
    point = aero_frame::PointInBody(*Body, R0);
}

void airbrake::Update(float64 time)
{
    if (!Body || !aircraft_link)
        return;
    const rigidbody& body = *Body;
    const point_flow flow = FlowAt(*aircraft_link, body, point, time);
    const zvvector3d X_w = aero_frame::ToWorld(body, axis);
    const float64 U = Deployment(Control.Get());
    // Telemetry receives the clamped deployment, not the raw control.
    if (telemetry_link)
        zvmodel_world::SetAirbrakeControl(telemetry_link, U);
    // The drag grows with |V · axis| * |V|: it is full when the flow runs along the axis and zero
    // when the flow is edge-on.
    const zvvector3d f = Times(flow.V, -0.5 * flow.rho * Cd * Area * U * std::fabs(Dot(flow.V, X_w)));
    Apply(*Body, flow.r, f);
}

void airbrake::Scale(float64 length_factor, float64)
{
    R0 = Times(R0, length_factor);
    Area *= length_factor * length_factor;
}

// ---- sail ----

sail::sail() = default;

void sail::Initialise()
{
    if (!Body)
        return;
    point = aero_frame::PointInBody(*Body, R0);
    axis_x = aero_frame::DirectionInBody(*Body, X0);
    axis_y = aero_frame::DirectionInBody(*Body, Y0);
    axis_z = aero_frame::DirectionInBody(*Body, Z0);
}

void sail::Update(float64)
{
    if (!Body || !aircraft_link)
        return;
    rigidbody& body = *Body;
    const zvvector3d r = aero_frame::ToWorld(body, point);
    // The world's wind is not queried here. Instead a fixed world-y velocity kWindSpeed is added
    // to the point's motion, and time is not used.
    const zvvector3d V = Add(Add(body.velocity, Cross(body.angular_velocity, r)), {0.0, kWindSpeed, 0.0});
    const float64 rho = aero_frame::Density(*aircraft_link, body);
    const float64 q = Dot(V, V);
    // Still relative to its air the sail has no flow direction and no force.
    if (!(q > 0.0))
        return;
    const zvvector3d u = Times(V, 1.0 / std::sqrt(q));
    const zvvector3d n = aero_frame::ToWorld(body, axis_y);
    // c is the cosine between the flow and the sail normal.
    const float64 c = Dot(u, n);
    // The first term is a lift perpendicular to the flow. At c = 1 it vanishes because n - u c =
    // 0, leaving a drag of rho * Area * 1.002 * q along -u.
    const zvvector3d f = Subtract(Times(Subtract(n, Times(u, c)), -2.0 * rho * Area * c * q),
                                  Times(u, rho * Area * (c * c + kSailDrag) * q));
    Apply(body, r, f);
}

void sail::Scale(float64 length_factor, float64)
{
    // Area scales with the square of the length factor.
    R0 = Times(R0, length_factor);
    Area *= length_factor * length_factor;
}
