// Scene model records: registration, defaults, text and binary value forms, ownership (append,
// clear, remove), geometry transforms and bounds, and point meshes.
#include "scene_data/zvxglscene.h"

#include "foundation/zv2file.h"
#include "foundation/zvpropertyinfo.h"
#include "scene_data/zvxglmaterial.h"
#include "scene_data_test_helpers.h"
#include "test_scene_support.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using scene_data_test::CreateByType;
using scene_data_test::Properties;
using scene_test::Items;
using scene_test::MakeGeometry;
using scene_test::MakeLine;
using scene_test::MakePatch;

namespace
{
bool ReadSceneText(const std::string& text, zvxglscene& scene)
{
    // Each call uses a fresh link context, and the typed pair lets ReadText fill the existing
    // scene in place.
    zvlink_context context;
    return zv2file::ReadText(zvstring(text.c_str()), {zvxglscene::StaticTypeInfo(), &scene}, context);
}

bool IsIdentity(const zvmatrix4d& m)
{
    const zvmatrix4d identity = zvmatrix4d::Identity();
    // Elements are compared exactly, with no tolerance, so a near-identity matrix does not pass.
    for (int32 k = 0; k < 16; ++k)
        if (m.m[k] != identity.m[k])
            return false;
    return true;
}

// The exact text of a new scene: four empty lists, materials first.
const char* const kEmptySceneText =
    "<[file][][]\n"
    "    <[zvxglscene][][]\n"
    "        <[pointer_list_zvxglmaterial][material_list][]\n"
    "        >\n"
    "        <[pointer_list_zvxglgeometry][geometry_list][]\n"
    "        >\n"
    "        <[list_zvxglgeometry_reference][reference_geometry_list][]\n"
    "        >\n"
    "        <[list_zvxglgeometry_virtual][virtual_geometry_list][]\n"
    "        >\n"
    "    >\n"
    ">\n";
}  // namespace

// ---- registration -----------------------------------------------------------------------------------

TEST(SceneRegistration, PropertiesInOrderWithTheirFileTypeNames)
{
    using list = std::vector<std::pair<std::string, std::string>>;
    // The expected lists give both the order of the properties and each one's type name in the
    // file.
    EXPECT_EQ(Properties(zvxglscene::StaticTypeInfo()),
              (list{{"material_list", "pointer_list_zvxglmaterial"},
                    {"geometry_list", "pointer_list_zvxglgeometry"},
                    {"reference_geometry_list", "list_zvxglgeometry_reference"},
                    {"virtual_geometry_list", "list_zvxglgeometry_virtual"}}));
    // The cached sphere and box of a geometry are not registered properties, so they are never
    // written or read.
    EXPECT_EQ(Properties(zvxglgeometry::StaticTypeInfo()),
              (list{{"id", "int32"},
                    {"name", "string8"},
                    {"matrix", "matrix4_float64"},
                    {"mesh", "pointer_zvxglmesh"},
                    {"mesh_collision", "pointer_zvxglmesh"},
                    {"patch_list", "pointer_list_zvxglpatch"}}));
    // A reference is stored by ref_id and ref_name only; its target pointer is not a property.
    EXPECT_EQ(Properties(zvxglgeometry_reference::StaticTypeInfo()),
              (list{{"name", "string8"}, {"matrix", "matrix4_float64"}, {"ref_id", "int32"}, {"ref_name", "string8"}}));
    // user_data is not registered, so a virtual placement keeps only its name and matrix in the
    // file.
    EXPECT_EQ(Properties(zvxglgeometry_virtual::StaticTypeInfo()),
              (list{{"name", "string8"}, {"matrix", "matrix4_float64"}}));
    EXPECT_EQ(Properties(zvxglmesh::StaticTypeInfo()),
              (list{{"point_list", "list_vector3_float32"}, {"face_index_list", "list_uint32"}}));
    // A patch's name and shader_manager are not among its properties.
    EXPECT_EQ(Properties(zvxglpatch::StaticTypeInfo()),
              (list{{"num_vertices", "uint32"},
                    {"num_faces", "uint32"},
                    {"material_id", "int32"},
                    {"vf_size", "int32"},
                    {"vertex_attrib_size", "array_int32"},
                    {"vertex_attrib_offset", "array_int32"},
                    {"vertices", "list_float32"},
                    {"index_list", "list_uint32"},
                    {"strip_index_list", "list_uint32"}}));
}

