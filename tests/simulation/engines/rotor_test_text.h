/*
 * Each helper returns one element or value line of a model description, values indented eight
 * spaces and elements four, for tests to concatenate. Number, Vector, Link and Input only fix the
 * type that Value writes.
 */
#pragma once
// Description texts of the rotor tests: element blocks, typed values and exact numbers.
#include "foundation/zvtypes.h"

#include <sstream>
#include <string>

namespace rotor_test
{
inline std::string Element(const std::string& type, const std::string& name, const std::string& body = "")
{
    return "    <[" + type + "][" + name + "][0]\n" + body + "    >\n";
}

inline std::string Value(const std::string& type, const std::string& name, const std::string& value)
{
    return "        <[" + type + "][" + name + "][" + value + "]>\n";
}

inline std::string Number(const std::string& name, float64 value)
{
    std::ostringstream text;
    // Seventeen significant digits let any float64 be read back as the same value.
    text.precision(17);
    text << value;
    return Value("float64", name, text.str());
}

inline std::string Vector(const std::string& name, const std::string& value)
{
    return Value("vector3_float64", name, value);
}

inline std::string Link(const std::string& name, const std::string& target) { return Value("pointer", name, target); }

inline std::string Input(const std::string& name, const std::string& source)
{
    return Value("zvgetinput<double>", name, source);
}
}  // namespace rotor_test
