/*
 * Turns a wing's station table into strips and, each step, adds their lift, drag and pitching
 * moment to one rigid body. Initialise checks the stations, shares the strips among the segments
 * by span over chord, and places each strip's quarter-chord point, axes, chord, area and blended
 * airfoil in the body frame. PostInitialise then rescales the station lists to Span, Area and
 * Incidence. Update reads the air, the ground effect and the slipstream, computes each strip's
 * force, and sets the downwash and attachment targets that GetDerivatives lags the states towards.
 * The state holds the 16 downwash vectors, then the 16 attachment values.
 */
#include "simulation/aerodynamics/aerowing.h"

#include "foundation/zvlog.h"
#include "foundation/zvmath.h"
#include "simulation/aerodynamics/aero_frame.h"
#include "simulation/modelmanager/zvmodel_world.h"

#include <algorithm>
#include <cmath>

namespace
{
// -1/pi: the induced velocity of the lifting-line relation, taken for the whole strip force.
constexpr float64 kMinusInversePi = -0.3183098861837907;
// Keeps the downwash target finite in still air.
constexpr float64 kSlowFlow = 0.001;
// Below this squared length the swirl direction of the slipstream is used as it is.
constexpr float64 kSwirlLengthSquared = 0.001;
// Share of the PropellerSwirl input that Update takes off the body's moment.
constexpr float64 kSwirlShare = 0.7;
// Added to each segment's mean chord in the strip-sharing weight.
constexpr float64 kChordSpacing = 1e-6;

// Exposes the settings and station lists by name; DownWashMean is read through GetDownWashMean, so
// it returns the mean that SetContinuousState last stored.
void RegisterAeroWing(zvtypeinfo& type)
{
    zvproperties<aerowing>(type)
        .Link("Body", &aerowing::Body, 0x10000)
        .Variable("Span", &aerowing::Span)
        .Variable("Area", &aerowing::Area)
        .Variable("AreaFlap", &aerowing::AreaFlap)
        .Variable("Incidence", &aerowing::Incidence)
        .Link("Propeller", &aerowing::Propeller)
        .Variable("PropwashPercentage", &aerowing::PropwashPercentage)
        .Variable("PropwashOmega", &aerowing::PropwashOmega)
        .Variable("PropwashRotation", &aerowing::PropwashRotation)
        .Variable("PropwashInput", &aerowing::PropwashInput)
        .Variable("PropellerSwirl", &aerowing::PropellerSwirl)
        .Variable("DownWashInput", &aerowing::DownWashInput)
        .Function<&aerowing::GetDownWashMean>("DownWashMean")
        .Variable("DownWashPercentage", &aerowing::DownWashPercentage)
        .Link("AirfoilRoot", &aerowing::AirfoilRoot)
        .Link("AirfoilTip", &aerowing::AirfoilTip)
        .List("StationY", &aerowing::StationY)
        .List("StationLE", &aerowing::StationLE)
        .List("StationTE", &aerowing::StationTE)
        .List("StationZ", &aerowing::StationZ)
        .List("StationIncidence", &aerowing::StationIncidence)
        .List("StationFlap", &aerowing::StationFlap)
        .List("StationFlapFraction", &aerowing::StationFlapFraction)
        .Variable("AspectRatioMultiplier", &aerowing::AspectRatioMultiplier)
        .Variable("Flap0Control", &aerowing::Flap0Control)
        .Variable("Flap1Control", &aerowing::Flap1Control)
        .Variable("BrakeControl", &aerowing::BrakeControl)
        .Variable("Flap0Area", &aerowing::Flap0Area)
        .Variable("Flap1Area", &aerowing::Flap1Area)
        .Variable("RotationalChordFraction", &aerowing::RotationalChordFraction)
        .Variable("NoSplash", &aerowing::NoSplash)
        .Variable("GroundEffectFactor", &aerowing::GroundEffectFactor)
        .Variable("GroundEffectScale", &aerowing::GroundEffectScale)
        .Variable("BetaSlope", &aerowing::BetaSlope)
        .Variable("BetaMax", &aerowing::BetaMax);
}

// Thin wrappers, so that the strip formulas below read as vector arithmetic.
constexpr zvvector3d Add(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Add(a, b); }
constexpr zvvector3d Subtract(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Subtract(a, b); }
constexpr zvvector3d Times(const zvvector3d& a, float64 f) { return zvvec3::Scale(a, f); }
constexpr zvvector3d Cross(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Cross(a, b); }
constexpr float64 Dot(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Dot(a, b); }

// Only lengthens: a list already holding n or more entries keeps all of them.
template <typename T>
void PadWithZeros(zvslist<T>& list, int32 n)
{
    while (list.count < n)
        list.Append(T(0));
}

// (v - s up) + g s up, s the part of v along up: the vertical part of v scaled by g.
zvvector3d ScaleVertical(const zvvector3d& v, const zvvector3d& up, float64 g)
{
    const float64 s = Dot(v, up);
    return Add(Subtract(v, Times(up, s)), Times(up, g * s));
}
}  // namespace

