// Geometry conversion: the interchange scene of an aircraft becomes its binary model, with
// illumination textures, clamp-to-edge options, collision meshes, welded and stripped patches,
// baked matrices, the aircraft's dimensions and checks of the geometry names and references.
#include "converter/convert_aircraft.h"
#include "converter/convert_aircraft_controller.h"
#include "foundation/zvlink.h"
#include "foundation/zvlog.h"
#include "paint/graphics.h"
#include "paint/zvgraphics_animation.h"
#include "scene_data/zvxgl_lists.h"
#include "scene_data/zvxglmaterial.h"
#include "scene_data/zvxglscene.h"
#include "scene_data/zvxglscene_impexp.h"
#include "shared/system/windows/zvsysfile.h"
#include "simulation/modelmanager/zvmodelmanager.h"

#include <cmath>
#include <memory>

namespace
{
constexpr zvstring_literal kTag("convert_aircraft");
// Each of the four per-geometry passes below adds this once per geometry, so together they advance
// each geometry by 0.8.
constexpr float64 kPassProgress = 0.2;

// A name is ugly unless it starts with an ASCII capital and holds only ASCII letters and digits:
// "WingL2" passes, while "wing", "Wing_L" and an empty name are ugly.
bool IsUglyName(const zvstring& name)
{
    if (name.Length() == 0 || name[0] < u'A' || name[0] > u'Z')
        return true;
    for (int64 k = 0; k < name.Length(); ++k)
    {
        const char16_t c = name[k];
        const bool letter_or_digit = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
        if (!letter_or_digit)
            return true;
    }
    return false;
}

// True as soon as any face of any patch carries a nonzero attribute; a geometry whose face
// attributes are all zero is not smoothed.
bool HasSmoothingMarks(const zvxglgeometry_impexp& geometry)
{
    for (const zvxglpatch_impexp& patch : geometry.patch_list)
        for (uint32 mark : patch.face_attrib_list)
            if (mark != 0)
                return true;
    return false;
}

// The fraction kept, the integer part reduced to its lowest bit (bone pairs are numbered 0 and 1).
float32 FoldWeight(float32 x)
{
    // Non-finite values and those outside int32 range come back unchanged, because the conversion
    // to int32 below is only defined inside that range.
    if (!std::isfinite(x) || std::fabs(x) >= 2147483648.0f)
        return x;
    const int32 t = int32(x);
    // Truncation picks the integer part: 3.25 gives t = 3 and 0.25 + 1 = 1.25, while 2.3 gives t =
    // 2 and 0.3 + 0 = 0.3.
    return x - float32(t) + float32(t & 1);
}
}  // namespace

// ---- the model manager's view of the description --------------------------------------------------

// Reads the description into the manager without building the model: its graphics objects are
// created, and every name by which it refers to a geometry is collected, in reading order, all
// of them and those of the graphics objects apart.
void convert_aircraft::ReadDescription(zvmodelmanager& manager, const zvstring& path, zvslist<zvstring>& references,
                                       zvslist<zvstring>& graphics_references)
{
    manager.CollectGeometryNames(path);
    // The first list holds every reference, the graphics objects' ones included; CheckGeometries
    // counts the references to each geometry from it.
    manager.GetGeometryNames(references);
    manager.GetGraphicsGeometryNames(graphics_references);
}

// ---- the conversion -------------------------------------------------------------------------------

