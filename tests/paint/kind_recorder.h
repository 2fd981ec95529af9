#pragma once
// Stand-ins for the texture animation kinds' tests: a painter that records each call with its
// values and the colour in effect, a render-list page that records the contexts it is given, a
// constant for an input and the pose messages of a placed object.
#include "foundation/zvlink.h"
#include "foundation/zvmessagepump.h"
#include "paint/graphics.h"
#include "paint/zvgraphics_render.h"
#include "paint/zvpaint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct kind_op
{
    std::string name;
    std::vector<float64> values;
    float32 colour[4] = {0, 0, 0, 0};
};

class kind_recorder
{
public:
    std::vector<kind_op> ops;
    float32 colour[4] = {1, 1, 1, 1};

    void SetColor(float32 r, float32 g, float32 b, float32 a)
    {
        colour[0] = r;
        colour[1] = g;
        colour[2] = b;
        colour[3] = a;
    }
    void SetColor(const float32 (&rgba)[4]) { SetColor(rgba[0], rgba[1], rgba[2], rgba[3]); }
    void SetViewport(float64 x, float64 y, float64 w, float64 h) { Add("SetViewport", {x, y, w, h}); }
    void SetViewportFloat(float32 x, float32 y, float32 w, float32 h) { Add("SetViewportFloat", {x, y, w, h}); }
    void SetCanvasSize(float32 w, float32 h) { Add("SetCanvasSize", {w, h}); }
    void PushClipRect(float32 x, float32 y, float32 w, float32 h) { Add("PushClipRect", {x, y, w, h}); }
    void Pop() { Add("Pop", {}); }
    void FillRect(float32 x, float32 y, float32 w, float32 h) { Add("FillRect", {x, y, w, h}); }
    void Line(float32 x0, float32 y0, float32 x1, float32 y1, float32 width) { Add("Line", {x0, y0, x1, y1, width}); }
    void TextureRect(float32 x, float32 y, float32 w, float32 h, float32 u, float32 v, float32 tw, float32 th,
                     zvpaint_style&)
    {
        Add("TextureRect", {x, y, w, h, u, v, tw, th});
    }

    std::vector<kind_op> Named(const std::string& name) const
    {
        std::vector<kind_op> found;
        for (const kind_op& op : ops)
            if (op.name == name)
                found.push_back(op);
        return found;
    }

private:
    void Add(const char* name, std::vector<float64> values)
    {
        kind_op op{name, std::move(values)};
        std::copy(colour, colour + 4, op.colour);
        ops.push_back(std::move(op));
    }
};

// A render-list entry that records every context it gets.
struct page_probe
{
    static void Fire(void* object, zvgraphics_render context)
    {
        static_cast<page_probe*>(object)->contexts.push_back(context);
    }
    void AppendTo(zvrender_list& list)
    {
        list.AppendNew().Replace(new zvvalue_sink_action<zvgraphics_render>(this, &Fire), 1);
    }
    std::vector<zvgraphics_render> contexts;
};

template <typename T>
void SetConstant(zvgetinput<T>& input, T value)
{
    input.Replace(new zvvalue_source_constant<T>(value), 0);
}

// A position and an orientation message, then one of another id, offered to the object: it takes
// the first two and refuses the third.
inline void SendPose(graphics& object, uint32 position_id, const zvvector3d& position, uint32 orientation_id,
                     const zvquaterniond& orientation)
{
    zvmessagepump pump(1000, false);
    ASSERT_TRUE(pump.SendVector3(position_id, position));
    ASSERT_TRUE(pump.SendQuaternion(orientation_id, orientation));
    ASSERT_TRUE(pump.SendDouble(position_id + 50, 1.0));
    zvmessagepump_iterator message(pump, 0);
    EXPECT_TRUE(object.ReceiveMessage(message));
    message.Next();
    EXPECT_TRUE(object.ReceiveMessage(message));
    message.Next();
    EXPECT_FALSE(object.ReceiveMessage(message));
}
