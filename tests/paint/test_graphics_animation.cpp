// Texture animations on the recording renderer: registration, the render target and the texture
// slots it takes over, the frame's renderer calls and the render list.
#include "paint/zvgraphics_animation.h"
#include "paint/zvgraphics_animation_kinds.h"
#include "paint/zvpaint.h"
#include "paint_fixture.h"
#include "painter_fixture.h"
#include "renderer/zvcamera.h"
#include "scene_data/zvxglmaterial.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using zvtest::Narrow;

namespace animation_test
{
// A render target resource whose colour texture is a registered record of its own.
class target_resource final : public zvrenderer_framebuffer_resource
{
public:
    // The texture is held by value and handed out by every GetTexture call, so the animation's
    // target and every slot that takes it over point at the same registered record.
    explicit target_resource(zvtexture shown) : texture(std::move(shown)) {}
    zvtexture GetTexture() const override { return texture; }
    // Reading back always reports failure; none of the tests under this resource reads the
    // target's pixels.
    bool ReadPixels(uint32&, uint32&, zvslist<uint8>&) override { return false; }
    void Resolve() override {}

    zvtexture texture;
};

// The recording renderer with render targets that have a resource (or none, when refused).
class target_renderer final : public recording_renderer
{
public:
    // The base call runs first, so a CreateFramebuffer entry is recorded even when the target is
    // refused. Then it either returns false with no resource attached, or attaches a fresh
    // target_resource and returns true.
    bool CreateFramebuffer(zvrenderer_framebuffer& target, int32 attachment, bool with_depth,
                           bool with_stencil) override
    {
        recording_renderer::CreateFramebuffer(target, attachment, with_depth, with_stencil);
        // A refused target keeps target.resource null. RefusedTargetLeavesTheSlotsAlone relies on
        // that to show that no slot is replaced and that PreRender issues no call.
        if (refuse)
            return false;
        // Repeated in s, clamped in t, so that a slot visibly takes both flags over.
        target.resource = new target_resource(zvtexture::Register(
            zvtexturevalue(0, 0, 1, 1.0f, true, 0.0f, zvstring(), zvstring("animation_target"))));
        return true;
    }

    // Set by a test before Link and read on each CreateFramebuffer call.
    bool refuse = false;
};

// The slot match goes by this registered name and is case-sensitive: a slot named "Display1" is
// left alone when the animation's TextureName is "display1".
zvtexture NamedTexture(const char* name)
{
    return zvtexture::Register(zvtexturevalue(0, 1, 1, 1.0f, true, 0.0f, zvstring(), zvstring(name)));
}

// A render function of the test: it records the contexts it was given and may draw a quad.
struct render_probe
{
    // The render list calls this with the probe as object. Each call is recorded before any
    // drawing, so contexts counts every firing, even for probes that draw nothing.
    static void Fire(void* object, zvgraphics_render context)
    {
        render_probe& probe = *static_cast<render_probe*>(object);
        probe.contexts.push_back(context);
        // A null paint in the context still records the call but emits nothing.
        if (probe.draw && context.paint)
        {
            zvpaint& painter = *context.paint;
            // Selects the current style and turns its float colour into bytes before emitting one
            // quad from (0,0) to (1,1). The frame then has something painted, which the frame test
            // expects to lead to GenerateMipmaps.
            painter.SelectStyle(painter.style);
            uint8 colour[4];
            painter.ColourBytes(painter.style.colour, colour);
            painter.EmitQuad({0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 0, 0}, colour, painter.style);
        }
    }
    // Adds a new entry and replaces its action with a sink bound to this probe. Since this is
    // passed as the object, the probe has to stay alive while the list can still fire.
    void AppendTo(zvrender_list& list)
    {
        list.AppendNew().Replace(new zvvalue_sink_action<zvgraphics_render>(this, &Fire), 1);
    }

