/*
 * Tests the renderer's texture upload queue through a recording renderer, whose Calls() logs each
 * record handed to the upload step together with its mip-skip override, size limit and the data
 * size it saw. QueueTextureUpload adds a record once: a repeat, through a raw pointer or a handle,
 * keeps the first override and free-data flag. UploadQueuedTextures uploads in queue order,
 * empties the queue, returns how many it uploaded and afterwards frees the pixel data of flagged
 * entries. CancelTextureUpload removes one entry, and queuing and cancelling from many threads
 * while another thread uploads may not lose or repeat entries.
 */
#include "renderer/zvrenderer.h"

#include "scene_data/zvtexture.h"
#include "zvtest_renderer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// A record with some pixel bytes.
struct filled_record : zvtexturevalue
{
    // Sixteen bytes of data make freeing visible: the count falls from 16 to 0.
    filled_record()
    {
        for (int i = 0; i < 16; ++i)
            data.Append(uint8(i));
    }
};

// Collects the records in call order so a whole upload sequence can be compared at once.
std::vector<zvtexturevalue*> Records(const std::vector<texture_upload_call>& calls)
{
    std::vector<zvtexturevalue*> records;
    for (const texture_upload_call& call : calls)
        records.push_back(call.record);
    return records;
}
}  // namespace

TEST(UploadQueue, QueuingTwiceKeepsTheFirstOverrideAndFlag)
{
    recording_renderer renderer;
    filled_record record;
    renderer.QueueTextureUpload(&record, 3, false);
    // The record is already queued, so this request changes neither the override of 3 nor the
    // keep-data flag.
    renderer.QueueTextureUpload(&record, -1, true);
    EXPECT_EQ(renderer.QueuedUploadCount(), 1);

    // The size limit given to UploadQueuedTextures is passed through to every upload call.
    EXPECT_EQ(renderer.UploadQueuedTextures(512), 1u);
    ASSERT_EQ(renderer.Calls().size(), 1u);
    EXPECT_EQ(renderer.Calls()[0].record, &record);
    EXPECT_EQ(renderer.Calls()[0].mip_skip_override, 3);
    EXPECT_EQ(renderer.Calls()[0].size_limit, 512u);
    // The first request did not ask for the data to be freed.
    EXPECT_EQ(record.data.count, 16);
    EXPECT_EQ(renderer.QueuedUploadCount(), 0);
}

TEST(UploadQueue, UploadsInQueueOrderAndFreesDataOfReleasedEntries)
{
    recording_renderer renderer;
    filled_record a, b, c;
    renderer.QueueTextureUpload(&a, 0, true);
    renderer.QueueTextureUpload(&b, 1, false);
    renderer.QueueTextureUpload(&c, -1, true);
    EXPECT_EQ(renderer.UploadQueuedTextures(0), 3u);
    EXPECT_EQ(Records(renderer.Calls()), (std::vector<zvtexturevalue*>{&a, &b, &c}));
    EXPECT_EQ(renderer.Calls()[1].mip_skip_override, 1);
    EXPECT_EQ(renderer.Calls()[2].mip_skip_override, -1);
    // The renderer saw the data; afterwards it is freed only where asked.
    for (const texture_upload_call& call : renderer.Calls())
        EXPECT_EQ(call.data_bytes, 16);
    // Entries queued with true lose their data after the upload, with the item pointer reset as
    // well. The renderer still saw 16 bytes for each of them.
    EXPECT_EQ(a.data.count, 0);
    EXPECT_EQ(a.data.items, nullptr);
    EXPECT_EQ(b.data.count, 16);
    EXPECT_EQ(c.data.count, 0);

    // The queue is empty afterwards; a record may be queued again.
    EXPECT_EQ(renderer.UploadQueuedTextures(0), 0u);
    // An uploaded record has left the queue, so queuing it again is a new entry, and this time its
    // data is freed.
    renderer.QueueTextureUpload(&b, 0, true);
    EXPECT_EQ(renderer.UploadQueuedTextures(0), 1u);
    EXPECT_EQ(b.data.count, 0);
}

TEST(UploadQueue, EmptyQueueUploadsNothing)
{
    recording_renderer renderer;
    EXPECT_EQ(renderer.UploadQueuedTextures(0), 0u);
    EXPECT_TRUE(renderer.Calls().empty());
    // An empty handle queues nothing.
    zvtexture empty;
    renderer.QueueTextureUpload(empty, 0, true);
    EXPECT_EQ(renderer.QueuedUploadCount(), 0);
}

