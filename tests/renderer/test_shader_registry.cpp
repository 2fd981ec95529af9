// Uniform block layout, sampler declarations, the shared program handles with their registry, the
// global defines, texture sets and the per-patch shader manager.
#include "renderer/zvshader_manager.h"
#include "renderer/zvxglshader.h"

#include "zvtest_renderer.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
// One uniform to add in a layout case: its type constant, its array count and the stage it is
// passed to `Add` with.
struct member
{
    int32 type;
    int32 count;
    int32 stage;
};

// Collects each uniform's offset in insertion order, so that a whole layout can be compared with
// one expected vector.
std::vector<int32> Offsets(const zvshader_uniform_list& list)
{
    std::vector<int32> offsets;
    for (const zvshader_uniform& u : list)
        offsets.push_back(u.offset);
    return offsets;
}

TEST(UniformLayout, MembersTakeTheirAlignedOffsets)
{
    using U = zvshader_uniform;
    // One row of the table: the members added in order, and the offsets and block sizes the layout
    // is expected to give them.
    struct layout_case
    {
        const char* name;
        bool packed;
        std::vector<member> members;
        std::vector<int32> offsets;
        uint32 size;
        uint32 vertex_end;
        uint32 pixel_start;
        uint32 pixel_size;
    };
    // Worked rows: a vec3 at 0 leaves a float at 12 (size 16); a float at 0 pushes a vec3 to 16
    // (size 28). Stage 1 members end the vertex range and stage 2 members make up the pixel range:
    // vec4 0, float 16, so vertex_end 20; vec2 24, vec4 32, so pixel 24..48. Stage 3 members count
    // for both ranges. Packed: 8 floats take 32, three vec2 start at 32, and the vec3 pair goes to
    // 64 (size 96). The unknown type 9 stays unlaid at -1.
    const layout_case cases[] = {
        {"vec3 then float", false, {{U::kVec3, 1, 3}, {U::kFloat, 1, 3}}, {0, 12}, 16, 16, 0, 16},
        {"float then vec3", false, {{U::kFloat, 1, 3}, {U::kVec3, 1, 3}}, {0, 16}, 28, 28, 0, 28},
        {"float array of 8", false, {{U::kFloat, 8, 3}}, {0}, 128, 128, 0, 128},
        {"mat3 takes 64", false, {{U::kMat3, 1, 3}, {U::kVec2, 1, 3}}, {0, 64}, 72, 72, 0, 72},
        {"pixel range after vertex members", false,
         {{U::kVec4, 1, 1}, {U::kFloat, 1, 1}, {U::kVec2, 1, 2}, {U::kVec4, 1, 2}}, {0, 16, 24, 32}, 48, 20, 24, 24},
        {"packed float array", true, {{U::kFloat, 8, 3}, {U::kVec2, 3, 3}, {U::kVec3, 2, 3}}, {0, 32, 64}, 96, 96, 0, 96},
        {"unknown type takes nothing", false, {{9, 1, 3}, {U::kFloat, 1, 3}}, {-1, 0}, 4, 4, 0, 4},
    };
    for (const layout_case& c : cases)
    {
        SCOPED_TRACE(c.name);
        zvshader_uniform_list list;
        for (const member& m : c.members)
            list.Add(zvstring("u"), m.type, m.stage, m.count);
        // Layout writes each uniform's offset back into the list, which is why the offsets are
        // read from the list afterwards.
        const zvshader_block_layout layout = zvshader_uniform_block::Layout(list, c.packed);
        EXPECT_EQ(Offsets(list), c.offsets);
        EXPECT_EQ(layout.size, c.size);
        EXPECT_EQ(layout.vertex_end, c.vertex_end);
        EXPECT_EQ(layout.pixel_start, c.pixel_start);
        EXPECT_EQ(layout.pixel_size, c.pixel_size);
        // No case leaves padding counted as unused.
        EXPECT_EQ(layout.unused, 0u);
    }
}

