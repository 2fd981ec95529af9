// Element base: ids, construction and registration, saved states and the control-message list.
#include "simulation/modelmanager/zvmessage_list.h"
#include "simulation/modelmanager/zvuniverse.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// The first fill covers 33 through 4128, which is 4128 - 33 + 1 = 4096 ids. The test then expects
// the pool to continue at 4129 instead of failing or wrapping back.
TEST(ElementIdPool, HandsOutFromThirtyThreeAndRefillsWhenDry)
{
    zvuniverse_id_pool pool;
    EXPECT_EQ(pool.TakeId(), 33);
    EXPECT_EQ(pool.TakeId(), 34);
    // ASSERT_EQ is used here so that the first mismatch among these 4094 takes stops the test
    // instead of flooding the output.
    for (int32 expected = 35; expected <= 4128; ++expected)
        ASSERT_EQ(pool.TakeId(), expected);
    // Dry at 4128: 4129 ... 8256 come next, in order.
    EXPECT_EQ(pool.TakeId(), 4129);
    EXPECT_EQ(pool.TakeId(), 4130);
}

TEST(ElementIdPool, GivesBackTheLastReleasedIdFirstAndDropsInvalidOnes)
{
    zvuniverse_id_pool pool;
    std::vector<int32> taken;
    for (int i = 0; i < 10; ++i)
        taken.push_back(pool.TakeId());
    // Ten takes return 33 through 42, so index 7 holds 40. The rest of the test depends on this
    // value.
    ASSERT_EQ(taken[7], 40);
    pool.ReleaseId(40);
    // None of these may enter the free list: 0, above the maximum, negative, already free.
    pool.ReleaseId(0);
    pool.ReleaseId(9000);
    pool.ReleaseId(-5);
    pool.ReleaseId(40);
    pool.ReleaseId(100);  // never handed out, but inside the range: already free
    // Released ids come back last-in first-out. If the release of 100 or the second release of 40
    // had been accepted, 100 would come out first or 40 would come out twice. The 43 shows that
    // the pool falls back to fresh ids after 33 to 42.
    EXPECT_EQ(pool.TakeId(), 40);
    EXPECT_EQ(pool.TakeId(), 43);
}

// Construction takes an id and destruction returns it. So `third` reuses the id that `first`
// freed, because the last released id is handed out first.
TEST(ElementIdPool, ElementsTakeIdsAndGiveThemBack)
{
    auto first = std::make_unique<zvuniverse>();
    auto second = std::make_unique<zvuniverse>();
    EXPECT_GE(first->id, zvuniverse_id_pool::kFirstId);
    EXPECT_NE(first->id, second->id);
    const int32 freed = first->id;
    first.reset();
    zvuniverse third;
    EXPECT_EQ(third.id, freed);
}

// 8 threads each hold 4 elements at once for 3000 rounds. A clash is counted when exchange(true)
// finds a flag already set, which means another live element holds that id. An id outside the flag
// table also counts as a clash.
TEST(ElementIdPool, ThreadsNeverShareALiveId)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 3000;
    constexpr int kHeld = 4;
    // One flag per id: set while an element holds it.
    std::vector<std::atomic<bool>> live(1 << 16);
    std::atomic<int> clashes{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round)
            {
                zvuniverse* held[kHeld];
                for (zvuniverse*& element : held)
                {
                    element = new zvuniverse;
                    if (element->id < 0 || element->id >= int32(live.size()) || live[element->id].exchange(true))
                        clashes.fetch_add(1);
                }
                // Each flag is cleared before its delete returns the id to the pool. Clearing it
                // afterwards would let another thread take the id while the flag was still set,
                // and that would count as a false clash.
                for (zvuniverse* element : held)
                {
                    if (element->id >= 0 && element->id < int32(live.size()))
                        live[element->id].store(false);
                    delete element;
                }
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(clashes.load(), 0);
}

TEST(ElementBase, ConstructorsAndTheBaseOperations)
{
    const zvuniverse plain;
    EXPECT_EQ(plain.flag, 1);
    EXPECT_EQ(plain.ny, 0);
    EXPECT_EQ(plain.nz, 0);
    EXPECT_EQ(plain.aircraft_link, nullptr);
    EXPECT_EQ(plain.telemetry_link, nullptr);
    EXPECT_TRUE(plain.Name.IsEmpty());
    EXPECT_FALSE(plain.owned);

    // The arguments set flag, ny and nz, in that order, as the expectations below show.
    zvuniverse sized(0, 3, 2);
    EXPECT_EQ(sized.flag, 0);
    EXPECT_EQ(sized.ny, 3);
    EXPECT_EQ(sized.nz, 2);
    // The words are pre-filled with 7 so that written words (now 0) can be told apart from
    // untouched ones.
    uint32 words[4] = {7, 7, 7, 7};
    EXPECT_EQ(sized.GetStateDescriptors(words), 0);
    EXPECT_EQ(words[0], 0u);
    EXPECT_EQ(words[2], 0u);
    EXPECT_EQ(words[3], 7u);  // only ny words are written
    EXPECT_EQ(sized.CreateSubElements().count, 0);
}

