/*
 * Checks zvskydome piece by piece: constructor defaults and the hemisphere sample table, date
 * arithmetic, sun and moon positions, local directions, the ambient integral, per-direction sky
 * colour, and the colour table for day, night and overcast. It also covers the sky state derived
 * from the sun's height and the camera's altitude, the colour conversion, the updater's refresh
 * rule and the drawing matrices. Helpers build a unit direction from a sky position, measure
 * angles in degrees, place the sun at an elevation due north, and put the camera above latitude 0,
 * longitude 0, where up is the earth's x axis.
 */
#include "scene/zvskydome.h"

#include "foundation/zvgeo.h"
#include "foundation/zvmath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
zvvector3d Unit(const zvsky_position& p) { return zvskydome::LocalDirection(p); }

float64 AngleDegrees(const zvvector3d& a, const zvvector3d& b)
{
    const float64 c = a.x * b.x + a.y * b.y + a.z * b.z;
    // The dot product is clamped into [-1, 1] so rounding cannot push acos outside its domain.
    return std::acos(std::fmax(-1.0, std::fmin(1.0, c))) * 180.0 / zvmath::kPi;
}

zvvector3d SunAtElevation(float64 degrees)
{
    const float64 e = degrees * zvmath::kPi / 180.0;
    return {0.0, std::cos(e), std::sin(e)};
}

// Above the sphere at latitude 0 / longitude 0.
zvvector3d CameraAt(float64 altitude) { return {zvgeo::kEarthRadius + altitude, 0.0, 0.0}; }
} // namespace

TEST(SkyDome, ConstructorDefaultsAndSampleTable)
{
    zvskydome sky;
    EXPECT_DOUBLE_EQ(sky.luminance_value, 40000.0);
    EXPECT_DOUBLE_EQ(sky.star_brightness, 0.0);
    EXPECT_DOUBLE_EQ(sky.colour_table[zvskydome::kGlow].z, 19333.0);
    EXPECT_DOUBLE_EQ(sky.colour_table[zvskydome::kBandAway].y, 8000.0);
    EXPECT_DOUBLE_EQ(sky.horizon_away.x, 0.733);
    EXPECT_EQ(sky.date_time.year, 2001);
    EXPECT_EQ(sky.last_ambient_date_time.year, 2000);
    EXPECT_DOUBLE_EQ(sky.last_ambient_position.x, 1.0);

    // Ring i lies at polar angle i·pi/128 from the zenith, and azimuth index j at j·pi/128. Ring
    // 10, index 64 is therefore 14.06 degrees from the zenith towards +y. The ring weight is
    // proportional to sin t cos t; q is (1 - cos t)³, q2 is q², and the band is exp(-16 cos t).
    const float64 t = 10 * zvmath::kPi / 128;
    EXPECT_NEAR(sky.RingWeight(10), 0.0006023928467461766 * std::sin(t) * std::cos(t), 1e-15);
    const zvskydome::sample& s = sky.Sample(10, 64);  // azimuth pi / 2
    EXPECT_NEAR(s.direction.x, 0.0, 1e-12);
    EXPECT_NEAR(s.direction.y, std::sin(t), 1e-12);
    EXPECT_NEAR(s.q, std::pow(1 - std::cos(t), 3), 1e-15);
    EXPECT_NEAR(s.q2, std::pow(1 - std::cos(t), 6), 1e-15);
    EXPECT_NEAR(s.band, std::exp(-16 * std::cos(t)), 1e-15);
}

TEST(SkyDome, TimeDifferenceCountsOnlyTheFirstDifferingField)
{
    struct row { zvsky_datetime a, b; float64 seconds; };
    const row rows[] = {
        {{2001, 3, 1, 0.0}, {2000, 12, 31, 23.0}, 31536000.0},
        {{2014, 5, 1, 0.0}, {2014, 3, 31, 23.0}, 2 * 2592000.0},
        {{2014, 3, 1, 0.0}, {2014, 3, 3, 0.0}, -2 * 86400.0},
        {{2014, 3, 1, 12.5}, {2014, 3, 1, 12.0}, 1800.0},
    };
    // Only the first field that differs counts, and each has a fixed length: a year is 365 days, a
    // month 30 days, a day 86400 s. Later fields are ignored, and the sign follows a minus b. So
    // the first row is exactly one year even though the dates are only months apart.
    for (const row& r : rows)
        EXPECT_DOUBLE_EQ(zvskydome::TimeDifference(r.a, r.b), r.seconds);
}

