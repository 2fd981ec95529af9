// Every registered type of the cockpit elements by name: created through its root type, with its
// parent and its own properties (name and value type) in registration order.
#include "avionics/cockpit/air_data_instruments.h"
#include "avionics/cockpit/attitude_instruments.h"
#include "avionics/cockpit/control_shapes.h"
#include "avionics/cockpit/control_values.h"
#include "avionics/cockpit/input_values.h"
#include "avionics/cockpit/mechanical_instruments.h"
#include "avionics/cockpit/radio_altimeter.h"
#include "avionics/cockpit/radio_equipment.h"
#include "avionics/cockpit/radio_receivers.h"
#include "avionics/cockpit/sound_blocks.h"
#include "avionics/cockpit/sound_objects.h"
#include "avionics/cockpit/telemetry.h"
#include "avionics/cockpit/zvcontrol.h"
#include "avionics/cockpit/zvsound.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// One expected registration holds four things: the name to create, the root whose
// CreateObjectByName must accept that name, the expected single base or none, and the type's own
// properties in the order the registry must list them.
struct cockpit_type_row
{
    // Registered type name. It is used both to create the object and to compare against the
    // created type's name.
    const char* type;
    // Subtypes are created through their family's root; for example, control_box goes through
    // zvcontrol. The deletion branch in the test is also chosen from this pointer.
    zvtypeinfo* root;     // created by name through this type
    // Only one level is recorded because the test checks only bases[0]. A grandparent, such as
    // zvuniverse above input_binary, is not named here.
    const char* parent;   // "" for a root type
    // Only properties the type declares itself appear. Inherited ones are not repeated:
    // control_box lists just Dimensions, not zvcontrol's fifteen.
    std::vector<std::pair<const char*, const char*>> properties;  // name, value type
};

