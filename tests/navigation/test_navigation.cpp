// The navigation object: construction from a configured route, the searches, the magnetic
// variation and the route accessors that read the object.
#include "foundation/zvgeo.h"
#include "foundation/zvmath.h"
#include "navigation/zv_geogrids.h"
#include "nav_test_plans.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using navtest::navigation_ptr;
using zvtest::Narrow;

// Radians per degree, so the angular tolerances in the ILS cases can be written in degrees.
constexpr float64 kDegree = zvmath::kPi / 180;

// Builds an object from an untouched configuration, whose route holds no ways; the tests that use
// it fill the object's navaid lists directly.
navigation_ptr EmptyNavigation()
{
    zvnavigation_config config;
    return navigation_ptr(zvnavigation::Create(config.Route));
}

// Straight-line distance through the sphere between two map points placed at height 0, which is
// shorter than the arc along the surface; the identifier searches are expected to report exactly
// this value.
float64 Chord(const zvvector2d& a, const zvvector2d& b)
{
    const zvvector3d p = zvgeo::MapToPosition(a, 0);
    const zvvector3d q = zvgeo::MapToPosition(b, 0);
    return std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z));
}

// Longitude and latitude of a map point, through the sphere.
void LonLatOf(const zvvector2d& m, float64& longitude, float64& latitude)
{
    const zvvector3d p = zvgeo::MapToPosition(m, 0);
    // atan2 gives the longitude in (−π, π]; the latitude is the angle of z against the horizontal
    // radius, so the result does not depend on the sphere's size.
    longitude = std::atan2(p.y, p.x);
    latitude = std::atan2(p.z, std::sqrt(p.x * p.x + p.y * p.y));
}
}  // namespace

TEST(Navigation, NewObjectFromDefaultConfiguration)
{
    zvnavigation_config config;
    // One start way is enough for Create to build one leg and one segment from it.
    config.Route.Ways.Append(navtest::Start("gate", {30000, 40000}, {1, 0}));
    navigation_ptr navigation(zvnavigation::Create(config.Route));
    ASSERT_NE(navigation, nullptr);
    // Create leaves the configured route empty, so the ways moved into the object rather than
    // being copied.
    EXPECT_TRUE(config.Route.IsEmpty());
    EXPECT_EQ(config.Route.Legs.count, 0);

    zvnavigation& n = *navigation;
    // A new object's clock reads 27272.0; the ETA checks in this file expect the same value.
    EXPECT_EQ(n.GetTimeUtc(), 27272.0);
    for (float64 proposal : {n.GetTuneILSFrequency(), n.GetTuneILSCourse(), n.GetTuneNAV1Frequency(),
                             n.GetTuneNAV1Course(), n.GetTuneNAV2Frequency(), n.GetTuneNAV2Course(),
                             n.GetTuneADF1Frequency(), n.GetTuneADF2Frequency()})
        EXPECT_EQ(proposal, 0.0);
    EXPECT_TRUE(n.GetAirport().Identifier.IsEmpty());
    EXPECT_EQ(n.GetAirport().Uid, 0u);
    EXPECT_EQ(n.GetAirport().Runways.count, 0);
    // Counts cannot be negative, so a zero sum means all six navaid lists start empty.
    EXPECT_EQ(n.GetAirports().count + n.GetVORs().count + n.GetDMEs().count + n.GetNDBs().count +
                  n.GetILSs().count + n.GetWaypoints().count,
              0);
    // The diagonal sums to 3, as in the identity matrix.
    EXPECT_EQ(n.orientation.m[0] + n.orientation.m[4] + n.orientation.m[8], 3.0);
    ASSERT_NE(n.GetLoader(), nullptr);
    // The loader runs its own thread from construction on, which is why destroying the object at
    // the end must join it.
    EXPECT_TRUE(n.GetLoader()->HasThread());

    // The route moved in, belongs to the object and was rebuilt.
    EXPECT_EQ(n.GetRoute().Owner, &n);
    ASSERT_EQ(n.GetRoute().Ways.count, 1);
    ASSERT_EQ(n.GetRoute().Legs.count, 1);
    EXPECT_EQ(Narrow(n.GetRoute().GetFirstLegName()), "gate");
    EXPECT_EQ(n.GetRoute().Segments.count, 1);

    // The map position comes from the earth-centred position, not the stored map position.
    n.position = zvgeo::MapToPosition({20000, 30000}, 0);
    // A stale value: had GetMapPosition returned this field, x would read 1.
    n.map_position = {1, 2};
    EXPECT_NEAR(n.GetMapPosition().x, 20000, 1e-6);
    EXPECT_NEAR(n.GetMapPosition().y, 30000, 1e-6);

    navigation.reset();  // joins the loader; a hang or a crash fails here
}

