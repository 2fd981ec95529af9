// Control-message records: the qualifier words, the payload kinds and the walk over a list.
#include "simulation/systems/control_message_record.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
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

// The records of one name, in the order sent, whether the round indexed them by name or not; a
// record appended after the index was built is still seen, and a broken record ends both alike.
TEST(ControlMessages, TheRecordsOfOneNameAreTheSameWithAndWithoutTheIndex)
{
    const auto values = [](const zvmessage_list& list, const char* name) {
        std::vector<float64> seen;
        ForEachNamedMessage(list, zvstring(name).Hash(),
                            [&](const control_message_record& record) { seen.push_back(record.DoubleValue()); });
        return seen;
    };
    const auto add = [](zvmessage_list& list, const char* name, float64 value) {
        control_message_record record(zvstring(name).Hash(), control_message_record::kFromControl);
        record.SetDouble(value);
        list.Append(record.header);
    };
    zvmessage_list list;
    const char* names[] = {"b", "a", "c", "a", "b", "a"};
    for (size_t i = 0; i < std::size(names); ++i)
        add(list, names[i], float64(i + 1));
    const struct
    {
        const char* name;
        std::vector<float64> expected;
    } cases[] = {{"a", {2, 4, 6}}, {"b", {1, 5}}, {"c", {3}}, {"none", {}}};
    for (const bool indexed : {false, true})
    {
        if (indexed)
            list.IndexByName();
        for (const auto& c : cases)
            EXPECT_EQ(values(list, c.name), c.expected) << c.name << (indexed ? " indexed" : "");
    }
    add(list, "a", 7.0);
    EXPECT_EQ(values(list, "a"), (std::vector<float64>{2, 4, 6, 7}));
    list.IndexByName();
    EXPECT_EQ(values(list, "a"), (std::vector<float64>{2, 4, 6, 7}));

    // A record of size 0 after the second one: neither way sees what follows it.
    zvmessage_list cut;
    add(cut, "a", 1.0);
    add(cut, "a", 2.0);
    const size_t at = size_t(cut.buffer.count);
    add(cut, "a", 3.0);
    add(cut, "a", 4.0);
    const uint32 size = 0;
    std::memcpy(cut.buffer.items + at + 20, &size, sizeof size);
    EXPECT_EQ(values(cut, "a"), (std::vector<float64>{1, 2}));
    cut.IndexByName();
    EXPECT_EQ(values(cut, "a"), (std::vector<float64>{1, 2}));
}

