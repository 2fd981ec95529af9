/*
 * Sends control messages. sender and sender_text name one record from Message and Qualifiers at
 * Initialise. On every SendMessages they fill it with their input, as a number or as text, and
 * append its header. sender_body, when Body and aircraft_link are both set, sends the records
 * listed in kBodyMessages; these describe a rigid body against the up, east and north directions
 * the aircraft link supplies. The constructor flags each record kFromElement and names it by
 * hashing its entry. sender_body also integrates its own elapsed time as one continuous state with
 * rate 1, which it sends as BodyTime.
 */
#include "simulation/systems/message_senders.h"

#include "foundation/zvmath.h"
#include "foundation/zvvector3.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/systems/zvsystem_element.h"

#include <cmath>

namespace message_senders_detail
{
using record = control_message_record;

// The records of sender_body in the order they are sent.
const struct
{
    // Some names appear twice: the entry with kBodyAxes carries the body-axes variant and the
    // other carries world axes.
    const char* name;
    uint32 extra_flags;
} kBodyMessages[sender_body::kRecordCount] = {
    {"BodyPitch", 0},
    {"BodyBank", 0},
    {"BodyHeading", 0},
    {"BodyLongitude", 0},
    {"BodyLatitude", 0},
    {"BodyHeightAboveGround", 0},
    {"BodyPosition", 0},
    {"BodyOrientation", 0},
    {"BodyGroundSpeed", 0},
    {"BodyVerticalSpeed", 0},
    {"BodyVelocity", 0},
    {"BodyVelocity", record::kBodyAxes},
    {"BodyAngularVelocity", 0},
    {"BodyAngularVelocity", record::kBodyAxes},
    {"BodyTime", 0},
    {"BodyAcceleration", 0},
    {"BodyAcceleration", record::kBodyAxes},
    {"BodyGravity", record::kBodyAxes},
    {"BodyWind", 0},
    {"BodyTurnRate", 0},
};

template <typename Sender>
void RegisterSender(zvtypeinfo& type)
{
    zvproperties<Sender>(type)
        .Variable("Input", &Sender::Input)
        .Variable("Message", &Sender::Message)
        .Variable("Qualifiers", &Sender::Qualifiers);
}

void RegisterSenderBody(zvtypeinfo& type) { zvproperties<sender_body>(type).Link("Body", &sender_body::Body); }

template <typename Sender>
void NameRecord(Sender& element)
{
    // The hash of Message is what receivers match against, as input_lever2 does with header.hash.
    element.record.header.hash = element.Message.Hash();
    record::ParseQualifiers(element.record.header.flags, element.Qualifiers);
}

float64 Dot(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Dot(a, b); }

// asin guarded against a dot product of unit vectors a rounding step past ±1.
float64 SafeAsin(float64 x) { return std::asin(x > 1.0 ? 1.0 : (x < -1.0 ? -1.0 : x)); }

// The components of a world vector along the body axes (the rows of the rotation).
zvvector3d ToBodyAxes(const zvmatrix3d& rotation, const zvvector3d& u)
{
    const float64* m = rotation.m;
    // Each component is the dot product of u with one row of the rotation.
    return {m[0] * u.x + m[1] * u.y + m[2] * u.z, m[3] * u.x + m[4] * u.y + m[5] * u.z,
            m[6] * u.x + m[7] * u.y + m[8] * u.z};
}

// Bank from the horizontal part of up across the first axis; in [-pi/2, 3pi/2). A first axis
// along up leaves no such part: the bank is then taken as 0 rather than sent as NaN.
float64 Bank(const zvvector3d& x_axis, const zvvector3d& y_axis, const zvvector3d& z_axis, const zvvector3d& up)
{
    // h is up with its part along the first axis removed. If the y axis lies along up, h is up and
    // the bank is pi/2.
    zvvector3d h = zvvec3::Subtract(up, zvvec3::Scale(x_axis, Dot(x_axis, up)));
    if (!zvvec3::NormalizeIfLong(h))
        return 0.0;
    float64 bank = SafeAsin(Dot(y_axis, h));
    if (Dot(z_axis, h) < 0.0)
        bank = zvmath::kPi - bank;
    return bank;
}
}  // namespace message_senders_detail

ZV_REGISTER_TYPE(sender, zvuniverse, message_senders_detail::RegisterSender<sender>)
ZV_REGISTER_TYPE(sender_text, zvuniverse, message_senders_detail::RegisterSender<sender_text>)
ZV_REGISTER_TYPE(sender_body, zvuniverse, message_senders_detail::RegisterSenderBody)

