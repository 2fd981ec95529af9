/*
 * Connects the F-15E HUD to the type system and the message pump. Registration exposes the render
 * action, the nine float inputs from one table, then hud_frame's target and message-id properties.
 * Received messages update the attitude and velocity that the symbology reads when painting.
 * Loading prepares the ladder's fade style and logs unusable settings, and rendering paints
 * whenever a paint target is given.
 */
#include "displays/f15e/texture_animation_hud_f15e.h"

#include "displays/display_frame.h"

#include <utility>

namespace
{
using input_member = zvgetinput<float64> texture_animation_hud_f15e::*;

// Registration order, which description files and the loader see.
constexpr std::pair<zvstring_literal, input_member> kInputs[] = {
    {"InputAirspeed", &texture_animation_hud_f15e::InputAirspeed},
    {"InputAltitude", &texture_animation_hud_f15e::InputAltitude},
    {"InputMach", &texture_animation_hud_f15e::InputMach},
    {"InputAlpha", &texture_animation_hud_f15e::InputAlpha},
    {"InputAcceleration", &texture_animation_hud_f15e::InputAcceleration},
    {"InputPitchAngle", &texture_animation_hud_f15e::InputPitchAngle},
    {"InputBankAngle", &texture_animation_hud_f15e::InputBankAngle},
    {"InputHeading", &texture_animation_hud_f15e::InputHeading},
    {"InputRadarAltitude", &texture_animation_hud_f15e::InputRadarAltitude},
};
}  // namespace

void texture_animation_hud_f15e::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<texture_animation_hud_f15e>(type).Action<&texture_animation_hud_f15e::Render>(
        "Render", display_frame::kRenderFunction);
    // Each row pairs a registration name with a member pointer, which becomes a byte offset for
    // the type system; a new input needs both a member and a row here.
    for (const auto& [name, member] : kInputs)
        type.AddInputFloat64(name, zvoffset_of(member), 0);
    hud_frame::RegisterTargetProperties<texture_animation_hud_f15e>(type);
    hud_frame::RegisterMessageIds<texture_animation_hud_f15e>(type, kMessageIdFlags);
}

ZV_REGISTER_TYPE(texture_animation_hud_f15e, graphics, texture_animation_hud_f15e::RegisterProperties)

bool texture_animation_hud_f15e::ReceiveMessage(const zvmessagepump_iterator& message)
{
    // ReceivePose needs an out-parameter for the position; this local drops it after the call.
    zvvector3d position;
    return hud_frame::ReceivePose(message, PositionID, OrientationID, VelocityID, position, attitude, velocity);
}

void texture_animation_hud_f15e::LoadResources(const zvstring&)
{
    // PaintScreen and the scale drawers move this style's gradient line before drawing with it, so
    // only its colours are set here.
    display_frame::SetUpFadeStyle(ladder_style, hud_frame::kGreen, hud_frame::kGreen);
    // The viewport divides by TargetScale, and the message-id link step succeeds for names that
    // resolve to nothing: both would go unnoticed otherwise.
    hud_frame::ReportLoadErrors("texture_animation_hud_f15e", Name, TargetScale,
                                {{"PositionID", {&PositionName, PositionID}},
                                 {"OrientationID", {&OrientationName, OrientationID}},
                                 {"VelocityID", {&VelocityName, VelocityID}}});
}

void texture_animation_hud_f15e::Render(zvgraphics_render context)
{
    if (context.paint)
        PaintScreen(*context.paint);
}
