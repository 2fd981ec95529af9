/*
 * Registers the message-driven input nodes and decodes their messages. The plain, colour and
 * vector nodes read doubles through graphics_receive_doubles. The orientation node reduces a
 * quaternion to a heading, and the text node keeps a Latin-1 string. Every ReceiveMessage returns
 * false for a foreign id. Output only combines what the last readable message left with Scaling,
 * Offset or Color.
 */
#include "graphics/graphics_input.h"

#include "foundation/zvmath.h"
#include "foundation/zvmessagepump.h"

#include <cmath>

// A message for the node's id is answered with true even when its payload is too short to read:
// the dispatcher routes by id alone, and the kept value simply stays.

void graphics_input::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<graphics_input>(type)
        .MessageId("InputID", &graphics_input::InputID)
        .Function<&graphics_input::Output>("Output")
        .Variable("Scaling", &graphics_input::Scaling)
        .Variable("Offset", &graphics_input::Offset);
}
ZV_REGISTER_TYPE(graphics_input, graphics, graphics_input::RegisterProperties)

bool graphics_input::ReceiveMessage(const zvmessagepump_iterator& message)
{
    return graphics_receive_doubles(message, InputID, &value, 1);
}

void graphics_input_color::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<graphics_input_color>(type)
        .MessageId("InputID", &graphics_input_color::InputID)
        .Function<&graphics_input_color::Output>("Output")
        .Variable("Color", &graphics_input_color::Color);
}
ZV_REGISTER_TYPE(graphics_input_color, graphics, graphics_input_color::RegisterProperties)

bool graphics_input_color::ReceiveMessage(const zvmessagepump_iterator& message)
{
    return graphics_receive_doubles(message, InputID, &value, 1);
}

void graphics_input_orientation::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<graphics_input_orientation>(type)
        .MessageId("InputID", &graphics_input_orientation::InputID)
        .Function<&graphics_input_orientation::Output>("Output");
}
ZV_REGISTER_TYPE(graphics_input_orientation, graphics, graphics_input_orientation::RegisterProperties)

float64 graphics_input_orientation::HeadingOf(const zvquaterniond& q_in)
{
    // A zero quaternion is left as it is and gives g = 1 and h = 0, which is a heading of -pi/2.
    zvquaterniond q = q_in;
    const float64 norm2 = q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z;
    if (norm2 > 0)
    {
        const float64 norm = std::sqrt(norm2);
        q = {q.w / norm, q.x / norm, q.y / norm, q.z / norm};
    }
    // g and h are the x and y of the rotated x axis. Example: a quarter turn about z, w = z =
    // 0.707, gives g = 0 and h = 1, so the angle is pi/2 and the heading is 0.
    const float64 g = 1 - 2 * (q.y * q.y + q.z * q.z);
    const float64 h = 2 * (q.w * q.z + q.x * q.y);
    const float64 a = zvmath::Atan2Positive(g, h);  // the angle of (g, h) in [0, 2 pi)
    return a - zvmath::kPi / 2;
}

bool graphics_input_orientation::ReceiveMessage(const zvmessagepump_iterator& message)
{
    if (!graphics_message_is(message, InputID))
        return false;
    float64 q[4];
    // A payload too short for four doubles keeps the previous heading.
    if (graphics_message_doubles(message, q, 4))
        angle = HeadingOf(zvquaterniond{q[0], q[1], q[2], q[3]});
    return true;
}

void graphics_input_text::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<graphics_input_text>(type)
        .MessageId("InputID", &graphics_input_text::InputID)
        .Function<&graphics_input_text::Output>("Output");
}
ZV_REGISTER_TYPE(graphics_input_text, graphics, graphics_input_text::RegisterProperties)

bool graphics_input_text::ReceiveMessage(const zvmessagepump_iterator& message)
{
    if (!graphics_message_is(message, InputID))
        return false;
    // Latin-1 bytes up to the first zero: the padding of a text message is dropped. A text arrives
    // every pass and is mostly the one before: then it stays, else it is assigned in place.
    const uint8* payload = message.Payload();
    // A null payload counts as empty, so the text is replaced unless it is already empty.
    const int64 size = payload ? int64(message.PayloadSize()) : 0;
    const int64 length = text.Length();
    int64 n = 0;
    // Counts the leading bytes that match the current text, stopping at the first zero byte.
    while (n < size && n < length && payload[n] != 0 && text[n] == char16_t(payload[n]))
        ++n;
    // The text is kept only if all of it matched and the payload ends there or goes on with a
    // zero. For example, text "ab" with payload "ab\0\0" is kept, but payload "abc" replaces it.
    if (n == length && (n == size || payload[n] == 0))
        return true;
    // Given the whole payload size, zero padding included.
    text.AssignNarrow(size, reinterpret_cast<const char*>(payload));
    return true;
}

void graphics_input_vec3::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<graphics_input_vec3>(type)
        .MessageId("InputID", &graphics_input_vec3::InputID)
        .Function<&graphics_input_vec3::Output>("Output")
        .Variable("Scaling", &graphics_input_vec3::Scaling)
        .Variable("Offset", &graphics_input_vec3::Offset);
}
ZV_REGISTER_TYPE(graphics_input_vec3, graphics, graphics_input_vec3::RegisterProperties)

bool graphics_input_vec3::ReceiveMessage(const zvmessagepump_iterator& message)
{
    // Seeded with the current value, so any component the call leaves unwritten keeps its old
    // value when it is written back.
    float64 v[3] = {value.x, value.y, value.z};
    const bool mine = graphics_receive_doubles(message, InputID, v, 3);
    value = {v[0], v[1], v[2]};
    return mine;
}