TEST(SceneRegistration, TypeNamesAndIds)
{
    for (zvtypeinfo* type : {zvxglscene::StaticTypeInfo(), zvxglgeometry::StaticTypeInfo(),
                             zvxglgeometry_reference::StaticTypeInfo(), zvxglgeometry_virtual::StaticTypeInfo(),
                             zvxglmesh::StaticTypeInfo(), zvxglpatch::StaticTypeInfo()})
    {
        const std::string name(type->name.text, type->name.length);
        // Each type's id must equal the hash of its own name, and none of these types lists a base
        // type.
        EXPECT_EQ(type->id, zvstring(name.c_str()).Hash()) << name;
        EXPECT_EQ(type->bases.count, 0) << name;
    }
    // The comparison reads name.text as a C string, so the name must end in a terminator.
    EXPECT_EQ(std::string(zvxglpatch::StaticTypeInfo()->name.text), "zvxglpatch");
}

TEST(SceneRegistration, RecordsCreatedByTypeHaveTheirDefaults)
{
    // CreateByType builds the record through its type info, so these checks cover the defaults
    // that registration gives, not only the plain constructor.
    const auto geometry = CreateByType<zvxglgeometry>();
    EXPECT_EQ(geometry->id, -1);
    EXPECT_TRUE(geometry->name.IsEmpty());
    EXPECT_TRUE(IsIdentity(geometry->matrix));
    EXPECT_EQ(geometry->patch_list.count, 0);
    EXPECT_EQ(geometry->mesh, nullptr);
    EXPECT_EQ(geometry->mesh_collision, nullptr);
    EXPECT_FALSE(geometry->sphere.IsSet());
    EXPECT_FALSE(geometry->box.IsSet());

    const auto patch = CreateByType<zvxglpatch>();
    EXPECT_TRUE(patch->name.IsEmpty());
    EXPECT_EQ(patch->material_id, 0);
    // Slot 7 is the last offset slot that the text test below checks; an unused attribute is
    // marked by offset -1.
    EXPECT_EQ(patch->vertex_attrib_offset[7], -1);
    // Creation by type must also give the patch a shader manager.
    EXPECT_NE(patch->shader_manager, nullptr);

    const auto reference = CreateByType<zvxglgeometry_reference>();
    EXPECT_EQ(reference->ref_id, 0);
    EXPECT_TRUE(IsIdentity(reference->matrix));
    EXPECT_EQ(reference->target, nullptr);

    const auto placement = CreateByType<zvxglgeometry_virtual>();
    EXPECT_TRUE(IsIdentity(placement->matrix));
    EXPECT_EQ(placement->user_data, nullptr);

    const auto mesh = CreateByType<zvxglmesh>();
    EXPECT_EQ(mesh->point_list.count, 0);
    // A radius of -1 marks a sphere as unset.
    EXPECT_EQ(mesh->sphere.radius, -1);
    // The box starts inverted, with the minimum at the largest double and the maximum at its
    // negative, so the first point included sets both sides.
    EXPECT_EQ(mesh->box.minimum.x, 1.7976931348623157e308);
    EXPECT_EQ(mesh->box.maximum.z, -1.7976931348623157e308);
}

// ---- value forms ------------------------------------------------------------------------------------

TEST(SceneFileForms, NewSceneWritesFourEmptyListsMaterialsFirst)
{
    zvxglscene scene;
    // Even a new scene writes all four lists, each empty, in property order.
    EXPECT_EQ(zvtest::Narrow(zv2file::WriteText(zvxglscene::StaticTypeInfo(), &scene)), kEmptySceneText);
}

TEST(SceneFileForms, ShortOffsetArrayKeepsTheRemainingSlotsAbsent)
{
    const std::string text =
        "<[file][][]\n"
        "    <[zvxglscene][][]\n"
        "        <[pointer_list_zvxglgeometry][geometry_list][]\n"
        "            <[zvxglgeometry][element][0]\n"
        "                <[string8][name][wing]>\n"
        "                <[pointer_list_zvxglpatch][patch_list][]\n"
        "                    <[zvxglpatch][element][0]\n"
        "                        <[int32][vf_size][5]>\n"
        "                        <[array_int32][vertex_attrib_size][3 0 0 0 2 ]>\n"
        "                        <[array_int32][vertex_attrib_offset][0 -1 -1 -1 3 ]>\n"
        "                        <[list_float32][vertices][1 2 3 0.5 0.25 ]>\n"
        "                    >\n"
        "                >\n"
        "            >\n"
        "        >\n"
        "    >\n"
        ">\n";
    zvxglscene scene;
    // The text names only geometry_list, so the other lists keep their empty state.
    ASSERT_TRUE(ReadSceneText(text, scene));
    ASSERT_EQ(scene.geometry_list.count, 1);
    EXPECT_EQ(zvtest::Narrow(scene.geometry_list[0]->name), "wing");
    ASSERT_EQ(scene.geometry_list[0]->patch_list.count, 1);
    const zvxglpatch& patch = *scene.geometry_list[0]->patch_list[0];
    // The text gives five offsets; they fill slots 0 to 4 in order.
    EXPECT_EQ(patch.vertex_attrib_offset[0], 0);
    EXPECT_EQ(patch.vertex_attrib_offset[4], 3);
    for (int32 slot : {5, 6, 7})
        EXPECT_EQ(patch.vertex_attrib_offset[slot], -1) << slot;
    EXPECT_EQ(Items(patch.vertices), (std::vector<float32>{1, 2, 3, 0.5f, 0.25f}));
}