    // When false, the probe only records calls. NothingPaintedLeavesTheMipLevels uses this to show
    // that a frame with nothing drawn skips the mip rebuild.
    bool draw = false;
    // One entry per firing, in call order. The tests read the camera, the painter and the changed
    // flag of each.
    std::vector<zvgraphics_render> contexts;
};

// A material whose slots carry textures of the given names.
std::unique_ptr<zvxglmaterial> Material(std::initializer_list<const char*> names)
{
    // One slot is appended per name, in order, so texture_list indices follow the argument order.
    // A repeated name gives two slots with that name, as in the twice material.
    auto material = std::make_unique<zvxglmaterial>();
    for (const char* name : names)
    {
        zvtexture texture = NamedTexture(name);
        material->AppendTextureSlot().SetTexture(texture);
    }
    return material;
}

// A geometry with one patch per material.
std::unique_ptr<zvxglgeometry> Geometry(std::initializer_list<zvxglmaterial*> materials)
{
    // Each material gets its own patch, so Geometry({a, b}) yields two patches whose materials are
    // a and b in that order.
    zvslist<zvxglpatch*> patches;
    for (zvxglmaterial* material : materials)
    {
        zvxglpatch* patch = new zvxglpatch(zvstring("patch"));
        patch->material = material;
        patches.Append(patch);
    }
    // The geometry is named "panel" and uses the identity transform.
    return std::make_unique<zvxglgeometry>(zvstring("panel"), zvmatrix4d::Identity(), patches);
}

// Flattens the recorded renderer calls to their names, keeping their order, so that whole call
// sequences can be compared.
std::vector<std::string> CallNames(recording_renderer& renderer)
{
    std::vector<std::string> names;
    for (const zvtest_renderer_call& call : renderer.Recorded())
        names.push_back(call.name);
    return names;
}
}  // namespace animation_test

using namespace animation_test;

class animation_fixture : public testing::Test
{
protected:
    // The order matters. The renderer is made current before the animation is created, so calls
    // the animation makes during Link and PreRender are recorded. The camera starts inside the
    // view so that PreRender runs; one test turns inside_view off.
    void SetUp() override
    {
        painter_test::PrepareFolder(false);
        renderer = new target_renderer;
        zvrenderer::SetCurrent(renderer);
        animation = std::make_unique<zvgraphics_animation>();
        camera.inside_view = true;
    }
    void TearDown() override
    {
        // The animation is destroyed while its renderer is still current, and only then is the
        // renderer released.
        animation.reset();
        zvrenderer::ReleaseCurrent();
    }

    // Links the animation with a list of its own only.
    void Link(const char* texture_name)
    {
        // Link reads TextureName, so it is set first. An empty name makes Link create neither the
        // target nor the paint context.
        animation->TextureName = zvstring(texture_name);
        // With an empty object list, no material slot can be taken over; only the target and the
        // paint context come from this Link.
        zvslist<graphics*> objects;
        animation->Link(zvstring("model/"), objects);
    }

    // Kept as the derived type so that tests can set refuse and read the recorded calls.
    target_renderer* renderer = nullptr;
    std::unique_ptr<zvgraphics_animation> animation;
    zvcamera camera;
};

