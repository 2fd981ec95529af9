// The aircraft's radio queries over navaid lists made in memory: DME distance, station bearing,
// localizer and glide slope, station identifiers and the COM station text.
#include "foundation/zvgeo.h"
#include "foundation/zvmath.h"
#include "foundation/zvvector3.h"
#include "navigation/zvnav_station_cache.h"
#include "navigation/zvnavigation.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/zvmodel_world.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr float64 R = zvgeo::kEarthRadius;
// Latitude 0, longitude 0: the station stands at (R, 0, 0).
constexpr zvvector2d kOrigin{32768.0, 32768.0};

// Text narrows a zvstring through zvtest::Narrow so that EXPECT_EQ can compare it with narrow
// literals and print both sides when a check fails.
std::string Text(const zvstring& text) { return zvtest::Narrow(text); }

// Vor fills only the fields these queries read. Declination defaults to 0, so the bearing is
// reported as measured unless a test sets it.
zvnav_vor Vor(const char* identifier, float64 frequency, const zvvector2d& location, float64 declination = 0.0)
{
    zvnav_vor vor;
    vor.Identifier = identifier;
    vor.Frequency = frequency;
    vor.Location = location;
    vor.Declination = declination;
    return vor;
}

// An NDB record carries no declination. The bearing test shows that an NDB bearing is corrected by
// the aircraft's magnetic_variation instead.
zvnav_ndb Ndb(const char* identifier, float64 frequency, const zvvector2d& location)
{
    zvnav_ndb ndb;
    ndb.Identifier = identifier;
    ndb.Frequency = frequency;
    ndb.Location = location;
    return ndb;
}

// Dme takes an earth-centred position rather than a map location, so that each test can put a DME
// an exact number of metres from the aircraft.
zvnav_dme Dme(float64 frequency, const zvvector3d& position)
{
    zvnav_dme dme;
    dme.Frequency = frequency;
    dme.Position = position;
    return dme;
}

// Localizer and glide-slope antennas on the equator at the given longitude, the course bearing
// counter-clockwise from east.
zvnav_ils Ils(const char* identifier, float64 frequency, float64 longitude, float64 bearing)
{
    zvnav_ils ils;
    ils.Identifier = identifier;
    ils.Frequency = frequency;
    ils.LocalizerLongitude = longitude;
    ils.LocalizerBearing = bearing;
    // The glide-slope antenna is put on the localizer's longitude. The glide-slope test moves it
    // back to longitude 0 and leaves the localizer 3 km down the runway.
    ils.GlideSlopeLongitude = longitude;
    // The glide-path slope is 0.05. A point on the path is 0.05 m higher for each metre it lies
    // back from the antenna, as the glide-slope cases trace.
    ils.GlideSlopeAngle = 0.05;
    return ils;
}

// Each test gets a fresh navigation object with empty station lists and an aircraft linked to it.
// The aircraft has no station database, so its COM text is always empty.
class AircraftRadio : public testing::Test
{
protected:
    void SetUp() override
    {
        zvnavigation_config config;
        // The navigation object is made from a default route config. TearDown destroys it
        // explicitly.
        navigation = zvnavigation::Create(config.Route);
        ASSERT_NE(navigation, nullptr);
        // The unique_ptr takes ownership of the aircraft. The second argument is the station cache
        // (see the COM test), and it is null here.
        plane.reset(zvmodel_world::CreateAircraft(navigation, nullptr, nullptr));
        // Map origin at zero elevation must land exactly on (R, 0, 0). Every test places the
        // aircraft by plain metre offsets from that point, with y pointing east and z north.
        const zvvector3d origin = zvgeo::MapToPosition(kOrigin, 0.0);
        ASSERT_EQ(origin.x, R);
        ASSERT_EQ(origin.y, 0.0);
        ASSERT_EQ(origin.z, 0.0);
    }
    void TearDown() override
    {
        // The aircraft was created with this navigation pointer, so it is released before the
        // navigation object is destroyed.
        plane.reset();
        zvnavigation::Destroy(navigation);
    }
    // The default heading +y is east at (R, 0, 0): a course of 0 maps to {0, 1, 0} in the
    // deviation test.
    void Place(const zvvector3d& p, const zvvector3d& heading = {0, 1, 0}) { plane->PlaceAt(p, heading, 0.0); }