// A fresh uniform has array count 1 and offset and location -1 until a layout or a link assigns
// them. Its cache starts with the shown first value and zeros after it, so the first real upload
// differs from the cache.
TEST(UniformLayout, NewUniformsStartUnlaidWithAChangingCache)
{
    zvshader_uniform_list list;
    const zvshader_uniform& u = list.Add(zvstring("tint"), zvshader_uniform::kVec4, 2);
    EXPECT_EQ(u.array_count, 1);
    EXPECT_EQ(u.offset, -1);
    EXPECT_EQ(u.location, -1);
    EXPECT_EQ(u.cache[0], 9999999827968.0f);
    EXPECT_EQ(u.cache[15], 0.0f);
    EXPECT_STREQ(zvxglshader::UniformTypeName(zvshader_uniform::kMat3), "mat3");
    // Out-of-range type indices give an empty type name but a "sampler_error" sampler name.
    EXPECT_STREQ(zvxglshader::UniformTypeName(7), "");
    EXPECT_STREQ(zvxglshader::SamplerTypeName(6), "usampler2D");
    EXPECT_STREQ(zvxglshader::SamplerTypeName(-1), "sampler_error");
}

TEST(ShaderDescription, SamplersStaySortedByIndexWithTheirStage)
{
    zvshader_description description;
    description.AddSampler(6, 2);
    description.AddSampler(0, 1);
    description.AddSampler(99, 2);  // unknown: the table's error entry
    description.AddSampler(3, 3);
    std::vector<int32> indices;
    for (const zvshader_sampler& s : description.samplers)
        indices.push_back(s.index);
    // Samplers are kept sorted by index whatever the order of insertion, and the unknown 99 is
    // stored as entry 4 named "error".
    EXPECT_EQ(indices, (std::vector<int32>{0, 3, 4, 6}));
    EXPECT_EQ(description.samplers[0].shader_stage, 1);
    EXPECT_EQ(description.samplers[1].shader_stage, 3);
    EXPECT_EQ(zvtest::Narrow(description.samplers[2].name), "error");
    EXPECT_EQ(zvtest::Narrow(description.samplers[3].macro_name), "ZV_TEXTURE_NORMAL");
}

// A registered program as a build leaves it.
zvshader_program Register(const char* name)
{
    zvshader_program_data data;
    // Ids follow the live entry count, so a registration made while entries are released can reuse
    // an id still held by another program.
    data.id = int32(zvxglshader::RegistryCount() + 1);
    data.name = zvstring(name);
    data.key = zvstring(name);
    data.description.AddSampler(6, 2);
    return zvshader_program::Create(std::move(data));
}

TEST(ProgramRegistry, TheLastHandleRemovesTheEntry)
{
    const int64 before = zvxglshader::RegistryCount();
    zvshader_program first = Register("shared");
    EXPECT_EQ(zvxglshader::RegistryCount(), before + 1);
    // Taking a second handle from the raw registry entry raises the shared use count to 2 rather
    // than making a new entry.
    zvshader_program second = zvshader_program::FromRegistryEntry(zvxglshader::GetRegistry().entries[before]);
    EXPECT_EQ(second.id, first.id);
    EXPECT_EQ(first.UseCount(), 2);
    EXPECT_TRUE(second.UsesTextureIndex(6));
    EXPECT_FALSE(second.UsesTextureIndex(5));
    // Release clears only this handle (id -1, no program); the entry stays while `second` still
    // holds it.
    first.Release();
    EXPECT_FALSE(first.HasProgram());
    EXPECT_EQ(first.id, -1);
    EXPECT_EQ(zvxglshader::RegistryCount(), before + 1);
    second.Release();
    EXPECT_EQ(zvxglshader::RegistryCount(), before);
}

TEST(ProgramRegistry, MovesHandOverAndAssignmentReleasesTheTarget)
{
    const int64 before = zvxglshader::RegistryCount();
    zvshader_program a = Register("a");
    a.render_state.enable = 1;
    // A move hands over the program and leaves the source empty with its render state reset to 0.
    zvshader_program moved(std::move(a));
    EXPECT_FALSE(a.HasProgram());
    EXPECT_EQ(a.render_state.enable, 0);
    EXPECT_EQ(moved.render_state.enable, 1);
    zvshader_program b = Register("b");
    EXPECT_EQ(zvxglshader::RegistryCount(), before + 2);
    moved = std::move(b);  // "a" had its last handle here
    EXPECT_EQ(zvtest::Narrow(moved.GetName()), "b");
    EXPECT_EQ(zvxglshader::RegistryCount(), before + 1);
    moved.Reset();
    EXPECT_EQ(zvxglshader::RegistryCount(), before);
}

