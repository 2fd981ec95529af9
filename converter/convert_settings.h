#pragma once
// The converter's three property files and the records they hold: config.zvc (the folders),
// convert.zvc (the aircraft of a batch run) and model.zvc (one aircraft's texture options and its
// per-target entries). Plain records, registered by name so the file readers create and fill them.
#include "foundation/zvslist.h"
#include "foundation/zvstring.h"
#include "foundation/zvtypeinfo.h"
#include "foundation/zvtypes.h"

// config.zvc in the program's user folder. Every folder is used as a prefix, as it stands.
struct convert_aircraft_settings
{
    ZV_DECLARE_RECORD_TYPE(convert_aircraft_settings)
    bool ExportGeometryTextFile = false;
    zvstring IntermediateFolder;
    zvstring UserFolder;
    zvstring DesktopFolder;
    zvstring MobileFolder;
    zvstring IOSFolder;
    zvstring AndroidFolder;
};

// convert.zvc: aircraft folder names converted in list order by a run without a named aircraft.
struct convert_convert_settings
{
    ZV_DECLARE_RECORD_TYPE(convert_convert_settings)
    zvslist<zvstring> AircraftDesktop;
    zvslist<zvstring> AircraftMobile;
};

// Options for the textures named in Files.
struct convert_texture_settings
{
    ZV_DECLARE_RECORD_TYPE(convert_texture_settings)
    zvslist<zvstring> Files;
    // Not a property: no file can clear it; the geometry conversion adds entries that do.
    bool Compress = true;
    bool ClampToEdge = false;
    float64 BumpMapScaling = 0.0;  // overrides the model's value when above 0.01
    int32 MaxTextureSize = 0;      // overrides the size limit when above 0
};

// One entry of model.zvc's Targets: "Desktop" or "Mobile", compared exactly.
struct convert_target_settings
{
    ZV_DECLARE_RECORD_TYPE(convert_target_settings)
    zvstring Target;
    zvslist<zvstring> Repaints;
    zvslist<convert_texture_settings> FileOptions;
};

// model.zvc in the aircraft's folder.
struct convert_model_settings
{
    ZV_DECLARE_RECORD_TYPE(convert_model_settings)
    float64 BumpMapScaling = 1.0;
    int32 MaxTextureSize = 2048;
    zvslist<convert_target_settings> Targets;
};
