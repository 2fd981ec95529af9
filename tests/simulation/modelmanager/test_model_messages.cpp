// Message dispatch with learned receivers, graphics preparation, geometry names and the clean
// configuration.
#include "model_fixture.h"

#include "simulation/modelmanager/zvmodelmanager.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
using mmtest::Calls;
using mmtest::Object;
using mmtest::RegisterNothing;
using mmtest::Value;
using zvtest::Narrow;

// "<name> <id in hex>" per message offered to a counting consumer, in order.
std::vector<std::string>& Offers()
{
    // Function-local static, so every counting consumer in every test appends to the same list;
    // each test or frame clears it before reading.
    static std::vector<std::string> offers;
    return offers;
}

// Records one "<name> <hex id>" line per offer and answers true only when the id is in wanted. For
// example, "g1" offered 0x10400 records "g1 10400" and returns true when wanted holds 0x10400.
bool Offer(const zvstring& name, const std::set<uint32>& wanted, const zvmessagepump_iterator& message)
{
    // A 32-bit id needs at most eight hex digits, so sixteen bytes leave room for the terminator.
    char id[16];
    std::snprintf(id, sizeof(id), "%x", message.Id());
    Offers().push_back(Narrow(name) + " " + id);
    return wanted.count(message.Id()) != 0;
}
}  // namespace

// Graphics double: messages go through Offer, and each preparation step logs a line to Calls so
// the test can check order and arguments.
class msg_display : public graphics
{
    ZV_DECLARE_TYPE(msg_display)
public:
    // The answer given on the first offer of an id decides whether this object stays a receiver
    // for that id; later answers are not consulted (see the dispatch test).
    bool ReceiveMessage(const zvmessagepump_iterator& message) override { return Offer(Name, wanted, message); }
    void Link(const zvstring& model_folder, zvslist<graphics*>& objects) override
    {
        // The list address is printed as a decimal integer so the test can compare it with
        // std::to_string of the manager's own GraphicObjects address.
        Calls().push_back("link " + Narrow(Name) + " " + Narrow(model_folder) + " " +
                          std::to_string(reinterpret_cast<uintptr_t>(&objects)));
    }
    void LoadResources(const zvstring& model_folder) override
    {
        Calls().push_back("resources " + Narrow(Name) + " " + Narrow(model_folder));
    }
    void AddRenderItems(zvslist<graphics_render_item>& items) override
    {
        // Logs the address of the item list it received; the test expects the manager's
        // render_list.
        Calls().push_back("render " + Narrow(Name) + " " + std::to_string(reinterpret_cast<uintptr_t>(&items)));
    }
    // Ids this object answers true for; changing it after an id was learned does not change who
    // receives that id.
    std::set<uint32> wanted;
};

// Sound double that answers offers through the same Offer as the graphics double.
class msg_sound : public zvsound
{
    ZV_DECLARE_TYPE(msg_sound)
public:
    bool ReceiveMessage(const zvmessagepump_iterator& message) override { return Offer(Name, wanted, message); }
    std::set<uint32> wanted;
};

// Control double that answers offers through the same Offer.
class msg_control : public zvcontrol
{
    ZV_DECLARE_TYPE(msg_control)
public:
    bool ReceiveMessage(const zvmessagepump_iterator& message) override { return Offer(Name, wanted, message); }
    std::set<uint32> wanted;
};

// An element that counts its refreshes.
class msg_element : public zvuniverse
{
    // Only Refresh is overridden; Value and Source are registered below so a clean description can
    // write them by name.
    ZV_DECLARE_TYPE(msg_element)
public:
    void Refresh() override { Calls().push_back("refresh " + Narrow(Name)); }
    // Starts at 0.0, which is what the clean-configuration test expects when no clean file exists.
    float64 Value = 0.0;
    zvgetinput<float64> Source;
};

namespace
{
// Registers the two properties under the names "Value" and "Source" that the description files in
// this file use.
void RegisterElement(zvtypeinfo& type)
{
    zvproperties<msg_element>(type).Variable("Value", &msg_element::Value).Variable("Source", &msg_element::Source);
}
}  // namespace

// Each double is registered under its base type; RegisterNothing is used for the doubles that
// expose no properties.
ZV_REGISTER_TYPE(msg_display, graphics, RegisterNothing)
ZV_REGISTER_TYPE(msg_sound, zvsound, RegisterNothing)
ZV_REGISTER_TYPE(msg_control, zvcontrol, RegisterNothing)
ZV_REGISTER_TYPE(msg_element, zvuniverse, RegisterElement)

