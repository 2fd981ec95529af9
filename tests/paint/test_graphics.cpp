/*
 * Checks the graphics base type and the types tied to rendering through their runtime type info:
 * property order and value types, creation by name with default values, and the base answers of
 * the operations a derived class may replace. It also covers ShowInside visibility with its cached
 * name hashes; collecting, appending, replacing and scaling the geometry list; and the replaceable
 * map view painter of zvgraphics_aircraft. Objects made by type info go into a unique_ptr through
 * Made, so each is deleted when its test ends.
 */
#include "paint_fixture.h"

#include "foundation/zvmessagepump.h"
#include "paint/zvgraphics_aircraft.h"
#include "renderer/zvcamera.h"
#include "scene_data/test_scene_support.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using scene_test::Items;
using scene_test::MakeLine;
using zvtest::Narrow;

namespace
{
// Narrows the type's name to std::string so that it can be compared with plain literals.
std::string NameOf(const zvtypeinfo* type) { return Narrow(zvstring(type->name)); }

// Deletes objects made by a type info (through the engine's operator delete).
template <typename T>
std::unique_ptr<T> Made(const zvtyped_pointer& made)
{
    // The unique_ptr owns the object from here on; the type recorded in made is not checked
    // against T.
    return std::unique_ptr<T>(static_cast<T*>(made.object));
}
}  // namespace

TEST(GraphicsType, HasItsThreePropertiesInOrder)
{
    zvtypeinfo* type = graphics::StaticTypeInfo();
    EXPECT_EQ(NameOf(type), "graphics");
    EXPECT_EQ(type->bases.count, 0);
    const char* expected[][2] = {{"Name", "string8"}, {"GeometryList", "list_pointer"}, {"ShowInside", "list_string8"}};
    // The base type has no bases and exactly three properties; only GeometryList is a link, and
    // its values are pointers.
    ASSERT_EQ(type->properties.count, 3);
    for (int32 i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Narrow(zvstring(type->properties[i]->name)), expected[i][0]);
        EXPECT_EQ(Narrow(type->properties[i]->GetTypeName()), expected[i][1]);
    }
    EXPECT_TRUE(type->properties[1]->IsLink());
    EXPECT_EQ(type->properties[1]->GetValueType()->id, zvtypeinfo::kPointerId);
    EXPECT_FALSE(type->properties[2]->IsLink());
}

TEST(GraphicsType, ObjectsAreCreatedByNameThroughTheBaseWithTheirDefaults)
{
    const zvtyped_pointer made = graphics::StaticTypeInfo()->CreateObjectByName(zvstring("fx_display"));
    ASSERT_NE(made.object, nullptr);
    EXPECT_EQ(made.type, fx_display::StaticTypeInfo());
    std::unique_ptr<graphics> display = Made<graphics>(made);
    EXPECT_EQ(display->GetTypeInfo(), fx_display::StaticTypeInfo());
    EXPECT_TRUE(display->GetTypeInfo()->IsA(graphics::StaticTypeInfo()));
    // The derived type's lookup returns the very property info of the base, so inherited
    // properties are shared.
    EXPECT_EQ(fx_display::StaticTypeInfo()->FindProperty(zvstring("ShowInside")), graphics::StaticTypeInfo()->properties[2]);

    std::unique_ptr<graphics> base = Made<graphics>(graphics::StaticTypeInfo()->CreateObjectByName(zvstring("graphics")));
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->GetTypeInfo(), graphics::StaticTypeInfo());
    EXPECT_TRUE(base->Name.IsEmpty());
    EXPECT_FALSE(base->GeometryList.HasItems());
    EXPECT_FALSE(base->ShowInside.HasItems());
    EXPECT_EQ(base->graphics_aircraft, nullptr);
    for (int32 i = 0; i < 16; ++i)
    {
        EXPECT_EQ(base->world_transform.m[i], zvmatrix4d::Identity().m[i]);
        EXPECT_EQ(base->local_transform.m[i], zvmatrix4d::Identity().m[i]);
    }

    // The base answers of the operations a derived class may replace.
    zvxglsphere sphere;
    // Without a derived override there is no bounding sphere, no message is handled, the sort
    // offset is 0, and PrepareDraw answers true even with null arguments.
    EXPECT_FALSE(base->GetBoundingSphere(sphere));
    zvmessagepump pump(1024, false);
    // Puts one message in the pump, so that ReceiveMessage sees a real message and still declines
    // it.
    ASSERT_TRUE(pump.SendDouble(7, 1.0));
    EXPECT_FALSE(base->ReceiveMessage(zvmessagepump_iterator(pump, 0)));
    zvxglgeometry geometry;
    EXPECT_EQ(base->GetSortOffset(&geometry), 0.0);
    EXPECT_TRUE(base->PrepareDraw(nullptr, nullptr, 2));
    EXPECT_TRUE(base->GetTextureName().IsEmpty());
}

