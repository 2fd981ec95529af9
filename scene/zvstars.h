#pragma once
// The built-in bright-star catalogue and the star mesh made from it: four corner vertices and two
// triangles per star, drawn on the sky dome and turned with the time of day.
#include "foundation/zvmath_types.h"

#include <vector>

class zvrenderer;
class zvrenderer_buffer;

class zvstars
{
public:
    static constexpr int32 kEntrySize = 48;
    static constexpr int32 kFloatsPerVertex = 9;
    static constexpr float64 kEndMagnitude = 9999.0;

    struct entry
    {
        float64 magnitude = 0.0;
        float64 right_ascension = 0.0;  // radians
        float64 declination = 0.0;      // radians
        uint8 colour[3] = {};
        float64 right_ascension_motion = 0.0;
        float64 declination_motion = 0.0;
    };

    struct mesh
    {
        std::vector<float32> vertices;
        std::vector<uint32> indices;
        int32 star_count = 0;
    };

    // Little-endian 48-byte entries closed by the magnitude 9999 entry.
    static const std::vector<uint8>& Catalogue();
    static void EncodeEntry(const entry& star, uint8* out);
    static entry DecodeEntry(const uint8* in);

    // Walks the catalogue up to its closing entry (and not past size bytes), skipping stars fainter
    // than 5.0, fills the mesh and logs the count. Returns the number of stars.
    static int32 CreateStars(const uint8* catalogue, size_t size, mesh& out);

    // Uploads the star mesh as a static triangle list; false without stars.
    static bool Upload(zvrenderer& renderer, const mesh& stars, zvrenderer_buffer& buffer);

    // Earth-centred equatorial frame to the local frame (rows east, north, up) at the position,
    // turned about the earth axis by the universal time in hours.
    static zvmatrix3d EquatorialToHorizon(const zvvector3d& position, float64 hours);
    // Stars are drawn only when the frame asks for them and the sky is dark enough.
    static bool ShouldDraw(uint64 flags, float64 star_brightness)
    {
        return (flags & 0x400000u) != 0 && star_brightness > 0.001;
    }
};
