#include "avionics/cockpit/mechanical_instruments.h"

#include "avionics/cockpit/instrument_mount.h"
#include "foundation/zvlog.h"
#include "foundation/zvmath.h"
#include "foundation/zvmemory.h"

#include <cmath>
#include <new>

using instrument_mount::Row;

namespace
{
// Inside the elements Scale would name their own Scale(length, mass): Times instead.
zvvector3d Add(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Add(a, b); }
zvvector3d Cross(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Cross(a, b); }
float64 Dot(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Dot(a, b); }
zvvector3d Times(const zvvector3d& a, float64 f) { return zvvec3::Scale(a, f); }
zvvector3d Subtract(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Subtract(a, b); }

constexpr uint32 kReading = 0x8000000;
constexpr uint32 kMountingFlag = 0x10;

// Test mass, ball and card.
constexpr float64 kTestMass = 0.01;
constexpr float64 kBallMass = 0.01;
constexpr float64 kCardMass = 0.02;
constexpr float64 kCardSize = 0.05;
constexpr float64 kPivotHeight = 0.001;  // the card hangs this far below its pivot

// 100 N/m and 2 N s/m on 0.01 kg: 100 rad/s, critically damped; the reading divides the spring
// force by the mass.
constexpr float64 kSpring = 100.0;
constexpr float64 kSpringDamping = 2.0;
constexpr float64 kReadingFactor = 10000.0;

// Where an instrument can sit: beyond a few kilometres from the model's origin its sub-body's position
// loses the millimetres its springs work on.
constexpr float64 kFarthestMounting = 1e4;
// The ball's tube and its fluid: a damping beyond this on the 0.01 kg ball is stiffer than any step
// of the solver can follow.
constexpr float64 kLargestTubeRadius = 10.0;
constexpr float64 kLargestDamping = 5.0;
constexpr float64 kLeastLimit = 1e-6;

constexpr float64 kTubeStiffness = 4000.0;
constexpr float64 kTubeDamping = 4.0;
constexpr float64 kPivotStiffness = 10000.0;

template <typename C>
void RegisterMounting(zvproperties<C>& properties, uint32 flags)
{
    properties.Variable("R0", static_cast<zvvector3d C::*>(&C::R0), flags)
        .Variable("X0", static_cast<zvvector3d C::*>(&C::X0), flags)
        .Variable("Y0", static_cast<zvvector3d C::*>(&C::Y0), flags)
        .Variable("Z0", static_cast<zvvector3d C::*>(&C::Z0), flags);
}

void RegisterAccelerometer(zvtypeinfo& type)
{
    type.AddLinkRigidbody("Body", zvoffset_of(static_cast<rigidbody* accelerometer::*>(&accelerometer::Body)), 0x10000);
    zvproperties<accelerometer> properties(type);
    RegisterMounting(properties, kMountingFlag);
    properties.Function<&accelerometer::Acceleration>("Acceleration")
        .Function<&accelerometer::MaximumPositiveAcceleration>("MaximumPositiveAcceleration")
        .Function<&accelerometer::MaximumNegativeAcceleration>("MaximumNegativeAcceleration")
        .Action<&accelerometer::Reset>("Reset");
}

void RegisterBalanceIndicator(zvtypeinfo& type)
{
    type.AddLinkRigidbody("Body", zvoffset_of(static_cast<rigidbody* balance_indicator::*>(&balance_indicator::Body)),
                          0x10000);
    zvproperties<balance_indicator> properties(type);
    properties.Function<&balance_indicator::Output>("Output");
    RegisterMounting(properties, 0);
    properties.Variable("Radius", &balance_indicator::Radius)
        .Variable("Limit", &balance_indicator::Limit)
        .Variable("Damping", &balance_indicator::Damping);
}

void RegisterMagneticCompass(zvtypeinfo& type)
{
    type.AddLinkRigidbody("Body", zvoffset_of(static_cast<rigidbody* magnetic_compass::*>(&magnetic_compass::Body)),
                          0x10000);
    zvproperties<magnetic_compass> properties(type);
    properties.Function<&magnetic_compass::Position>("Position", kReading)
        .Variable("MaximumTilt", &magnetic_compass::MaximumTilt);
    RegisterMounting(properties, kMountingFlag);
}

// Three axes that span the space, each at least a third of the way from the plane of the other two:
// springs along them hold a sub-body in every direction.
bool IsFrame(const zvvector3d& x, const zvvector3d& y, const zvvector3d& z)
{
    const float64 lengths = zvvec3::Length(x) * zvvec3::Length(y) * zvvec3::Length(z);
    const float64 volume = std::fabs(Dot(x, Cross(y, z)));
    return lengths > 0.0 && std::isfinite(lengths) && volume > lengths / 3.0;
}

pointmass* NewPointMass(const char* tag, const zvstring& name, const zvvector3d& position, float64 mass)
{
    void* block = zvmemory::Allocate(sizeof(pointmass), tag, true);
    return ::new (block) pointmass(name, position, mass);
}

zvslist<zvuniverse*> Handed(zvuniverse* sub_body)
{
    zvslist<zvuniverse*> list;
    list.Append(sub_body);
    return list;
}
}  // namespace

