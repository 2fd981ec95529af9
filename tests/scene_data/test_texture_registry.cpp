/*
 * Exercises the zvtexture registry: handles created with the same name and settings share one
 * record, each new record queues one upload on the current renderer, and releasing the last handle
 * removes both the registry entry and any queued upload. Most tests use the texture_renderer_test
 * fixture, whose recording renderer lets QueuedUploadCount, UploadQueuedTextures and Calls observe
 * what creation and release did. Records built by hand and passed to Register show that data and
 * resource move into the registry and are destroyed with the last holder. A threaded test mixes
 * creation, lookup, release and uploads from a render thread.
 */
#include "scene_data/zvtexture.h"

#include "test_texture_renderer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace tt = zvtexture_types;

namespace
{
// An empty subclass gives the registry tests their own fixture name while reusing the recording
// renderer setup.
class TextureRegistry : public texture_renderer_test
{
};

// Wraps Create2D for an RGBA 2D texture with no initial data; only name, size, force_new and
// upload_now vary between calls, and every other flag stays fixed.
zvtexture CreateRgba(const char* name, int32 width, int32 height, bool force_new = false, bool upload_now = false)
{
    return zvtexture::Create2D(zvstring(name), tt::type_rgba, width, height, nullptr, false, true, true, false, 0,
                               force_new, upload_now);
}

// Fills the list with 0, 1, 2 and so on, wrapping at 256 through the uint8 cast, so bytes can be
// compared by position.
zvslist<uint8> Bytes(int64 count)
{
    zvslist<uint8> bytes;
    for (int64 i = 0; i < count; ++i)
        bytes.Append(uint8(i));
    return bytes;
}
}  // namespace

// RegistryCount is measured against its value at entry because records from other tests may still
// be listed. Two creations with equal name, type and size give one record and one queued upload,
// while an 8x8 size or the type_r type gives a separate record, which brings the queue to 3.
TEST_F(TextureRegistry, CreatingTheSameTextureTwiceSharesOneRecordAndOneUpload)
{
    const int64 before = zvtexture::RegistryCount();
    zvtexture first = CreateRgba("reg_shared", 8, 4);
    zvtexture second = CreateRgba("reg_shared", 8, 4);
    ASSERT_NE(first.Get(), nullptr);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(zvtexture::RegistryCount(), before + 1);
    EXPECT_EQ(renderer->QueuedUploadCount(), 1);

    // Another size, type or target is another texture.
    zvtexture other_size = CreateRgba("reg_shared", 8, 8);
    zvtexture other_type = zvtexture::Create2D(zvstring("reg_shared"), tt::type_r, 8, 4, nullptr, false, true, true,
                                               false, 0, false, false);
    EXPECT_NE(other_size.Get(), first.Get());
    EXPECT_NE(other_type.Get(), first.Get());
    EXPECT_EQ(renderer->QueuedUploadCount(), 3);

    // The queued upload frees the data afterwards.
    EXPECT_EQ(renderer->UploadQueuedTextures(0), 3u);
    // UploadQueuedTextures returns how many textures it uploaded; the first recorded call belongs
    // to the first texture created, and after the upload its uploaded width reads 8.
    const std::vector<texture_upload_call> calls = renderer->Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].record, first.Get());
    EXPECT_EQ(calls[0].mip_skip_override, 0);
    EXPECT_EQ(first.GetUploadedWidth(), 8);
}

// Setting force_new on the second call bypasses sharing, so the same name and size produce two
// records, each queuing its own upload.
TEST_F(TextureRegistry, ForceNewGivesTwoRecords)
{
    const int64 before = zvtexture::RegistryCount();
    zvtexture first = CreateRgba("reg_force", 4, 4);
    zvtexture second = CreateRgba("reg_force", 4, 4, true);
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_EQ(zvtexture::RegistryCount(), before + 2);
    EXPECT_EQ(renderer->QueuedUploadCount(), 2);
}

// Creation stores the name lowercased as both name and path. Find matches any path whose file
// part, without directories (either slash) and without extension, equals the name ignoring case. A
// shorter name such as "texture/reg_panel" or a longer one does not match.
TEST_F(TextureRegistry, NamesAreLowerCasedAndFoundByAnyPathOfThatName)
{
    zvtexture created = CreateRgba("Reg_Panel_Mixed", 4, 4);
    EXPECT_EQ(NarrowText(created.GetName()), "reg_panel_mixed");
    EXPECT_EQ(NarrowText(created.Get()->path), "reg_panel_mixed");

    for (const char* path : {"REG_PANEL_MIXED", "texture/REG_PANEL_MIXED.QTX", "a\\b\\Reg_Panel_Mixed.bmp",
                             "reg_panel_mixed.png"})
    {
        zvtexture found = zvtexture::Find(zvstring(path));
        EXPECT_EQ(found.Get(), created.Get()) << path;
    }
    EXPECT_EQ(zvtexture::Find(zvstring("texture/reg_panel")).Get(), nullptr);
    EXPECT_EQ(zvtexture::Find(zvstring("reg_panel_mixed_other")).Get(), nullptr);
}