// The records of several names: those of the whole walk that carry one of the names, in list order
// and each once, with or without the index, for names in any order (given twice too), for many
// names against few records and few against many, and for more records than the index gathers.
TEST(ControlMessages, TheRecordsOfSeveralNamesComeInListOrderEachOnce)
{
    const auto add = [](zvmessage_list& list, const std::string& name, float64 value) {
        control_message_record record(zvstring(name.c_str()).Hash(), control_message_record::kFromControl);
        if (value < 0)
            record.SetText(zvstring(name.c_str()));
        else
            record.SetDouble(value);
        list.Append(record.header);
    };
    const auto seen = [](const zvmessage_list& list, const std::vector<uint64>& hashes) {
        std::vector<std::string> out;
        ForEachNamedMessage(list, hashes.data(), int32(hashes.size()), [&](const control_message_record& record) {
            out.push_back(record.header.value_type == control_message_record::kValueText
                              ? zvtest::Narrow(control_message_payload::Text(record.payload))
                              : std::to_string(record.DoubleValue()));
        });
        return out;
    };
    const auto walked = [](const zvmessage_list& list, const std::vector<uint64>& hashes) {
        std::vector<std::string> out;
        ForEachControlMessage(list, [&](const control_message_record& record) {
            for (const uint64 hash : hashes)
                if (record.header.hash == hash)
                {
                    out.push_back(record.header.value_type == control_message_record::kValueText
                                      ? zvtest::Narrow(control_message_payload::Text(record.payload))
                                      : std::to_string(record.DoubleValue()));
                    return;
                }
        });
        return out;
    };

    zvmessage_list few;
    const char* few_names[] = {"b", "a", "c", "a", "b", "a"};
    for (size_t i = 0; i < std::size(few_names); ++i)
        add(few, few_names[i], i == 2 ? -1.0 : float64(i + 1));
    zvmessage_list many;
    for (int i = 0; i < 100; ++i)
        add(many, "n" + std::to_string(i % 10), float64(i));

    enum order { kAsGiven, kAscending, kDescending };
    const struct
    {
        const zvmessage_list* list;
        std::vector<std::string> names;
        order arranged;
        size_t expected_count;
    } cases[] = {
        {&few, {"a", "b"}, kAscending, 5},
        {&few, {"a", "b"}, kDescending, 5},
        {&few, {"c", "a", "none"}, kAsGiven, 4},
        {&few, {"a", "a", "b", "a"}, kAscending, 5},
        {&few, {"b", "a", "b"}, kDescending, 5},
        {&few, {"none", "other"}, kAscending, 0},
        {&few, {}, kAsGiven, 0},
        {&many, {"n3", "n7"}, kAscending, 20},
        {&many, {"n3", "n7", "n3"}, kDescending, 20},
        {&many, {"n0", "n1", "n2", "n3", "n4", "n5", "n6", "n7", "n8", "n9", "x"}, kAscending, 100},
        {&many, {"n9", "n8", "n7", "n6", "n5", "n4", "n3", "n2", "n1"}, kAsGiven, 90},
        {&many, {"n1", "n2", "n4", "n8", "n5"}, kAscending, 50},
    };
    for (const bool indexed : {false, true})
        for (const auto& c : cases)
        {
            std::vector<uint64> hashes;
            for (const std::string& name : c.names)
                hashes.push_back(zvstring(name.c_str()).Hash());
            if (c.arranged == kAscending)
                std::sort(hashes.begin(), hashes.end());
            else if (c.arranged == kDescending)
                std::sort(hashes.begin(), hashes.end(), [](uint64 a, uint64 b) { return a > b; });
            zvmessage_list list = *c.list;
            if (indexed)
                list.IndexByName();
            const std::vector<std::string> expected = walked(list, hashes);
            EXPECT_EQ(expected.size(), c.expected_count);
            EXPECT_EQ(seen(list, hashes), expected) << c.names.size() << " names" << (indexed ? " indexed" : "");
        }

    // The order of the list, not of the names: "b" sent first, the text "c" in the middle.
    std::vector<uint64> abc;
    for (const char* name : {"c", "a", "b"})
        abc.push_back(zvstring(name).Hash());
    zvmessage_list list = few;
    list.IndexByName();
    EXPECT_EQ(seen(list, abc), (std::vector<std::string>{std::to_string(1.0), std::to_string(2.0), "c",
                                                         std::to_string(4.0), std::to_string(5.0),
                                                         std::to_string(6.0)}));
}

// One list through rounds, emptied and indexed anew each time: the index follows the records of
// the round, whether they are those of the round before, the same names in another order or at
// other places, fewer or more.
TEST(ControlMessages, AnIndexBuiltAgainFollowsTheRecordsOfItsRound)
{
    const auto seen = [](const zvmessage_list& list, const char* name) {
        std::vector<float64> out;
        ForEachNamedMessage(list, zvstring(name).Hash(),
                            [&](const control_message_record& record) { out.push_back(record.DoubleValue()); });
        return out;
    };
    const auto walked = [](const zvmessage_list& list, const char* name) {
        std::vector<float64> out;
        ForEachControlMessage(list, [&](const control_message_record& record) {
            if (record.header.hash == zvstring(name).Hash())
                out.push_back(record.DoubleValue());
        });
        return out;
    };
    // A name with a '+' sends a vector: a longer record that moves those behind it.
    const std::vector<std::vector<std::string>> rounds = {
        {"a", "b", "c"}, {"a", "b", "c"}, {"a", "c", "b"}, {"a", "b"},      {"a+", "b", "c"},
        {"a", "b", "c"}, {"b", "b", "b"}, {},             {"a", "b", "c", "d"}, {"a", "b", "c", "d"},
    };
    zvmessage_list list;
    float64 value = 0.0;
    for (size_t r = 0; r < rounds.size(); ++r)
    {
        list.buffer.Clear();
        list.count = 0;
        for (const std::string& name : rounds[r])
        {
            const bool vector = name.back() == '+';
            control_message_record record(zvstring(name.substr(0, vector ? 1 : name.size()).c_str()).Hash(),
                                          control_message_record::kFromControl);
            if (vector)
                record.SetVector({value, 0.0, 0.0});
            else
                record.SetDouble(value);
            value += 1.0;
            list.Append(record.header);
        }
        list.IndexByName();
        for (const char* name : {"a", "b", "c", "d"})
        {
            const zvmessage_list::named_record* first = nullptr;
            const zvmessage_list::named_record* last = nullptr;
            ASSERT_TRUE(list.NamedRecords(zvstring(name).Hash(), first, last));
            EXPECT_EQ(seen(list, name), walked(list, name)) << "round " << r << " " << name;
            EXPECT_EQ(size_t(last - first), walked(list, name).size()) << "round " << r << " " << name;
        }
    }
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