ZV_REGISTER_TYPE(aerowing, zvuniverse, RegisterAeroWing)

aerowing::aerowing() : zvuniverse(1, kStateCount, 0)
{
    // Root and tip start on the class default; each slot owns a section that Initialise overwrites
    // by blending. Attachment starts at 1.
    AirfoilRoot = &DefaultAirfoil();
    AirfoilTip = &DefaultAirfoil();
    for (int32 k = 0; k < kSlots; ++k)
    {
        sections[k] = std::make_unique<airfoil>();
        attachment[k] = 1.0;
    }
}

aerowing::~aerowing() = default;

void aerowing::NormaliseStations()
{
    // The four coordinate lists bound N, so entries past the shortest one are ignored. Example: Y,
    // LE and Z with 5 entries and TE with 4 give N = 4. The padding lets the flap and incidence
    // lists be indexed up to N - 1.
    int64 n = std::min({int64(kSlots), StationY.count, StationLE.count, StationTE.count, StationZ.count});
    station_count = int32(n);
    PadWithZeros(StationFlap, station_count);
    PadWithZeros(StationFlapFraction, station_count);
    PadWithZeros(StationIncidence, station_count);
}

// Lengths scale linearly and areas by the square; the mass factor plays no part. NormaliseStations
// runs first, so only the first N stations change. Incidences are angles and stay as they are.
void aerowing::Scale(float64 length_factor, float64)
{
    const float64 s = length_factor;
    NormaliseStations();
    Area = Area * (s * s);
    for (int32 i = 0; i < station_count; ++i)
    {
        StationY[i] *= s;
        StationZ[i] *= s;
        StationLE[i] *= s;
        StationTE[i] *= s;
    }
    Span *= s;
    AreaFlap = AreaFlap * (s * s);
}

namespace
{
// What makes the stations unusable: the strips divide by each segment's length, the span and the
// area, and normalise directions made from them. Null when they are usable.
const char* StationFault(const zvslist<float64>& Y, const zvslist<float64>& Z, const zvslist<float64>& LE,
                         const zvslist<float64>& TE, int32 n)
{
    // The test is written as !(x > 0) so that a NaN chord or segment length fails it too.
    constexpr float64 kShortest = 1e-6;  // m
    for (int32 i = 0; i < n; ++i)
        if (!(LE[i] - TE[i] > 0.0) || !std::isfinite(LE[i] - TE[i]))
            return "a chord (StationLE - StationTE) that is not positive";
    for (int32 k = 0; k + 1 < n; ++k)
        if (!(std::hypot(Y[k + 1] - Y[k], Z[k + 1] - Z[k]) >= kShortest))
            return "two stations at one place (StationY, StationZ)";
    if (!(std::hypot(Y[n - 1] - Y[0], Z[n - 1] - Z[0]) >= kShortest))
        return "no span between the first and the last station";
    return nullptr;
}
}  // namespace