namespace
{
// Adds a named object that wants the given message ids.
template <typename T, typename B>
T* AddWanting(zvslist<B*>& list, const char* name, std::set<uint32> wanted = {})
{
    // Allocated with new and appended, with no delete here; the list receives the pointer.
    T* object = new T;
    object->Name = zvstring(name);
    object->wanted = std::move(wanted);
    list.Append(object);
    return object;
}

// Forwards one double message per id and returns ForwardMessage's answers.
std::vector<bool> Forward(zvmodelmanager& manager, std::initializer_list<uint32> ids)
{
    // A separate large source pump holds the outgoing messages, so only ForwardMessage puts
    // anything into the manager's own pump.
    zvmessagepump source(1000000, false);
    for (uint32 id : ids)
        source.SendDouble(id, 1.0);
    std::vector<bool> answers;
    // Walks the source from offset 0 until the offset reaches count, forwarding each message under
    // its own id.
    for (zvmessagepump_iterator message(source, 0); message.offset < uint64(source.count); message.Next())
        answers.push_back(manager.ForwardMessage(message.Id(), message));
    return answers;
}

// Four receivers: g1 wants 0x10400, g2 wants 0x10500, s1 wants 0x10400, and c1 wants both.
struct dispatch_model
{
    zvmodelmanager manager;
    dispatch_model()
    {
        // Clears offers left over from earlier tests, since the list is shared.
        Offers().clear();
        AddWanting<msg_display>(manager.GraphicObjects, "g1", {0x10400});
        AddWanting<msg_display>(manager.GraphicObjects, "g2", {0x10500});
        AddWanting<msg_sound>(manager.SoundObjects, "s1", {0x10400});
        AddWanting<msg_control>(manager.ControlObjects, "c1", {0x10400, 0x10500});
    }
    // One frame: forward the ids, dispatch, and return only the offers made during dispatch.
    std::vector<std::string> Frame(std::initializer_list<uint32> ids)
    {
        Offers().clear();
        Forward(manager, ids);
        manager.DispatchMessages();
        return Offers();
    }
};

TEST(ModelMessages, ReceiversAreLearnedFromTheFirstMessageOfAnId)
{
    dispatch_model model;
    // Nobody takes 0x10600: offered to everyone once (graphics, sounds, controls), then to nobody.
    EXPECT_EQ(model.Frame({0x10600}), (std::vector<std::string>{"g1 10600", "g2 10600", "s1 10600", "c1 10600"}));
    // Two copies of 0x10600 in the next frame give no offers at all: the id is learned as having
    // no receivers.
    EXPECT_TRUE(model.Frame({0x10600, 0x10600}).empty());

    // 0x10400 and 0x10500 share a bucket but keep their own receivers.
    EXPECT_EQ(model.Frame({0x10400, 0x10500}),
              (std::vector<std::string>{"g1 10400", "g2 10400", "s1 10400", "c1 10400", "g1 10500", "g2 10500",
                                        "s1 10500", "c1 10500"}));
    // With receivers learned, each message goes only to its takers, still in graphics, sounds,
    // controls order: g2 and c1 for 0x10500, then g1, s1 and c1 for 0x10400.
    EXPECT_EQ(model.Frame({0x10500, 0x10400}),
              (std::vector<std::string>{"g2 10500", "c1 10500", "g1 10400", "s1 10400", "c1 10400"}));

    // Taken once means delivered always, even when the answer turns false; a late wish is never asked.
    for (msg_display* display : {static_cast<msg_display*>(model.manager.GraphicObjects.items[0]),
                                 static_cast<msg_display*>(model.manager.GraphicObjects.items[1])})
        display->wanted = {0x10600};
    // g2 has never taken 0x10400, so only g1, s1 and c1 get it. g1 now answers false yet still
    // receives it, and 0x10600 still reaches nobody.
    EXPECT_EQ(model.Frame({0x10400, 0x10600}), (std::vector<std::string>{"g1 10400", "s1 10400", "c1 10400"}));
    // One entry per distinct id seen (0x10400, 0x10500 and 0x10600), including the id that has no
    // receivers.
    EXPECT_EQ(model.manager.message_receivers.entry_count, 3);
}

TEST(ModelMessages, ForwardAnswersWhetherSomeoneTookTheIdAndThePumpIsEmptied)
{
    dispatch_model model;
    // Both are false on first sight: receivers are learned only during dispatch, and nobody wants
    // 0x10700.
    EXPECT_EQ(Forward(model.manager, {0x10400, 0x10700}), (std::vector<bool>{false, false}));
    // Forwarded messages wait in the manager's pump until DispatchMessages.
    EXPECT_GT(model.manager.message_pump.count, 0);
    model.manager.DispatchMessages();
    EXPECT_EQ(model.manager.message_pump.count, 0);
    const uint64 capacity = model.manager.message_pump.capacity;
    EXPECT_GT(capacity, 0u);
    // Now 0x10400 has learned receivers and answers true, while 0x10700 is learned as empty and
    // stays false.
    EXPECT_EQ(Forward(model.manager, {0x10400, 0x10700}), (std::vector<bool>{true, false}));
    model.manager.DispatchMessages();
    EXPECT_EQ(model.manager.message_pump.count, 0);
    // Capacity is unchanged after a second frame, so the pump is reused rather than regrown.
    EXPECT_EQ(model.manager.message_pump.capacity, capacity);

    // The pump refuses what would pass its 200000 bytes; the refused message is not delivered.
    zvmessagepump source(1000000, false);
    // 120000 bytes each: the first fits under 200000, but both together (240000) do not, so
    // 0x10500 is refused.
    std::vector<uint8> bytes(120000, 7);
    source.SendBytes(0x10400, bytes.data(), uint32(bytes.size()));
    source.SendBytes(0x10500, bytes.data(), uint32(bytes.size()));
    for (zvmessagepump_iterator message(source, 0); message.offset < uint64(source.count); message.Next())
        model.manager.ForwardMessage(message.Id(), message);
    Offers().clear();
    model.manager.DispatchMessages();
    // Only 0x10400 is delivered, to the three receivers learned in the earlier frames.
    EXPECT_EQ(Offers(), (std::vector<std::string>{"g1 10400", "s1 10400", "c1 10400"}));
}

TEST(ModelMessages, ManyIdsAreAllFoundAgain)
{
    zvmodelmanager manager;
    // 256 buckets against 2000 ids, so each bucket must hold many ids and still find each one.
    EXPECT_EQ(manager.message_receivers.bucket_count, 256);
    std::set<uint32> wanted;
    for (uint32 k = 0; k < 2000; ++k)
        wanted.insert(0x20000 + k * 3);
    AddWanting<msg_sound>(manager.SoundObjects, "s", wanted);
    zvmessagepump source(1000000, false);
    for (uint32 id : wanted)
        source.SendSignal(id);
    for (zvmessagepump_iterator message(source, 0); message.offset < uint64(source.count); message.Next())
        manager.ForwardMessage(message.Id(), message);
    manager.DispatchMessages();
    // Exactly one entry per distinct id, with no duplicates from collisions.
    EXPECT_EQ(manager.message_receivers.entry_count, 2000);
    for (uint32 id : wanted)
    {
        const zvmessage_receivers* entry = manager.message_receivers.Find(id);
        ASSERT_NE(entry, nullptr) << id;
        EXPECT_EQ(entry->id, id);
        // The single sound object s is the only receiver recorded for each id.
        EXPECT_EQ(entry->sound_receivers.count, 1);
    }
    // 0x20001 lies between two sent ids but was never sent, so Find must return null.
    EXPECT_EQ(manager.message_receivers.Find(0x20001), nullptr);
}

TEST(ModelMessages, PrepareGraphicsLinksLoadsAndAddsEachObjectOnceInOrder)
{
    zvmodelmanager manager;
    // The trailing slash is passed unchanged to Link and LoadResources, as the expected strings
    // show.
    manager.folder = zvstring("planes/cub/");
    AddWanting<msg_display>(manager.GraphicObjects, "a");
    AddWanting<msg_display>(manager.GraphicObjects, "b");
    Calls().clear();
    // Each object is linked, loaded and added in turn before the next object starts, rather than
    // all links first.
    manager.PrepareGraphics();
    // The manager passes its own GraphicObjects to Link and its own render_list to AddRenderItems;
    // the addresses prove that.
    const std::string objects = std::to_string(reinterpret_cast<uintptr_t>(&manager.GraphicObjects));
    const std::string items = std::to_string(reinterpret_cast<uintptr_t>(&manager.render_list));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"link a planes/cub/ " + objects, "resources a planes/cub/",
                                                 "render a " + items, "link b planes/cub/ " + objects,
                                                 "resources b planes/cub/", "render b " + items}));
}

