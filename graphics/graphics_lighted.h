#pragma once
// Lighted graphics: a graphics object whose material shaders get the light that falls on it and
// the light it emits, read from four inputs every frame.
#include "foundation/zvlink.h"
#include "graphics/graphics_body.h"

class graphics_lighted : public graphics_body
{
    ZV_DECLARE_TYPE(graphics_lighted)
public:
    void LoadResources(const zvstring& model_folder) override;
    void PreRender(zvcamera* camera, float64 frame_value) override;
    // Lighted material shaders for every patch of GeometryList, chosen by the material's hint.
    void AttachShaders();
    static void RegisterProperties(zvtypeinfo& type);

    zvgetinput<zvvector3d> InputLuminance;
    zvgetinput<zvvector3d> InputIllumination0;
    zvgetinput<zvvector3d> InputIllumination1;
    zvgetinput<zvvector3d> InputIllumination2;
    zvmatrix3d illumination = zvmatrix3d::Identity();  // columns: illumination 0, 1 and 2
    zvvector4d luminance;                              // w: 1 unless a component exceeds 10
};
