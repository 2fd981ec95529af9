// The conversion run: one named aircraft or the list of convert.zvc, and the per-aircraft driver
// with its copies of the description files, the target branches, the report and the previews.
#include "converter/convert_aircraft.h"

#include "converter/convert_aircraft_controller.h"
#include "foundation/zv2file.h"
#include "foundation/zvlog.h"
#include "scene_data/zvimage.h"
#include "shared/system/windows/zvsysfile.h"
#include "shared/system/windows/zvsystimer.h"
#include "simulation/modelmanager/zvcollision.h"

namespace
{
constexpr zvstring_literal kTag("convert_aircraft");

void LogLine(const zvstring_literal& text) { zvlog::Print(false, kTag, text); }

// The last entry of that exact target name; an empty entry when none has it.
convert_target_settings FindTargetSettings(const convert_model_settings& model, const char* target)
{
    const zvstring name(target);
    convert_target_settings found;
    for (const convert_target_settings& entry : model.Targets)
        if (entry.Target == name)
            found = entry;
    return found;
}

zvstring AircraftTargetFolder(const zvstring& root, const zvstring& aircraft_name)
{
    return root + zvstring("aircraft/") + aircraft_name + '/';
}
}  // namespace

void convert_aircraft::Run()
{
    Controller->BeginRun();
    if (!AircraftName.IsEmpty())
    {
        ConvertAircraft();
        return;
    }
    convert_convert_settings list;
    zvslist<uint8> bytes;
    if (!zv2file::LoadFile(bytes, SourceFolder + zvstring("convert.zvc"),
                           {convert_convert_settings::StaticTypeInfo(), &list}, zvstring()))
    {
        // Otherwise the screen would stay at "starting" with nothing converted and nothing said.
        Controller->Fail(zvstring("missing file convert.zvc"));
        return;
    }
    const zvslist<zvstring>& names = IsMobileTarget() ? list.AircraftMobile : list.AircraftDesktop;
    for (const zvstring& name : names)
    {
        AircraftName = name;
        ConvertAircraft();
        if (Controller->IsStopped())
            break;
    }
    // The next run reads the list again instead of converting the last aircraft alone.
    AircraftName = zvstring();
}

bool convert_aircraft::IsCurrent(const zvstring& file_name)
{
    zvstring lower = file_name;
    lower.ToLower();
    const zvstring relative = AircraftName + '/' + lower;
    const zvstring source = SourceFolder + relative;
    if (zvsysfile::GetFileSize(source) < 2)
        return true;

    const zvstring roots[4] = {Settings.UserFolder, Settings.MobileFolder, Settings.IOSFolder, Settings.AndroidFolder};
    const bool selected[4] = {TargetDesktop, TargetMobile, TargetIOS, TargetAndroid};
    const uint64 source_time = zvsysfile::GetFileTime(source);
    bool newer[4] = {false, false, false, false};
    bool any_newer = false;
    // Every target is compared, selected or not: a stale copy anywhere means edits would be lost.
    for (int i = 0; i < 4; ++i)
    {
        newer[i] = zvsysfile::GetFileTime(roots[i] + zvstring("aircraft/") + relative) > source_time;
        any_newer = any_newer || newer[i];
    }
    if (any_newer)
    {
        zvimage::LogInfo("file %s is not current\n", file_name);
        for (int i = 0; i < 4; ++i)
            if (newer[i])
                zvimage::LogInfo("%s is newer\n", roots[i] + zvstring("aircraft/") + relative);
        return false;
    }
    for (int i = 0; i < 4; ++i)
    {
        if (!selected[i])
            continue;
        zvsysfile::CreateFolder(AircraftTargetFolder(roots[i], AircraftName));
        zvsysfile::CopyFile(source, roots[i] + zvstring("aircraft/") + relative);
    }
    return true;
}