void aerowing::Initialise()
{
    // Order matters: N is fixed, the stations are checked, and only then are the strips built,
    // because the strip loop divides by segment lengths, chords and the span.
    NormaliseStations();
    const int32 n = station_count;
    skipped = !Body || n < 2;
    if (skipped)
    {
        // The strips would divide by a zero span and place themselves on a missing body.
        zvlog::Print(false, "zvd_aero", "aerowing '%s' needs a body and two stations; skipped\n", Name);
        strip_count = 0;
        return;
    }
    if (const char* fault = StationFault(StationY, StationZ, StationLE, StationTE, n))
    {
        zvlog::Print(true, "zvd_aero", "aerowing '%s' has %s; it gives no force\n", Name, fault);
        skipped = true;
        strip_count = 0;
        return;
    }
    const zvslist<float64>& Y = StationY;
    const zvslist<float64>& Z = StationZ;
    const zvslist<float64>& LE = StationLE;
    const zvslist<float64>& TE = StationTE;

    // Incidence becomes the mean station incidence; PostInitialise shifts the stations so that
    // their mean matches Incidence.
    float64 incidence_sum = 0.0;
    for (int32 i = 0; i < n; ++i)
        incidence_sum += StationIncidence[i];
    Incidence = incidence_sum / n;
    leading_edge_max = -1000.0;

    // Each segment's span over its mean chord; the extra strips of a short table go where a strip
    // is widest for its chord, ties to the lower segment.
    float64 weight[kSlots] = {};
    int32 strips_in[kSlots] = {};
    // Example: a segment 1 m long with chords 0.6 and 0.4 has a weight near 2.
    for (int32 k = 0; k + 1 < n; ++k)
    {
        const float64 dy = Y[k + 1] - Y[k];
        const float64 dz = Z[k + 1] - Z[k];
        weight[k] = std::sqrt(dy * dy + dz * dz) / (0.5 * ((LE[k + 1] - TE[k + 1]) + (LE[k] - TE[k])) + kChordSpacing);
        strips_in[k] = 1;
    }
    // Below kFewStations the strips always total 8: n - 1 segments start with one each and 9 - n
    // more are added. Each goes to the largest weight per strip, and the strict > keeps the lower
    // segment on a tie. With weights 4 and 2, three stations end with 5 and 3 strips. From 9
    // stations on, each segment gets one strip, at most 15.
    for (int32 extra = n; extra < kFewStations; ++extra)
    {
        float64 best = 0.0;
        int32 at = 0;
        for (int32 k = 0; k + 1 < n; ++k)
            if (weight[k] / strips_in[k] > best)
            {
                best = weight[k] / strips_in[k];
                at = k;
            }
        ++strips_in[at];
    }

    area_scale = 1.0;
    const float64 span_y = Y[n - 1] - Y[0];
    const float64 span_z = Z[n - 1] - Z[0];
    const float64 span = std::sqrt(span_z * span_z + span_y * span_y);

    // The root is whichever end station lies nearer the body's y-z origin, the first one on a tie.
    // Its point is the quarter chord, since LE > TE.
    const int32 r = Y[0] * Y[0] + Z[0] * Z[0] <= Y[n - 1] * Y[n - 1] + Z[n - 1] * Z[n - 1] ? 0 : n - 1;
    const zvvector3d root{0.75 * LE[r] + 0.25 * TE[r], Y[r], Z[r]};
    const airfoil& root_section = AirfoilRoot ? *AirfoilRoot : DefaultAirfoil();
    const airfoil& tip_section = AirfoilTip ? *AirfoilTip : DefaultAirfoil();

    int32 j = 0;
    float64 area_sum = 0.0;
    for (int32 k = 0; k + 1 < n; ++k)
    {
        const float64 dy = Y[k + 1] - Y[k];
        const float64 dz = Z[k + 1] - Z[k];
        const zvvector3d direction{0.0, dy, dz};
        for (int32 l = 0; l < strips_in[k]; ++l, ++j)
        {
            strip& s = strips[j];
            if (LE[k] > leading_edge_max)
                leading_edge_max = LE[k];
            // o is the midpoint fraction of strip l along its segment: 1/6, 1/2 and 5/6 for three
            // strips.
            const float64 o = (2 * l + 1) * 0.5 / strips_in[k];
            const float64 t = 1.0 - o;
            const zvvector3d position{o * (0.75 * LE[k + 1] + 0.25 * TE[k + 1]) + t * (0.75 * LE[k] + 0.25 * TE[k]),
                                      o * Y[k + 1] + t * Y[k], o * Z[k + 1] + t * Z[k]};
            s.chord = o * (LE[k + 1] - TE[k + 1]) + t * (LE[k] - TE[k]);
            // Each strip carries its share of the segment length times its own interpolated chord.
            s.area = std::sqrt(dy * dy + dz * dz) * area_scale / strips_in[k] * s.chord;
            area_sum += s.area;
            const float64 incidence = o * StationIncidence[k + 1] + t * StationIncidence[k];

            // The station order fixes the lifting side: towards +y the normal points to +z.
            zvvector3d chord_axis{1.0, 0.0, 0.0};
            // The chord axis is tilted towards the normal by the incidence, a small-angle turn,
            // and the normal is rebuilt so that it stays perpendicular to both the span and the
            // tilted chord.
            zvvector3d normal = zvmath::Normalize3(Cross(chord_axis, direction));
            chord_axis = zvmath::Normalize3(Add(chord_axis, Times(normal, incidence)));
            normal = zvmath::Normalize3(Cross(chord_axis, direction));

            s.flags = StationFlap[k];
            s.half_flap_fraction = 0.5 * StationFlapFraction[k];

            // K runs from 0 at the root to 1 at the span's far end; a NaN ratio falls to 0.
            float64 K = zvvec3::Length(Subtract(position, root)) / span;
            if (!(K >= 0.0))
                K = 0.0;
            else if (K > 1.0)
                K = 1.0;
            sections[j]->Interpolate(root_section, tip_section, K);

            // Stored in the body frame, so that Update only has to turn them into the world each
            // step.
            s.chord_axis = aero_frame::DirectionInBody(*Body, chord_axis);
            s.normal = aero_frame::DirectionInBody(*Body, normal);
            s.position = aero_frame::PointInBody(*Body, position);
        }
    }
    // Area and Span are overwritten with what the strips sum to. Example: a span of 10 and an area
    // of 20 give an aspect ratio of 5 and a mean chord of 2.
    strip_count = j;
    Area = area_sum;
    aspect_ratio = span * span / Area;
    mean_chord = Area / span;
    Span = span;
    station_span = span;

    for (int32 k = 0; k < kSlots; ++k)
    {
        attachment[k] = 1.0;
        attachment_target[k] = 0.0;
    }
}

