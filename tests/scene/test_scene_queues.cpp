/*
 * Tests the scene's render queues: sorting under named orders, which sub-pass draws which queue
 * for a given list mask and pass kind, and how CullAndQueue walks the object lists and static
 * cells. queue_stub records every Cull and DrawOwn call, and on each cull it queues itself at its
 * list index, as opaque or transparent. Tests can therefore read both which queue an object
 * reached and which pass drew it. QueueItem places an item in queue 2 * list + 1 for transparent
 * and 2 * list for opaque, as the cull checks of queues 0, 6 and 10 show. SceneQueues empties the
 * scene's object lists before the base tear-down, because the stubs in them belong to the tests.
 */
#include "scene_fixture.h"

#include "zvtest_support.h"

#include <cmath>
#include <utility>

using namespace scene_test;

namespace
{
// The arguments of one Cull call, kept so tests can check how and from which list an object was
// reached.
struct cull_call
{
    bool fully_inside;
    bool depth_pass;
    int32 list_index;
};

// An object that draws itself and, when culled, queues one item of itself.
class queue_stub final : public zvsceneobject
{
public:
    // Each stub is made with 0x20. A stub whose list_mask is later set to 0x100 is skipped by a
    // cull asking for 0xFF, because 0x100 & 0xFF is 0.
    explicit queue_stub(const char* name_in, bool graphics_kind = false, bool transparent_in = false)
        : zvsceneobject(0x20, true, zvstring(name_in), nullptr), is_graphics(graphics_kind),
          transparent(transparent_in)
    {
    }
    bool IsGraphics() const override { return is_graphics; }
    void GetBox(zvxglbox& out) override { out = zvxglbox(); }
    void GetWorldBox(zvxglbox& out) override { out = zvxglbox(); }
    void GetWorldSphere(zvxglsphere& out) override { out = zvxglsphere(); }
    // Records the call, then queues one item of itself at the given list index with its own
    // priority. When queues is null it only records. It always reports success.
    bool Cull(zvcamera&, zvcamera&, bool fully_inside, bool depth_pass, float64, zvscene_render_queues* queues,
              int32 list_index) override
    {
        culls.push_back({fully_inside, depth_pass, list_index});
        if (queues)
            zvscene::QueueItem(*queues, list_index, transparent, this, 0, nullptr, 0, priority);
        return true;
    }
    bool HasOwnDraw() const override { return true; }
    // Only the pass kind is kept, so tests can check that an object was drawn once and by which
    // kind of pass.
    void DrawOwn(zvrenderer_common_uniforms*, zvcamera&, int32, int32 pass_kind) override
    {
        draws.push_back(pass_kind);
    }

    bool is_graphics;
    bool transparent;
    std::vector<cull_call> culls;
    std::vector<int32> draws;
};

class SceneQueues : public SceneTest
{
protected:
    void TearDown() override
    {
        // The stubs are owned by the tests, so the lists are emptied before the base tear-down
        // runs.
        for (zvslist<zvsceneobject*>& list : scene->object_lists)
            list.Clear();  // the stubs are the test's
        SceneTest::TearDown();
    }

