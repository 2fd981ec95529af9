#pragma once
// Single-channel 4 x 4 block fitting for BC4 (RGTC1), the two halves of BC5 (RGTC2) and the alpha
// block of DXT5 (BC3), which share one layout: endpoint bytes a0 and a1, then sixteen 3-bit indices,
// pixel i (rows of 4) at bits 3i of the following 48-bit little-endian word.
//
// a0 > a1 selects eight values (a0, a1 and six steps between them); a0 <= a1 selects six values
// (a0, a1 and four steps) plus 0 and 255. Steps are truncated: ((7 - i) * a0 + i * a1) / 7 and
// ((5 - i) * a0 + i * a1) / 5.
//
// The fitter tries both modes. Endpoints start from every placement of the block's extremes on the
// palette's steps; the few best starts of each mode are searched in a small window and then refined
// (least squares on the chosen indices, single steps of either endpoint) until the squared error
// stops falling. A block whose values all lie on some palette (at most 8 distinct values, or 6 plus
// 0 and 255) comes out exact.
#include "foundation/zvtypes.h"

namespace zvbc4fit
{
// The eight decoded values of a block with these endpoints, by index.
void Palette(int a0, int a1, int* palette);

// Fits 16 values (rows of 4) into one 8-byte block. Pixels whose bit (1 << i) is clear in mask are
// left out of the fit (index 0); an empty mask gives a block of zeros. Safe from several threads.
void EncodeBlock(const uint8* values, uint32 mask, uint8* block);

// Sum of squared differences between the masked values and their decode from the block.
uint32 BlockError(const uint8* values, uint32 mask, const uint8* block);
}  // namespace zvbc4fit
