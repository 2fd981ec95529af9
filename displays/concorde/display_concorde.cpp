/*
 * Registers the vertical-speed dial's properties and reserves its Inputs; Render hands the painter
 * to PaintScreen, which reads VerticalSpeed into state and draws the dial. The drawer chains the
 * two helpers as NeedleAngle(ScalePosition(speed)): metres per second become a scale position c in
 * [-1, 1], then a rotation in radians. LoadResources loads nothing and only reports a target that
 * cannot be placed.
 */
#include "displays/concorde/display_concorde.h"

void display_concorde::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<display_concorde>(type).Action<&display_concorde::Render>("Render", display_frame::kRenderFunction);
    display_target_canvas::RegisterTargetProperties(type, &display_concorde::target);
    type.AddVariableBool("FlipVertically", zvoffset_of(&display_concorde::FlipVertically), 0);
    zv2propertyinfo_display_inputs::Register(type, "Inputs", &display_concorde::Inputs);
    type.AddVariableInt32("RenderFunctionNumber", zvoffset_of(&display_concorde::RenderFunctionNumber), 0);
    type.AddVariableString("TextureName", zvoffset_of(&display_concorde::TextureName), 0);
}

ZV_REGISTER_TYPE(display_concorde, graphics, display_concorde::RegisterProperties)

display_concorde::display_concorde() { display_frame::ReserveInputs(Inputs, kInputCapacity); }

// The members' reverse order releases the texture name, the texture and the inputs with their
// sources.
display_concorde::~display_concorde() = default;

void display_concorde::LoadResources(const zvstring&)
{
    display_target_canvas::ReportUnplaceable(target, Name, "display_concorde");
}

void display_concorde::Render(zvgraphics_render context)
{
    if (context.paint)
        PaintScreen(*context.paint);
}

float64 display_concorde::ScalePosition(float64 vertical_speed)
{
    const float64 c = vertical_speed * kFullScalePerMetrePerSecond;
    // NaN fails both comparisons below and would pass through the clamp unchanged, so it is caught
    // first.
    if (std::isnan(c))
        return 0;
    // Example: 5 m/s gives c = 0.164; 40 m/s gives 1.31, held at 1.
    return c < -1 ? -1 : (c > 1 ? 1 : c);
}

float64 display_concorde::NeedleAngle(float64 c)
{
    // Radians per unit of c on each piece of the scale: 0 to 1000, 1000 to 2000 and 2000 to 6000
    // feet per minute.
    constexpr float64 kInnerRate = 7.5405;
    constexpr float64 kMiddleRate = 3.63878;
    constexpr float64 kOuterRate = 1.62333;
    constexpr float64 kInner = 0.16666;
    constexpr float64 kMiddle = 0.33333;
    if (std::fabs(c) <= kInner)
        return -kInnerRate * c;
    if (c > kInner && c <= kMiddle)
        return -1.2567 - kMiddleRate * (c - kInner);
    if (c < -kInner && c >= -kMiddle)
        return 0.650261 - kMiddleRate * c;
    if (c > kMiddle)
        return -1.8851 - kOuterRate * (c - kMiddle);
    // Only c below -0.33333 reaches here; c = -1 gives 2.967, mirroring -2.967 at c = 1.
    return 1.3439955 - kOuterRate * c;
}
