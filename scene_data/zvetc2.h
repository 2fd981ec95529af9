#pragma once
// ETC2 RGB8 and ETC2 RGBA8 (EAC alpha) block encoding of one texture level.
//
// Blocks are 4 x 4 pixels, written row of blocks by row of blocks, left to right. A colour block is
// the 64-bit ETC2 word, most significant byte first; an RGBA block is the 8-byte EAC alpha block
// followed by the colour block. The encoder tries every ETC2 mode (individual, differential, T, H,
// planar) and keeps the one with the smallest squared RGB error.
//
// Level sides that are not a multiple of 4 are padded to whole blocks: a side of 2 repeats its two
// pixels (p0 p1 p0 p1), a side of 1 its only pixel, any other side repeats its last column or row.
// So a 2 x 2 level is one block tiled from its four pixels and a 1 x 1 level one block of that pixel.
//
// The blocks of a level are spread over the hardware threads; calls from several threads at once
// are safe (the shared tables are built once, on first use).
#include "foundation/zvtypes.h"

namespace zvetc2
{
// Bytes of one encoded level: 8 (RGB) or 16 (RGBA) per block, ((w + 3) / 4) x ((h + 3) / 4) blocks.
// 0 for a side below 1.
uint32 LevelSize(int width, int height, bool alpha);

// Pixels are rows of width pixels of channels bytes each (3: RGB, 4: RGBA, alpha unused here). out
// must hold LevelSize(width, height, false) bytes. False, with nothing written, for a null pointer,
// a side below 1, a channel count other than 3 or 4, or a level whose RGBA size would not fit in
// 32 bits.
bool EncodeRgb8(const uint8* rgb_or_rgba, int channels, int width, int height, uint8* out);

// As EncodeRgb8 with the EAC alpha block before each colour block; out must hold
// LevelSize(width, height, true) bytes. Three-channel pixels encode as alpha 255.
bool EncodeRgba8(const uint8* rgb_or_rgba, int channels, int width, int height, uint8* out);
}  // namespace zvetc2
