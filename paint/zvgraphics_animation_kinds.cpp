/*
 * Implements the simple texture-animation kinds: picture kinds that cut a rectangle out of one
 * texture, two view displays that follow the aircraft pose from messages, and a text box. Each
 * kind registers its properties and a "Render" action, and a texture animation's render list fires
 * Render with a zvgraphics_render context. Every Render here returns without drawing when that
 * context has no painter. Picture kinds put their texture into style during LoadResources, so a
 * Render before that draws with whatever texture the style already holds.
 */
#include "paint/zvgraphics_animation_kinds.h"

#include "foundation/zvgeo.h"
#include "foundation/zvmath.h"
#include "foundation/zvmessagepump.h"
#include "paint/zvgraphics_aircraft.h"
#include "paint/zvgraphics_pose.h"
#include "renderer/zvrenderer_framebuffer.h"

#include <cmath>
#include <cstring>

namespace
{
// Whole target: TargetPosition and TargetSize are then canvas units of TargetScale across it.
void WholeTargetCanvas(zvpaint& painter, const zvvector2d& scale)
{
    // A viewport of (0, 0, 1, 1) spans the whole render target, and a canvas the size of the scale
    // makes positions fractions of it: with TargetScale 512, a TargetPosition.x of 128 lands a
    // quarter of the way across.
    painter.SetViewportFloat(0, 0, 1, 1);
    painter.SetCanvasSize(float32(scale.x), float32(scale.y));
}
}  // namespace

// ---- pictures -----------------------------------------------------------------------------------

template <typename C>
void texture_animation_picture::RegisterSource(zvproperties<C>& properties)
{
    // Explicit value types: the members belong to the base, the property to the kind.
    properties.template List<zvvector2d>("SourcePosition", &C::SourcePosition)
        .template Variable<zvvector2d>("SourceSize", &C::SourceSize)
        .template Variable<zvvector2d>("SourceScale", &C::SourceScale)
        .template Variable<zvvector2d>("TargetPosition", &C::TargetPosition)
        .template Variable<zvvector2d>("TargetSize", &C::TargetSize)
        .template Variable<zvvector2d>("TargetScale", &C::TargetScale);
}

void texture_animation_picture::PaintPicture(zvpaint& painter, const zvvector2d& source)
{
    WholeTargetCanvas(painter, TargetScale);
    // Texture coordinates are the source values divided by SourceScale: source (256, 0) with
    // SourceSize (256, 256) and SourceScale 512 cuts u 0.5 to 1 and v 0 to 0.5.
    painter.TextureRect(float32(TargetPosition.x), float32(TargetPosition.y), float32(TargetSize.x),
                        float32(TargetSize.y), float32(source.x / SourceScale.x), float32(source.y / SourceScale.y),
                        float32(SourceSize.x / SourceScale.x), float32(SourceSize.y / SourceScale.y), style);
}

void texture_animation_camera::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<texture_animation_camera> properties(type);
    properties.Variable<zvgetinput<float64>>("Input", &texture_animation_camera::Input)
        .Action<&texture_animation_camera::Render>("Render");
    RegisterSource(properties);
}

ZV_REGISTER_TYPE(texture_animation_camera, graphics, texture_animation_camera::RegisterProperties)

void texture_animation_camera::LoadResources(const zvstring&)
{
    // Without an aircraft or its scene link, the style keeps the texture it already had.
    if (!graphics_aircraft || !graphics_aircraft->scene_link)
        return;
    style.texture = graphics_aircraft->scene_link->GetTexture();
    style.SetShader(1);
}

void texture_animation_camera::Render(zvgraphics_render context)
{
    // Only the first picture is shown; an empty list shows nothing.
    if (context.paint && SourcePosition.HasItems())
        PaintPicture(*context.paint, SourcePosition[0]);
}

void texture_animation_rectangle::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<texture_animation_rectangle> properties(type);
    properties.Variable<zvgetinput<float64>>("Input", &texture_animation_rectangle::Input)
        .Action<&texture_animation_rectangle::Render>("Render")
        .Variable("TextureName", &texture_animation_rectangle::TextureName);
    RegisterSource(properties);
}

ZV_REGISTER_TYPE(texture_animation_rectangle, graphics, texture_animation_rectangle::RegisterProperties)

void texture_animation_rectangle::LoadResources(const zvstring& model_folder)
{
    // An empty name leaves the style's texture as it was.
    if (TextureName.Length() == 0)
        return;
    style.texture = LoadModelTexture(model_folder, TextureName);
}

zvtexture LoadModelTexture(const zvstring& model_folder, const zvstring& name)
{
    // No separator: the folder text is expected to end in one.
    const zvstring file_name = model_folder + name;
    // The texture registry is asked first, so a texture already loaded under the same full name is
    // shared; the file is loaded only when the lookup holds no texture.
    zvtexture found = zvtexture::Find(file_name);
    if (!found.Get())
        found = zvtexture::Load(file_name, 0, 1, 1, 1.0f, 0, true);
    return found;
}

int64 texture_animation_rectangle::SelectedEntry() const
{
    // Adding 0.5 and then truncating rounds halves upward: 1.5 gives 2 and 1.49 gives 1. For an
    // input between -1.5 and 0 the sum truncates to zero; for -1.2, trunc(-0.7) is -0.0, which
    // passes the >= 0 test. Such inputs choose entry 0, and only -1.5 and below give -1.
    const float64 chosen = std::trunc(Input.Get() + 0.5);
    // Compared as a float first, so that NaN and huge values select nothing.
    if (!(chosen >= 0) || chosen >= float64(SourcePosition.count))
        return -1;
    return int64(chosen);
}

