// The preview items of an aircraft, the scene they are rendered in, the aircraft standing on its
// contact spheres, and the conversion of the rendered pictures into the "preview" texture.
#include "converter/convert_aircraft.h"
#include "converter/convert_aircraft_controller.h"
#include "foundation/zvgeo.h"
#include "foundation/zvlog.h"
#include "foundation/zvmath.h"
#include "foundation/zvmemory.h"
#include "navigation/zvnav_route.h"
#include "navigation/zvnavigation.h"
#include "scene/zvscene.h"
#include "scene/zvscenemodel.h"
#include "shared/system/windows/zvsysfile.h"
#include "simulation/modelmanager/zvcollision.h"
#include "simulation/modelmanager/zvmodelmanager.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr zvstring_literal kTag("convert_aircraft");
constexpr float64 kLoadProgress = 1.0 / 13.0;
constexpr float64 kPreviewLatitude = 0.7853981633974483;
constexpr float64 kPreviewHeading = -2.356194490192345;
// A supporting line may cut into a circle by this much (metres).
constexpr float64 kGroundTolerance = 0.01;

// The sub-folders of the aircraft folder that hold a repaint description, unsorted, without '/'.
zvslist<zvstring> ListRepaintItems(const zvstring& aircraft_folder)
{
    zvslist<zvstring> items;
    for (const zvstring& sub : zvsysfile::ListFolders(aircraft_folder + zvstring("*"), false))
        if (zvsysfile::GetFileSize(aircraft_folder + sub + zvstring("/repaint.zvr")) > 0)
            items.Append(sub);
    return items;
}

void LogLine(const zvstring_literal& text) { zvlog::Print(false, kTag, text); }

// The model is listed in the scene and goes with it; null pointers afterwards.
void DeleteScene(zvscene*& scene, zvscenemodel*& model)
{
    if (!scene)
        return;
    if (model)
        scene->RemoveModel(model);
    scene->~zvscene();
    zvmemory::Free(scene);
    scene = nullptr;
}
}  // namespace

zvmatrix4d convert_aircraft::GetGroundMatrix(const zvslist<zvvector4d>& spheres)
{
    // Side view: circles of centre (x, z); the lowest point gives the horizontal start line.
    float64 lowest = 0.0;
    for (const zvvector4d& s : spheres)
        lowest = std::min(lowest, s.z - s.w);
    float64 lift = -lowest;
    float64 nx = 0.0;
    float64 nz = 1.0;

    for (const zvvector4d& j : spheres)
        for (const zvvector4d& k : spheres)
        {
            const float64 dx = j.x - k.x;
            const float64 dz = j.z - k.z;
            const float64 d2 = dx * dx + dz * dz;
            const float64 radii = j.w + k.w;
            // Overlapping circles (and a circle with itself) have no outer tangent of interest.
            if (d2 <= radii * radii)
                continue;
            float64 u = j.w - k.w;
            const float64 t = std::sqrt(d2 - u * u);
            if (dx > 0)
                u = k.w - j.w;
            const float64 v = dx * t - dz * u;
            const float64 w = dz * t + dx * u;
            const float64 length = std::sqrt(v * v + w * w);
            if (!(length > 0))
                continue;
            const float64 vn = v / length;
            const float64 wn = w / length;
            const float64 cx = -vn >= 0 ? wn : -wn;
            const float64 cz = -vn >= 0 ? -vn : vn;
            const float64 px = k.x - cx * k.w;
            const float64 pz = k.z - cz * k.w;
            bool valid = true;
            for (const zvvector4d& l : spheres)
                if ((l.z - pz) * cz + (l.x - px) * cx - l.w < -kGroundTolerance)
                {
                    valid = false;
                    break;
                }
            if (!valid)
                continue;
            const float64 g = -(px * cx + pz * cz);
            if (g < lift)
            {
                lift = g;
                nx = cx;
                nz = cz;
            }
        }

    // Column-major storage of the rows (nz, 0, nx, 0), (0, 1, 0, 0), (-nx, 0, nz, 0), (0, 0, c, 1).
    return {{nz, 0, nx, 0, 0, 1, 0, 0, -nx, 0, nz, 0, 0, 0, lift, 1}};
}

int64 convert_aircraft::FindPreviewImage(const zvstring& folder, const zvstring& aircraft_name)
{
    const convert_texture_paths paths{folder, zvstring(), zvstring()};
    const int64 size = FindSourceImage(paths, zvstring("preview"));
    if (size > 0)
        return size;
    return FindSourceImage(paths, zvstring("preview_") + aircraft_name);
}

void convert_aircraft::ReleasePreviewObjects()
{
    DeleteScene(PreviewScene, PreviewModel);
    delete PreviewModel;
    PreviewModel = nullptr;
    if (PreviewNavigation)
    {
        if (zvmodelmanager::Navigation == PreviewNavigation)
            zvmodelmanager::Navigation = nullptr;
        zvnavigation::Destroy(PreviewNavigation);
        PreviewNavigation = nullptr;
    }
}

