/*
 * Checks how graphics properties turn link text into pointers, and how a graphics object reads and
 * writes its text and binary file forms. fx_model installs three resolvers on a zvlink_context:
 * pointer lookup for geometries, typed-pointer lookup for objects, and "object.property" lookup.
 * GeometryList and fx_display's RenderList are linked through their property infos with these
 * resolvers. Each case checks that the link result and context.error stay opposite, and what the
 * list holds afterwards. The render-list tests then call each linked entry and observe the calls
 * arriving at the model's body display.
 */
#include "paint_fixture.h"

#include "foundation/zv2file.h"
#include "scene_data/test_scene_support.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using scene_test::Items;
using zvtest::Narrow;

namespace
{
// Property infos looked up by name on the graphics and fx_display type infos, so tests link
// through the same path as loading does.
zv2propertyinfo* GraphicsProperty(const char* name) { return graphics::StaticTypeInfo()->FindProperty(zvstring(name)); }
zv2propertyinfo* RenderList() { return fx_display::StaticTypeInfo()->FindProperty(zvstring("RenderList")); }

// A model as the link pass sees it: geometries found by the pointer resolver, objects found by
// the typed-pointer resolver, and "object.property" names.
struct fx_model
{
    zvxglgeometry wing;
    zvxglgeometry tail;
    fx_display body;
    // Only "wing" is found by the pointer resolver. tail is reachable only through the
    // typed-pointer resolver, as a zvxglgeometry, and the "wing tail" case shows such a result is
    // still accepted as a geometry.
    std::map<std::string, zvxglgeometry*> geometries{{"wing", &wing}};
    std::map<std::string, zvtyped_pointer> objects{
        {"tail", {zvxglgeometry::StaticTypeInfo(), &tail}},
        {"body", {fx_display::StaticTypeInfo(), &body}},
        {"wing", {fx_display::StaticTypeInfo(), &body}},  // the pointer resolver is asked first
    };

    // Each resolver reports "not found" in its own way. The pointer resolver returns null, the
    // typed one returns an empty zvtyped_pointer, and the qualified one returns an empty result
    // when the text has no dot or the part before the first dot names no object. For "body.Render"
    // the dot is at 4, giving object "body" and property "Render". An unknown property such as
    // "body.Nothing" gives a null property from FindProperty.
    void Install(zvlink_context& context)
    {
        context.AddPointerResolver(zvpointer_typeinfo<zvxglgeometry>(), 0, [this](const zvstring& name) -> void* {
            auto found = geometries.find(Narrow(name));
            return found == geometries.end() ? nullptr : found->second;
        });
        context.AddTypedPointerResolver(0, [this](const zvstring& name) {
            auto found = objects.find(Narrow(name));
            return found == objects.end() ? zvtyped_pointer{} : found->second;
        });
        context.AddQualifiedResolver(0, [this](const zvstring& text) -> zvproperty_qualified {
            const std::string name = Narrow(text);
            const size_t dot = name.find('.');
            auto found = objects.find(name.substr(0, dot));
            if (dot == std::string::npos || found == objects.end())
                return {};
            return {found->second.type->FindProperty(zvstring(name.substr(dot + 1).c_str())), found->second.object};
        });
    }
};
}  // namespace

// Names no resolver knows, such as "ghost", are skipped without error. A name that resolves to
// something other than a geometry (body, a display) makes the link return false, yet the remaining
// geometry names are still linked in order. Empty text links nothing and succeeds. The
// "geometry_list" log must stay empty in every case, including the failing one.
TEST(GeometryListLink, NamesResolveToGeometriesOnly)
{
    struct link_case
    {
        const char* text;
        std::vector<const char*> linked;
        bool result;
    };
    const link_case cases[] = {
        {"wing tail", {"wing", "tail"}, true},
        {"wing body tail", {"wing", "tail"}, false},  // body is a display
        {"ghost wing", {"wing"}, true},
        {"", {}, true},
    };
    for (const link_case& c : cases)
    {
        zvtest::log_capture log("geometry_list");
        fx_model model;
        zvlink_context context;
        model.Install(context);
        graphics object;
        object.GeometryList.Append(&model.tail);  // replaced by the link
        EXPECT_EQ(GraphicsProperty("GeometryList")->Link(&object, zvstring(c.text), context, 0), c.result) << c.text;
        EXPECT_EQ(context.error, !c.result) << c.text;
        std::vector<zvxglgeometry*> expected;
        for (const char* name : c.linked)
            expected.push_back(std::string(name) == "wing" ? &model.wing : &model.tail);
        EXPECT_EQ(Items(object.GeometryList), expected) << c.text;
        EXPECT_TRUE(log.Lines().empty()) << c.text;
    }
}