void convert_aircraft::ConvertGeometries(const zvstring& aircraft_name, const convert_texture_paths& paths)
{
    // A stop requested before the start skips everything, including the reset of the texture jobs.
    if (Controller->IsStopped())
        return;
    NoteJobStart("model", aircraft_name);
    Controller->SetTask(zvstring("Converting geometries"));
    Controller->SetItem(zvstring());
    Controller->SetAction(zvstring());
    // Jobs left from an earlier call are dropped before the description's textures are added as
    // new ones.
    TextureJobs.Clear();

    zvslist<zvstring> references;
    zvslist<zvstring> graphics_references;
    {
        // The manager lives only in this block, so it is destroyed once the names and description
        // textures are taken, before the scene is loaded.
        auto manager = std::make_unique<zvmodelmanager>();
        ReadDescription(*manager, paths.TargetFolder + aircraft_name + zvstring(".zvd"), references,
                        graphics_references);
        // A texture used twice as an animation target has already failed the controller; nothing
        // more is converted.
        if (!RegisterDescriptionTextures(*manager))
            return;
    }

    const zvstring qgi_name = aircraft_name + zvstring(".qgi");
    zvxglscene_impexp source = zvxglscene_impexp::LoadFromFile(paths.SourceFolder + qgi_name);
    // An unreadable file would give a model without geometries and a box of -2e6: nothing is written.
    if (source.geometry_list.count == 0 && zvsysfile::GetFileSize(paths.SourceFolder + qgi_name) < 0)
    {
        ReportMissingFile(paths.SourceFolder + qgi_name);
        FailOnMissingFiles();
        return;
    }
    // The file exists but gave no geometries: this is reported as a load failure, not as a missing
    // file.
    if (source.geometry_list.count == 0)
    {
        Controller->Fail(zvstring("cannot load ") + qgi_name);
        return;
    }
    // Set from the source list for the smoothing pass, and set again below from the converted
    // scene.
    Controller->SetGeometryCount(uint32(source.geometry_list.count));
    for (zvxglgeometry_impexp& geometry : source.geometry_list)
    {
        Controller->SetItem(geometry.name);
        Controller->SetAction(zvstring("smoothing"));
        if (HasSmoothingMarks(geometry))
            geometry.ProcessNormalSmoothing(2e-4, false);
    }

    zvxglscene scene;
    source.ConvertToScene(scene);
    // The progress total is one unit per geometry.
    const uint32 geometry_count = uint32(scene.geometry_list.count);
    Controller->SetGeometryCount(geometry_count);
    Controller->SetProgressTotal(float64(geometry_count));

    // The illumination slots are added before the texture list is built from the scene.
    AddIlluminationTextures(scene, paths);
    BuildTextureList(scene, paths);
    // The base folder's pictures as the jobs find them now; the texture phase records again, for
    // the repaint folders and the jobs it adds (the preview), keeping what was found here.
    RecordSourceFiles(paths, {});
    Controller->SetTextureCount(uint32(TextureJobs.count));
    // Runs after RegisterDescriptionTextures has appended the animation targets' entries, which
    // never clamp; another entry listing the same file still can.
    ApplyClampToEdge(scene);
    NameTargetTextures(scene);

    // A stop is honoured between geometries: the model is then not written.
    for (zvxglgeometry* geometry : scene.geometry_list)
    {
        if (Controller->IsStopped())
            return;
        NoteJobStart("collision", geometry->name);
        BuildCollisionMesh(*geometry);
        Controller->AddProgress(kPassProgress);
    }
    // This pass has no stop check, and it must run once per geometry: a second run would flip V
    // back.
    for (zvxglgeometry* geometry : scene.geometry_list)
    {
        PrepareVertexAttributes(*geometry);
        Controller->AddProgress(kPassProgress);
    }
    // The model's own tie draws, taken patch by patch in list order: its strips depend neither on
    // earlier conversions in this process nor on other threads.
    zvtristrip::draw_state strip_draws;
    for (zvxglgeometry* geometry : scene.geometry_list)
    {
        if (Controller->IsStopped())
            return;
        Controller->SetItem(geometry->name);
        geometry->DeleteMesh();
        for (zvxglpatch* patch : geometry->GetPatchList())
        {
            // Patches without indices have nothing to weld or strip.
            if (patch->index_list.count == 0)
                continue;
            Controller->SetAction(zvstring("removing duplicate vertices"));
            patch->RemoveDuplicateVertices(geometry->name);
            Controller->SetAction(zvstring("generating triangle strips"));
            patch->CreateStrips(geometry->name, false, &strip_draws);
            // Indices are dropped only when strips were produced, so a patch that gave no strips
            // keeps its triangle list.
            if (patch->strip_index_list.count > 0)
                patch->ClearIndexList();
        }
        Controller->AddProgress(kPassProgress);
    }
    // Any vertex inside ±1e6 replaces both start values on its axis.
    float32 maximum[3] = {-1e6f, -1e6f, -1e6f};
    float32 minimum[3] = {1e6f, 1e6f, 1e6f};
    for (zvxglgeometry* geometry : scene.geometry_list)
    {
        const zvmatrix4d matrix = geometry->GetMatrix();
        // The matrix is baked into the vertices and then reset to identity, so it is not applied a
        // second time, and the box is measured on the baked positions.
        geometry->Transform(matrix);
        geometry->SetMatrix(zvmatrix4d::Identity());
        for (zvxglpatch* patch : geometry->GetPatchList())
            for (int64 k = 0; k < patch->GetVertexCount(); ++k)
            {
                const zvvector3f p = patch->GetPosition(k);
                const float32 xyz[3] = {p.x, p.y, p.z};
                for (int32 axis = 0; axis < 3; ++axis)
                {
                    maximum[axis] = std::max(maximum[axis], xyz[axis]);
                    minimum[axis] = std::min(minimum[axis], xyz[axis]);
                }
            }
        Controller->AddProgress(kPassProgress);
    }
    // Each dimension is the extent along its axis: x positions from -3 to 5 give a width of 8.
    Controller->SetDimensions(maximum[0] - minimum[0], maximum[1] - minimum[1], maximum[2] - minimum[2]);

    // The checks only add report lines; they never stop the run.
    CheckGeometries(references, scene.geometry_list);
    CheckGraphicsGeometryUses(graphics_references);

    if (Controller->IsStopped())
        return;
    Controller->SetItem(aircraft_name + zvstring(".zvb"));
    Controller->SetAction(zvstring("saving binary"));
    // A file that could not be written ends the run: a target without its model is no conversion.
    const auto save = [&](const zvstring& path, bool compressed, bool text) {
        // Cleared first, so that the failure read after a failed save belongs to this save.
        zvsysfile::ClearFailure();
        if (zvxglscene::Save(path, scene, compressed, text))
            return true;
        ReportFileFailure("cannot write", path, zvsysfile::LastFailure());
        return false;
    };
    // The binary model is written compressed and not as text; if it fails, the text export is not
    // attempted.
    if (!save(paths.TargetFolder + aircraft_name + zvstring(".zvb"), true, false))
        return;
    if (Settings.ExportGeometryTextFile)
    {
        Controller->SetAction(zvstring("saving text"));
        // Only the binary save decides whether the run ends: a failed text export is reported by
        // the lambda and the run still finishes.
        save(paths.TargetFolder + aircraft_name + zvstring(".txt"), false, true);
    }
}

