// The model manager object: information records, description lists, name maps, links and message ids.
#include "model_fixture.h"

#include "foundation/zv2file.h"
#include "simulation/modelmanager/zvmodel_world.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using mmtest::Description;
using mmtest::Information;
using mmtest::Object;
using mmtest::Value;
using zvtest::Narrow;

// Parses one information record from text into info through the type's reflected properties. Each
// call gets a fresh link context, so one read's link errors do not carry into the next, and a
// failed read is reported without stopping the test.
void ReadInformation(const std::string& text, modelinformation& info)
{
    zvlink_context context;
    EXPECT_TRUE(zv2file::ReadText(zvstring(text.c_str()), {modelinformation::StaticTypeInfo(), &info}, context));
}

// A model with the maps and link context a load sets up.
struct linked_model
{
    // Besides the manager, this struct keeps the name maps and link context alive after Load
    // returns, so tests can call the resolvers against the maps the load filled.
    zvmodelmanager model;
    zvmodel_name_maps maps;
    zvlink_context context;

    bool Load(const std::string& path, const std::string& text)
    {
        zvtest::WriteFile(path, text);
        // The context has to point at the maps before LoadDescription runs, because objects are
        // entered into the maps and their links resolved during the load itself.
        model.PrepareLinkContext(maps, context);
        const bool read = model.LoadDescription(zvstring(path.c_str()), context);
        // Link failures such as duplicate or missing names are recorded on the context, not in
        // LoadDescription's return value, so they are folded into the model's error word here; the
        // read can still succeed.
        model.error |= context.error ? 1 : 0;
        return read;
    }
};

template <typename T, typename L>
T* At(L& list, int64 index)
{
    // dynamic_cast yields nullptr when the element is not a T, which is why the tests assert
    // non-null before dereferencing the result.
    return dynamic_cast<T*>(list[index]);
}

TEST(ModelInformation, CategoryWordFollowsTheBooleans)
{
    // Turns on every category boolean. Autopilot is written in capitals, so the full word also
    // checks that the value is matched without regard to case.
    const std::string every =
        "<[bool][Helicopter][true]>\n<[bool][Quadcopter][true]>\n<[bool][Airplane][true]>\n<[bool][Glider][true]>\n"
        "<[bool][FloatPlane][true]>\n<[bool][Jet][true]>\n<[bool][ScaleModel][true]>\n<[bool][TrueScale][true]>\n"
        "<[bool][Aerobatic][true]>\n<[bool][Special][true]>\n<[bool][Gear][true]>\n<[bool][Retracts][true]>\n"
        "<[bool][Flaps][true]>\n<[bool][GliderEngine][true]>\n<[bool][ThrustReverse][true]>\n"
        "<[bool][AutoThrottle][true]>\n<[bool][Autopilot][TRUE]>\n";
    const struct
    {
        std::string body;
        // The category word ComputeCategoryFlags is expected to produce for the body above it.
        uint32 word;
    } cases[] = {
        {"", 0x20101},
        {"<[bool][Helicopter][True]>\n", 0x20103},
        {"<[bool][Helicopter][1]>\n", 0x20101},
        {"<[bool][Airplane][false]>\n<[bool][Gear][no]>\n<[bool][Autopilot][yes]>\n", 0},
        {"<[bool][Jet][tRuE]>\n<[bool][Flaps][true]>\n", 0x20101 | 0x10 | 0x2000},
        {every, 0x3FDFF},
    };
    for (const auto& c : cases)
    {
        modelinformation info;
        ReadInformation(Information(c.body), info);
        EXPECT_EQ(info.ComputeCategoryFlags(), c.word) << c.body;
    }

    zvmodelmanager fresh;
    // The manager reports its stored category_flags rather than computing from its information
    // record, which is why a fresh manager gives 1 and not the 0x20101 that default information
    // computes to.
    EXPECT_EQ(fresh.GetCategoryFlags(), 1u);
}

