// The picture class itself: construction, copies, flips, channel widening and halving.
#include "scene_data/zvimage.h"

#include "foundation/zvlog.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
std::vector<uint8> Bytes(const zvimage& image)
{
    return std::vector<uint8>(image.pixels.items, image.pixels.items + image.pixels.count);
}

zvimage Filled(uint32 w, uint32 h, uint32 c, uint32 bits, const std::vector<uint8>& bytes)
{
    zvimage image(w, h, c, bits, zvstring("img"), bytes.data());
    return image;
}

void ExpectEmpty(const zvimage& image)
{
    EXPECT_EQ(image.width, 0u);
    EXPECT_EQ(image.height, 0u);
    EXPECT_EQ(image.channels, 0u);
    EXPECT_EQ(image.bits_per_channel, 0u);
    EXPECT_EQ(image.pixels.count, 0);
}
}  // namespace

TEST(ZvImage, DefaultIsEmptyAndInvalid)
{
    zvimage image;
    ExpectEmpty(image);
    EXPECT_TRUE(image.name.IsEmpty());
    EXPECT_FALSE(image.IsValid());
}

// Byte count is w*h*c*bits/8 for 8 and 16 bits: 3*2*3*1 = 18 and 5*3*4*2 = 120. The 4-bit and
// 1-bit cases and the zero width get no storage, and the last check in the loop ties IsValid to a
// non-zero count.
TEST(ZvImage, CreateMakesZeroedBytesOfComputedCount)
{
    struct Case
    {
        uint32 w, h, c, bits;
        int64 bytes;
    };
    const Case cases[] = {{3, 2, 3, 8, 18}, {5, 3, 4, 16, 120}, {4, 4, 1, 8, 16}, {7, 1, 2, 16, 28},
                          {4, 4, 3, 4, 0},  {4, 4, 1, 1, 0},    {0, 4, 3, 8, 0}};
    for (const Case& c : cases)
    {
        zvimage image(c.w, c.h, c.c, c.bits, zvstring("made"));
        EXPECT_EQ(image.pixels.count, c.bytes) << c.w << "x" << c.h << "x" << c.c << "x" << c.bits;
        // ASSERT ends the test at the first non-zero byte instead of printing one failure per
        // byte.
        for (int64 i = 0; i < image.pixels.count; ++i)
            ASSERT_EQ(image.pixels[i], 0);
        EXPECT_EQ(image.width, c.w);
        EXPECT_EQ(image.bits_per_channel, c.bits);
        EXPECT_EQ(zvtest::Narrow(image.name), "made");
        EXPECT_EQ(image.IsValid(), c.bytes != 0);
    }
}

TEST(ZvImage, CreateReusesLargerStorageAndZeroesIt)
{
    // A 4x4x4 picture at 8 bits is 64 bytes of 7; recreating it as 2x2x3 needs only 12, so the
    // same block is kept and those 12 bytes are zeroed.
    zvimage image = Filled(4, 4, 4, 8, std::vector<uint8>(64, 7));
    uint8* storage = image.pixels.items;
    image.Create(2, 2, 3, 8, zvstring("small"));
    EXPECT_EQ(image.pixels.items, storage);
    EXPECT_EQ(image.pixels.count, 12);
    EXPECT_EQ(Bytes(image), std::vector<uint8>(12, 0));
    EXPECT_EQ(zvtest::Narrow(image.name), "small");
}

TEST(ZvImage, ThirdConstructorCopiesThePixelBytes)
{
    const std::vector<uint8> bytes = {1, 2, 3, 4, 5, 6};
    zvimage image(2, 1, 3, 8, zvstring("p"), bytes.data());
    EXPECT_EQ(Bytes(image), bytes);
}

