#pragma once
// Every cockpit display class by its type name, with its screen count, its drawing on the
// recording painter and the real one and the input names of its reader tables; the inputs and screen number of any of them reached through
// the type registry; and the fault of a recorded frame (a coordinate that is not finite, a push
// without its pop). Shared by the hostile-input table and the display fuzz target.
#include "display_recorder.h"
#include "displays/display_frame.h"
#include "displays/a320/display_a320.h"
#include "displays/a380/display_a380.h"
#include "displays/asg29/display_asg29.h"
#include "displays/ask21/display_ask21.h"
#include "displays/b747/display_b747.h"
#include "displays/c172/display_c172.h"
#include "displays/c90gtx/display_c90gtx.h"
#include "displays/concorde/display_concorde.h"
#include "displays/f15e/display_f15e.h"
#include "displays/f15e/display_f15e_ufc.h"
#include "displays/f15e/texture_animation_hud_f15e.h"
#include "displays/f18/display_f18_mpcd.h"
#include "displays/f18/display_f18_noz.h"
#include "displays/f18/display_f18_ufc.h"
#include "displays/f18/texture_animation_hud.h"
#include "displays/learjet45/display_learjet45.h"
#include "displays/q400/display_q400.h"
#include "paint/graphics.h"

#include <cmath>
#include <string>
#include <vector>

namespace display_classes
{
using record_function = void (*)(graphics&, display_recorder&);
using render_function = void (*)(graphics&, zvgraphics_render);
using names_function = std::vector<display_frame::input_name> (*)();

struct display_class
{
    const char* label;  // short, for test names
    const char* type;   // the registered type name
    int32 screens;      // screen numbers 0 .. screens - 1; 0 for a class without RenderFunctionNumber
    record_function record;
    render_function render;
    // The names of the class's reader tables; none for a class that reads input properties only.
    names_function names;
};

template <typename D>
void Record(graphics& object, display_recorder& recorder)
{
    static_cast<D&>(object).PaintScreen(recorder);
}

template <typename D>
void Render(graphics& object, zvgraphics_render context)
{
    static_cast<D&>(object).Render(context);
}

template <typename D>
std::vector<display_frame::input_name> NamesOf()
{
    if constexpr (requires { D::InputNames(); })
        return D::InputNames();
    else
        return {};
}

template <typename D>
constexpr display_class Class(const char* label, const char* type, int32 screens)
{
    return {label, type, screens, &Record<D>, &Render<D>, &NamesOf<D>};
}

inline const std::vector<display_class>& All()
{
    static const std::vector<display_class> classes = {
        Class<display_a320>("a320", "display_a320", display_a320::kScreenCount),
        Class<display_a380>("a380", "display_a380", 8),
        Class<display_asg29>("asg29", "display_asg29", 0),
        Class<display_ask21>("ask21", "display_ask21", 1),
        Class<display_b747>("b747", "display_b747", display_b747::kScreenCount),
        Class<display_c172>("c172", "display_c172", 0),
        Class<display_c90gtx>("c90gtx", "display_c90gtx", display_c90gtx::kPFDMap + 1),
        Class<display_concorde>("concorde", "display_concorde", 1),
        Class<display_f15e>("f15e", "display_f15e", 3),
        Class<display_f15e_ufc>("f15e_ufc", "display_f15e_ufc", 0),
        Class<texture_animation_hud_f15e>("f15e_hud", "texture_animation_hud_f15e", 0),
        Class<display_f18_mpcd>("f18_mpcd", "display_f18_mpcd", 0),
        Class<display_f18_noz>("f18_noz", "display_f18_noz", 0),
        Class<display_f18_ufc>("f18_ufc", "display_f18_ufc", 0),
        Class<texture_animation_hud>("f18_hud", "texture_animation_hud", 0),
        Class<display_learjet45>("learjet45", "display_learjet45", 4),
        Class<display_q400>("q400", "display_q400", 9),
    };
    return classes;
}

inline const display_class* Find(const std::string& label)
{
    for (const display_class& c : All())
        if (label == c.label)
            return &c;
    return nullptr;
}

// The property of that name on the type or one of its bases.
inline zv2propertyinfo* FindProperty(zvtypeinfo* type, const char* name)
{
    if (zv2propertyinfo* found = type->FindProperty(zvstring(name)))
        return found;
    for (zvtypeinfo* base : type->bases)
        if (zv2propertyinfo* found = FindProperty(base, name))
            return found;
    return nullptr;
}

// The object's Inputs list, or null for a class without one.
inline zvslist<graphics_animation_display_input>* InputsOf(graphics& object)
{
    zv2propertyinfo* inputs = FindProperty(object.GetTypeInfo(), "Inputs");
    if (!inputs || inputs->GetValueType() != graphics_animation_display_input::StaticTypeInfo())
        return nullptr;
    return static_cast<zvslist<graphics_animation_display_input>*>(inputs->GetAddress(&object));
}

// Sets RenderFunctionNumber where the class has it.
inline void SetScreen(graphics& object, int32 screen)
{
    if (zv2propertyinfo* number = FindProperty(object.GetTypeInfo(), "RenderFunctionNumber"))
        *static_cast<int32*>(number->GetAddress(&object)) = screen;
}

// The input properties of the type and its bases: numbers and texts, in registration order.
struct input_properties
{
    std::vector<zvgetinput<float64>*> numbers;
    std::vector<zvgetinput<zvstring>*> texts;
};

inline void CollectInputs(graphics& object, zvtypeinfo* type, input_properties& found)
{
    for (zvtypeinfo* base : type->bases)
        CollectInputs(object, base, found);
    for (zv2propertyinfo* property : type->properties)
    {
        zvtypeinfo* kind = property->GetValueType();
        if (kind == zvtype_of<zvgetinput<float64>>::Get())
            found.numbers.push_back(static_cast<zvgetinput<float64>*>(property->GetAddress(&object)));
        else if (kind == zvtype_of<zvgetinput<zvstring>>::Get())
            found.texts.push_back(static_cast<zvgetinput<zvstring>*>(property->GetAddress(&object)));
    }
}

inline input_properties InputProperties(graphics& object)
{
    input_properties found;
    CollectInputs(object, object.GetTypeInfo(), found);
    return found;
}

// What is wrong with a recorded frame: the first value that is not finite, a pop without its push
// or pushes left at its end; empty when nothing is.
inline std::string FrameFault(const std::vector<display_op>& ops)
{
    int depth = 0;
    for (size_t i = 0; i < ops.size(); ++i)
    {
        const display_op& op = ops[i];
        for (size_t k = 0; k < op.values.size(); ++k)
            if (!std::isfinite(op.values[k]))
                return "operation " + std::to_string(i) + " " + op.name + " has value " + std::to_string(k) + " = " +
                       std::to_string(op.values[k]);
        if (op.name.rfind("Push", 0) == 0)
            ++depth;
        else if (op.name == "Pop" && --depth < 0)
            return "operation " + std::to_string(i) + " pops without a push";
    }
    if (depth != 0)
        return std::to_string(depth) + " pushes left at the end of the frame";
    return std::string();
}
}  // namespace display_classes
