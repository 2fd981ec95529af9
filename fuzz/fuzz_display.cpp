// Cockpit display classes on the display recorder. The input picks a class and a screen number,
// with or without a navigation object, and binds inputs by their index among the names of the
// class's reader tables (and the class's input properties) to numbers or texts; then a few frames are
// recorded and the first painted on the painter. A frame that records a coordinate that is not
// finite, leaves a push without its pop or never ends (more operations than any screen draws)
// aborts, as the sanitizers do for undefined behaviour.
//
// Layout: class (1 byte), screen (int16), options (1 byte: bit 0 navigation, bits 1-2 frames - 1),
// then records to the end: kind (1 byte; bit 0 a text), index (uint16), and for a number 8 bytes
// of a float64, for a text a length (uint16) and that many bytes, one unit each.
#include "display_classes.h"
#include "displays/display_frame.h"
#include "map_test_support.h"
#include "paint/zvgraphics_aircraft.h"
#include "paint/zvpaint.h"
#include "zvfuzz_renderer.h"
#include "zvfuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
struct world
{
    map_navigation_ptr navigation = MapNavigationAt({30000, 40000});
    zvgraphics_aircraft context{nullptr};
    zvpaint* painter = nullptr;
    // The names the records index, per class in the order of display_classes::All: each class's
    // own tables, so that an input means the same in every run whatever was drawn before.
    std::vector<std::vector<uint64>> names;
};

// More operations than any screen draws in a frame: a loop that does not end.
constexpr size_t kRunawayOperations = 200000;

// The name hashes of every class's reader tables.
std::vector<std::vector<uint64>> KnownNames()
{
    std::vector<std::vector<uint64>> names;
    for (const display_classes::display_class& c : display_classes::All())
    {
        names.emplace_back();
        for (const display_frame::input_name& name : c.names())
            names.back().push_back(name.hash);
    }
    return names;
}

// Made once per process: a navigation object with a navaid of each kind and a route leg near the
// aircraft, and a painter on the recording renderer.
world& World()
{
    static world* made = [] {
        zvfuzz::Folder();
        std::filesystem::create_directories(zvfuzz::Folder() + "/texture");
        zvfuzz::UseNullRenderer();
        auto* w = new world;
        const zvvector2d at = w->navigation->GetMapPosition();
        const float64 mile = 1852 / zvgeo::MapUnitLength(at.y);
        AddRecord(w->navigation->GetNDBs(), "NDB", {at.x + mile, at.y});
        AddRecord(w->navigation->GetVORs(), "VOR", {at.x - mile, at.y});
        AddRecord(w->navigation->GetAirports(), "ARP", {at.x, at.y + mile});
        AddRecord(w->navigation->GetWaypoints(), "WPT", {at.x, at.y - mile});
        zvnav_route_path_element& leg = w->navigation->GetRoute().Path.AppendNew();
        leg.StartPoint = {at.x - mile, at.y + 2 * mile};
        leg.EndPoint = {at.x + mile, at.y + 2 * mile};
        w->context.navigation = w->navigation.get();
        w->painter = new zvpaint(zvstring("en"), false);
        auto* renderer = dynamic_cast<recording_renderer*>(zvrenderer::Current());
        zvrenderer_viewport record;
        record.width = 512;
        record.height = 512;
        record.aspect = 1;
        w->painter->BeginTarget(&renderer->view_block, record);
        w->names = KnownNames();
        return w;
    }();
    return *made;
}

struct bytes
{
    const uint8_t* data;
    size_t size;

    template <typename T>
    T Take()
    {
        T value{};
        const size_t n = size < sizeof(T) ? size : sizeof(T);
        std::memcpy(&value, data, n);
        data += n;
        size -= n;
        return value;
    }
};

[[noreturn]] void Fault(const display_classes::display_class& c, int32 screen, const std::string& what)
{
    std::fprintf(stderr, "%s screen %d: %s\n", c.type, int(screen), what.c_str());
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    world& w = World();
    bytes in{data, size};
    const std::vector<display_classes::display_class>& classes = display_classes::All();
    const size_t class_index = in.Take<uint8_t>() % classes.size();
    const display_classes::display_class& c = classes[class_index];
    const int32 screen = in.Take<int16_t>();
    const uint8_t options = in.Take<uint8_t>();
    const int frames = 1 + ((options >> 1) & 3);

    const zvtyped_pointer made = graphics::StaticTypeInfo()->CreateObjectByName(zvstring(c.type));
    if (!made.object)
        Fault(c, screen, "not registered");
    std::unique_ptr<graphics> object(static_cast<graphics*>(made.object));
    display_classes::SetScreen(*object, screen);
    object->graphics_aircraft = (options & 1) ? &w.context : nullptr;
    object->LoadResources(zvstring());

    const std::vector<uint64>& names = w.names[class_index];
    const display_classes::input_properties properties = display_classes::InputProperties(*object);
    zvslist<graphics_animation_display_input>* inputs = display_classes::InputsOf(*object);
    const size_t listed = inputs ? names.size() : 0;
    const size_t choices = listed + properties.numbers.size() + properties.texts.size();
    while (in.size > 0 && choices > 0)
    {
        const uint8_t kind = in.Take<uint8_t>();
        const size_t index = in.Take<uint16_t>() % choices;
        float64 number = 0;
        zvstring text;
        if (kind & 1)
        {
            const size_t length = in.Take<uint16_t>();
            const size_t taken = length < in.size ? length : in.size;
            text = zvstring(reinterpret_cast<const char*>(in.data), int64(taken));
            in.data += taken;
            in.size -= taken;
        }
        else
        {
            number = in.Take<float64>();
        }
        if (index < listed)
        {
            graphics_animation_display_input& input = *graphics_animation_display_input::AppendToList(*inputs);
            input.Name.hash = names[index];
            input.Input.SetConstant(number);
            if (kind & 1)
                input.InputText.SetConstant(text);
        }
        else if (index < listed + properties.numbers.size())
        {
            properties.numbers[index - listed]->SetConstant(number);
        }
        else
        {
            properties.texts[index - listed - properties.numbers.size()]->SetConstant(text);
        }
    }

    for (int frame = 0; frame < frames; ++frame)
    {
        display_recorder recorder;
        recorder.op_limit = kRunawayOperations;
        try
        {
            c.record(*object, recorder);
        }
        catch (const display_recorder::runaway&)
        {
            Fault(c, screen, "a frame draws more than " + std::to_string(kRunawayOperations) + " operations");
        }
        const std::string fault = display_classes::FrameFault(recorder.ops);
        if (!fault.empty())
            Fault(c, screen, fault);
    }
    zvgraphics_render context;
    context.paint = w.painter;
    c.render(*object, context);
    w.painter->Flush();
    if (w.painter->GetStackCount() != 0)
        Fault(c, screen, "the painter's stack is not empty after the frame");
    zvfuzz::ForgetRendererCalls();
    return 0;
}
