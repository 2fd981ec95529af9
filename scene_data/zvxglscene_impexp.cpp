/*
 * Reads a .zvb file into a scene of plain records, loads each texture whose file exists, and links
 * patches to materials by index. ConvertToScene then builds zvxglscene objects from these records
 * and moves them into a caller's scene: materials first, because converted patches look up their
 * material in the converted list. The record scene owns its materials through pointers and deletes
 * them, while geometries, references and placements are held by value. The registration functions
 * at the end declare each record's stored properties for zv2file.
 */
#include "scene_data/zvxglscene_impexp.h"

#include "foundation/zv2file.h"
#include "foundation/zvlog.h"
#include "foundation/zvpropertyinfo.h"
#include "scene_data/zvtexture_index.h"
#include "scene_data/zvxgl_lists.h"
#include "scene_data/zvxglmaterial.h"
#include "scene_data/zvxglscene.h"

#include <utility>

// ---- life ------------------------------------------------------------------------------------------

zvxglscene_impexp::zvxglscene_impexp(zvxglscene_impexp&& source) noexcept
    : material_list(std::move(source.material_list)),
      geometry_list(std::move(source.geometry_list)),
      reference_geometry_list(std::move(source.reference_geometry_list)),
      virtual_geometry_list(std::move(source.virtual_geometry_list))
{
}

// The current materials are deleted before the lists are replaced, since their pointers would
// otherwise be lost. Assigning a scene to itself changes nothing.
zvxglscene_impexp& zvxglscene_impexp::operator=(zvxglscene_impexp&& source) noexcept
{
    if (this != &source)
    {
        DeleteMaterials();
        material_list = std::move(source.material_list);
        geometry_list = std::move(source.geometry_list);
        reference_geometry_list = std::move(source.reference_geometry_list);
        virtual_geometry_list = std::move(source.virtual_geometry_list);
    }
    return *this;
}

zvxglscene_impexp::~zvxglscene_impexp()
{
    // Patches point at the materials: drop the geometries first.
    geometry_list.Release();
    DeleteMaterials();
}

// Used by both the destructor and the move assignment, so every path that gives up the material
// list deletes its materials.
void zvxglscene_impexp::DeleteMaterials()
{
    for (zvxglmaterial_impexp* material : material_list)
        delete material;
    material_list.Release();
}

// ---- reading ---------------------------------------------------------------------------------------

zvxglscene_impexp zvxglscene_impexp::LoadFromFile(const zvstring& path)
{
    // A failed read returns a new empty scene rather than this partly filled one; the log line is
    // the only sign of failure.
    zvxglscene_impexp scene;
    zvslist<uint8> bytes;
    if (!zv2file::LoadFile(bytes, path, {zvxglscene_impexp::StaticTypeInfo(), &scene}, zvstring()))
    {
        zvlog::Print(true, "trevo-exporter", "(error loading geometry '%s')\n", path);
        return zvxglscene_impexp();
    }

    for (zvxglmaterial_impexp* material : scene.material_list)
        for (zv_zvtexture_index_pair_impexp& slot : material->texture_list)
        {
            // Unlike the main loader, the stored name is used as given, without searching folders.
            // A slot whose file is missing stays in the list with no texture, and ConvertMaterial
            // copies it like any other.
            if (!zvtexture::FileExists(slot.name))
                continue;
            slot.texture = zvtexture::LoadFromFile(slot.name, 0, slot.repeat_s ? 0 : 1, slot.repeat_t ? 0 : 1,
                                                   slot.uvscaling, true, false, true, true, 16.0f, -1, false, true);
        }

    const int64 material_count = scene.material_list.count;
    // Uses the same range rule as the main loader: an id outside 0..count-1 leaves the patch
    // without a material.
    for (zvxglgeometry_impexp& geometry : scene.geometry_list)
        for (zvxglpatch_impexp& patch : geometry.patch_list)
            patch.material = patch.material_id >= 0 && patch.material_id < material_count
                                 ? scene.material_list[patch.material_id]
                                 : nullptr;
    return scene;
}

// ---- conversion ------------------------------------------------------------------------------------