// Returns a function-local static by reference. It is built once on the first call, which reads
// each StaticTypeInfo() at that time, and every later call shares it.
const std::vector<cockpit_type_row>& CockpitTypes()
{
    // control_message, zvcontrol, hints and zvsound are roots with no base. zvuniverse is the
    // named parent of the instruments, radios, cameras and input_value, yet it has no row of its
    // own. The input_* kinds sit under input_value and the sound kinds under sound_object, but all
    // are still created through their family's root. Value-type names are compared as plain text,
    // so "float64()", "void(float64)" or "list_zvgetinput<double>" must match GetTypeName()
    // character for character.
    static const std::vector<cockpit_type_row> rows = {
        {"control_message", control_message::StaticTypeInfo(), "",
         {{"Message", "string8"}, {"Qualifiers", "string8"}, {"Value", "float64"}}},
        {"zvcontrol", zvcontrol::StaticTypeInfo(), "",
         {{"Name", "string8"},
          {"Type", "string8"},
          {"Group", "string8"},
          {"R0", "vector3_float64"},
          {"B0", "matrix3_float64"},
          {"Direction", "vector3_float64"},
          {"Direction2", "vector3_float64"},
          {"StepDistance", "float64"},
          {"StepAngle", "float64"},
          {"InputTransform", "zvgetinput<zvmatrix4d>"},
          {"OnPush", "control_message"},
          {"OnPull", "control_message"},
          {"OnRotate", "control_message"},
          {"OnStep", "control_message"},
          {"OnPress", "control_message"}}},
        {"control_box", zvcontrol::StaticTypeInfo(), "zvcontrol", {{"Dimensions", "vector3_float64"}}},
        {"control_cylinder", zvcontrol::StaticTypeInfo(), "zvcontrol", {{"Radius", "float64"}, {"Length", "float64"}}},
        {"control_cylinder_clipped", zvcontrol::StaticTypeInfo(), "zvcontrol",
         {{"Radius", "float64"}, {"InnerRadius", "float64"}, {"Length", "float64"}, {"Start", "float64"}, {"End", "float64"}}},
        {"control_sphere", zvcontrol::StaticTypeInfo(), "zvcontrol", {{"Radius", "float64"}}},
        {"control_input", zvcontrol::StaticTypeInfo(), "zvcontrol",
         {{"InputID", "zvmessagepumpid"}, {"Scaling", "float64"}, {"Offset", "float64"}, {"Output", "float64()"}}},
        {"control_sum", zvcontrol::StaticTypeInfo(), "zvcontrol",
         {{"Inputs", "list_zvgetinput<double>"}, {"Output", "float64()"}}},
        {"control_product", zvcontrol::StaticTypeInfo(), "zvcontrol",
         {{"Inputs", "list_zvgetinput<double>"}, {"Output", "float64()"}}},
        {"control_rotation", zvcontrol::StaticTypeInfo(), "zvcontrol",
         {{"Input", "zvgetinput<double>"},
          {"InputTransform", "zvgetinput<zvmatrix4d>"},
          {"Axis", "vector3_float64"},
          {"Pivot", "vector3_float64"},
          {"Output", "matrix4_float64()"}}},
        {"control_translation", zvcontrol::StaticTypeInfo(), "zvcontrol",
         {{"Input", "zvgetinput<double>"},
          {"InputTransform", "zvgetinput<zvmatrix4d>"},
          {"Axis", "vector3_float64"},
          {"Output", "matrix4_float64()"}}},
        {"hints", hints::StaticTypeInfo(), "", {{"Mass", "float64"}, {"Wingspan", "float64"}}},
        {"telemetry", zvuniverse::StaticTypeInfo(), "zvuniverse",
         {{"Body", "pointer"},
          {"Value0", "zvgetinput<double>"},
          {"Value1", "zvgetinput<double>"},
          {"Value2", "zvgetinput<double>"},
          {"Value3", "zvgetinput<double>"},
          {"Value4", "zvgetinput<double>"},
          {"Value5", "zvgetinput<double>"},
          {"Value6", "zvgetinput<double>"},
          {"Value7", "zvgetinput<double>"},
          {"Name0", "string8"},
          {"Name1", "string8"},
          {"Name2", "string8"},
          {"Name3", "string8"},
          {"Name4", "string8"},
          {"Name5", "string8"},
          {"Name6", "string8"},
          {"Name7", "string8"},
          {"RotationSpeed0", "zvgetinput<double>"},
          {"RotationSpeed1", "zvgetinput<double>"},
          {"RotationSpeed2", "zvgetinput<double>"},
          {"RotationSpeed3", "zvgetinput<double>"},
          {"CompensatedVariometer", "bool"},
          {"Airspeed", "zvgetinput<double>"},
          {"CopilotPosition", "zvgetinput<double>"},
          {"PowerPosition", "zvgetinput<double>"},
          {"FlapPosition", "zvgetinput<double>"},
          {"GearPosition", "zvgetinput<double>"},
          {"BrakePosition", "zvgetinput<double>"},
          {"AirbrakePosition", "zvgetinput<double>"},
          {"WinchIsConnected", "zvgetinput<double>"},
          {"LookAtPosition", "vector3_float64"},
          {"FlapPositions", "list_vector2_float64"}}},
        {"freeconnect", zvuniverse::StaticTypeInfo(), "zvuniverse",
         {{"GetVector3", "zvgetinput<zvvector3d>"}, {"SetValue", "zvsetoutput<double>"}}},
        {"camera", zvuniverse::StaticTypeInfo(), "zvuniverse",
         {{"Body", "pointer"},
          {"R0", "vector3_float64"},
          {"X0", "vector3_float64"},
          {"Z0", "vector3_float64"},
          {"Direction", "vector3_float64"},
          {"InCockpit", "bool"},
          {"Description", "string8"},
          {"Tags", "string8"},
          {"MirrorCamera", "bool"}}},
        {"camera_head", zvuniverse::StaticTypeInfo(), "zvuniverse",
         {{"Kf", "float64"},
          {"Df", "float64"},
          {"Kt", "float64"},
          {"Dt", "float64"},
          {"Body", "pointer"},
          {"R0", "vector3_float64"},
          {"X0", "vector3_float64"},
          {"Y0", "vector3_float64"},
          {"Z0", "vector3_float64"},
          {"Direction", "vector3_float64"},
          {"InCockpit", "bool"},
          {"Description", "string8"},
          {"Tags", "string8"},
          {"Output", "vector3_float64()"}}},
        {"input_value", zvuniverse::StaticTypeInfo(), "zvuniverse",
         {{"InputEnable", "zvgetinput<double>"}, {"Input", "string8"}, {"Value", "float64"}, {"Output", "float64()"}}},
        {"input_binary", zvuniverse::StaticTypeInfo(), "input_value",
         {{"Set", "void(float64)"},
          {"Reset", "void(float64)"},
          {"Toggle", "void(float64)"},
          {"Step", "void(float64)"}}},
        {"input_cyclic", zvuniverse::StaticTypeInfo(), "input_value",
         {{"Range", "vector2_float64"},
          {"StepSize", "float64"},
          {"Set", "void(float64)"},
          {"Reset", "void(float64)"},
          {"Step", "void(float64)"}}},
        {"input_discrete", zvuniverse::StaticTypeInfo(), "input_value",
         {{"Range", "vector2_float64"},
          {"Toggle", "bool"},
          {"Set", "void(float64)"},
          {"Reset", "void(float64)"},
          {"Step", "void(float64)"},
          {"EventsUp", "list_zvsetoutput<double>"},
          {"EventsDown", "list_zvsetoutput<double>"}}},
        {"input_discrete_cyclic", zvuniverse::StaticTypeInfo(), "input_value",
         {{"Range", "vector2_float64"},
          {"Toggle", "bool"},
          {"Set", "void(float64)"},
          {"Reset", "void(float64)"},
          {"Step", "void(float64)"}}},
        {"input_discrete_momentary", zvuniverse::StaticTypeInfo(), "input_value",
         {{"Range", "vector2_float64"},
          {"Set", "void(float64)"},
          {"Reset", "void(float64)"},
          {"Step", "void(float64)"},
          {"EventsUp", "list_zvsetoutput<double>"},
          {"EventsDown", "list_zvsetoutput<double>"}}},
        {"input_switch", zvuniverse::StaticTypeInfo(), "input_value",
         {{"Events", "list_zvsetoutput<double>"},
          {"EventsRelease", "list_zvsetoutput<double>"},
          {"Set", "void(float64)"},
          {"Reset", "void(float64)"},
          {"Toggle", "void(float64)"},
          {"Step", "void(float64)"}}},
        {"pitot_tube", zvuniverse::StaticTypeInfo(), "zvuniverse",
         {{"Body", "pointer"},
          {"X0", "vector3_float64"},
          {"Y0", "vector3_float64"},
          {"StaticPressure", "float64()"},
          {"TotalPressure", "float64()"},
          {"TotalEnergyPressure", "float64()"},
          {"SideSlip", "float64()"},
          {"AngleOfAttack", "float64()"},
          {"MachNumber", "float64()"},
          {"SideslipAngle", "float64()"},
          {"GroundSpeed", "float64()"},
          {"TrueAirspeed", "float64()"},
          {"WindSpeed", "float64()"},
          {"WindDirection", "float64()"}}},
        {"altimeter", zvuniverse::StaticTypeInfo(), "zvuniverse",
         {{"StaticPressure", "zvgetinput<double>"},
          {"AltimeterSetting", "zvgetinput<double>"},
          {"PressureAltitude", "float64()"}}},
        {"airspeed_indicator", zvuniverse::StaticTypeInfo(), "zvuniverse",
         {{"StaticPressure", "zvgetinput<double>"},
          {"TotalPressure", "zvgetinput<double>"},
          {"IndicatedAirspeed", "float64()"}}},
        {"vertical_speed_indicator", zvuniverse::StaticTypeInfo(), "zvuniverse",
         {{"StaticPressure", "zvgetinput<double>"}, {"VerticalSpeed", "float64()"}}},
        {"netto_variometer", zvuniverse::StaticTypeInfo(), "zvuniverse",
         {{"Body", "pointer"}, {"VerticalSpeed", "float64()"}}},
        {"temperature_sensor", zvuniverse::StaticTypeInfo(), "zvuniverse",
         {{"Body", "pointer"},
          {"TimeConstant", "float64"},
          {"Temperature", "float64()"},
          {"TotalTemperature", "float64()"}}},
        {"attitude_indicator", zvuniverse::StaticTypeInfo(), "zvuniverse",
         {{"Body", "pointer"}, {"BankAngle", "float64()"}, {"PitchAngle", "float64()"}}},
        {"heading_indicator", zvuniverse::StaticTypeInfo(), "zvuniverse",
         {{"Body", "pointer"}, {"MagneticHeading", "float64()"}}},
        {"turn_coordinator", zvuniverse::StaticTypeInfo(), "zvuniverse",
         {{"Body", "pointer"}, {"RateOfTurn", "float64()"}}},
        {"inertial_reference", zvuniverse::StaticTypeInfo(), "zvuniverse",
         {{"Body", "pointer"},
          {"TrackAngle", "float64()"},
          {"MagneticTrackAngle", "float64()"},
          {"TrueHeading", "float64()"},
          {"MagneticHeading", "float64()"},
          {"Declination", "float64()"}}},
        {"clock", zvuniverse::StaticTypeInfo(), "zvuniverse",
         {{"OutputUniversalTime", "float64()"},
          {"OutputLocalTime", "float64()"},
          {"OutputDay", "float64()"},
          {"OutputMonth", "float64()"},
          {"OutputYear", "float64()"}}},
        {"needle", zvuniverse::StaticTypeInfo(), "zvuniverse",
         {{"Speed", "float64"},
          {"Damping", "float64"},
          {"InputEnable", "zvgetinput<double>"},
          {"Input", "zvgetinput<double>"},
          {"Output", "float64()"},
          {"Position", "float64"}}},
        {"accelerometer", zvuniverse::StaticTypeInfo(), "zvuniverse",
         {{"Body", "pointer"},
          {"R0", "vector3_float64"},
          {"X0", "vector3_float64"},
          {"Y0", "vector3_float64"},
          {"Z0", "vector3_float64"},
          {"Acceleration", "float64()"},
          {"MaximumPositiveAcceleration", "float64()"},
          {"MaximumNegativeAcceleration", "float64()"},
          {"Reset", "void(float64)"}}},
        {"balance_indicator", zvuniverse::StaticTypeInfo(), "zvuniverse",
         {{"Body", "pointer"},
          {"Output", "float64()"},
          {"R0", "vector3_float64"},
          {"X0", "vector3_float64"},
          {"Y0", "vector3_float64"},
          {"Z0", "vector3_float64"},
          {"Radius", "float64"},
          {"Limit", "float64"},
          {"Damping", "float64"}}},
        {"magnetic_compass", zvuniverse::StaticTypeInfo(), "zvuniverse",
         {{"Body", "pointer"},
          {"Position", "float64()"},
          {"MaximumTilt", "float64"},
          {"R0", "vector3_float64"},
          {"X0", "vector3_float64"},
          {"Y0", "vector3_float64"},
          {"Z0", "vector3_float64"}}},
        {"adf_receiver", zvuniverse::StaticTypeInfo(), "zvuniverse",
         {{"Body", "pointer"},
          {"InputEnable", "zvgetinput<double>"},
          {"InputFrequency", "zvgetinput<double>"},
          {"OutputBearing", "float64()"},
          {"OutputIdentifier", "string8()"}}},
        {"dme_transceiver", zvuniverse::StaticTypeInfo(), "zvuniverse",
         {{"InputEnable", "zvgetinput<double>"},
          {"InputFrequency", "zvgetinput<double>"},
          {"OutputStrength", "float64()"},
          {"OutputDistance", "float64()"},
          {"OutputSpeed", "float64()"},
          {"OutputTime", "float64()"}}},
        {"nav_receiver", zvuniverse::StaticTypeInfo(), "zvuniverse",
         {{"Body", "pointer"},
          {"InputEnable", "zvgetinput<double>"},
          {"InputFrequency", "zvgetinput<double>"},
          {"InputBearing", "zvgetinput<double>"},
          {"OutputDeviation", "float64()"},
          {"OutputToFrom", "float64()"},
          {"OutputStrength", "float64()"},
          {"OutputRadial", "float64()"},
          {"OutputGlideSlopeDeviation", "float64()"},
          {"OutputGlideSlopeStrength", "float64()"},
          {"OutputIdentifier", "string8()"}}},
        {"radar_altimeter", zvuniverse::StaticTypeInfo(), "zvuniverse",
         {{"Body", "pointer"}, {"R0", "vector3_float64"}, {"Calibration", "float64"}, {"Output", "float64()"}}},
        {"terrain_warning", zvuniverse::StaticTypeInfo(), "zvuniverse",
         {{"Body", "pointer"}, {"R0", "vector3_float64"}, {"InputRadarAltimeter", "zvgetinput<double>"}}},
        {"autotuning", zvuniverse::StaticTypeInfo(), "zvuniverse",
         {{"InputEnable", "zvgetinput<double>"},
          {"EventSetILS", "zvsetoutput<double>"},
          {"EventSetNAV1", "zvsetoutput<double>"},
          {"EventSetNAV2", "zvsetoutput<double>"},
          {"EventSetADF1", "zvsetoutput<double>"},
          {"EventSetADF2", "zvsetoutput<double>"},
          {"EventSetILSCourse", "zvsetoutput<double>"},
          {"EventSetNAV1Course", "zvsetoutput<double>"},
          {"EventSetNAV2Course", "zvsetoutput<double>"},
          {"OutputILS", "float64()"},
          {"OutputNAV1", "float64()"},
          {"OutputNAV2", "float64()"},
          {"OutputADF1", "float64()"},
          {"OutputADF2", "float64()"},
          {"OutputILSCourse", "float64()"},
          {"OutputNAV1Course", "float64()"},
          {"OutputNAV2Course", "float64()"}}},
        {"stopwatch", zvuniverse::StaticTypeInfo(), "zvuniverse",
         {{"Running", "bool"},
          {"InputEnabled", "zvgetinput<double>"},
          {"Trigger", "void(float64)"},
          {"Reset", "void(float64)"},
          {"Output", "float64()"},
          {"OutputRunning", "float64()"}}},
        {"transponder", zvuniverse::StaticTypeInfo(), "zvuniverse",
         {{"Active", "float64"},
          {"Standby", "float64"},
          {"InputEnable", "zvgetinput<double>"},
          {"OutputActive", "float64()"},
          {"OutputStandby", "float64()"},
          {"OutputCursor", "float64()"},
          {"Activate", "void(float64)"},
          {"Step", "void(float64)"}}},
        {"zvsound", zvsound::StaticTypeInfo(), "", {{"Name", "string8"}}},
        {"sound_object", zvsound::StaticTypeInfo(), "zvsound",
         {{"PositionID", "zvmessagepumpid"},
          {"VelocityID", "zvmessagepumpid"},
          {"InputVolume", "zvgetinput<double>"},
          {"InputPitch", "zvgetinput<double>"},
          {"SoundFile", "string8"},
          {"Internal", "bool"},
          {"External", "bool"}}},
        {"soundloop", zvsound::StaticTypeInfo(), "sound_object", {}},
        {"sound_navaid", zvsound::StaticTypeInfo(), "sound_object", {}},
        {"soundloop_warning", zvsound::StaticTypeInfo(), "sound_object", {}},
        {"sound_multi", zvsound::StaticTypeInfo(), "sound_object", {{"InputTrigger", "zvgetinput<double>"}}},
        {"soundsingle", zvsound::StaticTypeInfo(), "sound_object",
         {{"InputTrigger", "zvgetinput<double>"}, {"Threshold", "float64"}, {"Direction", "int32"}}},
        {"sound_file", zvsound::StaticTypeInfo(), "sound_object", {}},
        {"sound_radio", zvsound::StaticTypeInfo(), "sound_object",
         {{"InputID", "zvmessagepumpid"}, {"Channel", "uint32"}}},
        {"soundengine", zvsound::StaticTypeInfo(), "zvsound",
         {{"PositionID", "zvmessagepumpid"},
          {"VelocityID", "zvmessagepumpid"},
          {"RPMID", "zvmessagepumpid"},
          {"VolumeID", "zvmessagepumpid"},
          {"Sound0", "string8"},
          {"Sound1", "string8"},
          {"Sound2", "string8"},
          {"SoundAttenuation0", "float64"},
          {"SoundAttenuation1", "float64"},
          {"SoundAttenuation2", "float64"},
          {"SoundVolumeFactor0", "float64"},
          {"SoundVolumeFactor1", "float64"},
          {"SoundVolumeFactor2", "float64"},
          {"Sound0RPM", "float64"},
          {"Sound1RPM", "float64"},
          {"Sound2RPM", "float64"},
          {"RPMScaling", "float64"},
          {"Volume0", "list_vector2_float64"},
          {"Volume1", "list_vector2_float64"},
          {"Volume2", "list_vector2_float64"}}},
        {"soundlinear", zvsound::StaticTypeInfo(), "zvsound",
         {{"PositionID", "zvmessagepumpid"},
          {"VelocityID", "zvmessagepumpid"},
          {"InputID", "zvmessagepumpid"},
          {"VolumeID", "zvmessagepumpid"},
          {"InputMin", "float64"},
          {"InputMax", "float64"},
          {"VolumeMin", "float64"},
          {"VolumeMax", "float64"},
          {"FrequencyMin", "float64"},
          {"FrequencyMax", "float64"},
          {"SoundFile", "string8"},
          {"SoundAttenuation", "float64"},
          {"SoundVolumeFactor", "float64"},
          {"VolumeOffset", "float64"},
          {"VolumeModulation", "float64"}}},
        {"soundinput", zvsound::StaticTypeInfo(), "zvsound",
         {{"InputID", "zvmessagepumpid"}, {"Output", "float64()"}}},
        {"soundmapping", zvsound::StaticTypeInfo(), "zvsound",
         {{"Input", "zvgetinput<double>"}, {"Map", "list_vector2_float64"}, {"Output", "float64()"}}},
        {"soundmultiply", zvsound::StaticTypeInfo(), "zvsound",
         {{"Input0", "zvgetinput<double>"}, {"Input1", "zvgetinput<double>"}, {"Output", "float64()"}}},
    };
    // Callers get a const reference, so no test can alter the shared table.
    return rows;
}

