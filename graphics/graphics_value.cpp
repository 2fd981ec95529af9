/*
 * Evaluates scalar and colour nodes: table lookup, linear and weighted sums, products,
 * rolling-counter steps, equality tests, selection from a list, compass conversion and colour
 * scaling. Each Output reads its linked inputs inside evaluation.Evaluate and returns a value
 * computed from them and from stored constants. No Output here writes to a member, so reads can
 * repeat in any order.
 */
#include "graphics/graphics_value.h"

#include "foundation/zvinput_list.h"
#include "foundation/zvmath.h"

#include <algorithm>
#include <cmath>

// ---- graphics_mapping ----------------------------------------------------------------------------

void graphics_mapping::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<graphics_mapping>(type).Variable("Input", &graphics_mapping::Input);
    // Map is registered by offset as a list of 2-vectors, between the Input and Output
    // registrations.
    type.AddListVector2Float64("Map", zvoffset_of(&graphics_mapping::Map), 0);
    zvproperties<graphics_mapping>(type).Function<&graphics_mapping::Output>("Output");
}
ZV_REGISTER_TYPE(graphics_mapping, graphics, graphics_mapping::RegisterProperties)

float64 graphics_mapping::Output()
{
    return evaluation.Evaluate<float64>(*this, [this]() -> float64 {
        const int64 n = Map.count;
        // An empty table gives 0 without reading Input.
        if (n == 0)
            return 0;
        const float64 d = Input.Get();
        for (int64 i = 0; i + 1 < n; ++i)
        {
            const zvvector2d& a = Map[i];
            const zvvector2d& b = Map[i + 1];
            // Half-open intervals: an input on an inner x belongs to the interval on its right,
            // and two equal x values form an empty interval, so b.x - a.x does not divide by zero
            // here. Example: Map (0,0),(10,100), Input 2.5: t = 0.25, result 25.
            if (a.x <= d && d < b.x)
            {
                const float64 t = (d - a.x) / (b.x - a.x);
                return (1 - t) * a.y + t * b.y;
            }
        }
        // Negated so a NaN input gives the first y; inputs at or below the first x clamp to it,
        // and a one-entry table returns its y for any input.
        if (!(d > Map[0].x))
            return Map[0].y;
        if (d >= Map[n - 1].x)
            return Map[n - 1].y;
        // Reached only when the x values are not ascending and the input lies in no interval.
        return 0;
    });
}

// ---- graphics_mapping_linear ---------------------------------------------------------------------

void graphics_mapping_linear::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<graphics_mapping_linear>(type)
        .Variable("Input", &graphics_mapping_linear::Input)
        .Variable("Scaling", &graphics_mapping_linear::Scaling)
        .Variable("Offset", &graphics_mapping_linear::Offset)
        .Function<&graphics_mapping_linear::Output>("Output");
}
ZV_REGISTER_TYPE(graphics_mapping_linear, graphics, graphics_mapping_linear::RegisterProperties)

float64 graphics_mapping_linear::Output()
{
    return evaluation.Evaluate<float64>(*this, [this] {
        // Scaling and Offset are inputs, read at each call like Input.
        const float64 scaling = Scaling.Get();
        const float64 input = Input.Get();
        return scaling * input + Offset.Get();
    });
}

// ---- graphics_mix --------------------------------------------------------------------------------

void graphics_mix::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<graphics_mix>(type)
        .Variable("Input0", &graphics_mix::Input0)
        .Variable("Input1", &graphics_mix::Input1)
        .Variable("Weight0", &graphics_mix::Weight0)
        .Variable("Weight1", &graphics_mix::Weight1)
        .Variable("Offset", &graphics_mix::Offset)
        .Function<&graphics_mix::Output>("Output");
}
ZV_REGISTER_TYPE(graphics_mix, graphics, graphics_mix::RegisterProperties)

float64 graphics_mix::Output()
{
    return evaluation.Evaluate<float64>(*this, [this] {
        const float64 a = Input0.Get();
        const float64 b = Input1.Get();
        // The weights and offset are stored constants, not inputs.
        return a * Weight0 + b * Weight1 + Offset;
    });
}

// ---- graphics_product ----------------------------------------------------------------------------

void graphics_product::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<graphics_product>(type)
        .Variable("Input0", &graphics_product::Input0)
        .Variable("Input1", &graphics_product::Input1)
        .Function<&graphics_product::Output>("Output");
}
ZV_REGISTER_TYPE(graphics_product, graphics, graphics_product::RegisterProperties)

float64 graphics_product::Output()
{
    return evaluation.Evaluate<float64>(*this, [this] {
        const float64 a = Input0.Get();
        return a * Input1.Get();
    });
}

// ---- graphics_ramp -------------------------------------------------------------------------------

void graphics_ramp::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<graphics_ramp>(type)
        .Variable("Input", &graphics_ramp::Input)
        .Variable("Scale", &graphics_ramp::Scale)
        .Variable("Range", &graphics_ramp::Range)
        .Function<&graphics_ramp::Output>("Output");
}
ZV_REGISTER_TYPE(graphics_ramp, graphics, graphics_ramp::RegisterProperties)

