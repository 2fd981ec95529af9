#include "displays/ask21/display_ask21.h"

#include <algorithm>
#include <cmath>

void display_ask21::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<display_ask21>(type).Action<&display_ask21::Render>("Render", display_frame::kRenderFunction);
    display_target_canvas::RegisterTargetProperties(type, &display_ask21::target);
    type.AddVariableBool("FlipVertically", zvoffset_of(&display_ask21::FlipVertically), 0);
    // Its text form ("a b c") makes one unconnected element per word.
    zv2propertyinfo_display_inputs::Register(type, "Inputs", &display_ask21::Inputs);
    type.AddVariableInt32("RenderFunctionNumber", zvoffset_of(&display_ask21::RenderFunctionNumber), 0);
    type.AddVariableString("TextureName", zvoffset_of(&display_ask21::TextureName), 0);
}

ZV_REGISTER_TYPE(display_ask21, graphics, display_ask21::RegisterProperties)

display_ask21::display_ask21() { display_frame::ReserveInputs(Inputs, kInputCapacity); }

// The members' reverse order releases the styles, the texture, the texture name and the inputs
// with their sources.
display_ask21::~display_ask21() = default;

void display_ask21::LoadResources(const zvstring&)
{
    display_target_canvas::ReportUnplaceable(target, Name, "display_ask21");
}

void display_ask21::Render(zvgraphics_render context)
{
    if (context.paint)
        PaintScreen(*context.paint);
}

display_ask21::segment_range display_ask21::Segments(float32 vario)
{
    // One segment per 0.25 m/s; beyond 20 the segments nearest zero go out one by one. A value
    // that is not finite lights none.
    segment_range range;
    if (!std::isfinite(vario))
        return range;
    const int32 n = display_frame::ToInt(float64(vario) * 4);
    if (n > 0)
    {
        range.step = 1;
        range.first = n > kMaxSegments ? std::min(n - kMaxSegments, kMaxSegments - 1) : 0;
        range.last = n > kMaxSegments ? kMaxSegments - 1 : n - 1;
    }
    else if (n < 0)
    {
        range.step = -1;
        range.first = n < -kMaxSegments ? std::max(n + kMaxSegments, 1 - kMaxSegments) : 0;
        range.last = n < -kMaxSegments ? 1 - kMaxSegments : n + 1;
    }
    else
        return range;
    range.count = (range.last - range.first) * range.step + 1;
    return range;
}