// For every row the test creates the object by name and checks its name, parent and own properties
// against the table. It then deletes the object through the pointer type of its root.
TEST(CockpitTypes, EachTypeIsCreatedByNameWithItsProperties)
{
    for (const cockpit_type_row& row : CockpitTypes())
    {
        // The trace tags every failure below with the type name, because one test walks the whole
        // table.
        SCOPED_TRACE(row.type);
        // The row's text is wrapped in zvstring before lookup. A null object means the root does
        // not know that name.
        const zvtyped_pointer made = row.root->CreateObjectByName(zvstring(row.type));
        ASSERT_NE(made.object, nullptr);
        // The created type must carry the requested name, so a root cannot hand back a different
        // type for it.
        EXPECT_EQ(zvtest::Narrow(zvstring(made.type->name)), row.type);
        // Each type has at most one base. A wrong count aborts the whole test here, before
        // bases[0] could be read out of range.
        ASSERT_EQ(made.type->bases.count, row.parent[0] ? 1 : 0);
        if (row.parent[0])
        {
            // Only the direct base is compared, and it is compared by name.
            EXPECT_EQ(zvtest::Narrow(zvstring(made.type->bases[0]->name)), row.parent);
        }
        // This is the type's own property list in registration order. Inherited properties live in
        // the base types' lists and are checked in their own rows.
        const zvslist<zv2propertyinfo*>& list = made.type->properties;
        // count is int64 while size() is unsigned, so the expected size is cast before comparing.
        // An extra or missing property stops the test here, before the index-by-index checks could
        // read past either list.
        ASSERT_EQ(list.count, int64(row.properties.size()));
        for (size_t i = 0; i < row.properties.size(); ++i)
        {
            // Position i of the registry list must hold the i-th table name. Reordering
            // registrations fails even when the set of names stays the same.
            EXPECT_EQ(zvtest::Narrow(zvstring(list.items[i]->name)), row.properties[i].first);
            // GetTypeName() gives the value-type text. The property name is streamed on failure,
            // so the log names both the row (from the trace) and the property.
            EXPECT_EQ(zvtest::Narrow(list.items[i]->GetTypeName()), row.properties[i].second) << row.properties[i].first;
        }
        // Each object is deleted as the family it was created in, chosen by the row's root. hints
        // is matched on the created type instead, and only control_message rows fall through to
        // the last branch, since every other row names one of the roots tested first.
        if (row.root == zvcontrol::StaticTypeInfo())
        {
            auto* control = static_cast<zvcontrol*>(made.object);
            // The object itself must report the same type the registry returned, not its zvcontrol
            // root.
            EXPECT_EQ(control->GetTypeInfo(), made.type);
            // The object is deleted through zvcontrol*, the root pointer type it was created
            // under.
            delete control;
        }
        else if (made.type == hints::StaticTypeInfo())
            delete static_cast<hints*>(made.object);
        else if (row.root == zvuniverse::StaticTypeInfo())
            delete static_cast<zvuniverse*>(made.object);
        else if (row.root == zvsound::StaticTypeInfo())
        {
            auto* sound = static_cast<zvsound*>(made.object);
            // Sound subtypes must likewise report their created type.
            EXPECT_EQ(sound->GetTypeInfo(), made.type);
            // A freshly created sound of any kind answers false from Query.
            EXPECT_FALSE(sound->Query());
            delete sound;
        }
        else
            delete static_cast<control_message*>(made.object);
    }
}

