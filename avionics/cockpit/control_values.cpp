/*
 * Value nodes of cockpit controls. control_input takes a float64 from a matching message, and
 * control_sum and control_product combine linked float64 inputs. control_rotation and
 * control_translation each turn one input into a matrix chained after an optional parent
 * transform. Each type's fields and its Output function are registered by name here, so other
 * objects can link to them.
 */
#include "avionics/cockpit/control_values.h"

#include "foundation/zvmessagepump.h"

#include <cmath>
#include <cstring>

namespace
{
void RegisterInput(zvtypeinfo& type)
{
    zvproperties<control_input>(type)
        .MessageId("InputID", &control_input::InputID)
        .Variable("Scaling", &control_input::Scaling)
        .Variable("Offset", &control_input::Offset)
        .Function<&control_input::GetOutput>("Output");
}

void RegisterSum(zvtypeinfo& type)
{
    zvproperties<control_sum>(type).List("Inputs", &control_sum::Inputs).Function<&control_sum::GetOutput>("Output");
}

void RegisterProduct(zvtypeinfo& type)
{
    zvproperties<control_product>(type)
        .List("Inputs", &control_product::Inputs)
        .Function<&control_product::GetOutput>("Output");
}

void RegisterRotation(zvtypeinfo& type)
{
    zvproperties<control_rotation>(type)
        .Variable("Input", &control_rotation::Input)
        .Variable("InputTransform", &control_rotation::InputTransform)
        .Variable("Axis", &control_rotation::Axis)
        .Variable("Pivot", &control_rotation::Pivot)
        .Function<&control_rotation::GetOutput>("Output");
}

void RegisterTranslation(zvtypeinfo& type)
{
    zvproperties<control_translation>(type)
        .Variable("Input", &control_translation::Input)
        .Variable("InputTransform", &control_translation::InputTransform)
        .Variable("Axis", &control_translation::Axis)
        .Function<&control_translation::GetOutput>("Output");
}

void RegisterHints(zvtypeinfo& type)
{
    zvproperties<hints>(type).Variable("Mass", &hints::Mass).Variable("Wingspan", &hints::Wingspan);
}

// The own matrix, after the parent's transform when one is connected.
zvmatrix4d Chained(const zvmatrix4d& own, const zvgetinput<zvmatrix4d>& parent)
{
    // With a parent connected, own is the left operand of the product with the parent's output.
    return parent.IsUnconnected() ? own : zvmatrix4d::Multiply(own, parent.Get());
}
}  // namespace

ZV_REGISTER_TYPE(control_input, zvcontrol, RegisterInput)
ZV_REGISTER_TYPE(control_sum, zvcontrol, RegisterSum)
ZV_REGISTER_TYPE(control_product, zvcontrol, RegisterProduct)
ZV_REGISTER_TYPE(control_rotation, zvcontrol, RegisterRotation)
ZV_REGISTER_TYPE(control_translation, zvcontrol, RegisterTranslation)
ZV_REGISTER_RECORD_TYPE(hints, RegisterHints)

bool control_input::ReceiveMessage(const zvmessagepump_iterator& message)
{
    // Unlinked, the id stays 0 and matches nothing.
    if (InputID == 0 || message.Id() != InputID)
        return false;
    // A message too short for a float64 is taken without a value.
    if (message.PayloadSize() >= sizeof(float64))
    {
        float64 taken;
        // memcpy reads the payload without assuming its alignment.
        std::memcpy(&taken, message.Payload(), sizeof taken);
        // A non-finite value is ignored and the previous one kept.
        if (std::isfinite(taken))
            value = taken;
    }
    // A matching id is reported as taken even when no value was stored.
    return true;
}

float64 control_sum::GetOutput() const
{
    // With no inputs the sum is 0.
    float64 sum = 0.0;
    for (const zvgetinput<float64>& input : Inputs)
        sum += input.Get();
    return sum;
}

float64 control_product::GetOutput() const
{
    // With no inputs the product is 1.
    float64 product = 1.0;
    for (const zvgetinput<float64>& input : Inputs)
        product *= input.Get();
    return product;
}

zvmatrix4d control_rotation::GetOutput()
{
    // The axis-angle rotation about Pivot is stored in matrix on each call before chaining.
    matrix = zvmatrix4d::RotationAboutPivot(zvmatrix4d::FromAxisAngle(Input.Get(), Axis), Pivot);
    return Chained(matrix, InputTransform);
}

zvmatrix4d control_translation::GetOutput()
{
    const float64 d = Input.Get();
    // Example: Axis (0, 0, 1) and input 0.05 give a shift of 0.05 along z.
    matrix = zvmatrix4d::Translation({Axis.x * d, Axis.y * d, Axis.z * d});
    return Chained(matrix, InputTransform);
}