// Returns false, after failing the controller, when two animations name the same target.
bool convert_aircraft::RegisterDescriptionTextures(zvmodelmanager& manager)
{
    zvslist<zvstring> animation_targets;
    for (graphics* object : manager.GraphicObjects)
    {
        const zvstring texture_name = object->GetTextureName();
        // Every graphics object with a texture adds it as a diffuse job, animations included.
        if (texture_name.Length() > 0)
            AddTexture(texture_name, zvstring("diffuse"));
        // Only objects whose type info is exactly the animation type go on; the static_cast below
        // relies on this check.
        if (object->GetTypeInfo() != zvgraphics_animation::StaticTypeInfo())
            continue;
        // An animation reports no texture of its own: its target is the one it replaces.
        const zvstring& target_name = static_cast<zvgraphics_animation*>(object)->TextureName;
        zvlog::Print(false, kTag, "graphics animation: %s uses texture %s\n", object->Name, target_name);
        // Targets are compared with those of earlier animations in reading order, and the second
        // use of a target ends the registration.
        if (zvxgl_lists::Find(animation_targets, target_name) >= 0)
        {
            Controller->Fail(zvstring("texture ") + target_name + zvstring(" used more than once as animation target"));
            return false;
        }
        animation_targets.Append(target_name);
        // Each target gets its own options entry; its ClampToEdge of false means ApplyClampToEdge
        // never clamps the target through this entry.
        convert_texture_settings& options = TargetSettings.FileOptions.AppendNew();
        options.Files.Append(target_name);
        options.Compress = false;
        options.ClampToEdge = false;
        options.BumpMapScaling = 0.0;
        options.MaxTextureSize = 0;
    }
    return true;
}