TEST(SceneFileForms, ShortBinaryListValuesGiveEmptyLists)
{
    zvxglpatch patch;
    scene_test::Fill(patch.vertices, {1.0f, 2.0f});
    scene_test::Fill(patch.index_list, {7u});
    const uint8 bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    zv2propertyinfo* vertices = zvxglpatch::StaticTypeInfo()->FindProperty(zvstring("vertices"));
    zv2propertyinfo* indices = zvxglpatch::StaticTypeInfo()->FindProperty(zvstring("index_list"));
    ASSERT_NE(vertices, nullptr);
    ASSERT_NE(indices, nullptr);
    // A 3-byte value is not one whole float. The list ends empty, and the earlier contents 1 and 2
    // are gone.
    vertices->ReadBinary(bytes, 0, 3, &patch);
    EXPECT_EQ(patch.vertices.count, 0);
    // 7 bytes hold one whole uint32, so the count rounds down to 1. The spare byte is ignored, and
    // the value is read little-endian from bytes 1, 2, 3, 4.
    indices->ReadBinary(bytes, 0, 7, &patch);
    ASSERT_EQ(patch.index_list.count, 1);
    EXPECT_EQ(patch.index_list[0], 0x04030201u);

    // A short array value changes only the slots it covers.
    zv2propertyinfo* offsets = zvxglpatch::StaticTypeInfo()->FindProperty(zvstring("vertex_attrib_offset"));
    ASSERT_NE(offsets, nullptr);
    // Two little-endian int32 values, 5 and 9.
    const uint8 two[8] = {5, 0, 0, 0, 9, 0, 0, 0};
    offsets->ReadBinary(two, 0, 8, &patch);
    EXPECT_EQ(patch.vertex_attrib_offset[0], 5);
    EXPECT_EQ(patch.vertex_attrib_offset[1], 9);
    // Slot 2 lies past the two values, so it keeps its default of -1.
    EXPECT_EQ(patch.vertex_attrib_offset[2], -1);
}

TEST(SceneFileForms, MeshPointsAndMatrixRoundTripAsText)
{
    zvxglscene scene;
    // Translation(1.5, -2, 0.25) places the shift in matrix elements 12 to 14, which the reads
    // below check.
    zvxglgeometry* geometry = MakeGeometry("hull", 4, {}, scene_test::Translation(1.5, -2, 0.25));
    geometry->mesh = new zvxglmesh();
    geometry->mesh->point_list.Append({1, 2, 3});
    geometry->mesh->point_list.Append({-0.5f, 0, 4});
    scene_test::Fill(geometry->mesh->face_index_list, {0u, 1u, 0u});
    scene.geometry_list.Append(geometry);
    const zvstring text = zv2file::WriteText(zvxglscene::StaticTypeInfo(), &scene);
    // Points are written as parenthesised triples, each followed by a space.
    EXPECT_NE(zvtest::Narrow(text).find("<[list_vector3_float32][point_list][(1 2 3) (-0.5 0 4) ]>"), std::string::npos);

    zvxglscene copy;
    ASSERT_TRUE(ReadSceneText(zvtest::Narrow(text), copy));
    ASSERT_EQ(copy.geometry_list.count, 1);
    const zvxglgeometry& read = *copy.geometry_list[0];
    EXPECT_EQ(read.id, 4);
    EXPECT_EQ(read.matrix.m[12], 1.5);
    EXPECT_EQ(read.matrix.m[13], -2);
    // A null collision mesh is not written, so it reads back as null.
    EXPECT_EQ(read.mesh_collision, nullptr);
    ASSERT_NE(read.mesh, nullptr);
    ASSERT_EQ(read.mesh->point_list.count, 2);
    EXPECT_EQ(read.mesh->point_list[1].x, -0.5f);
    EXPECT_EQ(Items(read.mesh->face_index_list), (std::vector<uint32>{0, 1, 0}));
}

// ---- ownership --------------------------------------------------------------------------------------