// Each kind must carry the given name and have graphics as its only base. It must be creatable by
// that name through graphics, and list exactly the given properties in order, with the given type
// names.
TEST(AnimationTypes, NamesAndPropertiesAreRegisteredInOrder)
{
    struct expected_type
    {
        zvtypeinfo* type;
        const char* name;
        std::vector<std::pair<const char*, const char*>> properties;
    };
    // The camera display and map display kinds share this property list, in this order.
    const std::vector<std::pair<const char*, const char*>> view = {
        {"Input", "zvgetinput<double>"},        {"Render", "void(zvgraphics_render)"},
        {"TargetScale", "vector2_float64"},     {"TargetPosition", "vector2_float64"},
        {"TargetSize", "vector2_float64"},      {"PositionID", "zvmessagepumpid"},
        {"OrientationID", "zvmessagepumpid"},   {"Color", "vector3_float64"},
        {"InputZoom", "zvgetinput<double>"}};
    const std::vector<std::pair<const char*, const char*>> source = {
        {"SourcePosition", "list_vector2_float64"}, {"SourceSize", "vector2_float64"},
        {"SourceScale", "vector2_float64"},         {"TargetPosition", "vector2_float64"},
        {"TargetSize", "vector2_float64"},          {"TargetScale", "vector2_float64"}};
    // The camera kind is Input and Render followed by the six source and target entries, eight in
    // all.
    std::vector<std::pair<const char*, const char*>> camera = {{"Input", "zvgetinput<double>"},
                                                               {"Render", "void(zvgraphics_render)"}};
    camera.insert(camera.end(), source.begin(), source.end());
    std::vector<std::pair<const char*, const char*>> rectangle = camera;
    // Inserting at index 2 puts TextureName straight after Render. The rectangle list then reads
    // Input, Render, TextureName, SourcePosition and on through TargetScale, nine entries.
    rectangle.insert(rectangle.begin() + 2, {"TextureName", "string8"});
    const expected_type types[] = {
        {zvgraphics_animation::StaticTypeInfo(),
         "texture_animation",
         {{"TextureName", "string8"},
          {"RenderList", "list_zvsetoutput<zvgraphics_render>"},
          {"ClearColor", "vector4_float64"},
          {"TargetSize", "vector2_float64"}}},
        {texture_animation_camera::StaticTypeInfo(), "texture_animation_camera", camera},
        {texture_animation_camera_display::StaticTypeInfo(), "texture_animation_camera_display", view},
        {texture_animation_map_display::StaticTypeInfo(), "texture_animation_map_display", view},
        {texture_animation_rectangle::StaticTypeInfo(), "texture_animation_rectangle", rectangle},
        {texture_animation_text::StaticTypeInfo(),
         "texture_animation_text",
         {{"Input", "zvgetinput<zvstring>"},
          {"Render", "void(zvgraphics_render)"},
          {"TargetScale", "vector2_float64"},
          {"TargetPosition", "vector2_float64"},
          {"TargetSize", "vector2_float64"},
          {"TargetStride", "float64"},
          {"TargetDecimalStride", "float64"},
          {"TargetDotOffset", "float64"},
          {"SourceScale", "vector2_float64"},
          {"SourcePosition", "vector2_float64"},
          {"SourceSize", "vector2_float64"},
          {"SourceDotSize", "vector2_float64"},
          {"SourceStride", "float64"},
          {"TextureName", "string8"}}},
    };
    for (const expected_type& t : types)
    {
        EXPECT_EQ(Narrow(zvstring(t.type->name)), t.name);
        // Asserted so that bases[0] is read only when exactly one base exists.
        ASSERT_EQ(t.type->bases.count, 1) << t.name;
        EXPECT_EQ(t.type->bases[0], graphics::StaticTypeInfo()) << t.name;
        // Made by name through the base type, as the model description does.
        const zvtyped_pointer made = graphics::StaticTypeInfo()->CreateObjectByName(zvstring(t.name));
        ASSERT_EQ(made.type, t.type) << t.name;
        // Adopting the made object frees it at the end of each loop pass.
        std::unique_ptr<graphics> object(static_cast<graphics*>(made.object));
        EXPECT_EQ(object->GetTypeInfo(), t.type) << t.name;
        // The count is asserted first, so the index loop below stays within the property table.
        ASSERT_EQ(t.type->properties.count, int64(t.properties.size())) << t.name;
        for (size_t i = 0; i < t.properties.size(); ++i)
        {
            zv2propertyinfo* property = t.type->properties[int64(i)];
            EXPECT_EQ(Narrow(zvstring(property->name)), t.properties[i].first) << t.name;
            EXPECT_EQ(Narrow(property->GetTypeName()), t.properties[i].second) << t.name << " " << i;
        }
    }
    // The render list is checked both through IsLink and through the kLinked bit of its flags.
    zv2propertyinfo* list = zvgraphics_animation::StaticTypeInfo()->FindProperty(zvstring("RenderList"));
    EXPECT_TRUE(list->IsLink());
    EXPECT_NE(list->flags & zv2propertyinfo::kLinked, 0u);
}