void convert_aircraft::CreatePreviews()
{
    const zvstring aircraft_folder = SourceFolder + AircraftName + zvstring("/");
    zvslist<zvstring> items;
    for (const zvstring& sub : ListRepaintItems(aircraft_folder))
        items.Append(sub + zvstring("/"));
    const bool own_geometry = zvsysfile::GetFileSize(aircraft_folder + AircraftName + zvstring(".qgi")) >= 3;
    if (own_geometry)
        items.Append(zvstring());
    Controller->SetProgressTotal(float64(items.count));
    // The picture is looked for where the rendering reads it: in the aircraft's own folder.
    const bool background = zvsysfile::GetFileSize(aircraft_folder + zvstring("background.bmp")) > 2;
    LogLine("create previews start\n");

    for (const zvstring& item : items)
    {
        // A closing window is honoured between the pictures too.
        if (Controller->IsStopped())
            return;
        NoteJobStart("preview", item);
        const zvstring folder = aircraft_folder + item;
        // An item is previewed only when every picture it needs is there and decodes; one cut short
        // or never made by an interrupted run is made again.
        bool ground_made = false;
        if (FindPreviewImage(folder, AircraftName) >= 32)
        {
            // The picture that would be converted.
            zvstring found = ChosenImageFile(folder + zvstring("preview"));
            if (found.IsEmpty())
                found = ChosenImageFile(folder + zvstring("preview_") + AircraftName);
            ground_made = PictureDecodes(found);
            if (!ground_made)
                zvlog::Print(false, kTag, "preview '%s' cannot be read: made again\n", found);
        }
        const zvstring background_picture = folder + zvstring("repaint_") + AircraftName + zvstring(".tif");
        const bool background_made = !background || PictureDecodes(background_picture);
        if (ground_made && background_made)
        {
            Controller->AddProgress(1.0);
            LogLine("create previews a\n");
            continue;
        }
        LogLine("create previews 0\n");
        Controller->SetTask(zvstring("Rendering previews"));
        Controller->SetItem(item + zvstring("preview"));
        if (!ground_made)
        {
            Controller->SetAction(zvstring("loading aircraft"));
            LogLine("create previews 1\n");
            LoadPreviewAircraft(item, zvstring("ground"), own_geometry);
            LogLine("create previews 2\n");
            // The scene stays for the next call or the worker's end.
            if (Controller->IsStopped())
                return;
            Controller->AddProgress(kLoadProgress);
            LogLine("create previews 3\n");
            RenderPreviewItem(item, zvstring());
        }
        LogLine("create previews 5\n");
        if (!background_made && !Controller->IsStopped())
        {
            LoadPreviewAircraft(item, zvstring("clean"), own_geometry);
            if (Controller->IsStopped())
                return;
            RenderPreviewItem(item, zvstring("background.bmp"));
        }
        LogLine("create previews 6\n");
    }

    zvcollision::Log("create previews 7\n");
    DeleteScene(PreviewScene, PreviewModel);
}

void convert_aircraft::RenderPreviewItem(const zvstring& item, const zvstring& mode)
{
    if (!PreviewRenderHook && PreviewScene && PreviewModel)
        PreviewScene->RenderCubemap(PreviewModel->state_record.position, PreviewModel->environment_target);
    if (Controller->IsStopped())
        return;
    if (mode.IsEmpty())
        LogLine("create previews 4\n");
    if (PreviewRenderHook)
        PreviewRenderHook(item, mode);
    else
        RenderPreview(item, mode);
}

void convert_aircraft::LoadPreviewAircraft(const zvstring& item, const zvstring& mode, bool own_geometry)
{
    if (!PreviewNavigation)
    {
        zvnav_route route;
        PreviewNavigation = zvnavigation::Create(route);
        zvmodelmanager::Navigation = PreviewNavigation;
    }
    if (!PreviewScene)
    {
        void* block = zvmemory::Allocate(sizeof(zvscene), "zvscene", true);
        if (!block)
        {
            Controller->Fail(zvstring("cannot load aircraft - set Zephane XR 5 folder in config.zvc"));
            return;
        }
        PreviewScene = ::new (block) zvscene();
        zvscene::SetGlobalParameters(0.001, 0.001, 0.001, 0.001, false, false, false, false);
        PreviewScene->CreateSkyDome();
        const zvsky_datetime day{2014, 3, 21, 17.5};
        const zvsky_datetime noon{2014, 3, 21, 11.5};
        for (int i = 0; i < 3; ++i)
            PreviewScene->UpdateSky(day, -118.0, 37.0);
        for (int i = 0; i < 2; ++i)
            PreviewScene->UpdateSky(noon, 8.0, 47.0);
        PreviewScene->SetSkyDomeFactor(1.0);
        PreviewScene->SetShadowParameters(4, 4096, 0.05, false, false);
    }
    if (PreviewModel)
        PreviewScene->RemoveModel(PreviewModel);

    const zvstring& root = own_geometry ? Settings.UserFolder : Settings.DesktopFolder;
    zvslist<zvstring> folders;
    folders.Append(root + zvstring("aircraft/") + AircraftName + zvstring("/"));
    const zvstring extra_folder = Settings.UserFolder + zvstring("aircraft/") + AircraftName + zvstring("/") + item;
    zvscene::LoadModel(PreviewModel, AircraftName, AircraftName, folders, extra_folder, zvstring("sound/"), 1.0, 1.0,
                       true);
    if (!PreviewModel)
    {
        Controller->Fail(zvstring("cannot load aircraft - set Zephane XR 5 folder in config.zvc"));
        return;
    }
    PreviewScene->AddModel(PreviewModel, true, true);
    PlacePreviewAircraft(mode);
}