TEST(SceneOwnership, AppendIntoAnEmptySceneTakesTheLists)
{
    zvxglscene source;
    zvxglgeometry* a = MakeGeometry("a", 1, {MakeLine("p", 3)});
    zvxglgeometry* b = MakeGeometry("b", 2, {});
    source.geometry_list.Append(a);
    source.geometry_list.Append(b);
    zvxglmaterial* material = new zvxglmaterial();
    source.material_list.Append(material);
    // The reference points at geometry a itself, so its target must still be a after the move.
    source.reference_geometry_list.Append(zvxglgeometry_reference(zvstring("r"), zvmatrix4d::Identity(), a, 1, zvstring("a")));
    // AppendNew returns the new default element, which is named in place.
    source.virtual_geometry_list.AppendNew().name = zvstring("v");

    zvxglscene target;
    target.Append(source);
    EXPECT_EQ(Items(target.geometry_list), (std::vector<zvxglgeometry*>{a, b}));
    // The target's list has capacity exactly 2, the two pointers it took from the source.
    EXPECT_EQ(target.geometry_list.capacity, 2u);
    EXPECT_EQ(Items(target.material_list), (std::vector<zvxglmaterial*>{material}));
    ASSERT_EQ(target.reference_geometry_list.count, 1);
    EXPECT_EQ(target.reference_geometry_list[0].target, a);
    EXPECT_EQ(zvtest::Narrow(target.reference_geometry_list[0].ref_name), "a");
    ASSERT_EQ(target.virtual_geometry_list.count, 1);
    EXPECT_EQ(zvtest::Narrow(target.virtual_geometry_list[0].name), "v");
    // After Append, every list of the source is empty, so the geometries belong to the target
    // alone.
    EXPECT_EQ(source.geometry_list.count, 0);
    EXPECT_EQ(source.material_list.count, 0);
    EXPECT_EQ(source.reference_geometry_list.count, 0);
    EXPECT_EQ(source.virtual_geometry_list.count, 0);
}

TEST(SceneOwnership, AppendIntoAFilledSceneAddsAfterItsOwn)
{
    zvxglscene target;
    zvxglgeometry* own = MakeGeometry("own", 1, {});
    target.geometry_list.Append(own);
    target.virtual_geometry_list.AppendNew().name = zvstring("first");
    target.reference_geometry_list.AppendNew().ref_id = 1;
    target.material_list.Append(new zvxglmaterial());

    zvxglscene source;
    zvxglgeometry* added = MakeGeometry("added", 2, {});
    source.geometry_list.Append(added);
    zvxglgeometry_virtual& placement = source.virtual_geometry_list.AppendNew();
    placement.name = zvstring("second");
    int marker = 0;
    // A pointer to a local marker, so the test can check it travels unchanged.
    placement.user_data = &marker;
    source.reference_geometry_list.AppendNew().ref_id = 2;
    source.material_list.Append(new zvxglmaterial());

    // The source's items go after the target's own items, in their original order.
    target.Append(source);
    EXPECT_EQ(Items(target.geometry_list), (std::vector<zvxglgeometry*>{own, added}));
    EXPECT_EQ(target.material_list.count, 2);
    ASSERT_EQ(target.virtual_geometry_list.count, 2);
    EXPECT_EQ(zvtest::Narrow(target.virtual_geometry_list[1].name), "second");
    // user_data is an unowned pointer. It keeps the same address in the target and must outlive
    // the scene's use of it.
    EXPECT_EQ(target.virtual_geometry_list[1].user_data, &marker);  // copied with the record
    ASSERT_EQ(target.reference_geometry_list.count, 2);
    EXPECT_EQ(target.reference_geometry_list[1].ref_id, 2);
    EXPECT_EQ(source.geometry_list.count, 0);
    EXPECT_EQ(source.material_list.count, 0);
    EXPECT_EQ(source.virtual_geometry_list.count, 0);
    EXPECT_EQ(source.reference_geometry_list.count, 0);
}

TEST(SceneOwnership, RemoveGeometriesDeletesOnlyWhatTheSceneHolds)
{
    zvxglscene scene;
    zvxglgeometry* a = MakeGeometry("a", 1, {MakeLine("p", 3)});
    zvxglgeometry* b = MakeGeometry("b", 2, {});
    zvxglgeometry* c = MakeGeometry("c", 3, {});
    for (zvxglgeometry* g : {a, b, c})
        scene.geometry_list.Append(g);
    // The stranger is owned here and never joins the scene. If RemoveGeometries deleted it, the
    // unique_ptr would delete it a second time.
    std::unique_ptr<zvxglgeometry> stranger(MakeGeometry("stranger", 9, {MakeLine("q", 3)}));

    zvslist<zvxglgeometry*> remove;
    remove.Append(stranger.get());
    remove.Append(a);
    remove.Append(c);
    // a and c are removed and, per this test's name, deleted, so neither pointer may be used after
    // this call. The remove list itself is emptied.
    scene.RemoveGeometries(remove);
    EXPECT_EQ(Items(scene.geometry_list), (std::vector<zvxglgeometry*>{b}));
    EXPECT_EQ(remove.count, 0);
    // The stranger is untouched and still usable.
    EXPECT_EQ(stranger->patch_list.count, 1);
    EXPECT_EQ(zvtest::Narrow(stranger->name), "stranger");
}

