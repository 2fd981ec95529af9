// Value and transform controls on their own and chained in loaded models, and control records
// sent through the simulation harness.
#include "avionics/cockpit/control_shapes.h"
#include "avionics/cockpit/control_values.h"
#include "foundation/zv2file.h"
#include "foundation/zvmessagepump.h"
#include "simulation/modelmanager/zvuniverse.h"
#include "simulation/zvtest_simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

// Keeps the bytes of every message round it receives.
class control_record_catcher : public zvuniverse
{
    ZV_DECLARE_TYPE(control_record_catcher)
public:
    void ReceiveMessages(const zvmessage_list& messages) override
    {
        // Each round overwrites the buffer instead of appending to it, so an empty round leaves it
        // empty.
        received.assign(messages.buffer.items, messages.buffer.items + messages.buffer.count);
        // Rounds are counted even when they carry no messages.
        rounds += 1;
    }
    std::vector<uint8> received;
    int rounds = 0;
};

namespace
{
// The catcher is registered with no properties.
void RegisterCatcher(zvtypeinfo&) {}
}  // namespace

ZV_REGISTER_TYPE(control_record_catcher, zvuniverse, RegisterCatcher)

namespace
{
constexpr float64 kHalfPi = 1.5707963267948966;

zvvector3d Apply(const zvmatrix4d& m, const zvvector3d& p)
{
    // m(row, column) with the translation in column 3, the same layout in which m.m[12] to m.m[14]
    // hold it.
    return {m(0, 0) * p.x + m(0, 1) * p.y + m(0, 2) * p.z + m(0, 3),
            m(1, 0) * p.x + m(1, 1) * p.y + m(1, 2) * p.z + m(1, 3),
            m(2, 0) * p.x + m(2, 1) * p.y + m(2, 2) * p.z + m(2, 3)};
}

void ExpectPoint(const zvvector3d& a, const zvvector3d& b, const std::string& what)
{
    EXPECT_NEAR(a.x, b.x, 1e-15) << what;
    EXPECT_NEAR(a.y, b.y, 1e-15) << what;
    EXPECT_NEAR(a.z, b.z, 1e-15) << what;
}

// Links an input to a function property of another control, as the link pass does.
template <typename T>
void LinkTo(zvgetinput<T>& input, zvcontrol& source, const char* property)
{
    // A failed ASSERT here returns only from this helper. The type is checked against T before the
    // static_cast.
    const zvsource_result made = source.GetTypeInfo()->FindProperty(zvstring(property))->MakeSource(&source);
    ASSERT_EQ(made.type, zvtype_of<T>::Get()) << property;
    input.Replace(static_cast<zvvalue_source<T>*>(made.source), 0);
}

TEST(ControlTransforms, RotationTurnsAboutItsPivot)
{
    control_rotation turn;
    turn.Axis = {0, 0, 1};
    turn.Pivot = {1, 0, 0};
    turn.Input.SetConstant(kHalfPi);
    const zvmatrix4d m = turn.GetOutput();
    // (2, 0, 0) lies one unit from the pivot (1, 0, 0), so a quarter turn about z carries it to
    // (1, 1, 0) while the pivot stays fixed.
    ExpectPoint(Apply(m, {2, 0, 0}), {1, 1, 0}, "turned");
    ExpectPoint(Apply(m, {1, 0, 0}), {1, 0, 0}, "pivot");
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(turn.matrix.m[i], m.m[i]) << i;  // unconnected parent: the own matrix

    // After a translation of 0.1 along x: moved first, then turned.
    control_translation slide;
    slide.Input.SetConstant(0.1);
    LinkTo(turn.InputTransform, slide, "Output");
    // The slide first moves (2, 0, 0) to (2.1, 0, 0), which is 1.1 from the pivot; the quarter
    // turn then gives (1, 1.1, 0).
    ExpectPoint(Apply(turn.GetOutput(), {2, 0, 0}), {1, 1.1, 0}, "chained");
    // The base member stays unconnected: the rotation's own frame is its R0 and B0.
    EXPECT_TRUE(turn.zvcontrol::InputTransform.IsUnconnected());
}

TEST(ControlTransforms, OwnMatricesFollowTheirInputs)
{
    control_translation slide;
    slide.Axis = {0.5, -1, 2};
    const struct
    {
        float64 d;
        zvvector3d moved;
    } cases[] = {{0.0, {1, 2, 3}}, {2.0, {2, 0, 7}}, {-0.5, {0.75, 2.5, 2}}};
    for (const auto& c : cases)
    {
        slide.Input.SetConstant(c.d);
        const zvmatrix4d m = slide.GetOutput();
        EXPECT_EQ(m.m[12], slide.Axis.x * c.d);
        EXPECT_EQ(m.m[13], slide.Axis.y * c.d);
        EXPECT_EQ(m.m[14], slide.Axis.z * c.d);
        const zvvector3d p = Apply(m, {1, 2, 3});
        EXPECT_EQ(p.x, c.moved.x);
        EXPECT_EQ(p.y, c.moved.y);
        EXPECT_EQ(p.z, c.moved.z);
    }

    // Unconnected inputs give the identity; an axis of zero length scales by cos.
    control_rotation turn;
    const zvmatrix4d identity = turn.GetOutput();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(identity.m[i], zvmatrix4d::Identity().m[i]) << i;
    turn.Axis = {0, 0, 0};
    turn.Input.SetConstant(0.4);
    const zvmatrix4d flat = turn.GetOutput();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(flat.m[5 * i], std::cos(0.4)) << i;
    EXPECT_EQ(flat.m[15], 1.0);
}

TEST(ControlValues, InputTakesFiniteValuesOfItsId)
{
    control_input input;
    input.InputID = 1025;
    input.Scaling = 2;
    input.Offset = 1;
    // Before any message, the output is the Offset alone.
    EXPECT_EQ(input.GetOutput(), 1.0);
    const struct
    {
        uint32 id;
        float64 value;
        bool taken;
        float64 output;
    } cases[] = {
        {1025, 3.0, true, 7.0},
        {1025, std::numeric_limits<float64>::infinity(), true, 7.0},
        {1025, std::numeric_limits<float64>::quiet_NaN(), true, 7.0},
        {1026, 5.0, false, 7.0},
        {1025, -0.25, true, 0.5},
    };
    for (const auto& c : cases)
    {
        // A fresh pump is made for each case; the iterator at index 0 reads its single message.
        zvmessagepump pump(1000, false);
        ASSERT_TRUE(pump.SendDouble(c.id, c.value));
        EXPECT_EQ(input.ReceiveMessage(zvmessagepump_iterator(pump, 0)), c.taken) << c.value;
        EXPECT_EQ(input.GetOutput(), c.output) << c.value;
    }
    // A message of its id without a value is taken and changes nothing.
    zvmessagepump pump(1000, false);
    ASSERT_TRUE(pump.SendSignal(1025));
    EXPECT_TRUE(input.ReceiveMessage(zvmessagepump_iterator(pump, 0)));
    EXPECT_EQ(input.GetOutput(), 0.5);
    // Unlinked, the id is 0 and matches nothing.
    control_input unlinked;
    EXPECT_FALSE(unlinked.ReceiveMessage(zvmessagepump_iterator(pump, 0)));
}

TEST(ControlValues, SumsAndProductsOfTheirInputs)
{
    control_sum sum;
    control_product product;
    // An empty sum is 0 and an empty product is 1. The three inputs give 2 - 3 + 0.5 = -0.5 and 2
    // * -3 * 0.5 = -3.
    EXPECT_EQ(sum.GetOutput(), 0.0);
    EXPECT_EQ(product.GetOutput(), 1.0);
    for (const float64 v : {2.0, -3.0, 0.5})
    {
        sum.Inputs.AppendNew().SetConstant(v);
        product.Inputs.AppendNew().SetConstant(v);
    }
    EXPECT_EQ(sum.GetOutput(), -0.5);
    EXPECT_EQ(product.GetOutput(), -3.0);
    // Read anew: an input that is another control's output follows it.
    control_input lever;
    LinkTo(sum.Inputs.AppendNew(), lever, "Output");
    lever.Offset = 4;
    // The linked lever has no messages, so it outputs its Offset of 4, and the sum becomes -0.5 +
    // 4 = 3.5.
    EXPECT_EQ(sum.GetOutput(), 3.5);
}

TEST(ControlValues, HintsAreAPlainRecord)
{
    hints made;
    EXPECT_EQ(made.Mass, 1.0);
    EXPECT_EQ(made.Wingspan, 1.0);
    zvlink_context context;
    ASSERT_TRUE(zv2file::ReadText(zvstring("<[file][][]\n<[hints][][]\n    <[float64][Mass][650]>\n"
                                           "    <[float64][Wingspan][10.4]>\n>\n"),
                                  {hints::StaticTypeInfo(), &made}, context));
    EXPECT_EQ(made.Mass, 650.0);
    EXPECT_EQ(made.Wingspan, 10.4);
}

// ---- in a loaded model ----

std::string Description(const std::string& elements, const std::string& controls)
{
    // Elements go into DynamicObjects and controls into ControlObjects; the graphics and sound
    // lists stay empty.
    return "<[file][][]\n<[modelmanager][][]\n<[pointer_list_zvuniverse][DynamicObjects][]\n" + elements +
           ">\n<[pointer_list_graphics][GraphicObjects][]\n>\n<[pointer_list_zvcontrol][ControlObjects][]\n" +
           controls + ">\n<[pointer_list_zvsound][SoundObjects][]\n>\n>\n";
}

std::string Block(const std::string& type, const std::string& name, const std::string& body = "")
{
    return "    <[" + type + "][" + name + "][0]\n" + body + "    >\n";
}

std::string Line(const std::string& type, const std::string& name, const std::string& value)
{
    return "        <[" + type + "][" + name + "][" + value + "]>\n";
}

// A lever angle published as "lever_position.Output", and a grip at (2, 0, 0) that the chain
// value -> slide (0.1 along x) -> turn (about z through (1, 0, 0)) carries along.
std::string LeverModel(const std::string& angle_source)
{
    const std::string elements =
        Block("variable", "lever") + Block("output", "lever_position", Line("zvgetinput<double>", "Input", "lever.Output"));
    // The input's id links to the published "lever_position.Output". The sum adds 0.25 and the
    // product doubles, so each case below feeds the turn an angle of pi/2: pi/2 - 0.25 + 0.25 for
    // the sum and (pi/4) * 2 for the product.
    const std::string controls =
        Block("control_input", "lever_value", Line("zvmessagepumpid", "InputID", "lever_position.Output")) +
        Block("control_sum", "angle_sum", Line("list_zvgetinput<double>", "Inputs", "lever_value.Output 0.25")) +
        Block("control_product", "angle_product", Line("list_zvgetinput<double>", "Inputs", "lever_value.Output 2")) +
        Block("control_translation", "slide", Line("zvgetinput<double>", "Input", "0.1")) +
        Block("control_rotation", "turn",
              Line("zvgetinput<double>", "Input", angle_source) +
                  Line("zvgetinput<zvmatrix4d>", "InputTransform", "slide.Output") +
                  Line("vector3_float64", "Axis", "0 0 1") + Line("vector3_float64", "Pivot", "1 0 0")) +
        Block("control_box", "grip",
              Line("vector3_float64", "R0", "2 0 0") + Line("zvgetinput<zvmatrix4d>", "InputTransform", "turn.Output"));
    return Description(elements, controls);
}

TEST(ControlChains, AShapeFollowsThePublishedLever)
{
    const struct
    {
        const char* source;
        float64 lever;
        float64 angle;  // what the source makes of the lever
    } cases[] = {
        {"lever_value.Output", kHalfPi, kHalfPi},
        {"angle_sum.Output", kHalfPi - 0.25, kHalfPi},
        {"angle_product.Output", kHalfPi / 2, kHalfPi},
    };
    for (const auto& c : cases)
    {
        simtest::simulation sim(LeverModel(c.source));
        ASSERT_TRUE(sim.loaded()) << sim.log();
        EXPECT_EQ(sim.log().find("cannot link"), std::string::npos) << sim.log();
        zvcontrol* grip = sim.control("grip");
        ASSERT_NE(grip, nullptr);
        // Before any published value the lever reads 0: only the slide moves the grip (the sum
        // still adds its constant 0.25).
        const float64 a0 = std::string(c.source) == "angle_sum.Output" ? 0.25 : 0.0;
        // The slide moves (2, 0, 0) to (2.1, 0, 0), and the turn by a0 about (1, 0, 0) gives (1 +
        // 1.1 cos a0, 1.1 sin a0, 0). The product of 0 and 2 is still 0.
        ExpectPoint(grip->GetPosition(), {1 + 1.1 * std::cos(a0), 1.1 * std::sin(a0), 0}, c.source);

        sim.call("lever.Set", c.lever);
        sim.step();
        ExpectPoint(grip->GetPosition(), {1 + 1.1 * std::cos(c.angle), 1.1 * std::sin(c.angle), 0}, c.source);
        // The grip's local x axis turns with it.
        const zvmatrix3d axes = grip->GetOrientation();
        EXPECT_NEAR(axes.m[0], std::cos(c.angle), 1e-15) << c.source;
        EXPECT_NEAR(axes.m[1], std::sin(c.angle), 1e-15) << c.source;
        // Its pick volume goes along: a box of 0.02 around (1, 1.1, 0) for a quarter turn.
        const zvvector3d centre = grip->GetPosition();
        // After a quarter turn the box's local x points along model y, with half size 0.01, so a
        // point 0.03 along y lies 0.02 beyond the face.
        EXPECT_NEAR(grip->DistanceToPoint({centre.x, centre.y + 0.03, 0}), 0.02, 1e-14) << c.source;
    }
}

TEST(ControlChains, ThePreparedRecordReachesTheElementsByteForByte)
{
    const std::string controls = Block(
        "control_box", "button",
        "        <[control_message][OnPress][]\n" + Line("string8", "Message", "X") + Line("float64", "Value", "0.5") +
            "        >\n" + "        <[control_message][OnStep][]\n" + Line("string8", "Message", "trim") +
            Line("string8", "Qualifiers", "Discrete, STEP") + "        >\n");
    simtest::simulation sim(Description(Block("control_record_catcher", "catcher"), controls));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const zvcontrol* button = sim.control("button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(sim.control("nothing"), nullptr);
    // records[4] belongs to OnPress; below, records[3] belongs to OnStep and records[1] to OnPull.
    const control_message_record& press = button->records[4];
    ASSERT_EQ(press.header.size, 40u);  // prepared by the load
    EXPECT_EQ(press.header.flags, 0x1010u);
    const auto* catcher = sim.element<control_record_catcher>("catcher");
    ASSERT_NE(catcher, nullptr);

    sim.send_control("button", "OnPress");
    sim.step();
    ASSERT_EQ(catcher->received.size(), 40u);
    // The header and payload lie back to back in the record, so the 40 bytes can be compared as
    // one block.
    EXPECT_EQ(std::memcmp(catcher->received.data(), &press, 40), 0);

    // Two records in one round, in the order sent; then a round without any.
    sim.send_control("button", "OnStep");
    sim.send_control("button", "OnPull");  // unnamed: the constructed 32-byte record
    sim.step();
    // 72 = 40 for the named OnStep record plus 32 for the unnamed OnPull record.
    ASSERT_EQ(catcher->received.size(), 72u);
    EXPECT_EQ(std::memcmp(catcher->received.data(), &button->records[3], 40), 0);
    EXPECT_EQ(std::memcmp(catcher->received.data() + 40, &button->records[1], 32), 0);
    control_message_header step_header;
    std::memcpy(&step_header, catcher->received.data(), sizeof step_header);
    // The qualifiers "Discrete, STEP" add 0x200 and 0x8000 to the 0x1010 of a named message; mixed
    // case and a comma with a space are both accepted.
    EXPECT_EQ(step_header.flags, 0x10u | 0x1000u | 0x200u | 0x8000u);
    sim.step();
    EXPECT_TRUE(catcher->received.empty());
    // There are three rounds, and the last one, with no messages, still reaches the catcher.
    EXPECT_EQ(catcher->rounds, 3);
}

TEST(ControlChains, HostRecordsCarryPriorityAndSourceKey)
{
    simtest::simulation sim(Description(Block("control_record_catcher", "catcher"), ""));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const struct
    {
        uint32 flags;
        uint32 priority;
        uint64 source_key;
    } cases[] = {{0x8, 3, 0x0123456789abcdefull}, {0x4000 | 0x40, 0xffffffffu, 1}, {0, 0, 0}};
    for (const auto& c : cases)
    {
        sim.send_record("throttle", c.flags, 0.75, c.priority, c.source_key);
        sim.step();
        const auto* catcher = sim.element<control_record_catcher>("catcher");
        ASSERT_EQ(catcher->received.size(), 40u);
        control_message_record got;
        std::memcpy(&got.header, catcher->received.data(), sizeof got.header);
        // The eight bytes after the header hold the float64 value that DoubleValue reads.
        std::memcpy(got.payload, catcher->received.data() + sizeof got.header, 8);
        // Records sent from the host are keyed by zvstring's Hash of the name.
        EXPECT_EQ(got.header.hash, zvstring("throttle").Hash());
        EXPECT_EQ(got.header.value_type, 2u);
        EXPECT_EQ(got.header.flags, c.flags);
        EXPECT_EQ(got.header.priority, c.priority);
        EXPECT_EQ(got.header.source_key, c.source_key);
        EXPECT_EQ(got.DoubleValue(), 0.75);
    }
}
}  // namespace
