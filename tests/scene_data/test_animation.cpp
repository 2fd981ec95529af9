// Animation records: defaults when created by type, property type names, and property-file round
// trips of animations with bones, key frames and sequences.
#include "scene_data/zvanimation.h"

#include "foundation/zv2file.h"
#include "foundation/zvpropertyinfo.h"
#include "scene_data_test_helpers.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using scene_data_test::CreateByType;
using scene_data_test::Properties;

namespace
{
// All fields differ, so a dropped or swapped field shows up, and every value used is an exact
// binary fraction, so exact comparison after a text round trip is meaningful.
zvxgl_animation_frame Frame(float64 time, float64 x, float64 w)
{
    zvxgl_animation_frame frame;
    frame.time = time;
    frame.position = {x, -x, 0.5};
    frame.orientation = {w, 0.25, -0.5, 0.125};
    return frame;
}

// Exact equality is intended: both file forms must give back each value bit for bit.
void ExpectSameFrame(const zvxgl_animation_frame& a, const zvxgl_animation_frame& b)
{
    EXPECT_EQ(a.time, b.time);
    EXPECT_EQ(a.position.x, b.position.x);
    EXPECT_EQ(a.position.y, b.position.y);
    EXPECT_EQ(a.position.z, b.position.z);
    EXPECT_EQ(a.orientation.w, b.orientation.w);
    EXPECT_EQ(a.orientation.x, b.orientation.x);
    EXPECT_EQ(a.orientation.y, b.orientation.y);
    EXPECT_EQ(a.orientation.z, b.orientation.z);
}

// Two bones of three key frames each and one sequence over two geometries.
void BuildAnimation(zvxgl_animation& animation)
{
    // Bone ids 7 and 8, base positions differing in x, and key frames at times 0, 0.5 and 1.
    animation.duration = 2.5;
    for (uint32 b = 0; b < 2; ++b)
    {
        zvxgl_animation_bone& bone = animation.bone_list.AppendNew();
        bone.id = 7 + b;
        bone.base_position = Frame(0, 10.0 * b, 1);
        for (int32 k = 0; k < 3; ++k)
            bone.frame_data_list.Append(Frame(0.5 * k, b + 0.25 * k, 0.75));
    }
    zvxgl_animation_sequence& sequence = animation.sequence_list.AppendNew();
    sequence.geometry_name_list.Append(zvstring("left aileron"));
    sequence.geometry_name_list.Append(zvstring("rudder"));
    sequence.geometry_name = zvstring("flaps");
    sequence.frame_data_list.Append(Frame(1, 2, 0.5));
}

void ExpectSameAnimation(const zvxgl_animation& a, const zvxgl_animation& b)
{
    EXPECT_EQ(a.duration, b.duration);
    // An ASSERT here returns only from this helper, which still keeps the loops from indexing past
    // the shorter list.
    ASSERT_EQ(a.bone_list.count, b.bone_list.count);
    for (int64 i = 0; i < a.bone_list.count; ++i)
    {
        EXPECT_EQ(a.bone_list[i].id, b.bone_list[i].id);
        ExpectSameFrame(a.bone_list[i].base_position, b.bone_list[i].base_position);
        ASSERT_EQ(a.bone_list[i].frame_data_list.count, b.bone_list[i].frame_data_list.count);
        for (int64 k = 0; k < a.bone_list[i].frame_data_list.count; ++k)
            ExpectSameFrame(a.bone_list[i].frame_data_list[k], b.bone_list[i].frame_data_list[k]);
    }
    ASSERT_EQ(a.sequence_list.count, b.sequence_list.count);
    for (int64 i = 0; i < a.sequence_list.count; ++i)
    {
        const zvxgl_animation_sequence& x = a.sequence_list[i];
        const zvxgl_animation_sequence& y = b.sequence_list[i];
        ASSERT_EQ(x.geometry_name_list.count, y.geometry_name_list.count);
        for (int64 k = 0; k < x.geometry_name_list.count; ++k)
            EXPECT_EQ(zvtest::Narrow(x.geometry_name_list[k]), zvtest::Narrow(y.geometry_name_list[k]));
        EXPECT_EQ(zvtest::Narrow(x.geometry_name), zvtest::Narrow(y.geometry_name));
        ASSERT_EQ(x.frame_data_list.count, y.frame_data_list.count);
        for (int64 k = 0; k < x.frame_data_list.count; ++k)
            ExpectSameFrame(x.frame_data_list[k], y.frame_data_list[k]);
    }
}
}  // namespace