// Stretches the station lists about the span's midpoint by Span / station_span, and each chord
// about its quarter chord by Area / (span × mean_chord). The incidences are shifted so that their
// mean equals Incidence. Both factors are 1 while Span and Area hold what Initialise wrote. Only
// the lists change; the strips built by Initialise stay as they are.
void aerowing::PostInitialise()
{
    if (skipped)
        return;
    const int32 n = station_count;
    zvslist<float64>& Y = StationY;
    zvslist<float64>& Z = StationZ;
    zvslist<float64>& LE = StationLE;
    zvslist<float64>& TE = StationTE;

    const float64 b = Span / station_span;
    const float64 cy = (Y[0] + Y[n - 1]) / 2;
    const float64 cz = (Z[0] + Z[n - 1]) / 2;
    float64 incidence_sum = 0.0;
    for (int32 i = 0; i < n; ++i)
    {
        Y[i] = (Y[i] - cy) * b + cy;
        Z[i] = (Z[i] - cz) * b + cz;
        incidence_sum += StationIncidence[i];
    }
    station_span = station_span * b;
    const float64 g = Area / (station_span * mean_chord);
    for (int32 i = 0; i < n; ++i)
    {
        const float64 m = 0.25 * TE[i] + 0.75 * LE[i];
        LE[i] = (LE[i] - m) * g + m;
        TE[i] = (TE[i] - m) * g + m;
        StationIncidence[i] = StationIncidence[i] + (Incidence - incidence_sum / n);
    }
}