float64 graphics_ramp::Output()
{
    return evaluation.Evaluate<float64>(*this, [this] {
        // Example with Scale 1, Range 0.1: q 3.2 rounds to 3, r = 2 clamps to 0, output 3; q 3.95
        // rounds to 4, r = -0.5, output 3.5; so the value holds at 3 and climbs to 4 as q goes
        // from 3.9 to 4.0.
        const float64 q = Input.Get() / Scale;
        // Adding 0.5 before truncating rounds a positive q to the nearest whole unit.
        const float64 n = zvmath::TruncateInt32(q + 0.5);
        float64 r = (q - n) / Range;
        // Written out rather than std::clamp so a NaN passes through.
        if (r < -1)
            r = -1;
        else if (r > 0)
            r = 0;
        return n + r;
    });
}

// ---- graphics_equal ------------------------------------------------------------------------------

void graphics_equal::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<graphics_equal>(type)
        .Variable("Input0", &graphics_equal::Input0)
        .Variable("Input1", &graphics_equal::Input1)
        .Function<&graphics_equal::Output>("Output");
}
ZV_REGISTER_TYPE(graphics_equal, graphics, graphics_equal::RegisterProperties)

float64 graphics_equal::Output()
{
    return evaluation.Evaluate<float64>(*this, [this] {
        const float64 a = Input0.Get();
        const float64 b = Input1.Get();
        // Inputs closer than 1e-6 count as equal and give 1; a NaN difference fails the comparison
        // and also gives 1.
        return std::fabs(a - b) >= 1e-6 ? 0.0 : 1.0;
    });
}

// ---- graphics_multiplexer ------------------------------------------------------------------------

void graphics_multiplexer::RegisterProperties(zvtypeinfo& type)
{
    type.AddProperty(new zv2propertyinfo_member_input_list("Inputs", 0, zvoffset_of(&graphics_multiplexer::Inputs)));
    zvproperties<graphics_multiplexer>(type)
        .Variable("InputSelect", &graphics_multiplexer::InputSelect)
        .Function<&graphics_multiplexer::Output>("Output");
}
ZV_REGISTER_TYPE(graphics_multiplexer, graphics, graphics_multiplexer::RegisterProperties)

float64 graphics_multiplexer::Output()
{
    return evaluation.Evaluate<float64>(*this, [this]() -> float64 {
        // Negative selections wrap to huge indices and select nothing.
        const uint32 k = uint32(uint64(zvmath::TruncateInt64(InputSelect.Get() + 0.5)));
        if (int64(k) >= Inputs.count)
            return 0;
        return Inputs[k].Get();
    });
}

// ---- graphics_degrees_from_north -----------------------------------------------------------------

void graphics_degrees_from_north::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<graphics_degrees_from_north>(type)
        .Variable("Input", &graphics_degrees_from_north::Input)
        .Function<&graphics_degrees_from_north::Output>("Output");
}
ZV_REGISTER_TYPE(graphics_degrees_from_north, graphics, graphics_degrees_from_north::RegisterProperties)

float64 graphics_degrees_from_north::Output()
{
    return evaluation.Evaluate<float64>(*this, [this] {
        // 57.29... is 180 / pi. Example: 0 (east) gives 90, pi gives -90 + 360 = 270, and -pi/2
        // gives 180.
        const float64 deg = Input.Get() * 57.29577951308232;
        float64 out = 90 - deg;
        // The threshold sits just below 90 degrees, so an input of exactly pi/2 yields 360 rather
        // than 0.
        if (deg >= 89.999)
            out += 360;
        return out;
    });
}

// ---- graphics_color ------------------------------------------------------------------------------

void graphics_color::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<graphics_color>(type)
        .Variable("Input", &graphics_color::Input)
        .Function<&graphics_color::Output>("Output")
        .Variable("Color", &graphics_color::Color);
}
ZV_REGISTER_TYPE(graphics_color, graphics, graphics_color::RegisterProperties)

zvvector3d graphics_color::Output()
{
    return evaluation.Evaluate<zvvector3d>(*this, [this]() -> zvvector3d {
        const float64 v = Input.Get();
        // Input scales each channel with no clamping.
        return {Color.x * v, Color.y * v, Color.z * v};
    });
}

// ---- graphics_annunciator_color ------------------------------------------------------------------

void graphics_annunciator_color::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<graphics_annunciator_color>(type)
        .Variable("InputColor", &graphics_annunciator_color::InputColor)
        .Variable("Input", &graphics_annunciator_color::Input)
        .Variable("InputTest", &graphics_annunciator_color::InputTest)
        .Function<&graphics_annunciator_color::Output>("Output");
}
ZV_REGISTER_TYPE(graphics_annunciator_color, graphics, graphics_annunciator_color::RegisterProperties)

zvvector3d graphics_annunciator_color::Output()
{
    return evaluation.Evaluate<zvvector3d>(*this, [this]() -> zvvector3d {
        // The test is checked before Input is read, so a lamp test ignores the dimming.
        if (InputTest.Get() > 0.5)
            return InputColor.Get();
        const zvvector3d color = InputColor.Get();
        const float64 v = Input.Get();
        return {color.x * v, color.y * v, color.z * v};
    });
}
