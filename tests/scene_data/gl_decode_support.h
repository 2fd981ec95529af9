#pragma once
// Oracles for the texture encoders: Mesa's decoders reached through a small GLX context (under Xvfb),
// reference block decoders written from the published S3TC, RGTC and ETC1 formats, a photo-like test
// picture and PSNR.
#include "foundation/zvtypes.h"

#include <cstddef>
#include <string>
#include <vector>

namespace zvtexturetest
{
// Compressed level formats, by their GL enumerants.
enum class block_format : uint32
{
    dxt1 = 0x83F0,   // GL_COMPRESSED_RGB_S3TC_DXT1_EXT
    dxt5 = 0x83F3,   // GL_COMPRESSED_RGBA_S3TC_DXT5_EXT
    rgtc1 = 0x8DBB,  // GL_COMPRESSED_RED_RGTC1
    rgtc2 = 0x8DBD,  // GL_COMPRESSED_RG_RGTC2
    etc1 = 0x9274,   // uploaded as GL_COMPRESSED_RGB8_ETC2, of which ETC1 is a subset
};

// Bytes of one level of that format.
size_t LevelBytes(block_format format, int width, int height);

// ---- Mesa ----
// True when a GL context with the format's decoder exists (DISPLAY set, GLX present); the context is
// made once per process, on the first call's thread, and used only from that thread.
bool GlAvailable(block_format format);
// Why the context could not be made although DISPLAY names a display (the server refused the
// connection), naming the display; empty otherwise. A test fails on it rather than skip.
std::string GlConnectionFailure();
// Uploads one level and reads it back as width x height RGBA pixels; empty on any failure.
std::vector<uint8> GlDecode(block_format format, const uint8* data, int width, int height);

// ---- Reference decoders (RGBA out; missing channels 0, alpha 255 where the format has none) ----
void DecodeBc1Block(const uint8* block, uint8* rgba, bool four_colours_only);
void DecodeBc4Block(const uint8* block, uint8* values, int stride);
void DecodeEtc1Block(const uint8* block, uint8* rgba);
std::vector<uint8> DecodeLevel(block_format format, const uint8* data, int width, int height);

// ---- Pictures ----
struct picture
{
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<uint8> pixels;
};
// Smooth colour fields, soft and hard edges, fine texture and a little noise; alpha a soft ramp.
picture MakePhotoLike(int width, int height, int channels, uint32 seed);
// PSNR in dB over the given channels of two pixel arrays of their own strides; 99 when identical.
double Psnr(const uint8* a, int a_stride, const uint8* b, int b_stride, size_t pixel_count, int first_channel,
            int channel_count);
}  // namespace zvtexturetest