TEST(ModelInformation, DefaultsVectorListsAndAccessors)
{
    const modelinformation defaults;
    EXPECT_EQ(defaults.Version, 100);
    EXPECT_EQ(defaults.MaximumSpeed, 50.0);
    EXPECT_EQ(defaults.MaximumAltitude, 8534.4);
    EXPECT_EQ(defaults.CruiseAltitude, 6096.0);
    EXPECT_EQ(defaults.RudderGain, 1.0);
    EXPECT_EQ(defaults.span_maximum, -1000.0);
    zvtypeinfo* type = modelinformation::StaticTypeInfo();
    // The tests reach properties by index, so adding or reordering information properties changes
    // these positions: 57 in all, ContactSpheres at 1 and RudderGain at 56.
    ASSERT_EQ(type->properties.count, 57);
    EXPECT_EQ(Narrow(zvstring(type->properties[1]->name)), "ContactSpheres");
    EXPECT_EQ(Narrow(type->properties[1]->GetTypeName()), "list_vector4_float64");
    EXPECT_EQ(Narrow(zvstring(type->properties[56]->name)), "RudderGain");

    modelinformation read;
    ReadInformation(Information(
        "<[list_vector4_float64][ContactSpheres][(1 0 -1 0.3) (2.5 0 -1 0.25)]>\n"
        "<[float64][MinimumSpeed][11]>\n<[float64][ApproachSpeed][12]>\n<[float64][CruiseSpeed][13]>\n"
        "<[float64][MaximumSpeed][14]>\n<[float64][CruiseMachNumber][0.5]>\n<[float64][MaximumMachNumber][0.6]>\n"
        "<[float64][MaximumAltitude][3000]>\n<[vector2_float64][NormalSpeedRange][1 2]>\n"
        "<[vector2_float64][CautionSpeedRange][3 4]>\n<[vector2_float64][FlapSpeedRange][5 6]>\n"
        "<[bool][Helicopter][true]>\n<[string8][Pilot][pete]>\n"),
                    read);
    ASSERT_EQ(read.ContactSpheres.count, 2);
    EXPECT_EQ(read.ContactSpheres[1].x, 2.5);
    EXPECT_EQ(read.ContactSpheres[1].w, 0.25);

    // Builds the expected list text by wrapping each sphere in parentheses and adding a trailing
    // space, e.g. "(1 0 -1 0.3) (2.5 0 -1 0.25) ".
    zvstring expected;
    for (const zvvector4d& sphere : read.ContactSpheres)
    {
        expected += '(';
        zvvalue_codec<zvvector4d>::WriteText(expected, sphere);
        expected += zvstring_literal(") ");
    }
    zvstring written;
    type->properties[1]->WriteText(written, &read);
    EXPECT_EQ(Narrow(written), Narrow(expected));

    zvmodelmanager model;
    // std::move(read) does not refresh category_flags, so the word is stored by hand first.
    // Otherwise GetCategoryFlags would not report the Helicopter bit (0x20103).
    read.category_flags = read.ComputeCategoryFlags();
    model.information = std::move(read);
    EXPECT_EQ(model.information.ContactSpheres.count, 2);
    EXPECT_EQ(Narrow(model.information.Pilot), "pete");
    EXPECT_EQ(model.GetCategoryFlags(), 0x20103u);
    EXPECT_EQ(model.GetMinimumSpeed(), 11.0);
    EXPECT_EQ(model.GetApproachSpeed(), 12.0);
    EXPECT_EQ(model.GetCruiseSpeed(), 13.0);
    EXPECT_EQ(model.GetMaximumSpeed(), 14.0);
    EXPECT_EQ(model.GetCruiseMachNumber(), 0.5);
    EXPECT_EQ(model.GetMaximumMachNumber(), 0.6);
    EXPECT_EQ(model.GetMaximumAltitude(), 3000.0);
    EXPECT_EQ(model.GetNormalSpeedRange().x, 1.0);
    EXPECT_EQ(model.GetNormalSpeedRange().y, 2.0);
    EXPECT_EQ(model.GetCautionSpeedRange().x, 3.0);
    EXPECT_EQ(model.GetCautionSpeedRange().y, 4.0);
    EXPECT_EQ(model.GetFlapSpeedRange().x, 5.0);
    EXPECT_EQ(model.GetFlapSpeedRange().y, 6.0);
}

