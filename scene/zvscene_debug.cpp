// The debug overlay over a finished view: collision shapes of the scene models, meshes of visible
// objects, the world boxes of the object lists and the models' contact spheres, all as immediate
// geometry in per-vertex colour.
#include "foundation/zvmath.h"
#include "renderer/zvshader_materials.h"
#include "scene/zvscene.h"
#include "scene/zvsceneobject.h"
#include "scene/zvscenemodel.h"
#include "simulation/modelmanager/body_frame.h"
#include "simulation/modelmanager/collision_contact_elements.h"

#include <cmath>

namespace
{
// Each flag bit selects one part of the overlay. kBitCollision controls both the collision shapes
// and the contact spheres.
constexpr uint64 kBitListBoxes = 0x100000000ull;
constexpr uint64 kBitObjectMeshes = 0x200000000ull;
constexpr uint64 kBitCollision = 0x800000000ull;
// A large distance limit given to CullAndQueue and Cull for the debug pass.
constexpr float64 kDebugDistance = 1e10;
// Converts degrees to radians for SpherePoint.
constexpr float64 kDegrees = 3.14159265358979323846 / 180.0;
// The object_lists indices whose world boxes are drawn, in this order, each list as one batch.
constexpr int32 kBoxLists[] = {3, 4, 8, 6, 5, 0};

// RGBA colour in float32 components, copied into each vertex as given.
struct colour
{
    float32 r, g, b, a;
};
constexpr colour kRed{1, 0, 0, 1};
constexpr colour kYellow{1, 1, 0, 1};
constexpr colour kGreen{0, 1, 0, 1};

// Appends one vertex, narrowing the double position to float32 and setting w to 1.
void AddVertex(zvslist<zvrenderer_vertex_colored>& list, const zvvector3d& p, const colour& c)
{
    zvrenderer_vertex_colored& v = list.AppendNew();
    v.colour[0] = c.r;
    v.colour[1] = c.g;
    v.colour[2] = c.b;
    v.colour[3] = c.a;
    v.position[0] = float32(p.x);
    v.position[1] = float32(p.y);
    v.position[2] = float32(p.z);
    v.position[3] = 1.0f;
}

// Matches either the same type-info pointer or an equal type name. An element with no type info
// never matches.
bool IsType(const zvuniverse* element, zvtypeinfo* type)
{
    const zvtypeinfo* own = element->GetTypeInfo();
    return own && (own == type || zvstring(own->name) == zvstring(type->name));
}

// A point of the body frame in the world.
zvvector3d BodyToWorld(const rigidbody& body, const zvvector3d& point)
{
    // Rotates the body-frame point by the body's rotation (row vector times matrix) and then adds
    // the body position.
    const zvvector3d turned = body_frame::RowTimes(point, body.rotation);
    return {body.position.x + turned.x, body.position.y + turned.y, body.position.z + turned.z};
}

// Longitude turns about z and latitude is measured from +z: latitude 0 is the top pole and 180 the
// bottom. For example, longitude 0 and latitude 90 give centre + (r, 0, 0).
zvvector3d SpherePoint(const zvvector3d& centre, float64 radius, float64 lon, float64 lat)
{
    const float64 a = lon * kDegrees;
    const float64 b = lat * kDegrees;
    return {centre.x + radius * std::sin(b) * std::cos(a), centre.y + radius * std::sin(b) * std::sin(a),
            centre.z + radius * std::cos(b)};
}

// Twelve edges of the box, two vertices each.
void AddBoxEdges(zvslist<zvrenderer_vertex_colored>& list, const zvxglbox& box)
{
    // Corner k takes the high x, y or z value for bits 1, 2 and 4. An edge starts only from a
    // corner that lacks the bit, so each of the 12 edges is emitted once, giving 24 vertices. For
    // example, k = 0 with bit 1 joins corner 0 to corner 1 along x.
    const zvvector3d& lo = box.minimum;
    const zvvector3d& hi = box.maximum;
    auto corner = [&](int k) {
        return zvvector3d{(k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z};
    };
    for (int k = 0; k < 8; ++k)
        for (const int bit : {1, 2, 4})
            if (!(k & bit))
            {
                AddVertex(list, corner(k), kYellow);
                AddVertex(list, corner(k | bit), kYellow);
            }
}

zvmatrix4d ViewMatrixShifted(const zvcamera& camera, float64 z)
{
    // Adds z to the view's z translation component. The capsule segments use 0.1.
    zvmatrix4d m = camera.view_matrix;
    m.m[14] += z;
    return m;
}
}  // namespace

// Each part is drawn only when its flag bit is set. The parts share debug_vertices, which is
// cleared before each batch. light_list is not read.
void zvscene::DrawDebugOverlay(zvrenderer_common_uniforms* view, zvcamera& camera,
                               const zvslist<zvscene_light>& /*light_list*/, uint64 flags)
{
    zvrenderer* renderer = zvrenderer::Current();
    if (!renderer)
        return;
    renderer->BeginMarker("zvscene drawimmediate begin");
    // The material is created once and kept on the scene, but Build runs on every call.
    if (!debug_material)
        debug_material = std::make_unique<zvshader_simple_vcolor>();
    debug_material->Build();
    zvshader* material = debug_material.get();
    zvslist<zvrenderer_vertex_colored>& vertices = debug_vertices;

    // Queues culled objects into debug_queues with the large debug distance limit.
    CullAndQueue(camera, flags, false, nullptr, camera, kDebugDistance, debug_queues);
    renderer->SetProjection(view, camera.projection_matrix);

    if (flags & kBitCollision)
        for (zvscenemodel* model : scene_models)
            for (zvuniverse* element : model->elements)
            {
                // A capsule is drawn as the segment between its two ends in world space, issued
                // twice with primitive kinds 1 and 0.
                if (IsType(element, collisioncapsule::StaticTypeInfo()))
                {
                    const auto* capsule = static_cast<const collisioncapsule*>(element);
                    // Elements without a body have no world placement and are skipped.
                    if (!capsule->Body)
                        continue;
                    vertices.Clear();
                    AddVertex(vertices, BodyToWorld(*capsule->Body, capsule->body_end0), kRed);
                    AddVertex(vertices, BodyToWorld(*capsule->Body, capsule->body_end1), kRed);
                    SetModelview(*renderer, view, ViewMatrixShifted(camera, 0.1));
                    renderer->DrawImmediateColored(view, material, 1, vertices);
                    renderer->DrawImmediateColored(view, material, 0, vertices);
                }
                else if (IsType(element, collisionsphere::StaticTypeInfo()))
                {
                    const auto* sphere = static_cast<const collisionsphere*>(element);
                    if (!sphere->Body)
                        continue;
                    const zvvector3d centre = BodyToWorld(*sphere->Body, sphere->body_center);
                    const float64 r = sphere->Radius;
                    vertices.Clear();
                    // 12 longitude steps × 12 latitude steps make 144 cells of two triangles each,
                    // 864 vertices per sphere. Red and green fall from 1 toward 0.5 as longitude
                    // and latitude grow; at 360 and 180 they are 1 - 360/720 = 0.5 and 1 - 180/360
                    // = 0.5.
                    for (int32 lon = 0; lon < 360; lon += 30)
                        for (int32 lat = 0; lat < 180; lat += 15)
                        {
                            // The cell's two triangles: (lon,lat), (lon+30,lat), (lon,lat+15) and
                            // (lon+30,lat), (lon+30,lat+15), (lon,lat+15).
                            const int32 cell[6][2] = {{lon, lat},      {lon + 30, lat}, {lon, lat + 15},
                                                      {lon + 30, lat}, {lon + 30, lat + 15}, {lon, lat + 15}};
                            for (const auto& corner : cell)
                                AddVertex(vertices, SpherePoint(centre, r, corner[0], corner[1]),
                                          {float32(1.0 - corner[0] / 720.0), float32(1.0 - corner[1] / 360.0), 0,
                                           1});
                        }
                    // The vertices are already in world space, so the plain view matrix is used.
                    SetModelview(*renderer, view, camera.view_matrix);
                    renderer->DrawImmediateColored(view, material, zvrenderer::kTriangles, vertices);
                }
            }

    // For each object the collision mesh is drawn with value 1 and then the visual mesh with value
    // 0, so the two can be told apart by colour.
    if (flags & kBitObjectMeshes)
    {
        SetModelview(*renderer, view, camera.view_matrix);
        // The identity shape matrix leaves the points to be placed by the local matrix alone.
        const zvmatrix4d identity = zvmatrix4d::Identity();
        for (zvsceneobject* object : object_lists[3])
        {
            if (!object || !object->geometry ||
                !object->Cull(camera, camera, false, false, kDebugDistance, nullptr, 3))
                continue;
            DrawTriangleMeshDebug(view, object->geometry->mesh_collision, object->world_matrix, identity, camera,
                                  material, 1.0f, vertices);
            DrawTriangleMeshDebug(view, object->geometry->mesh, object->world_matrix, identity, camera, material,
                                  0.0f, vertices);
        }
        const zvscene_settings& settings = zvscene_settings::Current();
        for (zvsceneobject_graphics* object : graphics_objects)
        {
            if (!object || !object->geometry || !object->visible)
                continue;
            // An attached graphics object can veto the draw through its own visibility test.
            if (object->graphics_object && !object->graphics_object->IsVisible(object->geometry, &camera, false))
                continue;
            const zvscene_volume& volume = object->world_volume;
            // All three tests must pass: the volume is visible, large enough for lod_size_factor,
            // and within max_draw_distance.
            if (!IsVolumeVisible(volume.sphere, volume.box, camera) ||
                !IsLargeEnough(volume.sphere, camera, settings.lod_size_factor) ||
                !IsSphereNear(volume.sphere, camera, settings.max_draw_distance))
                continue;
            // The collision mesh is placed with geometry_matrix, while the visual mesh below uses
            // world_matrix.
            DrawTriangleMeshDebug(view, object->geometry->mesh_collision, object->geometry_matrix, identity, camera,
                                  material, 1.0f, vertices);
            DrawTriangleMeshDebug(view, object->geometry->mesh, object->world_matrix, identity, camera, material,
                                  0.0f, vertices);
        }
    }

    if (flags & kBitListBoxes)
    {
        SetModelview(*renderer, view, camera.view_matrix);
        for (const int32 list_index : kBoxLists)
        {
            // One draw per list. A list whose objects are all null or absent produces no draw.
            vertices.Clear();
            for (zvsceneobject* object : object_lists[list_index])
            {
                if (!object)
                    continue;
                zvxglbox box;
                object->GetWorldBox(box);
                AddBoxEdges(vertices, box);
            }
            if (vertices.HasItems())
                renderer->DrawImmediateColored(view, material, 1, vertices);
        }
    }

    if (flags & kBitCollision)
        for (zvscenemodel* model : scene_models)
        {
            // Each contact sphere's xyz is a point in the model frame. Its w sets the length of a
            // line drawn from that point down the world z axis.
            const zvslist<zvvector4d>& spheres = model->model_manager.information.ContactSpheres;
            if (!spheres.HasItems())
                continue;
            // The orientation matrix is applied to each point as a column vector, then the model
            // position is added.
            zvmatrix3d turn = zvmath::QuaternionToMatrix(model->state_record.orientation);
            const zvvector3d& at = model->state_record.position;
            vertices.Clear();
            for (const zvvector4d& s : spheres)
            {
                const zvvector3d w{at.x + turn(0, 0) * s.x + turn(0, 1) * s.y + turn(0, 2) * s.z,
                                   at.y + turn(1, 0) * s.x + turn(1, 1) * s.y + turn(1, 2) * s.z,
                                   at.z + turn(2, 0) * s.x + turn(2, 1) * s.y + turn(2, 2) * s.z};
                AddVertex(vertices, w, kGreen);
                // The line's second end lies s.w below the point along world z.
                AddVertex(vertices, {w.x, w.y, w.z - s.w}, kGreen);
            }
            SetModelview(*renderer, view, camera.view_matrix);
            // Depth test and depth write are both off, so the lines show through geometry; no
            // blending, cull mode 2.
            zvrenderer_state state;
            state.blend = false;
            state.cull_mode = 2;
            state.depth_test_off = 1;
            state.depth_write_off = 1;
            renderer->SetRenderState(view, state);
            renderer->DrawImmediateColored(view, material, 0, vertices);
        }
    renderer->EndMarker("zvscene drawimmediate end");
}