TEST(Navigation, SearchByIdentifier)
{
    navigation_ptr navigation = EmptyNavigation();
    zvnavigation& n = *navigation;
    n.map_position = {30000, 40000};
    const float64 y = n.map_position.y;
    // Both beacons lie on the origin's map row, far to the east and near to the west, with offsets
    // from navtest::Units for 300000 and 10000 at row y.
    const zvvector2d far{30000 + navtest::Units(300000, y), y};
    const zvvector2d near{30000 - navtest::Units(10000, y), y};
    // Uid 1 is the far beacon and is appended first, so the expected order {4, 1} shows sorting by
    // distance, not by insertion; "ab" and "AB " show that case and a trailing space both count.
    const struct
    {
        const char* identifier;
        zvvector2d location;
        uint64 uid;
    } records[] = {{"AB", far, 1}, {"ab", near, 2}, {"AB ", near, 3}, {"AB", near, 4}, {"XY", near, 5}};
    for (const auto& r : records)
    {
        zvnav_ndb& ndb = n.GetNDBs().AppendNew();
        ndb.Identifier = zvstring(r.identifier);
        ndb.Location = r.location;
        ndb.Uid = r.uid;
        // Frequencies follow the uid so each result can be tied back to its record; the VORs add
        // 100 to the uid to tell the two lists apart.
        ndb.Frequency = 300000.0 + float64(r.uid);
        zvnav_vor& vor = n.GetVORs().AppendNew();
        vor.Identifier = zvstring(r.identifier);
        vor.Location = r.location;
        vor.Uid = r.uid + 100;
        vor.Frequency = 110000000.0 + float64(r.uid);
    }

    // "A" matches nothing, so there is no prefix matching, and the empty identifier finds nothing
    // either.
    const struct
    {
        const char* identifier;
        std::vector<uint64> uids;  // nearest first
    } cases[] = {{"AB", {4, 1}}, {"ab", {2}}, {"AB ", {3}}, {"A", {}}, {"QQ", {}}, {"", {}}};
    for (const auto& c : cases)
        for (bool vor : {false, true})
        {
            zvslist<zvnav_search_result> results;
            // A leftover entry: the count check below then proves each search clears the list
            // before filling it.
            results.AppendNew().Identifier = zvstring("left over");
            if (vor)
                n.FindVORsByIdentifier(zvstring(c.identifier), results);
            else
                n.FindNDBsByIdentifier(zvstring(c.identifier), results);
            ASSERT_EQ(results.count, int64(c.uids.size())) << c.identifier << " " << vor;
            for (size_t i = 0; i < c.uids.size(); ++i)
            {
                const zvnav_search_result& r = results[int64(i)];
                EXPECT_EQ(r.Uid, c.uids[i] + (vor ? 100 : 0)) << c.identifier << " " << i;
                EXPECT_EQ(Narrow(r.Identifier), c.identifier);
                EXPECT_EQ(r.Kind, zvstring(vor ? "VOR" : "NDB").Hash());
                // Identifier searches leave the bearing at 0.
                EXPECT_EQ(r.Bearing, 0.0);
                EXPECT_EQ(r.Frequency, (vor ? 110000000.0 : 300000.0) + float64(c.uids[i]));
                EXPECT_DOUBLE_EQ(r.Distance, Chord(n.map_position, r.Location));
            }
        }

    // The two "AB" beacons: 10 km and (a chord of nearly) 300 km away.
    zvslist<zvnav_search_result> results;
    n.FindNDBsByIdentifier(zvstring("AB"), results);
    ASSERT_EQ(results.count, 2);
    EXPECT_NEAR(results[0].Distance, 10000, 1);
    EXPECT_NEAR(results[1].Distance, 300000, 100);
    EXPECT_LT(results[1].Distance, 300000);
}

