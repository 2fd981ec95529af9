#pragma once
// The painter on the recording renderer with a canvas of 1024 x 512 units on a 1024 x 512
// target, so that one unit is one pixel (p = 1).
#include "painter_fixture.h"

#include <cmath>
#include <vector>

struct drawn_shapes
{
    std::vector<zvpaint_vertex> vertices;  // positions in canvas units
    std::vector<uint32> indices;           // across all draws, each draw's own numbering
    size_t quads = 0;
    size_t triangles = 0;
};

class pixel_canvas_fixture : public painter_fixture
{
public:
    // Tolerance of a position in canvas units, and one texel of the 1024-wide atlas in texture
    // coordinates.
    static constexpr float kEps = 1e-3f;
    static constexpr float kTexel = 1.0f / 1024.0f;

protected:
    void SetUp() override
    {
        painter_fixture::SetUp();
        painter->SetCanvasSize(1024, 512);
    }

    // Flushes, reads every draw made since the last call and forgets them.
    drawn_shapes Take()
    {
        painter->Flush();
        drawn_shapes result;
        for (const zvtest_renderer_call& call : renderer->Recorded("DrawImmediatePaint"))
        {
            for (zvpaint_vertex v : painter_test::VerticesOf(call))
            {
                v.position[0] *= 1024;
                v.position[1] *= 1024;
                result.vertices.push_back(v);
            }
            result.indices.insert(result.indices.end(), call.indices.begin(), call.indices.end());
        }
        // Quads add 4 vertices and 6 indices, triangles 3 and 3.
        result.quads = (result.indices.size() - result.vertices.size()) / 2;
        result.triangles = (result.vertices.size() - 4 * result.quads) / 3;
        renderer->ClearRecorded();
        return result;
    }

    static bool AllFinite(const drawn_shapes& shapes)
    {
        for (const zvpaint_vertex& v : shapes.vertices)
            if (!std::isfinite(v.position[0]) || !std::isfinite(v.position[1]) || !std::isfinite(v.texcoord0[0]) ||
                !std::isfinite(v.texcoord0[1]))
                return false;
        return true;
    }

    // Smallest and largest x or y (axis 0 or 1) over the vertices.
    static void Extent(const drawn_shapes& shapes, int axis, float& low, float& high)
    {
        low = 1e30f;
        high = -1e30f;
        for (const zvpaint_vertex& v : shapes.vertices)
        {
            low = std::min(low, v.position[axis]);
            high = std::max(high, v.position[axis]);
        }
    }
};