void aerowing::CollectModelInfo(zvmodel_summary& summary)
{
    // A wing that gives no force leaves the summary untouched.
    if (!skipped && leading_edge_max > summary.span_maximum)
        summary.span_maximum = leading_edge_max;
}

// Layout: 48 words for the 16 three-component downwash points, then 16 scalars for attachment, 64
// in all.
int32 aerowing::GetStateDescriptors(uint32* words)
{
    for (int32 i = 0; i < 3 * kSlots; ++i)
        words[i] = kStatePoint;
    for (int32 i = 3 * kSlots; i < kStateCount; ++i)
        words[i] = kStateScalar;
    return kStateCount;
}

void aerowing::GetContinuousState(float64* y)
{
    for (int32 k = 0; k < kSlots; ++k)
    {
        y[3 * k] = downwash[k].x;
        y[3 * k + 1] = downwash[k].y;
        y[3 * k + 2] = downwash[k].z;
        y[3 * kSlots + k] = attachment[k];
    }
}

void aerowing::SetContinuousState(float64, const float64* y)
{
    zvvector3d sum;
    for (int32 k = 0; k < kSlots; ++k)
    {
        downwash[k] = {y[3 * k], y[3 * k + 1], y[3 * k + 2]};
        attachment[k] = y[3 * kSlots + k];
        sum = Add(sum, downwash[k]);
    }
    // Over all slots, whatever the strip count.
    downwash_mean = {sum.x / kSlots, sum.y / kSlots, sum.z / kSlots};
}

void aerowing::GetDerivatives(float64, const float64*, float64* derivatives)
{
    // Each state follows a first-order lag: rate = (target - state) × rate constant. That gives
    // time constants of 1/400 s for downwash and 1/2.27 s for attachment.
    for (int32 k = 0; k < kSlots; ++k)
    {
        // A skipped wing's states stand still.
        const zvvector3d rate = skipped ? zvvector3d{} : Times(Subtract(downwash_target[k], downwash[k]), kDownwashRate);
        derivatives[3 * k] = rate.x;
        derivatives[3 * k + 1] = rate.y;
        derivatives[3 * k + 2] = rate.z;
        derivatives[3 * kSlots + k] = skipped ? 0.0 : (attachment_target[k] - attachment[k]) * kAttachmentRate;
    }
}

