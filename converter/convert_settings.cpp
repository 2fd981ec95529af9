// Registration of the settings records. List properties read from a file replace the list's
// contents, and their elements are created by value initialisation, so a texture record appended
// by a reader starts with Compress set.
#include "converter/convert_settings.h"

#include "foundation/zvpropertyinfo.h"

namespace
{
// Maps config.zvc's property names onto the folder fields, which the run uses as path prefixes
// exactly as written.
void RegisterAircraftSettings(zvtypeinfo& type)
{
    using s = convert_aircraft_settings;
    zvproperties<s>(type)
        .Variable("ExportGeometryTextFile", &s::ExportGeometryTextFile)
        .Variable("IntermediateFolder", &s::IntermediateFolder)
        .Variable("UserFolder", &s::UserFolder)
        .Variable("DesktopFolder", &s::DesktopFolder)
        .Variable("MobileFolder", &s::MobileFolder)
        .Variable("IOSFolder", &s::IOSFolder)
        .Variable("AndroidFolder", &s::AndroidFolder);
}

void RegisterConvertSettings(zvtypeinfo& type)
{
    using s = convert_convert_settings;
    // Run converts the AircraftMobile list for a mobile target and AircraftDesktop otherwise.
    zvproperties<s>(type).List("AircraftDesktop", &s::AircraftDesktop).List("AircraftMobile", &s::AircraftMobile);
}

void RegisterTextureSettings(zvtypeinfo& type)
{
    using s = convert_texture_settings;
    // Compress is left unregistered, so a file can never clear it.
    zvproperties<s>(type)
        .List("Files", &s::Files)
        .Variable("BumpMapScaling", &s::BumpMapScaling)
        .Variable("MaxTextureSize", &s::MaxTextureSize)
        .Variable("ClampToEdge", &s::ClampToEdge);
}

void RegisterTargetSettings(zvtypeinfo& type)
{
    using s = convert_target_settings;
    // FindTargetSettings compares Target exactly with "Desktop" or "Mobile" and keeps the last
    // matching entry.
    zvproperties<s>(type)
        .Variable("Target", &s::Target)
        .List("Repaints", &s::Repaints)
        .List("FileOptions", &s::FileOptions);
}

void RegisterModelSettings(zvtypeinfo& type)
{
    using s = convert_model_settings;
    // ConvertAircraft sets MaxTextureSize to 2048 for desktop or 1024 otherwise before loading
    // model.zvc. A file that leaves the property out keeps that value.
    zvproperties<s>(type)
        .Variable("BumpMapScaling", &s::BumpMapScaling)
        .Variable("MaxTextureSize", &s::MaxTextureSize)
        .List("Targets", &s::Targets);
}
}  // namespace

// Each record type is tied to its registration function. The run's LoadFile calls reach it through
// StaticTypeInfo.
ZV_REGISTER_RECORD_TYPE(convert_aircraft_settings, RegisterAircraftSettings)
ZV_REGISTER_RECORD_TYPE(convert_convert_settings, RegisterConvertSettings)
ZV_REGISTER_RECORD_TYPE(convert_texture_settings, RegisterTextureSettings)
ZV_REGISTER_RECORD_TYPE(convert_target_settings, RegisterTargetSettings)
ZV_REGISTER_RECORD_TYPE(convert_model_settings, RegisterModelSettings)