// keep holds one upload in the queue, so the test can tell that only the released texture's upload
// disappeared. Resetting one of two handles changes nothing; resetting the last removes the entry
// and its queued upload, so the next upload pass makes only the call for keep.
TEST_F(TextureRegistry, ReleasingTheLastHandleRemovesEntryAndQueuedUpload)
{
    const int64 before = zvtexture::RegistryCount();
    zvtexture keep = CreateRgba("reg_keep", 4, 4);
    zvtexture texture = CreateRgba("reg_release", 4, 4);
    zvtexture copy = texture;
    ASSERT_EQ(renderer->QueuedUploadCount(), 2);

    // One of two holders: nothing is removed.
    copy.Reset();
    EXPECT_EQ(copy.Get(), nullptr);
    EXPECT_EQ(zvtexture::RegistryCount(), before + 2);
    EXPECT_EQ(renderer->QueuedUploadCount(), 2);
    EXPECT_NE(zvtexture::Find(zvstring("reg_release")).Get(), nullptr);

    // The last holder takes the entry and the queued upload with it.
    texture.Reset();
    EXPECT_EQ(zvtexture::RegistryCount(), before + 1);
    EXPECT_EQ(renderer->QueuedUploadCount(), 1);
    EXPECT_EQ(zvtexture::Find(zvstring("reg_release")).Get(), nullptr);
    EXPECT_EQ(renderer->UploadQueuedTextures(0), 1u);
    ASSERT_EQ(renderer->Calls().size(), 1u);
    EXPECT_EQ(renderer->Calls()[0].record, keep.Get());
}

// With upload_now set, the upload happens inside Create2D: one call is recorded at once and
// nothing is queued. Afterwards the data list is freed down to zero capacity. The record reflects
// the flags passed: no mipmaps, one mip level, clamp_s 0, clamp_t 1, nearest 1 and anisotropy 16.
TEST_F(TextureRegistry, UploadNowUploadsAndFreesTheData)
{
    // 64 bytes are exactly 4 x 4 pixels at 4 bytes each, the size the upload call reports.
    const zvslist<uint8> bytes = Bytes(64);
    zvtexture texture = zvtexture::Create2D(zvstring("reg_now"), tt::type_rgba, 4, 4, &bytes, true, false, true, true,
                                            16, false, true);
    const std::vector<texture_upload_call> calls = renderer->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].record, texture.Get());
    EXPECT_EQ(calls[0].mip_skip_override, 0);
    EXPECT_EQ(calls[0].size_limit, 0u);
    EXPECT_EQ(calls[0].data_bytes, 64);
    EXPECT_EQ(texture.GetData().count, 0);
    EXPECT_EQ(texture.GetData().capacity, 0u);
    EXPECT_EQ(renderer->QueuedUploadCount(), 0);

    const zvtexturevalue& record = *texture.Get();
    EXPECT_EQ(record.mipmaps, 0);
    EXPECT_EQ(record.nummipmap, 1);
    EXPECT_EQ(record.clamp_s, 0);
    EXPECT_EQ(record.clamp_t, 1);
    EXPECT_EQ(record.nearest, 1);
    EXPECT_EQ(record.anisotropy, 16.0f);
    EXPECT_EQ(record.depth, 1);
    EXPECT_EQ(record.target, tt::target_2d);
}