TEST(ProgramRegistry, IdsFollowTheEntryCountAndMayRepeat)
{
    // Needs every earlier test to have released its programs, because the expected ids 1 and 2
    // depend on an empty registry.
    ASSERT_EQ(zvxglshader::RegistryCount(), 0);
    recording_renderer renderer;
    zvshader_description description;
    zvshader_program p1;
    zvshader_program p2;
    const zvslist<zvstring> none;
    ASSERT_TRUE(renderer.CreateShaderProgram(zvstring("one"), none, p1, description, true));
    ASSERT_TRUE(renderer.CreateShaderProgram(zvstring("two"), none, p2, description, true));
    EXPECT_EQ(p1.id, 1);
    EXPECT_EQ(p2.id, 2);
    p1.Release();
    zvshader_program p3;
    ASSERT_TRUE(renderer.CreateShaderProgram(zvstring("three"), none, p3, description, true));
    // After p1 is released one entry is live, so "three" gets 1 + 1 = 2, the same id that p2 still
    // has.
    EXPECT_EQ(p3.id, 2);
    // The same name and defines share the live program.
    zvshader_program again;
    ASSERT_TRUE(renderer.CreateShaderProgram(zvstring("three"), none, again, description, true));
    EXPECT_EQ(again.id, 2);
    // A second request with the same name and defines gets the live program's data rather than a
    // new build.
    EXPECT_EQ(again.Data(), p3.Data());
}

TEST(ProgramRegistry, DumpListsEveryProgramWithItsUseCount)
{
    zvshader_program program = Register("x");
    // A second handle, so the entry's use count includes it, the first handle and the dump's own
    // reference.
    const zvshader_program silent_check = zvshader_program::FromRegistryEntry(zvxglshader::GetRegistry().entries[0]);
    zvtest::log_capture log("shader_dump");
    const zvshader_dump_result result = zvxglshader::DumpShaderList(true);
    EXPECT_EQ(result.entries, 1u);
    EXPECT_EQ(result.use_counts, 3u);  // two handles and the dump's own
    const std::vector<zvtest::log_line> lines = log.Lines();
    ASSERT_GE(lines.size(), 3u) << log.Text();
    EXPECT_EQ(lines[0].tag, "zvxglshader");
    EXPECT_EQ(lines[0].text, "shader list begin (1)");
    // Each line gives the entry's index, its use count and its name.
    EXPECT_EQ(lines[1].text, "  shader   0:  refcount=  3  name='x'");
    EXPECT_EQ(lines[2].text, "shader list end");
    {
        zvtest::log_capture quiet("shader_dump_quiet");
        // With logging off the dump still counts entries but writes nothing.
        EXPECT_EQ(zvxglshader::DumpShaderList(false).entries, 1u);
        EXPECT_TRUE(quiet.Text().empty());
    }
}

TEST(ProgramRegistry, OneHandleCountsTwoInTheDump)
{
    zvshader_program program = Register("x");
    zvtest::log_capture log("shader_dump_one");
    zvxglshader::DumpShaderList(true);
    // The dump's own temporary reference makes a single handle show as 2.
    EXPECT_EQ(log.Count("  shader   0:  refcount=  2  name='x'"), 1) << log.Text();
}

TEST(ProgramRegistry, ShutdownForgetsDefinesAndReportsLivePrograms)
{
    zvxglshader::AddGlobalDefine(zvstring("D"));
    {
        zvtest::log_capture log("shader_shutdown_empty");
        // With no live program, shutdown writes nothing to the log; either way it empties the
        // global defines.
        zvxglshader::ShutdownShaders();
        EXPECT_TRUE(log.Text().empty());
    }
    EXPECT_EQ(zvxglshader::GlobalDefines().count, 0);
    zvshader_program program = Register("alive");
    zvtest::log_capture log("shader_shutdown_alive");
    zvxglshader::ShutdownShaders();
    EXPECT_EQ(log.Count("shader list begin (1)"), 1) << log.Text();
    // Shutdown reports live programs in the dump format but does not take them from their handles.
    EXPECT_TRUE(program.HasProgram());
}