// Checks the values the factory gives: zero times and positions, an identity orientation (w 1) and
// a rate of 1.
TEST(Animation, RecordsCreatedByTypeHaveTheirDefaults)
{
    const auto frame = CreateByType<zvxgl_animation_frame>();
    EXPECT_EQ(frame->time, 0);
    EXPECT_EQ(frame->position.x, 0);
    EXPECT_EQ(frame->position.z, 0);
    EXPECT_EQ(frame->orientation.w, 1);
    EXPECT_EQ(frame->orientation.x, 0);
    EXPECT_EQ(frame->orientation.y, 0);
    EXPECT_EQ(frame->orientation.z, 0);

    const auto bone = CreateByType<zvxgl_animation_bone>();
    EXPECT_EQ(bone->id, 0u);
    ExpectSameFrame(bone->base_position, zvxgl_animation_frame());
    EXPECT_EQ(bone->frame_data_list.count, 0);

    const auto animation = CreateByType<zvxgl_animation>();
    EXPECT_EQ(animation->duration, 0);
    EXPECT_EQ(animation->rate, 1.0);
    EXPECT_EQ(animation->bone_list.count, 0);
    EXPECT_EQ(animation->sequence_list.count, 0);

    const auto sequence = CreateByType<zvxgl_animation_sequence>();
    EXPECT_TRUE(sequence->geometry_name.IsEmpty());
    EXPECT_EQ(sequence->geometry_name_list.count, 0);
}

TEST(Animation, PropertiesAndTheirTypeNames)
{
    using list = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(Properties(zvxgl_animation_frame::StaticTypeInfo()),
              (list{{"time", "float64"}, {"position", "vector3_float64"}, {"orientation", "quaternion_float64"}}));
    // rate is missing from the registered properties, which is why the binary round trip expects
    // it to keep its default.
    EXPECT_EQ(Properties(zvxgl_animation::StaticTypeInfo()),
              (list{{"duration", "float64"},
                    {"bone_list", "list_zvxgl_animation_bone"},
                    {"sequence_list", "list_zvxgl_animation_sequence"}}));
    EXPECT_EQ(Properties(zvxgl_animation_bone::StaticTypeInfo()),
              (list{{"id", "uint32"},
                    {"base_position", "zvxgl_animation_frame"},
                    {"frame_data_list", "list_zvxgl_animation_frame"}}));
    EXPECT_EQ(Properties(zvxgl_animation_sequence::StaticTypeInfo()),
              (list{{"geometry_name_list", "list_string8"},
                    {"geometry_name", "string8"},
                    {"frame_data_list", "list_zvxgl_animation_frame"}}));
    // A type's id is the hash of its type name.
    EXPECT_EQ(zvxgl_animation::StaticTypeInfo()->id, zvstring("zvxgl_animation").Hash());
}

TEST(Animation, BasePositionOffersTheWholeFrameAsASource)
{
    zvxgl_animation_bone bone;
    bone.base_position = Frame(3, 4, 0.5);
    zv2propertyinfo* info = zvxgl_animation_bone::StaticTypeInfo()->FindProperty(zvstring("base_position"));
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->IsCompound());
    // A compound property yields a new source typed as the frame, which the test owns and deletes;
    // its text form is only the placeholder text checked below.
    const zvsource_result made = info->MakeSource(&bone);
    EXPECT_EQ(made.type, zvxgl_animation_frame::StaticTypeInfo());
    EXPECT_NE(made.source, nullptr);
    delete made.source;
    zvstring text;
    info->WriteText(text, &bone);
    EXPECT_EQ(zvtest::Narrow(text), "no conversion defined");
}

