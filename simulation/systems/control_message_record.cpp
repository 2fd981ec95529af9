/*
 * Fills and reads the payload of control-message records. The setters copy doubles or UTF-16 text
 * into the 64-byte payload and set the value kind and size, the control_message_payload readers
 * copy the values back out, and ParseQualifiers turns words in a description into flag bits.
 * Copying with memcpy avoids reading the byte array through a float64 or char16_t pointer.
 */
#include "simulation/systems/control_message_record.h"

#include <cstring>

namespace
{
// Tested in this order; each found word ORs its bit.
const struct
{
    const char* word;
    uint32 bit;
} kQualifierWords[] = {
    {"normalized", control_message_record::kNormalized},
    {"discrete", control_message_record::kDiscrete},
    {"maximum", control_message_record::kMaximum},
    {"coarse", control_message_record::kCoarse},
    {"toggle", control_message_record::kToggle},
    {"value", control_message_record::kValue},
    {"setting", control_message_record::kSetting},
    {"synchronize", control_message_record::kSynchronize},
    {"step", control_message_record::kStep},
    {"active", control_message_record::kActive},
};

void PutDoubles(control_message_record& record, const float64* values, uint32 count, uint32 kind)
{
    std::memcpy(record.payload, values, count * sizeof(float64));
    record.header.value_type = kind;
    // The size counts only the values written: one double gives 40, a vector 56, and a quaternion
    // fills the record to 64.
    record.header.size = sizeof(control_message_header) + count * sizeof(float64);
}
}  // namespace

void control_message_record::ParseQualifiers(uint32& flags, const zvstring& text)
{
    // Every word is tested, so a text with several qualifier words sets several bits.
    for (const auto& qualifier : kQualifierWords)
        if (text.FindNoCase(zvstring(qualifier.word)) >= 0)
            flags |= qualifier.bit;
}

void control_message_record::SetDouble(float64 value) { PutDoubles(*this, &value, 1, kValueDouble); }

void control_message_record::SetVector(const zvvector3d& value)
{
    const float64 values[3] = {value.x, value.y, value.z};
    PutDoubles(*this, values, 3, kValueVector);
}

void control_message_record::SetQuaternion(const zvquaterniond& value)
{
    const float64 values[4] = {value.w, value.x, value.y, value.z};
    PutDoubles(*this, values, 4, kValueQuaternion);
}

void control_message_record::SetText(const zvstring& text)
{
    char16_t units[kTextUnits] = {};
    // At most 31 units are copied, so the last unit always stays zero as a terminator.
    const int64 n = text.Length() < kTextUnits - 1 ? text.Length() : kTextUnits - 1;
    for (int64 i = 0; i < n; ++i)
        units[i] = text[i];
    // All 32 units are copied, zeros included, so no earlier payload remains behind the text.
    std::memcpy(payload, units, sizeof units);
    header.value_type = kValueText;
    // Text records always take the full record size, however short the text.
    header.size = kRecordSize;
}

float64 control_message_record::DoubleValue() const { return control_message_payload::Double(payload); }

float64 control_message_payload::Double(const uint8* payload)
{
    float64 value;
    std::memcpy(&value, payload, sizeof value);
    return value;
}

zvvector3d control_message_payload::Vector(const uint8* payload)
{
    float64 values[3];
    std::memcpy(values, payload, sizeof values);
    return {values[0], values[1], values[2]};
}

zvstring control_message_payload::Text(const uint8* payload)
{
    char16_t units[control_message_record::kTextUnits];
    std::memcpy(units, payload, sizeof units);
    int64 n = 0;
    // The bound of 32 stops the scan even when the payload holds no zero.
    while (n < control_message_record::kTextUnits && units[n] != 0)
        ++n;
    zvstring text;
    text.AppendWide(n, units);
    return text;
}