void convert_aircraft::ConvertAircraft()
{
    Controller->SetAircraftName(AircraftName);

    const zvstring files[6] = {AircraftName + zvstring(".zvc"),         AircraftName + zvstring(".zvd"),
                               AircraftName + zvstring("_clean.zvd"),   AircraftName + zvstring("_landing.zvd"),
                               AircraftName + zvstring("_takeoff.zvd"), zvstring("controls.zvd")};
    bool current = true;
    for (const zvstring& file : files)
        current = IsCurrent(file) && current;  // all six, each may copy its file
    if (!current)
    {
        Controller->Fail(zvstring("target zvc/zvd is newer than source"));
        return;
    }

    Controller->ClearReport();
    Controller->AddReportLine(AircraftName);
    Controller->AddReportLine(zvstring("\n"));
    Controller->SetTextureBytes(0);
    TextureBytes = 0;
    TextureJobs.Clear();
    TargetSettings = convert_target_settings();

    // Values of the previous aircraft must not leak into this one.
    ModelSettings = convert_model_settings();
    ModelSettings.MaxTextureSize = TargetDesktop ? 2048 : 1024;
    zvslist<uint8> bytes;
    if (!zv2file::LoadFile(bytes, SourceFolder + AircraftName + zvstring("/model.zvc"),
                           {convert_model_settings::StaticTypeInfo(), &ModelSettings}, zvstring()))
    {
        Controller->Fail(zvstring("missing file model.zvc"));
        return;
    }

    const zvstring source_folder = SourceFolder + AircraftName + '/';
    const zvstring desktop_folder = AircraftTargetFolder(Settings.UserFolder, AircraftName);
    if (TargetDesktop)
    {
        TargetSettings = FindTargetSettings(ModelSettings, "Desktop");
        if (!zvsysfile::FolderExists(desktop_folder))
            zvsysfile::CreateFolder(desktop_folder);
        const convert_texture_paths paths{source_folder, desktop_folder, zvstring()};
        if (zvsysfile::GetFileSize(source_folder + AircraftName + zvstring(".zvd")) < 2 ||
            zvsysfile::GetFileSize(source_folder + AircraftName + zvstring(".qgi")) < 2)
        {
            ConvertRepaintTextures(AircraftName, paths);
        }
        else
        {
            ConvertSounds(AircraftName, paths);
            ConvertGeometries(AircraftName, paths);
            zvcollision::Log("converting textures\n");
            ConvertTextures(AircraftName, paths);
        }
    }
    else if (IsMobileTarget())
    {
        const zvstring& root = TargetMobile ? Settings.MobileFolder
                               : TargetIOS  ? Settings.IOSFolder
                                            : Settings.AndroidFolder;
        TargetSettings = FindTargetSettings(ModelSettings, "Mobile");
        const zvstring target_folder = AircraftTargetFolder(root, AircraftName);
        if (!zvsysfile::FolderExists(target_folder))
            zvsysfile::CreateFolder(target_folder);
        const convert_texture_paths paths{source_folder, target_folder, zvstring()};
        ConvertSounds(AircraftName, paths);
        ConvertGeometries(AircraftName, paths);
        ConvertTextures(AircraftName, paths);
    }

    // A failed step says why in the report too, with the window's text.
    const auto report_failure = [&] {
        const zvstring reason = Controller->GetErrorText();
        if (reason.IsEmpty())
            return;
        Controller->AddReportLine(reason);
        Controller->WriteReport(source_folder + zvstring("report.txt"));
    };
    if (Controller->IsStopped())
        report_failure();
    else
        Controller->WriteReport(source_folder + zvstring("report.txt"));
    LogLine("converting done\n");
    if (Controller->IsStopped())
        return;

    zvcollision::Log("checking previews\n");
    Controller->SetTask(zvstring("Checking previews"));
    Controller->SetItem(zvstring());
    Controller->SetAction(zvstring());
    Controller->RequestPreviews();
    // The busy flag is read after each sleep; a stop (the controller going away) also ends the wait.
    do
    {
        LogLine("waiting previews\n");
        zvsystimer::Sleep(100);
    } while (Controller->ArePreviewsPending() && !Controller->IsStopped());
    zvcollision::Log("checking previews done\n");
    if (Controller->IsStopped())
    {
        report_failure();
        return;
    }

    if (TargetDesktop)
    {
        zvcollision::Log("converting previews\n");
        TargetSettings = FindTargetSettings(ModelSettings, "Desktop");
        ConvertPreviews(AircraftName, {source_folder, desktop_folder, zvstring()});
        zvcollision::Log("converting previews done\n");
        if (Controller->IsStopped())
        {
            report_failure();
            return;
        }
    }
    LogLine("all done\n");
    Controller->SetTask(zvstring("done"));
    Controller->SetItem(zvstring());
    Controller->SetAction(zvstring());
}