TEST(Animation, BinaryFileRoundTrip)
{
    zvxgl_animation written;
    BuildAnimation(written);
    zvslist<uint8> bytes;
    zv2file::WriteBinary(bytes, zvxgl_animation::StaticTypeInfo(), &written);

    zvxgl_animation read;
    // The target starts with one bone holding one frame, so the comparison shows that reading
    // replaces the lists rather than appending to them.
    read.bone_list.AppendNew().frame_data_list.AppendNew();  // replaced by what the file holds
    ASSERT_TRUE(zv2file::ReadBinary(bytes, {zvxgl_animation::StaticTypeInfo(), &read}));
    ExpectSameAnimation(written, read);
    EXPECT_EQ(read.rate, 1.0);  // not stored
}

TEST(Animation, TextFileRoundTrip)
{
    zvxgl_animation written;
    BuildAnimation(written);
    const zvstring text = zv2file::WriteText(zvxgl_animation::StaticTypeInfo(), &written);
    // String lists are written as quoted names separated by spaces inside a record naming the list
    // type and the property.
    EXPECT_NE(zvtest::Narrow(text).find("<[list_string8][geometry_name_list][\"left aileron\" \"rudder\" ]>"),
              std::string::npos);
    zvxgl_animation read;
    zvlink_context context;
    ASSERT_TRUE(zv2file::ReadText(text, {zvxgl_animation::StaticTypeInfo(), &read}, context));
    ExpectSameAnimation(written, read);
}

TEST(Animation, SavedFilesInEveryFormLoadBack)
{
    zvxgl_animation written;
    BuildAnimation(written);
    zvslist<uint8> bytes;
    ASSERT_TRUE(zv2file::SaveBinaryFile(bytes, zvstring("anim_compressed.bin"), zvxgl_animation::StaticTypeInfo(),
                                        &written, true, zvstring()));
    ASSERT_TRUE(zv2file::SaveTextFile(zvstring("anim_text.txt"), zvxgl_animation::StaticTypeInfo(), &written));
    // Both files are written to the working directory; LoadFile must recognise each form from the
    // file alone.
    for (const char* name : {"anim_compressed.bin", "anim_text.txt"})
    {
        zvxgl_animation read;
        zvslist<uint8> loaded;
        ASSERT_TRUE(zv2file::LoadFile(loaded, zvstring(name), {zvxgl_animation::StaticTypeInfo(), &read}, zvstring()))
            << name;
        ExpectSameAnimation(written, read);
    }
}

TEST(Animation, ShortNameListValuesStopAtTheEnd)
{
    zvxgl_animation_sequence sequence;
    sequence.geometry_name_list.Append(zvstring("old"));
    zv2propertyinfo* info = zvxgl_animation_sequence::StaticTypeInfo()->FindProperty(zvstring("geometry_name_list"));
    ASSERT_NE(info, nullptr);
    zvslist<uint8> bytes;
    info->WriteBinary(bytes, &sequence);
    ASSERT_EQ(bytes.count, 16);
    // Claims 200 characters but holds 8 after the count: one name of what is there.
    bytes[0] = 200;
    // Reading the whole buffer replaces the old list with one name, "old"; reading only the first
    // 5 bytes leaves the list empty.
    info->ReadBinary(bytes.items, 0, uint64(bytes.count), &sequence);
    ASSERT_EQ(sequence.geometry_name_list.count, 1);
    EXPECT_EQ(zvtest::Narrow(sequence.geometry_name_list[0]), "old");
    info->ReadBinary(bytes.items, 0, 5, &sequence);
    EXPECT_EQ(sequence.geometry_name_list.count, 0);
}
