#pragma once
// The F-15E head-up display: a fixed waterline, a boresight-referenced pitch ladder, a flight path
// marker, a heading scale, airspeed and altitude boxes with a radar-altitude scale near the ground,
// and angle-of-attack, Mach and g readouts. Ladder, heading scale and radar scale fade at their
// ends through the gradient of one style. It shares the F/A-18 HUD's frame and messages.
//
// Description block:
//   <[texture_animation_hud_f15e][hud][0]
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

class texture_animation_hud_f15e : public graphics
{
    ZV_DECLARE_TYPE(texture_animation_hud_f15e)
public:
    static constexpr uint32 kMessageIdFlags = 0x2000000;

    bool ReceiveMessage(const zvmessagepump_iterator& message) override;
    void LoadResources(const zvstring& model_folder) override;
    void AddRenderItems(zvslist<graphics_render_item>& items) override { AddPaintItem(items); }

    void Render(zvgraphics_render context);
    template <typename P>
    void PaintScreen(P& paint);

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

    // The position lives in elements 12..14: this HUD keeps no separate position.
    zvmatrix4d attitude = zvmatrix4d::Identity();
    zvvector3d velocity;
    zvpaint_style ladder_style;

    zvgetinput<float64> InputAirspeed;
    zvgetinput<float64> InputAltitude;
    zvgetinput<float64> InputMach;
    zvgetinput<float64> InputAlpha;
    zvgetinput<float64> InputAcceleration;
    zvgetinput<float64> InputBankAngle;
    zvgetinput<float64> InputPitchAngle;
    zvgetinput<float64> InputHeading;
    zvgetinput<float64> InputRadarAltitude;

private:
    template <typename P>
    void DrawLadder(P& paint);
    template <typename P>
    void DrawMarker(P& paint);
    template <typename P>
    void DrawHeadingScale(P& paint);
    template <typename P>
    void DrawReadouts(P& paint);
};

#include "displays/f15e/texture_animation_hud_f15e_symbology.h"