// A plain zvcontrol created by name must start with its default directions, step sizes,
// orientation, messages and transform.
TEST(CockpitTypes, ControlDefaults)
{
    const zvtyped_pointer made = zvcontrol::StaticTypeInfo()->CreateObjectByName(zvstring("zvcontrol"));
    ASSERT_NE(made.object, nullptr);
    // The unique_ptr owns the object, so it is deleted on every exit path, including a failed
    // ASSERT.
    std::unique_ptr<zvcontrol> control(static_cast<zvcontrol*>(made.object));
    // Direction defaults along x; only its x and z components are checked.
    EXPECT_EQ(control->Direction.x, 1.0);
    EXPECT_EQ(control->Direction.z, 0.0);
    // Direction2 defaults along z, again checked through z and x only.
    EXPECT_EQ(control->Direction2.z, 1.0);
    EXPECT_EQ(control->Direction2.x, 0.0);
    // StepDistance 0.01 and StepAngle 0.2 are the defaults, compared exactly as doubles.
    EXPECT_EQ(control->StepDistance, 0.01);
    EXPECT_EQ(control->StepAngle, 0.2);
    // B0 is compared entry by entry over all nine elements of the 3×3 identity.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(control->B0.m[i], zvmatrix3d::Identity().m[i]);
    // Each of the five message slots starts with an empty Message and a Value of 1.0. These are
    // the records that preparing leaves as constructed.
    for (const control_message* message :
         {&control->OnPush, &control->OnPull, &control->OnRotate, &control->OnStep, &control->OnPress})
    {
        EXPECT_TRUE(message->Message.IsEmpty());
        EXPECT_EQ(message->Value, 1.0);
    }
    // InputTransform is not connected, yet Get() still returns a matrix whose first element is
    // 1.0, so an unconnected transform still gives a defined value.
    EXPECT_TRUE(control->InputTransform.IsUnconnected());
    EXPECT_EQ(control->InputTransform.Get().m[0], 1.0);
}

