#pragma once
// A flexible piece bent along a curve through up to ten points: every frame the tangent lengths
// of the curve segments are fitted and the points handed to the bezier material shader as a
// table; the object itself only places the geometry at the first point.
#include "graphics/graphics_lighted.h"

// One point of the curve with its tangent frame, in the coordinates of the body.
struct graphics_chain_vertex
{
    ZV_DECLARE_RECORD_TYPE(graphics_chain_vertex)
public:
    static void RegisterProperties(zvtypeinfo& type);

    zvvector3d R;
    zvvector3d X;  // tangent direction
    zvvector3d Y;
    float64 parameter = 0;  // arc position, 0 at the first point and 1 at the last
    float64 A = 0;          // tangent length before the point
    float64 B = 0;          // tangent length after the point
};

class graphics_chain : public graphics_lighted
{
    ZV_DECLARE_TYPE(graphics_chain)
public:
    static constexpr int64 kTableEntries = 32;
    static constexpr int64 kMaxPoints = 10;  // three entries each

    void PrepareGeometry() override;
    void LoadResources(const zvstring& model_folder) override;
    void InitTransform() override;
    void PreRender(zvcamera* camera, float64 frame_value) override;
    void UpdateTransform() override;
    // (R0, Input) and (1 / Length, 0, 0, 0) as the shader takes them.
    zvvector4d ShaderShift() const;
    zvvector4d ShaderLength() const;
    static void RegisterProperties(zvtypeinfo& type);

    zvgetinput<float64> Input;
    zvvector3d R0;  // the geometry's point that sits on the first chain point
    zvvector3d X0{1, 0, 0};
    zvvector3d Y0{0, 1, 0};
    zvvector3d Z0{0, 0, 1};
    float64 Length = 1.0;
    zvslist<graphics_chain_vertex> Points;
    zvslist<zvvector4d> vertex_table;

private:
    void FitCurve(int64 count);
    bool overflow_logged = false;
};