void convert_aircraft::ApplyClampToEdge(zvxglscene& scene)
{
    // Every slot of every material is matched against every options entry. A slot named in any
    // entry with ClampToEdge loses repeat in both S and T, and no entry turns repeat back on.
    for (zvxglmaterial* material : scene.material_list)
        for (zv_zvtexture_index_pair& slot : material->GetTextureList())
        {
            const zvstring name = slot.GetName();
            for (const convert_texture_settings& options : TargetSettings.FileOptions)
                if (options.ClampToEdge && zvxgl_lists::Find(options.Files, name) >= 0)
                {
                    slot.SetRepeatS(false);
                    slot.SetRepeatT(false);
                }
        }
}

void convert_aircraft::BuildCollisionMesh(zvxglgeometry& geometry)
{
    Controller->SetItem(geometry.name);
    Controller->SetAction(zvstring("convex hull"));
    std::unique_ptr<zvxglmesh> mesh(geometry.CreateMeshFromPatches());
    // No mesh, no points, or fewer than three indices (not one whole triangle) leave the
    // geometry's collision mesh as it was.
    if (!mesh || mesh->point_list.count == 0 || mesh->face_index_list.count < 3)
        return;
    const std::unique_ptr<zvxglmesh> hull = CreateCollisionMesh(*mesh);
    // The hull is reduced before it is stored; the log below compares the source mesh with the
    // stored one, counting triangles as indices / 3.
    const std::unique_ptr<zvxglmesh> reduced = ReduceMesh(*hull, 80);
    // The old collision mesh is deleted before a new copy of the reduced mesh replaces it, so the
    // geometry keeps exactly one.
    delete geometry.mesh_collision;
    geometry.mesh_collision = zvxgl_new<zvxglmesh>("zvxglmesh::collision", *reduced);
    zvlog::Print(false, kTag, "'%s' -> mesh (%u,%u) -> collision mesh (%u,%u)\n", geometry.name,
                 uint32(mesh->point_list.count), uint32(mesh->face_index_list.count / 3),
                 uint32(geometry.mesh_collision->point_list.count),
                 uint32(geometry.mesh_collision->face_index_list.count / 3));
}

void convert_aircraft::PrepareVertexAttributes(zvxglgeometry& geometry)
{
    constexpr int32 weights = zvvertex_layout::kSlotWeights;
    for (zvxglpatch* patch : geometry.GetPatchList())
    {
        const int64 count = patch->GetVertexCount();
        const bool has_uv = patch->HasAttribute(zvvertex_layout::kSlotTexCoord0);
        // Weights are folded only when they have 1 to 4 components; any other size leaves them
        // untouched, while V is still flipped.
        const int32 weight_count = patch->HasAttribute(weights) ? patch->vertex_attrib_size[weights] : 0;
        for (int64 k = 0; k < count; ++k)
        {
            if (has_uv)
            {
                zvvector4f uv = patch->GetTexCoord0(k);
                // V is mirrored: 0.25 becomes 0.75.
                uv.y = 1.0f - uv.y;
                patch->SetTexCoord0(k, uv);
            }
            if (weight_count < 1 || weight_count > 4)
                continue;
            // Weights are changed in place in the interleaved vertex array: vertex k starts at k *
            // vf_size and its weights sit at their slot's offset; the bound keeps every access
            // inside the array.
            const int64 at = k * patch->vf_size + patch->vertex_attrib_offset[weights];
            for (int32 c = 0; c < weight_count && at + c < patch->vertices.count; ++c)
                patch->vertices[at + c] = FoldWeight(patch->vertices[at + c]);
        }
    }
}

void convert_aircraft::AddIlluminationTextures(zvxglscene& scene, const convert_texture_paths& paths)
{
    const zvstring illumination("illumination");
    for (zvxglmaterial* material : scene.material_list)
    {
        bool has_illumination = false;
        // A material that already has an illumination slot keeps it and gets none added.
        for (zv_zvtexture_index_pair& slot : material->GetTextureList())
            has_illumination = has_illumination || slot.GetChannel() == illumination;
        if (has_illumination)
            continue;
        zvslist<zvstring> bases;
        for (zv_zvtexture_index_pair& slot : material->GetTextureList())
        {
            if (slot.GetChannel() != zvstring("ambient"))
                continue;
            const zvstring name = slot.GetName();
            const int64 at = name.FindNoCase(zvstring("_ambient"));
            // Only a name with text before "_ambient" (found case-insensitively) gives a base:
            // "wing_ambient_1" yields "wing", while "_ambient" at the very start yields nothing.
            if (at > 0)
                bases.Append(name.Left(at));
        }
        // Slots are added after the scan: adding may move the slot list.
        for (const zvstring& base : bases)
        {
            const zvstring target = base + zvstring("_illumination");
            bool found = false;
            // The slot is added when the plain name or its _0, _1 or _2 variant is found as a
            // source image; the texture itself is registered under the plain name.
            for (const char* suffix : {"", "_0", "_1", "_2"})
                found = found || FindSourceImage(paths, target + zvstring(suffix)) >= 0;
            if (!found)
                continue;
            zvtexturevalue record;
            record.path = target;
            record.name_key = target;
            zvtexture texture = zvtexture::Register(std::move(record));
            material->AddTextureByIndexName(illumination, texture);
        }
    }
}