ZV_REGISTER_TYPE(accelerometer, zvuniverse, RegisterAccelerometer)
ZV_REGISTER_TYPE(balance_indicator, zvuniverse, RegisterBalanceIndicator)
ZV_REGISTER_TYPE(magnetic_compass, zvuniverse, RegisterMagneticCompass)

// ---- sub_body_instrument ----

void sub_body_instrument::CheckMounting()
{
    CheckSetting(R0, "R0", -kFarthestMounting, kFarthestMounting, zvvector3d{});
    if (IsFrame(X0, Y0, Z0))
        return;
    zvlog::Print(true, "zvd_setting",
                 "%s '%s': settings X0, Y0 and Z0 are no frame of three axes; they take the model's axes\n",
                 GetTypeInfo()->name, Name);
    X0 = {1, 0, 0};
    Y0 = {0, 1, 0};
    Z0 = {0, 0, 1};
}

sub_body_instrument::sub_body_instrument() : zvuniverse(0, 0, 0) {}

void sub_body_instrument::Initialise()
{
    if (!Body)
        return;
    R0l = instrument_mount::PointInBody(R0, *Body);
    X0l = instrument_mount::AxisInBody(X0, *Body);
    Y0l = instrument_mount::AxisInBody(Y0, *Body);
    Z0l = instrument_mount::AxisInBody(Z0, *Body);
}

zvvector3d sub_body_instrument::Lever() const { return instrument_mount::ToWorld(R0l, *Body); }
zvvector3d sub_body_instrument::WorldAxis(const zvvector3d& local) const
{
    return instrument_mount::ToWorld(local, *Body);
}

// ---- accelerometer ----

zvslist<zvuniverse*> accelerometer::CreateSubElements()
{
    if (SubBody)
        return {};
    SubBody = NewPointMass("zv_accelerometer::testbody", Name + zvstring("TestBody"), R0, kTestMass);
    return Handed(SubBody);
}

bool accelerometer::Deflection(zvvector3d& offset, zvvector3d& relative_velocity) const
{
    if (!Body || !SubBody)
        return false;
    const zvvector3d lever = Lever();
    offset = Subtract(SubBody->position, Add(Body->position, lever));
    relative_velocity = Subtract(SubBody->velocity, instrument_mount::PointVelocity(*Body, lever));
    return true;
}

void accelerometer::Update(float64)
{
    zvvector3d d, dv;
    if (!Deflection(d, dv))
        return;
    SubBody->force_sum = Add(SubBody->force_sum, Subtract(Times(d, -kSpring), Times(dv, kSpringDamping)));
    const float64 a = -kReadingFactor * Dot(d, WorldAxis(Z0l));
    if (a > Maximum)
        Maximum = a;
    else if (a < Minimum)
        Minimum = a;
}

