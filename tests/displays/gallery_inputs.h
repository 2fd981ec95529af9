#pragma once
// A screen gallery state description read as the recorder and GL tests need it: each display
// object that a texture animation renders, with its screen number and its inputs, bound to a
// display object of the test the way the model manager binds them (numbers to constants, a text
// input to the name of the object it links to).
#include "display_inputs.h"

#include <cmath>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace gallery_inputs
{
struct input
{
    std::string name;
    float64 value = 0;
    std::string text;  // the linked object's name; empty for a number alone
};

struct screen
{
    std::string type;
    std::string name;
    int32 number = -1;
    std::vector<input> inputs;
};

// The rendered display objects of the description at path, in the order it names them. An
// unreadable file gives none.
inline std::vector<screen> Screens(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();

    std::set<std::string> rendered;
    const std::regex render(R"(\[RenderList\]\[(\w+)\.Render\])");
    for (std::sregex_iterator m(text.begin(), text.end(), render), end; m != end; ++m)
        rendered.insert((*m)[1].str());

    // Any object's header; the input lists and their elements belong to the object around them.
    const std::regex header(R"(^\s*<\[([\w<>]+)\]\[(\w+)\]\[[^\]]*\]\s*$)");
    const std::regex number(R"(\[RenderFunctionNumber\]\[(-?\d+)\])");
    const std::regex name(R"(\[zvstringhash\]\[Name\]\[(\w+)\])");
    const std::regex value(R"(\[zvgetinput<double>\]\[Input\]\[([^\]]*)\])");
    const std::regex link(R"(\[InputText\]\[(\w+)\.Name\])");
    std::vector<screen> screens;
    screen* current = nullptr;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
    {
        std::smatch found;
        if (std::regex_match(line, found, header) && found[1].str().find("display_input") == std::string::npos)
        {
            current = nullptr;
            if (found[1].str().rfind("display_", 0) == 0)
            {
                screens.push_back({found[1].str(), found[2].str(), -1, {}});
                current = &screens.back();
            }
        }
        else if (!current)
            continue;
        else if (std::regex_search(line, found, number))
            current->number = std::stoi(found[1].str());
        else if (std::regex_search(line, found, name))
            current->inputs.push_back({found[1].str(), 0, {}});
        else if (std::regex_search(line, found, value) && !current->inputs.empty())
            current->inputs.back().value = std::stod(found[1].str());
        else if (std::regex_search(line, found, link) && !current->inputs.empty())
            current->inputs.back().text = found[1].str();
    }
    std::vector<screen> result;
    for (screen& s : screens)
        if (rendered.count(s.name))
            result.push_back(std::move(s));
    return result;
}

// The screen's number and inputs on the display.
template <typename D>
void Bind(D& display, const screen& s)
{
    display.RenderFunctionNumber = s.number;
    for (const input& i : s.inputs)
    {
        graphics_animation_display_input& bound = display_inputs::AddConstantInput(display, i.name.c_str(), i.value);
        if (!i.text.empty())
            bound.InputText.SetConstant(zvstring(i.text.c_str()));
    }
}

// Every value of every recorded operation is a finite number; the first that is not, named.
template <typename Ops>
::testing::AssertionResult AllFinite(const Ops& ops)
{
    for (const auto& op : ops)
        for (const float32 v : op.values)
            if (!std::isfinite(v))
                return ::testing::AssertionFailure() << op.name << " records " << v;
    return ::testing::AssertionSuccess();
}
}  // namespace gallery_inputs
