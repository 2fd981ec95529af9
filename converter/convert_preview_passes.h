#pragma once
// The image passes of the preview pictures. Each works on images of any square or rectangular size
// (the program uses 8192 or 2048) and spreads its rows over the parallel-for workers.
#include "foundation/zvtypes.h"
#include "renderer/zvcamera.h"
#include "scene_data/zvimage.h"

#include <array>

namespace convert_preview
{
// Side of one render-target tile.
constexpr uint32 kTileSide = 2048;
// Pixels of margin the fit keeps around the aircraft, both sides together.
constexpr float64 kFitMargin = 512.0;

// The covered pixels of the layers: min x, max x, min y, max y.
struct covered_box
{
    uint32 min_x = 0;
    uint32 max_x = 0;
    uint32 min_y = 0;
    uint32 max_y = 0;

    // All four at the centre of a picture of that size (width / 2 and height / 2).
    static covered_box Centre(uint32 width, uint32 height);
    // Grows this box by another one.
    void Merge(const covered_box& other);
};

struct fit_result
{
    float64 scale = 0;
    float64 offset = 0;
};

float64 CatmullRom(float64 t, float64 p0, float64 p1, float64 p2, float64 p3);
// Four channels of an 8-bit RGBA image at (x, y), each clamped to 0..255; zeros within 2 pixels of
// the border (and for an image that is not 8-bit RGBA).
std::array<float64, 4> SampleBicubic(const zvimage& image, float64 x, float64 y);

// Averages the white and black renders (S x S RGB) into the layer (S x S RGBA) with the alpha from
// their green difference. The main view grows the whole box; a reflection view grows only its
// vertical extent, with rows mirrored. threads 0 means the hardware count. False (nothing written)
// when the sizes do not match.
bool MattePass(const zvimage& white, const zvimage& black, zvimage& layer, covered_box& box, bool reflection,
               uint32 threads = 0);
// Grey rows from 64 at row 0 to 64 + 127 at the last row, alpha 0 (RGBA picture).
void GradientPass(zvimage& picture);
// Copies an RGB or RGBA background of exactly the picture's size into its colour, alpha 0; false
// (picture unchanged) for any other size.
bool BackgroundPass(const zvimage& background, zvimage& picture);
// Scale and offset that fit the box into a picture of that size with the margin.
fit_result Fit(const covered_box& box, uint32 width, uint32 height);
// The reflection layer, mirrored, faded out towards row 0.
void ReflectionCompositePass(const zvimage& layer, const fit_result& fit, zvimage& picture);
// The aircraft layer over the picture.
void AircraftCompositePass(const zvimage& layer, const fit_result& fit, zvimage& picture);

// The camera of tile (row i, column j) of a cols x rows split of the camera's window.
zvcamera TileCamera(const zvcamera& camera, uint32 cols, uint32 rows, uint32 i, uint32 j);
// Copies a tile (RGB) into the target image (RGB) at tile (row i, column j), clipped to the target.
void CopyTile(const zvimage& tile, uint32 i, uint32 j, zvimage& target);
}  // namespace convert_preview