// 8 threads of 200 rounds each take the shared program by name and register and release programs
// of their own. At the end only the base entry remains and its use count is back to 1, so no
// reference was lost or leaked.
TEST(ProgramRegistry, ThreadsTakingAndReleasingHandlesLeaveItConsistent)
{
    zvshader_program base = Register("threaded");
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i)
            {
                zvshader_program taken = zvxglshader::FindProgram(zvstring("threaded"));
                EXPECT_TRUE(taken.HasProgram());
                // Programs of their own come and go beside the shared one.
                zvshader_program own = Register(t % 2 ? "odd" : "even");
                own.Release();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(zvxglshader::RegistryCount(), 1);
    EXPECT_EQ(base.UseCount(), 1);
    base.Release();
    EXPECT_EQ(zvxglshader::RegistryCount(), 0);
}

TEST(GlobalDefines, AddedOnceRemovedInPlace)
{
    zvxglshader::AddGlobalDefine(zvstring("A"));
    zvxglshader::AddGlobalDefine(zvstring("B"));
    // A define already present is not added twice, and removing an absent one (`X`) changes
    // nothing.
    zvxglshader::AddGlobalDefine(zvstring("A"));
    zvxglshader::AddGlobalDefine(zvstring("C"));
    zvxglshader::RemoveGlobalDefine(zvstring("X"));
    std::vector<std::string> listed;
    for (const zvstring& d : zvxglshader::GlobalDefines())
        listed.push_back(zvtest::Narrow(d));
    EXPECT_EQ(listed, (std::vector<std::string>{"A", "B", "C"}));
    // Removal keeps the order of the remaining defines.
    zvxglshader::RemoveGlobalDefine(zvstring("B"));
    listed.clear();
    for (const zvstring& d : zvxglshader::GlobalDefines())
        listed.push_back(zvtest::Narrow(d));
    EXPECT_EQ(listed, (std::vector<std::string>{"A", "C"}));
    // Clears the defines so that later tests start without them.
    zvxglshader::ShutdownShaders();
}

TEST(TextureSet, InsertKeepsIndexOrderAndIgnoresASeventeenth)
{
    zvshader_texture_set set;
    zvtexturevalue* t3 = reinterpret_cast<zvtexturevalue*>(0x30);
    zvtexturevalue* t5 = reinterpret_cast<zvtexturevalue*>(0x50);
    zvtexturevalue* t7 = reinterpret_cast<zvtexturevalue*>(0x70);
    set.Insert(3, t3);
    set.Insert(7, t7);
    // A successful insert resets `cached_id` to -1, which the check after `InsertPair` confirms.
    set.cached_id = 12;
    set.InsertPair({5, t5});
    ASSERT_EQ(set.count, 3u);
    EXPECT_EQ(set.entries[0].index, 3);
    EXPECT_EQ(set.entries[1].index, 5);
    EXPECT_EQ(set.entries[1].texture, t5);
    EXPECT_EQ(set.entries[2].index, 7);
    EXPECT_EQ(set.cached_id, -1);
    // An equal index goes after the ones already there.
    set.Insert(5, t7);
    EXPECT_EQ(set.entries[2].texture, t7);
    for (int32 i = 0; i < 12; ++i)
        set.Insert(1, t3);
    // 4 entries plus 12 more fill the set's 16 places.
    EXPECT_EQ(set.count, 16u);
    set.cached_id = 4;
    // A seventeenth insert is ignored entirely: the count, the first entry and `cached_id` stay as
    // they were.
    set.Insert(0, t5);
    EXPECT_EQ(set.count, 16u);
    EXPECT_EQ(set.entries[0].index, 1);
    EXPECT_EQ(set.cached_id, 4);
}

