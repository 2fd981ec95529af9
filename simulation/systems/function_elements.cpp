/*
 * Registers each function element type with the settings and outputs a description can name, and
 * computes every element's Output. The small Register helpers each cover one base or one concrete
 * type. The registration table below hooks each type to its helper and its parent. Each Output
 * reads its inputs afresh, in list order, and returns a plain float64. Comparisons turn their bool
 * into 1.0 or 0.0 through FromBool, and three of them share the 1e-6 tolerance.
 */
#include "simulation/systems/function_elements.h"

#include "foundation/zvmath.h"

#include <cmath>

namespace zvfunction_elements
{
namespace
{
// The largest finite double, used to start maximum and minimum so that an empty list returns
// -kLargest or kLargest.
constexpr float64 kLargest = 1.7976931348623157e308;
// Shared by logic_equal, sign, logic_range and logic_set, so changing it moves all four thresholds
// together.
constexpr float64 kTolerance = 1e-6;

void RegisterUnary(zvtypeinfo& type) { zvproperties<unary>(type).Variable("Input", &unary::Input); }

void RegisterBinary(zvtypeinfo& type)
{
    zvproperties<binary>(type).Variable("Input0", &binary::Input0).Variable("Input1", &binary::Input1);
}

// A list of inputs links like the single ones, so it carries their flag too.
void RegisterMultiple(zvtypeinfo& type)
{
    zvproperties<multiple>(type).List("Inputs", &multiple::Inputs, zv2propertyinfo::kLinked);
}

template <typename Element>
void RegisterOutput(zvtypeinfo& type)
{
    // The .template keyword is needed because zvproperties<Element> depends on the template
    // parameter.
    zvproperties<Element>(type).template Function<&Element::Output>("Output");
}

template <typename Element>
void RegisterRangeOutput(zvtypeinfo& type)
{
    zvproperties<Element>(type).Variable("Range", &Element::Range).template Function<&Element::Output>("Output");
}

void RegisterLinear(zvtypeinfo& type)
{
    zvproperties<linear>(type)
        .Variable("Scaling", &linear::Scaling)
        .Variable("Offset", &linear::Offset)
        .FunctionWithArgument<&linear::Function>("Function")
        .Function<&linear::Output>("Output");
}

void RegisterInterpolation(zvtypeinfo& type)
{
    zvproperties<linear_interpolation>(type)
        .List("Map", &linear_interpolation::Map)
        .Function<&linear_interpolation::Output>("Output");
}

void RegisterPolynomial(zvtypeinfo& type)
{
    zvproperties<polynomial>(type)
        .List("Coefficients", &polynomial::Coefficients)
        .Function<&polynomial::Output>("Output");
}

void RegisterSet(zvtypeinfo& type)
{
    zvproperties<logic_set>(type).List("Set", &logic_set::Set).Function<&logic_set::Output>("Output");
}

void RegisterPure(zvtypeinfo& type)
{
    zvproperties<pure>(type).FunctionWithArgument<&pure::Function>("Function").Function<&pure::Output>("Output");
}

void RegisterMultiplexer(zvtypeinfo& type)
{
    zvproperties<multiplexer>(type)
        .List("Inputs", &multiplexer::Inputs, zv2propertyinfo::kLinked)
        .Variable("InputSelect", &multiplexer::InputSelect)
        .Function<&multiplexer::Output>("Output");
}

// Two setting names for the one member, so a description may say either.
void RegisterConstant(zvtypeinfo& type)
{
    zvproperties<constant>(type)
        .Variable("Input", &constant::Value)
        .Variable("Value", &constant::Value)
        .Function<&constant::Output>("Output");
}

float64 FromBool(bool value) { return value ? 1.0 : 0.0; }
}  // namespace

// The second argument matches each class's C++ base, and the third adds the settings of that type
// alone; function adds none.
ZV_REGISTER_TYPE(function, zvuniverse, zv_no_properties)
ZV_REGISTER_TYPE(unary, function, RegisterUnary)
ZV_REGISTER_TYPE(binary, function, RegisterBinary)
ZV_REGISTER_TYPE(multiple, function, RegisterMultiple)
ZV_REGISTER_TYPE(sum, multiple, RegisterOutput<sum>)
ZV_REGISTER_TYPE(product, multiple, RegisterOutput<product>)
ZV_REGISTER_TYPE(maximum, multiple, RegisterOutput<maximum>)
ZV_REGISTER_TYPE(minimum, multiple, RegisterOutput<minimum>)
ZV_REGISTER_TYPE(logic_and, multiple, RegisterOutput<logic_and>)
ZV_REGISTER_TYPE(logic_nand, multiple, RegisterOutput<logic_nand>)
ZV_REGISTER_TYPE(logic_or, multiple, RegisterOutput<logic_or>)
ZV_REGISTER_TYPE(logic_nor, multiple, RegisterOutput<logic_nor>)
ZV_REGISTER_TYPE(logic_equal, binary, RegisterOutput<logic_equal>)
ZV_REGISTER_TYPE(logic_greater, binary, RegisterOutput<logic_greater>)
ZV_REGISTER_TYPE(logic_xor, binary, RegisterOutput<logic_xor>)
ZV_REGISTER_TYPE(logic_invert, unary, RegisterOutput<logic_invert>)
ZV_REGISTER_TYPE(sign, unary, RegisterOutput<sign>)
ZV_REGISTER_TYPE(clamp, unary, RegisterRangeOutput<clamp>)
ZV_REGISTER_TYPE(linear, unary, RegisterLinear)
ZV_REGISTER_TYPE(linear_interpolation, unary, RegisterInterpolation)
ZV_REGISTER_TYPE(polynomial, unary, RegisterPolynomial)
ZV_REGISTER_TYPE(smoothstep, unary, RegisterRangeOutput<smoothstep>)
ZV_REGISTER_TYPE(logic_range, unary, RegisterRangeOutput<logic_range>)
ZV_REGISTER_TYPE(logic_set, unary, RegisterSet)
ZV_REGISTER_TYPE(pure, function, RegisterPure)
ZV_REGISTER_TYPE(multiplexer, zvuniverse, RegisterMultiplexer)
ZV_REGISTER_TYPE(constant, zvuniverse, RegisterConstant)

function::function() = default;

// ---- lists ----

float64 sum::Output() const
{
    // An empty list sums to 0.
    float64 result = 0.0;
    for (const zvgetinput<float64>& input : Inputs)
        result += input.Get();
    return result;
}

float64 product::Output() const
{
    // An empty list gives 1.
    float64 result = 1.0;
    for (const zvgetinput<float64>& input : Inputs)
        result *= input.Get();
    return result;
}

float64 maximum::Output() const
{
    float64 result = -kLargest;
    for (const zvgetinput<float64>& input : Inputs)
    {
        const float64 e = input.Get();
        // The negated test lets NaN in but lets the next number push it out again. With inputs 3,
        // NaN, 2 the result goes 3, NaN, 2, so a NaN only survives as the last input.
        if (!(result > e))
            result = e;
    }
    return result;
}

float64 minimum::Output() const
{
    float64 result = kLargest;
    for (const zvgetinput<float64>& input : Inputs)
    {
        const float64 e = input.Get();
        // The same negated test as maximum: with inputs 1, NaN, 4 the result ends at 4.
        if (!(result < e))
            result = e;
    }
    return result;
}

float64 logic_and::Output() const
{
    for (const zvgetinput<float64>& input : Inputs)
        if (input.Get() < 0.5)
            return 0.0;
    // Reached only when no input is below 0.5, so an empty list gives 1; nand gives 0, or gives 0
    // and nor gives 1 on an empty list.
    return 1.0;
}

float64 logic_nand::Output() const
{
    for (const zvgetinput<float64>& input : Inputs)
        if (input.Get() < 0.5)
            return 1.0;
    return 0.0;
}

float64 logic_or::Output() const
{
    for (const zvgetinput<float64>& input : Inputs)
        if (input.Get() > 0.5)
            return 1.0;
    return 0.0;
}

float64 logic_nor::Output() const
{
    for (const zvgetinput<float64>& input : Inputs)
        if (input.Get() > 0.5)
            return 0.0;
    return 1.0;
}

// ---- two inputs ----

float64 logic_equal::Output() const
{
    const float64 b = Input1.Get();
    const float64 a = Input0.Get();
    // For example, 1.0000005 against 1.0 gives 1, while 1.00001 gives 0.
    return FromBool(std::fabs(b - a) < kTolerance);
}

float64 logic_greater::Output() const
{
    const float64 a = Input0.Get();
    return FromBool(a > Input1.Get());
}

float64 logic_xor::Output() const
{
    // The strict test makes 0.5 false here, while logic_invert's >= test treats 0.5 as true.
    const bool a = Input0.Get() > 0.5;
    const bool b = Input1.Get() > 0.5;
    return FromBool(a != b);
}

// ---- one input ----

float64 logic_invert::Output() const { return Input.Get() >= 0.5 ? 0.0 : 1.0; }

float64 sign::Output() const
{
    const float64 x = Input.Get();
    // For example, 1e-7 gives 0 and -2e-6 gives -1.
    if (x > kTolerance)
        return 1.0;
    if (x >= -kTolerance)
        return 0.0;
    return -1.0;
}

// A NaN input gives the upper bound.
float64 clamp::Output() const
{
    const float64 x = Input.Get();
    // The lower bound is tested first, so reversed bounds still return a bound. With Range (5, 2),
    // an input of 3 is not below 5, is not below 2, and returns 2.
    if (x < Range.x)
        return Range.x;
    return x < Range.y ? x : Range.y;
}

float64 linear_interpolation::Output() const { return zvmath::InterpolatePiecewiseLinear(Input.Get(), Map); }

// Horner's rule.
float64 polynomial::Output() const
{
    const float64 x = Input.Get();
    float64 result = 0.0;
    // Coefficients {2, 0, 1} at x = 3 give ((2 * 3) + 0) * 3 + 1 = 19, that is 2x² + 1; an empty
    // list gives 0.
    for (const float64 c : Coefficients)
        result = result * x + c;
    return result;
}

// Equal bounds divide by zero: the infinities and the NaN at the bound make a step there.
float64 smoothstep::Output() const
{
    float64 t = (Input.Get() - Range.x) / (Range.y - Range.x);
    // The negated tests send a NaN t to 0. For example, Range (0, 2) with input 1 gives t = 0.5
    // and an output of (3 - 1) * 0.25 = 0.5.
    if (!(t >= 0.0))
        t = 0.0;
    else if (!(t < 1.0))
        t = 1.0;
    return (3.0 - 2.0 * t) * t * t;
}

float64 logic_range::Output() const
{
    const float64 x = Input.Get();
    // With Range (0, 1), an input of 1.0000005 still counts as inside.
    return FromBool(Range.x - kTolerance < x && x < Range.y + kTolerance);
}

float64 logic_set::Output() const
{
    const float64 x = Input.Get();
    for (const float64 s : Set)
        if (std::fabs(x - s) < kTolerance)
            return 1.0;
    return 0.0;
}

// ---- multiplexer and constant ----

multiplexer::multiplexer() = default;

float64 multiplexer::Output() const
{
    // Guarded: NaN or a selection past the integers must not turn into some index by chance.
    const float64 rounded = InputSelect.Get() + 0.5;
    if (!zvmath::FitsInt64(rounded))
        return 0.0;
    // Negative selections wrap to large indices and select nothing.
    const uint32 k = static_cast<uint32>(zvmath::TruncateInt64(rounded));
    // Adding 0.5 before truncating rounds halves up. A selection of 1.4 becomes 1.9 and index 1;
    // 1.5 becomes 2.0 and index 2.
    return k < Inputs.count ? Inputs[k].Get() : 0.0;
}

constant::constant() = default;
}  // namespace zvfunction_elements