TEST_F(TextureRegistry, CreatedRecordsCarryTheirSettings)
{
    // The data covers the whole 8x4 RGBA chain: 128 + 32 + 8 + 4 = 172 bytes, so index 100 lies
    // inside level 0.
    const zvslist<uint8> bytes = Bytes(zvtexturevalue::ComputeDataSize(8, 4, tt::type_rgba, true));
    zvtexture texture = zvtexture::Create(zvstring("reg_settings"), tt::type_rgba, tt::target_2d_array, 8, 4, 3,
                                          &bytes, false, false, false, false, -2, false, 7, false);
    const zvtexturevalue& record = *texture.Get();
    // The record gets 4 mip levels (8x4, 4x2, 2x1, 1x1), the anisotropy argument of -2 is stored
    // as 0, and render target value 7 is kept.
    EXPECT_EQ(record.mipmaps, 1);
    EXPECT_TRUE(texture.HasMipmaps());
    EXPECT_EQ(record.nummipmap, 4);
    EXPECT_EQ(record.anisotropy, 0.0f);
    EXPECT_EQ(record.render_target_value, 7);
    EXPECT_EQ(texture.GetTarget(), tt::target_2d_array);
    EXPECT_EQ(texture.GetDepth(), 3);
    EXPECT_EQ(record.uv_scale, 1.0f);
    EXPECT_EQ(NarrowText(record.type_name), "type_rgba");
    EXPECT_EQ(NarrowText(record.target_name), "target_2d_array");
    ASSERT_EQ(texture.GetData().count, bytes.count);
    EXPECT_EQ(texture.GetData()[100], bytes[100]);
    // Queued: the data stays until the upload.
    EXPECT_EQ(renderer->QueuedUploadCount(), 1);
    renderer->UploadQueuedTextures(0);
    EXPECT_EQ(texture.GetData().count, 0);

    // An ETC type at 16x16 gets 3 mip levels instead of the 5 an uncompressed 16x16 chain has, two
    // fewer, as ComputeMipLevelCount gives for ETC.
    zvtexture etc = zvtexture::Create2D(zvstring("reg_etc"), tt::type_rgb_etc1, 16, 16, nullptr, false, true, true,
                                        false, 0, false, false);
    EXPECT_EQ(etc.Get()->nummipmap, 3);
}

// The default constructor gives RGBA with zero sizes, both axes clamped, mipmaps on and a uv scale
// of 1. The settings constructor stores a negative anisotropy as 0. The full constructor brings
// height and depth up to 1 while width stays 0, and moves the data list out of its argument,
// leaving it with count 0 and null items.
TEST(TextureRecord, ConstructorsSetTheirDefaults)
{
    zvtexturevalue by_type;
    EXPECT_EQ(by_type.type, tt::type_rgba);
    EXPECT_EQ(by_type.width, 0);
    EXPECT_EQ(by_type.height, 0);
    EXPECT_EQ(by_type.depth, 0);
    EXPECT_EQ(by_type.clamp_s, 1);
    EXPECT_EQ(by_type.clamp_t, 1);
    EXPECT_EQ(by_type.mipmaps, 1);
    EXPECT_EQ(by_type.uv_scale, 1.0f);

    zvtexturevalue settings(1, 0, 1, 2.5f, false, -3.0f, zvstring("a/b.qtx"), zvstring("b"));
    EXPECT_EQ(settings.type, tt::type_rgba);
    EXPECT_EQ(settings.nearest, 1);
    EXPECT_EQ(settings.clamp_s, 0);
    EXPECT_EQ(settings.uv_scale, 2.5f);
    EXPECT_EQ(settings.mipmaps, 0);
    EXPECT_EQ(settings.anisotropy, 0.0f);
    EXPECT_EQ(NarrowText(settings.type_name), "type_rgba");
    EXPECT_EQ(NarrowText(settings.path), "a/b.qtx");

    zvslist<uint8> data = Bytes(5);
    zvtexturevalue full(tt::type_r, tt::target_3d, 0, 0, -3, 0, 1, 1, 0, true, data, 2, 4.0f, zvstring("p"),
                        zvstring("k"));
    EXPECT_EQ(full.width, 0);
    EXPECT_EQ(full.height, 1);
    EXPECT_EQ(full.depth, 1);
    EXPECT_EQ(full.nummipmap, 2);
    EXPECT_EQ(full.data.count, 5);
    EXPECT_EQ(data.count, 0);
    EXPECT_EQ(data.items, nullptr);
    EXPECT_EQ(NarrowText(full.target_name), "target_3d");
    EXPECT_EQ(NarrowText(full.type_name), "type_r");
}