    // Owns stubs that are added to the scene's object lists, so they stay alive for the whole
    // test.
    std::vector<std::unique_ptr<queue_stub>> stubs;
    zvscene_render_queues queues;
};

// Builds a queue item that gives only the fields the sort orders read: object, patch, sort key and
// priority.
zvscene_render_item Item(zvsceneobject* object, zvxglpatch* patch, float64 key = 0, int32 priority = 0)
{
    zvscene_render_item item;
    item.object = object;
    item.patch = patch;
    item.sort_key = key;
    item.priority = priority;
    return item;
}

// Returns the queue's objects in their current order, for comparing against an expected sort.
std::vector<zvsceneobject*> Objects(const zvscene_render_queue& queue)
{
    std::vector<zvsceneobject*> objects;
    for (const zvscene_render_item& item : queue.items)
        objects.push_back(item.object);
    return objects;
}

// A patch with a program of that id in every slot, in the given buffer.
std::unique_ptr<zvxglpatch> ProgramPatch(int32 program_id, const std::shared_ptr<zvxglpatch_buffer>& buffer)
{
    auto patch = std::make_unique<zvxglpatch>();
    // Every slot gets the same program id, so whichever slot the sort reads, it compares by that
    // id.
    for (int32 slot = 0; slot < zvshader_manager::kSlotCount; ++slot)
        patch->shader_manager->shaders[slot] = new program_shader("p", program_id, {}, {});
    patch->buffer = buffer;
    return patch;
}

TEST_F(SceneQueues, MainAirplaneToFrontReversesGraphicsObjects)
{
    std::vector<std::unique_ptr<queue_stub>> objects;
    zvscene_render_queue queue;
    std::vector<zvsceneobject*> expected;
    for (const char* name : {"A", "B", "C", "D", "E"})
    {
        objects.push_back(std::make_unique<queue_stub>(name, true));
        queue.items.Append(Item(objects.back().get(), nullptr));
        // Each new object goes to the front of expected, so expected is the reverse of the order
        // in which the items were appended.
        expected.insert(expected.begin(), objects.back().get());
    }
    queue.Sort("main_airplane_to_front", 0);
    EXPECT_EQ(Objects(queue), expected);
    // The sort leaves scratch space for at least all five items.
    EXPECT_GE(queue.scratch.Count(), 5);
}

TEST_F(SceneQueues, SameMaterialGroupsByProgramThenBufferAndKeepsEqualsInOrder)
{
    auto buffer_a = std::make_shared<zvxglpatch_buffer>();
    auto buffer_b = std::make_shared<zvxglpatch_buffer>();
    // The buffers are told apart by address, so low and high are picked by comparing their
    // pointers.
    auto& low = buffer_a.get() < buffer_b.get() ? buffer_a : buffer_b;
    auto& high = buffer_a.get() < buffer_b.get() ? buffer_b : buffer_a;
    auto p2_high = ProgramPatch(2, high);
    auto p1 = ProgramPatch(1, high);
    auto p2_low = ProgramPatch(2, low);
    queue_stub first("first"), second("second"), third("third"), fourth("fourth");
    zvscene_render_queue queue;
    queue.items.Append(Item(&first, p2_high.get()));
    queue.items.Append(Item(&second, p1.get()));
    queue.items.Append(Item(&third, p2_high.get()));
    queue.items.Append(Item(&fourth, p2_low.get()));
    queue.Sort("same_material", 0);
    // Program 1 comes first. Among program 2, the patch in the lower buffer comes next, then the
    // two items that share a patch, kept in the order they were added.
    EXPECT_EQ(Objects(queue), (std::vector<zvsceneobject*>{&second, &fourth, &first, &third}));
}

TEST_F(SceneQueues, ZFarPutsTheFarthestFirstAndKeepsEqualKeysInOrder)
{
    queue_stub a("a"), b("b"), c("c"), d("d");
    zvscene_render_queue queue;
    queue.items.Append(Item(&a, nullptr, 1));
    queue.items.Append(Item(&b, nullptr, 5));
    queue.items.Append(Item(&c, nullptr, 3));
    queue.items.Append(Item(&d, nullptr, 5));
    queue.Sort("z_far", 0);
    // Higher keys come first. b and d both have key 5 and keep the order they were appended in.
    EXPECT_EQ(Objects(queue), (std::vector<zvsceneobject*>{&b, &d, &c, &a}));
}

TEST_F(SceneQueues, PriorityComesBeforeMaterial)
{
    auto buffer = std::make_shared<zvxglpatch_buffer>();
    auto p1 = ProgramPatch(1, buffer);
    auto p2 = ProgramPatch(2, buffer);
    queue_stub a("a"), b("b"), c("c");
    zvscene_render_queue queue;
    queue.items.Append(Item(&a, p1.get(), 0, 3));
    queue.items.Append(Item(&b, p2.get(), 0, 1));
    queue.items.Append(Item(&c, p1.get(), 0, 1));
    queue.Sort("priority", 0);
    // Priority 1 comes before 3. Within priority 1, program 1 (c) comes before program 2 (b).
    EXPECT_EQ(Objects(queue), (std::vector<zvsceneobject*>{&c, &b, &a}));
}

TEST_F(SceneQueues, AnItemWithoutPatchIsNeverBefore)
{
    auto patch = ProgramPatch(1, std::make_shared<zvxglpatch_buffer>());
    queue_stub a("a");
    const zvscene_render_item bare = Item(&a, nullptr);
    const zvscene_render_item full = Item(&a, patch.get());
    for (const char* name : {"same_material", "depth_only", "priority"})
    {
        // FindOrder returns the comparison used by a named order. An item without a patch compares
        // as not before anything, and nothing compares as before it.
        const zvscene_render_order before = zvscene_render_queue::FindOrder(name);
        ASSERT_NE(before, nullptr) << name;
        EXPECT_FALSE(before(bare, full, 0)) << name;
        EXPECT_FALSE(before(full, bare, 0)) << name;
        EXPECT_FALSE(before(bare, bare, 0)) << name;
        EXPECT_TRUE(before(full, full, 0)) << name;
    }
    // An unknown order name gives a null comparison.
    EXPECT_EQ(zvscene_render_queue::FindOrder("nearest"), nullptr);
}

TEST_F(SceneQueues, FlagsWithoutListMasksGiveOnlyTheMarkers)
{
    renderer->SetDebugOutput(true);
    queue_stub object("o");
    for (auto& queue : queues.queues)
        queue.items.Append(Item(&object, nullptr));
    renderer->ClearRecorded();
    // 0xC00 is 3072, the number shown in the begin marker. With debug output on, only the begin
    // and end markers are recorded and the queued object is not drawn.
    scene->DrawObjects(view, camera, 0, 0xC00, nullptr, true, true, queues);
    EXPECT_EQ(MarkerTexts(renderer->Recorded()),
              (std::vector<std::string>{"zvscene drawobjects begin (3072)", "zvscene drawobjects end"}));
    EXPECT_TRUE(object.draws.empty());

    renderer->SetDebugOutput(false);
    renderer->ClearRecorded();
    scene->DrawObjects(view, camera, 0, 0xC00, nullptr, true, true, queues);
    // With debug output off, the begin marker is gone but the end marker is still recorded.
    EXPECT_EQ(MarkerTexts(renderer->Recorded()), (std::vector<std::string>{"zvscene drawobjects end"}));
}

// Which object each pass draws when every queue holds one, with every list flag set.
TEST_F(SceneQueues, EachListIsDrawnOnlyByItsSubPass)
{
    std::vector<std::unique_ptr<queue_stub>> objects;
    // One stub per queue. Queue q is list q / 2, transparent when q is odd, with sort key q. So
    // queue 7 holds "T3".
    for (int32 q = 0; q < zvscene_render_queues::kRowQueueCount; ++q)
    {
        const std::string name = (q % 2 ? "T" : "O") + std::to_string(q / 2);
        objects.push_back(std::make_unique<queue_stub>(name.c_str()));
        zvscene::QueueItem(queues, q / 2, q % 2 == 1, objects.back().get(), float64(q), nullptr, 0, 0);
    }
    // Checks that each drawn object was drawn exactly once, with the given pass kind. It then
    // returns their names in creation order and resets their records, so each call sees only the
    // most recent pass.
    auto drawn = [&](int32 pass_kind) {
        std::vector<std::string> names;
        for (const auto& object : objects)
            if (!object->draws.empty())
            {
                EXPECT_EQ(object->draws, std::vector<int32>{pass_kind}) << zvtest::Narrow(object->name);
                names.push_back(zvtest::Narrow(object->name));
                object->draws.clear();
            }
        return names;
    };
    const uint64 all = 0xFFF;
    scene->DrawObjects(view, camera, 0, all, nullptr, true, true, queues);
    EXPECT_EQ(drawn(0), (std::vector<std::string>{"O0", "O3", "T3", "T5", "O6", "T6", "T7", "T8"}));
    scene->DrawStaticFadeout(view, camera, 0, all, nullptr, queues);
    // The fade-out pass draws only the opaque queue of list 4, and draws nothing once flag 0x8 is
    // removed.
    EXPECT_EQ(drawn(0), (std::vector<std::string>{"O4"}));
    scene->DrawStaticFadeout(view, camera, 0, all & ~uint64(0x8), nullptr, queues);
    EXPECT_TRUE(drawn(0).empty());
    // Without the opaque bit neither the opaque lists nor the fade-out are drawn.
    scene->DrawObjects(view, camera, 1, all & ~uint64(0x400), nullptr, true, true, queues);
    EXPECT_EQ(drawn(1), (std::vector<std::string>{"T3", "T5", "T6", "T7"}));
    scene->DrawStaticFadeout(view, camera, 1, all & ~uint64(0x400), nullptr, queues);
    EXPECT_TRUE(drawn(1).empty());
}

TEST_F(SceneQueues, SubPassesUseTheirOrderStatesAndMarkers)
{
    queue_stub near_glass("near"), far_glass("far"), solid("solid"), decal("decal"), leaf("leaf");
    // Two transparent items in lists 6 and 7 with keys 2 and 9, an opaque item in list 6, and
    // transparent items in lists 8 and 5.
    zvscene::QueueItem(queues, 6, true, &near_glass, 2, nullptr, 0, 0);
    zvscene::QueueItem(queues, 7, true, &far_glass, 9, nullptr, 0, 0);
    zvscene::QueueItem(queues, 6, false, &solid, 0, nullptr, 0, 0);
    zvscene::QueueItem(queues, 8, true, &decal, 0, nullptr, 0, 0);
    zvscene::QueueItem(queues, 5, true, &leaf, 0, nullptr, 0, 0);
    renderer->ClearRecorded();
    scene->DrawObjects(view, camera, 0, 0xFFF, nullptr, true, true, queues);
    std::vector<std::string> sequence;
    std::vector<zvrenderer_state> states;
    for (const zvtest_renderer_call& call : renderer->Recorded())
    {
        if (call.name == "SetRenderState")
            states.push_back(call.state);
        // The patch-list markers are left out, so only sub-pass markers and polygon-offset changes
        // make up the sequence.
        if (call.name == "BeginMarker" && call.texts[0] != "helper_RenderPatchList begin")
            sequence.push_back(call.texts[0]);
        if (call.name == "SetPolygonOffset")
            sequence.push_back("offset " + std::to_string(call.floats[0]) + " " + std::to_string(call.floats[1]));
        if (call.name == "DisablePolygonOffset")
            sequence.push_back("offset off");
    }
    EXPECT_EQ(sequence, (std::vector<std::string>{"offset -1.000000 1.000000", "offset off",
                                                   "zvscene drawobjects transparent atc begin",
                                                   "zvscene drawobjects transparent begin"}));
    // Five state changes, compared against the scene's named states in order on the fields that
    // tell them apart.
    ASSERT_EQ(states.size(), 5u);
    const zvrenderer_state expected[] = {zvscene::kStateOpaque, zvscene::kStateBlended, zvscene::kStateCoverage,
                                         zvscene::kStateBlended, zvscene::kStateBlended};
    for (size_t i = 0; i < states.size(); ++i)
    {
        EXPECT_EQ(states[i].blend, expected[i].blend) << i;
        EXPECT_EQ(states[i].alpha_to_coverage, expected[i].alpha_to_coverage) << i;
        EXPECT_EQ(states[i].cull_mode, expected[i].cull_mode) << i;
        EXPECT_EQ(states[i].depth_write_off, expected[i].depth_write_off) << i;
        EXPECT_EQ(states[i].source_colour, expected[i].source_colour) << i;
    }
    EXPECT_EQ(zvscene::kStateBlended.depth_write_off, 1);
    EXPECT_EQ(zvscene::kStateCoverage.cull_mode, 0);
    // The merged queue: lists 3, 6, 7 in order, then farthest first.
    EXPECT_EQ(Objects(queues.queues[18]), (std::vector<zvsceneobject*>{&far_glass, &near_glass}));
}

// The parameter is a pass kind and whether the transparent item in list 8 is drawn, together with
// its one polygon offset.
class DecalPass : public SceneQueues, public ::testing::WithParamInterface<std::pair<int32, bool>>
{
};

TEST_P(DecalPass, OnlyNormalPassesDrawThePriorityQueue)
{
    queue_stub decal("decal");
    zvscene::QueueItem(queues, 8, true, &decal, 0, nullptr, 0, 0);
    renderer->ClearRecorded();
    // Mask 0x480, with the last flag false. Pass kinds 0 and 1 draw the decal, while 2 and 3 do
    // not.
    scene->DrawObjects(view, camera, GetParam().first, 0x480, nullptr, true, false, queues);
    EXPECT_EQ(decal.draws.size(), GetParam().second ? 1u : 0u);
    EXPECT_EQ(renderer->Recorded("SetPolygonOffset").size(), GetParam().second ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Scene, DecalPass,
                         ::testing::Values(std::pair<int32, bool>{0, true}, std::pair<int32, bool>{1, true},
                                           std::pair<int32, bool>{2, false}, std::pair<int32, bool>{3, false}));

TEST_F(SceneQueues, DepthPassesDrawTheMergedQueueOpaque)
{
    queue_stub glass("glass"), leaf("leaf");
    zvscene::QueueItem(queues, 6, true, &glass, 0, nullptr, 0, 0);
    zvscene::QueueItem(queues, 5, true, &leaf, 0, nullptr, 0, 0);
    renderer->ClearRecorded();
    // Pass kind 2 sets two states. The first is double-sided without alpha to coverage, and the
    // second is unblended with depth writes on. The glass in transparent list 6 is drawn once by
    // that pass.
    scene->DrawObjects(view, camera, 2, 0xFFF, nullptr, true, true, queues);
    std::vector<zvrenderer_state> states;
    for (const zvtest_renderer_call& call : renderer->Recorded("SetRenderState"))
        states.push_back(call.state);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].cull_mode, 0);  // double sided
    EXPECT_FALSE(states[0].alpha_to_coverage);
    EXPECT_FALSE(states[1].blend);
    EXPECT_EQ(states[1].depth_write_off, 0);
    EXPECT_EQ(glass.draws, std::vector<int32>{2});
}