namespace
{
// Pixel and vertex stage: the unit may be sampled by either.
constexpr int32 kBothStages = 3;

// A slot whose channel name matches no known index (the lookup then returns an entry named
// "error") is logged and skipped; every other slot keeps its file name, flags, scaling and the
// texture already loaded. Uniforms are copied name and values alike.
zvxglmaterial* ConvertMaterial(const zvxglmaterial_impexp& source)
{
    zvxglmaterial* material = zvxgl_new<zvxglmaterial>("zvxglmaterial");
    material->name = source.name;
    material->shader_hint = source.shader_hint;
    for (const zv_zvtexture_index_pair_impexp& slot : source.texture_list)
    {
        // The lookup goes by the hash of the channel name, not by the name itself.
        zvtexture_index entry = zvtexture_index::FindByNameHash(slot.channel.Hash(), kBothStages);
        if (entry.name == zvstring("error"))
        {
            zvlog::Print(true, "trevo-exporter", "(material '%s' uses unknown index name '%s' and texture '%s')\n",
                         source.name, slot.channel, slot.name);
            continue;
        }
        zv_zvtexture_index_pair& pair = material->texture_list.AppendNew();
        pair.entry = std::move(entry);
        pair.file_name = slot.name;
        pair.repeat_s = slot.repeat_s;
        pair.repeat_t = slot.repeat_t;
        pair.uvscaling = slot.uvscaling;
        pair.texture = slot.texture;
    }
    for (const zv_shader_fixed_uniform_impexp& uniform : source.uniform_list)
    {
        zv_shader_fixed_uniform& copy = material->uniform_list.AppendNew();
        copy.uniform_name = uniform.uniform_name;
        copy.value_list = uniform.value_list;
    }
    return material;
}

// Vertices are narrowed from float64 to float32 one value at a time. The material pointer is
// looked up in the converted list with the same range check used by the loaders.
// InvalidateVertexLayout is called only after every slot's size and offset has been written.
zvxglpatch* ConvertPatch(const zvxglpatch_impexp& source, const zvslist<zvxglmaterial*>& materials)
{
    zvxglpatch* patch = zvxgl_new<zvxglpatch>("zvxglpatch");
    patch->num_faces = source.num_faces;
    zvxgl_lists::Reserve(patch->vertices, uint64(source.vertex_list.count));
    for (const float64 value : source.vertex_list)
        patch->vertices.Append(float32(value));
    patch->index_list = source.index_list;
    patch->material_id = source.material_id;
    patch->material = source.material_id >= 0 && source.material_id < materials.count
                          ? materials[source.material_id]
                          : nullptr;
    patch->vf_size = source.vertex_format_size;
    for (int32 slot = 0; slot < zvvertex_layout::kSlotCount; ++slot)
    {
        patch->vertex_attrib_size[slot] = source.vertex_attrib_size[slot];
        patch->vertex_attrib_offset[slot] = source.vertex_attrib_offset[slot];
    }
    patch->InvalidateVertexLayout();
    return patch;
}
}  // namespace

// Builds into a local scene and appends it at the end, so the target receives whole lists.
// Geometry ids are kept, so a reference's ref_id still names its geometry. References get a null
// target here; unlike zvxglscene::LoadFromFile, unmatched references are not dropped.
void zvxglscene_impexp::ConvertToScene(zvxglscene& target) const
{
    zvxglscene scene;
    for (const zvxglmaterial_impexp* material : material_list)
        scene.material_list.Append(ConvertMaterial(*material));

    for (const zvxglgeometry_impexp& source : geometry_list)
    {
        zvxglgeometry* geometry = zvxgl_new<zvxglgeometry>("zvxglgeometry");
        geometry->id = source.id;
        geometry->name = source.name;
        geometry->matrix = source.matrix;
        for (const zvxglpatch_impexp& patch : source.patch_list)
            if (patch.index_list.HasItems())
                geometry->patch_list.Append(ConvertPatch(patch, scene.material_list));
        scene.geometry_list.Append(geometry);
    }

    for (const zvxglgeometry_reference_impexp& reference : reference_geometry_list)
        scene.reference_geometry_list.Append(
            zvxglgeometry_reference(reference.name, reference.matrix, nullptr, reference.ref_id, reference.ref_name));

    for (const zvxglgeometry_virtual_impexp& source : virtual_geometry_list)
    {
        // Only the name and matrix are carried over; user_data keeps its default.
        zvxglgeometry_virtual& placed = scene.virtual_geometry_list.AppendNew();
        placed.name = source.name;
        placed.matrix = source.matrix;
    }
    // Append moves everything over and leaves the local scene empty.
    target.Append(scene);
}

// ---- registration ----------------------------------------------------------------------------------