float64 accelerometer::Acceleration() const
{
    zvvector3d d, dv;
    if (!Deflection(d, dv))
        return kOneG;
    return -kReadingFactor * Dot(d, WorldAxis(Z0l));
}

void accelerometer::Reset(float64)
{
    Maximum = kOneG;
    Minimum = kOneG;
}

// ---- balance_indicator ----

void balance_indicator::Initialise()
{
    const balance_indicator fresh;
    CheckMounting();
    // The tube's axes are directions: their lengths would scale every spring.
    zvvec3::NormalizeIfLong(X0);
    zvvec3::NormalizeIfLong(Y0);
    zvvec3::NormalizeIfLong(Z0);
    CheckSetting(Radius, "Radius", kLeastLimit, kLargestTubeRadius, fresh.Radius);
    CheckSetting(Limit, "Limit", kLeastLimit, kLargestTubeRadius, fresh.Limit);
    CheckSetting(Damping, "Damping", 0.0, kLargestDamping, fresh.Damping);
    sub_body_instrument::Initialise();
}

zvslist<zvuniverse*> balance_indicator::CreateSubElements()
{
    if (SubBody)
        return {};
    SubBody = NewPointMass("zv_balance_indicator::ball", Name + zvstring("Ball"), R0, kBallMass);
    return Handed(SubBody);
}

void balance_indicator::Update(float64)
{
    if (!Body || !SubBody)
        return;
    const zvvector3d x = WorldAxis(X0l);
    const zvvector3d y = WorldAxis(Y0l);
    const zvvector3d z = WorldAxis(Z0l);
    // The tube is an arc of Radius about a centre Radius above the instrument point.
    const zvvector3d centre =
        Add(Body->position, instrument_mount::ToWorld(Add(R0l, Times(Z0l, Radius)), *Body));
    const zvvector3d d = Subtract(SubBody->position, centre);
    const float64 distance = zvvec3::Length(d);
    // A ball at the very centre has no direction to the arc: only the other terms act.
    const zvvector3d n = distance > 0.0 ? Times(d, 1.0 / distance) : zvvector3d{};
    const zvvector3d dv = Subtract(SubBody->velocity, instrument_mount::PointVelocity(*Body, Lever()));

    zvvector3d f = Times(n, -kTubeStiffness * (distance - Radius) - kTubeDamping * Dot(n, dv));
    f = Add(f, Times(x, -kTubeStiffness * Dot(d, x) - kTubeDamping * Dot(dv, x)));
    f = Subtract(f, Times(y, Damping * Dot(dv, y)));
    // The ends of the tube, in its lower half only.
    if (Dot(d, z) < 0.0)
    {
        const float64 s = Dot(d, y);
        if (s > Limit)
            f = Add(f, Times(y, (s - Limit) * -kTubeStiffness));
        else if (s < -Limit)
            f = Add(f, Times(y, (s + Limit) * -kTubeStiffness));
    }
    SubBody->force_sum = Add(SubBody->force_sum, f);
}

float64 balance_indicator::Output() const
{
    if (!Body || !SubBody)
        return 0.0;
    const zvvector3d point = Add(Body->position, Lever());
    return Dot(Subtract(SubBody->position, point), WorldAxis(Y0l)) / Limit;
}

// ---- magnetic_compass ----

void magnetic_compass::Initialise()
{
    const magnetic_compass fresh;
    CheckMounting();
    // The size of the tilt's cross product: 0 to 1.
    CheckSetting(MaximumTilt, "MaximumTilt", 0.0, 1.0, fresh.MaximumTilt);
    sub_body_instrument::Initialise();
}

