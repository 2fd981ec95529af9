// The aircraft element: construction, placement and the environment queries.
#include "foundation/zvgeo.h"
#include "foundation/zvmodule.h"
#include "navigation/zv_geogrids.h"
#include "navigation/zvnavigation.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/aerodynamics/zvatmosphere.h"
#include "simulation/modelmanager/zvmodel_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// With the default tolerance of 0, EXPECT_NEAR only passes when each component matches exactly, so
// callers pass a tolerance only where rounding is expected.
void ExpectVector(const zvvector3d& v, float64 x, float64 y, float64 z, float64 tolerance = 0.0)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

// Answers with a wind that tells which position, time and element asked.
class echoing_wind final : public zvwind_provider
{
public:
    // Encodes the query into the answer: x is the time, y is the position's y in thousands
    // (6371005 becomes 6371.005) and z is the element id. The resolution is kept so a test can
    // check what the caller passed.
    zvvector3d GetWindAt(float64 time, const zvvector3d& position, int32 element_id, float64 resolution) override
    {
        last_resolution = resolution;
        return {time, position.y / 1000.0, float64(element_id)};
    }
    float64 last_resolution = 0.0;
};

// A wake that induces a fixed velocity, remembers the points it was asked about and tells when
// it is destroyed.
class fixed_wake final : public wake_source
{
public:
    // The destruction counter is owned by the test, so it stays readable after the wake itself is
    // gone.
    fixed_wake(const zvvector3d& velocity_in, int* destroyed_in) : velocity(velocity_in), destroyed(destroyed_in) {}
    ~fixed_wake() override { ++*destroyed; }
    // Each call appends the point, so asked.size() counts the queries and shows whether the point
    // arrived unchanged.
    zvvector3d GetVelocity(const zvvector3d& point) override
    {
        asked.push_back(point);
        return velocity;
    }
    zvvector3d velocity;
    int* destroyed;
    std::vector<zvvector3d> asked;
};

class Aircraft : public testing::Test
{
protected:
    // Runs once before the first test of the suite. It calls Init only on the module named
    // "zvatmosphere", and a nonzero result stops the setup.
    static void SetUpTestSuite()
    {
        // The density table is filled by the module's Init, as at program start.
        for (zvmodule* module : zvmodule::GetModuleList())
        {
            if (std::string(module->GetName()) == "zvatmosphere")
            {
                ASSERT_EQ(module->Init(), 0);
            }
        }
    }
    // Some tests register a provider that lives on their stack. Clearing the provider here keeps a
    // destroyed object from being used by later tests.
    void TearDown() override { zvatmosphere::SetWindProvider(nullptr); }

    // All three links are null. The unique_ptr makes each test own and delete the aircraft it
    // creates.
    std::unique_ptr<aircraft> Made() { return std::unique_ptr<aircraft>(zvmodel_world::CreateAircraft(nullptr, nullptr, nullptr)); }
};

// The world-links constructor starts the element at fixed values: the position on the x axis,
// gravity along -z, a wind of (1, 0, 0), a terrain source that returns 0, a full point table,
// eight shared values and ny and flag set to 1.
TEST_F(Aircraft, WorldLinksConstructorStartsOnTheEquator)
{
    const std::unique_ptr<aircraft> element = Made();
    ExpectVector(element->GetPosition(), 6378137, 0, 0);
    ExpectVector(zvmodel_world::Gravity(element.get()), 0, 0, -9.81);
    ExpectVector(element->GetWind(), 1, 0, 0);
    EXPECT_EQ(element->GetGravityConstant(), 9.81);
    EXPECT_EQ(element->GetMapPosition().x, 0.0);
    ExpectVector(element->magnetic_field, 0, 0, 0.00005);
    EXPECT_EQ(element->terrain_height(zvvector3d{1, 2, 3}), 0.0);
    EXPECT_EQ(element->points.count, aircraft::kPointTableSize);
    EXPECT_EQ(element->shared_count, 8);
    EXPECT_EQ(element->ny, 1);
    EXPECT_EQ(element->flag, 1);
    // The element is handed back as its zvuniverse base, with no copy or separate object.
    EXPECT_EQ(zvmodel_world::AircraftElement(element.get()), static_cast<zvuniverse*>(element.get()));
}

