#pragma once
// What the model manager and the elements of this folder call of the model's world elements
// (aircraft, telemetry, monitoring) and of the cockpit controls and sound objects. Those classes
// live in higher folders (simulation/aerodynamics, simulation/systems, avionics/cockpit), which
// define these functions beside them, so this folder includes none of their headers.
#include "foundation/zvmath_types.h"

class aircraft;
class rigidbody;
class telemetry;
class zvcontrol;
class zvd_monitoring;
class zvmessagepump_iterator;
class zvmodelmanager;
class zvnav_station_cache;
class zvnavigation;
class zvsound;
class zvstring;
class zvtypeinfo;
class zvuniverse;

class zvmodel_world
{
public:
    // ---- aircraft (simulation/aerodynamics) ----
    // Allocated under the tag "zvmodelmanager::Aircraft"; its terrain source answers 0.
    static aircraft* CreateAircraft(zvnavigation* navigation, zvnav_station_cache* station_database, void* world_link);
    static void DeleteAircraft(aircraft* element);
    static zvuniverse* AircraftElement(aircraft* element);
    static zvtypeinfo* AircraftType();
    static void PlaceAircraft(aircraft* element, const zvvector3d& position, const zvvector3d& heading, float64 time);
    static zvvector3d Gravity(const aircraft* element);
    static float64 GravityConstant(const aircraft* element);
    static zvvector3d UpVector(const aircraft* element);
    static zvvector3d EastVector(const aircraft* element);
    static zvvector3d NorthVector(const aircraft* element);
    static zvvector3d Position(const aircraft* element);
    static zvvector2d MapPosition(const aircraft* element);
    static zvnavigation* Navigation(const aircraft* element);
    static zvvector3d Wind(const aircraft* element);
    static zvvector3d WindAt(const aircraft* element, const zvvector3d& position, float64 time);
    static float64 DensityAt(const aircraft* element, const zvvector3d& position);

    // ---- monitoring element (simulation/systems) ----
    // Allocated under the tag "zvmodelmanager::Monitoring", without channels.
    static zvd_monitoring* CreateMonitoring();
    static void DeleteMonitoring(zvd_monitoring* element);
    static zvuniverse* MonitoringElement(zvd_monitoring* element);

    // ---- telemetry (avionics/cockpit) ----
    static zvuniverse* TelemetryElement(telemetry* element);
    static void SetTelemetryOwner(telemetry* element, zvmodelmanager* owner);
    static void SetMassProperties(telemetry* element, float64 mass, const zvvector3d& centre_of_gravity);
    static void SetModelLength(telemetry* element, float64 length);
    static float64 GetModelLength(const telemetry* element);
    static void SetContactPoint(telemetry* element, const zvvector3d& point);
    static void SetDamaged(telemetry* element);
    static void AppendPosition(telemetry* element, const zvvector3d& point);
    // The model's main body (the telemetry's Body link); null when the description names none.
    static rigidbody* TelemetryBody(const telemetry* element);
    static void SetAirbrakeControl(telemetry* element, float64 value);
    // Smooth noise over the telemetry's 256 random values; in [-1, 1] and repeating every 256
    // for x >= 0.
    static float64 Noise(const telemetry* element, float64 x);

    // ---- cockpit controls and sound objects (avionics/cockpit) ----
    static zvtypeinfo* ControlType();
    static const zvstring& ControlName(const zvcontrol* control);
    static bool ControlReceiveMessage(zvcontrol* control, const zvmessagepump_iterator& message);
    static void PrepareControlMessages(zvcontrol* control);
    static void DeleteControl(zvcontrol* control);

    static zvtypeinfo* SoundType();
    static const zvstring& SoundName(const zvsound* sound);
    static bool SoundReceiveMessage(zvsound* sound, const zvmessagepump_iterator& message);
    static void LoadSounds(zvsound* sound, const zvstring& first_folder, const zvstring& second_folder);
    static void SetSoundAircraft(zvsound* sound, aircraft* element);
    static void DeleteSound(zvsound* sound);
};