namespace
{
// The strings name the stored properties, so renaming one changes which stored values are read.
// The material list is declared as a pointer list because the scene holds its materials by pointer
// and deletes them.
void RegisterScene(zvtypeinfo& type)
{
    zvproperties<zvxglscene_impexp>(type)
        .PointerList("material_list", &zvxglscene_impexp::material_list)
        .List("geometry_list", &zvxglscene_impexp::geometry_list)
        .List("reference_geometry_list", &zvxglscene_impexp::reference_geometry_list)
        .List("virtual_geometry_list", &zvxglscene_impexp::virtual_geometry_list);
}

void RegisterGeometry(zvtypeinfo& type)
{
    zvproperties<zvxglgeometry_impexp>(type)
        .Variable("id", &zvxglgeometry_impexp::id)
        .Variable("name", &zvxglgeometry_impexp::name)
        .Variable("matrix", &zvxglgeometry_impexp::matrix)
        .Variable("matrix_local", &zvxglgeometry_impexp::matrix_local)
        .List("patch_list", &zvxglgeometry_impexp::patch_list);
}

void RegisterReference(zvtypeinfo& type)
{
    zvproperties<zvxglgeometry_reference_impexp>(type)
        .Variable("name", &zvxglgeometry_reference_impexp::name)
        .Variable("matrix", &zvxglgeometry_reference_impexp::matrix)
        .Variable("ref_id", &zvxglgeometry_reference_impexp::ref_id)
        .Variable("ref_name", &zvxglgeometry_reference_impexp::ref_name);
}

void RegisterVirtual(zvtypeinfo& type)
{
    zvproperties<zvxglgeometry_virtual_impexp>(type)
        .Variable("name", &zvxglgeometry_virtual_impexp::name)
        .Variable("matrix", &zvxglgeometry_virtual_impexp::matrix);
}

void RegisterMaterial(zvtypeinfo& type)
{
    zvproperties<zvxglmaterial_impexp>(type)
        .Variable("name", &zvxglmaterial_impexp::name)
        .Variable("shader_hint", &zvxglmaterial_impexp::shader_hint)
        .List("texture_list", &zvxglmaterial_impexp::texture_list)
        .List("uniform_list", &zvxglmaterial_impexp::uniform_list);
}

void RegisterPatch(zvtypeinfo& type)
{
    zvproperties<zvxglpatch_impexp>(type)
        .Variable("num_vertices", &zvxglpatch_impexp::num_vertices)
        .Variable("num_faces", &zvxglpatch_impexp::num_faces)
        .Variable("material_id", &zvxglpatch_impexp::material_id)
        .Variable("vertex_format_size", &zvxglpatch_impexp::vertex_format_size)
        .Variable("vertex_attrib_size", &zvxglpatch_impexp::vertex_attrib_size)
        .Variable("vertex_attrib_offset", &zvxglpatch_impexp::vertex_attrib_offset)
        .List("vertex_list", &zvxglpatch_impexp::vertex_list)
        .List("index_list", &zvxglpatch_impexp::index_list)
        .List("face_attrib_list", &zvxglpatch_impexp::face_attrib_list);
}

// The loaded texture is not declared, so only the name, flags and scaling come from the file;
// LoadFromFile fills in the texture afterwards.
void RegisterTextureSlot(zvtypeinfo& type)
{
    zvproperties<zv_zvtexture_index_pair_impexp>(type)
        .Variable("channel", &zv_zvtexture_index_pair_impexp::channel)
        .Variable("name", &zv_zvtexture_index_pair_impexp::name)
        .Variable("repeat_s", &zv_zvtexture_index_pair_impexp::repeat_s)
        .Variable("repeat_t", &zv_zvtexture_index_pair_impexp::repeat_t)
        .Variable("uvscaling", &zv_zvtexture_index_pair_impexp::uvscaling);
}

void RegisterUniform(zvtypeinfo& type)
{
    zvproperties<zv_shader_fixed_uniform_impexp>(type)
        .Variable("uniform_name", &zv_shader_fixed_uniform_impexp::uniform_name)
        .List("value_list", &zv_shader_fixed_uniform_impexp::value_list);
}
}  // namespace

// Each record type is tied to its registration function; a type that appears in a list of another
// record needs its own entry for that list to be read.
ZV_REGISTER_RECORD_TYPE(zvxglscene_impexp, RegisterScene)
ZV_REGISTER_RECORD_TYPE(zvxglgeometry_impexp, RegisterGeometry)
ZV_REGISTER_RECORD_TYPE(zvxglgeometry_reference_impexp, RegisterReference)
ZV_REGISTER_RECORD_TYPE(zvxglgeometry_virtual_impexp, RegisterVirtual)
ZV_REGISTER_RECORD_TYPE(zvxglmaterial_impexp, RegisterMaterial)
ZV_REGISTER_RECORD_TYPE(zvxglpatch_impexp, RegisterPatch)
ZV_REGISTER_RECORD_TYPE(zv_zvtexture_index_pair_impexp, RegisterTextureSlot)
ZV_REGISTER_RECORD_TYPE(zv_shader_fixed_uniform_impexp, RegisterUniform)