TEST(ModelDescription, ListsRoundTripThroughEveryFileForm)
{
    zvtypeinfo* type = zvmodelmanager::StaticTypeInfo();
    EXPECT_EQ(Narrow(zvstring(type->name)), "modelmanager");
    const char* names[] = {"DynamicObjects", "GraphicObjects", "ControlObjects", "SoundObjects"};
    const char* type_names[] = {"pointer_list_zvuniverse", "pointer_list_graphics", "pointer_list_zvcontrol",
                                "pointer_list_zvsound"};
    ASSERT_EQ(type->properties.count, 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(Narrow(zvstring(type->properties[i]->name)), names[i]);
        EXPECT_EQ(Narrow(type->properties[i]->GetTypeName()), type_names[i]);
        // All four list properties must carry the same flag bit.
        EXPECT_TRUE(type->properties[i]->flags & 0x100000);
    }

    // The type's own creation makes a complete model manager.
    std::unique_ptr<zvmodelmanager> made(static_cast<zvmodelmanager*>(type->createobject()));
    ASSERT_TRUE(made);
    EXPECT_NE(made->aircraft_element, nullptr);
    EXPECT_NE(made->graphics_aircraft, nullptr);

    zvmodelmanager source;
    // An empty context suffices here because these objects have no links to resolve.
    zvlink_context none;
    zvtest::WriteFile("mm_forms.zvd",
                      Description(Object("mm_probe", "p1", Value("float64", "Value", "2.5")) + Object("mm_probe", "p2"),
                                  Object("mm_display", "g", Value("float64", "Level", "4")),
                                  Object("mm_switch", "s", Value("float64", "Level", "5")),
                                  Object("mm_buzzer", "z", Value("float64", "Volume", "6"))));
    ASSERT_TRUE(source.LoadDescription("mm_forms.zvd", none));
    ASSERT_EQ(source.DynamicObjects.count, 2);
    for (int i = 0; i < 4; ++i)
    {
        zvstring text;
        type->properties[i]->WriteText(text, &source);
        // WriteText on a pointer list emits "no conversion defined " once per element: twice for
        // the two dynamic objects and once for each other list.
        EXPECT_EQ(Narrow(text), i == 0 ? "no conversion defined no conversion defined " : "no conversion defined ");
    }

    zvslist<uint8> bytes;
    ASSERT_TRUE(zv2file::SaveTextFile("mm_forms_text.zvd", type, &source));
    // The two binary saves differ only in the boolean argument. All three files must load back
    // with the same counts, names and values.
    ASSERT_TRUE(zv2file::SaveBinaryFile(bytes, "mm_forms_binary.zvd", type, &source, false, zvstring()));
    ASSERT_TRUE(zv2file::SaveBinaryFile(bytes, "mm_forms_packed.zvd", type, &source, true, zvstring()));
    for (const char* path : {"mm_forms_text.zvd", "mm_forms_binary.zvd", "mm_forms_packed.zvd"})
    {
        SCOPED_TRACE(path);
        zvmodelmanager loaded;
        zvlink_context context;
        ASSERT_TRUE(loaded.LoadDescription(path, context));
        ASSERT_EQ(loaded.DynamicObjects.count, 2);
        ASSERT_EQ(loaded.GraphicObjects.count, 1);
        ASSERT_EQ(loaded.ControlObjects.count, 1);
        ASSERT_EQ(loaded.SoundObjects.count, 1);
        ASSERT_NE(At<mm_probe>(loaded.DynamicObjects, 0), nullptr);
        EXPECT_EQ(Narrow(loaded.DynamicObjects[0]->Name), "p1");
        EXPECT_EQ(Narrow(loaded.DynamicObjects[1]->Name), "p2");
        EXPECT_EQ(At<mm_probe>(loaded.DynamicObjects, 0)->Value, 2.5);
        ASSERT_NE(At<mm_display>(loaded.GraphicObjects, 0), nullptr);
        EXPECT_EQ(Narrow(loaded.GraphicObjects[0]->Name), "g");
        EXPECT_EQ(At<mm_display>(loaded.GraphicObjects, 0)->Level, 4.0);
        ASSERT_NE(At<mm_switch>(loaded.ControlObjects, 0), nullptr);
        EXPECT_EQ(Narrow(loaded.ControlObjects[0]->Name), "s");
        EXPECT_EQ(At<mm_switch>(loaded.ControlObjects, 0)->Level, 5.0);
        ASSERT_NE(At<mm_buzzer>(loaded.SoundObjects, 0), nullptr);
        EXPECT_EQ(Narrow(loaded.SoundObjects[0]->Name), "z");
        EXPECT_EQ(At<mm_buzzer>(loaded.SoundObjects, 0)->Volume, 6.0);
    }
}

