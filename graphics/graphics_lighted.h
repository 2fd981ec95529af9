#pragma once
// Lighted graphics: a graphics object whose material shaders get the light that falls on it and
// the light it emits, read from four inputs every frame.
#include "foundation/zvlink.h"
#include "graphics/graphics_body.h"

class graphics_lighted : public graphics_body
{
    ZV_DECLARE_TYPE(graphics_lighted)
public:
    graphics_lighted() = default;
    ~graphics_lighted() override;
    void LoadResources(const zvstring& model_folder) override;
    void PreRender(zvcamera* camera, float64 frame_value) override;
    // Lighted material shaders for every patch of GeometryList, chosen by the material's hint.
    void AttachShaders();
    // The ReceiveMessage of classes that follow a second body: its two ids fill the second matrix
    // as graphics_body fills the body matrix; every other message goes to graphics_body.
    bool ReceiveSecondBody(const zvmessagepump_iterator& message, uint32 position_id1, uint32 orientation_id1,
                           zvmatrix4d& second_body);
    // The Scale of the bending classes: both ranges of the bending profile times the factor.
    static void ScaleRanges(float64 factor, float64& range0, float64& range1);
    static void RegisterProperties(zvtypeinfo& type);

    zvgetinput<zvvector3d> InputLuminance;
    zvgetinput<zvvector3d> InputIllumination0;
    zvgetinput<zvvector3d> InputIllumination1;
    zvgetinput<zvvector3d> InputIllumination2;
    zvmatrix3d illumination = zvmatrix3d::Identity();  // columns: illumination 0, 1 and 2
    zvvector4d luminance;                              // w: 1 unless a component exceeds 10
};