void texture_animation_rectangle::Render(zvgraphics_render context)
{
    const int64 entry = SelectedEntry();
    if (context.paint && entry >= 0)
        PaintPicture(*context.paint, SourcePosition[entry]);
}

// ---- camera and map displays --------------------------------------------------------------------

template <typename C>
void texture_animation_view_display::RegisterView(zvtypeinfo& type)
{
    // Explicit value types: the members belong to the base, the properties to the kind.
    zvproperties<C>(type)
        .template Variable<zvgetinput<float64>>("Input", &C::Input)
        .template Action<&C::Render>("Render")
        .template Variable<zvvector2d>("TargetScale", &C::TargetScale)
        .template Variable<zvvector2d>("TargetPosition", &C::TargetPosition)
        .template Variable<zvvector2d>("TargetSize", &C::TargetSize)
        .MessageId("PositionID", &C::PositionID)
        .MessageId("OrientationID", &C::OrientationID)
        .template Variable<zvvector3d>("Color", &C::Color)
        .template Variable<zvgetinput<float64>>("InputZoom", &C::InputZoom);
}

bool texture_animation_view_display::ReceiveMessage(const zvmessagepump_iterator& message)
{
    zvmatrix4d pose = zvmatrix4d::Identity();
    bool taken = false;
    // The pose starts as identity and taken as false, so a message that zvpose_receive does not
    // fill leaves both as they are; a false return reaches the caller as not handled.
    if (!zvpose_receive(message, PositionID, OrientationID, pose, &taken))
        return false;
    if (!taken)
        return true;  // too short a payload: position and heading stay
    // A position message stores the translation m[12..14]. An orientation message turns the pose's
    // first axis m[0..2] into a heading relative to the stored position, so the heading depends on
    // the last position received before it.
    if (message.Id() == PositionID)
        position = {pose.m[12], pose.m[13], pose.m[14]};
    else
        heading = zvgeo::DirectionAngle(position, {pose.m[0], pose.m[1], pose.m[2]});
    return true;
}

void texture_animation_camera_display::RegisterProperties(zvtypeinfo& type)
{
    RegisterView<texture_animation_camera_display>(type);
}

ZV_REGISTER_TYPE(texture_animation_camera_display, graphics, texture_animation_camera_display::RegisterProperties)

void texture_animation_camera_display::Render(zvgraphics_render context)
{
    if (!context.paint)
        return;
    context.paint->SetOrthoProjection();
    context.paint->RestoreProjection();
}

void texture_animation_map_display::RegisterProperties(zvtypeinfo& type)
{
    RegisterView<texture_animation_map_display>(type);
}

ZV_REGISTER_TYPE(texture_animation_map_display, graphics, texture_animation_map_display::RegisterProperties)

void texture_animation_map_display::FillMapView(const zvpaint& painter, zvmap_view_record& record)
{
    record.view = painter.view;
    const zvvector2d map = zvgeo::PositionToMap(position);
    record.map_x = map.x;
    record.map_y = map.y;
    // Each zoom step halves the scale: InputZoom 0 gives 200, 1 gives 100 and 2 gives 50.
    record.scale = 200.0 / std::pow(2.0, InputZoom.Get());
    // A heading of 0 gives a rotation of pi/2, and the rotation falls as the heading grows.
    record.rotation = M_PI / 2 - heading;
    record.aspect = TargetSize.y / TargetSize.x;
    // Viewport values are fractions of the whole target, as in the picture kinds: TargetPosition.x
    // 128 of TargetScale 512 gives 0.25.
    record.viewport_x = TargetPosition.x / TargetScale.x;
    record.viewport_y = TargetPosition.y / TargetScale.y;
    record.viewport_width = TargetSize.x / TargetScale.x;
    record.viewport_height = TargetSize.y / TargetScale.y;
    record.colour[0] = Color.x;
    record.colour[1] = Color.y;
    record.colour[2] = Color.z;
    record.colour[3] = 1.0;
}

void texture_animation_map_display::Render(zvgraphics_render context)
{
    if (!context.paint)
        return;
    context.paint->SetOrthoProjection();
    zvmap_view_record record;
    FillMapView(*context.paint, record);
    // Without an aircraft the record is filled but nothing is painted, and the projection is still
    // restored below.
    if (graphics_aircraft)
        graphics_aircraft->PaintMapView(&record, 1.0);
    context.paint->RestoreProjection();
}

// ---- text ---------------------------------------------------------------------------------------

void texture_animation_text::RegisterProperties(zvtypeinfo& type)
{
    using T = texture_animation_text;
    zvproperties<T> properties(type);
    properties.Variable("Input", &T::Input).Action<&T::Render>("Render");
    RegisterLayout(properties);
    properties.Variable("TextureName", &T::TextureName);
}

ZV_REGISTER_TYPE(texture_animation_text, graphics, texture_animation_text::RegisterProperties)

void texture_animation_text::Render(zvgraphics_render context)
{
    zvpaint* painter = context.paint;
    if (!painter)
        return;
    // The whole target, upside down.
    painter->SetViewport(0, 1, 1, -1);
    // The canvas is fixed at 1024 units, so TargetPosition is read in those units and the layout's
    // TargetScale plays no part here.
    painter->SetCanvasSize(1024, 1024);
    const float32 x = float32(TargetPosition.x);
    const float32 y = float32(TargetPosition.y);
    painter->SetColor(0, 0, 0, 1);
    // The box has a fixed size of 100 by 50 units at the text's corner, whatever the length of the
    // text.
    painter->FillRect(x, y, 100, 50);
    painter->SetColor(0.7f, 0.2f, 0.1f, 1);
    painter->Text(x, y, Input.Get(), 50, 0);
}
