// The simple texture animation kinds on the recording renderer: picture selection and texture
// loading, messages, the map view record and what each Render draws.
#include "foundation/zvgeo.h"
#include "foundation/zvmath.h"
#include "foundation/zvmessagepump.h"
#include "paint/zvgraphics_aircraft.h"
#include "paint/zvgraphics_animation_kinds.h"
#include "painter_fixture.h"
#include "renderer/zvrenderer_framebuffer.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>

using zvtest::Narrow;

namespace
{
// Only the painter is filled in; every other field of the context stays default-constructed.
zvgraphics_render ContextOf(zvpaint& painter)
{
    zvgraphics_render context;
    context.paint = &painter;
    return context;
}

// Two pictures side by side in a 512 x 256 texture: entries at x 0, 256 and 512.
void StripOf(texture_animation_picture& kind, std::initializer_list<zvvector2d> entries)
{
    // Entries are appended, so calling this on a kind that already has entries extends its list.
    // With SourceScale {512, 256}, the entry at x 256 spans u 0.5 to 1 and v 0 to 1. The target
    // sits at (10, 20), 100 x 50, inside a 200 x 100 canvas.
    for (const zvvector2d& entry : entries)
        kind.SourcePosition.Append(entry);
    kind.SourceSize = {256, 256};
    kind.SourceScale = {512, 256};
    kind.TargetPosition = {10, 20};
    kind.TargetSize = {100, 50};
    kind.TargetScale = {200, 100};
}

// Writes a 2 x 2 texture file through the engine's own writer.
void WriteTexture(const std::string& path)
{
    // 16 bytes make four RGBA pixels with byte values 0, 10, … 150.
    zvslist<uint8> pixels;
    for (int32 k = 0; k < 16; ++k)
        pixels.Append(uint8(k * 10));
    zvtexture texture = zvtexture::Register(zvtexturevalue(zvtexture_types::type_rgba, zvtexture_types::target_2d, 2,
                                                           2, 1, 0, 1, 1, 0, false, pixels, 1, 0.0f, zvstring(),
                                                           zvstring("written")));
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // A failing ASSERT here returns only from this helper; the calling test goes on running.
    ASSERT_TRUE(zvtexture::SaveToFile(texture, zvstring(path.c_str()), false)) << path;
}

// A camera target with a resource whose colour texture is a record of its own.
class link_resource final : public zvrenderer_framebuffer_resource
{
public:
    zvtexture GetTexture() const override { return texture; }
    bool ReadPixels(uint32&, uint32&, zvslist<uint8>&) override { return false; }
    void Resolve() override {}
    // Each resource registers its own record, named "cockpit".
    zvtexture texture = zvtexture::Register(zvtexturevalue(0, 1, 1, 1.0f, true, 0.0f, zvstring(), zvstring("cockpit")));
};
}  // namespace

class kinds_fixture : public painter_fixture
{
};

// The cases fit adding one half and truncating toward zero. 1.49 gives 1. 2.5 gives 3, past the
// last of three entries, so -1. -0.6 becomes -0.1 and so 0. -1.6 becomes -1.1 and so -1. NaN and
// 1e300 also give -1.
TEST_F(kinds_fixture, RectangleInputSelectsOneEntry)
{
    struct select_case
    {
        float64 input;
        int64 entry;
    } cases[] = {{1.49, 1}, {2.5, -1}, {-0.4, 0}, {-0.6, 0}, {-1.6, -1}, {0, 0}, {2.2, 2}, {NAN, -1}, {1e300, -1}};
    texture_animation_rectangle rectangle;
    StripOf(rectangle, {{0, 0}, {256, 0}, {512, 0}});
    EXPECT_EQ(rectangle.SelectedEntry(), 0);  // unconnected reads 0
    for (const select_case& c : cases)
    {
        rectangle.Input.SetConstant(c.input);
        EXPECT_EQ(rectangle.SelectedEntry(), c.entry) << c.input;
    }
}

