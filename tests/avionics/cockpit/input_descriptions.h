#pragma once
// Small description texts for the input element tests: blocks, settings, and listeners that record
// what an event list fired (how often, the last value, the sum of the values).
#include "foundation/zvtypes.h"

#include <cstdio>
#include <string>

namespace input_text
{
constexpr uint32 kSender = 0x4;
constexpr uint32 kRate = 0x8;
constexpr uint32 kControl = 0x10;
constexpr uint32 kToggle = 0x20;
constexpr uint32 kValue = 0x40;
constexpr uint32 kActive = 0x80;
constexpr uint32 kCoarse = 0x2000;
constexpr uint32 kSpeedMotion = 0x4000;
constexpr uint32 kStep = 0x8000;

inline std::string Line(const std::string& type, const std::string& name, const std::string& value)
{
    return "        <[" + type + "][" + name + "][" + value + "]>\n";
}

inline std::string Block(const std::string& type, const std::string& name, const std::string& body = "")
{
    return "    <[" + type + "][" + name + "][0]\n" + body + "    >\n";
}

inline std::string Number(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

inline std::string Float(const std::string& name, double v) { return Line("float64", name, Number(v)); }
inline std::string Text(const std::string& name, const std::string& v) { return Line("string8", name, v); }
inline std::string Range(double low, double high)
{
    return Line("vector2_float64", "Range", Number(low) + " " + Number(high));
}
inline std::string Events(const std::string& list, const std::string& targets)
{
    return Line("list_zvsetoutput<double>", list, targets);
}

// A listener "<name>": "<name>_calls.Value" counts the calls, "<name>_last.Value" holds the last
// value and "<name>_sum.Value" adds them up. Its entry in an event list is Listener(name).
inline std::string ListenerBlocks(const std::string& name)
{
    return Block("variable", name + "_calls") + Block("variable", name + "_last") + Block("variable", name + "_sum") +
           Block("event_linear", name + "_count",
                 Float("Scaling", 0.0) + Float("Offset", 1.0) + Events("Events", name + "_calls.Step"));
}
inline std::string Listener(const std::string& name)
{
    return name + "_count.Trigger " + name + "_last.Set " + name + "_sum.Step";
}
}  // namespace input_text