TEST(SceneOwnership, ClearEmptiesEveryList)
{
    zvxglscene scene;
    zvxglgeometry* geometry = MakeGeometry("a", 1, {MakeLine("p", 3), MakeLine("q", 3)});
    geometry->mesh = new zvxglmesh();
    geometry->mesh_collision = new zvxglmesh();
    scene.geometry_list.Append(geometry);
    scene.material_list.Append(new zvxglmaterial());
    scene.reference_geometry_list.AppendNew();
    scene.virtual_geometry_list.AppendNew();
    // The geometry also holds a mesh and a collision mesh.
    scene.Clear();
    EXPECT_EQ(scene.geometry_list.count, 0);
    EXPECT_EQ(scene.material_list.count, 0);
    EXPECT_EQ(scene.reference_geometry_list.count, 0);
    EXPECT_EQ(scene.virtual_geometry_list.count, 0);
}

TEST(SceneOwnership, GeometryConstructorTakesThePatchList)
{
    zvslist<zvxglpatch*> patches;
    zvxglpatch* patch = MakeLine("p", 3);
    patches.Append(patch);
    const zvmatrix4d matrix = scene_test::Translation(1, 2, 3);
    // The constructor takes the patch pointers out of patches, leaving it empty. The geometry now
    // holds the patch.
    zvxglgeometry geometry(zvstring("g"), matrix, patches);
    EXPECT_EQ(patches.count, 0);
    EXPECT_EQ(Items(geometry.GetPatchList()), (std::vector<zvxglpatch*>{patch}));
    EXPECT_EQ(geometry.GetMatrix().m[14], 3);
    geometry.SetMatrix(zvmatrix4d::Identity());
    EXPECT_TRUE(IsIdentity(geometry.GetMatrix()));
    // This constructor does not set an id, so it keeps the default of -1.
    EXPECT_EQ(geometry.id, -1);
}

TEST(SceneOwnership, MeshCopiesMovesAndSwaps)
{
    zvxglmesh a;
    a.point_list.Append({1, 2, 3});
    a.face_index_list.Append(0);
    a.sphere.radius = 2;
    // A copy leaves the source unchanged.
    zvxglmesh copy(a);
    EXPECT_EQ(copy.point_list.count, 1);
    EXPECT_EQ(copy.sphere.radius, 2);
    EXPECT_EQ(a.point_list.count, 1);

    zvxglmesh b;
    b.point_list.Append({4, 5, 6});
    b.point_list.Append({7, 8, 9});
    // MoveFrom swaps the point lists: b gets a's one point and a gets b's two. The sphere moves to
    // b, and a's sphere is reset to unset.
    b.MoveFrom(a);
    EXPECT_EQ(b.point_list.count, 1);
    EXPECT_EQ(b.sphere.radius, 2);
    EXPECT_EQ(a.point_list.count, 2);  // the lists were exchanged
    EXPECT_FALSE(a.sphere.IsSet());

    // The move constructor leaves b with no points and an unset sphere.
    zvxglmesh moved(std::move(b));
    EXPECT_EQ(moved.point_list.count, 1);
    EXPECT_EQ(b.point_list.count, 0);
    EXPECT_FALSE(b.sphere.IsSet());
}

TEST(SceneOwnership, CopyMeshAndDeleteMesh)
{
    std::unique_ptr<zvxglgeometry> geometry(MakeGeometry("g", 1, {}));
    zvxglmesh* slot = new zvxglmesh();
    slot->point_list.Append({9, 9, 9});
    // With no mesh on the geometry, the slot and its one point are left as they were.
    geometry->CopyMesh(slot);  // no mesh: the slot is kept
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->point_list.count, 1);

    geometry->mesh = new zvxglmesh();
    geometry->mesh->point_list.Append({1, 2, 3});
    geometry->mesh->point_list.Append({4, 5, 6});
    // Now the slot holds its own two-point copy, not the geometry's mesh pointer, and the caller
    // must delete it.
    geometry->CopyMesh(slot);
    ASSERT_NE(slot, geometry->mesh);
    EXPECT_EQ(slot->point_list.count, 2);
    delete slot;

    geometry->mesh_collision = new zvxglmesh();
    // DeleteMesh frees only the display mesh; the collision mesh stays.
    geometry->DeleteMesh();
    EXPECT_EQ(geometry->mesh, nullptr);
    EXPECT_NE(geometry->mesh_collision, nullptr);
}