// A description with its graphics list first, so reading order puts the graphics names first.
std::string GraphicsFirst(const std::string& graphics_objects, const std::string& dynamics)
{
    // Nested "<[type][name][]" blocks closed by ">": a file holding the model manager, which holds
    // its graphics list and then its dynamics list.
    return "<[file][][]\n<[modelmanager][][]\n"
           "<[pointer_list_graphics][GraphicObjects][]\n" + graphics_objects + ">\n"
           "<[pointer_list_zvuniverse][DynamicObjects][]\n" + dynamics + ">\n>\n";
}

std::string Folder(const std::string& name)
{
    // Relative to the working directory and removed first, so files from an earlier run cannot
    // leak in.
    const std::string folder = "mm_msg_" + name + "/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

std::vector<std::string> Narrowed(const zvslist<zvstring>& list)
{
    std::vector<std::string> out;
    for (const zvstring& text : list)
        out.push_back(Narrow(text));
    return out;
}

// Collects the names of the standard description; checks that nothing was linked or initialised.
void CollectAndCheck(const std::string& path)
{
    zvmodelmanager manager;
    // The "stale" entry shows that CollectGeometryNames replaces earlier names instead of
    // appending to them.
    manager.geometry_names.Append(zvstring("stale"));
    manager.CollectGeometryNames(zvstring(path.c_str()));
    zvslist<zvstring> names;
    // The "old" entry shows that GetGeometryNames replaces the caller's list.
    names.Append(zvstring("old"));
    manager.GetGeometryNames(names);
    // The graphics names come first in reading order, duplicates are kept, and then "hull" from
    // the probe's unresolved Hull pointer follows.
    EXPECT_EQ(Narrowed(names), (std::vector<std::string>{"wing", "wing", "hull"}));
    manager.GetGraphicsGeometryNames(names);
    EXPECT_EQ(Narrowed(names), (std::vector<std::string>{"wing", "wing"}));
    EXPECT_EQ(manager.verbose, 0);
    ASSERT_EQ(manager.DynamicObjects.count, 3);
    // Pointers, pump ids and inputs stay unresolved (null, 0, unconnected): names are read without
    // linking.
    auto* probe = static_cast<mm_probe*>(manager.DynamicObjects.items[0]);
    EXPECT_EQ(probe->Hull, nullptr);
    EXPECT_EQ(probe->Peer, nullptr);
    EXPECT_EQ(probe->OutputId, 0u);
    EXPECT_TRUE(probe->Source.IsUnconnected());
    for (zvuniverse* element : manager.DynamicObjects)
    {
        EXPECT_EQ(element->aircraft_link, nullptr);
        EXPECT_EQ(element->telemetry_link, nullptr);
    }
    EXPECT_EQ(manager.telemetry_element, nullptr);
    // The display's PositionId is not resolved either, even though the description names p.Output.
    EXPECT_EQ(static_cast<mm_display*>(manager.GraphicObjects.items[0])->PositionId, 0u);
    // A second call starts from an empty list.
    manager.CollectGeometryNames(zvstring(path.c_str()));
    // A second collection clears first: three and two names, not six and four.
    EXPECT_EQ(manager.geometry_names.count, 3);
    EXPECT_EQ(manager.graphics_geometry_names.count, 2);
}

TEST(ModelMessages, CollectGeometryNamesReadsWithoutLinking)
{
    const std::string folder = Folder("names");
    const std::string path = folder + "plane.zvd";
    // The two displays are both named w and two probes are both named q; collecting must not
    // report these as duplicates.
    zvtest::WriteFile(path, GraphicsFirst(Object("mm_display", "w", Value("list_pointer", "GeometryList", "wing") +
                                                                        Value("zvmessagepumpid", "PositionId", "p.Output")) +
                                              Object("mm_display", "w", Value("list_pointer", "GeometryList", "wing")),
                                          Object("mm_probe", "p",
                                                 Value("pointer", "Hull", "hull") + Value("pointer", "Peer", "q") +
                                                     Value("zvmessagepumpid", "OutputId", "p.Output") +
                                                     Value("zvgetinput<double>", "Source", "q.Value")) +
                                              Object("mm_probe", "q") + Object("mm_probe", "q")));
    Calls().clear();
    {
        // The log is captured only inside this block, so the duplicate count covers just the
        // collection.
        zvtest::log_capture log("mm_msg_names.log");
        CollectAndCheck(path);
        EXPECT_EQ(log.Count("duplicate"), 0);
    }
    // rfind at position 0 is a prefix test: no recorded call may start with "initialise".
    for (const std::string& call : Calls())
        EXPECT_NE(call.rfind("initialise", 0), 0u) << call;

    const std::string empty = folder + "empty.zvd";
    // With an empty graphics list there are no geometry names, yet the probe's plain Value is
    // still read as 2.
    zvtest::WriteFile(empty, GraphicsFirst("", Object("mm_probe", "p", Value("float64", "Value", "2"))));
    zvmodelmanager manager;
    manager.CollectGeometryNames(zvstring(empty.c_str()));
    EXPECT_EQ(manager.geometry_names.count, 0);
    ASSERT_EQ(manager.DynamicObjects.count, 1);
    EXPECT_EQ(static_cast<mm_probe*>(manager.DynamicObjects.items[0])->Value, 2.0);
}

TEST(ModelMessages, CollectGeometryNamesOnAWorkerThread)
{
    // Collects names on a worker thread while the main thread runs fifty forward-and-dispatch
    // frames on a second manager.
    const std::string path = Folder("thread") + "plane.zvd";
    zvtest::WriteFile(path, GraphicsFirst(Object("mm_display", "a", Value("list_pointer", "GeometryList", "wing")) +
                                              Object("mm_display", "b", Value("list_pointer", "GeometryList", "wing")),
                                          Object("mm_probe", "p", Value("pointer", "Hull", "hull"))));
    std::vector<std::string> collected;
    // collected is captured by reference and read only after join.
    std::thread worker([&] {
        zvmodelmanager manager;
        manager.CollectGeometryNames(zvstring(path.c_str()));
        zvslist<zvstring> names;
        manager.GetGeometryNames(names);
        collected = Narrowed(names);
    });
    {
        // main_model is destroyed at the end of this block, possibly while the worker is still
        // collecting.
        zvmodelmanager main_model;
        AddWanting<msg_sound>(main_model.SoundObjects, "s", {0x10400});
        for (int frame = 0; frame < 50; ++frame)
        {
            Forward(main_model, {0x10400});
            main_model.DispatchMessages();
        }
    }
    worker.join();
    EXPECT_EQ(collected, (std::vector<std::string>{"wing", "wing", "hull"}));
}

TEST(ModelMessages, CleanConfigurationOverwritesNamedElementsAndRefreshesAll)
{
    // Runs once with a clean file and once without one; refreshing must happen in both runs.
    for (const bool with_file : {true, false})
    {
        SCOPED_TRACE(with_file);
        // Separate folders, so the run without a file cannot see the file written by the other
        // run.
        const std::string folder = Folder(with_file ? "clean" : "noclean");
        zvmodelmanager manager;
        manager.folder = zvstring(folder.c_str());
        // Folder plus name locate the clean file, cub_clean.zvd.
        manager.name = zvstring("cub");
        msg_element* e = new msg_element;
        e->Name = zvstring("e");
        manager.DynamicObjects.Append(e);
        msg_element* f = new msg_element;
        f->Name = zvstring("f");
        f->Value = 1.0;
        manager.DynamicObjects.Append(f);
        msg_element* x = new msg_element;
        x->Name = zvstring("x");
        // x lives only in absorbed_objects, yet it is still expected to be refreshed.
        manager.absorbed_objects.Append(x);
        // The clean file sets e's Value to 5 and names f.Value as its Source; it also describes z,
        // which the model does not contain.
        if (with_file)
            zvtest::WriteFile(folder + "cub_clean.zvd",
                              mmtest::Description(Object("msg_element", "e",
                                                         Value("float64", "Value", "5") +
                                                             Value("zvgetinput<double>", "Source", "f.Value")) +
                                                  Object("msg_element", "z", Value("float64", "Value", "9"))));
        Calls().clear();
        manager.LoadCleanConfiguration();
        // e takes 5 from the file, or keeps its 0 when there is no file.
        EXPECT_EQ(e->Value, with_file ? 5.0 : 0.0);
        // f is not in the file, so it keeps its 1.
        EXPECT_EQ(f->Value, 1.0);
        // The Source named in the file is not connected: only values are overwritten.
        EXPECT_TRUE(e->Source.IsUnconnected());
        // z is not added and nothing is removed.
        EXPECT_EQ(manager.DynamicObjects.count, 2);
        EXPECT_EQ(manager.absorbed_objects.count, 1);
        // Refreshes cover the dynamic objects in list order, then the absorbed ones, with or
        // without a file.
        EXPECT_EQ(Calls(), (std::vector<std::string>{"refresh e", "refresh f", "refresh x"}));
    }
}
}  // namespace
