/*
 * Supports the graphics tests by registering the fixture types fx_reader and fx_probe under
 * graphics. It gives fx_node_model resolvers that turn "object.property" text and message names
 * into link targets. Each Send helper writes one message into a fresh pump, passes an iterator at
 * its start to the object's ReceiveMessage, and returns what that call reports.
 */
#include "graphics_fixture.h"

#include "part_graphics_support.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <memory>

void fx_reader::RegisterProperties(zvtypeinfo& type)
{
    type.AddInputFloat64("Scalar", zvoffset_of(&fx_reader::Scalar), 0);
    type.AddInputVector3Float64("Vector", zvoffset_of(&fx_reader::Vector), 0);
    type.AddInputMatrix4Float64("Matrix", zvoffset_of(&fx_reader::Matrix), 0);
    type.AddProperty(new zv2propertyinfo_member_input_list("Inputs", 0, zvoffset_of(&fx_reader::Inputs)));
    type.AddListVector2Float64("Map", zvoffset_of(&fx_reader::Map), 0);
}
ZV_REGISTER_TYPE(fx_reader, graphics, fx_reader::RegisterProperties)

fx_node_model::fx_node_model()
{
    // The text is split at its first dot. With no dot or an unknown object name the result is an
    // empty qualified property; otherwise the rest names a property of that object's type.
    context.AddQualifiedResolver(0, [this](const zvstring& text) -> zvproperty_qualified {
        const std::string name = zvtest::Narrow(text);
        const size_t dot = name.find('.');
        auto found = objects.find(name.substr(0, dot));
        if (dot == std::string::npos || found == objects.end())
            return {};
        return {found->second.type->FindProperty(zvstring(name.substr(dot + 1).c_str())), found->second.object};
    });
    // Serves every name, so a name the link step refuses is refused there.
    context.AddMessageIdResolver(0, [this](const zvstring& text) { return MessageId(zvtest::Narrow(text).c_str()); });
}

bool fx_node_model::Link(graphics& object, const char* property, const char* text)
{
    // The property is looked up by name on the object's own type and must exist there.
    return object.GetTypeInfo()->FindProperty(zvstring(property))->Link(&object, zvstring(text), context, 0);
}

uint32 fx_node_model::MessageId(const char* name)
{
    // emplace keeps an existing entry, so a repeated name returns its first id, while new names
    // get 1000, 1001 and so on in the order they are first asked for.
    auto found = message_ids.emplace(name, uint32(1000 + message_ids.size()));
    return found.first->second;
}

namespace
{
template <typename F>
bool Deliver(graphics& object, F send)
{
    // With a fresh pump for each message, the iterator at 0 sees only this message.
    zvmessagepump pump(4096, false);
    EXPECT_TRUE(send(pump));
    return object.ReceiveMessage(zvmessagepump_iterator(pump, 0));
}
}  // namespace

bool SendDouble(graphics& object, uint32 id, float64 value)
{
    return Deliver(object, [&](zvmessagepump& pump) { return pump.SendDouble(id, value); });
}
bool SendVector3(graphics& object, uint32 id, const zvvector3d& value)
{
    return Deliver(object, [&](zvmessagepump& pump) { return pump.SendVector3(id, value); });
}
bool SendQuaternion(graphics& object, uint32 id, const zvquaterniond& value)
{
    return Deliver(object, [&](zvmessagepump& pump) { return pump.SendQuaternion(id, value); });
}
bool SendString(graphics& object, uint32 id, const char* text)
{
    return Deliver(object, [&](zvmessagepump& pump) { return pump.SendString(id, zvstring(text)); });
}
bool SendBytes(graphics& object, uint32 id, const uint8* bytes, uint32 length)
{
    return Deliver(object, [&](zvmessagepump& pump) { return pump.SendBytes(id, bytes, length); });
}

void fx_probe::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<fx_probe>(type).Function<&fx_probe::Output>("Output");
}
ZV_REGISTER_TYPE(fx_probe, graphics, fx_probe::RegisterProperties)

float64 fx_probe::Output()
{
    // Each read is counted, and with a log the probe's name is appended, so tests can check the
    // order of reads.
    ++reads;
    if (log)
        *log += zvtest::Narrow(Name) + " ";
    return value;
}

void ExpectNodeTypes(const std::vector<std::pair<std::string, std::string>>& golden)
{
    // Each golden pair is a node type name and the property text expected for it as a graphics
    // part type.
    for (const auto& [name, properties] : golden)
        ExpectPartType(name, "graphics", properties);
}