// Reads a graphics object from text, writes it back as text and as binary, and compares the binary
// with that of an object that never had geometries.
TEST(GraphicsFile, TextAndBinaryForms)
{
    fx_model model;
    zvlink_context context;
    model.Install(context);
    graphics loaded;
    const zvstring text("<[file][][]\n<[graphics][][]\n<[string8][Name][gear]>\n"
                        "<[list_pointer][GeometryList][wing tail]>\n<[list_string8][ShowInside][a b ]>\n>\n");
    ASSERT_TRUE(zv2file::ReadText(text, {graphics::StaticTypeInfo(), &loaded}, context));
    EXPECT_FALSE(context.error);
    EXPECT_EQ(Narrow(loaded.Name), "gear");
    EXPECT_EQ(Items(loaded.GeometryList), (std::vector<zvxglgeometry*>{&model.wing, &model.tail}));
    // "a b " with its trailing space gives exactly two strings, with no empty third item.
    ASSERT_EQ(loaded.ShowInside.count, 2);
    EXPECT_EQ(Narrow(loaded.ShowInside[0]), "a");
    EXPECT_EQ(Narrow(loaded.ShowInside[1]), "b");

    const std::string written = Narrow(zv2file::WriteText(graphics::StaticTypeInfo(), &loaded));
    // ShowInside is written back exactly as read. For GeometryList only the opening tag is
    // checked.
    EXPECT_NE(written.find("<[list_string8][ShowInside][a b ]>"), std::string::npos) << written;
    EXPECT_NE(written.find("<[list_pointer][GeometryList]["), std::string::npos) << written;

    zvslist<uint8> bytes;
    zv2file::WriteBinary(bytes, graphics::StaticTypeInfo(), &loaded);
    graphics from_binary;
    // from_binary starts with tail in its list. The list is empty after ReadBinary, so reading the
    // binary form replaces the earlier contents rather than adding to them.
    from_binary.GeometryList.Append(&model.tail);
    ASSERT_TRUE(zv2file::ReadBinary(bytes, {graphics::StaticTypeInfo(), &from_binary}));
    EXPECT_EQ(Narrow(from_binary.Name), "gear");
    EXPECT_FALSE(from_binary.GeometryList.HasItems());
    ASSERT_EQ(from_binary.ShowInside.count, 2);
    EXPECT_EQ(Narrow(from_binary.ShowInside[1]), "b");

    // Nothing of the geometry names reaches the binary form: with or without them it is the same.
    graphics without_geometry;
    without_geometry.Name = loaded.Name;
    without_geometry.ShowInside = loaded.ShowInside;
    zvslist<uint8> plain;
    zv2file::WriteBinary(plain, graphics::StaticTypeInfo(), &without_geometry);
    // Bytes are equal whether or not GeometryList was filled, which is how the test shows the
    // geometry names are left out of the binary form.
    EXPECT_EQ(Items(bytes), Items(plain));
}

// Only qualified names that resolve to a render function become entries. Numbers such as "12" or
// "1.5" are skipped, and so are unknown objects or properties. A name resolving to a value (Mass)
// or to a list (RenderList) makes the link return false, while valid names around it still become
// entries. Each entry is then called with a render context, and the test counts how often body
// receives it.
TEST(RenderListLink, QualifiedNamesOfRenderFunctionsBecomeEntries)
{
    struct link_case
    {
        const char* text;
        int32 entries;
        bool result;
    };
    const link_case cases[] = {
        {"12 body.Render", 1, true},
        {"body.Render 1.5 body.Render", 2, true},
        {"ghost.Render body.Nothing", 0, true},  // unknown names are skipped quietly
        {"body.Mass", 0, false},                 // a value, not a render function
        {"body.Mass body.Render", 1, false},
        {"body.RenderList body.Render", 1, false},
        {"", 0, true},
    };
    for (const link_case& c : cases)
    {
        fx_model model;
        zvlink_context context;
        model.Install(context);
        fx_display screen;
        // The pre-filled entry shows that linking replaces the list rather than appending to it.
        screen.RenderList.AppendNew();  // emptied by the link
        EXPECT_EQ(RenderList()->Link(&screen, zvstring(c.text), context, 0), c.result) << c.text;
        EXPECT_EQ(context.error, !c.result) << c.text;
        ASSERT_EQ(screen.RenderList.count, c.entries) << c.text;

        zvgraphics_render render;
        // The camera pointer only serves as a distinct value whose identity is compared after
        // forwarding.
        render.camera = reinterpret_cast<zvcamera*>(&model);
        for (zvrender_output& entry : screen.RenderList)
        {
            // Every entry carries the hash of "RenderList", the list's property name, whatever
            // property it calls.
            EXPECT_EQ(entry.name_hash, zvstring_literal("RenderList").hash);
            entry.Set(render);
        }
        EXPECT_EQ(model.body.render_calls, c.entries) << c.text;
        if (c.entries > 0)
        {
            // The forwarded context keeps the camera pointer, and keeps paint null and changed
            // false as in a default-constructed zvgraphics_render.
            EXPECT_EQ(model.body.last_render.camera, render.camera);
            EXPECT_EQ(model.body.last_render.paint, nullptr);
            EXPECT_FALSE(model.body.last_render.changed);
        }
    }
}

// Nine entries make the list grow past its earlier capacities. Each entry must still reach body
// after the growth, so the count after calling all of them must be exactly nine.
TEST(RenderListLink, EntriesOutliveGrowthAndUnlinkedEntriesDoNothing)
{
    fx_model model;
    zvlink_context context;
    model.Install(context);
    fx_display screen;
    std::string text;
    for (int32 i = 0; i < 9; ++i)
        text += "body.Render ";
    ASSERT_TRUE(RenderList()->Link(&screen, zvstring(text.c_str()), context, 0));
    ASSERT_EQ(screen.RenderList.count, 9);
    EXPECT_EQ(screen.RenderList.capacity, 10u);  // 4, then 10
    for (zvrender_output& entry : screen.RenderList)
        entry.Set(zvgraphics_render());
    EXPECT_EQ(model.body.render_calls, 9);

    // A default-constructed output that was never linked: calling Set must not reach body, so the
    // count stays at 9.
    zvrender_output unlinked;
    unlinked.Set(zvgraphics_render());
    EXPECT_EQ(model.body.render_calls, 9);

    // Copies of a context carry the changed flag as it was set.
    zvgraphics_render changed;
    // changed = true must still arrive at body when passed through a linked entry.
    changed.changed = true;
    screen.RenderList[0].Set(changed);
    EXPECT_TRUE(model.body.last_render.changed);
}
