#pragma once
// The F/A-18 head-up display: draws its symbology into a rectangle of the texture of the texture
// animation that lists its Render, from 21 inputs and the aircraft's position, orientation and
// velocity messages.
//
// Description block:
//   <[texture_animation_hud][hud][0]
//       <[zvgetinput<double>][InputAirspeed][Air.Speed]>     m/s; every input unlinked reads 0
//       <[vector2_float64][TargetScale][512 512]>           target pixels (a zero component: nothing drawn)
//       <[vector2_float64][TargetPosition][0 0]>            lower-left corner of the HUD, pixels
//       <[vector2_float64][TargetSize][512 512]>            HUD size in pixels, also the canvas (512 x 512 layout)
//       <[zvmessagepumpid][PositionID][Position]>           a name without an id is logged at load
//       <[zvmessagepumpid][OrientationID][Orientation]>
//       <[zvmessagepumpid][VelocityID][Velocity]>
//   >
#include "displays/f18/hud_frame.h"
#include "paint/graphics.h"
#include "paint/zvgraphics_render.h"
#include "paint/zvpaint.h"

class texture_animation_hud : public graphics
{
    ZV_DECLARE_TYPE(texture_animation_hud)
public:
    // Values the symbology derives each frame from the inputs and the messages.
    struct frame_values
    {
        float32 pitch = 0;
        float32 roll = 0;     // wrapped into [-pi, pi]
        float32 upset = 0;    // clamped to [0, 1]
        float32 marker_x = 0;
        float32 marker_y = 0;
        float32 cage_offset = 0;
        float32 ladder_offset = 0;
        float32 blend = 0;  // 0 flight-path-referenced ladder, 1 pitch-referenced; NaN: no ladder
        bool fast = false;
        bool caged = false;
        int32 declutter = 0;
    };

    static constexpr float64 kSlowSpeed = 24.69;  // m/s; at or below it the marker follows pitch

    bool ReceiveMessage(const zvmessagepump_iterator& message) override;
    void LoadResources(const zvstring& model_folder) override;
    void AddRenderItems(zvslist<graphics_render_item>& items) override { AddPaintItem(items); }

    void Render(zvgraphics_render context);
    template <typename P>
    void PaintScreen(P& paint);
    frame_values ComputeFrameValues() const;
    // The roll wrap of the bank input.
    static float64 WrapRoll(float64 value);

    static void RegisterProperties(zvtypeinfo& type);

    zvvector2d TargetScale{512, 512};
    zvvector2d TargetPosition{0, 0};
    zvvector2d TargetSize{32, 32};
    float64 TargetStride = 32;
    zvvector2d SourceScale{512, 512};
    zvvector2d SourcePosition{16, 16};
    zvvector2d SourceSize{32, 32};
    float64 SourceStride = 64;
    int32 Digits = 2;
    bool ShowLeadingZeroes = true;
    uint32 PositionID = 0;
    uint32 OrientationID = 0;
    uint32 VelocityID = 0;
    // The message names the ids were linked from.
    zvstring PositionName;
    zvstring OrientationName;
    zvstring VelocityName;

    zvmatrix4d attitude = zvmatrix4d::Identity();
    zvvector3d position;
    zvvector3d velocity;
    zvpaint_style symbol_style;
    zvpaint_style mask_style;

    zvgetinput<float64> InputUpset;
    zvgetinput<float64> InputCaged;
    zvgetinput<float64> InputRejectInformation;
    zvgetinput<float64> InputAirspeed;
    zvgetinput<float64> InputAltitude;
    zvgetinput<float64> InputRadarAltitude;
    zvgetinput<float64> InputRadarAltitudeSelected;
    zvgetinput<float64> InputAltitudeAlert;
    zvgetinput<float64> InputVerticalSpeed;
    zvgetinput<float64> InputMach;
    zvgetinput<float64> InputAngleOfAttack;
    zvgetinput<float64> InputSideSlipAngle;
    zvgetinput<float64> InputAcceleration;
    zvgetinput<float64> InputAccelerationMax;
    zvgetinput<float64> InputBankAngle;
    zvgetinput<float64> InputPitchAngle;
    zvgetinput<float64> InputHeading;
    zvgetinput<float64> InputNoseWheelSteering;
    zvgetinput<float64> InputAutoThrottle;
    zvgetinput<float64> InputGear;
    zvgetinput<float64> InputFlasher;

private:
    template <typename P>
    void DrawMarker(P& paint, const frame_values& f);
    template <typename P>
    void DrawBank(P& paint, const frame_values& f);
    template <typename P>
    void DrawLadder(P& paint, const frame_values& f);
    template <typename P>
    void DrawHeadingScale(P& paint);
    template <typename P>
    void DrawReadouts(P& paint, const frame_values& f);
};

#include "displays/f18/texture_animation_hud_symbology.h"
