// Control-message records: the qualifier words, the payload kinds and the walk over a list.
#include "simulation/systems/control_message_record.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
TEST(ControlMessages, QualifierWordsSetTheirBits)
{
    const struct
    {
        const char* text;
        uint32 start;
        uint32 flags;
    } cases[] = {
        {"", 0x4, 0x4},
        {"Toggle, COARSE", 0, 0x20 | 0x2000},
        {"TOGGLE", 0, 0x20},
        {"values", 0, 0x40},
        {"steps", 0, 0x8000},
        {"discrete setting", 0, 0x200 | 0x10000},
        {"normalized", 0x4, 0x104},
        {"maximum active synchronize", 0x10, 0x10 | 0x800 | 0x80 | 0x20000},
    };
    for (const auto& c : cases)
    {
        uint32 flags = c.start;
        control_message_record::ParseQualifiers(flags, zvstring(c.text));
        EXPECT_EQ(flags, c.flags) << c.text;
    }
}

TEST(ControlMessages, RecordsCarryTheirKindAndSize)
{
    const control_message_record fresh(control_message_record::kFromElement);
    EXPECT_EQ(fresh.header.hash, zvstring("invalid").Hash());
    EXPECT_EQ(fresh.header.value_type, 0u);
    EXPECT_EQ(fresh.header.size, 32u);
    EXPECT_EQ(fresh.header.flags, 0x4u);

    control_message_record record(control_message_record::kFromElement);
    record.SetDouble(2.5);
    EXPECT_EQ(record.header.value_type, 2u);
    EXPECT_EQ(record.header.size, 40u);
    EXPECT_EQ(record.DoubleValue(), 2.5);
    record.SetVector({1, 2, 3});
    EXPECT_EQ(record.header.value_type, 4u);
    EXPECT_EQ(record.header.size, 56u);
    record.SetQuaternion({0.5, 0.1, 0.2, 0.3});
    EXPECT_EQ(record.header.value_type, 5u);
    EXPECT_EQ(record.header.size, 64u);
    EXPECT_EQ(control_message_payload::Double(record.payload), 0.5);  // w first

    // A text keeps at most 31 units and always ends in a zero unit.
    for (const std::string& text : {std::string(40, 'x'), std::string("abc")})
    {
        record.SetText(zvstring(text.c_str()));
        EXPECT_EQ(record.header.value_type, 6u);
        EXPECT_EQ(record.header.size, 96u);
        const std::string back = zvtest::Narrow(control_message_payload::Text(record.payload));
        EXPECT_EQ(back, text.substr(0, 31));
        char16_t last;
        std::memcpy(&last, record.payload + 62, sizeof last);
        EXPECT_EQ(last, 0);
    }
}

// The records an element owns per message name: named at construction, empty until a value is set.
TEST(ControlMessages, ANamedRecordStartsEmpty)
{
    const uint64 hash = zvstring("Autopilot.Master").Hash();
    for (const uint32 flags : {0u, 0x4u, 0x80u})
    {
        const control_message_record named(hash, flags);
        EXPECT_EQ(named.header.hash, hash);
        EXPECT_EQ(named.header.flags, flags);
        EXPECT_EQ(named.header.value_type, 0u);
        EXPECT_EQ(named.header.size, 32u);
        EXPECT_EQ(named.header.priority, 0u);
        EXPECT_EQ(named.header.source_key, 0u);
        for (const uint8 byte : named.payload)
            EXPECT_EQ(byte, 0);
    }

    // A shorter text after a longer one leaves only zeros behind it.
    control_message_record text(hash, 0x4);
    text.SetText(zvstring(std::string(40, 'y').c_str()));
    text.SetText(zvstring("BASIC"));
    EXPECT_EQ(text.header.hash, hash);
    EXPECT_EQ(zvtest::Narrow(control_message_payload::Text(text.payload)), "BASIC");
    for (size_t i = 10; i < sizeof text.payload; ++i)
        EXPECT_EQ(text.payload[i], 0) << i;
}

TEST(ControlMessages, TheWalkStopsAtASizeThatIsNotPositiveOrRunsPastTheEnd)
{
    zvmessage_list list;
    for (float64 v : {1.0, 2.0})
    {
        control_message_record record(control_message_record::kFromElement);
        record.header.hash = zvstring("a").Hash();
        record.SetDouble(v);
        list.Append(record.header);
    }
    control_message_record text(control_message_record::kFromControl);
    text.SetText(zvstring("hello"));
    list.Append(text.header);
    std::vector<float64> seen;
    int texts = 0;
    ForEachControlMessage(list, [&](const control_message_record& record) {
        if (record.header.value_type == 2)
            seen.push_back(record.DoubleValue());
        else
            texts += zvtest::Narrow(control_message_payload::Text(record.payload)) == "hello" ? 1 : 0;
    });
    EXPECT_EQ(seen, (std::vector<float64>{1.0, 2.0}));
    EXPECT_EQ(texts, 1);

    // A record of size 0 in the middle ends the walk there; so does one claiming more than is left.
    for (const uint32 broken_size : {0u, 0x80000000u, 4000u})
    {
        zvmessage_list cut;
        control_message_record first(control_message_record::kFromElement);
        first.SetDouble(7.0);
        cut.Append(first.header);
        const size_t at = size_t(cut.buffer.count);
        cut.Append(first.header);
        uint32 size = broken_size;
        std::memcpy(cut.buffer.items + at + 20, &size, sizeof size);
        cut.Append(first.header);
        int visits = 0;
        ForEachControlMessage(cut, [&](const control_message_record&) { ++visits; });
        EXPECT_EQ(visits, 1) << broken_size;
    }
}
}  // namespace