TEST(Navigation, AirportsInRange)
{
    navigation_ptr navigation = EmptyNavigation();
    zvnavigation& n = *navigation;
    const zvvector2d p{30000, 40000};
    // With offsets in map units, north at 6 is kept while edge at exactly 10 and beyond at √113 ≈
    // 10.6 are dropped, so the bound is strict.
    const float64 range = 10;
    const struct
    {
        const char* name;
        zvvector2d offset;
    } airports[] = {{"edge", {10, 0}}, {"north", {0, 6}}, {"southwest", {-3, -4}}, {"here", {0, 0}},
                    {"east", {2, 0}},  {"beyond", {-8, 7}}, {"southeast", {1, -1}}};
    uint64 uid = 1;
    for (const auto& a : airports)
    {
        zvnav_airport& airport = n.GetAirports().AppendNew();
        // Every airport gets the same identifier, yet each result's Identifier is checked against
        // the name, so airport results carry the airport's Name.
        airport.Identifier = zvstring("ID");
        airport.Name = zvstring(a.name);
        airport.Uid = uid++;
        airport.Location = {p.x + a.offset.x, p.y + a.offset.y};
    }
    const zvslist<zvnav_search_result> results = n.FindAirportsInRange(p, range);
    // Sorted by distance: 0, √2, 2, 5, 6. Bearings are the map angle of the offset, anticlockwise
    // from +x in [0, 2π): east 0, north π/2, southwest (−3, −4) atan(4/3) + π ≈ 4.07; the airport
    // on the point itself is expected at 3π/2.
    const struct
    {
        const char* name;
        float64 units;
        float64 bearing;
    } expected[] = {{"here", 0, 3 * zvmath::kPi / 2},
                    {"southeast", std::sqrt(2.0), 7 * zvmath::kPi / 4},
                    {"east", 2, 0},
                    {"southwest", 5, std::atan(4.0 / 3.0) + zvmath::kPi},
                    {"north", 6, zvmath::kPi / 2}};
    ASSERT_EQ(results.count, 5);
    const float64 metres_per_unit = zvgeo::MapUnitLength(p.y);
    for (int64 i = 0; i < 5; ++i)
    {
        const zvnav_search_result& r = results[i];
        EXPECT_EQ(Narrow(r.Identifier), expected[i].name) << i;
        // Distance is the planar map offset times the metres per map unit of the search row;
        // southwest's (−3, −4) offset is 5 units.
        EXPECT_NEAR(r.Distance, expected[i].units * metres_per_unit, 1e-6) << i;
        EXPECT_NEAR(r.Bearing, expected[i].bearing, 1e-12) << i;
        EXPECT_EQ(r.Kind, zvstring("airport").Hash());
        EXPECT_EQ(r.Frequency, 0.0);
    }
    // A zero range keeps nothing, not even the airport at distance 0.
    EXPECT_EQ(n.FindAirportsInRange(p, 0).count, 0);
}

TEST(Navigation, IlsAhead)
{
    navigation_ptr navigation = EmptyNavigation();
    zvnavigation& n = *navigation;
    const zvvector2d p{30000, 36000};
    // Heading in radians, in the same map-angle sense as the candidate offsets and the localizer
    // bearing.
    const float64 h = 0.7;
    // An antenna 40 map units away in the direction h + line_off, with course h + course_off.
    struct candidate
    {
        float64 line_off;
        float64 course_off;
        float64 frequency;
        // A negative distance puts the antenna behind the aircraft.
        float64 distance = 40;
    };
    // The cases bound the line tolerance between 1.9° and 2.1° and the course tolerance between
    // 4.9° and 5.1°. In the 4.9° case the antenna sits on its own course line yet 4.9° off the
    // heading, so the line test cannot be measured against the heading. Among several candidates
    // the smaller line offset wins in either order.
    const struct
    {
        const char* name;
        std::vector<candidate> candidates;
        float64 expected;
    } cases[] = {
        {"straight ahead", {{0, 0, 110300000}}, 110300000},
        {"behind", {{0, 0, 110300000, -40}}, 0.0},
        {"2.1 degrees off the line", {{2.1 * kDegree, 0, 110300000}}, 0.0},
        {"1.9 degrees off the line", {{-1.9 * kDegree, 0, 110300000}}, 110300000},
        {"course 5.1 degrees off", {{0, 5.1 * kDegree, 110300000}}, 0.0},
        {"course 4.9 degrees off", {{4.9 * kDegree, 4.9 * kDegree, 110300000}}, 110300000},
        {"straighter second wins", {{1.0 * kDegree, 0, 111100000}, {0.5 * kDegree, 0, 111300000}}, 111300000},
        {"straighter first wins", {{-0.5 * kDegree, 0, 111300000}, {1.0 * kDegree, 0, 111100000}}, 111300000},
        {"none", {}, 0.0},
    };
    for (const auto& c : cases)
    {
        // Cleared per case so candidates do not pile up across cases.
        n.GetILSs().Clear();
        for (const candidate& k : c.candidates)
        {
            const float64 a = h + k.line_off;
            const zvvector2d antenna{p.x + k.distance * std::cos(a), p.y + k.distance * std::sin(a)};
            zvnav_ils& ils = n.GetILSs().AppendNew();
            LonLatOf(antenna, ils.LocalizerLongitude, ils.LocalizerLatitude);
            const zvvector2d back = zvgeo::LonLatToMap(ils.LocalizerLongitude, ils.LocalizerLatitude);
            // Proves the longitude and latitude stored on the ILS map back to the intended antenna
            // point.
            ASSERT_NEAR(back.x, antenna.x, 1e-6);
            ASSERT_NEAR(back.y, antenna.y, 1e-6);
            ils.LocalizerBearing = h + k.course_off;
            ils.Frequency = k.frequency;
        }
        // FindIlsAhead returns the chosen frequency, or 0.0 when no candidate passes.
        EXPECT_EQ(n.FindIlsAhead(p.x, p.y, h), c.expected) << c.name;
    }
}

