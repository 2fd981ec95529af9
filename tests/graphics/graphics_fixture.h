#pragma once
// A model as the link pass of the graphics nodes sees it, and a reader with the input kinds that
// only later nodes use (a list of scalar inputs, a point list).
#include "foundation/zvinput_list.h"
#include "foundation/zvmessagepump.h"
#include "paint/graphics.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

// Objects by name; "object.property" resolves to that property of the object; message names get
// ids from 1000 on in order of first use.
struct fx_node_model
{
    std::map<std::string, zvtyped_pointer> objects;
    std::map<std::string, uint32> message_ids;
    zvlink_context context;

    fx_node_model();
    template <typename C>
    C& Add(const char* name, C& object)
    {
        object.Name = zvstring(name);
        objects[name] = {C::StaticTypeInfo(), &object};
        return object;
    }
    // Links one property of the object by its text, as the file reader's link pass does.
    bool Link(graphics& object, const char* property, const char* text);
    uint32 MessageId(const char* name);
};

// Reads a property's value through its own source, as a linked reader would.
template <typename T>
T ReadOutput(graphics& object, const char* property)
{
    zv2propertyinfo* info = object.GetTypeInfo()->FindProperty(zvstring(property));
    const zvsource_result made = info->MakeSource(&object);
    auto* source = static_cast<zvvalue_source<T>*>(made.source);
    const T value = source->GetValue();
    delete source;
    return value;
}

// One message in a pump of its own, offered to an object.
bool SendDouble(graphics& object, uint32 id, float64 value);
bool SendVector3(graphics& object, uint32 id, const zvvector3d& value);
bool SendQuaternion(graphics& object, uint32 id, const zvquaterniond& value);
bool SendString(graphics& object, uint32 id, const char* text);
bool SendBytes(graphics& object, uint32 id, const uint8* bytes, uint32 length);

class fx_reader : public graphics
{
    ZV_DECLARE_TYPE(fx_reader)
public:
    static void RegisterProperties(zvtypeinfo& type);

    zvgetinput<float64> Scalar;
    zvgetinput<zvvector3d> Vector;
    zvgetinput<zvmatrix4d> Matrix;
    zvslist<zvgetinput<float64>> Inputs;
    zvslist<zvvector2d> Map;
};

// A scalar output that counts its reads and appends its name to a shared log at each one.
class fx_probe : public graphics
{
    ZV_DECLARE_TYPE(fx_probe)
public:
    static void RegisterProperties(zvtypeinfo& type);
    float64 Output();

    float64 value = 0;
    int32 reads = 0;
    std::string* log = nullptr;
};

// Each (type name, "Property:type ..." in registration order): the type is made by name through
// graphics, derives from graphics alone and lists exactly these properties.
void ExpectNodeTypes(const std::vector<std::pair<std::string, std::string>>& golden);
