#pragma once
// Elements that let an aircraft touch water: a flat water rudder pushed by sea water while it is
// below the surface, and the swimmer, which prepares a float's or hull's triangles in body
// coordinates and publishes the water line that the per-step water computation leaves it. Without
// a body (or, for the swimmer, a geometry) every operation does nothing.
#include "simulation/modelmanager/collision_contact_elements.h"

#include <vector>

class zvxglmesh;

class waterrudder : public zvuniverse
{
    ZV_DECLARE_TYPE(waterrudder)
public:
    waterrudder();

    void Update(float64 time) override;
    void Scale(float64 length_factor, float64 mass_factor) override;
    void Initialise() override;

    rigidbody* Body = nullptr;
    float64 K = 0;
    float64 D = 0;
    float64 Area = 0;
    zvvector3d R0;
    zvvector3d body_point;
    zvvector3d X0{1, 0, 0};
    zvvector3d Y0{0, 1, 0};
    zvvector3d Z0{0, 0, 1};
    zvvector3d body_x;
    zvvector3d body_y;
    zvvector3d body_z;
};

class swimmer : public zvuniverse
{
    ZV_DECLARE_TYPE(swimmer)
public:
    static constexpr int32 kWaveTableSize = 2048;
    static constexpr int32 kChainLength = 256;
    static constexpr int32 kMaxPasses = 64;
    // An edge already placed in the water-line loop carries it as its first index.
    static constexpr int32 kUsedEdge = 2727272;
    static constexpr uint32 kSignalNumber = 16;
    static constexpr uint32 kWaterlineNumber = 21;

    swimmer();
    ~swimmer() override;

    void Scale(float64 length_factor, float64 mass_factor) override;
    void Initialise() override;
    void WriteOutputs(zvmessagepump& pump) override;
    void RegisterOutputs(zvmodelmanager& manager) override;

    // The ripple shared by all swimmers, filled by Initialise.
    static const float64* WaveTable();

    rigidbody* Body = nullptr;
    float64 K = 0;
    float64 D = 0;
    zvxglgeometry* Geometry = nullptr;
    zvvector3d R;
    zvslist<zvvector3d> vertex_world;
    zvslist<zvvector3d> vertex_body;
    zvslist<int32> triangle_index;
    zvslist<zvvector3d> triangle_normal;
    zvslist<float64> triangle_area;
    zvslist<int32> vertex_flag;
    zvslist<zvvector3d> waterline_point;
    uint32 waterline_point_count = 0;
    uint32 waterline_point_limit = 0;
    zvslist<int32> waterline_edge;
    uint32 waterline_edge_count = 0;
    uint32 waterline_index_limit = 0;
    float64 hull_radius = 0;
    zvvector3d box_corner[8];
    float64 water_density = 1027.0;
    uint32 triangle_count = 0;
    zvxglmesh* mesh = nullptr;
    uint32 signal_id = 0;
    uint32 waterline_id = 0;
    bool water_signal = false;
    float64 DynamicFriction = 0.0027;

private:
    // Makes the mesh from the geometry once.
    void MakeMesh();
    void PrepareHull();
    // The point indices of the water-line loop in order, near points merged; false when the
    // loop holds a used or out-of-range index.
    bool AssembleLoop(std::vector<int32>& loop);
};