void convert_aircraft::CheckGeometries(const zvslist<zvstring>& references, const zvslist<zvxglgeometry*>& geometries)
{
    for (const zvxglgeometry* geometry : geometries)
        if (IsUglyName(geometry->name))
            Controller->AddReportLine(zvstring("geometry ") + geometry->name + zvstring(" has ugly name"));
    // Links find the first geometry of a name: the others of that name are never drawn.
    for (int64 k = 0; k < geometries.count; ++k)
    {
        const zvstring& name = geometries[k]->name;
        int64 same = 0;
        bool earlier = false;
        // For the names A, B, A: at k = 0 the count is 2 with no earlier match, so one line
        // reports 2 geometries; at k = 2 the earlier match skips the line.
        for (int64 j = 0; j < geometries.count; ++j)
            if (geometries[j]->name == name)
            {
                ++same;
                earlier = earlier || j < k;
            }
        if (same < 2 || earlier)
            continue;
        const zvstring count = zvstring::FromInt64(same, 0, 10);
        zvlog::Print(false, kTag, "geometry name '%s' is used by %s geometries\n", name, count);
        Controller->AddReportLine(zvstring("geometry name '") + name + zvstring("' is used by ") + count +
                                  zvstring(" geometries"));
    }
    // Each reference that names no converted geometry gets its own line, so a missing name
    // referenced twice is reported twice.
    for (const zvstring& reference : references)
    {
        bool exists = false;
        for (const zvxglgeometry* geometry : geometries)
            exists = exists || geometry->name == reference;
        if (!exists)
            Controller->AddReportLine(zvstring("geometry ") + reference + zvstring(" does not exist"));
    }
    for (const zvxglgeometry* geometry : geometries)
    {
        // With no reference the geometry is reported as unreferenced, with more than one as
        // referenced multiple times; exactly one reference gives no line.
        int64 uses = 0;
        for (const zvstring& reference : references)
            uses += reference == geometry->name ? 1 : 0;
        if (uses == 0)
        {
            zvlog::Print(false, kTag, "unreferenced geometry: %s\n", geometry->name);
            Controller->AddReportLine(zvstring("unreferenced geometry: ") + geometry->name);
        }
        else if (uses > 1)
        {
            zvlog::Print(false, kTag, "geometry referenced multiple times: %s\n", geometry->name);
            Controller->AddReportLine(zvstring("geometry referenced multiple times: ") + geometry->name);
        }
    }
}

void convert_aircraft::CheckGraphicsGeometryUses(const zvslist<zvstring>& graphics_references)
{
    // Each distinct name is handled at its first position with its full count, so it is reported
    // once; names used by a single graphics object give no line.
    for (int64 k = 0; k < graphics_references.count; ++k)
    {
        const zvstring& name = graphics_references[k];
        bool earlier = false;
        for (int64 j = 0; j < k && !earlier; ++j)
            earlier = graphics_references[j] == name;
        if (earlier)
            continue;
        int64 uses = 0;
        for (const zvstring& reference : graphics_references)
            uses += reference == name ? 1 : 0;
        if (uses < 2)
            continue;
        const zvstring line = zvstring("geometry '") + name + zvstring("' is used by ") +
                              zvstring::FromInt64(uses, 0, 10) + zvstring(" graphics objects");
        zvlog::Print(false, kTag, "%s\n", line);
        Controller->AddReportLine(line);
    }
}
