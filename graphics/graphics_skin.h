#pragma once
// A lighted piece of geometry whose vertices the skin shader moves by one extra transform,
// weighted per vertex.
#include "graphics/graphics_lighted.h"

class graphics_skin : public graphics_lighted
{
    ZV_DECLARE_TYPE(graphics_skin)
public:
    // Seen from every view: its inside-view names are not consulted.
    bool IsVisible(zvxglgeometry* geometry, zvcamera* camera, bool flag) override;
    void PrepareGeometry() override;
    void LoadResources(const zvstring& model_folder) override;
    void InitTransform() override;
    void PreRender(zvcamera* camera, float64 frame_value) override;
    void UpdateTransform() override;
    static void RegisterProperties(zvtypeinfo& type);

    zvgetinput<zvmatrix4d> InputTransform;
    zvmatrix4d skin_matrix = zvmatrix4d::Identity();  // as read by the last PreRender
};