TEST(GraphicsRender, ContextTypesAndTheRenderFunctionKind)
{
    zvtypeinfo* type = zvgraphics_render::StaticTypeInfo();
    EXPECT_EQ(NameOf(type), "zvgraphics_render");
    EXPECT_EQ(type->properties.count, 0);
    std::unique_ptr<zvgraphics_render> context = Made<zvgraphics_render>(type->CreateObjectByName(zvstring("zvgraphics_render")));
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->camera, nullptr);
    EXPECT_EQ(context->paint, nullptr);
    EXPECT_FALSE(context->changed);

    zvtypeinfo* output = zvtype_of<zvrender_output>::Get();
    EXPECT_EQ(NameOf(output), "zvsetoutput<zvgraphics_render>");
    // The id of this output type is the hash of its name literal.
    EXPECT_EQ(output->id, zvstring_literal("zvsetoutput<zvgraphics_render>").hash);
    std::unique_ptr<zvrender_output> made(static_cast<zvrender_output*>(output->createobject()));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsUnconnected());

    zvtypeinfo* display = fx_display::StaticTypeInfo();
    EXPECT_EQ(Narrow(display->FindProperty(zvstring("Render"))->GetTypeName()), "void(zvgraphics_render)");
    zv2propertyinfo* list = display->FindProperty(zvstring("RenderList"));
    EXPECT_EQ(Narrow(list->GetTypeName()), "list_zvsetoutput<zvgraphics_render>");
    EXPECT_TRUE(list->IsLink());
    fx_display screen;
    // Appending through the link property adds one unconnected output to RenderList.
    ASSERT_NE(list->AppendDefault(&screen), nullptr);
    ASSERT_EQ(screen.RenderList.count, 1);
    EXPECT_TRUE(screen.RenderList[0].IsUnconnected());
}

TEST(GraphicsVisibility, ShowInsideHidesTheObjectOnlyInOtherInsideViews)
{
    struct visibility_case
    {
        std::vector<const char*> show_inside;
        bool inside_view;
        const char* view;
        bool visible;
    };
    // An empty ShowInside shows the object everywhere, and an outside view always shows it. A
    // non-empty list hides it only in inside views whose name is not listed.
    const visibility_case cases[] = {
        {{}, true, "cabin", true},
        {{}, false, "cabin", true},
        {{"cockpit"}, true, "cabin", false},
        {{"cockpit"}, true, "cockpit", true},
        {{"cockpit"}, false, "cabin", true},
        {{"cabin", "cockpit"}, true, "cockpit", true},
    };
    for (const visibility_case& c : cases)
    {
        graphics object;
        for (const char* name : c.show_inside)
            object.ShowInside.Append(zvstring(name));
        zvcamera camera;
        camera.inside_view = c.inside_view;
        camera.view_name_hash = zvstring(c.view).Hash();
        zvxglgeometry geometry;
        EXPECT_EQ(object.IsVisible(&geometry, &camera, false), c.visible) << c.view << " " << c.show_inside.size();
    }
}

