#pragma once
// The simple kinds of texture animation content: small graphics objects without geometry that
// paint one element of an instrument screen when a texture animation's render list fires their
// Render function. Source values are texture pixels of a texture SourceScale pixels across;
// target values are canvas units of TargetScale across the whole render target.
#include "foundation/zvlink.h"
#include "paint/graphics.h"
#include "paint/zvgraphics_render.h"
#include "paint/zvpaint.h"

// What the map display hands to the model's map-view painter, in this order.
struct zvmap_view_record
{
    zvrenderer_common_uniforms* view = nullptr;  // the painter's current render-target view
    float64 map_x = 0;
    float64 map_y = 0;
    float64 scale = 0;
    float64 rotation = 0;
    float64 aspect = 0;
    float64 viewport_x = 0;
    float64 viewport_y = 0;
    float64 viewport_width = 0;
    float64 viewport_height = 0;
    float64 colour[4] = {0, 0, 0, 0};
};

// A texture of the model: folder text followed by the name, registry first, then the file.
zvtexture LoadModelTexture(const zvstring& model_folder, const zvstring& name);

// Shared by the camera and rectangle kinds: pictures cut out of one texture, drawn in the kind's
// own style into the whole-target canvas.
class texture_animation_picture : public graphics
{
public:
    // Whole-target canvas, then the rectangle for the source point.
    void PaintPicture(zvpaint& painter, const zvvector2d& source);

    zvgetinput<float64> Input;
    zvslist<zvvector2d> SourcePosition;
    zvvector2d SourceSize{512, 512};
    zvvector2d SourceScale{512, 512};
    zvvector2d TargetPosition{0, 0};
    zvvector2d TargetSize{512, 512};
    zvvector2d TargetScale{512, 512};
    zvpaint_style style;  // carries the texture

protected:
    template <typename C>
    static void RegisterSource(zvproperties<C>& properties);
};

// The model's in-cockpit camera picture.
class texture_animation_camera : public texture_animation_picture
{
    ZV_DECLARE_TYPE(texture_animation_camera)
public:
    void LoadResources(const zvstring& model_folder) override;
    void Render(zvgraphics_render context);
    static void RegisterProperties(zvtypeinfo& type);
};

// A picture switch: the input selects one SourcePosition entry of the texture.
class texture_animation_rectangle : public texture_animation_picture
{
    ZV_DECLARE_TYPE(texture_animation_rectangle)
public:
    void LoadResources(const zvstring& model_folder) override;
    zvstring GetTextureName() override { return TextureName; }
    void Render(zvgraphics_render context);
    // The entry chosen by the input, or -1 when it lies outside the list.
    int64 SelectedEntry() const;
    static void RegisterProperties(zvtypeinfo& type);

    zvstring TextureName;
};

// Shared by the camera display and map display kinds: the aircraft position and heading, set by
// messages.
class texture_animation_view_display : public graphics
{
public:
    bool ReceiveMessage(const zvmessagepump_iterator& message) override;

    zvgetinput<float64> Input;
    zvvector2d TargetScale{512, 512};
    zvvector2d TargetPosition{0, 0};
    zvvector2d TargetSize{512, 512};
    uint32 PositionID = 0;
    uint32 OrientationID = 0;
    zvvector3d Color{1, 1, 1};
    zvgetinput<float64> InputZoom;

    zvvector3d position{6000000, 2000000, 6000000};
    float64 heading = 0;  // radians

protected:
    template <typename C>
    static void RegisterView(zvtypeinfo& type);
};

class texture_animation_camera_display : public texture_animation_view_display
{
    ZV_DECLARE_TYPE(texture_animation_camera_display)
public:
    // Sets and restores the orthographic projection; draws nothing.
    void Render(zvgraphics_render context);
    static void RegisterProperties(zvtypeinfo& type);
};

class texture_animation_map_display : public texture_animation_view_display
{
    ZV_DECLARE_TYPE(texture_animation_map_display)
public:
    // Hands the map view to the model's map-view painter.
    void Render(zvgraphics_render context);
    void FillMapView(const zvpaint& painter, zvmap_view_record& record);
    static void RegisterProperties(zvtypeinfo& type);
};

// Where a row of glyphs sits on the target and where the glyphs lie in their strip texture;
// shared by the text and numeric kinds, which register these properties in this order.
class texture_animation_glyph_layout : public graphics
{
public:
    zvvector2d TargetScale{512, 512};
    zvvector2d TargetPosition{0, 0};
    zvvector2d TargetSize{32, 32};
    float64 TargetStride = 32;
    float64 TargetDecimalStride = 16;
    float64 TargetDotOffset = 0;
    zvvector2d SourceScale{512, 512};
    zvvector2d SourcePosition{16, 16};
    zvvector2d SourceSize{32, 32};
    zvvector2d SourceDotSize{15, 15};
    float64 SourceStride = 64;

protected:
    template <typename C>
    static void RegisterLayout(zvproperties<C>& properties);
};

template <typename C>
void texture_animation_glyph_layout::RegisterLayout(zvproperties<C>& properties)
{
    // Explicit value types: the members belong to the base, the properties to the kind.
    properties.template Variable<zvvector2d>("TargetScale", &C::TargetScale)
        .template Variable<zvvector2d>("TargetPosition", &C::TargetPosition)
        .template Variable<zvvector2d>("TargetSize", &C::TargetSize)
        .template Variable<float64>("TargetStride", &C::TargetStride)
        .template Variable<float64>("TargetDecimalStride", &C::TargetDecimalStride)
        .template Variable<float64>("TargetDotOffset", &C::TargetDotOffset)
        .template Variable<zvvector2d>("SourceScale", &C::SourceScale)
        .template Variable<zvvector2d>("SourcePosition", &C::SourcePosition)
        .template Variable<zvvector2d>("SourceSize", &C::SourceSize)
        .template Variable<zvvector2d>("SourceDotSize", &C::SourceDotSize)
        .template Variable<float64>("SourceStride", &C::SourceStride);
}

// A text on a black box. The layout values are read and written but not drawn with.
class texture_animation_text : public texture_animation_glyph_layout
{
    ZV_DECLARE_TYPE(texture_animation_text)
public:
    zvstring GetTextureName() override { return TextureName; }
    void Render(zvgraphics_render context);
    static void RegisterProperties(zvtypeinfo& type);

    zvgetinput<zvstring> Input;
    zvstring TextureName;
};