TEST(ZvImage, CopyMoveAndAssign)
{
    const std::vector<uint8> bytes = {1, 2, 3, 4, 5, 6, 7, 8};
    zvimage source = Filled(2, 2, 2, 8, bytes);

    zvimage copy(source);
    EXPECT_EQ(Bytes(copy), bytes);
    EXPECT_NE(copy.pixels.items, source.pixels.items);
    EXPECT_EQ(zvtest::Narrow(copy.name), "img");

    zvimage assigned;
    assigned.Assign(source);
    EXPECT_EQ(Bytes(assigned), bytes);
    EXPECT_EQ(assigned.channels, 2u);
    zvimage op_assigned;
    op_assigned = source;
    EXPECT_EQ(Bytes(op_assigned), bytes);

    // The block address is kept so the move can be shown to hand the storage over instead of
    // making new storage.
    uint8* storage = source.pixels.items;
    zvimage moved(std::move(source));
    EXPECT_EQ(moved.pixels.items, storage);
    EXPECT_EQ(Bytes(moved), bytes);
    // The moved-from image is left with no count and no storage.
    EXPECT_EQ(source.pixels.count, 0);
    EXPECT_EQ(source.pixels.items, nullptr);

    zvimage move_assigned;
    move_assigned = std::move(moved);
    EXPECT_EQ(move_assigned.pixels.items, storage);
    EXPECT_EQ(moved.pixels.items, nullptr);
    EXPECT_EQ(move_assigned.width, 2u);
}

TEST(ZvImage, FreePixelsKeepsNameClearDropsIt)
{
    // FreePixels drops the bytes and sizes but leaves the name; Clear, further down, drops the
    // name too.
    zvimage image = Filled(2, 2, 1, 8, {1, 2, 3, 4});
    image.FreePixels();
    ExpectEmpty(image);
    EXPECT_EQ(zvtest::Narrow(image.name), "img");
    image.Create(1, 1, 1, 8, zvstring("again"));
    image.Clear();
    ExpectEmpty(image);
    EXPECT_TRUE(image.name.IsEmpty());
}

TEST(ZvImage, FlipVerticalSwapsRows)
{
    // Two pixels wide and three rows: rows {1,2},{3,4},{5,6} reverse to {5,6},{3,4},{1,2}, and the
    // middle row stays put.
    zvimage three = Filled(2, 3, 1, 8, {1, 2, 3, 4, 5, 6});
    three.FlipVertical();
    EXPECT_EQ(Bytes(three), (std::vector<uint8>{5, 6, 3, 4, 1, 2}));

    // One pixel of two 16-bit channels is 4 bytes per row, so rows move as 4-byte blocks and the
    // bytes inside each sample keep their order.
    zvimage wide = Filled(1, 2, 2, 16, {1, 2, 3, 4, 5, 6, 7, 8});
    wide.FlipVertical();
    EXPECT_EQ(Bytes(wide), (std::vector<uint8>{5, 6, 7, 8, 1, 2, 3, 4}));

    zvimage one = Filled(3, 1, 1, 8, {1, 2, 3});
    one.FlipVertical();
    EXPECT_EQ(Bytes(one), (std::vector<uint8>{1, 2, 3}));

    // Flipping an image with no rows must leave it empty.
    zvimage none;
    none.FlipVertical();
    ExpectEmpty(none);
}

TEST(ZvImage, ConvertToRgbaAddsOpaqueAlpha)
{
    // Each 3-byte pixel gains a fourth byte of 255, and the name gets "_rgba" appended.
    const zvimage rgb8 = Filled(2, 1, 3, 8, {10, 20, 30, 40, 50, 60});
    const zvimage rgba8 = rgb8.ConvertToRgba();
    EXPECT_EQ(rgba8.channels, 4u);
    EXPECT_EQ(rgba8.bits_per_channel, 8u);
    EXPECT_EQ(rgba8.width, 2u);
    EXPECT_EQ(zvtest::Narrow(rgba8.name), "img_rgba");
    EXPECT_EQ(Bytes(rgba8), (std::vector<uint8>{10, 20, 30, 255, 40, 50, 60, 255}));

    // At 16 bits the added alpha is 0xFFFF, two bytes of 0xFF, and the colour samples are copied
    // unchanged.
    const zvimage rgb16 = Filled(1, 1, 3, 16, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06});
    const zvimage rgba16 = rgb16.ConvertToRgba();
    EXPECT_EQ(rgba16.bits_per_channel, 16u);
    EXPECT_EQ(Bytes(rgba16), (std::vector<uint8>{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xFF, 0xFF}));
}