TEST(SkyDome, DayNumberFromJ2000)
{
    // Day 0 is the epoch's noon, and the midnight before it is -0.5. The leap February puts the
    // first of March at 31 + 29 = 60 days.
    EXPECT_DOUBLE_EQ(zvskydome::DayNumber({2000, 1, 1, 12.0}), 0.0);
    EXPECT_DOUBLE_EQ(zvskydome::DayNumber({2000, 1, 1, 0.0}), -0.5);
    EXPECT_DOUBLE_EQ(zvskydome::DayNumber({2000, 3, 1, 12.0}), 60.0);  // leap February
    EXPECT_DOUBLE_EQ(zvskydome::DayNumber({1999, 12, 31, 12.0}), -1.0);
}

TEST(SkyDome, SunPositionMatchesReferenceValue)
{
    // An azimuth near 180 is due south in the east-north-up frame, where azimuth 0 is north and 90
    // is east.
    const zvsky_position p = zvskydome::SunPosition({2014, 3, 21, 11.5}, 8.0, 47.0);
    EXPECT_NEAR(p.zenith, 46.709, 0.01);
    EXPECT_NEAR(p.azimuth, 178.214, 0.01);
}

TEST(SkyDome, MoonAgainstSunAtFullAndNewMoon)
{
    const zvsky_datetime full{2014, 3, 16, 17.0 + 8.0 / 60.0};
    const zvsky_datetime fresh{2014, 3, 30, 18.75};
    // At full moon, sun and moon stand more than 175 degrees apart; at new moon, within 5 degrees.
    EXPECT_GT(AngleDegrees(Unit(zvskydome::SunPosition(full, 8, 47)), Unit(zvskydome::MoonPosition(full, 8, 47))), 175.0);
    EXPECT_LT(AngleDegrees(Unit(zvskydome::SunPosition(fresh, 8, 47)), Unit(zvskydome::MoonPosition(fresh, 8, 47))), 5.0);
}

TEST(SkyDome, MoonDistanceStaysInItsRangeOverAYear)
{
    float64 lowest = 1e12, highest = 0.0;
    for (int day = 0; day < 365; ++day)
    {
        // Months 1 to 12, days 1 to 28 and varied hours spread the samples over the year. The
        // bounds are distances in metres.
        const zvsky_datetime t{2014, 1 + day / 31 % 12, 1 + day % 28, (day * 7) % 24 + 0.5};
        const float64 d = zvskydome::MoonPosition(t, 0.0, 0.0).distance;
        lowest = std::fmin(lowest, d);
        highest = std::fmax(highest, d);
    }
    EXPECT_GT(lowest, 356000e3);
    EXPECT_LT(highest, 407000e3);
    EXPECT_LT(lowest, 360000e3);  // the sweep reaches near perigee and apogee
    EXPECT_GT(highest, 404000e3);
}