// ---- geometry transforms and bounds -----------------------------------------------------------------

TEST(SceneGeometry, NearIdentityTransformChangesNothing)
{
    std::unique_ptr<zvxglgeometry> geometry(MakeGeometry("g", 1, {MakeLine("p", 3)}));
    const zvxglbox box = geometry->GetBoundingBox();
    const zvxglsphere sphere = geometry->GetBoundingSphere();
    ASSERT_TRUE(box.IsSet());
    ASSERT_TRUE(sphere.IsSet());
    zvmatrix4d almost = zvmatrix4d::Identity();
    // Adding 1e-8 to every element gives a matrix close enough to identity that Transform treats
    // it as identity.
    for (float64& e : almost.m)
        e += 1e-8;
    geometry->Transform(almost);
    // MakeLine("p", 3) gives the points (0,0,0), (1,2,3), (2,4,6), and none of them moves. The
    // cached box and sphere survive, since nothing changed.
    EXPECT_EQ(Items(geometry->patch_list[0]->vertices), (std::vector<float32>{0, 0, 0, 1, 2, 3, 2, 4, 6}));
    EXPECT_TRUE(geometry->box.IsSet());
    EXPECT_EQ(geometry->sphere.radius, sphere.radius);
}

TEST(SceneGeometry, TransformMovesPatchesAndMeshesAndResetsCaches)
{
    const zvmatrix4d shift = scene_test::Translation(10, 0, 0);
    std::unique_ptr<zvxglgeometry> geometry(MakeGeometry("g", 1, {MakeLine("p", 2)}, shift));
    geometry->mesh = new zvxglmesh();
    geometry->mesh->point_list.Append({1, 1, 1});
    geometry->mesh->sphere.radius = 5;
    geometry->mesh_collision = new zvxglmesh();
    geometry->mesh_collision->point_list.Append({2, 2, 2});
    // Fills the caches so the test can see Transform clear them.
    geometry->GetBoundingBox();
    geometry->GetBoundingSphere();
    geometry->Transform(shift);
    EXPECT_FALSE(geometry->box.IsSet());
    EXPECT_FALSE(geometry->sphere.IsSet());
    // Every patch vertex shifts by 10 in x. The meshes move too, (1,1,1) to 11 and (2,2,2) to 12,
    // and the mesh's own sphere is cleared.
    EXPECT_EQ(Items(geometry->patch_list[0]->vertices), (std::vector<float32>{10, 0, 0, 11, 2, 3}));
    EXPECT_EQ(geometry->mesh->point_list[0].x, 11);
    EXPECT_FALSE(geometry->mesh->sphere.IsSet());
    EXPECT_EQ(geometry->mesh_collision->point_list[0].x, 12);
    // Transform changes the stored positions; it does not fold the shift into matrix, which keeps
    // its x translation of 10.
    EXPECT_EQ(geometry->matrix.m[12], 10);  // the geometry's own matrix stays
}

TEST(SceneGeometry, BoundsOverAllPatches)
{
    std::unique_ptr<zvxglgeometry> geometry(
        MakeGeometry("g", 1, {MakePatch("a", {{0, 3}}, {-1, 0, 0}), MakePatch("b", {{0, 3}}, {3, 0, 0, 1, -2, 5})}));
    const zvxglbox box = geometry->GetBoundingBox();
    // The box spans the positions of both patches: x from -1 (patch a) to 3, y down to -2 and z up
    // to 5 (patch b).
    EXPECT_EQ(box.minimum.x, -1);
    EXPECT_EQ(box.minimum.y, -2);
    EXPECT_EQ(box.minimum.z, 0);
    EXPECT_EQ(box.maximum.x, 3);
    EXPECT_EQ(box.maximum.z, 5);
    const zvxglsphere sphere = geometry->GetBoundingSphere();
    // The x span is 4, so any enclosing sphere has radius at least 2. The next two checks require
    // both x extremes to lie inside it, within a 1e-9 tolerance.
    EXPECT_GE(sphere.radius, 2.0);
    EXPECT_LE(std::fabs(sphere.center.x - -1) - sphere.radius, 1e-9);
    EXPECT_LE(std::fabs(sphere.center.x - 3) - sphere.radius, 1e-9);
}