// ---- sender and sender_text ----

sender::sender() = default;

void sender::Initialise() { message_senders_detail::NameRecord(*this); }

void sender::SendMessages(zvmessage_list& messages)
{
    record.SetDouble(Input.Get());
    messages.Append(record.header);
}

sender_text::sender_text() = default;

void sender_text::Initialise() { message_senders_detail::NameRecord(*this); }

void sender_text::SendMessages(zvmessage_list& messages)
{
    record.SetText(Input.Get());
    messages.Append(record.header);
}

// ---- sender_body ----

sender_body::sender_body() : zvuniverse(1, 1, 0)
{
    using message_senders_detail::kBodyMessages;
    for (int32 i = 0; i < kRecordCount; ++i)
    {
        records[i] = control_message_record(control_message_record::kFromElement | kBodyMessages[i].extra_flags);
        records[i].header.hash = zvstring(kBodyMessages[i].name).Hash();
    }
}

int32 sender_body::GetStateDescriptors(uint32* words)
{
    words[0] = zvsystem_element::kPlainState;
    return ny;
}

void sender_body::GetContinuousState(float64* y) { y[0] = elapsed_time; }

void sender_body::SetContinuousState(float64, const float64* y) { elapsed_time = y[0]; }

// Rate 1 advances elapsed_time by one per unit of simulated time.
void sender_body::GetDerivatives(float64, const float64*, float64* derivatives) { derivatives[0] = 1.0; }

void sender_body::SendMessages(zvmessage_list& messages)
{
    using namespace message_senders_detail;
    // Without a body or a world link, nothing is sent this time.
    if (!Body || !aircraft_link)
        return;
    const rigidbody& body = *Body;
    const aircraft& world = *aircraft_link;
    const zvvector3d& p = body.position;
    const zvvector3d& v = body.velocity;
    const zvvector3d& w = body.angular_velocity;
    const zvvector3d& a = body.acceleration;
    const zvmatrix3d& r = body.rotation;
    const zvvector3d x_axis{r.m[0], r.m[1], r.m[2]};
    const zvvector3d y_axis{r.m[3], r.m[4], r.m[5]};
    const zvvector3d z_axis{r.m[6], r.m[7], r.m[8]};
    const zvvector3d up = world.GetUpVector();
    const zvvector3d east = world.GetEastVector();
    const zvvector3d north = world.GetNorthVector();
    // This is the velocity along up; record 8 sends the length of the remaining, horizontal part
    // as ground speed.
    const float64 vertical_speed = Dot(v, up);

    // Pitch is the asin of the first axis's up component, clamped to ±1 first.
    records[0].SetDouble(SafeAsin(Dot(x_axis, up)));
    records[1].SetDouble(Bank(x_axis, y_axis, z_axis, up));
    // Heading is taken from the first axis's east and north components, with east passed first.
    records[2].SetDouble(zvmath::Atan2Positive(Dot(x_axis, east), Dot(x_axis, north)));
    records[3].SetDouble(zvmath::Atan2Positive(p.x, p.y));
    // Latitude comes from the world up vector's z component, and longitude (record 3) from the
    // position's x and y.
    records[4].SetDouble(SafeAsin(up.z));
    records[5].SetDouble(world.GetHeightAboveGroundAt(p));
    records[6].SetVector(p);
    records[7].SetQuaternion(body.orientation);
    records[8].SetDouble(zvvec3::Length(zvvec3::Subtract(v, zvvec3::Scale(up, vertical_speed))));
    records[9].SetDouble(vertical_speed);
    records[10].SetVector(v);
    records[11].SetVector(ToBodyAxes(r, v));
    records[12].SetVector(w);
    records[13].SetVector(ToBodyAxes(r, w));
    records[14].SetDouble(elapsed_time);
    records[15].SetVector(a);
    records[16].SetVector(ToBodyAxes(r, a));
    // Gravity is sent only in body axes and wind only in world axes.
    records[17].SetVector(ToBodyAxes(r, world.GetGravity()));
    records[18].SetVector(world.GetWind());
    // Turn rate is the angular velocity about up.
    records[19].SetDouble(Dot(w, up));
    // Each record is appended, in kBodyMessages order.
    for (const control_message_record& each : records)
        messages.Append(each.header);
}
