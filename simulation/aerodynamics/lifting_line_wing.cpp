#include "simulation/aerodynamics/lifting_line_wing.h"

#include "foundation/zvlog.h"
#include "simulation/aerodynamics/aero_frame.h"

#include <cmath>

namespace
{
// 1 / (4 pi): the trailing vortices' induced velocity (Biot-Savart).
constexpr float64 kInverseFourPi = 0.07957747154594767;
// The normal leans this much towards each tip.
constexpr float64 kNormalTilt = 0.02;
// Per strip and dynamic pressure 0.5 rho q: lift coefficient -6 X e², drag 1.8 (X e²)² + 0.01.
constexpr float64 kLift = -3.0;
// Induced drag: the coefficient 1.8 is 0.05 times the square of the lift factor 6 (C_Di = 0.05 C_L²),
// halved for the dynamic pressure. Evaluated in double, 0.05 x 6 x 6 is 1.8000000000000003, so the half
// lies one step above 0.9.
constexpr float64 kInducedDrag = -0.9000000000000001;
static_assert(kInducedDrag == -(0.05 * 6.0 * 6.0 * 0.5));
constexpr float64 kProfileDrag = 0.005;
// Circulation relaxation per update.
constexpr float64 kKeep = 0.9;
// Each update moves the circulation a tenth of the way (what kKeep leaves) towards its local-flow value
// -0.6 X e² |V|, a tenth of the lift coefficient -6 X e²; in double 0.1 x 6 is 0.6000000000000001, and
// its tenth lies one step above 0.06.
constexpr float64 kRelax = 0.06000000000000001;
static_assert(kRelax == 0.1 * (0.1 * 6.0));

void RegisterWing(zvtypeinfo& type)
{
    zvproperties<wing>(type)
        .Variable("R", &wing::R)
        .Variable("Z", &wing::Z)
        .Variable("Y", &wing::Y)
        .Link("Body", &wing::Body, 0x10000)
        .Variable("Span", &wing::Span)
        .Variable("Area", &wing::Area)
        .Variable("ServoAileron", &wing::ServoAileron)
        .Variable("Intervals", &wing::Intervals);
}

constexpr zvvector3d Add(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Add(a, b); }
constexpr zvvector3d Subtract(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Subtract(a, b); }
constexpr zvvector3d Cross(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Cross(a, b); }
constexpr float64 Dot(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Dot(a, b); }
constexpr zvvector3d Times(const zvvector3d& a, float64 f) { return zvvec3::Scale(a, f); }
}  // namespace

ZV_REGISTER_TYPE(wing, zvuniverse, RegisterWing)

wing::wing() = default;
wing::~wing() = default;

float64 wing::PointY(int32 i) const { return R.y + Span / 2 - i * Span / intervals; }

void wing::Initialise()
{
    if (!Body || !(Span > 0.0))
        zvlog::Print(false, "zvd_aero", "wing '%s' needs a body and a span; skipped\n", Name);
    intervals = Intervals;
    if (Intervals < 1 || Intervals > kIntervals)
    {
        zvlog::Print(false, "zvd_aero", "wing '%s': Intervals %d is outside 1 .. %d; %d taken\n", Name, Intervals,
                     kIntervals, kIntervals);
        intervals = kIntervals;
    }
}

void wing::Update(float64)
{
    if (!Ready())
        return;
    rigidbody& body = *Body;
    const int32 n = intervals;
    G[0] = 0.0;
    G[n] = 0.0;
    float64 gradient[kIntervals];
    for (int32 k = 0; k < n; ++k)
        gradient[k] = (G[k + 1] - G[k]) * n / Span;
    const float64 rho = aero_frame::Density(*aircraft_link, body);
    // One point's share of the area: 1 / 64 of it with 63 intervals.
    const float64 strip_area = 1.0 / (n + 1) * Area;
    const zvvector3d span_axis = aero_frame::ToWorld(body, Y);

    zvvector3d force_total;
    zvvector3d moment_total;
    for (int32 i = 1; i < n; ++i)
    {
        float64 sum = 0.0;
        for (int32 k = 0; k < n; ++k)
            sum += gradient[k] / (i - k - 0.5);
        const float64 w = kInverseFourPi * sum;

        const zvvector3d r = aero_frame::ToWorld(body, {R.x, PointY(i), R.z});
        // The two halves lean their normals apart.
        const float64 tilt = 2 * i < n + 1 ? -kNormalTilt : kNormalTilt;
        zvvector3d N = aero_frame::ToWorld(body, {Z.x, Z.y + tilt, Z.z});
        const zvvector3d V = Add(Add(body.velocity, Cross(body.angular_velocity, r)), Times(N, w));
        const float64 q = Dot(V, V);
        const float64 speed = std::sqrt(q);
        const zvvector3d u = speed > 0.0 ? Times(V, 1.0 / speed) : zvvector3d{};
        N = Times(N, 1.0 / zvvec3::Length(N));

        const float64 c_y = Dot(u, span_axis);
        const float64 e = Dot(u, Cross(span_axis, N));
        const float64 s = Dot(u, N);
        const float64 X = (1.0 - c_y * c_y) * s;
        const float64 loading = X * (e * e);

        const float64 L = kLift * X * (e * e) * rho * strip_area * q;
        const float64 D = (kInducedDrag * rho * strip_area * (loading * loading) - kProfileDrag * rho * strip_area) * speed;
        const zvvector3d f = Add(Times(Subtract(N, Times(u, s)), L), Times(V, D));
        force_total = Add(force_total, f);
        moment_total = Add(moment_total, Cross(r, f));

        G[i] = kKeep * G[i] - kRelax * X * (e * e) * speed;
    }
    body.force_sum = Add(body.force_sum, force_total);
    body.moment_sum = Add(body.moment_sum, moment_total);
}
