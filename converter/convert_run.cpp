// The conversion run: one named aircraft or the list of convert.zvc, and the per-aircraft driver
// with its copies of the description files, the target branches, the report and the previews.
#include "converter/convert_aircraft.h"

#include "converter/convert_aircraft_controller.h"
#include "foundation/zv2file.h"
#include "foundation/zvlog.h"
#include "scene_data/zvimage.h"
#include "shared/system/windows/zvsysfile.h"
#include "shared/system/windows/zvsysmisc.h"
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

// "missing file" with the path as the system would find it, so the user sees where it looked.
zvstring MissingFile(const zvstring& path) { return zvstring("missing file ") + zvsysfile::FullPath(path); }
}  // namespace

void convert_aircraft::ReportFileFailure(const char* what, const zvstring& path, const zvstring& reason)
{
    const zvstring text = zvstring(what) + zvstring(" ") + path + zvstring(": ") +
                          (reason.IsEmpty() ? zvstring("unknown reason") : reason);
    zvlog::Print(true, kTag, "(%s)\n", text);
    Controller->AddReportLine(text);
    Controller->Fail(text);
}

void convert_aircraft::ReportUnreadableImage(const zvstring& path)
{
    // A preview or template of the converter's own, cut short by an earlier run: nothing is made
    // of it now, and the preview step of this run makes it again.
    zvstring name = path.MidFrom(path.FindLastChar(u'/') + 1);
    name.ToLower();
    if (IsConverterOutput(name))
    {
        zvimage::LogInfo("picture %s cannot be read: it is made again\n", path);
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(reported_mutex);
        for (const zvstring& known : reported_images)
            if (known == path)
            {
                Controller->Fail(zvstring("unreadable image ") + path);
                return;
            }
        reported_images.push_back(path);
    }
    zvlog::Print(true, kTag, "(image '%s' is unreadable: nothing made of it is written)\n", path);
    Controller->AddReportLine(zvstring("unreadable image: ") + path);
    Controller->Fail(zvstring("unreadable image ") + path);
}

bool convert_aircraft::SavePicture(const zvstring& path, const std::function<int32(const zvstring& temporary)>& save)
{
    const zvstring temporary = zvsysfile::TemporaryPathFor(path);
    zvsysfile::ClearFailure();
    const int32 result = save(temporary);
    zvstring reason = zvsysfile::LastFailure();
    if (result == 1 && zvsysfile::ReplaceFile(temporary, path))
        return true;
    if (result == 1)
        reason = zvsysfile::LastFailure();
    // A writer that stopped after its file was open leaves no reason of the system's own.
    if (reason.IsEmpty() && zvsysfile::GetFileSize(temporary) < 0)
        reason = zvstring("the file could not be created");
    else if (reason.IsEmpty())
        reason = zvstring("the picture could not be written completely");
    zvsysfile::DeleteFile(temporary);
    ReportFileFailure("cannot write", path, reason);
    return false;
}

bool convert_aircraft::SaveTextureFile(const zvimage& image, const zvstring& path, int32 code)
{
    int32 errors = 0;
    // Encoded under a name of its own first: the record names the new file before it takes the old
    // one's place, so that wherever a kill lands the texture there is the converter's by its record.
    const zvstring temporary = zvsysfile::TemporaryPathFor(path);
    zvsysfile::ClearFailure();
    // A closing window gives the encoding up at its next level or within 64 blocks.
    const std::function<bool()> abandon = [this] { return Controller->IsStopped(); };
    if (!image.SaveTexture(temporary, code, 0, true, true, true, errors, true, 0, &abandon))
    {
        // Only the platform's write leaves a reason: without one the encoder refused the input.
        const zvstring reason = zvsysfile::LastFailure();
        if (zvsysfile::GetFileSize(temporary) >= 0)
            zvsysfile::DeleteFile(temporary);
        if (reason.IsEmpty())
            return true;
        ReportFileFailure("cannot write", path, reason);
        return false;
    }
    zvsysfile::ClearFailure();
    if (!RecordComingTexture(path, temporary))
    {
        const zvstring reason = zvsysfile::LastFailure();
        zvsysfile::DeleteFile(temporary);
        ReportFileFailure("cannot write", TextureRecordPath(path), reason);
        return false;
    }
    if (TextureFaultHook && TextureFaultHook("texture written", path))
        return true;
    if (zvsysfile::ReplaceFile(temporary, path))
        return true;
    const zvstring reason = zvsysfile::LastFailure();
    zvsysfile::DeleteFile(temporary);
    ReportFileFailure("cannot write", path, reason);
    return false;
}