TEST_F(Aircraft, PlacementSetsTheLocalFrameMapPositionAndField)
{
    // The checks below depend on the built-in three-wide magnetic grid, which is used when no data
    // folder is present.
    ASSERT_EQ(zv_magnetic_field::Get().Width, 3) << "the default grid (no data folder beside the tests)";
    const std::unique_ptr<aircraft> element = Made();
    const zvvector3d heading{0.3, 0.4, 5.0};
    // The point lies on the y axis, so the local frame comes out with up = +y, east = -x and north
    // = +z. The tolerances absorb rounding in the two horizontal axes.
    zvmodel_world::PlaceAircraft(element.get(), {0, 6371005, 0}, heading, 0.0);
    ExpectVector(element->GetUpVector(), 0, 1, 0);
    ExpectVector(element->GetEastVector(), -1, 0, 0, 1e-15);
    ExpectVector(element->GetNorthVector(), 0, 0, 1, 1e-15);
    ExpectVector(element->GetGravity(), 0, -9.81, 0);
    // (0.3, 0.4, 5.0) is not unit length, so this shows that placement does not normalise the
    // heading.
    ExpectVector(element->heading, 0.3, 0.4, 5.0);  // kept as given
    // The stored map position must equal the geo conversion of the same point exactly, not just
    // approximately.
    const zvvector2d map = zvgeo::PositionToMap({0, 6371005, 0});
    EXPECT_EQ(element->GetMapPosition().x, map.x);
    EXPECT_EQ(element->GetMapPosition().y, map.y);
    EXPECT_EQ(element->ground_elevation, 0.0);
    ExpectVector(element->GetWind(), 0, 0, 0);  // no wind provider
    EXPECT_EQ(element->magnetic_variation, 0.0);
    EXPECT_GT(element->magnetic_field.z, 0.0);
}

TEST_F(Aircraft, WindComesFromTheProviderWithTheElementsId)
{
    echoing_wind wind;
    zvatmosphere::SetWindProvider(&wind);
    const std::unique_ptr<aircraft> element = Made();
    // The placement time of 4.0 reaches the provider as the time argument. The y of 6371005 comes
    // back as 6371.005, which shows the provider was asked at the placed position.
    element->PlaceAt({0, 6371005, 0}, {1, 0, 0}, 4.0);
    ExpectVector(element->GetWind(), 4.0, 6371.005, element->id);
    // An explicit query passes its own position and time: y 2000 becomes 2.0, and the id is still
    // the element's.
    ExpectVector(zvmodel_world::WindAt(element.get(), {0, 2000, 0}, 7.0), 7.0, 2.0, element->id);
    // Both wind queries pass a resolution of 0.001 to the provider.
    EXPECT_EQ(wind.last_resolution, 0.001);
}

TEST_F(Aircraft, DensityFollowsTheAltitudeAboveTheSphere)
{
    // Altitude is the distance from the centre minus kEarthRadius, on any axis. The z-axis point
    // gives altitude 0 and the x-axis point gives 1000.
    const std::unique_ptr<aircraft> element = Made();
    EXPECT_EQ(element->GetDensityAt({0, 0, zvgeo::kEarthRadius}), zvatmosphere::DensityAtAltitude(0.0));
    EXPECT_EQ(zvmodel_world::DensityAt(element.get(), {zvgeo::kEarthRadius + 1000.0, 0, 0}),
              zvatmosphere::DensityAtAltitude(1000.0));
    EXPECT_LT(zvatmosphere::DensityAtAltitude(1000.0), zvatmosphere::DensityAtAltitude(0.0));
}