// control_rotation and control_translation each register their own InputTransform at index 1,
// after Input, while zvcontrol registers one too. The test checks which of the two a lookup on the
// derived type finds.
TEST(CockpitTypes, TheChainsOwnInputTransformHidesTheBaseOne)
{
    for (zvtypeinfo* type : {control_rotation::StaticTypeInfo(), control_translation::StaticTypeInfo()})
    {
        // Each control is created through the zvcontrol root by the derived type's own name, as in
        // the table.
        const zvtyped_pointer made = zvcontrol::StaticTypeInfo()->CreateObjectByName(zvstring(type->name));
        ASSERT_NE(made.object, nullptr);
        // The unique_ptr of the root type deletes the control at the end of each iteration.
        std::unique_ptr<zvcontrol> control(static_cast<zvcontrol*>(made.object));
        // FindProperty is called on the derived type, not on zvcontrol.
        zv2propertyinfo* found = type->FindProperty(zvstring("InputTransform"));
        ASSERT_NE(found, nullptr);
        // The found property's address inside the object differs from the zvcontrol member. The
        // derived field is therefore a separate one, and writes through this property leave the
        // base field untouched.
        EXPECT_NE(found->GetAddress(control.get()), static_cast<void*>(&control->zvcontrol::InputTransform));
        // The lookup returns the same property object as entry 1 of the derived type's own list,
        // matching the table where Input is entry 0 and InputTransform is entry 1.
        EXPECT_EQ(found, type->properties[1]);
    }
}
}  // namespace