TEST(ElementBase, IsCreatedByNameWithItsNameProperty)
{
    // The type id must equal the hash of the literal type name, and the type must register exactly
    // one property.
    zvtypeinfo* type = zvuniverse::StaticTypeInfo();
    EXPECT_EQ(zvstring(type->name), zvstring("zvuniverse"));
    EXPECT_EQ(type->id, zvstring_literal("zvuniverse").hash);
    ASSERT_EQ(type->properties.count, 1);
    zv2propertyinfo* name = type->FindProperty("Name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetTypeName(), zvstring("string8"));

    // Creating by name goes through the default constructor, which is why flag is 1. The caller
    // owns the result and deletes it below.
    const zvtyped_pointer made = type->CreateObjectByName("zvuniverse");
    ASSERT_NE(made.object, nullptr);
    auto* element = static_cast<zvuniverse*>(made.object);
    EXPECT_EQ(element->GetTypeInfo(), type);
    EXPECT_EQ(element->flag, 1);
    // ReadText parses the text into the property's field on the given element.
    name->ReadText(element, "gear");
    EXPECT_EQ(element->Name, zvstring("gear"));
    delete element;
}

// Records where the state container points it, relative to the vectors' starts.
class recording_element : public zvuniverse
{
public:
    // The state container can only be built after the list of elements exists, so the pointer is
    // passed as null first and assigned later.
    recording_element(int32 ny_in, int32 nz_in, zvuniversestate* state_in) : zvuniverse(0, ny_in, nz_in), state(state_in) {}
    // The first number tags which override ran. The second is the pointer's offset from the start
    // of the state's continuous or discrete array.
    void GetContinuousState(float64* y) override { calls.push_back({5, y - state->continuous.items, 0.0}); }
    void SetContinuousState(float64 time, const float64* y) override
    {
        calls.push_back({6, y - state->continuous.items, time});
    }
    void GetDiscreteState(float64* z) override { calls.push_back({10, z - state->discrete.items, 0.0}); }
    void SetDiscreteState(const float64* z) override { calls.push_back({11, z - state->discrete.items, 0.0}); }

    struct call
    {
        int slot;
        int64 position;
        float64 time;
        // The defaulted comparison lets EXPECT_EQ compare whole vectors of calls.
        bool operator==(const call&) const = default;
    };
    std::vector<call> calls;
    zvuniversestate* state;
};

TEST(ElementState, GatherAndScatterWalkTheListByCounts)
{
    recording_element a(14, 0, nullptr), b(0, 1, nullptr), c(2, 0, nullptr);
    zvslist<zvuniverse*> list;
    list.Append(&a);
    list.Append(&b);
    list.Append(&c);
    // Both counts are summed over the list: continuous 14 + 0 + 2 = 16, discrete 0 + 1 + 0 = 1.
    zvuniversestate state(list);
    EXPECT_EQ(state.continuous.count, 16);
    EXPECT_EQ(state.discrete.count, 1);
    // Before the first Gather, time holds -1e10.
    EXPECT_EQ(state.time, -1e10);
    for (const float64 value : state.continuous)
        EXPECT_EQ(value, 0.0);
    a.state = b.state = c.state = &state;

    using call = recording_element::call;
    // Each element receives a pointer at the running offset: a at 0, then c at 14, since b adds no
    // continuous entries. An element whose count for a vector is zero is not called for that
    // vector.
    state.Gather(2.5, list);
    EXPECT_EQ(state.time, 2.5);
    EXPECT_EQ(a.calls, (std::vector<call>{{5, 0, 0.0}}));
    EXPECT_EQ(b.calls, (std::vector<call>{{10, 0, 0.0}}));
    EXPECT_EQ(c.calls, (std::vector<call>{{5, 14, 0.0}}));

    a.calls.clear();
    b.calls.clear();
    c.calls.clear();
    state.Scatter(list);
    EXPECT_EQ(a.calls, (std::vector<call>{{6, 0, 0.0}}));
    EXPECT_EQ(b.calls, (std::vector<call>{{11, 0, 0.0}}));
    EXPECT_EQ(c.calls, (std::vector<call>{{6, 14, 0.0}}));

    // Free releases both arrays and leaves their pointers null.
    state.Free();
    EXPECT_EQ(state.continuous.items, nullptr);
    EXPECT_EQ(state.discrete.items, nullptr);
}

TEST(ElementState, ModelSummaryStartValues)
{
    const zvmodel_summary summary;
    EXPECT_EQ(summary.mass, 0.0);
    EXPECT_EQ(summary.engine_count, 0);
    EXPECT_EQ(summary.span_maximum, -1000.0);
    EXPECT_EQ(summary.cameras.count, 0);
}

TEST(MessageList, AppendsHeaderAndPayloadByteForByte)
{
    struct record
    {
        control_message_header header;
        uint8 payload[64];
    };
    // Each record is a header followed by 64 payload bytes. Append copies header.size bytes
    // starting at the header, so the payload must follow the header in memory.
    record small{};
    small.header.hash = 0x1122334455667788ull;
    small.header.value_type = 2;
    small.header.size = 40;
    const float64 value = 0.5;
    std::memcpy(small.payload, &value, sizeof value);
    record text{};
    text.header.value_type = 6;
    text.header.size = 96;
    for (int i = 0; i < 64; ++i)
        text.payload[i] = uint8(i + 1);

    zvmessage_list list;
    list.Append(small.header);
    list.Append(text.header);
    EXPECT_EQ(list.count, 2);
    // 40 bytes from the small record plus 96 from the text record make 136.
    ASSERT_EQ(list.buffer.count, 136);
    EXPECT_EQ(std::memcmp(list.buffer.items, &small, 40), 0);
    EXPECT_EQ(std::memcmp(list.buffer.items + 40, &text, 96), 0);
    uint32 size_word = 0;
    // The test expects the header's size field at byte 20 of the second record.
    std::memcpy(&size_word, list.buffer.items + 40 + 20, 4);
    EXPECT_EQ(size_word, 96u);

    // A broken size below the header copies the header alone.
    record broken{};
    broken.header.size = 8;
    list.Append(broken.header);
    // 168 - 136 = 32 bytes were added, which is the header alone. The message count still grows.
    EXPECT_EQ(list.buffer.count, 168);
    EXPECT_EQ(list.count, 3);
}
}  // namespace
