// The aircraft element: construction, placement and the environment queries.
#include "foundation/zvgeo.h"
#include "foundation/zvmodule.h"
#include "navigation/zv_geogrids.h"
#include "navigation/zvnavigation.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/aerodynamics/zvatmosphere.h"
#include "simulation/modelmanager/zvmodel_world.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace
{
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
    zvvector3d GetWindAt(float64 time, const zvvector3d& position, int32 element_id, float64 resolution) override
    {
        last_resolution = resolution;
        return {time, position.y / 1000.0, float64(element_id)};
    }
    float64 last_resolution = 0.0;
};

class Aircraft : public testing::Test
{
protected:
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
    void TearDown() override { zvatmosphere::SetWindProvider(nullptr); }

    std::unique_ptr<aircraft> Made() { return std::unique_ptr<aircraft>(zvmodel_world::CreateAircraft(nullptr, nullptr, nullptr)); }
};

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
    EXPECT_EQ(zvmodel_world::AircraftElement(element.get()), static_cast<zvuniverse*>(element.get()));
}

TEST_F(Aircraft, PlacementSetsTheLocalFrameMapPositionAndField)
{
    ASSERT_EQ(zv_magnetic_field::Get().Width, 3) << "the default grid (no data folder beside the tests)";
    const std::unique_ptr<aircraft> element = Made();
    const zvvector3d heading{0.3, 0.4, 5.0};
    zvmodel_world::PlaceAircraft(element.get(), {0, 6371005, 0}, heading, 0.0);
    ExpectVector(element->GetUpVector(), 0, 1, 0);
    ExpectVector(element->GetEastVector(), -1, 0, 0, 1e-15);
    ExpectVector(element->GetNorthVector(), 0, 0, 1, 1e-15);
    ExpectVector(element->GetGravity(), 0, -9.81, 0);
    ExpectVector(element->heading, 0.3, 0.4, 5.0);  // kept as given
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
    element->PlaceAt({0, 6371005, 0}, {1, 0, 0}, 4.0);
    ExpectVector(element->GetWind(), 4.0, 6371.005, element->id);
    ExpectVector(zvmodel_world::WindAt(element.get(), {0, 2000, 0}, 7.0), 7.0, 2.0, element->id);
    EXPECT_EQ(wind.last_resolution, 0.001);
}

TEST_F(Aircraft, DensityFollowsTheAltitudeAboveTheSphere)
{
    const std::unique_ptr<aircraft> element = Made();
    EXPECT_EQ(element->GetDensityAt({0, 0, zvgeo::kEarthRadius}), zvatmosphere::DensityAtAltitude(0.0));
    EXPECT_EQ(zvmodel_world::DensityAt(element.get(), {zvgeo::kEarthRadius + 1000.0, 0, 0}),
              zvatmosphere::DensityAtAltitude(1000.0));
    EXPECT_LT(zvatmosphere::DensityAtAltitude(1000.0), zvatmosphere::DensityAtAltitude(0.0));
}

TEST_F(Aircraft, IsCreatedByNameWithoutATerrainSource)
{
    zvtypeinfo* type = zvmodel_world::AircraftType();
    EXPECT_EQ(type->properties.count, 0);
    EXPECT_TRUE(type->IsA(zvuniverse::StaticTypeInfo()));
    const zvtyped_pointer made = zvuniverse::StaticTypeInfo()->CreateObjectByName("aircraft");
    ASSERT_NE(made.object, nullptr);
    EXPECT_EQ(made.type, type);
    std::unique_ptr<zvuniverse> element(static_cast<zvuniverse*>(made.object));
    auto* plane = static_cast<aircraft*>(element.get());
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
    const std::unique_ptr<aircraft> linked(zvmodel_world::CreateAircraft(navigation, nullptr, nullptr));
    const std::unique_ptr<aircraft> alone = Made();
    for (aircraft* element : {linked.get(), alone.get()})
    {
        element->utc_time = 5.0;
        zvmodel_world::PlaceAircraft(element, {0, 6371005, 0}, {1, 0, 0}, 0.0);
    }
    EXPECT_EQ(linked->utc_time, 27272.0);
    EXPECT_EQ(alone->utc_time, 5.0);
    zvnavigation::Destroy(navigation);
}
}  // namespace