TEST(SceneGeometry, GeometryWithoutPositionsKeepsUnsetBounds)
{
    std::unique_ptr<zvxglgeometry> geometry(MakeGeometry("g", 1, {}));
    // With no patches there are no positions, so both bounds stay unset.
    EXPECT_FALSE(geometry->GetBoundingBox().IsSet());
    EXPECT_FALSE(geometry->GetBoundingSphere().IsSet());
}

TEST(SceneGeometry, TransformedBoxPrefersTheMesh)
{
    std::unique_ptr<zvxglgeometry> geometry(MakeGeometry("g", 1, {MakeLine("p", 2)}));
    const zvmatrix4d turn = scene_test::QuarterTurnZ();
    // Without a mesh, the box comes from the patch vertices turned by the matrix. (0,0,0) stays
    // put and (1,2,3) goes to (-2,1,3), so x spans -2 to 0 and y spans 0 to 1.
    zvxglbox box = geometry->GetTransformedMeshBox(turn);
    EXPECT_EQ(box.minimum.x, -2);  // (1, 2, 3) turns to (-2, 1, 3)
    EXPECT_EQ(box.maximum.y, 1);
    EXPECT_FALSE(geometry->box.IsSet());  // nothing cached

    geometry->mesh = new zvxglmesh();
    geometry->mesh->point_list.Append({5, 0, 0});
    // Once a mesh exists, only its points are used: (5,0,0) turns to (0,5,0), and the patches are
    // ignored.
    box = geometry->GetTransformedMeshBox(turn);
    EXPECT_EQ(box.minimum.y, 5);
    EXPECT_EQ(box.maximum.y, 5);
    EXPECT_EQ(box.minimum.x, 0);
}

TEST(SceneGeometry, SceneBoxIsTheUnionUnderEachMatrix)
{
    zvxglscene scene;
    // An empty scene has an unset box.
    EXPECT_FALSE(scene.GetBoundingBox().IsSet());
    scene.geometry_list.Append(MakeGeometry("a", 1, {MakeLine("p", 2)}, scene_test::Translation(0, 0, -10)));
    scene.geometry_list.Append(MakeGeometry("b", 2, {MakeLine("q", 2)}, scene_test::Translation(100, 0, 0)));
    // Each line (0,0,0) to (1,2,3) goes through its own geometry's matrix. a spans x 0 to 1 and z
    // -10 to -7; b spans x 100 to 101 and z 0 to 3. Their union gives the four values checked.
    const zvxglbox box = scene.GetBoundingBox();
    EXPECT_EQ(box.minimum.x, 0);
    EXPECT_EQ(box.minimum.z, -10);
    EXPECT_EQ(box.maximum.x, 101);
    EXPECT_EQ(box.maximum.z, 3);
}

// ---- point meshes -----------------------------------------------------------------------------------

namespace
{
zvslist<zvxgltriangle> TriangleList(std::initializer_list<zvxgltriangle> triangles)
{
    zvslist<zvxgltriangle> list;
    for (const zvxgltriangle& t : triangles)
        list.Append(t);
    return list;
}
}  // namespace

TEST(SceneMesh, RepeatedTrianglesAreDroppedButNotReversedOnes)
{
    zvslist<zvvector3f> points;
    for (int32 k = 0; k < 4; ++k)
        points.Append({float32(k), float32(k * k), 0});
    // Same, rotated start, reversed, degenerate by index, and a second real triangle.
    const zvslist<zvxgltriangle> triangles = TriangleList({{0, 1, 2}, {0, 1, 2}, {1, 2, 0}, {2, 1, 0}, {3, 3, 1}, {1, 3, 2}});
    std::unique_ptr<zvxglmesh> mesh(zvxglmesh::CreateFromFloatTriangles(points, triangles));
    EXPECT_EQ(Items(mesh->face_index_list), (std::vector<uint32>{0, 1, 2, 2, 1, 0, 1, 3, 2}));
    EXPECT_EQ(mesh->point_list.count, 4);
    // Both lists are sized exactly: 4 points and 3 triangles * 3 = 9 indices.
    EXPECT_EQ(mesh->point_list.capacity, 4u);
    EXPECT_EQ(mesh->face_index_list.capacity, 9u);
    EXPECT_FALSE(mesh->sphere.IsSet());
}