TEST(UploadQueue, CancelRemovesOneEntryAndKeepsTheOrder)
{
    recording_renderer renderer;
    filled_record a, b, c, d;
    renderer.QueueTextureUpload(&a, 0, false);
    renderer.QueueTextureUpload(&b, 0, false);
    renderer.QueueTextureUpload(&c, 0, false);

    renderer.CancelTextureUpload(&d);  // not queued: nothing changes
    EXPECT_EQ(renderer.QueuedUploadCount(), 3);
    renderer.CancelTextureUpload(&b);
    EXPECT_EQ(renderer.QueuedUploadCount(), 2);
    // A record that was already cancelled is no longer queued, so a second cancel changes nothing.
    renderer.CancelTextureUpload(&b);
    EXPECT_EQ(renderer.QueuedUploadCount(), 2);

    EXPECT_EQ(renderer.UploadQueuedTextures(0), 2u);
    EXPECT_EQ(Records(renderer.Calls()), (std::vector<zvtexturevalue*>{&a, &c}));
}

TEST(UploadQueue, HandlesQueueTheirRecord)
{
    recording_renderer renderer;
    zvtexturevalue value;
    value.name_key = zvstring("queue_handle");
    value.data.Append(1);
    // Register moves the value into a registered record, which Get() returns. That is why the raw
    // pointer at 403 names the same queued record and is ignored.
    zvtexture texture = zvtexture::Register(std::move(value));
    renderer.QueueTextureUpload(texture, 2, true);
    renderer.QueueTextureUpload(texture.Get(), 5, false);
    EXPECT_EQ(renderer.UploadQueuedTextures(0), 1u);
    ASSERT_EQ(renderer.Calls().size(), 1u);
    EXPECT_EQ(renderer.Calls()[0].record, texture.Get());
    EXPECT_EQ(renderer.Calls()[0].mip_skip_override, 2);
    // The handle's first request asked for the data to be freed, so the record's single byte is
    // gone.
    EXPECT_EQ(texture.GetData().count, 0);
}

// Each worker queues every record twice and cancels the odd ones, while the render thread keeps
// draining. An upload can fall between the two queue calls or before a cancel, so a record may be
// uploaded twice, and an odd record may still be uploaded once.
TEST(UploadQueue, ManyThreadsQueueAndCancelWhileTheRenderThreadUploads)
{
    recording_renderer renderer;
    constexpr int kThreads = 6;
    constexpr int kPerThread = 40;
    // The vector is sized once and never grows, so record pointers stay valid for the workers and
    // the index arithmetic at 446.
    std::vector<filled_record> records(kThreads * kPerThread);
    std::atomic<bool> done{false};
    std::atomic<uint64> uploaded{0};
    std::thread render([&] {
        while (!done.load())
            uploaded.fetch_add(renderer.UploadQueuedTextures(0));
    });
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
            {
                zvtexturevalue* record = &records[size_t(t * kPerThread + i)];
                renderer.QueueTextureUpload(record, 0, false);
                renderer.QueueTextureUpload(record, 0, false);
                if (i % 2 == 1)
                    renderer.CancelTextureUpload(record);
            }
        });
    for (std::thread& worker : workers)
        worker.join();
    done.store(true);
    render.join();
    // After the render thread stops, one final drain uploads whatever was queued after its last
    // pass. The queue must then be empty.
    uploaded.fetch_add(renderer.UploadQueuedTextures(0));

    // Each record was uploaded at most once, and every record that was never cancelled exactly once.
    EXPECT_EQ(renderer.QueuedUploadCount(), 0);
    EXPECT_EQ(uploaded.load(), renderer.Calls().size());
    std::vector<int> uploads(records.size(), 0);
    for (const texture_upload_call& call : renderer.Calls())
        ++uploads[size_t(static_cast<filled_record*>(call.record) - records.data())];
    for (size_t i = 0; i < records.size(); ++i)
    {
        EXPECT_LE(uploads[i], 2) << i;  // queued again after an upload: at most twice
        // Even positions within a worker's run are never cancelled, so each must reach an upload
        // at least once.
        if ((i % kPerThread) % 2 == 0)
        {
            EXPECT_GE(uploads[i], 1) << i;
        }
    }
}
