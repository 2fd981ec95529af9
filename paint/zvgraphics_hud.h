#pragma once
// The combiner glass of a head-up display: drawn with the head-up material, which places the
// symbology for the viewer's eye given in the glass's own axes.
#include "paint/graphics.h"

class graphics_hud : public graphics
{
    ZV_DECLARE_TYPE(graphics_hud)
public:
    bool ReceiveMessage(const zvmessagepump_iterator& message) override;
    void LoadResources(const zvstring& model_folder) override;
    void InitTransform() override;
    void UpdateTransform() override;
    bool PrepareDraw(zvxglpatch* patch, zvcamera* camera, int32 pass_kind) override;
    // The camera position in the glass's axes.
    zvvector3d EyeOf(const zvvector3d& camera_position) const;
    static void RegisterProperties(zvtypeinfo& type);

    uint32 PositionID = 0;
    uint32 OrientationID = 0;
    zvmatrix4d pose = zvmatrix4d::Identity();
    zvvector3d eye_position;
};