bool convert_aircraft::MakeFolder(const zvstring& path)
{
    if (zvsysfile::FolderExists(path))
        return true;
    zvsysfile::ClearFailure();
    if (zvsysfile::CreateFolder(path))
        return true;
    ReportFileFailure("cannot create folder", path, zvsysfile::LastFailure());
    return false;
}

bool convert_aircraft::MakeAircraftFolder(const zvstring& root)
{
    const zvstring folder = AircraftTargetFolder(root, AircraftName);
    const zvstring own = DefaultUserFolder();
    if (own.IsEmpty() || root != own)
        return MakeFolder(folder);
    return MakeFolder(zvsysmisc::GetUserFolder()) && MakeFolder(own) && MakeFolder(own + zvstring("aircraft/")) &&
           MakeFolder(folder);
}

bool convert_aircraft::CopyInto(const zvstring& source, const zvstring& target, bool optional)
{
    if (optional && zvsysfile::GetFileSize(source) < 0)
        return true;
    zvsysfile::ClearFailure();
    if (zvsysfile::CopyFile(source, target))
        return true;
    // The source went away since it was looked at: that is what the user must hear of.
    if (zvsysfile::GetFileSize(source) < 0)
    {
        ReportMissingFile(source);
        FailOnMissingFiles();
        return false;
    }
    ReportFileFailure("cannot write", target, zvsysfile::LastFailure());
    return false;
}

void convert_aircraft::ReportMissingFile(const zvstring& path)
{
    {
        const std::lock_guard<std::mutex> lock(reported_mutex);
        for (const zvstring& known : missing_files)
            if (known == path)
                return;
        missing_files.push_back(path);
    }
    const zvstring text = MissingFile(path);
    zvlog::Print(true, kTag, "(%s)\n", text);
    Controller->AddReportLine(text);
}

bool convert_aircraft::FailOnMissingFiles()
{
    zvstring first;
    {
        const std::lock_guard<std::mutex> lock(reported_mutex);
        if (missing_files.empty())
            return false;
        first = missing_files.front();
    }
    Controller->Fail(MissingFile(first));
    return true;
}

void convert_aircraft::RefuseRun(const zvstring& reason)
{
    zvlog::Print(true, kTag, "(%s)\n", reason);
    Controller->Fail(reason);
}

void convert_aircraft::NoteJobStart(const char* kind, const zvstring& name)
{
    if (JobHook)
        JobHook(kind, name);
}