// Only some fields are checked: the clear colour's red is 0 and its alpha 1, the target width is
// 512, and the texture name is empty. The map display and text kinds start from the listed values,
// and an unconnected text input reads as an empty string.
TEST(AnimationTypes, DefaultsFollowTheTable)
{
    zvgraphics_animation animation;
    EXPECT_EQ(animation.ClearColor.w, 1);
    EXPECT_EQ(animation.ClearColor.x, 0);
    EXPECT_EQ(animation.TargetSize.x, 512);
    EXPECT_EQ(animation.TextureName.Length(), 0);
    texture_animation_map_display map;
    EXPECT_EQ(map.position.x, 6000000);
    EXPECT_EQ(map.position.y, 2000000);
    EXPECT_EQ(map.position.z, 6000000);
    EXPECT_EQ(map.Color.y, 1);
    texture_animation_text text;
    EXPECT_EQ(text.TargetSize.x, 32);
    EXPECT_EQ(text.SourcePosition.y, 16);
    EXPECT_EQ(text.SourceDotSize.x, 15);
    EXPECT_EQ(text.SourceStride, 64);
    EXPECT_EQ(text.TargetDecimalStride, 16);
    EXPECT_EQ(Narrow(text.Input.Get()), "");
}

// The animation adds exactly one painted item that points at itself and has no geometry. It
// reports itself as not visible, and with the default empty TextureName it gives an empty texture
// name.
TEST_F(animation_fixture, PaintsItselfThroughOneEntryWithoutGeometry)
{
    zvslist<graphics_render_item> items;
    animation->AddRenderItems(items);
    ASSERT_EQ(items.count, 1);
    EXPECT_EQ(items[0].object, animation.get());
    EXPECT_EQ(items[0].geometry, nullptr);
    EXPECT_EQ(items[0].kind, graphics_render_item::kPainted);
    EXPECT_FALSE(animation->IsVisible(nullptr, &camera, false));
    EXPECT_EQ(animation->GetTextureName().Length(), 0);
}

TEST_F(animation_fixture, TargetIsSquareOfTheTruncatedWidth)
{
    struct size_case
    {
        float64 x, y;
        uint32 side;
    } cases[] = {{300, 100, 300}, {100.9, 512, 100}, {64, 0, 64}};
    for (const size_case& c : cases)
    {
        // Cleared for each case, so that exactly one CreateFramebuffer is expected per Link, even
        // though the same animation is linked three times.
        renderer->ClearRecorded();
        animation->TargetSize = {c.x, c.y};
        Link("display1");
        EXPECT_EQ(animation->target.width, c.side) << c.x;
        EXPECT_EQ(animation->target.height, c.side) << c.x;
        EXPECT_EQ(animation->target.multisample_level, 0);
        EXPECT_EQ(animation->target.no_mipmaps, 0);
        EXPECT_EQ(animation->target.layers, 0);
        EXPECT_EQ(animation->target.texture_type, int32(zvtexture_types::type_rgba));
        EXPECT_EQ(animation->target.texture_target, int32(zvtexture_types::target_2d));
        const auto created = renderer->Recorded("CreateFramebuffer");
        ASSERT_EQ(created.size(), 1u);
        // Colour attachment, no depth, no stencil.
        EXPECT_EQ(created[0].ints, (std::vector<int64>{0, 0, 0}));
    }
    // The paint context is made once and kept.
    ASSERT_NE(animation->paint_context, nullptr);
    ASSERT_NE(animation->paint_context->painter, nullptr);
}

// With an empty TextureName, Link records no CreateFramebuffer and leaves both the paint context
// and the target resource null. A later PreRender makes no renderer call at all.
TEST_F(animation_fixture, EmptyTextureNameMakesNoTargetAndNoFrame)
{
    Link("");
    EXPECT_TRUE(renderer->Recorded("CreateFramebuffer").empty());
    EXPECT_EQ(animation->paint_context, nullptr);
    EXPECT_EQ(animation->target.resource, nullptr);
    renderer->ClearRecorded();
    animation->PreRender(&camera, 0);
    EXPECT_TRUE(renderer->Recorded().empty());
}