    zvnavigation* navigation = nullptr;
    std::unique_ptr<aircraft> plane;
};

// Reception needs a squared distance strictly below 1e10, that is a distance below 100 km. Exactly
// 100000 m is rejected, 99999.9 m is accepted and 100000.1 m is rejected. A station due north
// reads pi/2, since bearings run counter-clockwise from east.
TEST_F(AircraftRadio, AStationIsReceivedBelowASquaredDistanceOf1e10)
{
    navigation->GetVORs().Append(Vor("VRA", 113.1e6, kOrigin, 0.0));
    navigation->GetNDBs().Append(Ndb("NDA", 350e3, kOrigin));
    const struct
    {
        float64 offset;  // metres north of the station, along the earth's axis
        bool received;
    } cases[] = {{100000.0, false}, {99999.9, true}, {100000.1, false}, {0.5, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.offset);
        // z runs along the earth's axis, so the offset puts the aircraft that many metres north of
        // the co-located VOR and NDB.
        Place({R, 0, c.offset});
        for (const float64 frequency : {113.1e6, 350e3})
        {
            const zvvector2d bearing = plane->GetStationBearing(frequency);
            EXPECT_EQ(bearing.y, c.received ? 1.0 : 0.0);
            // When nothing is received, both the bearing (x) and the received flag (y) are exactly
            // 0.
            EXPECT_EQ(bearing.x, c.received ? zvmath::kPi / 2.0 : 0.0);
        }
        // An identifier query outside reception returns an empty string rather than the nearest
        // station's name.
        EXPECT_EQ(Text(plane->GetStationIdentifier(113.1e6)), c.received ? "VRA" : "");
        EXPECT_EQ(Text(plane->GetStationIdentifier(350e3)), c.received ? "NDA" : "");
    }
}

// The DME search matches a frequency within 10 Hz (9.5 Hz off matches, 10 Hz does not) and a range
// strictly below 200 km. The first match in list order wins, so the 150 km entry beats the 50 km
// one behind it.
TEST_F(AircraftRadio, TheFirstDmeOnFrequencyWithin200KmWinsThoughFarther)
{
    const zvvector3d p{R, 0, 0};
    auto& dmes = navigation->GetDMEs();
    dmes.Append(Dme(112.3e6, {R, 0, -250000}));  // on frequency, too far
    dmes.Append(Dme(112.3e6 + 10.0, {R, 0, 20000}));  // 10 Hz off: not on frequency
    dmes.Append(Dme(112.3e6 - 9.5, {R, 150000, 0}));
    dmes.Append(Dme(112.3e6, {R, 0, 50000}));
    Place(p);
    const zvvector2d found = plane->GetDmeDistance(112.3e6);
    // x is the slant distance in metres and y the found flag.
    EXPECT_EQ(found.x, 150000.0);
    EXPECT_EQ(found.y, 1.0);
    // With no DME on 112.4 MHz, both components are 0.
    const zvvector2d none = plane->GetDmeDistance(112.4e6);
    EXPECT_EQ(none.x, 0.0);
    EXPECT_EQ(none.y, 0.0);
    // At exactly 200 km entry 2 fails the range test, so the search moves on to entry 3 at 50 km.
    dmes[2].Position = {R, 200000, 0};  // exactly 200 km: out
    const zvvector2d next = plane->GetDmeDistance(112.3e6);
    EXPECT_EQ(next.x, 50000.0);
    EXPECT_EQ(next.y, 1.0);
}

