#pragma once
// Base class of every graphics object of an aircraft model. The model manager creates the objects
// by type name, links and initialises them; the scene calls them back for every view and frame.
#include "foundation/zvpropertyinfo.h"
#include "scene_data/zvxglscene.h"

class zvcamera;
class zvgraphics_aircraft;
class zvmessagepump_iterator;
class graphics;

// One entry of a model's render-entry list, which the scene turns into drawable scene objects.
struct graphics_render_item
{
    static constexpr int32 kGeometry = 0;
    static constexpr int32 kPainted = 1;  // a blurred disc, or without geometry an object that paints itself
    static constexpr int32 kPointLight = 2;

    graphics* object = nullptr;
    zvxglgeometry* geometry = nullptr;  // null for entries that are not a geometry
    int32 kind = kGeometry;
};

class graphics
{
    ZV_DECLARE_TYPE(graphics)
public:
    graphics() = default;
    graphics(const graphics&) = delete;
    graphics& operator=(const graphics&) = delete;
    virtual ~graphics();

    // The sphere as centre and radius; false when the object has none of its own.
    virtual bool GetBoundingSphere(zvxglsphere& sphere);
    // True when the object used the message.
    virtual bool ReceiveMessage(const zvmessagepump_iterator& message);
    virtual bool IsVisible(zvxglgeometry* geometry, zvcamera* camera, bool flag);
    virtual void CollectGeometry(zvslist<zvxglgeometry*>& list);
    // Once, after InitTransform.
    virtual void PrepareGeometry();
    // Finds partners among the model's graphics objects and resources by name.
    virtual void Link(const zvstring& model_folder, zvslist<graphics*>& objects);
    virtual void LoadResources(const zvstring& model_folder);
    // After the geometry is loaded and scaled.
    virtual void InitTransform();
    // Added by the scene to the geometry's view depth when sorting.
    virtual float64 GetSortOffset(zvxglgeometry* geometry);
    // Every frame before drawing; the frame value is passed through from the scene.
    virtual void PreRender(zvcamera* camera, float64 frame_value);
    virtual void UpdateTransform();
    // False skips this draw of the patch.
    virtual bool PrepareDraw(zvxglpatch* patch, zvcamera* camera, int32 pass_kind);
    virtual void AddRenderItems(zvslist<graphics_render_item>& items);
    // Scales the object's own lengths.
    virtual void Scale(float64 factor, bool flag);
    // A texture the object loads by itself (the converter converts it too).
    virtual zvstring GetTextureName();
    // How sharp an object that blurs into a disc is drawn: 1 sharp, 0 fully blurred.
    virtual float64 GetBlurFade();

    // AddRenderItems of objects that never draw into the shadow maps: kind 1 per GeometryList geometry.
    void AddRenderItemsFlagged(zvslist<graphics_render_item>& items);
    // PrepareDraw of blurring objects: in the shadow-map pass (kind 2) a patch of GeometryList is
    // drawn only while the blur fade is above 0.1; every other patch and pass is drawn.
    bool PrepareDrawFaded(zvxglpatch* patch, zvcamera* camera, int32 pass_kind);

    void AppendGeometry(zvslist<zvxglgeometry*>& list) const;
    // f(patch, shader set) for every patch of GeometryList that has a shader set.
    template <typename F>
    void ForEachPatchShaders(F&& f)
    {
        for (zvxglgeometry* geometry : GeometryList)
            if (geometry)
                for (zvxglpatch* patch : geometry->GetPatchList())
                    if (patch && patch->shader_manager)
                        f(*patch, *patch->shader_manager);
    }
    // One entry without geometry for objects that paint themselves (texture animations, displays).
    void AddPaintItem(zvslist<graphics_render_item>& items) { items.Append({this, nullptr, graphics_render_item::kPainted}); }
    void SetGeometryList(const zvslist<zvxglgeometry*>& list);
    // With the flag the geometries are scaled first; Scale is called either way.
    void ScaleGeometry(float64 factor, bool flag);
    static void ScaleGeometryList(zvslist<zvxglgeometry*>& list, float64 factor);
    // The ShowInside test of IsVisible for a view's inside flag and name hash.
    bool IsShownInView(bool inside_view, uint64 view_name_hash);

    static void RegisterProperties(zvtypeinfo& type);

    zvslist<zvxglgeometry*> GeometryList;  // owned by the model's scene
    zvstring Name;
    zvmatrix4d world_transform = zvmatrix4d::Identity();
    zvmatrix4d local_transform = zvmatrix4d::Identity();
    zvslist<zvstring> ShowInside;
    // Hashes of the ShowInside names, built on the first test from an inside view and kept.
    zvslist<uint64> show_inside_hashes;
    zvgraphics_aircraft* graphics_aircraft = nullptr;  // set by the model manager after loading
};

// GeometryList: geometry names resolved in the link pass; nothing of it is stored in binary files.
class zv2propertyinfo_geometry_list final : public zv2propertyinfo_list_base<zvxglgeometry*>
{
public:
    zv2propertyinfo_geometry_list(const zvstring_literal& name_in, uint32 flags_in, int32 offset_in)
        : zv2propertyinfo_list_base<zvxglgeometry*>(name_in, flags_in, offset_in), links(name_in, flags_in, offset_in)
    {
    }
    // Its elements are of the pointer type: "list_pointer".
    zvstring GetTypeName() override { return zvtype_name(GetValueType(), "list_"); }
    zvtypeinfo* GetValueType() override { return zvpointer_typeinfo<zvxglgeometry>(); }
    bool IsLink() const override { return true; }
    void ReadBinary(const uint8* buffer, uint64 position, uint64 length, void* object) override
    {
        links.ReadBinary(buffer, position, length, object);
    }
    void WriteText(zvstring& text, void* object) override { links.WriteText(text, object); }
    bool Link(void* object, const zvstring& text, zvlink_context& context, uint64 tag) override
    {
        return links.Link(object, text, context, tag);
    }

private:
    zv2propertyinfo_member_zvslist_context<zvxglgeometry> links;
};