TEST_F(SceneQueues, CullAndQueueWalksListsAndStaticCellsOnce)
{
    // A negative list leaves the stub out of every object list, so a cell entry is the only way
    // the cull can reach it.
    auto add = [&](const char* name, int32 list, bool casts) {
        stubs.push_back(std::make_unique<queue_stub>(name));
        stubs.back()->casts_shadow = casts;
        if (list >= 0)
            scene->object_lists[list].Append(stubs.back().get());
        return stubs.back().get();
    };
    queue_stub* in0 = add("in0", 0, true);
    queue_stub* in6 = add("in6", 6, false);
    queue_stub* in7 = add("in7", 7, true);
    queue_stub* in3 = add("in3", 3, true);  // reached through cells only
    queue_stub* twice = add("twice", -1, true);
    queue_stub* partial = add("partial", -1, true);
    queue_stub* hidden = add("hidden", -1, true);
    queue_stub* masked = add("masked", -1, true);
    masked->list_mask = 0x100;

    // Builds a cell from a box. The centre is the midpoint, the radius is the half-diagonal, and
    // bits 0, 1 and 2 of k pick the high x, y and z for each corner. For example, k = 5 gives
    // (high.x, low.y, high.z).
    auto cell = [&](int32 c, const zvvector3d& low, const zvvector3d& high) {
        zvscene_static_cell& cell = scene->static_cells[c];
        cell.center = {(low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2};
        const zvvector3d half{(high.x - low.x) / 2, (high.y - low.y) / 2, (high.z - low.z) / 2};
        cell.radius = std::sqrt(half.x * half.x + half.y * half.y + half.z * half.z);
        for (int k = 0; k < 8; ++k)
            cell.corners[k] = {k & 1 ? high.x : low.x, k & 2 ? high.y : low.y, k & 4 ? high.z : low.z};
        return &cell;
    };
    // Cell 0 lies 100 m ahead, on the camera's axis. It holds twice at list 3 and masked at list
    // 4.
    cell(0, {99, -1, -1}, {101, 1, 1})->entries.Append({3, twice});
    scene->static_cells[0].entries.Append({4, masked});
    // Cell 1 stretches 100 m to one side, so it is only partly in view. Its entry for twice is not
    // culled a second time, and partial is culled with fully_inside false.
    cell(1, {50, -100, -1}, {52, 1, 1})->entries.Append({5, twice});
    scene->static_cells[1].entries.Append({5, partial});
    // Cell 2 is behind the camera, so hidden is never culled.
    cell(2, {-101, -1, -1}, {-99, 1, 1})->entries.Append({3, hidden});
    // Cell 3 lies past static_cell_count, which is 3, so its entries are never walked.
    scene->static_cells[3].entries.Append({3, in3});  // beyond the used count
    scene->static_cell_count = 3;

    // Queued before the cull, which empties the queues first: queue 4 is checked empty afterwards.
    zvscene::QueueItem(queues, 2, false, in0, 0, nullptr, 0, 0);  // cleared by the cull
    // Each CullAndQueue call raises cull_counter by one. An object culled in this round is stamped
    // with the new value, so its later entries in the same round are skipped.
    const int32 counter = zvscene::cull_counter;
    scene->CullAndQueue(camera, 0xFF, false, nullptr, size_camera, 0, queues);
    EXPECT_EQ(zvscene::cull_counter, counter + 1);
    EXPECT_EQ(in0->culls.size(), 1u);
    EXPECT_EQ(in6->culls.size(), 1u);
    EXPECT_EQ(in7->culls.size(), 1u);
    EXPECT_TRUE(in3->culls.empty());
    ASSERT_EQ(twice->culls.size(), 1u);
    EXPECT_TRUE(twice->culls[0].fully_inside);
    EXPECT_EQ(twice->culls[0].list_index, 3);
    EXPECT_EQ(twice->frame_stamp, zvscene::cull_counter);
    ASSERT_EQ(partial->culls.size(), 1u);
    EXPECT_FALSE(partial->culls[0].fully_inside);
    EXPECT_TRUE(hidden->culls.empty());
    EXPECT_TRUE(masked->culls.empty());
    EXPECT_TRUE(queues.queues[4].items.Count() == 0);
    EXPECT_EQ(queues.queues[0].items.Count(), 1);
    // twice is queued once, in queue 6 (list 3 opaque), from the fully inside cell 0. partial is
    // queued in queue 10 (list 5).
    EXPECT_EQ(queues.queues[6].items.Count(), 1);   // twice, list 3
    EXPECT_EQ(queues.queues[10].items.Count(), 1);  // partial, list 5

    // A depth pass leaves out objects that cast no shadow; lists whose mask is not asked stay out.
    scene->CullAndQueue(camera, 0x21, true, nullptr, size_camera, 0, queues);
    EXPECT_EQ(in0->culls.size(), 2u);
    EXPECT_TRUE(in0->culls[1].depth_pass);
    EXPECT_EQ(in6->culls.size(), 1u);
    EXPECT_EQ(in7->culls.size(), 1u);
    EXPECT_EQ(twice->culls.size(), 2u);  // its own mask 0x20 is asked
    // A freshly made set of queues holds no items.
    EXPECT_FALSE(zvscene::HasQueuedItems(zvscene_render_queues()));
}
}  // namespace