// Station-to-aircraft angles here are 0 east (+y), pi/2 north (+z), pi west and 3pi/2 south. The
// VOR subtracts its declination and the NDB subtracts magnetic_variation. For the east case the
// VOR expects 0 - 0.1 = -0.1, so the result is not wrapped into a positive range.
TEST_F(AircraftRadio, BearingFromTheStationLessDeclinationOrVariation)
{
    const float64 declination = 0.1;
    navigation->GetVORs().Append(Vor("VRA", 113.1e6, kOrigin, declination));
    // On the VOR's frequency too: the VOR list is searched first, whatever the band.
    navigation->GetNDBs().Append(Ndb("NDA", 113.1e6, kOrigin));
    navigation->GetNDBs().Append(Ndb("NDB", 400e3, kOrigin));
    const struct
    {
        zvvector3d place;
        float64 angle;  // from the station to the aircraft, counter-clockwise from east
    } cases[] = {
        {{R, 50000, 0}, 0.0},
        {{R, 0, 50000}, zvmath::kPi / 2.0},
        {{R, -50000, 0}, zvmath::kPi},
        {{R, 0, -50000}, 3.0 * zvmath::kPi / 2.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.angle);
        Place(c.place);
        // Set after every Place, so each case reads the same variation.
        plane->magnetic_variation = 0.25;
        const zvvector2d vor = plane->GetStationBearing(113.1e6);
        // The NDA on 113.1 MHz is never reported: the expected value uses the VOR's declination,
        // not the 0.25 variation.
        EXPECT_NEAR(vor.x, c.angle - declination, 1e-13 * (c.angle + 1.0));
        EXPECT_EQ(vor.y, 1.0);
        const zvvector2d ndb = plane->GetStationBearing(400e3);
        EXPECT_NEAR(ndb.x, c.angle - 0.25, 1e-13 * (c.angle + 1.0));
        EXPECT_EQ(ndb.y, 1.0);
    }
}

