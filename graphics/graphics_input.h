#pragma once
// Nodes that keep the last value an element published under one message id and offer it, scaled
// or coloured, as their Output. Only messages change the kept value.
#include "graphics/graphics_evaluation.h"

class graphics_input : public graphics
{
    ZV_DECLARE_TYPE(graphics_input)
public:
    bool ReceiveMessage(const zvmessagepump_iterator& message) override;
    float64 Output() const { return Scaling * value + Offset; }
    static void RegisterProperties(zvtypeinfo& type);

    uint32 InputID = 0;
    float64 Scaling = 1.0;
    float64 Offset = 0.0;
    float64 value = 0.0;
};

class graphics_input_color : public graphics
{
    ZV_DECLARE_TYPE(graphics_input_color)
public:
    bool ReceiveMessage(const zvmessagepump_iterator& message) override;
    zvvector3d Output() const { return {Color.x * value, Color.y * value, Color.z * value}; }
    static void RegisterProperties(zvtypeinfo& type);

    uint32 InputID = 0;
    zvvector3d Color{1, 1, 1};
    float64 value = 0.0;
};

// The heading of an orientation: the angle of the rotated x axis in the x-y plane, less a quarter turn.
class graphics_input_orientation : public graphics
{
    ZV_DECLARE_TYPE(graphics_input_orientation)
public:
    bool ReceiveMessage(const zvmessagepump_iterator& message) override;
    float64 Output() const { return angle; }
    static void RegisterProperties(zvtypeinfo& type);
    // Quaternion stored w, x, y, z; the result lies in [-pi/2, 3 pi/2).
    static float64 HeadingOf(const zvquaterniond& q);

    uint32 InputID = 0;
    float64 angle = 0.0;
};

class graphics_input_text : public graphics
{
    ZV_DECLARE_TYPE(graphics_input_text)
public:
    bool ReceiveMessage(const zvmessagepump_iterator& message) override;
    zvstring Output() const { return text; }
    static void RegisterProperties(zvtypeinfo& type);

    uint32 InputID = 0;
    zvstring text;
};

class graphics_input_vec3 : public graphics
{
    ZV_DECLARE_TYPE(graphics_input_vec3)
public:
    bool ReceiveMessage(const zvmessagepump_iterator& message) override;
    zvvector3d Output() const
    {
        return {Scaling * value.x + Offset.x, Scaling * value.y + Offset.y, Scaling * value.z + Offset.z};
    }
    static void RegisterProperties(zvtypeinfo& type);

    uint32 InputID = 0;
    float64 Scaling = 1.0;
    zvvector3d Offset;
    zvvector3d value;
};