TEST(ZvImage, ConvertToRgbaOfOtherChannelCountsIsEmpty)
{
    // Only 3-channel input converts; 1, 2 and 4 channels all give an empty, unnamed image.
    for (uint32 c : {1u, 2u, 4u})
    {
        const zvimage image(2, 2, c, 8, zvstring("x"));
        const zvimage rgba = image.ConvertToRgba();
        ExpectEmpty(rgba);
        EXPECT_TRUE(rgba.name.IsEmpty());
    }
}

TEST(ZvImage, SetPixelRgbWritesOnlyEightBitColour)
{
    // Pixel (2, 1) in a 3-wide image is pixel 1*3+2 = 5, so with 4 bytes per pixel it starts at
    // byte 20; its alpha byte is left at 0.
    zvimage rgba(3, 2, 4, 8, zvstring("x"));
    rgba.SetPixelRgb(2, 1, 7, 8, 9);
    EXPECT_EQ(rgba.pixels[4 * 5 + 0], 7);
    EXPECT_EQ(rgba.pixels[4 * 5 + 1], 8);
    EXPECT_EQ(rgba.pixels[4 * 5 + 2], 9);
    EXPECT_EQ(rgba.pixels[4 * 5 + 3], 0);

    // A two-channel image and a 16-bit image are both left all zero by SetPixelRgb.
    zvimage grey_alpha(2, 2, 2, 8, zvstring("x"));
    grey_alpha.SetPixelRgb(0, 0, 1, 2, 3);
    zvimage wide(2, 2, 3, 16, zvstring("x"));
    wide.SetPixelRgb(0, 0, 1, 2, 3);
    EXPECT_EQ(Bytes(grey_alpha), std::vector<uint8>(8, 0));
    EXPECT_EQ(Bytes(wide), std::vector<uint8>(24, 0));
}

TEST(ZvImage, ResizeToHalfAveragesBlocksDroppingTheRemainder)
{
    // 4 x 4 grey: first block 0, 1 / 2, 3.
    zvimage grey = Filled(4, 4, 1, 8, {0, 1, 10, 10, 2, 3, 10, 11, 255, 255, 0, 0, 255, 254, 0, 3});
    // Each output is the block sum divided by 4, rounded down: {0,1,2,3} sums to 6 and gives 1,
    // {10,10,10,11} to 41 and gives 10, {255,255,255,254} to 1019 and gives 254, {0,0,0,3} to 3
    // and gives 0.
    grey.ResizeToHalf();
    EXPECT_EQ(grey.width, 2u);
    EXPECT_EQ(grey.height, 2u);
    EXPECT_EQ(Bytes(grey), (std::vector<uint8>{1, 10, 254, 0}));

    // Two channels are averaged separately.
    zvimage two = Filled(2, 2, 2, 8, {0, 100, 4, 100, 8, 100, 12, 103});
    two.ResizeToHalf();
    // Channel 0 averages {0,4,8,12}, sum 24, to 6; channel 1 averages {100,100,100,103}, sum 403,
    // to 100.
    EXPECT_EQ(Bytes(two), (std::vector<uint8>{6, 100}));
}

TEST(ZvImage, ResizeToHalfSixteenBitSumsDoNotWrap)
{
    std::vector<uint8> bytes;
    // Each 16-bit value is stored low byte first. Their sum, 262137, needs more than 16 bits, and
    // 262137 >> 2 = 65534 is only reached when the sum is kept in a wider type.
    for (uint16 v : {uint16(65535), uint16(65535), uint16(65534), uint16(65533)})
    {
        bytes.push_back(uint8(v & 0xFF));
        bytes.push_back(uint8(v >> 8));
    }
    zvimage image = Filled(2, 2, 1, 16, bytes);
    image.ResizeToHalf();
    ASSERT_EQ(image.pixels.count, 2);
    uint16 value = 0;
    std::memcpy(&value, image.pixels.items, 2);
    EXPECT_EQ(value, (65535 + 65535 + 65534 + 65533) >> 2);
}

