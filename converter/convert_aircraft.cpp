// The conversion worker's set-up: configuration, folders, aircraft name and target selection.
#include "converter/convert_aircraft.h"

#include "converter/convert_aircraft_controller.h"
#include "foundation/zv2file.h"
#include "foundation/zvlog.h"
#include "scene_data/zvimage.h"
#include "shared/system/windows/zvsysfile.h"
#include "shared/system/windows/zvsysmisc.h"

#include <limits>

namespace
{
constexpr zvstring_literal kTag("convert_aircraft");

// Leaves an empty folder empty so that it does not turn into the root "/"; "a/b" becomes "a/b/",
// and "a/b/" stays as it is.
void EndWithSlash(zvstring& folder)
{
    if (!folder.IsEmpty() && folder[folder.Length() - 1] != u'/')
        folder.AppendChar(u'/');
}
}  // namespace

convert_aircraft::convert_aircraft(convert_aircraft_controller* controller, const zvstring& aircraft_path,
                                   const zvstring& program_user_folder)
    : TextureExtension(".qtx"), Controller(controller)
{
    InitSoundLibrary();  // a failure is logged; the sounds then fail one by one
    // Runs before the folders are logged and before ResolveAircraftPath, which falls back to
    // Settings.IntermediateFolder when the aircraft path is empty.
    LoadOrWriteConfiguration(program_user_folder);

    zvimage::LogInfo("intermediate folder: %s\n", Settings.IntermediateFolder);
    zvimage::LogInfo("user folder:         %s\n", Settings.UserFolder);
    zvimage::LogInfo("desktop folder:      %s\n", Settings.DesktopFolder);
    zvimage::LogInfo("mobile folder:       %s\n", Settings.MobileFolder);
    zvimage::LogInfo("ios folder:          %s\n", Settings.IOSFolder);
    zvimage::LogInfo("android folder:      %s\n", Settings.AndroidFolder);
    zvimage::LogInfo("source folder:       %s\n", aircraft_path);

    ResolveAircraftPath(aircraft_path);
    // The name is known only after the path is resolved; an empty name means every aircraft of the
    // list.
    if (Controller)
        Controller->SetAircraftName(AircraftName);
    zvimage::LogInfo("folder   %s\n", SourceFolder);
    zvimage::LogInfo("aircraft %s\n", AircraftName);
}

// The preview objects are created by the preview rendering, whose types own their deletion there.
convert_aircraft::~convert_aircraft() { ReleasePreviewObjects(); }

void convert_aircraft::LoadOrWriteConfiguration(const zvstring& program_user_folder)
{
    const zvstring path = program_user_folder + zvstring("config.zvc");
    // A file of 0 or 1 byte counts as absent, so it is rewritten with the defaults.
    if (zvsysfile::GetFileSize(path) >= 2)
    {
        // A damaged file leaves what it does not set at the defaults.
        zvslist<uint8> bytes;
        // A loaded file is never written back, so values set by hand in it stay.
        zv2file::LoadFile(bytes, path, {convert_aircraft_settings::StaticTypeInfo(), &Settings}, zvstring());
        return;
    }
    Settings.UserFolder = DefaultUserFolder();
    // The key is tried first, then its 32-bit view under WOW6432Node, and finally the user folder.
    Settings.DesktopFolder = zvsysmisc::GetRegistrySoftwareFolder(zvstring("TREVO\\Zephane XR 5"));
    if (Settings.DesktopFolder.IsEmpty())
        Settings.DesktopFolder = zvsysmisc::GetRegistrySoftwareFolder(zvstring("WOW6432Node\\TREVO\\Zephane XR 5"));
    if (Settings.DesktopFolder.IsEmpty())
        Settings.DesktopFolder = Settings.UserFolder;
    // If the user folder is also empty, DesktopFolder stays empty.
    EndWithSlash(Settings.DesktopFolder);
    // When it cannot be written the defaults in memory still serve this session; the log says so.
    zvsysfile::ClearFailure();
    if (!zv2file::SaveTextFile(path, convert_aircraft_settings::StaticTypeInfo(), &Settings))
        zvlog::Print(true, "convert_aircraft", "(cannot write %s: %s)\n", path, zvsysfile::LastFailure());
}

zvstring convert_aircraft::DefaultUserFolder()
{
    const zvstring documents = zvsysmisc::GetUserFolder();
    // Without a Documents folder the result is empty rather than a relative path.
    return documents.IsEmpty() ? zvstring() : documents + zvstring("Zephane XR 5/");
}

void convert_aircraft::ResolveAircraftPath(const zvstring& aircraft_path)
{
    if (aircraft_path.IsEmpty())
    {
        SourceFolder = Settings.IntermediateFolder;
        AircraftName = zvstring();
        return;
    }
    // A folder named with trailing slashes (as completion types it) is the same folder.
    int64 length = aircraft_path.Length();
    // Stops at one character so that "/" keeps its slash; "/a/b//" becomes "/a/b".
    while (length > 1 && aircraft_path[length - 1] == u'/')
        --length;
    const zvstring folder = aircraft_path.Left(length);
    // A non-empty model.zvc marks a single aircraft folder; any other folder is read as a folder
    // of aircraft.
    if (zvsysfile::GetFileSize(folder + zvstring("/model.zvc")) > 0)
    {
        // One aircraft folder: its parent holds the aircraft folders.
        const int64 slash = folder.FindLastChar(u'/');
        // For "/h/Jet", SourceFolder becomes "/h/" and AircraftName becomes "jet" after ToLower.
        SourceFolder = folder.Left(slash + 1);
        AircraftName = folder.MidFrom(slash + 1);
        AircraftName.ToLower();
        return;
    }
    // A folder of aircraft, listed by its convert.zvc.
    SourceFolder = folder + '/';
    AircraftName = zvstring();
}

bool convert_aircraft::SelectTarget(bool desktop, bool mobile, bool ios, bool android)
{
    if (Controller && Controller->IsRunning())
        return false;
    TargetDesktop = desktop;
    TargetMobile = mobile;
    TargetIOS = ios;
    TargetAndroid = android;
    return true;
}

bool convert_aircraft::SelectDesktop() { return SelectTarget(true, false, false, false); }
bool convert_aircraft::SelectMobile() { return SelectTarget(false, true, false, false); }
bool convert_aircraft::SelectIOS() { return SelectTarget(false, false, true, false); }
bool convert_aircraft::SelectAndroid() { return SelectTarget(false, false, false, true); }

void convert_aircraft::AddTextureBytes(int64 n)
{
    const std::lock_guard<std::mutex> lock(texture_bytes_mutex);
    // The sum is taken in int64 so that it cannot overflow. With TextureBytes at 2147483000 and n
    // at 1000, the result is clamped to 2147483647; a total that would go below zero becomes 0.
    const int64 sum = int64(TextureBytes) + n;
    constexpr int64 kMax = std::numeric_limits<int32>::max();
    TextureBytes = int32(sum < 0 ? 0 : (sum > kMax ? kMax : sum));
    // Called while the lock is held, so totals reach the controller in the order they were added.
    if (Controller)
        Controller->SetTextureBytes(uint32(TextureBytes));
}

void convert_aircraft::LogImageSize(const zvstring_literal& format, const zvstring& text, uint32 a, uint32 b)
{
    // Every image line shares the kTag channel; the format decides how the three values appear.
    zvlog::Print(false, kTag, format, text, a, b);
}

void convert_aircraft::LogImageSizeChannels(const zvstring_literal& format, const zvstring& text, uint32 a, uint32 b,
                                            uint32 c)
{
    zvlog::Print(false, kTag, format, text, a, b, c);
}