TEST(Navigation, VariationEtaAndMagneticCourse)
{
    // The zero variations below assume this; with a grid loaded they would not hold.
    ASSERT_EQ(zv_magnetic_field::Get().Width, 3) << "the working folder must hold no magnetic grid";
    navigation_ptr navigation = EmptyNavigation();
    zvnavigation& n = *navigation;
    // Points spread over the map, one of them close to the left edge.
    for (const zvvector2d m : {zvvector2d{100, 32768}, zvvector2d{30000, 20000}, zvvector2d{43000, 40000}})
        EXPECT_NEAR(zvnavigation::GetMagneticVariationAt(m), 0.0, 1e-12) << m.x << " " << m.y;
    n.map_position = {25000, 35000};
    EXPECT_NEAR(n.GetMagneticVariation(), 0.0, 1e-12);

    zvnav_route& route = n.GetRoute();
    EXPECT_EQ(route.GetActiveLegEta(), 27272.0);  // no leg: nothing to go
    EXPECT_EQ(route.GetActiveLegMagneticCourse(), 0.0);

    zvnav_route_leg leg;
    leg.DistanceToGo = 5000;
    leg.From = {30000, 30000};
    leg.Location = {30010, 30000};
    // With no guidance segment, the direct segment's leg is the one timed.
    route.DirectSegment.Leg = &leg;
    // Zero velocity: the speed is floored at 10, so 5000 m take 500 s after the clock.
    EXPECT_EQ(route.GetActiveLegEta(), 5000 / 10.0 + 27272.0);
    n.velocity = {3, 4, 0};  // slower than the least speed
    EXPECT_EQ(route.GetActiveLegEta(), 5000 / 10.0 + 27272.0);
    // The length of the whole vector counts: (30, 0, 40) has length 50, so 5000 m take 100 s.
    n.velocity = {30, 0, 40};
    EXPECT_EQ(route.GetActiveLegEta(), 5000 / 50.0 + 27272.0);
    // The course runs from From to Location as a map angle anticlockwise from +x: east 0, +y π/2,
    // (−10, −10) 5π/4; with zero variation the magnetic and map courses agree.
    EXPECT_NEAR(route.GetActiveLegMagneticCourse(), 0.0, 1e-12);
    leg.Location = {30000, 30010};
    EXPECT_NEAR(route.GetActiveLegMagneticCourse(), zvmath::kPi / 2, 1e-12);
    leg.Location = {29990, 29990};
    EXPECT_NEAR(route.GetActiveLegMagneticCourse(), 5 * zvmath::kPi / 4, 1e-12);

    // The guidance segment, when set, wins over the direct segment.
    zvnav_route_leg other;
    other.DistanceToGo = 100;
    zvnav_route_segment segment;
    segment.Leg = &other;
    route.GuidanceSegment = &segment;
    // 100 m at 50 gives 2 s.
    EXPECT_EQ(route.GetActiveLegEta(), 100 / 50.0 + 27272.0);
    // Cleared before leg and segment go out of scope, so the route no longer holds their
    // addresses.
    route.GuidanceSegment = nullptr;
    route.DirectSegment.Leg = nullptr;
}

TEST(Navigation, PlacementTakesTheClockOfTheNavigationObject)
{
    navigation_ptr navigation = EmptyNavigation();
    // TimeUtcOr reads the object's clock, or returns the fallback when there is no object.
    EXPECT_EQ(zvnavigation::TimeUtcOr(navigation.get(), 5.0), 27272.0);
    EXPECT_EQ(zvnavigation::TimeUtcOr(nullptr, 5.0), 5.0);
}