void convert_aircraft::PlacePreviewAircraft(const zvstring& mode)
{
    if (!PreviewModel)
        return;
    const zvvector3d p = zvgeo::LonLatToPosition(0.0, kPreviewLatitude);
    // Column-vector matrices: model frame to world is F x Rz (x G on the ground).
    const zvmatrix3d frame = zvgeo::LocalFrame(p);
    zvmatrix3d heading;
    zvmatrix3d::FromAxisAngle(heading, kPreviewHeading, {0, 0, 1});
    zvmatrix3d orientation;
    zvmath::MultiplyMatrix3(frame, orientation, heading);
    zvmodelmanager& manager = PreviewModel->model_manager;
    if (mode == zvstring("ground"))
    {
        const zvmatrix4d ground = GetGroundMatrix(manager.information.ContactSpheres);
        zvmatrix3d pitch;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                pitch(row, column) = ground(row, column);
        zvmath::MultiplyMatrix3(orientation, orientation, pitch);
        const zvvector3d up = zvmath::Normalize3(p);
        const float64 lift = ground.m[14];
        PreviewModel->SetPosition({p.x + lift * up.x, p.y + lift * up.y, p.z + lift * up.z}, orientation);
        PreviewModel->UpdateTransforms();
    }
    else
    {
        PreviewModel->SetPosition(p, orientation);
        manager.ApplyClean();
        PreviewModel->UpdateTransforms();
    }
    manager.DispatchMessages();
}

void convert_aircraft::ConvertPreviews(const zvstring& aircraft_name, const convert_texture_paths& paths)
{
    if (Controller->IsStopped())
        return;
    Controller->SetTask(zvstring("Converting previews"));
    Controller->SetItem(zvstring());
    Controller->SetAction(zvstring());
    TextureJobs.Clear();

    convert_texture& texture = AppendTexture(TextureJobs, "preview", "preview", true);
    texture.MaxTextureSize = 2048;
    texture.BumpMapScaling = 1.0;
    // A hand-made "preview" wins over the rendered picture here.
    if (FindSourceImage(paths, zvstring("preview")) > 0)
        texture.AppendSource("preview", "preview");
    else
        texture.AppendSource(zvstring("preview_") + aircraft_name, zvstring("preview"));

    zvslist<zvstring> repaints;
    for (const zvstring& sub : ListRepaintItems(paths.SourceFolder))
        for (const zvstring& name : TargetSettings.Repaints)
            if (name == sub)
            {
                repaints.Append(sub + zvstring("/"));
                break;
            }
    Controller->SetProgressTotal(float64(TextureJobs.count) * float64(repaints.count + 1));
    RecordSourceFiles(paths, repaints);

    // The texture step made the same file from the aircraft's own preview picture, which it takes
    // first: while that is current it stands, or the two steps would make the file by turns.
    convert_texture rendered = texture;
    rendered.Sources[0].Name = zvstring("preview_") + aircraft_name;
    const bool both =
        texture.Sources[0].Name == zvstring("preview") && FindSourceImage(paths, rendered.Sources[0].Name) > 0;
    zvslist<zvstring> folders;
    folders.Append(zvstring());
    for (const zvstring& repaint : repaints)
        folders.Append(repaint);
    for (const zvstring& folder : folders)
    {
        const convert_texture_paths folder_paths{paths.SourceFolder, paths.TargetFolder, folder};
        Controller->SetItem(folder + texture.Name);
        // A repaint left with no picture the step makes its preview from takes the base's, as a
        // fresh conversion does.
        if (!folder.IsEmpty() && ReleaseUnheldTexture(texture, folder_paths, both ? &rendered : nullptr))
            continue;
        if (both && (folder.IsEmpty() || HoldsSourcePicture(rendered, folder_paths)) &&
            !NeedsUpdate(rendered, folder_paths))
            SkipTwinTexture(texture, folder_paths);
        else
            ConvertTexture(texture, folder_paths);
    }
}
