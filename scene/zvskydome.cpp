/*
 * Models the sky for a date, time and place: sun and moon positions from series in the day number,
 * a colour table that follows the sun's height and the overcast, a per-direction sky shade, and
 * the light and tone values the scene reads. zvsky_updater::UpdateSky runs when date or place
 * change: it places sun and moon as local east-north-up and world directions, rebuilds the table
 * and refreshes the ambient irradiance. UpdateSkyState then rebuilds the table for the camera's
 * altitude and derives light colours, horizon colours and attenuated sky colours. SkyParameters
 * divides these by luminance_value for the shader. SetSkyDomeFactor sets the overcast both steps
 * read.
 */
#include "scene/zvskydome.h"
#include "foundation/zvmath.h"

#include "foundation/zvgeo.h"
#include "foundation/zvrandom.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float64 kDegree = zvmath::kPi / 180.0;
constexpr float64 kArcSecond = zvmath::kPi / (180.0 * 3600.0);
constexpr float64 kInversePi = 0.3183098861837907;

zvvector3d Add(const zvvector3d& a, const zvvector3d& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
zvvector3d Scale(const zvvector3d& a, float64 s) { return {a.x * s, a.y * s, a.z * s}; }
zvvector3d Mix(const zvvector3d& a, float64 wa, const zvvector3d& b, float64 wb)
{
    return Add(Scale(a, wa), Scale(b, wb));
}
float64 Dot(const zvvector3d& a, const zvvector3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float64 Length(const zvvector3d& a) { return std::sqrt(Dot(a, a)); }
zvvector4d Scale4(const zvvector4d& a, float64 s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }

// fmod keeps the sign of its input, so negative results are lifted by one turn: -pi/2 becomes
// 3pi/2.
float64 WrapAngle(float64 a)
{
    a = std::fmod(a, 2.0 * zvmath::kPi);
    return a < 0.0 ? a + 2.0 * zvmath::kPi : a;
}

// Obliquity of the ecliptic for day number d.
float64 Obliquity(float64 d)
{
    const float64 omega = 2.1429 - 0.0010394594 * d;
    return 0.4090928 - 6.214e-9 * d + 0.0000396 * std::cos(omega);
}

zvsky_position EquatorialToHorizontal(const zvsky_datetime& t, float64 d, float64 ra, float64 dec,
                                      float64 longitude, float64 latitude)
{
    // gmst is in hours, so times 15 it is in degrees; adding the longitude and taking off the
    // right ascension gives the hour angle w in radians.
    const float64 gmst = 6.6974243242 + 0.0657098283 * d + t.hours;
    const float64 w = (15.0 * gmst + longitude) * kDegree - ra;
    const float64 b = latitude * kDegree;
    const float64 cos_z = std::cos(b) * std::cos(w) * std::cos(dec) + std::sin(dec) * std::sin(b);
    // Rounding can push cos_z slightly past 1 or -1; the clamp keeps acos defined.
    const float64 z = std::acos(std::clamp(cos_z, -1.0, 1.0));
    zvsky_position p;
    // Both results are in degrees: the azimuth wrapped into [0, 360), the zenith angle from
    // straight up plus a small term in sin z.
    p.azimuth = WrapAngle(std::atan2(-std::sin(w), std::tan(dec) * std::cos(b) - std::sin(b) * std::cos(w))) / kDegree;
    p.zenith = z / kDegree + 0.0024400877862357727 * std::sin(z);
    return p;
}
} // namespace

zvskydome::zvskydome()
{
    // Matches the high-sun set in ComputeColourTable except for the two band entries, and holds
    // until the first ComputeColourTable.
    colour_table[kBase] = {408.4, 916.8, 2416};
    colour_table[kGradient] = {1342, 2657.7, 6391.7};
    colour_table[kHalo] = {329.6, 1103.8, 3229.4};
    colour_table[kSun] = {12232.3, 12232.2, 12478.4};
    colour_table[kGlow] = {14926.2, 16487.6, 19333};
    colour_table[kHazeAway] = {7726.2, 12122.2, 18032.6};
    colour_table[kHazeToward] = {11054.3, 16339, 24793.9};
    colour_table[kBandAway] = {6000, 8000, 10000};
    colour_table[kBandToward] = {6000, 8000, 10000};
    colour_table[kMoon] = {0, 0, 0};

    // Each sample caches the per-direction terms Shade needs; t is the angle from the zenith and p
    // the azimuth, both in steps of pi/128.
    samples_.resize(kRings * kAzimuths);
    const float64 step = zvmath::kPi / 128.0;
    for (int i = 0; i < kRings; ++i)
    {
        const float64 t = i * step;
        // sin t cos t step² is the cosine-weighted solid angle of one sample on ring i, so
        // UpdateAmbient's weighted sum of ring colours approximates the irradiance on a level
        // surface.
        ring_weights_[i] = std::sin(t) * std::cos(t) * step * step;
        for (int j = 0; j < kAzimuths; ++j)
        {
            const float64 p = j * step;
            sample& s = samples_[i * kAzimuths + j];
            s.direction = {std::sin(t) * std::cos(p), std::sin(t) * std::sin(p), std::cos(t)};
            // q = (1 - cos t)³ is 0 at the zenith and 1 at the horizon; band is 1 at the horizon
            // and about 1e-7 at the zenith.
            const float64 a = 1.0 - std::cos(t);
            s.q = a * a * a;
            s.q2 = s.q * s.q;
            s.band = std::exp(-16.0 * std::cos(t));
        }
    }
}

float64 zvskydome::TimeDifference(const zvsky_datetime& a, const zvsky_datetime& b)
{
    // Only the first differing field counts, at fixed lengths of 365 and 30 days: the last hour of
    // one month against the first hour of the next gives 2592000 s whatever the days; the sign
    // follows a minus b.
    if (a.year != b.year)
        return (a.year - b.year) * 31536000.0;
    if (a.month != b.month)
        return (a.month - b.month) * 2592000.0;
    if (a.day != b.day)
        return (a.day - b.day) * 86400.0;
    return (a.hours - b.hours) * 3600.0;
}

float64 zvskydome::DayNumber(const zvsky_datetime& t)
{
    const int64 year = t.year, month = t.month, day = t.day;
    // Integer division truncates toward zero, so k is -1 for months 1 and 2 (-13/12, -12/12) and 0
    // for months 3 to 12 (-11/12 = 0), counting January and February with the previous year.
    const int64 k = (month - 14) / 12;
    const int64 jdn = day - 32075 + 1461 * (year + 4800 + k) / 4 + 367 * (month - 2 - 12 * k) / 12
                      - 3 * ((year + 4900 + k) / 100) / 4;
    // Adding the hour fraction and subtracting 2451545.5 turns the integer day number into
    // fractional days from a fixed epoch; every series below is linear in this d.
    return static_cast<float64>(jdn) + t.hours / 24.0 - 2451545.5;
}

zvsky_position zvskydome::SunPosition(const zvsky_datetime& t, float64 longitude, float64 latitude)
{
    const float64 d = DayNumber(t);
    const float64 omega = 2.1429 - 0.0010394594 * d;
    // g and l are in radians; l adds periodic corrections in g and omega before the obliquity
    // rotates it into right ascension and declination.
    const float64 g = 6.24006 + 0.0172019699 * d;
    const float64 l = 4.8949496 + 0.017202791698 * d + 0.03341607 * std::sin(g) + 0.00034894 * std::sin(2.0 * g)
                      - 0.0000203 * std::sin(omega);
    const float64 e = Obliquity(d);
    // atan2 keeps ra in the right quadrant, and WrapAngle puts it into [0, 2pi).
    const float64 ra = WrapAngle(std::atan2(std::cos(e) * std::sin(l), std::cos(l)));
    const float64 dec = std::asin(std::sin(e) * std::sin(l));
    return EquatorialToHorizontal(t, d, ra, dec, longitude, latitude);
}

zvsky_position zvskydome::MoonPosition(const zvsky_datetime& t, float64 longitude, float64 latitude)
{
    const float64 d = DayNumber(t);
    // All five arguments are radians, linear in d.
    const float64 l0 = 3.810335976843669 + 0.22997150186042065 * d - 6.676451829942443e-7 * d;
    const float64 m = 2.3555473221057053 + 0.22802714374227953 * d;
    const float64 f = 1.6279179861529427 + 0.23089572016760598 * d;
    const float64 dd = 5.198467889454092 + 0.21276871030531727 * d;
    const float64 s = 6.23999591310851 + 0.01720196961851392 * d;

    // The series is in arc seconds; kArcSecond turns the sum into radians before it is added to
    // l0.
    const float64 dl = (22640 * std::sin(m) - 4586 * std::sin(m - 2 * dd) + 2370 * std::sin(2 * dd)
                        + 769 * std::sin(2 * m) - 668 * std::sin(s) - 412 * std::sin(2 * f)
                        - 212 * std::sin(2 * m - 2 * dd) - 206 * std::sin(m + s - 2 * dd)
                        + 192 * std::sin(m + 2 * dd) - 165 * std::sin(s - 2 * dd) + 148 * std::sin(m - s)
                        - 125 * std::sin(dd) - 110 * std::sin(m + s) - 55 * std::sin(2 * f - 2 * dd))
                       * kArcSecond;
    const float64 l = l0 + dl;
    const float64 inner = f + dl + (412 * std::sin(2 * f) + 541 * std::sin(s)) * kArcSecond;
    const float64 b = (18520 * std::sin(inner) - 526 * std::sin(f - 2 * dd) + 44 * std::sin(f + m - 2 * dd)
                       - 31 * std::sin(f - m - 2 * dd) - 25 * std::sin(f - 2 * m) - 23 * std::sin(f + s - 2 * dd)
                       + 21 * std::sin(f - m) + 11 * std::sin(f - s - 2 * dd))
                      * kArcSecond;
    // Only the moon's result gets a distance; SunPosition leaves the field as zvsky_position sets
    // it.
    const float64 distance = 1000.0 * (385000 - 20905 * std::cos(m) - 3699 * std::cos(2 * dd - m)
                                       - 2956 * std::cos(2 * dd) - 570 * std::cos(2 * m)
                                       + 246 * std::cos(2 * m - 2 * dd) - 205 * std::cos(s - 2 * dd)
                                       - 171 * std::cos(m + 2 * dd) - 152 * std::cos(m + s - 2 * dd));

    const float64 e = Obliquity(d);
    const float64 ra = WrapAngle(std::atan2(std::cos(b) * std::sin(l) * std::cos(e) - std::sin(b) * std::sin(e),
                                            std::cos(b) * std::cos(l)));
    const float64 dec = std::asin(std::clamp(std::cos(b) * std::sin(l) * std::sin(e) + std::sin(b) * std::cos(e), -1.0, 1.0));
    zvsky_position p = EquatorialToHorizontal(t, d, ra, dec, longitude, latitude);
    p.distance = distance;
    return p;
}

zvvector3d zvskydome::LocalDirection(const zvsky_position& p)
{
    // e is the elevation in radians and a the azimuth turned back a quarter turn, giving x east, y
    // north, z up: azimuth 0 gives (0, cos e, sin e), north; azimuth 90 gives (cos e, 0, sin e),
    // east.
    const float64 e = (90.0 - p.zenith) * kDegree;
    const float64 a = p.azimuth * kDegree - zvmath::kPi / 2.0;
    return {std::cos(a) * std::cos(e), -std::sin(a) * std::cos(e), std::sin(e)};
}

namespace
{
// Haze weight towards the sun's azimuth; a sun at the zenith has no azimuth and gives none.
float64 HazeWeight(const zvvector3d& s, const zvvector3d& v)
{
    const float64 horizontal = std::sqrt(s.x * s.x + s.y * s.y);
    if (horizontal <= 0.0)
        return 0.0;
    // Only the horizontal parts count; directions facing away from the sun's azimuth clamp to 0,
    // and squaring sharpens the falloff.
    const float64 h = std::max(0.0, (s.x * v.x + s.y * v.y) / horizontal);
    return h * h;
}
} // namespace

zvsky_rgb zvskydome::SkyColour(const zvvector3d& v, bool with_sun) const
{
    // Rebuilds the terms the constructor caches, so a direction shades the same here as from its
    // sample; v must be unit length, since v.z stands for cos t.
    const float64 a = 1.0 - v.z;
    sample s;
    s.direction = v;
    s.q = a * a * a;
    s.q2 = s.q * s.q;
    s.band = std::exp(-16.0 * v.z);
    return Shade(s, with_sun);
}

// The ambient integral leaves out the sun disc and glow.
zvsky_rgb zvskydome::SkySampleColour(const sample& s) const { return Shade(s, false); }

zvsky_rgb zvskydome::Shade(const sample& sample_in, bool with_sun) const
{
    const zvvector3d& v = sample_in.direction;
    const zvvector3d& s = unit_local_sun;
    // u is the cosine between view and sun, clamped so the half-sky facing away gets no halo or
    // sun.
    const float64 u = std::max(0.0, Dot(s, v));
    zvsky_rgb c = Add(Add(Scale(attenuated_gradient, 1.0 - v.z), attenuated_base), Scale(colour_table[kHalo], u * u));
    if (with_sun)
    {
        const zvvector3d diff{v.x - s.x, v.y - s.y, v.z - s.z};
        // pow(u, 54) confines the sun term to directions very near the sun; the glow falls off
        // with the straight distance between the two unit vectors.
        c = Add(c, Add(Scale(colour_table[kSun], std::pow(u, 54.0)), Scale(colour_table[kGlow], std::exp(-4.0 * Length(diff)))));
    }
    const float64 h = HazeWeight(s, v);
    const float64 hp = 1.0 - h;
    // Since q ≤ 1, q ≥ q², so haze rises faster toward the horizon on the sun's side.
    const float64 j = sample_in.q2 * hp + sample_in.q * h;
    c = Mix(Mix(colour_table[kHazeToward], h, colour_table[kHazeAway], hp), j, c, 1.0 - j);
    const float64 k = sample_in.band;
    // At the horizon q and band are both 1, so j = 1 and the result is entirely the band colour;
    // at the zenith both are near 0 and the result is almost c.
    return Mix(Mix(colour_table[kBandToward], h, colour_table[kBandAway], hp), k, c, 1.0 - k);
}

zvsky_rgb zvskydome::UpdateAmbient(bool incremental)
{
    zvsky_rgb e;
    if (!incremental)
    {
        for (int i = 0; i < kRings; ++i)
        {
            zvsky_rgb ring;
            for (int j = 0; j < kAzimuths; ++j)
                ring = Add(ring, SkySampleColour(samples_[i * kAzimuths + j]));
            e = Add(e, Scale(ring, ring_weights_[i]));
        }
    }
    else
    {
        zvsky_rgb a;
        float64 total = 0.0;
        // The result is 1% of the batch's weighted mean (times pi) plus 99% of the old value: an
        // old 100 with a batch mean of 200 gives 101.
        for (int n = 0; n < 10; ++n)
        {
            // Elevation h is uniform in [0, pi/2); the weight sin h cos h matches the
            // constructor's ring weights.
            const float64 h = zvrandom::Uniform() * zvmath::kPi / 2.0;
            const float64 p = 2.0 * zvmath::kPi * zvrandom::Uniform();
            const float64 t = std::sin(h) * std::cos(h);
            a = Add(a, Scale(SkyColour({std::cos(p) * std::cos(h), std::sin(p) * std::cos(h), std::sin(h)}, false), zvmath::kPi * t));
            total += t;
        }
        // Ten samples near the horizon can all weigh nothing: keep the old estimate then.
        e = total > 0.0 ? Mix(a, 0.01 / total, ambient_irradiance, 0.99) : ambient_irradiance;
    }
    // Kept for the next incremental call and for UpdateSkyState's ambient light.
    ambient_irradiance = e;
    return e;
}

void zvskydome::ComputeColourTable(const zvvector3d& local_sun_vector, float64 altitude)
{
    const float64 length = Length(local_sun_vector);
    // A zero vector falls back to straight up instead of dividing by zero.
    unit_local_sun = length > 0.0 ? Scale(local_sun_vector, 1.0 / length) : zvvector3d{0.0, 0.0, 1.0};
    // The day tables apply until the unit sun is 0.05 below the horizon.
    const float64 h = unit_local_sun.z + 0.05;
    zvsky_rgb* t = colour_table;
    float64 light = 0.0;
    if (h >= 0.0)
    {
        static const zvsky_rgb high[kColourCount] = {
            {408.4, 916.8, 2416}, {1342, 2657.7, 6391.7}, {329.6, 1103.8, 3229.4}, {12232.3, 12232.2, 12478.4},
            {14926.2, 16487.6, 19333}, {7726.2, 12122.2, 18032.6}, {11054.3, 16339, 24793.9},
            {6000, 9000, 12000}, {7500, 11250, 15000}, {0, 0, 0}};
        static const zvsky_rgb low[kColourCount] = {
            {683.2, 1554.6, 2686.2}, {1453.2, 2821.8, 5450.4}, {2976.2, 3236.1, 3940.1}, {20000, 15000, 5000},
            {0, 0, 0}, {5508.7, 6063.1, 5574.8}, {23107.3, 17158.9, 8763.8},
            {4000, 3300, 2660}, {27000, 7000, 2000}, {0, 0, 0}};
        // f weights the low-sun table: at h = 0 it is 1, all low colours scaled by 0.025; at h = 1
        // it is about 0.018, nearly all high colours scaled by 1.025.
        const float64 f = std::exp(-4.0 * h);
        for (int i = 0; i < kColourCount; ++i)
            t[i] = Scale(Mix(high[i], 1.0 - f, low[i], f), h + 0.025);
        // light sets the grey mixed in below; at h = 0 it is 0.25 × 0.1 = 0.025.
        light = (0.75 * h + 0.25) * (4.0 * h + 0.1);
    }
    else
    {
        // a fades the twilight terms quickly as h drops, d more slowly, c darkens everything, and
        // o ramps from 0 at h = -0.025 to 1 at h = -0.275.
        const float64 a = std::exp(40.0 * h), f = 1.0 - a;
        const float64 d = std::exp(4.0 * h), e = 1.0 - d;
        const float64 c = 0.975 * std::exp(16.0 * h) + 0.025;
        const float64 o = std::clamp(-0.1 - 4.0 * h, 0.0, 1.0), tt = 1.0 - o;
        const float64 u = 73.15 * tt + 60.5 * o, v = 65.45 * tt + 71.5 * o, w = 61.6 * tt + 82.5 * o;
        t[kBase] = {(27.5 * f + 17.08 * a) * c, (41.8 * f + 38.865 * a) * c, (60.5 * f + 67.155 * a) * c};
        t[kGradient] = {(67.1 * f + 36.33 * a) * c, (85.25 * f + 70.545 * a) * c, (107.8 * f + 136.26 * a) * c};
        t[kHalo] = {(34.1 * f + 74.405 * a) * c, (40.15 * f + 80.9025 * a) * c, (50.6 * f + 98.5025 * a) * c};
        t[kSun] = {500 * a * c, 375 * a * c, 125 * a * c};
        t[kGlow] = {0, 0, 0};
        t[kHazeAway] = {(181.5 * f + 137.7175 * a) * c, (148.5 * f + 151.5775 * a) * c, (121 * f + 139.37 * a) * c};
        t[kHazeToward] = {((242 * d + 181.5 * e) * f + 577.6825 * a) * c, ((181.5 * d + 148.5 * e) * f + 428.9725 * a) * c,
                          ((30.25 * d + 121 * e) * f + 219.095 * a) * c};
        t[kBandAway] = {(u * f + 100 * a) * c, (v * f + 82.5 * a) * c, (w * f + 66.5 * a) * c};
        t[kBandToward] = {(((137.5 * tt + 110 * o) * d + u * e) * f + 675 * a) * c,
                          (((44 * tt + 137.5 * o) * d + v * e) * f + 175 * a) * c,
                          (((11 * tt + 165 * o) * d + w * e) * f + 50 * a) * c};
        // The moon colour is non-zero only here; the day tables end with zero.
        t[kMoon] = {24.75 * f, 27.5 * f, 30.25 * f};
        light = 0.024375 * std::exp(16.0 * h) + 0.000625;
    }

    // q is the share of the clear colour kept: 1 - overcast at altitude 0, 1 - overcast/2 at 1250
    // since 6.4e-7 × 1250² = 1, nearing 1 higher up.
    const float64 q = 1.0 - overcast / (6.4e-7 * altitude * altitude + 1.0);
    const float64 grey = light * (1.0 - q);
    const zvsky_rgb one{1.0, 1.0, 1.0};
    // The lost share becomes grey in proportion to light; the gradient gets negative grey,
    // flattening an overcast sky from horizon to zenith.
    t[kBase] = Mix(t[kBase], q, one, 5000.0 * grey);
    t[kGradient] = Mix(t[kGradient], q, one, -3000.0 * grey);
    for (int i : {kHalo, kSun, kGlow, kMoon})
        t[i] = Scale(t[i], q);
    for (int i : {kHazeAway, kHazeToward, kBandAway, kBandToward})
        t[i] = Mix(t[i], q, one, 2000.0 * grey);

    // UpdateSky's UpdateAmbient shades with these unscaled values; UpdateSkyState later replaces
    // them with altitude-attenuated ones.
    attenuated_base = t[kBase];
    attenuated_gradient = t[kGradient];
    attenuated_halo = t[kHalo];
    attenuated_sun = t[kSun];
}

zvsky_rgb zvskydome::ConvertColour(const zvsky_rgb& c) const
{
    zvsky_rgb x{c.x * tone_balance.x, c.y * tone_balance.y, c.z * tone_balance.z};
    const float64 g = (x.x + x.y + x.z) * 0.3333;
    const float64 p = tone_mapping.x, q = tone_mapping.y;
    auto map = [&](float64 v) {
        // With tone_balance.w at 0, as UpdateSkyState sets it, v is unchanged; the map then sends
        // 0 to 0, 1 to 1 and large values toward 1/0.85.
        v = (v - g) * tone_balance.w + v;
        return v / (v * q + p);
    };
    return {map(x.x), map(x.y), map(x.z)};
}

float64 zvskydome::SetSkyDomeFactor(float64 factor)
{
    // Out-of-range factors are clamped; 0.125 gives clearness 0.5 and overcast 0.5.
    clearness = std::cbrt(std::clamp(factor, 0.0, 1.0));
    overcast = std::clamp(1.0 - clearness, 0.0, 1.0);
    return clearness;
}

void zvskydome::UpdateSkyState(const zvvector3d& camera_position)
{
    float64 altitude = zvgeo::Altitude(camera_position);
    // The negated test also catches NaN, which then falls back to 1000.
    if (!(altitude > -1000.0 && altitude < 1e6))
        altitude = 1000.0;
    // Rebuilt for the camera's altitude, replacing the table UpdateSky made for the observer's
    // position.
    ComputeColourTable(local_sun, altitude);

    const float64 h = unit_local_sun.z + 0.05;
    const zvsky_rgb& irr = ambient_irradiance;
    const float64 clear3 = std::pow(1.0 - overcast, 3.0);
    if (h >= 0.0)
    {
        // m grows as the sun sinks: at h = 1.05, sun overhead, luminance_value is 43000; at h = 0
        // m is 40 and luminance_value 1000, the value the lower branches fix.
        const float64 m = 1.0 / (h + 0.025);
        luminance_value = 40000.0 / m;
        const float64 k = kInversePi / luminance_value;
        // Each channel falls off with m at its own rate, z fastest; k makes the lights relative to
        // luminance_value.
        diffuse_light = {133800.0 * std::exp(-0.15 * m) * k, 133800.0 * std::exp(-0.2 * m) * k,
                         133800.0 * std::exp(-0.3 * m) * k, k};
        const float64 s = (irr.x + irr.y + irr.z) / 6.0;
        // Taken before diffuse is scaled by clear3, so overcast moves a tenth of the unscaled
        // direct light into ambient while direct light falls as (1 - overcast)³.
        const zvvector4d extra = Scale4(diffuse_light, 0.1 * overcast);
        ambient_light = {(0.5 * irr.x + s) * k + extra.x, (0.5 * irr.y + s) * k + extra.y,
                         (0.5 * irr.z + s) * k + extra.z, k + extra.w};
        diffuse_light = Scale4(diffuse_light, clear3);
        specular_light = {4.0 * diffuse_light.x, 4.0 * diffuse_light.y, 4.0 * diffuse_light.z, 1.0};
        diffuse_light.w = 1.0;
        ambient_light.w = 1.0;
        star_brightness = 0.0;
        light_direction = world_sun;
        sun_visibility = (1.0 - overcast) * (1.0 - overcast);
    }
    else
    {
        luminance_value = 1000.0;
        if (h > -0.025)
        {
            // g reaches 0 at h = -0.025, the lower bound of this branch.
            const float64 g = 0.012732395447351628 * h + 0.0003183098861837907;
            diffuse_light = Scale4({331.65704123795877 * g, 44.88489961335608 * g, 0.8220956128753145 * g, g}, clear3);
            diffuse_light.w = 1.0;
            specular_light = {4.0 * diffuse_light.x, 4.0 * diffuse_light.y, 4.0 * diffuse_light.z, 1.0};
            light_direction = world_sun;
            const float64 k = kInversePi / 1000.0;
            ambient_light = {k * irr.x, k * irr.y, k * irr.z, k};
        }
        else
        {
            const float64 darkness = std::clamp(-0.1 - 4.0 * h, 0.0, 1.0);
            ambient_light = Scale4({irr.x, irr.y, irr.z, 1.0}, 0.0003183098861837907);
            // Moonlight grows with the moon's height and with darkness; the specular channels
            // weigh it 3, 4 and 5.
            const float64 n = std::clamp(local_moon.z, 0.0, 1.0) * darkness * 0.07;
            diffuse_light = Scale4({n, n, n, 1.0}, clear3);
            specular_light = {3.0 * diffuse_light.x, 4.0 * diffuse_light.y, 5.0 * diffuse_light.z, 1.0};
            light_direction = world_moon;
        }
        sun_visibility = 0.0;
        // Uses the raw local_sun; a clear sky with z = -0.25 gives -6 × -0.25 = 1.5, the cap.
        star_brightness = std::min(1.5, -6.0 * (1.0 - overcast) * local_sun.z);
    }
    tone_mapping = {0.15, 0.85, 0.0, 0.0};
    tone_balance = {1.6, 1.5, 1.4, 0.0};

    zvvector3d flat{unit_local_sun.x, unit_local_sun.y, 0.0};
    const float64 flat_length = Length(flat);
    // A sun straight up has no azimuth, so north stands in.
    flat = flat_length > 0.0 ? Scale(flat, 1.0 / flat_length) : zvvector3d{0.0, 1.0, 0.0};
    horizon_away = Scale(SkyColour({-flat.x, -flat.y, 0.0}, true), 1.0 / luminance_value);
    horizon_toward = Scale(SkyColour(flat, true), 1.0 / luminance_value);

    // a1 halves the sky colours at altitude 5000, a2 the sun at 1250.
    const float64 a1 = 1.0 / (2e-4 * altitude + 1.0);
    const float64 a2 = 1.0 / (8e-4 * altitude + 1.0);
    attenuated_base = Scale(colour_table[kBase], a1);
    attenuated_gradient = Scale(colour_table[kGradient], a1);
    attenuated_halo = Scale(colour_table[kHalo], a1);
    attenuated_sun = Scale(colour_table[kSun], a2);

    // From 5e-6 under a clear sky to 0.001005 fully overcast.
    fog_strength = 0.001 * overcast * overcast + 5e-6;
    converted_horizon_away = ConvertColour(horizon_away);
    converted_horizon_toward = ConvertColour(horizon_toward);
}

namespace
{
zvvector3d LocalToWorld(const zvvector3d& position, const zvvector3d& v)
{
    const zvvector3d up = Scale(position, 1.0 / Length(position));
    // Local x, y, z map to east, north and up at the position.
    return Add(Add(Scale(zvgeo::EastVector(position), v.x), Scale(zvgeo::NorthVector(position), v.y)), Scale(up, v.z));
}

float64 DistanceSquared(const zvvector3d& a, const zvvector3d& b)
{
    const zvvector3d d{a.x - b.x, a.y - b.y, a.z - b.z};
    return Dot(d, d);
}
} // namespace

bool zvsky_updater::UpdateSky(zvskydome* sky, const zvsky_datetime& t, float64 longitude, float64 latitude)
{
    const zvvector3d position = zvgeo::LonLatToPosition(longitude * kDegree, latitude * kDegree);
    bool refresh = false;
    // In magnitude: the remembered date starts far in the future, and going back in time changes
    // the sky as much as going forward.
    if (std::fabs(zvskydome::TimeDifference(t, refresh_date_time)) > 60.0)
    {
        refresh_date_time = t;
        refresh = true;
    }
    // 2.25e8 is 15000 squared.
    if (DistanceSquared(position, refresh_position) > 2.25e8)
    {
        refresh_position = position;
        refresh = true;
    }
    // The refresh flags are still updated without a sky, so this call can check for change alone.
    if (!sky)
        return refresh;

    // Sun and moon are recomputed on every call with a sky; the return value only reports whether
    // a refresh threshold was crossed.
    sky->local_sun = zvskydome::LocalDirection(zvskydome::SunPosition(t, longitude, latitude));
    sky->local_moon = zvskydome::LocalDirection(zvskydome::MoonPosition(t, longitude, latitude));
    sky->date_time = t;
    sky->world_sun = LocalToWorld(position, sky->local_sun);
    sky->world_moon = LocalToWorld(position, sky->local_moon);
    sky->ComputeColourTable(sky->local_sun, zvgeo::Altitude(position));

    // Incremental only within 30 s and 1000 units (1e6 = 1000²) of the last ambient update;
    // otherwise UpdateAmbient sums the full sample grid.
    const bool incremental = std::fabs(zvskydome::TimeDifference(t, sky->last_ambient_date_time)) <= 30.0
                             && DistanceSquared(position, sky->last_ambient_position) <= 1e6;
    sky->last_ambient_date_time = t;
    sky->last_ambient_position = position;
    sky->UpdateAmbient(incremental);
    return refresh;
}

zvsky_parameters zvskydome::SkyParameters(const zvvector3d& camera_position) const
{
    const float64 k = 1.0 / luminance_value;
    zvsky_parameters p;
    p.sun_position = world_sun;
    p.moon_position = world_moon;
    const float64 length = Length(camera_position);
    p.zenith_direction = length > 0.0 ? Scale(camera_position, 1.0 / length) : zvvector3d{0.0, 0.0, 1.0};
    p.base_luminance = Scale(attenuated_base, k);
    // The gradient uniform carries base plus gradient.
    p.base_gradient = Scale(Add(attenuated_base, attenuated_gradient), k);
    p.sun_halo = Scale(attenuated_halo, k);
    p.sun = Scale(attenuated_sun, k);
    p.moon = Scale(colour_table[kMoon], k);
    p.world_orientation = zvgeo::LocalFrame(camera_position);
    return p;
}

zvmatrix4d zvskydome::DomeModel(const zvvector3d& camera_position, int32 pass_kind)
{
    const zvmatrix3d frame = zvgeo::LocalFrame(camera_position);
    zvmatrix4d model = zvmatrix4d::Identity();
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            model(row, column) = frame(row, column);
    // Only pass kind 3 puts the negated camera position into elements 12 to 14; other passes leave
    // no translation, so with SetModel's rotation-only view the dome stays centred on the eye.
    if (pass_kind == 3)
    {
        model.m[12] = -camera_position.x;
        model.m[13] = -camera_position.y;
        model.m[14] = -camera_position.z;
    }
    return model;
}

zvmatrix4d zvskydome::DiscModel(const zvvector3d& world_direction)
{
    zvmatrix4d model = zvmatrix4d::Identity();
    // The disc sits 100 units along the direction with no rotation.
    model.m[12] = 100.0 * world_direction.x;
    model.m[13] = 100.0 * world_direction.y;
    model.m[14] = 100.0 * world_direction.z;
    return model;
}