TEST_F(Aircraft, IsCreatedByNameWithoutATerrainSource)
{
    // The registered type has no properties and derives from zvuniverse.
    zvtypeinfo* type = zvmodel_world::AircraftType();
    EXPECT_EQ(type->properties.count, 0);
    EXPECT_TRUE(type->IsA(zvuniverse::StaticTypeInfo()));
    const zvtyped_pointer made = zvuniverse::StaticTypeInfo()->CreateObjectByName("aircraft");
    ASSERT_NE(made.object, nullptr);
    EXPECT_EQ(made.type, type);
    // The object from CreateObjectByName is raw, so it is wrapped here to be deleted at the end of
    // the test.
    std::unique_ptr<zvuniverse> element(static_cast<zvuniverse*>(made.object));
    auto* plane = static_cast<aircraft*>(element.get());
    // Created without world links, the element has the map x of 32768, no points and a zero field.
    // Its terrain function is empty, so placement throws.
    EXPECT_EQ(plane->GetMapPosition().x, 32768.0);
    EXPECT_EQ(plane->points.count, 0);
    ExpectVector(plane->magnetic_field, 0, 0, 0);
    EXPECT_THROW(plane->PlaceAt({0, 6371005, 0}, {1, 0, 0}, 0.0), std::bad_function_call);
}

TEST_F(Aircraft, PlacementTakesTheClockOfTheNavigationObject)
{
    zvnavigation_config config;
    zvnavigation* navigation = zvnavigation::Create(config.Route);
    ASSERT_NE(navigation, nullptr);
    // Only the element created with a navigation link takes its clock from it.
    const std::unique_ptr<aircraft> linked(zvmodel_world::CreateAircraft(navigation, nullptr, nullptr));
    const std::unique_ptr<aircraft> alone = Made();
    for (aircraft* element : {linked.get(), alone.get()})
    {
        element->utc_time = 5.0;
        zvmodel_world::PlaceAircraft(element, {0, 6371005, 0}, {1, 0, 0}, 0.0);
    }
    // Placement replaced the preset 5.0 with the navigation object's time, while the unlinked
    // element kept its own.
    EXPECT_EQ(linked->utc_time, 27272.0);
    EXPECT_EQ(alone->utc_time, 5.0);
    zvnavigation::Destroy(navigation);
}

TEST_F(Aircraft, SharedValuesBeyondTheEighthReadZeroAndIgnoreWrites)
{
    const std::unique_ptr<aircraft> element = Made();
    element->SetValue(3, 2.5);
    element->SetValue(7, -1.0);
    // Indices 8, 9 and the largest uint32 are all outside the eight slots. They read 0, and writes
    // to them have no effect.
    for (const uint32 index : {8u, 9u, 0xFFFFFFFFu})
    {
        element->SetValue(index, 99.0);
        EXPECT_EQ(element->GetValue(index), 0.0) << index;
    }
    // Reading the raw array as well as GetValue shows that the rejected writes did not land in any
    // valid slot.
    const float64 expected[aircraft::kSharedValues] = {0, 0, 0, 2.5, 0, 0, 0, -1.0};
    for (uint32 i = 0; i < uint32(aircraft::kSharedValues); ++i)
    {
        EXPECT_EQ(element->GetValue(i), expected[i]) << i;
        EXPECT_EQ(element->shared_values[i], expected[i]) << i;
    }
}

TEST_F(Aircraft, AirVelocityIsTheStoredWindPlusEveryWake)
{
    int destroyed = 0;
    auto first = std::make_unique<fixed_wake>(zvvector3d{1, 0, 0}, &destroyed);
    auto second = std::make_unique<fixed_wake>(zvvector3d{0, 2, 0}, &destroyed);
    {
        std::unique_ptr<aircraft> element = Made();
        // The points are far apart. Before any wake is added, the air velocity is the stored wind
        // wherever it is asked.
        const zvvector3d points[] = {{0, 0, 0}, {6371005, 10, -3}, {-5, 1e6, 7}};
        for (const zvvector3d& p : points)
        {
            const zvvector3d air = element->GetAirVelocityAt(p);
            ExpectVector(air, element->GetWind().x, element->GetWind().y, element->GetWind().z);
        }
        element->AddWakeSource(first.get());
        element->AddWakeSource(second.get());
        // The wind (1, 0, 0) plus the first wake (1, 0, 0) plus the second wake (0, 2, 0) gives
        // (2, 2, 0).
        ExpectVector(element->GetAirVelocityAt(points[1]), 2, 2, 0);  // wind (1, 0, 0) before placement
        ASSERT_EQ(first->asked.size(), 1u);
        ExpectVector(first->asked[0], 6371005, 10, -3);  // passed on unchanged
        ExpectVector(second->asked[0], 6371005, 10, -3);

        // Placement without a wind provider samples no wind: the wakes alone remain.
        element->PlaceAt({0, 6371005, 0}, {1, 0, 0}, 0.0);
        // Placement cleared the wind to zero, so only the wakes remain: (1, 0, 0) + (0, 2, 0) =
        // (1, 2, 0).
        ExpectVector(element->GetAirVelocityAt(points[2]), 1, 2, 0);

        // Capacity 8 after the first source; the ninth grows it by 3 / 2 + 8.
        EXPECT_EQ(element->wake_sources.capacity, 8u);
        for (int i = 0; i < 7; ++i)
            element->AddWakeSource(second.get());
        // The ninth add grows the capacity from 8 to 8 * 3 / 2 + 8 = 20.
        EXPECT_EQ(element->wake_sources.capacity, 20u);
        EXPECT_EQ(element->wake_sources.count, 9);
        // The nine sources are the first wake (1, 0, 0) plus the second wake eight times (0, 2,
        // 0), which gives (1, 16, 0).
        ExpectVector(element->GetAirVelocityAt(points[0]), 1, 16, 0);
    }
    // The counter is read after the aircraft is destroyed but before the unique_ptrs release the
    // wakes.
    EXPECT_EQ(destroyed, 0);  // the aircraft never owns its wakes
}