// Localizers are accepted within 50 km (49.9 in, 50.1 out) and only on the approach side. An
// opposed course is scored 5 km farther, so 46 km opposed becomes 51 and is lost. 40 km opposed
// scores 45, beats 46 aligned, and wins in either list order.
TEST_F(AircraftRadio, TheNearestLocalizerCountsAnOpposedCourse5KmFarther)
{
    // The aircraft at (R, 0, 0) flies east; a course of 0 points east, pi points west.
    const float64 km = 1000.0 / R;  // longitude of one kilometre along the equator
    const struct
    {
        const char* name;
        std::vector<zvnav_ils> list;
        const char* found;
    } cases[] = {
        {"opposed at 46 km", {Ils("OPP", 110.3e6, -46 * km, zvmath::kPi)}, ""},
        {"opposed at 40 km before aligned at 46 km",
         {Ils("ALN", 110.3e6, 46 * km, 0.0), Ils("OPP", 110.3e6, -40 * km, zvmath::kPi)},
         "OPP"},
        {"aligned at 46 km after opposed at 40 km",
         {Ils("OPP", 110.3e6, -40 * km, zvmath::kPi), Ils("ALN", 110.3e6, 46 * km, 0.0)},
         "OPP"},
        {"aligned at 49.9 km", {Ils("ALN", 110.3e6, 49.9 * km, 0.0)}, "ALN"},
        {"aligned at 50.1 km", {Ils("ALN", 110.3e6, 50.1 * km, 0.0)}, ""},
        // Past the antenna (course times r not negative): never chosen, however near.
        {"behind the antenna", {Ils("PST", 110.3e6, -1 * km, 0.0)}, ""},
        {"off frequency", {Ils("OFF", 110.3e6 + 10.0, 10 * km, 0.0)}, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cleared per case so one case's localizers cannot be chosen in the next.
        navigation->GetILSs().Clear();
        for (const zvnav_ils& ils : c.list)
            navigation->GetILSs().Append(ils);
        Place({R, 0, 0}, {0, 1, 0});
        const zvvector4d localizer = plane->GetLocalizer(110.3e6);
        // A case expects a station when its identifier is non-empty.
        const bool found = c.found[0] != 0;
        EXPECT_EQ(localizer.y, found ? 1.0 : 0.0);
        // y and w are the localizer and glide-slope received flags as the other tests read them.
        // They are set and cleared together here, and both deviations are 0 when nothing is found.
        EXPECT_EQ(localizer.w, found ? 1.0 : 0.0);
        if (!found)
        {
            EXPECT_EQ(localizer.x, 0.0);
            EXPECT_EQ(localizer.z, 0.0);
        }
        // Nothing else is on 110.3 MHz, so the identifier query reports exactly the localizer that
        // GetLocalizer chose.
        EXPECT_EQ(Text(plane->GetStationIdentifier(110.3e6)), c.found);
    }
}

// Left of course is +z (north) for an eastbound course and turns with the bearing. For example,
// 100 m left at 8 km expects -atan(0.0125), about -0.0125 rad.
TEST_F(AircraftRadio, LocalizerDeviationIsZeroOnTheCourseLineAndSignedBesideIt)
{
    // Antenna at (R, 0, 0); the aircraft 8 km before it, against the course.
    const struct
    {
        float64 bearing;
        zvvector3d on_line;
        zvvector3d left;  // unit step to the left of the course as the aircraft flies it
    } cases[] = {
        {0.0, {R, -8000, 0}, {0, 0, 1}},
        {zvmath::kPi / 2.0, {R, 0, -8000}, {0, -1, 0}},
        {zvmath::kPi, {R, 8000, 0}, {0, 0, -1}},
        {3.0 * zvmath::kPi / 2.0, {R, 0, 8000}, {0, 1, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bearing);
        navigation->GetILSs().Clear();
        navigation->GetILSs().Append(Ils("LOC", 108.9e6, 0.0, c.bearing));
        // At (R, 0, 0) the local east and north are y and z, so the course is cos and sin of the
        // bearing in that plane.
        const zvvector3d course{0, std::cos(c.bearing), std::sin(c.bearing)};
        Place(c.on_line, course);
        const zvvector4d on_line = plane->GetLocalizer(108.9e6);
        EXPECT_EQ(on_line.y, 1.0);
        EXPECT_NEAR(on_line.x, 0.0, 1e-15);
        // 100 m beside the line at 8 km: about atan(100 / 8000), negative to the left.
        for (const float64 side : {100.0, -100.0})
        {
            // The aircraft keeps the course heading while it is shifted sideways, so only its
            // position changes the deviation.
            Place(zvvec3::Add(c.on_line, zvvec3::Scale(c.left, side)), course);
            const zvvector4d beside = plane->GetLocalizer(108.9e6);
            EXPECT_EQ(beside.y, 1.0);
            EXPECT_NEAR(beside.x, -std::atan(side / 8000.0), 1e-6) << side;
        }
    }
}

// z is the sine of the angle between the aircraft's direction from the raised antenna and the
// glide path. Straight up gives 1/sqrt(1 + 0.05^2), about 0.99875. Straight down gives its
// negative. A point 200 m up and 4000 m back lies on the path and gives 0.
TEST_F(AircraftRadio, GlideSlopeDeviationIsTheSineAboveTheGlidePath)
{
    // Glide-slope antenna at (R, 0, 0) raised by its elevation, course east; the localizer 3 km
    // down the runway so that every place below lies on its approach side.
    const float64 angle = 0.05;
    // This is the upward normal of the glide path, dotted with a unit vector straight up.
    const float64 normal_up = 1.0 / std::sqrt(1.0 + angle * angle);
    const struct
    {
        float64 elevation;
        zvvector3d offset;  // from the raised antenna
        float64 deviation;
        float64 tolerance;
    } cases[] = {
        {0.0, {1000, 0, 0}, normal_up, 1e-13},
        {20.0, {1000, 0, 0}, normal_up, 1e-13},
        {0.0, {-100, 0, 0}, -normal_up, 1e-13},
        // On the glide path: down the slope, against the course.
        {0.0, {4000 * angle, -4000, 0}, 0.0, 1e-12},
        {35.0, {6000 * angle, -6000, 0}, 0.0, 1e-12},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.elevation);
        zvnav_ils ils = Ils("GS", 109.5e6, 3000.0 / R, 0.0);
        // This overrides the helper so the glide slope sits at (R, 0, 0) while the localizer stays
        // 3000 m east.
        ils.GlideSlopeLongitude = 0.0;
        ils.GlideSlopeElevation = c.elevation;
        ils.GlideSlopeAngle = angle;
        navigation->GetILSs().Clear();
        navigation->GetILSs().Append(ils);
        // x is the radial up direction, so the height adds to R after the antenna's own elevation.
        Place({R + c.elevation + c.offset.x, c.offset.y, c.offset.z}, {0, 1, 0});
        const zvvector4d localizer = plane->GetLocalizer(109.5e6);
        EXPECT_EQ(localizer.w, 1.0);
        EXPECT_NEAR(localizer.z, c.deviation, c.tolerance);
    }
}

// 10 MHz and below (1e7 and 1e7 - 5) go to the NDB list. Above it (1e7 + 5) go to VORs, which
// still match within 5 Hz of 1e7. At 110.5 MHz the out-of-range VOR is skipped and the ILS is
// found. 117 MHz has no station and returns an empty string.
TEST_F(AircraftRadio, IdentifiersAbove10MHzAreVorsThenIlsAndAtOrBelowNdbs)
{
    navigation->GetVORs().Append(Vor("VOR", 1e7, kOrigin));
    navigation->GetNDBs().Append(Ndb("NDB", 1e7, kOrigin));
    navigation->GetVORs().Append(Vor("FAR", 110.5e6, {40000, 40000}));  // out of range
    navigation->GetILSs().Append(Ils("ILS", 110.5e6, 2000.0 / R, 0.0));
    const struct
    {
        float64 frequency;
        const char* identifier;
    } cases[] = {
        {1e7, "NDB"},
        {1e7 - 5.0, "NDB"},
        {1e7 + 5.0, "VOR"},
        {110.5e6, "ILS"},
        {117.0e6, ""},
    };
    // This is 1 km west of the origin: within reach of the origin stations, and 3 km before the
    // ILS, on its course.
    Place({R, -1000, 0}, {0, 1, 0});
    for (const auto& c : cases)
    {
        EXPECT_EQ(Text(plane->GetStationIdentifier(c.frequency)), c.identifier) << c.frequency;
    }
}

TEST_F(AircraftRadio, WithoutANavigationLinkEveryQueryIsEmpty)
{
    // This aircraft has neither a navigation link nor a station database.
    const std::unique_ptr<aircraft> alone(zvmodel_world::CreateAircraft(nullptr, nullptr, nullptr));
    alone->PlaceAt({R, 0, 0}, {0, 1, 0}, 0.0);
    for (const float64 frequency : {350e3, 1e7, 110.3e6, 118.1e6})
    {
        SCOPED_TRACE(frequency);
        const zvvector2d dme = alone->GetDmeDistance(frequency);
        const zvvector2d bearing = alone->GetStationBearing(frequency);
        const zvvector4d localizer = alone->GetLocalizer(frequency);
        // All eight components, including the found flags, must be exactly 0.
        for (const float64 v : {dme.x, dme.y, bearing.x, bearing.y, localizer.x, localizer.y, localizer.z, localizer.w})
            EXPECT_EQ(v, 0.0);
        EXPECT_EQ(Text(alone->GetStationIdentifier(frequency)), "");
        EXPECT_EQ(Text(alone->GetComStationText(frequency)), "");
        // The fixture's plane has navigation but no station database, so its COM text is empty
        // too.
        EXPECT_EQ(Text(plane->GetComStationText(frequency)), "");  // no station database
    }
}

TEST_F(AircraftRadio, ComTextComesFromTheStationDatabase)
{
    zvslist<zvnav_airport> airports;
    zvnav_airport& airport = airports.AppendNew();
    airport.Uid = 0x100000000ull;
    airport.Location = kOrigin;
    zvnav_comm& tower = airport.Communications.AppendNew();
    tower.Service = "TWR";
    tower.Frequency = 118.1e6;
    tower.Callsign = "Zeta Tower";
    // stations is declared before linked, so it outlives the aircraft that holds its address.
    zvnav_station_cache stations;
    stations.airports = &airports;
    const std::unique_ptr<aircraft> linked(zvmodel_world::CreateAircraft(navigation, &stations, nullptr));
    linked->PlaceAt({R, 0, 1000}, {0, 1, 0}, 0.0);
    // The first lookup finds the tower and adds one entry with empty Text. That entry is what the
    // later lookups return.
    EXPECT_EQ(Text(linked->GetComStationText(118.1e6)), "");  // found; its owner wrote no text yet
    ASSERT_EQ(stations.entries.count, 1);
    stations.entries[0].Text = "Zeta information alpha";
    // 2 kHz off 118.1 MHz still selects the tower. The query returns the entry's text and also
    // copies it into current_text.
    EXPECT_EQ(Text(linked->GetComStationText(118.1e6 + 2000.0)), "Zeta information alpha");
    EXPECT_EQ(Text(stations.current_text), "Zeta information alpha");
    EXPECT_EQ(Text(linked->GetComStationText(121.5e6)), "");
    // The count stays at 1: finding the tower again adds no second entry, and the 121.5 MHz miss
    // adds none.
    EXPECT_EQ(stations.entries.count, 1);
}
}  // namespace
