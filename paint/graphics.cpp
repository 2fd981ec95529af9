/*
 * Supplies the default behaviour of graphics objects: most virtual hooks do nothing or return
 * neutral values (no bounding sphere, message unused, sort offset 0, blur fade 1, drawing
 * allowed). The non-virtual helpers copy, append and scale GeometryList, emit one render entry per
 * geometry, and decide per-view visibility from ShowInside.
 */
#include "paint/graphics.h"

#include "renderer/zvcamera.h"

void graphics::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<graphics> properties(type);
    properties.Variable("Name", &graphics::Name);
    type.AddProperty(new zv2propertyinfo_geometry_list("GeometryList", 0, zvoffset_of(&graphics::GeometryList)));
    properties.List("ShowInside", &graphics::ShowInside);
}

ZV_REGISTER_ROOT_TYPE(graphics, graphics::RegisterProperties)

graphics::~graphics() = default;

bool graphics::GetBoundingSphere(zvxglsphere&) { return false; }

bool graphics::ReceiveMessage(const zvmessagepump_iterator&) { return false; }

bool graphics::IsVisible(zvxglgeometry*, zvcamera* camera, bool)
{
    // A null camera counts as visible; otherwise only the ShowInside test decides.
    return !camera || IsShownInView(camera->inside_view, camera->view_name_hash);
}

bool graphics::IsShownInView(bool inside_view, uint64 view_name_hash)
{
    // Example: with ShowInside {"cabin"}, every outside view shows the object, while an inside
    // view shows it only when its name hash equals the hash of "cabin"; an empty list shows it in
    // every view.
    if (!ShowInside.HasItems() || !inside_view)
        return true;
    // Hashed once: later changes of ShowInside do not reach the test.
    if (!show_inside_hashes.HasItems())
        for (const zvstring& view : ShowInside)
            show_inside_hashes.Append(view.Hash());
    for (const uint64 hash : show_inside_hashes)
        if (hash == view_name_hash)
            return true;
    return false;
}

void graphics::CollectGeometry(zvslist<zvxglgeometry*>& list) { list.AppendList(GeometryList); }

void graphics::PrepareGeometry() {}

void graphics::Link(const zvstring&, zvslist<graphics*>&) {}

void graphics::LoadResources(const zvstring&) {}

void graphics::InitTransform() {}

float64 graphics::GetSortOffset(zvxglgeometry*) { return 0; }

void graphics::PreRender(zvcamera*, float64) {}

void graphics::UpdateTransform() {}

bool graphics::PrepareDraw(zvxglpatch*, zvcamera*, int32) { return true; }

void graphics::AddRenderItems(zvslist<graphics_render_item>& items)
{
    // Null geometries also get an entry; AddRenderItemsFlagged builds the same list with kPainted.
    for (zvxglgeometry* geometry : GeometryList)
        items.Append({this, geometry, graphics_render_item::kGeometry});
}

void graphics::Scale(float64, bool) {}

zvstring graphics::GetTextureName() { return zvstring(); }

float64 graphics::GetBlurFade() { return 1.0; }

void graphics::AddRenderItemsFlagged(zvslist<graphics_render_item>& items)
{
    for (zvxglgeometry* geometry : GeometryList)
        items.Append({this, geometry, graphics_render_item::kPainted});
}

bool graphics::PrepareDrawFaded(zvxglpatch* patch, zvcamera*, int32 pass_kind)
{
    if (pass_kind != 2 || !patch)
        return true;
    // This is a linear search over every patch of every geometry; a patch owned by another object
    // falls through to true.
    for (zvxglgeometry* geometry : GeometryList)
        if (geometry)
            for (zvxglpatch* own : geometry->GetPatchList())
                if (own == patch)
                    return GetBlurFade() > 0.1;
    return true;
}

void graphics::AppendGeometry(zvslist<zvxglgeometry*>& list) const
{
    for (zvxglgeometry* geometry : GeometryList)
        list.Append(geometry);
}

void graphics::SetGeometryList(const zvslist<zvxglgeometry*>& list)
{
    // Passing GeometryList itself would otherwise clear the source before it is copied.
    if (&list == &GeometryList)
        return;
    GeometryList.Clear();
    for (zvxglgeometry* geometry : list)
        GeometryList.Append(geometry);
}

void graphics::ScaleGeometry(float64 factor, bool flag)
{
    // The geometries are scaled before Scale runs, so Scale already sees the scaled geometry.
    if (flag)
        ScaleGeometryList(GeometryList, factor);
    Scale(factor, flag);
}

void graphics::ScaleGeometryList(zvslist<zvxglgeometry*>& list, float64 factor)
{
    // Uniform scale about the origin with no translation, so factor 2 moves a vertex at (1, 2, 3)
    // to (2, 4, 6); null geometries are skipped.
    zvmatrix4d scale = zvmatrix4d::Identity();
    scale(0, 0) = factor;
    scale(1, 1) = factor;
    scale(2, 2) = factor;
    for (zvxglgeometry* geometry : list)
        if (geometry)
            geometry->Transform(scale);
}