// Only the first slot in each material whose texture name matches exactly takes the target. In
// second {gauges, display1}, slot 1 is replaced and slot 0 kept. In twice {display1, display1},
// slot 0 is replaced and slot 1 keeps its own record. "Display1" differs in case and stays as it
// is. The animation itself sits in the object list between the two owners.
TEST_F(animation_fixture, FirstMatchingSlotOfEveryMaterialShowsTheTarget)
{
    auto first = Material({"display1"});
    auto second = Material({"gauges", "display1"});
    auto twice = Material({"display1", "display1"});
    auto other_case = Material({"Display1"});
    auto wing = Geometry({first.get(), second.get()});
    auto tail = Geometry({twice.get(), other_case.get()});
    fx_display owner_a;
    fx_display owner_b;
    owner_a.GeometryList.Append(wing.get());
    owner_b.GeometryList.Append(tail.get());
    zvslist<graphics*> objects;
    objects.Append(&owner_a);
    objects.Append(animation.get());
    objects.Append(&owner_b);
    animation->TextureName = zvstring("display1");
    animation->Link(zvstring("model/"), objects);

    // The texture of the target's resource; every replaced slot must hold this same record.
    const zvtexturevalue* shown = animation->target.GetTexture().Get();
    ASSERT_NE(shown, nullptr);
    for (zv_zvtexture_index_pair* slot :
         {&first->texture_list[0], &second->texture_list[1], &twice->texture_list[0]})
    {
        // A replaced slot takes the record, its file name and its repeat flags. Repeat in s but
        // not in t matches how target_renderer registers the target texture.
        EXPECT_EQ(slot->texture.Get(), shown);
        EXPECT_EQ(Narrow(slot->file_name), "animation_target");
        EXPECT_TRUE(slot->repeat_s);
        EXPECT_FALSE(slot->repeat_t);
    }
    EXPECT_EQ(Narrow(second->texture_list[0].texture.GetName()), "gauges");
    EXPECT_EQ(Narrow(twice->texture_list[1].texture.GetName()), "display1");
    EXPECT_EQ(Narrow(other_case->texture_list[0].texture.GetName()), "Display1");
}

// When the renderer refuses, no resource exists, so the slot keeps its original "display1" texture
// and the following frame issues no call.
TEST_F(animation_fixture, RefusedTargetLeavesTheSlotsAlone)
{
    renderer->refuse = true;
    auto material = Material({"display1"});
    auto geometry = Geometry({material.get()});
    fx_display owner;
    owner.GeometryList.Append(geometry.get());
    zvslist<graphics*> objects;
    objects.Append(&owner);
    animation->TextureName = zvstring("display1");
    animation->Link(zvstring("model/"), objects);
    EXPECT_EQ(animation->target.resource, nullptr);
    EXPECT_EQ(Narrow(material->texture_list[0].texture.GetName()), "display1");
    renderer->ClearRecorded();
    animation->PreRender(&camera, 0);
    EXPECT_TRUE(renderer->Recorded().empty());
}