TEST(ModelMessageIds, IdsFollowTheNameOrderAndTheModelGroup)
{
    zvmodelmanager model;
    // model_id feeds the upper half of each id: group (model_id + 1) << 16 plus 0x400 plus the
    // name's first-seen index, e.g. model 0 and "b.R" (index 1) give 0x10401.
    model.model_id = 0;
    const struct
    {
        const char* name;
        uint32 id;
    } cases[] = {
        {"a.Output", 0x10400}, {"b.R", 0x10401}, {"a.Output", 0x10400}, {"1abc", 0},
        {"_x", 0},             {"", 0},          {"Zed", 0x10402},      {"b.R", 0x10401},
    };
    for (const auto& c : cases)
        EXPECT_EQ(model.GetMessageId(zvstring(c.name)), c.id) << c.name;
    // Only the three accepted names are kept, in first-request order, so the ids follow that
    // order.
    ASSERT_EQ(model.variable_names.count, 3);
    EXPECT_EQ(Narrow(model.variable_names[0]), "a.Output");
    EXPECT_EQ(Narrow(model.variable_names[1]), "b.R");
    EXPECT_EQ(Narrow(model.variable_names[2]), "Zed");

    zvmodelmanager never_loaded;
    // A fresh manager has model_id -1, so its group is 0 and the first name gets just 0x400. After
    // model_id changes to 3, "b.R" keeps index 1 but moves to group 4 (0x40401).
    EXPECT_EQ(never_loaded.GetMessageId(zvstring("first")), 0x400u);
    model.model_id = 3;
    EXPECT_EQ(model.GetMessageId(zvstring("b.R")), 0x40401u);
}