TEST(GraphicsVisibility, NamesAreHashedOnceOnTheFirstInsideTest)
{
    graphics object;
    object.ShowInside.Append(zvstring("cockpit"));
    EXPECT_TRUE(object.IsShownInView(false, zvstring("cabin").Hash()));
    // An outside view does not need the hashes, so none are computed yet.
    EXPECT_FALSE(object.show_inside_hashes.HasItems());  // an outside view needs no hashes

    EXPECT_TRUE(object.IsShownInView(true, zvstring("cockpit").Hash()));
    ASSERT_EQ(object.show_inside_hashes.count, 1);
    EXPECT_EQ(object.show_inside_hashes[0], zvstring("cockpit").Hash());

    object.ShowInside.Clear();
    object.ShowInside.Append(zvstring("cabin"));
    object.ShowInside.Append(zvstring("galley"));
    // The hashes made on the first inside test are kept: after ShowInside changes, "cabin" is
    // still hidden and "cockpit" still shown.
    EXPECT_FALSE(object.IsShownInView(true, zvstring("cabin").Hash()));
    EXPECT_TRUE(object.IsShownInView(true, zvstring("cockpit").Hash()));
}

TEST(GraphicsGeometry, RenderItemsOnePerGeometry)
{
    zvxglgeometry wing;
    zvxglgeometry tail;
    graphics object;
    object.GeometryList.Append(&wing);
    object.GeometryList.Append(&tail);
    zvslist<graphics_render_item> items;
    items.Append({nullptr, nullptr, graphics_render_item::kPointLight});
    // One item is appended per geometry, owned by the object and of kind 0, after the item already
    // in the list.
    object.AddRenderItems(items);
    ASSERT_EQ(items.count, 3);
    for (int32 i = 1; i < 3; ++i)
    {
        EXPECT_EQ(items[i].object, &object);
        EXPECT_EQ(items[i].kind, 0);
    }
    EXPECT_EQ(items[1].geometry, &wing);
    EXPECT_EQ(items[2].geometry, &tail);

    graphics empty;
    empty.AddRenderItems(items);
    // An object with no geometry appends nothing.
    EXPECT_EQ(items.count, 3);
}

TEST(GraphicsGeometry, CollectGrowsTheListOnceByItsRule)
{
    struct collect_case
    {
        int32 present;
        int32 collected;
        uint64 capacity;
    };
    // Present items are appended one by one first (capacity 8 for up to 8 of them).
    const collect_case cases[] = {{0, 3, 8}, {0, 0, 0}, {7, 3, 20}, {0, 30, 30}, {2, 5, 8}};
    zvxglgeometry geometries[30];
    for (const collect_case& c : cases)
    {
        graphics object;
        for (int32 i = 0; i < c.collected; ++i)
            object.GeometryList.Append(&geometries[i]);
        zvslist<zvxglgeometry*> list;
        for (int32 i = 0; i < c.present; ++i)
            list.Append(nullptr);
        object.CollectGeometry(list);
        EXPECT_EQ(list.capacity, c.capacity) << c.present << " + " << c.collected;
        ASSERT_EQ(list.count, c.present + c.collected);
        for (int32 i = 0; i < c.collected; ++i)
            EXPECT_EQ(list[c.present + i], &geometries[i]);
    }
}