TEST_F(animation_fixture, FrameClearsPaintsAndRebuildsMipLevels)
{
    // These four floats reach BeginRenderPass unchanged, as its floats.
    animation->ClearColor = {0.25, 0.5, 0.75, 1};
    render_probe first;
    render_probe second;
    first.draw = true;
    first.AppendTo(animation->RenderList);
    animation->RenderList.AppendNew();  // never linked: does nothing
    second.AppendTo(animation->RenderList);
    Link("display1");
    renderer->ClearRecorded();
    animation->PreRender(&camera, 7.0);

    // The frame's own calls, without those of the painter in between.
    const std::vector<std::string> own = {"BeginMarker", "EndMarker",     "BeginView",      "EndView",
                                          "BeginRenderPass", "EndRenderPass", "GenerateMipmaps"};
    // The painter's calls in between are filtered out. The expected order nests the outer
    // PreRender marker, the view and the render pass, then the inner paint marker. After the pass
    // ends, mip levels are rebuilt while the view is still open, and only then do the view and the
    // outer marker close.
    std::vector<std::string> frame;
    for (const std::string& name : CallNames(*renderer))
        if (std::find(own.begin(), own.end(), name) != own.end())
            frame.push_back(name);
    EXPECT_EQ(frame, (std::vector<std::string>{"BeginMarker", "BeginView", "BeginRenderPass", "BeginMarker",
                                               "EndMarker", "EndRenderPass", "GenerateMipmaps", "EndView",
                                               "EndMarker"}));
    const auto markers = renderer->Recorded("BeginMarker");
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0].texts[0], "zvgraphics_animation::PreRender begin");
    EXPECT_EQ(markers[1].texts[0], "render graphics animation");
    const auto ends = renderer->Recorded("EndMarker");
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0].texts[0], "render graphics animation");
    EXPECT_EQ(ends[1].texts[0], "zvgraphics_animation::PreRender end");

    const auto pass = renderer->Recorded("BeginRenderPass");
    ASSERT_EQ(pass.size(), 1u);
    // The pass is labelled "animation pre render", targets the animation's own framebuffer as
    // objects[1], and its viewport covers the default 512 target in both directions.
    EXPECT_EQ(pass[0].ints, (std::vector<int64>{0, 1, 1, 1}));
    EXPECT_EQ(pass[0].floats, (std::vector<float64>{0.25, 0.5, 0.75, 1}));
    EXPECT_EQ(pass[0].texts[0], "animation pre render");
    EXPECT_EQ(pass[0].objects[1], &animation->target);
    EXPECT_EQ(pass[0].viewport.width, 512);
    EXPECT_EQ(pass[0].viewport.height, 512);
    const auto mipmaps = renderer->Recorded("GenerateMipmaps");
    ASSERT_EQ(mipmaps.size(), 1u);
    // Mip levels are rebuilt on the target's colour texture, the same record the material slots
    // show.
    EXPECT_EQ(mipmaps[0].objects[0], animation->target.GetTexture().Get());
    // The drawing probe's quad reaches the renderer as an immediate paint draw.
    EXPECT_FALSE(renderer->Recorded("DrawImmediatePaint").empty());

    // Both linked entries ran once with the camera, the animation's painter and no change.
    for (const render_probe* probe : {&first, &second})
    {
        // Each linked entry fires exactly once per frame; the unlinked entry between them does not
        // stop the second probe.
        ASSERT_EQ(probe->contexts.size(), 1u);
        EXPECT_EQ(probe->contexts[0].camera, &camera);
        EXPECT_EQ(probe->contexts[0].paint, animation->paint_context->painter);
        EXPECT_FALSE(probe->contexts[0].changed);
    }
}

// A frame with nothing drawn still opens the render pass but skips GenerateMipmaps. This holds
// both with an idle probe in the list and with an empty render list.
TEST_F(animation_fixture, NothingPaintedLeavesTheMipLevels)
{
    render_probe idle;
    idle.AppendTo(animation->RenderList);
    Link("display1");
    renderer->ClearRecorded();
    animation->PreRender(&camera, 0);
    EXPECT_EQ(renderer->Recorded("BeginRenderPass").size(), 1u);
    EXPECT_TRUE(renderer->Recorded("GenerateMipmaps").empty());
    EXPECT_EQ(idle.contexts.size(), 1u);

    animation->RenderList.Clear();
    renderer->ClearRecorded();
    animation->PreRender(&camera, 0);
    EXPECT_EQ(renderer->Recorded("BeginRenderPass").size(), 1u);
    EXPECT_TRUE(renderer->Recorded("GenerateMipmaps").empty());
}

// A camera outside the view, or a null camera, makes PreRender issue no renderer call and fire no
// entry.
TEST_F(animation_fixture, OutsideViewsLeaveTheTargetAlone)
{
    render_probe probe;
    probe.draw = true;
    probe.AppendTo(animation->RenderList);
    Link("display1");
    renderer->ClearRecorded();
    camera.inside_view = false;
    animation->PreRender(&camera, 0);
    animation->PreRender(nullptr, 0);
    EXPECT_TRUE(renderer->Recorded().empty());
    EXPECT_TRUE(probe.contexts.empty());
}
