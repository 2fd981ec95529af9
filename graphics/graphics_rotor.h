#pragma once
// Helicopter rotors: a whole rotor drawn sharp, blurred and as a flapping disc by three geometry
// lists, a disc on its own, and a single blade that follows a transform input and whose shadow
// thins out as the rotor speeds up.
#include "foundation/zvlink.h"
#include "graphics/graphics_body.h"

// The rotor shader's values, in the order of its uniforms; computed once per frame.
struct graphics_rotor_parameters
{
    zvvector3d world_center;
    zvvector3d center;
    zvvector3d axis;
    zvvector3d axis2;
    zvvector3d x;
    zvvector3d y;
    zvvector3d flapping;
    float64 blade_pitch = 0;
    float64 blade_fade = 0;
};

class rotorgraphics : public graphics_body
{
    ZV_DECLARE_TYPE(rotorgraphics)
public:
    bool ReceiveMessage(const zvmessagepump_iterator& message) override;
    void CollectGeometry(zvslist<zvxglgeometry*>& list) override;
    void LoadResources(const zvstring& model_folder) override;
    void InitTransform() override;
    float64 GetSortOffset(zvxglgeometry* geometry) override;
    void PreRender(zvcamera* camera, float64 frame_value) override;
    void UpdateTransform() override;
    bool PrepareDraw(zvxglpatch* patch, zvcamera* camera, int32 pass_kind) override;
    void AddRenderItems(zvslist<graphics_render_item>& items) override;
    void Scale(float64 factor, bool flag) override;
    float64 GetBlurFade() override;
    static void RegisterProperties(zvtypeinfo& type);

    uint32 AngleID = 0;
    uint32 RotationSpeedID = 0;
    uint32 FlappingID = 0;
    uint32 BladeNumber = 1;
    zvvector3d X0{1, 0, 0};
    zvvector3d Y0{0, 1, 0};
    zvvector3d Axis{0, 0, 1};
    zvvector3d Pivot;
    float64 angle = 0;
    float64 Radius = 1.0;
    float64 BladePitch = 0.1;
    float64 fade = 0;            // 1 at rest, falling with speed
    float64 rotation_speed = 0;  // a negative speed is stored as 0 by PreRender
    float64 RotationSpeedFade = 50.0;
    zvvector3d flapping;
    zvslist<zvxglgeometry*> GeometryBlurred;  // owned by the model's scene
    zvslist<zvxglgeometry*> GeometryDisk;     // owned by the model's scene
    graphics_rotor_parameters rotor;
};

class graphics_rotor_disk : public graphics_body
{
    ZV_DECLARE_TYPE(graphics_rotor_disk)
public:
    bool ReceiveMessage(const zvmessagepump_iterator& message) override;
    void LoadResources(const zvstring& model_folder) override;
    void InitTransform() override;
    float64 GetSortOffset(zvxglgeometry* geometry) override;
    void PreRender(zvcamera* camera, float64 frame_value) override;
    void UpdateTransform() override;
    bool PrepareDraw(zvxglpatch* patch, zvcamera* camera, int32 pass_kind) override;
    void AddRenderItems(zvslist<graphics_render_item>& items) override;
    void Scale(float64 factor, bool flag) override;
    static void RegisterProperties(zvtypeinfo& type);

    uint32 AngleID = 0;
    uint32 RotationSpeedID = 0;
    uint32 FlappingID = 0;
    uint32 BladeNumber = 1;
    zvvector3d X0{1, 0, 0};
    zvvector3d Y0{0, 1, 0};
    zvvector3d Axis{1, 0, 0};
    zvvector3d Pivot;
    float64 angle = 0;  // the disc does not turn: reset every frame
    float64 Radius = 1.0;
    float64 BladePitch = 0.1;
    float64 rotation_speed = 0;  // signed
    float64 RotationSpeedFade = 50.0;
    zvvector3d flapping;
    graphics_rotor_parameters rotor;
};

class graphics_rotor_blade : public graphics_body
{
    ZV_DECLARE_TYPE(graphics_rotor_blade)
public:
    bool ReceiveMessage(const zvmessagepump_iterator& message) override;
    bool IsVisible(zvxglgeometry* geometry, zvcamera* camera, bool flag) override;
    void LoadResources(const zvstring& model_folder) override;
    void InitTransform() override;
    void PreRender(zvcamera* camera, float64 frame_value) override;
    void UpdateTransform() override;
    bool PrepareDraw(zvxglpatch* patch, zvcamera* camera, int32 pass_kind) override;
    void Scale(float64 factor, bool flag) override;
    static void RegisterProperties(zvtypeinfo& type);

    uint32 RotationSpeedID = 0;
    zvvector3d Pivot;
    float64 Radius = 1.0;
    float64 rotation_speed = 0;  // signed
    float64 RotationSpeedFade = 5.0;
    float64 fade = 0;
    zvvector3d Shift;                      // translation of the local matrix
    zvgetinput<zvmatrix4d> InputTransform;  // applied after the shift; identity while unlinked
};