TEST(ModelLinks, NamesResolveWithinTheirOwnList)
{
    // Captures log output to this file so the tests can count the error lines and read their tags.
    zvtest::log_capture log("mm_links.log");
    linked_model m;
    auto* hull = new zvxglgeometry();
    hull->name = zvstring("hull");
    m.model.model_scene.geometry_list.Append(hull);
    // Two dynamic objects share the name "a". The fourth Description argument holds the control
    // objects; it is empty here, and the last argument holds the sound objects.
    const std::string text = Description(
        Object("mm_probe", "a", Value("float64", "Value", "1")) + Object("mm_probe", "a", Value("float64", "Value", "2")) +
            Object("mm_probe", "b", Value("zvgetinput<double>", "Source", "a.Value")) +
            Object("mm_probe", "c", Value("zvgetinput<double>", "Source", "a.Value[2]")) +
            Object("mm_probe", "d",
                   Value("pointer", "Peer", "b") + Value("zvmessagepumpid", "OutputId", "b.Output")) +
            Object("mm_probe", "e", Value("float64", "Value", "9")),
        Object("mm_display", "g",
               Value("zvgetinput<double>", "Source", "e") + Value("list_pointer", "GeometryList", "hull")) +
            Object("mm_display", "h",
                   Value("float64", "Level", "7") + Value("list_pointer", "GeometryList", "x") +
                       Value("zvmessagepumpid", "PositionId", "b.Output")),
        "", Object("mm_buzzer", "y", Value("float64", "Volume", "3")) +
                Object("mm_buzzer", "z", Value("zvgetinput<double>", "Source", "y.Volume")));
    ASSERT_TRUE(m.Load("mm_links.zvd", text));

    // The duplicate is reported once, with an ERROR prefix, under the zvmodelmanager tag, and it
    // sets the model's error word through linked_model::Load.
    EXPECT_EQ(log.Count("duplicate object 'a'\n"), 1);
    EXPECT_EQ(log.Count("ERROR:  duplicate object 'a'\n"), 1);
    int tagged = 0;
    for (const zvtest::log_line& line : log.Lines())
        if (line.text == "ERROR:  duplicate object 'a'")
            tagged += line.tag == "zvmodelmanager";
    EXPECT_EQ(tagged, 1);
    EXPECT_EQ(m.model.error, 1);

    // Both "a" objects stay in the list, so b, c and d sit at indices 2, 3 and 4.
    auto* b = At<mm_probe>(m.model.DynamicObjects, 2);
    auto* c = At<mm_probe>(m.model.DynamicObjects, 3);
    auto* d = At<mm_probe>(m.model.DynamicObjects, 4);
    EXPECT_EQ(b->Source.Get(), 1.0);  // the first of the two "a"
    // The "[2]" suffix does not change the target: c still reads the first "a" Value.
    EXPECT_EQ(c->Source.Get(), 1.0);
    EXPECT_EQ(d->Peer, b);
    // Message-id links go through GetMessageId. With the default model_id of -1, "b.Output" is the
    // first name and gets 0x400.
    EXPECT_EQ(d->OutputId, m.model.GetMessageId(zvstring("b.Output")));
    EXPECT_EQ(d->OutputId, 0x400u);
    // h's PositionId also names "b.Output" and reuses its id, so only one name is stored.
    EXPECT_EQ(m.model.variable_names.count, 1);

    auto* g = At<mm_display>(m.model.GraphicObjects, 0);
    auto* h = At<mm_display>(m.model.GraphicObjects, 1);
    EXPECT_TRUE(g->Source.IsUnconnected());  // the graphics map holds no elements
    // Each of these errors appears exactly once. The object and geometry lookups log under
    // zvfile_properties, as the loop below checks.
    for (const char* line : {"ERROR:  object 'e' not found\n", "ERROR:  property 'e' not found\n",
                             "ERROR:  geometry 'x' not found\n"})
        EXPECT_EQ(log.Count(line), 1) << line;
    for (const zvtest::log_line& line : log.Lines())
    {
        if (line.text == "ERROR:  object 'e' not found" || line.text == "ERROR:  geometry 'x' not found")
        {
            EXPECT_EQ(line.tag, "zvfile_properties");
        }
    }
    // "hull" resolves through the scene's geometry list, which was filled before Load. The unknown
    // "x" leaves h's list empty, not holding a null entry.
    ASSERT_EQ(g->GeometryList.count, 1);
    EXPECT_EQ(g->GeometryList[0], hull);
    EXPECT_EQ(h->GeometryList.count, 0);
    EXPECT_EQ(h->PositionId, 0x400u);

    auto* z = At<mm_buzzer>(m.model.SoundObjects, 1);
    // Sound links resolve against sound objects: z reads y's Volume of 3.
    EXPECT_EQ(z->Source.Get(), 3.0);

    // Direct use of the resolvers on the filled maps.
    const zvproperty_qualified indexed = m.model.ResolveLink<zvuniverse>(m.maps.dynamics, zvstring("e.Value[2]"));
    ASSERT_NE(indexed.property, nullptr);
    EXPECT_EQ(Narrow(zvstring(indexed.property->name)), "Value");
    EXPECT_EQ(indexed.object, m.model.DynamicObjects[5]);
    const zvproperty_qualified bare = m.model.ResolveLink<zvuniverse>(m.maps.dynamics, zvstring("a"));
    // The error count of 1 shows this call is the first to log the missing property: a name with
    // no dot is looked up as a property on the object of the same name.
    EXPECT_EQ(bare.property, nullptr);  // object a has no property "a"
    EXPECT_EQ(bare.object, m.model.DynamicObjects[0]);
    EXPECT_EQ(log.Count("ERROR:  property 'a' not found\n"), 1);
    const zvproperty_qualified named = m.model.ResolveLink<zvuniverse>(m.maps.dynamics, zvstring("Name"));
    // "Name" is taken as an object name, and no object has that name, so nothing resolves.
    EXPECT_EQ(named.object, nullptr);
    const zvtyped_pointer found = m.model.FindObject<graphics>(m.maps.graphics_objects, zvstring("h"));
    EXPECT_EQ(found.object, h);
    EXPECT_EQ(found.type, mm_display::StaticTypeInfo());
    // Each map holds only its own list: b is a dynamic object, so the graphics map does not find
    // it.
    EXPECT_EQ(m.model.FindObject<graphics>(m.maps.graphics_objects, zvstring("b")).object, nullptr);
    EXPECT_EQ(m.model.FindGeometry(zvstring("hull")), hull);
}