TEST_F(Aircraft, LocalTimeAddsTheZoneOffsetAndWrapsIntoTheDay)
{
    ASSERT_EQ(zv_time_zones::Get().Size, 24) << "the default grid (no data folder beside the tests)";
    // Local time is utc + offset * 3600, wrapped into a day. For example, 86000 + 3600 = 89600
    // becomes 3200, and 1000 - 7200 = -6200 becomes 80200. The case 200000 becomes 27200, which
    // shows that more than one day is removed. A result of exactly 86400 is left as it is.
    const struct
    {
        float64 utc;
        int32 offset_hours;
        float64 local;
    } cases[] = {
        {86000, 1, 3200},
        {1000, -2, 80200},
        {82800, 1, 86400},  // a sum of exactly one day is kept
        {0, 0, 0},
        {3600, -1, 0},
        {86399, 11, 39599},
        {200000, 0, 27200},
        {1000, -12, 44200},
    };
    const std::unique_ptr<aircraft> element = Made();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.utc);
        // The middle of the column whose offset is the wanted number of hours.
        element->map_position = {(float64(c.offset_hours) + 12.5) * 65536.0 / 24.0, 32768.0};
        ASSERT_EQ(zv_time_zones::GetOffsetAt(element->map_position.x, element->map_position.y), c.offset_hours * 3600);
        element->utc_time = c.utc;
        EXPECT_EQ(element->GetUtcTime(), c.utc);
        EXPECT_EQ(element->GetLocalTime(), c.local);
    }
}

TEST_F(Aircraft, AirDataAtTheSurfaceAndAbove)
{
    const std::unique_ptr<aircraft> element = Made();
    // At the surface the element reports 101325 for pressure and 288.15 for temperature.
    element->PlaceAt({zvgeo::kEarthRadius, 0, 0}, {0, 1, 0}, 0.0);
    EXPECT_EQ(element->GetPressure(), 101325.0);
    EXPECT_EQ(element->GetTemperature(), 288.15);
    for (const float64 altitude : {0.0, 250.0, 1000.0, 12000.0, -40.0})
    {
        SCOPED_TRACE(altitude);
        const zvvector3d p{0, 0, zvgeo::kEarthRadius + altitude};
        // The default terrain returns 0, so the height above ground equals the altitude, even for
        // the negative -40.
        EXPECT_EQ(element->GetHeightAboveGroundAt(p), element->GetAltitudeAt(p));
        EXPECT_EQ(element->GetHeightAboveGroundAt(p), altitude);
        EXPECT_EQ(element->GetPressureAt(p), zvatmosphere::PressureAtAltitude(altitude));
        EXPECT_EQ(element->GetTemperatureAt(p), zvatmosphere::TemperatureAtAltitude(altitude));
        EXPECT_EQ(element->GetSpeedOfSoundAt(p), std::sqrt(402.455316 * zvatmosphere::TemperatureAtAltitude(altitude)));
    }
    const zvvector3d surface{zvgeo::kEarthRadius, 0, 0};
    const float64 mach = 100.0 / element->GetSpeedOfSoundAt(surface);
    const float64 expected = 288.15 * (1.0 + 0.20099999999999996 * mach * mach);
    // The speed of (0, 60, 80) is sqrt(3600 + 6400) = 100, and that speed sets the Mach number.
    EXPECT_NEAR(element->GetTotalTemperatureAt(surface, {0, 60, 80}), expected, 1e-13 * expected);
    // With zero velocity the total temperature is exactly the static surface temperature.
    EXPECT_EQ(element->GetTotalTemperatureAt(surface, {0, 0, 0}), 288.15);
}