void aerowing::Update(float64 time)
{
    // Without a world link the wing gives no force; there is no air data to use.
    if (skipped || !Body || !aircraft_link)
        return;
    rigidbody& body = *Body;
    const aircraft& world = *aircraft_link;
    const zvvector3d omega = body.angular_velocity;

    const float64 height = world.GetHeightAboveGroundAt(body.position);
    // g1 scales the wing's own lagged downwash near the ground. Example: GroundEffectFactor 0.5 at
    // a height of half the span times GroundEffectScale gives 1 - 0.5/2 = 0.75. A negative height
    // is clamped, giving 1 - GroundEffectFactor.
    const float64 g1 = 1.0 - GroundEffectFactor / (1.0 + std::max(height / (0.5 * Span * GroundEffectScale), 0.0));
    const float64 half_height = height / 2;
    // g2 scales the vertical part of the slipstream. It falls with the fourth power of half the
    // height: at a height of 2 it is 1 - GroundEffectFactor/2.
    const float64 g2 = 1.0 - GroundEffectFactor / (1.0 + half_height * half_height * (half_height * half_height));
    // A turning body spreads the slipstream.
    const float64 attenuation = 1.0 / (1.0 + zvvec3::Length(omega) / PropwashOmega);

    // Indexed by flap group: groups 1 and 2 follow the two flap controls, and groups 0 and 3 never
    // deflect or grow.
    const float64 deflections[4] = {0.0, Flap0Control.Get(), Flap1Control.Get(), 0.0};
    const float64 growths[4] = {0.0, Flap0Area, Flap1Area, 0.0};
    const float64 rho = world.GetDensityAt(body.position);
    float64 brake = BrakeControl.Get();
    // Written so that a NaN brake input reads as 0.
    if (!(brake >= 0.0))
        brake = 0.0;
    else if (brake > 1.0)
        brake = 1.0;
    const float64 brake_factor = 1.0 - brake;
    const zvvector3d up = world.GetUpVector();
    const bool moving_air = world.HasWind();

    // The slipstream: a linked propeller's, else the one given at the input, whose centre is the
    // model's main body.
    const aeropropeller* propeller = Propeller;
    zvvector3d propeller_axis;
    float64 propeller_wash = 0.0;
    bool wash_input = false;
    zvvector3d wash;
    zvvector3d wash_centre = body.position;
    if (propeller)
    {
        if (propeller->Body)
        {
            propeller_axis = ScaleVertical(aero_frame::ToWorld(*propeller->Body, propeller->Xh), up, g2);
            // The slipstream speed is twice the propeller's induced velocity, its fully developed
            // value in momentum theory. Reversed inflow gives none.
            propeller_wash = std::max(2.0 * propeller->vi, 0.0) * attenuation * PropwashPercentage;
        }
    }
    else if (!PropwashInput.IsUnconnected())
    {
        wash_input = true;
        wash = PropwashInput.Get();
        if (const rigidbody* main = telemetry_link ? zvmodel_world::TelemetryBody(telemetry_link) : nullptr)
            wash_centre = main->position;
    }
    const bool downwash_input = !DownWashInput.IsUnconnected();
    const zvvector3d external_downwash = downwash_input ? DownWashInput.Get() : zvvector3d{};

    zvvector3d force_sum;
    zvvector3d moment_sum;
    for (int32 j = 0; j < strip_count; ++j)
    {
        const strip& s = strips[j];
        const zvvector3d r = aero_frame::ToWorld(body, s.position);
        const zvvector3d x = Add(body.position, r);
        const zvvector3d wind = moving_air ? world.GetWindAt(x, time) : zvvector3d{};
        // V is the strip's velocity through the air: body velocity plus ω × r, minus the wind and
        // the lagged downwash scaled by the ground effect.
        zvvector3d V = Subtract(Subtract(Add(body.velocity, Cross(omega, r)), wind), Times(downwash[j], g1));

        if (propeller)
            V = Add(V, Times(propeller_axis, propeller_wash));
        else if (wash_input)
        {
            const zvvector3d rm = Subtract(x, wash_centre);
            // e is the part of the strip's offset perpendicular to the slipstream, scaled by the
            // slipstream's squared speed. It is made unit length when long enough, so that
            // Cross(e, wash) gives a swirl about the slipstream's axis.
            zvvector3d e = Subtract(Times(rm, Dot(wash, wash)), Times(wash, Dot(rm, wash)));
            if (Dot(e, e) > kSwirlLengthSquared)
                e = Times(e, 1.0 / zvvec3::Length(e));
            const zvvector3d W = ScaleVertical(Add(wash, Times(Cross(e, wash), PropwashRotation)), up, g2);
            V = Add(V, Times(W, attenuation * PropwashPercentage));
        }
        if (downwash_input)
            V = Subtract(V, Times(external_downwash, g1 * DownWashPercentage));

        const float64 q = Dot(V, V);
        const float64 speed = std::sqrt(q);
        // In still air the direction is zero, so the section sees no flow components rather than a
        // division by zero.
        const zvvector3d u = speed == 0.0 ? zvvector3d{} : Times(V, 1.0 / speed);

        const zvvector3d A = aero_frame::ToWorld(body, s.chord_axis);
        const zvvector3d N = aero_frame::ToWorld(body, s.normal);
        const zvvector3d S = Cross(N, A);

        // The flap turns the normal as if the incidence grew by its share of the deflection.
        const uint32 group = s.flags & kFlapGroupMask;
        const float64 delta = deflections[group];
        const float64 phi = s.half_flap_fraction * delta;
        const zvvector3d n = zvmath::Normalize3(Subtract(N, Times(Cross(S, N), phi)));

        // Components of the flow direction along the flap-turned chord line, the span axis and the
        // turned normal.
        const float64 xc = Dot(u, Cross(S, n));
        const float64 ys = Dot(u, S);
        const float64 an = Dot(u, n);

        // The section reads the current attachment and writes back the value it settles at, which
        // becomes the lag target.
        float64 slot = attachment[j];
        airfoil::coefficients c =
            sections[j]->GetCoefficients(xc, an, kFlowQuality, (1.0 - s.half_flap_fraction) * delta, &slot);
        attachment_target[j] = slot;
        if (s.flags & kBrakeFlag)
        {
            c.Cl = c.Cl * brake_factor;
            c.Cm = c.Cm * brake_factor;
        }

        // Sideslip: a strip that leads into it lifts more, a trailing one less.
        if (xc > 0.0)
        {
            const float64 ym = s.position.y + body.R0.y;
            if (ym * ys > 0.0)
            {
                const float64 z = std::fabs(an) * BetaSlope * std::fabs(ys) / BetaMax;
                c.Cl = c.Cl * (1.0 + 2.0 * BetaMax * (z * z) / (1.0 + 2.0 * (z * z)));
            }
            else
            {
                const float64 z = BetaSlope * std::fabs(ys) / BetaMax;
                c.Cl = c.Cl * (1.0 - 0.4 * BetaMax * (z * z) / (1.0 + 2.0 * (z * z)));
            }
        }

        // A deflected flap also grows the strip's area by its group's growth factor.
        const float64 area = (1.0 + delta * growths[group]) * s.area;
        const float64 pressure_area = 0.5 * rho * area;
        // Lift acts along the part of the turned normal perpendicular to the flow; drag acts
        // against V with magnitude ½ρA·Cd·|V|².
        const zvvector3d F = Subtract(Times(Subtract(n, Times(u, an)), pressure_area * c.Cl * q),
                                      Times(V, pressure_area * c.Cd * speed));
        const float64 m = -pressure_area * s.chord * c.Cm * q;

        // The target downwash is -F / (π·(|V| + kSlowFlow)·½ρA·AR·AspectRatioMultiplier), so a
        // strip lifting upward drives its downwash downward.
        const float64 induced = (speed + kSlowFlow) * pressure_area * aspect_ratio * AspectRatioMultiplier;
        downwash_target[j] = {F.x * kMinusInversePi / induced, F.y * kMinusInversePi / induced,
                              F.z * kMinusInversePi / induced};

        force_sum = Add(force_sum, F);
        moment_sum = Add(moment_sum, Add(Cross(r, F), Times(S, m)));
    }

    if (!PropellerSwirl.IsUnconnected())
        body.moment_sum = Subtract(body.moment_sum, Times(PropellerSwirl.Get(), kSwirlShare));
    body.force_sum = Add(body.force_sum, force_sum);
    body.moment_sum = Add(body.moment_sum, moment_sum);

    // Pitch damping about the body's y axis.
    const zvvector3d Y{body.rotation.m[3], body.rotation.m[4], body.rotation.m[5]};
    const float64 vq = 0.5 * mean_chord * Dot(Y, omega);
    const float64 damping =
        -0.5 * rho * std::fabs(vq) * vq * (mean_chord * mean_chord) * RotationalChordFraction * station_span;
    body.moment_sum = Add(body.moment_sum, Times(Y, damping));
}