void convert_aircraft::Run()
{
    Controller->BeginRun();
    if (!AircraftName.IsEmpty())
    {
        NoteJobStart("aircraft", AircraftName);
        ConvertAircraft();
        return;
    }
    convert_convert_settings list;
    zvslist<uint8> bytes;
    if (!zv2file::LoadFile(bytes, SourceFolder + zvstring("convert.zvc"),
                           {convert_convert_settings::StaticTypeInfo(), &list}, zvstring()))
    {
        // Otherwise the screen would stay at "starting" with nothing converted and nothing said.
        RefuseRun(MissingFile(SourceFolder + zvstring("convert.zvc")));
        return;
    }
    const zvslist<zvstring>& names = IsMobileTarget() ? list.AircraftMobile : list.AircraftDesktop;
    for (const zvstring& name : names)
    {
        // A stop (a failure or the window closing) leaves the later aircraft untouched.
        if (Controller->IsStopped())
            break;
        NoteJobStart("aircraft", name);
        AircraftName = name;
        ConvertAircraft();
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
    // A copy that fails ends the run through the controller; the file itself counts as current.
    for (int i = 0; i < 4; ++i)
    {
        // After a failed copy the run has ended: the other files are not tried, so it is said once.
        if (!selected[i] || Controller->IsStopped())
            continue;
        if (MakeAircraftFolder(roots[i]))
            CopyInto(source, roots[i] + zvstring("aircraft/") + relative, false);
    }
    return true;
}

void convert_aircraft::ConvertAircraft()
{
    Controller->SetAircraftName(AircraftName);
    {
        const std::lock_guard<std::mutex> lock(reported_mutex);
        reported_images.clear();
        missing_files.clear();
    }
    // The report starts before the copies, so that a copy that fails is in it.
    Controller->ClearReport();
    Controller->AddReportLine(AircraftName);
    Controller->AddReportLine(zvstring("\n"));
    const zvstring source_folder = SourceFolder + AircraftName + '/';
    // A failed step says why in the report too, with the window's text, unless its own line did.
    const auto report_failure = [&] {
        const zvstring reason = Controller->GetErrorText();
        if (!reason.IsEmpty() && Controller->GetReport().Find(reason) < 0)
            Controller->AddReportLine(reason);
        WriteReportFile(source_folder);
    };

    const zvstring files[6] = {AircraftName + zvstring(".zvc"),         AircraftName + zvstring(".zvd"),
                               AircraftName + zvstring("_clean.zvd"),   AircraftName + zvstring("_landing.zvd"),
                               AircraftName + zvstring("_takeoff.zvd"), zvstring("controls.zvd")};
    bool current = true;
    for (const zvstring& file : files)
        current = IsCurrent(file) && current;  // all six, each may copy its file
    if (!current)
    {
        RefuseRun(zvstring("target zvc/zvd is newer than source"));
        return;
    }
    if (Controller->IsStopped())
    {
        report_failure();
        return;
    }

    Controller->SetTextureBytes(0);
    TextureBytes = 0;
    TextureJobs.Clear();
    TargetSettings = convert_target_settings();

    // Values of the previous aircraft must not leak into this one.
    ModelSettings = convert_model_settings();
    ModelSettings.MaxTextureSize = TargetDesktop ? 2048 : 1024;
    zvslist<uint8> bytes;
    const zvstring model_file = SourceFolder + AircraftName + zvstring("/model.zvc");
    if (!zv2file::LoadFile(bytes, model_file, {convert_model_settings::StaticTypeInfo(), &ModelSettings}, zvstring()))
    {
        RefuseRun(MissingFile(model_file));
        return;
    }

    const zvstring desktop_folder = AircraftTargetFolder(Settings.UserFolder, AircraftName);
    if (TargetDesktop)
    {
        TargetSettings = FindTargetSettings(ModelSettings, "Desktop");
        const convert_texture_paths paths{source_folder, desktop_folder, zvstring()};
        const bool repaints_only = zvsysfile::GetFileSize(source_folder + AircraftName + zvstring(".zvd")) < 2 ||
                                   zvsysfile::GetFileSize(source_folder + AircraftName + zvstring(".qgi")) < 2;
        if (MakeAircraftFolder(Settings.UserFolder) && repaints_only)
            ConvertRepaintTextures(AircraftName, paths);
        else if (!Controller->IsStopped() && !repaints_only)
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
        const convert_texture_paths paths{source_folder, target_folder, zvstring()};
        if (MakeAircraftFolder(root))
        {
            ConvertSounds(AircraftName, paths);
            ConvertGeometries(AircraftName, paths);
            ConvertTextures(AircraftName, paths);
        }
    }

    // Sources that went away while the others converted: the aircraft is not done.
    FailOnMissingFiles();
    if (Controller->IsStopped())
        report_failure();
    else
        WriteReportFile(source_folder);
    const int64 reported = Controller->GetReport().Length();
    LogLine("converting done\n");
    if (Controller->IsStopped())
        return;

    zvcollision::Log("checking previews\n");
    Controller->SetTask(zvstring("Checking previews"));
    Controller->SetItem(zvstring());
    Controller->SetAction(zvstring());
    Controller->RequestPreviews();
    // The busy flag is read after each sleep; a stop (the window closing) also ends the wait.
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
        FailOnMissingFiles();
        if (Controller->IsStopped())
        {
            report_failure();
            return;
        }
        // A repaint's preview let go (or kept) by the preview step is in the report too.
        if (Controller->GetReport().Length() != reported)
            WriteReportFile(source_folder);
    }
    LogLine("all done\n");
    Controller->SetTask(zvstring("done"));
    Controller->SetItem(zvstring());
    Controller->SetAction(zvstring());
}

void convert_aircraft::WriteReportFile(const zvstring& source_folder)
{
    const zvstring path = source_folder + zvstring("report.txt");
    zvsysfile::ClearFailure();
    if (Controller->WriteReport(path))
        return;
    const zvstring reason = zvsysfile::LastFailure();
    const zvstring text = zvstring("cannot write ") + path + zvstring(": ") +
                          (reason.IsEmpty() ? zvstring("unknown reason") : reason);
    zvlog::Print(true, kTag, "(%s)\n", text);
    Controller->Fail(text);
}