TEST(GraphicsGeometry, AppendAndReplaceTheList)
{
    zvxglgeometry a, b, c;
    graphics object;
    object.GeometryList.Append(&a);
    object.GeometryList.Append(&b);
    zvslist<zvxglgeometry*> list;
    list.Append(&c);
    object.AppendGeometry(list);
    // AppendGeometry adds the object's geometry after what the list already holds.
    EXPECT_EQ(Items(list), (std::vector<zvxglgeometry*>{&c, &a, &b}));

    object.SetGeometryList(list);
    EXPECT_EQ(Items(object.GeometryList), (std::vector<zvxglgeometry*>{&c, &a, &b}));
    // Passing the object's own list keeps its three entries.
    object.SetGeometryList(object.GeometryList);
    EXPECT_EQ(object.GeometryList.count, 3);
    object.SetGeometryList(zvslist<zvxglgeometry*>());
    EXPECT_FALSE(object.GeometryList.HasItems());
}

TEST(GraphicsGeometry, ScaleGeometryScalesPositionsOnlyWithTheFlag)
{
    zvslist<zvxglpatch*> patches;
    patches.Append(MakeLine("line", 2));  // (0, 0, 0) and (1, 2, 3)
    zvxglgeometry geometry(zvstring("wing"), zvmatrix4d::Identity(), patches);
    fx_display object;
    object.GeometryList.Append(&geometry);
    const zvxglpatch* patch = geometry.patch_list[0];

    object.ScaleGeometry(2, true);
    // With the flag set the positions double: (1, 2, 3) becomes (2, 4, 6).
    EXPECT_EQ(Items(patch->vertices), (std::vector<float32>{0, 0, 0, 2, 4, 6}));
    // fx_display records the call count, the factor and the flag of each call.
    EXPECT_EQ(object.scale_calls, 1);
    EXPECT_EQ(object.scale_factor, 2);
    EXPECT_TRUE(object.scale_flag);

    object.ScaleGeometry(2, false);
    // With the flag clear the positions stay as they were.
    EXPECT_EQ(Items(patch->vertices), (std::vector<float32>{0, 0, 0, 2, 4, 6}));
    EXPECT_EQ(object.scale_calls, 2);
    EXPECT_FALSE(object.scale_flag);

    zvslist<zvxglgeometry*> list;
    list.Append(&geometry);
    list.Append(nullptr);
    // The static form scales each geometry in the list and passes over the null entry; 0.5 takes
    // (2, 4, 6) back to (1, 2, 3).
    graphics::ScaleGeometryList(list, 0.5);
    EXPECT_EQ(Items(patch->vertices), (std::vector<float32>{0, 0, 0, 1, 2, 3}));
}

TEST(GraphicsAircraft, MapViewPainterIsNeverEmpty)
{
    zvgraphics_aircraft aircraft;
    EXPECT_EQ(aircraft.navigation, nullptr);
    EXPECT_EQ(aircraft.scene_link, nullptr);
    // A new aircraft already holds a painter that draws nothing, so PaintMapView can be called
    // with a null record.
    ASSERT_TRUE(aircraft.map_view);
    aircraft.PaintMapView(nullptr, 1.0);  // the default draws nothing

    int32 calls = 0;
    float64 argument = 0;
    zvmap_view_record* seen = nullptr;
    // Only the address is used, to check that the record reaches the callback unchanged; the
    // callback never reads it.
    zvmap_view_record* record = reinterpret_cast<zvmap_view_record*>(&calls);
    aircraft.SetMapViewPainter([&](zvmap_view_record* r, float64 a) {
        ++calls;
        seen = r;
        argument = a;
    });
    aircraft.PaintMapView(record, 1.0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, record);
    EXPECT_EQ(argument, 1.0);

    aircraft.SetMapViewPainter(nullptr);
    // Passing nullptr puts back a painter that does nothing instead of leaving the slot empty, so
    // the call count stays 1.
    ASSERT_TRUE(aircraft.map_view);
    aircraft.PaintMapView(record, 1.0);
    EXPECT_EQ(calls, 1);

    zvnavigation* navigation = reinterpret_cast<zvnavigation*>(&calls);
    // The constructor that takes a navigation pointer stores it as given.
    EXPECT_EQ(zvgraphics_aircraft(navigation).navigation, navigation);
}