TEST(SceneMesh, EqualPositionsWeldAndZeroSignsMatch)
{
    zvslist<zvvector3f> points;
    points.Append({0, 0, 0});
    points.Append({1, 0, 0});
    points.Append({0, 1, 0});
    // -0.0 compares equal to 0.0, so the differing zero signs still weld.
    points.Append({-0.0f, 0, -0.0f});  // welds with point 0
    points.Append({1, 0, 0});          // welds with point 1
    points.Append({7, 7, 7});          // used by no triangle
    points.Append({0, 0, 1});
    const zvslist<zvxgltriangle> triangles = TriangleList({{0, 1, 2}, {3, 4, 6}});
    std::unique_ptr<zvxglmesh> mesh(zvxglmesh::CreateFromFloatTriangles(points, triangles));
    EXPECT_EQ(mesh->point_list.count, 4);  // points in order of first use
    EXPECT_EQ(mesh->point_list[3].z, 1);
    // The second triangle {3,4,6} becomes {0,1,3}. The unused (7,7,7) is dropped, and (0,0,1) is
    // renumbered to 3.
    EXPECT_EQ(Items(mesh->face_index_list), (std::vector<uint32>{0, 1, 2, 0, 1, 3}));
}

TEST(SceneMesh, CornersAtOnePositionDropTheTriangleButKeepItsPoints)
{
    zvslist<zvvector3f> points;
    points.Append({0, 0, 0});
    points.Append({5, 5, 5});
    points.Append({5, 5, 5});
    std::unique_ptr<zvxglmesh> mesh(zvxglmesh::CreateFromFloatTriangles(points, TriangleList({{0, 1, 2}})));
    // Points 1 and 2 weld into one position, so the triangle has two equal corners and is dropped.
    EXPECT_EQ(mesh->face_index_list.count, 0);
    // The float32 path still keeps the points the dropped triangle used, unlike the float64 path
    // below.
    EXPECT_EQ(mesh->point_list.count, 2);
}

TEST(SceneMesh, Float64TrianglesWeldAfterDroppingDegenerateOnes)
{
    zvslist<zvvector3d> points;
    points.Append({0, 0, 0});
    points.Append({1, 0, 0});
    points.Append({0, 1, 0});
    points.Append({1, 0, 0});    // equal to point 1
    points.Append({0.5, 2, 0});
    // A triangle with two corners at one position, a repeat, and one that shares positions.
    const zvslist<zvxgltriangle> triangles = TriangleList({{1, 3, 0}, {0, 1, 2}, {2, 0, 1}, {3, 4, 2}});
    // {1,3,0} has two equal corners and is dropped before its points are numbered; otherwise point
    // 1 would have taken index 0. {2,0,1} repeats {0,1,2}. In {3,4,2}, point 3 welds to 1 and
    // (0.5,2,0) becomes the new point 3. Points are stored as float32.
    std::unique_ptr<zvxglmesh> mesh(zvxglmesh::CreateFromTriangles(points, triangles));
    EXPECT_EQ(mesh->point_list.count, 4);
    EXPECT_EQ(mesh->point_list[3].y, 2.0f);
    EXPECT_EQ(Items(mesh->face_index_list), (std::vector<uint32>{0, 1, 2, 1, 3, 2}));
}

TEST(SceneMesh, MeshFromPatchesOffsetsEachPatch)
{
    // Two patches sharing the position (1, 2, 3): its triangles weld into one point set.
    std::unique_ptr<zvxglgeometry> geometry(
        MakeGeometry("g", 1, {MakeLine("a", 3, 0, {0, 1, 2}), MakeLine("b", 3, 1, {}, {0, 1, 2})}));
    // Each patch's indices are offset by the points of the patches before it, so b's 0, 1, 2
    // become 3, 4, 5. No position is shared, so all six points stay.
    std::unique_ptr<zvxglmesh> mesh(geometry->CreateMeshFromPatches());
    // a: (0,0,0) (1,2,3) (2,4,6); b: (1,1,1) (2,3,4) (3,5,7).
    EXPECT_EQ(mesh->point_list.count, 6);
    EXPECT_EQ(Items(mesh->face_index_list), (std::vector<uint32>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(mesh->point_list[3].x, 1);
}

TEST(SceneMesh, MeshFromPatchesWithAnEmptyPatchIsEmpty)
{
    zvtest::log_capture log("scene_mesh_error");
    std::unique_ptr<zvxglgeometry> geometry(MakeGeometry("wing", 1, {MakeLine("a", 3, 0, {0, 1, 2}), MakeLine("b", 3)}));
    // One failing patch empties the whole result, including patch a's valid triangle, and leaves
    // the box unset.
    std::unique_ptr<zvxglmesh> mesh(geometry->CreateMeshFromPatches());
    EXPECT_EQ(mesh->point_list.count, 0);
    EXPECT_EQ(mesh->face_index_list.count, 0);
    EXPECT_FALSE(mesh->box.IsSet());
    const std::vector<zvtest::log_line> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].tag, "zvfile_properties");
    // The single error line names the geometry.
    EXPECT_EQ(lines[0].text, "ERROR:  (error creating mesh from patch list for 'wing')");
}
