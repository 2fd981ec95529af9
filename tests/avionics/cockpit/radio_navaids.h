#pragma once
// A navigation object whose record lists the radio tests fill in memory, handed to the model
// manager while a description loads so that the aircraft's navaid queries search it. At the
// harness's place the aircraft stands at (R, 0, 0): world x up, y east, z north.
#include "foundation/zvgeo.h"
#include "navigation/zvnav_route.h"
#include "navigation/zvnavigation.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace radio_test
{
constexpr float64 R = zvgeo::kEarthRadius;
// Latitude 0, longitude 0 on the map: a station there stands at (R, 0, 0).
constexpr zvvector2d kOrigin{32768.0, 32768.0};

inline zvnav_vor Vor(const char* identifier, float64 frequency, const zvvector2d& location = kOrigin)
{
    zvnav_vor vor;
    vor.Identifier = identifier;
    vor.Frequency = frequency;
    vor.Location = location;
    return vor;
}

inline zvnav_ndb Ndb(const char* identifier, float64 frequency, const zvvector2d& location = kOrigin)
{
    zvnav_ndb ndb;
    ndb.Identifier = identifier;
    ndb.Frequency = frequency;
    ndb.Location = location;
    return ndb;
}

inline zvnav_dme Dme(float64 frequency, const zvvector3d& position)
{
    zvnav_dme dme;
    dme.Frequency = frequency;
    dme.Position = position;
    return dme;
}

// Localizer and glide-slope antennas on the equator at the longitude (radians), the course
// counter-clockwise from east.
inline zvnav_ils Ils(const char* identifier, float64 frequency, float64 longitude, float64 course)
{
    zvnav_ils ils;
    ils.Identifier = identifier;
    ils.Frequency = frequency;
    ils.LocalizerLongitude = longitude;
    ils.LocalizerBearing = course;
    ils.GlideSlopeLongitude = longitude;
    ils.GlideSlopeAngle = 0.05;
    return ils;
}

class navaid_world : public testing::Test
{
protected:
    void SetUp() override
    {
        zvnavigation_config config;
        navigation = zvnavigation::Create(config.Route);
        ASSERT_NE(navigation, nullptr);
    }
    void TearDown() override
    {
        sim.reset();
        zvnavigation::Destroy(navigation);
    }
    // Loads the elements with the navigation object as the model's.
    simtest::simulation& Load(const std::string& elements)
    {
        zvmodelmanager::Navigation = navigation;
        sim = std::make_unique<simtest::simulation>(elements);
        zvmodelmanager::Navigation = nullptr;
        EXPECT_TRUE(sim->loaded()) << sim->log();
        return *sim;
    }
    // A generated sample aircraft with the navigation object as the model's.
    simtest::simulation& LoadSample(const std::string& name, const simtest::options& settings = {})
    {
        zvmodelmanager::Navigation = navigation;
        sim = simtest::simulation::sample(name, settings);
        zvmodelmanager::Navigation = nullptr;
        EXPECT_TRUE(sim->loaded()) << sim->log();
        return *sim;
    }
    // Moves the aircraft; the queries answer from its last placement.
    void PlaceAt(const zvvector3d& position, const zvvector3d& heading = {0, 1, 0})
    {
        sim->world().PlaceAt(position, heading, 0.0);
    }

    zvnavigation* navigation = nullptr;
    std::unique_ptr<simtest::simulation> sim;
};
}  // namespace radio_test
