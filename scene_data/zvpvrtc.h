#pragma once
// PVRTC version 1 encoding of one texture level, 4 or 2 bits per pixel, opaque or with alpha.
//
// The level is stored as 64-bit blocks (4 x 4 pixels at 4 bits per pixel, 8 x 4 at 2 bits) in
// Morton order (the vertical block coordinate in the lowest bit; the extra high bits of the longer
// side of a non-square block grid above the interleaved ones). Each block is its 32-bit modulation
// word followed by its 32-bit colour word, both little-endian. A stored level has at least 2 x 2
// blocks: smaller levels fill the top-left corner of 8 x 8 (16 x 8) pixels, the rest repeating the
// level as the texture wraps.
//
// Only sides that are powers of two (1, 2, 4, ...) can be encoded, up to 2^30 pixels; any other size
// is refused. Square levels are the usual case; non-square ones of power-of-two sides are encoded
// too.
#include "foundation/zvtypes.h"

namespace zvpvrtc
{
// Both sides are powers of two and the level has at most 2^30 pixels.
bool IsEncodable(int width, int height);

// Bytes of one level: (max(w, 8) x max(h, 8) x 4 + 7) / 8 at 4 bits per pixel,
// (max(w, 16) x max(h, 8) x 2 + 7) / 8 at 2 bits. 0 for a side below 1.
uint32 LevelSize(int width, int height, bool two_bpp);

// Number of levels from width x height down to 1 x 1, each side halved (but kept at least 1).
int LevelCount(int width, int height);

// Bytes of all those levels, largest first.
uint32 ChainSize(int width, int height, bool two_bpp);

// Encodes one level of RGBA pixels (rows of width pixels, 4 bytes each). Without the alpha flag the
// colours are stored opaque and the pixels' alpha is not read. out must hold
// LevelSize(width, height, two_bpp) bytes. False, with nothing written, for a null pointer or a size
// that IsEncodable refuses.
bool Encode(const uint8* rgba, int width, int height, bool two_bpp, bool alpha, uint8* out);
}  // namespace zvpvrtc
