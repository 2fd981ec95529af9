#pragma once
// What the C172 map suites share: the map world, a map laid out on its whole 512 x 512 texture in
// pixels with a colour of its own per property, and its texts by string.
#include "display_recorder.h"
#include "displays/c172/display_c172.h"
#include "display_map_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace c172_display_test
{
using display_map_world::At;
using display_map_world::kAircraft;
using c172_world = display_map_world::world;

// A colour of its own for each property, so that a wrong slot shows.
inline zvvector4f Colour(int index) { return {0.05f * float32(index + 1), 0.5f, 0.25f, 1}; }
inline bool HasColour(const display_op& op, const zvvector4f& colour)
{
    return op.colour[0] == colour.x && op.colour[1] == colour.y && op.colour[2] == colour.z && op.colour[3] == colour.w;
}

// The whole texture in pixels, a 16-pixel font, every colour its own.
inline void SetOnPixels(display_c172& display)
{
    display.TargetScale = {512, 512};
    display.TargetPosition = {0, 0};
    display.TargetSize = {512, 512};
    display.FontSize = 16;
    zvvector4f* colours[] = {&display.ColorAircraft, &display.ColorVOR,      &display.ColorNDB,
                             &display.ColorAirport,  &display.ColorRoute,    &display.ColorWaypoint,
                             &display.ColorNextWaypoint, &display.ColorRouteWaypoint};
    int index = 0;
    for (zvvector4f* colour : colours)
        *colour = Colour(index++);
}

// Resources loaded with the world's navigation (none when world is null).
inline void Load(display_c172& display, c172_world* world)
{
    display.graphics_aircraft = world ? &world->context : nullptr;
    display.LoadResources(zvstring());
}

inline void LoadOnPixels(display_c172& display, c172_world* world)
{
    SetOnPixels(display);
    Load(display, world);
}

// The values within a millionth of the expected ones.
inline void ExpectValues(const std::vector<float32>& values, const std::vector<float32>& expected)
{
    ASSERT_EQ(values.size(), expected.size());
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(values[i], expected[i], 1e-6f) << i;
}

inline display_recorder Record(display_c172& display)
{
    display_recorder recorder;
    display.PaintScreen(recorder);
    return recorder;
}

// The first styled text of that string, or null.
inline const display_op* FindText(const display_recorder& recorder, const std::string& text)
{
    for (const display_op& op : recorder.ops)
        if (op.name == "TextStyled" && Narrow(op.text) == text)
            return &op;
    return nullptr;
}

// The route's path lines (width 0.002).
inline std::vector<display_op> RouteLines(const display_recorder& recorder)
{
    std::vector<display_op> lines;
    for (const display_op& op : recorder.Named("Line"))
        if (op.values.size() == 5 && op.values[4] == display_moving_map::kPathWidth)
            lines.push_back(op);
    return lines;
}
}  // namespace c172_display_test
