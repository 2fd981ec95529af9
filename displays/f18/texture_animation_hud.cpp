#include "displays/f18/texture_animation_hud.h"

#include "foundation/zvmath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace
{
using input_member = zvgetinput<float64> texture_animation_hud::*;

// Registration order, which description files and the loader see.
constexpr std::pair<zvstring_literal, input_member> kInputs[] = {
    {"InputUpset", &texture_animation_hud::InputUpset},
    {"InputCaged", &texture_animation_hud::InputCaged},
    {"InputRejectInformation", &texture_animation_hud::InputRejectInformation},
    {"InputAirspeed", &texture_animation_hud::InputAirspeed},
    {"InputAltitude", &texture_animation_hud::InputAltitude},
    {"InputAltitudeAlert", &texture_animation_hud::InputAltitudeAlert},
    {"InputRadarAltitude", &texture_animation_hud::InputRadarAltitude},
    {"InputRadarAltitudeSelected", &texture_animation_hud::InputRadarAltitudeSelected},
    {"InputVerticalSpeed", &texture_animation_hud::InputVerticalSpeed},
    {"InputMach", &texture_animation_hud::InputMach},
    {"InputAngleOfAttack", &texture_animation_hud::InputAngleOfAttack},
    {"InputSideSlipAngle", &texture_animation_hud::InputSideSlipAngle},
    {"InputAcceleration", &texture_animation_hud::InputAcceleration},
    {"InputAccelerationMax", &texture_animation_hud::InputAccelerationMax},
    {"InputPitchAngle", &texture_animation_hud::InputPitchAngle},
    {"InputBankAngle", &texture_animation_hud::InputBankAngle},
    {"InputHeading", &texture_animation_hud::InputHeading},
    {"InputNoseWheelSteering", &texture_animation_hud::InputNoseWheelSteering},
    {"InputAutoThrottle", &texture_animation_hud::InputAutoThrottle},
    {"InputFlasher", &texture_animation_hud::InputFlasher},
    {"InputGear", &texture_animation_hud::InputGear},
};

struct unit_vector
{
    float64 x = 0, y = 0, z = 0;
};

float64 Dot(const unit_vector& a, const unit_vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The vector scaled to length 1; a zero vector stays zero.
unit_vector Unit(float64 x, float64 y, float64 z)
{
    const float64 length = std::sqrt(x * x + y * y + z * z);
    if (!(length > 0))
        return {};
    return {x / length, y / length, z / length};
}

unit_vector Column(const zvmatrix4d& m, int column) { return {m.m[4 * column], m.m[4 * column + 1], m.m[4 * column + 2]}; }

// (x - threshold) x 5 in [0, 1]: the share of the blend one angle asks for.
float64 Ramp(float64 x, float64 threshold) { return zvmath::ClampNaNToLow((x - threshold) * 5, 0, 1); }
}  // namespace

void texture_animation_hud::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<texture_animation_hud>(type).Action<&texture_animation_hud::Render>("Render", 0);
    for (const auto& [name, member] : kInputs)
        type.AddInputFloat64(name, zvoffset_of(member), 0);
    hud_frame::RegisterTargetProperties<texture_animation_hud>(type);
    hud_frame::RegisterMessageIds<texture_animation_hud>(type, 0);
}

ZV_REGISTER_TYPE(texture_animation_hud, graphics, texture_animation_hud::RegisterProperties)

bool texture_animation_hud::ReceiveMessage(const zvmessagepump_iterator& message)
{
    return hud_frame::ReceivePose(message, PositionID, OrientationID, VelocityID, position, attitude, velocity);
}

void texture_animation_hud::LoadResources(const zvstring&)
{
    symbol_style.SetColor(hud_frame::kGreen);
    symbol_style.SetFont(1);
    mask_style.SetColor(0, 0, 0, 1);
    // The viewport divides by TargetScale, and the message-id link step succeeds for names that
    // resolve to nothing: both would go unnoticed otherwise.
    hud_frame::ReportLoadErrors("texture_animation_hud", Name, TargetScale,
                                {{"PositionID", {&PositionName, PositionID}},
                                 {"OrientationID", {&OrientationName, OrientationID}},
                                 {"VelocityID", {&VelocityName, VelocityID}}});
}

void texture_animation_hud::Render(zvgraphics_render context)
{
    if (context.paint)
        PaintScreen(*context.paint);
}

float64 texture_animation_hud::WrapRoll(float64 value)
{
    constexpr float64 kPi = zvmath::kPi;
    if (value < -kPi)
        value += 2 * kPi * std::trunc((kPi - value) / (2 * kPi));
    else if (value > kPi)
        value -= 2 * kPi * std::trunc((value + kPi) / (2 * kPi));
    return value;
}

texture_animation_hud::frame_values texture_animation_hud::ComputeFrameValues() const
{
    frame_values f;
    const float64 pitch = InputPitchAngle.Get();
    f.pitch = float32(pitch);
    f.roll = float32(WrapRoll(InputBankAngle.Get()));
    const float64 upset_input = InputUpset.Get();
    const float64 upset = zvmath::ClampNaNToLow(upset_input, 0, 1);
    f.upset = float32(upset);
    f.caged = InputCaged.Get() > 0.5;
    const float64 reject = InputRejectInformation.Get();
    f.declutter = reject < 0.5 ? 0 : (reject < 1.5 ? 1 : 2);

    const float64 speed = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z);
    f.fast = speed > kSlowSpeed;
    float64 blend = upset;
    bool blend_known = std::isfinite(upset_input);
    if (!f.fast)
    {
        // The marker stands where the horizon is at this pitch, so the horizon passes through it
        // (ladder offset 0). An offset of -1024 p on top of the marker's own would show twice the
        // pitch, unlike the fast case where level flight puts the horizon through the marker.
        f.marker_y = float32(-1024 * pitch);
        f.ladder_offset = 0;
    }
    else
    {
        const unit_vector v = Unit(velocity.x, velocity.y, velocity.z);
        const unit_vector n = Unit(position.x, position.y, position.z);
        // v x n: horizontal, across the flight path.
        const unit_vector w = Unit(v.y * n.z - v.z * n.y, v.z * n.x - v.x * n.z, v.x * n.y - v.y * n.x);
        const unit_vector c0 = Column(attitude, 0), c1 = Column(attitude, 1), c2 = Column(attitude, 2);
        const float64 b1 = Dot(c1, v);
        const float64 b2 = Dot(c2, v);
        const float64 nv = Dot(n, v);
        f.marker_x = float32(-1024 * b1);
        f.marker_y = float32(1024 * b2);
        f.ladder_offset = float32(-1024 * nv);
        f.cage_offset = float32(1024 * (Dot(c0, w) - (pitch - nv) * Dot(c2, w)));
        const float64 alpha = std::fabs(InputAngleOfAttack.Get());
        const float64 beta = std::fabs(InputSideSlipAngle.Get());
        blend_known = blend_known && std::isfinite(alpha) && std::isfinite(beta);
        if (f.caged)
            blend = std::max({Ramp(alpha, 0.2), upset, Ramp(beta, 0.05)});
        else
            blend = std::max({Ramp(std::fabs(b1), 0.05), Ramp(alpha, 0.25), upset, Ramp(beta, 0.05),
                              Ramp(std::fabs(b2), 0.15)});
    }
    // The ladder's reference follows the upset and, fast, the angles of attack and sideslip: with
    // one of them without a value the ladder has no place and is left out (blend NaN).
    f.blend = blend_known ? float32(blend) : std::numeric_limits<float32>::quiet_NaN();
    return f;
}