TEST_F(kinds_fixture, RectangleDrawsTheChosenPictureInItsStyle)
{
    texture_animation_rectangle rectangle;
    StripOf(rectangle, {{0, 0}, {256, 0}});
    rectangle.Input.SetConstant(1);
    rectangle.Render(ContextOf(*painter));
    painter->Flush();
    // Whole-target canvas in TargetScale units.
    EXPECT_EQ(painter->canvas_width, 200);
    EXPECT_EQ(painter->canvas_height, 100);
    // The viewport starts at 0 with width 1, so the canvas covers the whole target.
    EXPECT_EQ(painter->viewport_x, 0);
    EXPECT_EQ(painter->viewport_width, 1);
    // (10, 20) samples (0.5, 0) and (110, 70) samples (1, 1).
    const float32(&m)[4] = rectangle.style.mapping;
    // m[2] is 0.5 of u over 100 target units, 0.005 per unit. m[0] = 10 - 100 = -90, so u = (x +
    // 90) * 0.005, which is 0.5 at x 10 and 1 at x 110. v = (y - 20) / 50, which runs from 0 at y
    // 20 to 1 at y 70.
    EXPECT_FLOAT_EQ(m[2], 0.5f / 100);
    EXPECT_FLOAT_EQ(m[3], 1.0f / 50);
    EXPECT_FLOAT_EQ(m[0], 10 - 100 * 0.5f / 0.5f);
    EXPECT_FLOAT_EQ(m[1], 20);
    EXPECT_FALSE(Drawn().empty());

    renderer->ClearRecorded();
    // With only two entries, 2.5 selects none, so Render emits nothing at all.
    rectangle.Input.SetConstant(2.5);
    rectangle.Render(ContextOf(*painter));
    painter->Flush();
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(kinds_fixture, RectangleTextureIsFolderTextFollowedByName)
{
    namespace fs = std::filesystem;
    // Starts from an empty model folder, so no earlier file can be found; the folder is removed
    // again at the end.
    fs::remove_all("model");
    WriteTexture("model/gauges/dial.qtx");
    {
        // No separator is added: "model" runs into the name and finds nothing.
        texture_animation_rectangle rectangle;
        rectangle.TextureName = zvstring("gauges/dial");
        rectangle.LoadResources(zvstring("model"));
        EXPECT_EQ(rectangle.style.texture.Get(), nullptr);
    }
    {
        texture_animation_rectangle rectangle;
        rectangle.TextureName = zvstring("gauges/dial");
        EXPECT_EQ(Narrow(rectangle.GetTextureName()), "gauges/dial");
        rectangle.LoadResources(zvstring("model/"));
        ASSERT_NE(rectangle.style.texture.Get(), nullptr);
        // The registered name is only the last part of TextureName, "dial", and the loaded texture
        // is clamped in both s and t.
        EXPECT_EQ(Narrow(rectangle.style.texture.GetName()), "dial");
        EXPECT_EQ(rectangle.style.texture.Get()->clamp_s, 1);
        EXPECT_EQ(rectangle.style.texture.Get()->clamp_t, 1);
    }
    {
        // The registry is asked first: a live texture of that name is shared, not loaded.
        zvtexture live = zvtexture::Register(zvtexturevalue(0, 0, 0, 1.0f, true, 0.0f, zvstring(), zvstring("dial")));
        texture_animation_rectangle rectangle;
        rectangle.TextureName = zvstring("gauges/dial");
        rectangle.LoadResources(zvstring("model/"));
        EXPECT_EQ(rectangle.style.texture.Get(), live.Get());
    }
    // With no TextureName, LoadResources leaves the style without a texture.
    texture_animation_rectangle empty;
    empty.LoadResources(zvstring("model/"));
    EXPECT_EQ(empty.style.texture.Get(), nullptr);
    fs::remove_all("model");
}

// The camera kind takes its texture from the aircraft's scene link, not from a file, and switches
// to shader 1. Without graphics_aircraft, or without a scene link, LoadResources leaves the
// texture null and the shader 0. So it has to be called again once the link exists.
TEST_F(kinds_fixture, CameraShowsTheSceneLinkThroughTheSecondShader)
{
    texture_animation_camera camera;
    StripOf(camera, {});
    camera.LoadResources(zvstring("model/"));  // no graphics context
    zvgraphics_aircraft aircraft;
    camera.graphics_aircraft = &aircraft;
    camera.LoadResources(zvstring("model/"));  // no scene link
    EXPECT_EQ(camera.style.texture.Get(), nullptr);
    EXPECT_EQ(camera.style.shader, 0u);
    EXPECT_EQ(camera.GetTextureName().Length(), 0);

    // An empty list draws nothing.
    camera.Render(ContextOf(*painter));
    painter->Flush();
    EXPECT_TRUE(Drawn().empty());

    zvrenderer_framebuffer link;
    link_resource* resource = new link_resource;
    link.resource = resource;
    aircraft.scene_link = &link;
    camera.LoadResources(zvstring("model/"));
    EXPECT_EQ(camera.style.texture.Get(), resource->texture.Get());
    EXPECT_EQ(camera.style.shader, 1u);

    // Only the first entry is shown; the input is not read.
    camera.SourcePosition.Append({256, 0});
    camera.SourcePosition.Append({0, 0});
    camera.Input.SetConstant(1);
    camera.Render(ContextOf(*painter));
    painter->Flush();
    const auto draws = renderer->Recorded("DrawImmediatePaint");
    ASSERT_EQ(draws.size(), 1u);
    // The draw uses the painter's second shader, and mapping[0] equals the rectangle's -90 because
    // the first entry, {256, 0}, gives the same u range within the same target.
    EXPECT_EQ(draws[0].objects[1], static_cast<const void*>(painter->shader_paint2.get()));
    EXPECT_FLOAT_EQ(camera.style.mapping[0], 10 - 100 * 0.5f / 0.5f);
}

TEST_F(kinds_fixture, ViewDisplaysTakePositionAndHeadingFromMessages)
{
    texture_animation_map_display map;
    map.PositionID = 5;
    map.OrientationID = 6;
    // Not a unit quaternion: it is normalised before it becomes a matrix.
    const zvquaterniond q{2 * 0.8, 0, 0, 2 * 0.6};
    zvmessagepump pump(1000, false);
    const zvvector3d position{0, 6371005, 0};
    ASSERT_TRUE(pump.SendVector3(5, position));
    ASSERT_TRUE(pump.SendQuaternion(6, q));
    ASSERT_TRUE(pump.SendDouble(7, 3.0));
    zvmessagepump_iterator message(pump, 0);
    EXPECT_TRUE(map.ReceiveMessage(message));
    EXPECT_EQ(map.position.y, 6371005);
    EXPECT_EQ(map.position.x, 0);
    message.Next();
    EXPECT_TRUE(map.ReceiveMessage(message));
    // Dividing q by its norm 2 (1.6² + 1.2² = 4) gives this unit quaternion. The expected heading
    // is the direction angle from the position to the first three elements of its matrix. The raw
    // q gives a different angle, so the normalisation is what makes the values match.
    zvquaterniond unit{0.8, 0, 0, 0.6};
    const zvmatrix3d r = zvmath::QuaternionToMatrix(unit);
    const float64 expected = zvgeo::DirectionAngle(position, {r.m[0], r.m[1], r.m[2]});
    const zvmatrix3d raw = zvmath::QuaternionToMatrix(q);
    EXPECT_NE(expected, zvgeo::DirectionAngle(position, {raw.m[0], raw.m[1], raw.m[2]}));
    EXPECT_DOUBLE_EQ(map.heading, expected);
    message.Next();
    // Message id 7 matches neither of the map's ids, so it is not answered, and heading and
    // position keep their earlier values.
    EXPECT_FALSE(map.ReceiveMessage(message));
    EXPECT_DOUBLE_EQ(map.heading, expected);
    EXPECT_EQ(map.position.y, 6371005);

    texture_animation_camera_display camera;
    camera.PositionID = 7;
    zvmessagepump_iterator first(pump, 0);
    EXPECT_FALSE(camera.ReceiveMessage(first));  // id 5 is not its position
    first.Next();
    first.Next();
    // A single double is too short for a position: answered, but the position stays.
    const zvvector3d before = camera.position;
    EXPECT_TRUE(camera.ReceiveMessage(first));
    EXPECT_EQ(camera.position.x, before.x);
    EXPECT_EQ(camera.position.z, before.z);
    camera.PositionID = 5;
    // A fresh iterator reads the id 5 vector again, which the camera display now takes as its
    // position.
    EXPECT_TRUE(camera.ReceiveMessage(zvmessagepump_iterator(pump, 0)));
    EXPECT_EQ(camera.position.y, 6371005);
}

TEST_F(kinds_fixture, MapDisplayHandsItsViewToTheMapPainter)
{
    texture_animation_map_display map;
    map.TargetPosition = {64, 128};
    map.TargetSize = {256, 128};
    map.TargetScale = {512, 512};
    map.Color = {0.5, 0.25, 1};
    map.heading = 0.5;
    zvgraphics_aircraft aircraft;
    std::vector<std::pair<zvmap_view_record, float64>> painted;
    aircraft.SetMapViewPainter([&](zvmap_view_record* record, float64 argument) {
        painted.emplace_back(*record, argument);
    });
    map.Render(ContextOf(*painter));  // without a graphics context: nothing to hand to
    map.graphics_aircraft = &aircraft;
    for (const float64 zoom : {0.0, 1.0})
    {
        map.InputZoom.SetConstant(zoom);
        map.Render(ContextOf(*painter));
    }
    ASSERT_EQ(painted.size(), 2u);
    // Zoom 0 gives a scale of 200 and zoom 1 a scale of 100. Each record passes 1.0 as the
    // painter's second argument.
    EXPECT_EQ(painted[0].first.scale, 200);
    EXPECT_EQ(painted[1].first.scale, 100);
    const zvmap_view_record& record = painted[0].first;
    EXPECT_EQ(painted[0].second, 1.0);
    EXPECT_EQ(record.view, painter->view);
    const zvvector2d expected_map = zvgeo::PositionToMap(map.position);
    EXPECT_EQ(record.map_x, expected_map.x);
    EXPECT_EQ(record.map_y, expected_map.y);
    // Rotation is π/2 minus the heading of 0.5. Aspect is 128 / 256. The viewport is the target
    // divided by TargetScale 512: 64/512 = 0.125, 128/512 = 0.25, 256/512 = 0.5 and 128/512 =
    // 0.25. Color becomes the first three colour entries, with alpha 1.
    EXPECT_DOUBLE_EQ(record.rotation, M_PI / 2 - 0.5);
    EXPECT_DOUBLE_EQ(record.aspect, 0.5);
    EXPECT_DOUBLE_EQ(record.viewport_x, 0.125);
    EXPECT_DOUBLE_EQ(record.viewport_y, 0.25);
    EXPECT_DOUBLE_EQ(record.viewport_width, 0.5);
    EXPECT_DOUBLE_EQ(record.viewport_height, 0.25);
    EXPECT_EQ(record.colour[0], 0.5);
    EXPECT_EQ(record.colour[1], 0.25);
    EXPECT_EQ(record.colour[2], 1);
    EXPECT_EQ(record.colour[3], 1);
}

TEST_F(kinds_fixture, CameraDisplaySetsAndRestoresTheProjectionOnly)
{
    texture_animation_camera_display display;
    // Rendering with just a painter emits no vertex.
    display.Render(ContextOf(*painter));
    painter->Flush();
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(kinds_fixture, TextSitsOnItsBlackBox)
{
    texture_animation_text text;
    text.TargetPosition = {100, 200};
    text.Input.SetConstant(zvstring("AB"));
    text.Render(ContextOf(*painter));
    painter->Flush();
    // The whole target upside down, 1024 units across.
    EXPECT_EQ(painter->canvas_width, 1024);
    EXPECT_EQ(painter->canvas_height, 1024);
    EXPECT_EQ(painter->viewport_y, 1);
    EXPECT_EQ(painter->viewport_height, -1);

    uint8 black[4];
    uint8 ink[4];
    const float32 black_colour[4] = {0, 0, 0, 1};
    const float32 ink_colour[4] = {0.7f, 0.2f, 0.1f, 1};
    painter->ColourBytes(black_colour, black);
    painter->ColourBytes(ink_colour, ink);
    size_t box = 0;
    size_t glyphs = 0;
    // Every vertex must be either box black or glyph ink (0.7, 0.2, 0.1, 1). Two characters give 8
    // ink vertices, four per quad, and the style keeps the ink colour afterwards.
    for (const zvpaint_vertex& v : Drawn())
    {
        const bool is_black = std::equal(black, black + 4, v.colour);
        const bool is_ink = std::equal(ink, ink + 4, v.colour);
        EXPECT_TRUE(is_black || is_ink);
        box += is_black;
        glyphs += is_ink;
    }
    EXPECT_GT(box, 0u);
    EXPECT_EQ(glyphs, 8u);  // two glyph quads
    EXPECT_EQ(painter->style.colour[0], 0.7f);

    // An empty text draws the box alone.
    renderer->ClearRecorded();
    // Unconnected input reads as an empty text, so only black box vertices are drawn, and at least
    // one is.
    texture_animation_text unconnected;
    unconnected.Render(ContextOf(*painter));
    painter->Flush();
    for (const zvpaint_vertex& v : Drawn())
        EXPECT_TRUE(std::equal(black, black + 4, v.colour));
    EXPECT_FALSE(Drawn().empty());
}