TEST_F(Aircraft, TerrainQueriesAskTheTerrainSource)
{
    const std::unique_ptr<aircraft> element = Made();
    std::vector<zvvector3d> asked;
    // The fake terrain records every point it is asked about and always answers 250.
    element->terrain_height = [&asked](const zvvector3d& p) {
        asked.push_back(p);
        return 250.0;
    };
    element->PlaceAt({0, zvgeo::kEarthRadius + 1000.0, 0}, {1, 0, 0}, 0.0);
    EXPECT_EQ(element->ground_elevation, 250.0);
    // The element is placed 1000 above the sphere over ground of 250, so it is 1000 - 250 = 750
    // above the ground.
    EXPECT_EQ(element->GetHeightAboveGroundAt(element->GetPosition()), 750.0);
    EXPECT_EQ(element->GetTerrainHeight({1, 2, 3}), 250.0);
    ExpectVector(asked.back(), 1, 2, 3);
    const zvvector2d map{40000.0, 30000.0};
    EXPECT_EQ(element->GetTerrainHeightAtMapPosition(map), 250.0);
    const zvvector3d on_sphere = zvgeo::MapToPosition(map, 0.0);
    // A map-position query is turned into the point on the sphere at height 0 before the terrain
    // source is asked.
    ExpectVector(asked.back(), on_sphere.x, on_sphere.y, on_sphere.z);
    EXPECT_EQ(element->GetTerrainHeightAtLatLon(map), 250.0);
    // GetLatLon returns the stored map position unchanged.
    EXPECT_EQ(element->GetLatLon().x, element->GetMapPosition().x);
    EXPECT_EQ(element->GetLatLon().y, element->GetMapPosition().y);
}

TEST_F(Aircraft, WithoutATerrainSourceTerrainQueriesThrowBadFunctionCall)
{
    // A default-constructed aircraft has an empty terrain function, so every query that needs
    // terrain throws.
    aircraft plane;
    const std::function<void()> queries[] = {
        [&] { plane.PlaceAt({0, 6371005, 0}, {1, 0, 0}, 0.0); },
        [&] { plane.GetTerrainHeight({6371005, 0, 0}); },
        [&] { plane.GetTerrainHeightAtMapPosition({32768, 32768}); },
    };
    for (const auto& query : queries)
    {
        // Catching only bad_function_call lets any other exception escape and fail the test. A
        // query that does not throw reaches ADD_FAILURE instead.
        try
        {
            query();
            ADD_FAILURE() << "no exception";
        }
        catch (const std::bad_function_call& error)
        {
            EXPECT_STREQ(error.what(), "bad function call");
        }
    }
}

TEST_F(Aircraft, MagneticValuesComeFromThePlacement)
{
    const std::unique_ptr<aircraft> element = Made();
    // Before placement, the element reports the constructor's field and a variation of zero.
    ExpectVector(element->GetMagneticField(), 0, 0, 0.00005);
    EXPECT_EQ(element->GetMagneticVariation(), 0.0);
    const zvvector3d place = zvgeo::LonLatToPosition(0.3, 0.7);
    element->PlaceAt(place, {1, 0, 0}, 0.0);
    zvvector3d field;
    // The expected field is looked up directly at the same place the element was put.
    zv_magnetic_field::GetFieldAt(place, field);
    ExpectVector(element->GetMagneticField(), field.x, field.y, field.z);
    // The default grid points along the earth's axis: due north everywhere.
    EXPECT_NEAR(element->GetMagneticVariation(), 0.0, 1e-15);
}
}  // namespace