TEST(SkyDome, LocalDirectionIsEastNorthUp)
{
    // The first field is the azimuth, clockwise from north, and the second the zenith angle, both
    // in degrees. The result is (sin z sin a, sin z cos a, cos z), so 225 / 90 points south-west
    // on the horizon.
    const zvvector3d east = zvskydome::LocalDirection({90.0, 90.0, 0.0});
    EXPECT_NEAR(east.x, 1.0, 1e-12);
    const zvvector3d north = zvskydome::LocalDirection({0.0, 60.0, 0.0});
    EXPECT_NEAR(north.x, 0.0, 1e-12);
    EXPECT_NEAR(north.y, std::sqrt(3.0) / 2, 1e-12);
    EXPECT_NEAR(north.z, 0.5, 1e-12);
    const zvvector3d south_west = zvskydome::LocalDirection({225.0, 90.0, 0.0});
    EXPECT_NEAR(south_west.x, -std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(south_west.y, -std::sqrt(0.5), 1e-12);
}

TEST(SkyDome, UniformSkyIntegratesToPi)
{
    zvskydome sky;
    for (zvsky_rgb& c : sky.colour_table)
        c = {1.0, 1.0, 1.0};
    sky.attenuated_base = {1.0, 1.0, 1.0};
    sky.attenuated_gradient = {};
    sky.colour_table[zvskydome::kHalo] = {};
    sky.unit_local_sun = {0.0, 0.6, 0.8};
    // With every table colour 1, no gradient and no halo, the cosine-weighted sum over the
    // hemisphere must come within 0.001 of pi for x. For y it gives 3.14096.
    const zvsky_rgb e = sky.UpdateAmbient(false);
    EXPECT_NEAR(e.x, zvmath::kPi, 0.001);
    EXPECT_NEAR(e.y, 3.14096, 1e-5);
    EXPECT_DOUBLE_EQ(sky.ambient_irradiance.z, e.z);

    // An incremental step of a uniform sky keeps the converged value.
    const zvsky_rgb again = sky.UpdateAmbient(true);
    // The incremental step blends 1 % of a new estimate into the stored value: 0.99 × old + 0.01 ×
    // pi.
    EXPECT_NEAR(again.x, e.x * 0.99 + 0.01 * zvmath::kPi, 1e-9);
}

TEST(SkyDome, ZenithHoldsOnlyTheBandRemainder)
{
    zvskydome sky;
    sky.unit_local_sun = {0.0, 0.6, 0.8};
    sky.attenuated_base = {1.0, 2.0, 3.0};
    sky.attenuated_gradient = {5.0, 5.0, 5.0};
    sky.colour_table[zvskydome::kHalo] = {0.0, 0.0, 0.0};
    sky.colour_table[zvskydome::kBandAway] = {1000.0, 2000.0, 4000.0};
    // Straight up, cos t = 1, so the band weight is exp(-16) and the base fills the rest. The
    // gradient of 5 does not appear at the zenith.
    const zvsky_rgb c = sky.SkyColour({0.0, 0.0, 1.0}, false);
    const float64 k = std::exp(-16.0);
    EXPECT_NEAR(c.x, 1000.0 * k + 1.0 * (1 - k), 1e-9);
    EXPECT_NEAR(c.z, 4000.0 * k + 3.0 * (1 - k), 1e-9);
}

TEST(SkyDome, SunTermsOnlyWithSun)
{
    zvskydome sky;
    sky.ComputeColourTable(SunAtElevation(30.0), 0.0);
    const zvvector3d towards = sky.unit_local_sun;
    const zvsky_rgb with = sky.SkyColour(towards, true);
    const zvsky_rgb without = sky.SkyColour(towards, false);
    // Towards the sun: u = 1 and |v - s| = 0; the haze weight is the squared horizontal length.
    const float64 h = towards.y * towards.y;
    const float64 q = std::pow(1.0 - towards.z, 3);
    const float64 j = 1.0 - (q * q * (1.0 - h) + q * h);  // share left after the haze
    const float64 k = std::exp(-16.0 * towards.z);
    EXPECT_NEAR(with.x - without.x,
                (sky.colour_table[zvskydome::kSun].x + sky.colour_table[zvskydome::kGlow].x) * j * (1.0 - k), 1e-6);
}

TEST(SkyDome, DayColourTableForLowSun)
{
    zvskydome sky;
    sky.ComputeColourTable(SunAtElevation(3.0), 0.0);
    // The height h is the elevation sine plus 0.05. f = exp(-4h) blends two columns of the table,
    // and the result is scaled by h + 0.025.
    const float64 h = std::sin(3.0 * zvmath::kPi / 180.0) + 0.05;
    EXPECT_NEAR(h, 0.10234, 1e-5);
    const float64 f = std::exp(-4 * h);
    EXPECT_NEAR(sky.colour_table[zvskydome::kBase].x, ((1 - f) * 408.4 + f * 683.2) * (h + 0.025), 1e-9);
    EXPECT_NEAR(sky.colour_table[zvskydome::kBandToward].z, ((1 - f) * 15000 + f * 2000) * (h + 0.025), 1e-9);
    // For this call, attenuated_sun takes the table's sun entry unchanged.
    EXPECT_DOUBLE_EQ(sky.attenuated_sun.y, sky.colour_table[zvskydome::kSun].y);
}

TEST(SkyDome, NightColourTableAndOvercastHaze)
{
    zvskydome sky;
    // With the sun straight down it is night: the moon entry is set and the base is dim.
    sky.ComputeColourTable({0.0, 0.0, -1.0}, 0.0);
    EXPECT_NEAR(sky.colour_table[zvskydome::kMoon].z, 30.25, 1e-9);
    EXPECT_NEAR(sky.colour_table[zvskydome::kBase].x, 27.5 * 0.025, 1e-4);

    // Factor 0 means full overcast. The night table then scales base, gradient and band by one
    // light level and drops the moon.
    sky.SetSkyDomeFactor(0.0);  // fully overcast
    sky.ComputeColourTable({0.0, 0.0, -1.0}, 0.0);
    const float64 light = 0.024375 * std::exp(16.0 * -0.95) + 0.000625;
    EXPECT_NEAR(sky.colour_table[zvskydome::kBase].x, 5000 * light, 1e-9);
    EXPECT_NEAR(sky.colour_table[zvskydome::kGradient].y, -3000 * light, 1e-9);
    EXPECT_NEAR(sky.colour_table[zvskydome::kMoon].x, 0.0, 1e-12);
    EXPECT_NEAR(sky.colour_table[zvskydome::kBandAway].z, 2000 * light, 1e-9);
}

TEST(SkyDome, SkyDomeFactor)
{
    zvskydome sky;
    // The factor is clamped: 0.125 gives 0.5, anything above 1 gives 1, and anything below 0 gives
    // 0. In each checked case, overcast is one minus the returned value.
    EXPECT_DOUBLE_EQ(sky.SetSkyDomeFactor(0.125), 0.5);
    EXPECT_DOUBLE_EQ(sky.overcast, 0.5);
    EXPECT_DOUBLE_EQ(sky.SetSkyDomeFactor(1.0), 1.0);
    EXPECT_DOUBLE_EQ(sky.overcast, 0.0);
    EXPECT_DOUBLE_EQ(sky.SetSkyDomeFactor(8.0), 1.0);
    EXPECT_DOUBLE_EQ(sky.SetSkyDomeFactor(-1.0), 0.0);
    EXPECT_DOUBLE_EQ(sky.overcast, 1.0);
}

TEST(SkyState, LowSunIsDayWithItsLuminance)
{
    zvskydome sky;
    sky.SetSkyDomeFactor(1.0);
    sky.local_sun = SunAtElevation(3.0);
    sky.world_sun = {0.0, 0.0, 1.0};
    // light_direction is taken from world_sun. Luminance is 40000 × (h + 0.025) with h = sin 3° +
    // 0.05 = 0.102336, giving 5093.4.
    sky.UpdateSkyState(CameraAt(0.0));
    const float64 h = std::sin(3.0 * zvmath::kPi / 180.0) + 0.05;
    EXPECT_NEAR(sky.luminance_value, 40000.0 * (h + 0.025), 1e-9);
    EXPECT_NEAR(sky.luminance_value, 5093.4, 0.1);
    EXPECT_DOUBLE_EQ(sky.sun_visibility, 1.0);
    EXPECT_DOUBLE_EQ(sky.star_brightness, 0.0);
    EXPECT_DOUBLE_EQ(sky.light_direction.z, 1.0);
    EXPECT_DOUBLE_EQ(sky.diffuse_light.w, 1.0);
    EXPECT_DOUBLE_EQ(sky.specular_light.x, 4.0 * sky.diffuse_light.x);
    EXPECT_DOUBLE_EQ(sky.tone_balance.x, 1.6);
    EXPECT_DOUBLE_EQ(sky.tone_mapping.y, 0.85);
    EXPECT_NEAR(sky.fog_strength, 5e-6, 1e-18);
    EXPECT_GT(sky.horizon_toward.x, sky.horizon_away.x);  // the sun side is brighter
}

TEST(SkyState, SunAtMinusPointZeroFiveIsStillDay)
{
    zvskydome sky;
    sky.SetSkyDomeFactor(1.0);
    // Here h = -0.05 + 0.05 = 0, so luminance is 40000 × 0.025 = 1000, and the sun still counts as
    // visible.
    sky.local_sun = {0.0, std::sqrt(1.0 - 0.0025), -0.05};
    sky.UpdateSkyState(CameraAt(0.0));
    EXPECT_NEAR(sky.luminance_value, 1000.0, 1e-9);
    EXPECT_DOUBLE_EQ(sky.sun_visibility, 1.0);
    // f = 1: the low-sun column alone, times 0.025.
    EXPECT_NEAR(sky.colour_table[zvskydome::kSun].x, 20000 * 0.025, 1e-6);
}

TEST(SkyState, NightStarsSaturateAndMoonLights)
{
    struct row { float64 up; float64 stars; };
    // Stars reach 0.6 at -0.1 and 1.5 from -0.25 down. The sun is then invisible, the light
    // direction comes from the world moon, and luminance stays at 1000.
    const row rows[] = {{-0.1, 0.6}, {-0.25, 1.5}, {-0.9, 1.5}};
    for (const row& r : rows)
    {
        zvskydome sky;
        sky.SetSkyDomeFactor(1.0);
        sky.local_sun = {0.0, std::sqrt(1.0 - r.up * r.up), r.up};
        sky.local_moon = {0.0, 0.0, 1.0};
        sky.world_moon = {1.0, 0.0, 0.0};
        sky.UpdateSkyState(CameraAt(0.0));
        EXPECT_NEAR(sky.star_brightness, r.stars, 1e-12) << r.up;
        EXPECT_DOUBLE_EQ(sky.sun_visibility, 0.0);
        EXPECT_DOUBLE_EQ(sky.light_direction.x, 1.0);
        EXPECT_DOUBLE_EQ(sky.luminance_value, 1000.0);
    }
    zvskydome sky;
    sky.SetSkyDomeFactor(1.0);
    sky.local_sun = {0.0, 0.0, -1.0};
    sky.local_moon = {0.0, 0.0, 1.0};
    sky.UpdateSkyState(CameraAt(0.0));
    // With the moon overhead and the sun straight down, the diffuse light is 0.07 and the specular
    // 0.35.
    EXPECT_NEAR(sky.diffuse_light.x, 0.07, 1e-12);
    EXPECT_NEAR(sky.specular_light.z, 0.35, 1e-12);
}

TEST(SkyState, OutOfRangeAltitudesCountAsOneKilometre)
{
    auto base_at = [](float64 altitude) {
        zvskydome sky;
        sky.SetSkyDomeFactor(0.125);
        sky.local_sun = SunAtElevation(20.0);
        sky.UpdateSkyState(CameraAt(altitude));
        return sky.attenuated_base.x;
    };
    // Altitudes outside the accepted range are treated as 1000 m, so -2000 and 2e6 match the 1000
    // m value. 500 m differs, showing that altitude does matter inside the range.
    const float64 reference = base_at(1000.0);
    EXPECT_DOUBLE_EQ(base_at(-2000.0), reference);
    EXPECT_DOUBLE_EQ(base_at(2.0e6), reference);
    EXPECT_NE(base_at(500.0), reference);
}

TEST(SkyState, ConvertColourUsesTheRoundedThird)
{
    zvskydome sky;
    sky.tone_mapping = {0.15, 0.85, 0.0, 0.0};
    sky.tone_balance = {1.6, 1.5, 1.4, 0.5};
    const zvsky_rgb c = sky.ConvertColour({1.0, 1.0, 1.0});
    // The mean of the three balance channels uses 0.3333, not an exact third. Each channel is
    // pushed away from that mean by the fourth balance value (0.5), then mapped through x / (0.85x
    // + 0.15).
    const float64 g = (1.6 + 1.5 + 1.4) * 0.3333;
    const float64 x = (1.6 - g) * 0.5 + 1.6;
    EXPECT_NEAR(c.x, x / (0.85 * x + 0.15), 1e-12);
}

TEST(SkyUpdate, CubeMapRefreshByTimeAndDistance)
{
    zvskydome sky;
    zvsky_updater updater;
    // A fresh updater's first call reports a refresh.
    EXPECT_TRUE(updater.UpdateSky(&sky, {2014, 3, 21, 12.0}, 8.0, 47.0));
    struct row { zvsky_datetime t; float64 longitude; bool refresh; };
    // 1 degree of latitude is about 111 km; 0.09 about 10 km; 0.18 about 20 km.
    const row rows[] = {
        {{2014, 3, 21, 12.0 + 30.0 / 3600}, 8.0, false},
        {{2014, 3, 21, 12.0 + 120.0 / 3600}, 8.0, true},
        {{2014, 3, 21, 12.0 + 120.0 / 3600}, 8.0 + 0.09 / std::cos(47.0 * zvmath::kPi / 180), false},
        {{2014, 3, 21, 12.0 + 120.0 / 3600}, 8.0 + 0.27 / std::cos(47.0 * zvmath::kPi / 180), true},
    };
    // Each row is measured from the last refresh: 30 s is not due and 120 s is. Then eastward
    // steps scaled by 1 / cos 47° are 0.09 and 0.27 degree of arc, about 10 km (not due) and 30 km
    // (due) from the refresh at 8.0.
    for (const row& r : rows)
        EXPECT_EQ(updater.UpdateSky(&sky, r.t, r.longitude, 47.0), r.refresh) << r.t.hours << " " << r.longitude;
}

TEST(SkyUpdate, PlacesSunAndMoonAndFillsTheAmbient)
{
    zvskydome sky;
    zvsky_updater updater;
    const zvsky_datetime t{2014, 3, 21, 11.5};
    // UpdateSky places the local and world sun, stores the time, fills the ambient and records the
    // time the ambient was computed.
    updater.UpdateSky(&sky, t, 8.0, 47.0);
    const zvsky_position sun = zvskydome::SunPosition(t, 8.0, 47.0);
    EXPECT_NEAR(sky.local_sun.z, std::cos(sun.zenith * zvmath::kPi / 180), 1e-12);
    EXPECT_EQ(sky.date_time.day, 21);
    // The world sun seen from the place has the local sun's elevation.
    const zvvector3d up = zvgeo::LonLatToPosition(8.0 * zvmath::kPi / 180, 47.0 * zvmath::kPi / 180);
    const float64 r = std::sqrt(up.x * up.x + up.y * up.y + up.z * up.z);
    EXPECT_NEAR((sky.world_sun.x * up.x + sky.world_sun.y * up.y + sky.world_sun.z * up.z) / r, sky.local_sun.z, 1e-9);
    EXPECT_GT(sky.ambient_irradiance.z, sky.ambient_irradiance.x);  // a blue sky
    EXPECT_EQ(sky.last_ambient_date_time.hours, 11.5);
}

TEST(SkyDraw, SkyParametersScaleByLuminance)
{
    zvskydome sky;
    sky.luminance_value = 2000.0;
    sky.attenuated_base = {200.0, 400.0, 600.0};
    sky.attenuated_gradient = {2.0, 2.0, 2.0};
    sky.attenuated_halo = {20.0, 0.0, 0.0};
    sky.attenuated_sun = {0.0, 40.0, 0.0};
    sky.colour_table[zvskydome::kMoon] = {0.0, 0.0, 10.0};
    sky.world_sun = {0.0, 1.0, 0.0};
    // Colours are divided by the luminance: 600 / 2000 = 0.3, 20 / 2000 = 0.01, 40 / 2000 = 0.02,
    // and the moon's 10 / 2000 = 0.005.
    const zvsky_parameters p = sky.SkyParameters(CameraAt(500.0));
    // At latitude 0, longitude 0 the zenith is the earth's x axis.
    EXPECT_DOUBLE_EQ(p.zenith_direction.x, 1.0);
    EXPECT_DOUBLE_EQ(p.sun_position.y, 1.0);
    EXPECT_DOUBLE_EQ(p.base_luminance.z, 0.3);
    EXPECT_DOUBLE_EQ(p.base_gradient.x, 0.101);
    EXPECT_DOUBLE_EQ(p.sun_halo.x, 0.01);
    EXPECT_DOUBLE_EQ(p.sun.y, 0.02);
    EXPECT_DOUBLE_EQ(p.moon.z, 0.005);
    EXPECT_NEAR(p.world_orientation(0, 2), 1.0, 1e-12);  // up column is the earth x axis here
}

TEST(SkyDraw, DomeFollowsTheEyeExceptForReflections)
{
    const zvvector3d eye = CameraAt(300.0);
    // With second argument 0 the translation stays zero, so the dome rides with the eye. With 3 it
    // is translated by minus the eye.
    const zvmatrix4d normal = zvskydome::DomeModel(eye, 0);
    const zvmatrix4d reflection = zvskydome::DomeModel(eye, 3);
    EXPECT_DOUBLE_EQ(normal.m[12], 0.0);
    EXPECT_DOUBLE_EQ(normal.m[14], 0.0);
    EXPECT_DOUBLE_EQ(reflection.m[12], -eye.x);
    EXPECT_NEAR(normal(0, 2), 1.0, 1e-12);
    EXPECT_NEAR(normal(1, 0), 1.0, 1e-12);  // east is the earth y axis at longitude 0
    // The disc sits 100 units out along the direction, so (0, 0.6, 0.8) gives a translation of (0,
    // 60, 80).
    const zvmatrix4d disc = zvskydome::DiscModel({0.0, 0.6, 0.8});
    EXPECT_DOUBLE_EQ(disc.m[13], 60.0);
    EXPECT_DOUBLE_EQ(disc.m[14], 80.0);
}
