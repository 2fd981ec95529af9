#pragma once
// Test images and reference decoders for the texture block encoders. The decoders follow the
// published ETC2/EAC and PVRTC formats and share nothing with the encoders.
#include "foundation/zvtypes.h"

#include <cstddef>
#include <vector>

namespace zvcodectest
{
struct image
{
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<uint8> pixels;  // rows of width pixels, channels bytes each
};

// Photo-like picture: smooth colour waves, a few soft and hard edges, fine stripes, noise and a few
// saturated shapes (pure red, green, blue, yellow, white, black). With 4 channels alpha has a smooth
// ramp, a transparent and an opaque shape and a soft edge. Same seed, same picture.
image MakePhotoLike(int width, int height, int channels, uint32 seed);

// Smooth diagonal gradient in every channel.
image MakeGradient(int width, int height, int channels);

// Peak signal-to-noise ratio over the first `compared` channels of each pixel; both images hold
// pixel_count pixels of their own channel counts. 99 for identical data.
float64 Psnr(const uint8* a, int a_channels, const uint8* b, int b_channels, size_t pixel_count, int compared);

// Converts to 4 channels (alpha 255 for 3-channel input).
std::vector<uint8> ToRgba(const image& img);

// Decodes a level of ETC2 RGB8 (alpha false) or RGBA8 blocks into width x height RGBA pixels.
std::vector<uint8> DecodeEtc2Level(const uint8* data, int width, int height, bool alpha);

// Decodes a PVRTC level (as stored: at least 8 x 8 or 16 x 8 pixels) into width x height RGBA
// pixels, the top-left corner of the stored area.
std::vector<uint8> DecodePvrtcLevel(const uint8* data, int width, int height, bool two_bpp);
}  // namespace zvcodectest

namespace zvetc2
{
// One ETC2 RGB8 block (8 bytes, most significant first) to 16 RGB pixels in rows.
void DecodeRgb8Block(const uint8* block, uint8* rgb);

// Mode the block decodes in: 0 individual, 1 differential, 2 T, 3 H, 4 planar.
int BlockMode(const uint8* block);

// One EAC alpha block (8 bytes) to 16 alpha values in rows.
void DecodeEacBlock(const uint8* block, uint8* alpha);
}  // namespace zvetc2