zvslist<zvuniverse*> magnetic_compass::CreateSubElements()
{
    if (SubBody)
        return {};
    zvvec3::NormalizeIfLong(X0);
    zvvec3::NormalizeIfLong(Y0);
    zvvec3::NormalizeIfLong(Z0);
    CardAxis = Z0;
    PivotOffset = Times(CardAxis, kPivotHeight);
    void* block = zvmemory::Allocate(sizeof(rigidbody), "zv_magnetic_compass::compass", true);
    SubBody = ::new (block) rigidbody();
    SubBody->Name = Name + zvstring("Card");
    SubBody->R0 = Subtract(R0, PivotOffset);
    SubBody->Mass = kCardMass;
    SubBody->InertiaLength = {kCardSize, kCardSize, kCardSize};
    return Handed(SubBody);
}

void magnetic_compass::Refresh()
{
    if (!Body || !SubBody || !aircraft_link)
        return;
    zvvector3d field = aircraft_link->GetMagneticField();
    if (zvvec3::Length(field) < 1e-6)
        field = {0, 1, 0};
    // A field along the card axis (or no axis) gives no north: the card stays as it is.
    zvvector3d z = WorldAxis(Z0l);
    if (!zvvec3::NormalizeIfLong(z))
        return;
    zvvector3d a = Cross(field, z);
    if (!zvvec3::NormalizeIfLong(a))
        return;
    zvvector3d b = Cross(z, a);
    zvvec3::NormalizeIfLong(b);
    const zvmatrix3d card{{a.x, a.y, a.z, b.x, b.y, b.z, z.x, z.y, z.z}};
    SubBody->orientation = zvmath::MatrixToQuaternion(card);
    SubBody->rotation = card;
}

void magnetic_compass::Update(float64)
{
    if (!Body || !SubBody)
        return;
    rigidbody& card = *SubBody;
    // The two halves of the pivot: on the instrument and on the card.
    const zvvector3d instrument_lever = Lever();
    const zvvector3d card_lever = instrument_mount::ToWorld(PivotOffset, card);
    const zvvector3d e = Subtract(Add(card.position, card_lever), Add(Body->position, instrument_lever));
    const zvvector3d ev = Subtract(instrument_mount::PointVelocity(card, card_lever),
                                   instrument_mount::PointVelocity(*Body, instrument_lever));

    const zvvector3d x = WorldAxis(X0l);
    const zvvector3d y = WorldAxis(Y0l);
    const zvvector3d z = WorldAxis(Z0l);
    const float64 fx = kPivotStiffness * Dot(x, e) + Dot(x, ev);
    const float64 fy = kPivotStiffness * Dot(y, e) + Dot(y, ev);
    const float64 fz = kPivotStiffness * Dot(z, e) + Dot(z, ev);
    const zvvector3d pivot_force = Times(Add(Add(Times(x, fx), Times(y, fy)), Times(z, fz)), -1.0);

    // Tilt of the card axis from the instrument's; past MaximumTilt a stop pushes back and the
    // relative rotation is damped harder.
    const zvvector3d tilt = Cross(z, instrument_mount::ToWorld(CardAxis, card));
    const float64 tilt_size = zvvec3::Length(tilt);
    float64 k = 0.001;
    zvvector3d stop;
    if (tilt_size > MaximumTilt)
    {
        stop = Times(tilt, 1.0 - MaximumTilt / tilt_size);
        if (MaximumTilt > 0.1)
            k = 0.1;
    }
    const zvvector3d turning = Subtract(card.angular_velocity, Body->angular_velocity);
    const float64 d1 = k * Dot(x, turning);
    const float64 d2 = k * Dot(y, turning);
    const float64 d3 = k * Dot(z, turning);

    // The magnet: a moment along the card's y axis turning it toward the field.
    const zvvector3d field = aircraft_link ? aircraft_link->GetMagneticField() : zvvector3d{};
    const zvvector3d magnet = Times(Cross(field, Row(card.rotation, 1)), 0.2);

    zvvector3d resisting = Add(stop, Times(z, 0.007 * d3));
    resisting = Add(resisting, Times(Add(Times(x, d1), Times(y, d2)), 0.1));
    resisting = Add(resisting, magnet);
    card.force_sum = Add(card.force_sum, pivot_force);
    card.moment_sum = Add(card.moment_sum, Subtract(Cross(card_lever, pivot_force), resisting));
}
