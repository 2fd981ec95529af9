#pragma once
// Propellers: a whole propeller that its shader blurs into a disc as it speeds up and that can come
// to rest on fixed stop positions, and a single blade that turns with it, pitches about its own
// axis and fades out as the speed rises.
#include "foundation/zvlink.h"
#include "graphics/graphics_body.h"

class propellergraphics : public graphics_body
{
    ZV_DECLARE_TYPE(propellergraphics)
public:
    bool ReceiveMessage(const zvmessagepump_iterator& message) override;
    bool IsVisible(zvxglgeometry* geometry, zvcamera* camera, bool flag) override;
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
    uint32 DamageID = 0;
    uint32 NumberStops = 0;  // rest positions per turn; 0 stops anywhere
    uint32 BladeNumber = 2;
    zvvector3d Axis{1, 0, 0};
    zvvector3d Pivot;
    float64 angle = 0;
    float64 Radius = 1.0;
    float64 BladePitch = 0.5;
    float64 rotation_speed = 0;  // made a magnitude by PreRender
    float64 RotationSpeedFade = 50.0;
    float64 fade = 0;  // 1 sharp, 0 fully blurred
    zvvector4d Smurf{1, 0, 0, 1};
    zvgetinput<float64> InputPitch;
    bool damaged = false;
};

class graphics_propeller_blade : public graphics_body
{
    ZV_DECLARE_TYPE(graphics_propeller_blade)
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

    uint32 AngleID = 0;
    uint32 RotationSpeedID = 0;
    uint32 DamageID = 0;
    zvvector3d Axis{1, 0, 0};
    zvvector3d Pivot;
    zvvector3d PitchAxis{0, 1, 0};  // used as given: it must be a unit vector
    zvgetinput<float64> InputPitch;  // 1.0 pitches the blade by a quarter turn
    float64 angle = 0;
    float64 Radius = 1.0;
    float64 BladePitch = 0.5;
    float64 fade = 0;
    float64 rotation_speed = 0;  // signed
    float64 RotationSpeedFade = 20.0;
    bool damaged = false;
};

// What the propeller and rotor classes share.
namespace graphics_turning
{
// axis / |axis|; a zero or non-finite axis becomes the fallback, with one log line naming the object.
void NormalizeAxis(zvvector3d& axis, const zvvector3d& fallback, const graphics& object);
// T(pivot) x R(axis, angle) x T(-pivot).
zvmatrix4d TurnAbout(const zvvector3d& pivot, const zvvector3d& axis, float64 angle);
// Whether the patch belongs to one of the geometries of the list.
bool HasPatch(const zvslist<zvxglgeometry*>& list, const zvxglpatch* patch);
// f(patch, shader set) for every patch of the list's geometries that has a shader set.
template <typename F>
void ForEachPatch(const zvslist<zvxglgeometry*>& list, F&& f)
{
    for (zvxglgeometry* geometry : list)
        if (geometry)
            for (zvxglpatch* patch : geometry->GetPatchList())
                if (patch && patch->shader_manager)
                    f(*patch, *patch->shader_manager);
}
// Blade shaders (transparent) in slots 1 and 0 reading the three values at each draw, and the depth
// shader in slot 2.
void AttachBladeShaders(const zvslist<zvxglgeometry*>& list, const zvvector3d& centre, const float64& radius,
                        const float64& fade);
// F / (|speed| + F); a resting part with F = 0 is sharp rather than 0 / 0.
float64 SpeedFade(float64 speed, float64 fade_speed);
// Scale of the lengths every turning part keeps: its pivot and its radius.
void ScalePivotRadius(zvvector3d& pivot, float64& radius, float64 factor);
// Nearer to the viewer by 2.1 radii, so the disc sorts in front of what it turns over.
inline float64 DiscSortOffset(float64 radius) { return -2.1 * radius; }
}  // namespace graphics_turning