TEST(ZvImage, ResizeToHalfRefusesOddSidesAndOtherBits)
{
    struct Case
    {
        uint32 w, h, c, bits;
        const char* message;
    };
    // An odd width, an odd height and 32 bits are each refused. The expected text runs height and
    // channel count together: width 5, height 4, 1 channel and 8 bits read "5x41x8".
    const Case cases[] = {{5, 4, 1, 8, "invalid image for resize to half (5x41x8)\n"},
                          {4, 3, 3, 8, "invalid image for resize to half (4x33x8)\n"},
                          {4, 4, 1, 32, "invalid image for resize to half (4x41x32)\n"}};
    for (const Case& c : cases)
    {
        const zvtest::log_capture log("image_resize");
        zvimage image(c.w, c.h, c.c, c.bits, zvstring("x"));
        // A non-zero byte makes the check that the contents are unchanged meaningful.
        image.pixels[0] = 9;
        const std::vector<uint8> before = Bytes(image);
        image.ResizeToHalf();
        EXPECT_EQ(image.width, c.w);
        EXPECT_EQ(image.height, c.h);
        EXPECT_EQ(Bytes(image), before);
        // Each refused call logs exactly one error line.
        EXPECT_EQ(log.Count(std::string("ERROR:  ") + c.message), 1) << log.Text();
    }
}

TEST(ZvImage, ResizeToHalfOfEmptyImageIsSilent)
{
    const zvtest::log_capture log("image_resize_empty");
    zvimage image;
    image.ResizeToHalf();
    ExpectEmpty(image);
    // An empty image gives no log line at all, not even the refusal message.
    EXPECT_EQ(log.Count("resize"), 0);
}

TEST(ZvImage, ReduceToMaxSizeHalvesUntilBothSidesFit)
{
    // 16x8 halves to 8x4 and then to 4x2, which is 4*2*3 = 24 bytes. An image already within the
    // limit is left alone.
    zvimage image(16, 8, 3, 8, zvstring("x"));
    image.ReduceToMaxSize(4);
    EXPECT_EQ(image.width, 4u);
    EXPECT_EQ(image.height, 2u);
    EXPECT_EQ(image.pixels.count, 24);

    zvimage fits(4, 4, 1, 8, zvstring("x"));
    fits.ReduceToMaxSize(4);
    EXPECT_EQ(fits.width, 4u);
}

TEST(ZvImage, ReduceToMaxSizeStopsWhenHalvingIsRefused)
{
    const zvtest::log_capture log("image_reduce");
    zvimage odd(12, 6, 1, 8, zvstring("x"));  // 12x6 -> 6x3, then the odd side stops it
    // Reaching 2 would need more halvings, but once 6x3 is refused the loop ends, and the refusal
    // is logged once.
    odd.ReduceToMaxSize(2);
    EXPECT_EQ(odd.width, 6u);
    EXPECT_EQ(odd.height, 3u);
    EXPECT_EQ(log.Count("invalid image for resize to half (6x31x8)\n"), 1);
}

TEST(ZvImage, LogCallsWriteUnderTheImageTag)
{
    zvlog::Print(false, "zvtest", "\n");  // ends a line an earlier test may have left open
    const zvtest::log_capture log("image_logcalls");
    // Both static calls write under the tag "zvimage"; LogError adds the "ERROR:  " prefix and
    // LogInfo formats its arguments, here a zvstring passed through %s.
    zvimage::LogError("first error line\n");
    zvimage::LogInfo("info %s line\n", zvstring("with text"));
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u) << log.Text();
    EXPECT_EQ(lines[0].tag, "zvimage");
    EXPECT_EQ(lines[0].text, "ERROR:  first error line");
    EXPECT_EQ(lines[1].tag, "zvimage");
    EXPECT_EQ(lines[1].text, "info with text line");
}