// Records its build and its deletion into the test's list.
class logged_shader final : public zvshader
{
public:
    // Appends a "build" and a "delete" line to the shared events list, so tests can check when a
    // manager builds and deletes its shaders.
    logged_shader(std::vector<std::string>& events_, const char* name_)
        : zvshader(zvstring(name_), zvstring(), zvstring()), events(events_), name(name_)
    {
    }
    ~logged_shader() override { events.push_back("delete " + name); }
    zvshader_description& DescribeUniforms(zvshader_description& description) const override { return description; }
    bool Build() override
    {
        events.push_back("build " + name);
        // The registered program is kept by the shader, so it lives until the shader is deleted.
        program = Register(name.c_str());
        program_id = program.id;
        return true;
    }

    std::vector<std::string>& events;
    std::string name;
};

TEST(ShaderManager, SlotsBuildTheirShadersAndCarryTheOverride)
{
    std::vector<std::string> events;
    {
        zvshader_manager manager;
        // An empty slot returns one shared empty program, the same object for every slot, with
        // render state {0, 4, 7, 4, 7}.
        const zvshader_program& empty = manager.GetProgram(0);
        EXPECT_EQ(empty.id, -1);
        EXPECT_EQ(empty.render_state.enable, 0);
        EXPECT_EQ(std::vector<int32>(empty.render_state.values, empty.render_state.values + 5),
                  (std::vector<int32>{0, 4, 7, 4, 7}));
        EXPECT_EQ(&manager.GetProgram(2), &empty);

        for (int32 slot = 0; slot < 3; ++slot)
            manager.SetShader(slot, uint8(slot + 1), new logged_shader(events, ("s" + std::to_string(slot)).c_str()));
        EXPECT_EQ(events, (std::vector<std::string>{"build s0", "build s1", "build s2"}));
        EXPECT_EQ(manager.flags, 3);
        EXPECT_TRUE(manager.GetProgram(1).HasProgram());

        int32 values[5] = {9, 9, 9, 9, 9};
        manager.GetShaderState(0, values);
        // Before `EnableStateOverride`, `GetShaderState` leaves the output untouched.
        EXPECT_EQ(values[0], 9);  // no override yet
        manager.EnableStateOverride();
        for (int32 slot = 0; slot < 3; ++slot)
        {
            SCOPED_TRACE(slot);
            const zvshader_render_state& state = manager.GetProgram(slot).render_state;
            const std::vector<int32> got(state.values, state.values + 5);
            // After the override, slots 0 and 1 (values 1 and 2) carry enable 1 and {1, 4, 1, 1,
            // 0}, while slot 2 (value 3) keeps the default state.
            EXPECT_EQ(state.enable, slot < 2 ? 1 : 0);
            EXPECT_EQ(got, slot < 2 ? (std::vector<int32>{1, 4, 1, 1, 0}) : (std::vector<int32>{0, 4, 7, 4, 7}));
        }
        // `GetShaderState` returns the slot's shader and copies out its overridden values.
        EXPECT_EQ(manager.GetShaderState(1, values), manager.shaders[1]);
        EXPECT_EQ(std::vector<int32>(values, values + 5), (std::vector<int32>{1, 4, 1, 1, 0}));

        // Replacing a slot deletes the old shader first.
        events.clear();
        manager.SetShader(1, 0, new logged_shader(events, "t1"));
        EXPECT_EQ(events, (std::vector<std::string>{"delete s1", "build t1"}));
        events.clear();
    }
    // The manager's destructor deletes the remaining shaders in the order s2, t1, s0.
    EXPECT_EQ(events, (std::vector<std::string>{"delete s2", "delete t1", "delete s0"}));
}

TEST(ShaderManager, ProgramIdsCompareBySlot)
{
    std::vector<std::string> events;
    zvshader_manager a;
    zvshader_manager b;
    a.SetShader(0, 0, new logged_shader(events, "first"));
    b.SetShader(0, 0, new logged_shader(events, "second"));
    // The comparison is the difference of the two slots' program ids; the ids differ because the
    // second registration saw one more live entry.
    EXPECT_EQ(zvshader_manager::CompareProgramId(a, b, 0), a.shaders[0]->program_id - b.shaders[0]->program_id);
    EXPECT_NE(zvshader_manager::CompareProgramId(a, b, 0), 0);
    // Two empty slots compare equal.
    EXPECT_EQ(zvshader_manager::CompareProgramId(a, b, 1), 0);
}
}  // namespace
