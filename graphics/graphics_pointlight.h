#pragma once
// A small light on the aircraft that the scene draws as a glow. It follows a body through its
// position and orientation messages, can hang below transform nodes, and once per frame tells the
// scene its world transform and the glow a camera sees.
#include "paint/graphics.h"

// What a camera sees of the light this frame; the scene presets it to these values.
struct graphics_pointlight_glow
{
    float64 red = 0;
    float64 green = 0;
    float64 blue = 0;
    float64 alpha = 1;
    float64 size = 0;
    float64 radius = 0;
};

class graphics_pointlight : public graphics
{
    ZV_DECLARE_TYPE(graphics_pointlight)
public:
    bool ReceiveMessage(const zvmessagepump_iterator& message) override;
    void InitTransform() override;
    // Only Shift is a length of the model: R0, Size and the cone keep their values.
    void Scale(float64 factor, bool flag) override;
    // One point-light entry instead of the per-geometry entries.
    void AddRenderItems(zvslist<graphics_render_item>& items) override;
    // Composes the world transform from the latest pose and fills the glow for the camera.
    void Update(const zvcamera& camera, graphics_pointlight_glow& glow);
    static void RegisterProperties(zvtypeinfo& type);

    uint32 PositionID = 0;
    uint32 OrientationID = 0;
    zvvector3d Shift;
    // A light whose description leaves it out shines at full brightness.
    zvgetinput<float64> InputModulation{1.0};
    zvgetinput<zvmatrix4d> InputTransform;
    zvvector3d R0;
    zvvector3d X0{1, 0, 0};
    zvvector4d Color{1, 1, 1, 1};
    float64 ConeCenter = 0.7;
    float64 ConeCutoff = 0.0;
    float64 Size = 0.025;
    float64 Brightness = 1.0;
    zvmatrix4d body_matrix = zvmatrix4d::Identity();
};