TEST(ModelManager, ConstructionHandsOutTheProcessWideNavigation)
{
    int stand_in = 0;
    // The address is only compared and never dereferenced, so any object works as a distinct
    // pointer value.
    auto* navigation = reinterpret_cast<zvnavigation*>(&stand_in);
    // The static Navigation is read when a manager is constructed. It is reset right after so that
    // later managers, such as plain below, get nullptr.
    zvmodelmanager::Navigation = navigation;
    zvmodelmanager model;
    zvmodelmanager::Navigation = nullptr;
    EXPECT_EQ(zvmodel_world::Navigation(model.aircraft_element), navigation);
    EXPECT_EQ(model.graphics_aircraft->navigation, navigation);
    EXPECT_EQ(model.model_id, -1);
    EXPECT_EQ(model.verbose, 1);
    EXPECT_EQ(model.bounding_radius, 1.0);
    EXPECT_EQ(model.message_pump.count, 0);

    zvmodelmanager plain;
    EXPECT_EQ(zvmodel_world::Navigation(plain.aircraft_element), nullptr);
    int target = 0;
    auto* link = reinterpret_cast<zvrenderer_framebuffer*>(&target);
    // The link is passed to the graphics aircraft as given; the test compares it only by pointer.
    plain.SetGraphicsAircraftLink(link);
    EXPECT_EQ(plain.graphics_aircraft->scene_link, link);
    plain.SetChanged();
    EXPECT_EQ(plain.changed, 1);
}

// Fills every list of the model with test objects and a monitoring element in the middle.
void Populate(zvmodelmanager& model)
{
    auto make_probe = [](const char* name) {
        auto* probe = new mm_probe();
        probe->Name = zvstring(name);
        return probe;
    };
    model.DynamicObjects.Append(make_probe("p1"));
    model.monitoring = zvmodel_world::CreateMonitoring();
    // The element belongs to model.monitoring, not to the test fixture, so no entry for it appears
    // in the recorded deletion order.
    model.DynamicObjects.Append(zvmodel_world::MonitoringElement(model.monitoring));
    model.DynamicObjects.Append(make_probe("p2"));
    model.absorbed_objects.Append(make_probe("q"));
    auto* display = new mm_display();
    display->Name = zvstring("g");
    model.GraphicObjects.Append(display);
    auto* buzzer = new mm_buzzer();
    buzzer->Name = zvstring("z");
    model.SoundObjects.Append(buzzer);
    auto* control = new mm_switch();
    control->Name = zvstring("s");
    model.ControlObjects.Append(control);
}

TEST(ModelManager, DestructionAndClearDeleteEveryObjectOnceInOrder)
{
    // Expected deletion order: dynamic objects in list order, then absorbed objects, then
    // graphics, sound and control, regardless of the order Populate appended them in.
    const std::vector<std::string> order = {"element p1", "element p2", "element q", "graphics g", "sound z",
                                            "control s"};
    mmtest::Deleted().clear();
    {
        zvmodelmanager model;
        Populate(model);
    }
    EXPECT_EQ(mmtest::Deleted(), order);

    mmtest::Deleted().clear();
    zvmodelmanager model;
    Populate(model);
    model.Clear();
    EXPECT_EQ(mmtest::Deleted(), order);
    EXPECT_EQ(model.DynamicObjects.count, 0);
    EXPECT_EQ(model.absorbed_objects.count, 0);
    EXPECT_EQ(model.GraphicObjects.count, 0);
    EXPECT_EQ(model.SoundObjects.count, 0);
    EXPECT_EQ(model.ControlObjects.count, 0);
    EXPECT_EQ(model.monitoring, nullptr);
    // A second Clear must delete nothing more, since the lists are empty and monitoring is null.
    model.Clear();
    EXPECT_EQ(mmtest::Deleted().size(), order.size());
}
}  // namespace