// Register takes the record by move, leaving its data and resource empty in the source, and the
// handle then owns both. counted_resource counts destructor calls, so the test can see the
// resource deleted exactly once when the handle's scope ends, after which the name is no longer
// found.
TEST(TextureRecord, RegisteringMovesDataAndResourceOut)
{
    struct counted_resource : zvrenderer_resource
    {
        explicit counted_resource(int* d) : deleted(d) {}
        ~counted_resource() override { ++*deleted; }
        int* deleted;
    };
    int deleted = 0;
    zvtexturevalue record;
    record.data = Bytes(3);
    record.resource = new counted_resource(&deleted);
    record.name_key = zvstring("reg_moved");
    {
        zvtexture handle = zvtexture::Register(std::move(record));
        EXPECT_EQ(record.data.count, 0);
        EXPECT_EQ(record.resource, nullptr);
        EXPECT_EQ(handle.GetData().count, 3);
        EXPECT_NE(handle.GetResource(), nullptr);
        EXPECT_EQ(NarrowText(handle.GetName()), "reg_moved");
        EXPECT_EQ(zvtexture::Find(zvstring("reg_moved")).Get(), handle.Get());
        EXPECT_EQ(deleted, 0);
    }
    // The last holder deleted the record and its resource.
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(zvtexture::Find(zvstring("reg_moved")).Get(), nullptr);
}

// Copying a handle shares the record; copy-assigning another record drops the old hold; moving
// leaves the source empty; Swap exchanges the two records. The test detects that the last hold on
// a record is gone because Find stops returning it.
TEST(TextureHandle, CopiesMovesAndSwaps)
{
    zvtexture empty;
    EXPECT_EQ(empty.Get(), nullptr);
    empty.Reset();
    // Fixes the handle's size at two pointers, so a change in its layout fails at compile time.
    static_assert(sizeof(zvtexture) == 2 * sizeof(void*));

    zvtexturevalue a_record;
    a_record.name_key = zvstring("handle_a");
    zvtexturevalue b_record;
    b_record.name_key = zvstring("handle_b");
    zvtexture a = zvtexture::Register(std::move(a_record));
    zvtexture b = zvtexture::Register(std::move(b_record));
    zvtexturevalue* const ra = a.Get();
    zvtexturevalue* const rb = b.Get();

    zvtexture copy(a);
    EXPECT_EQ(copy.Get(), ra);
    copy = b;  // releases its hold on a, which stays alive through a
    EXPECT_EQ(copy.Get(), rb);
    EXPECT_EQ(zvtexture::Find(zvstring("handle_a")).Get(), ra);
    // Self-assignment must leave the record in place.
    copy = copy;
    EXPECT_EQ(copy.Get(), rb);

    zvtexture moved(std::move(copy));
    EXPECT_EQ(copy.Get(), nullptr);
    EXPECT_EQ(moved.Get(), rb);

    a.Swap(moved);
    EXPECT_EQ(a.Get(), rb);
    EXPECT_EQ(moved.Get(), ra);

    // Move assignment releases the target's previous texture: the last hold on a goes.
    moved = std::move(b);
    EXPECT_EQ(b.Get(), nullptr);
    EXPECT_EQ(moved.Get(), rb);
    EXPECT_EQ(zvtexture::Find(zvstring("handle_a")).Get(), nullptr);
}

// Eight loader threads run 300 rounds each over four shared names while the render thread uploads
// in a loop. Each round creates a texture, forcing a new record on every seventh round, finds
// another name, copies and resets handles, and on every third round overwrites the found handle.
// All handles are local to their round, so every hold is released once the workers have joined.
TEST_F(TextureRegistry, ParallelCreateFindReleaseAndUpload)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 300;
    std::atomic<bool> done{false};
    // The render thread uploads while the loaders create, find and drop textures.
    std::thread render([&] {
        while (!done.load())
            renderer->UploadQueuedTextures(0);
    });
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&, t] {
            const char* names[] = {"par_a", "par_b", "par_c", "par_d"};
            for (int round = 0; round < kRounds; ++round)
            {
                // (t + round) % 4 sends several threads to the same name at once; round % 7 == 0
                // forces new records on rounds 0, 7, 14 and so on.
                zvtexture created = CreateRgba(names[(t + round) % 4], 4, 4, round % 7 == 0);
                zvtexture other = zvtexture::Find(zvstring(names[(t + round + 1) % 4]));
                zvtexture copy = created;
                created.Reset();
                if (round % 3 == 0)
                    other = copy;
            }
        });
    for (std::thread& worker : workers)
        worker.join();
    // done is set only after every worker has joined, and the extra upload pass afterwards drains
    // anything queued after the render thread's last pass.
    done.store(true);
    render.join();
    renderer->UploadQueuedTextures(0);

    // Every handle is gone: no live record is listed any more and nothing stays queued.
    for (const char* name : {"par_a", "par_b", "par_c", "par_d"})
        EXPECT_EQ(zvtexture::Find(zvstring(name)).Get(), nullptr) << name;
    EXPECT_EQ(renderer->QueuedUploadCount(), 0);
    for (const texture_upload_call& call : renderer->Calls())
        EXPECT_NE(call.record, nullptr);
}
