#pragma once
// What the F/A-18 and F-15E display suites share: recorded texts by content, messages sent to a
// head-up display, and the check that a screen, once drawn, draws again without allocating.
#include "display_inputs.h"
#include "display_recorder.h"
#include "foundation/zvmemory.h"
#include "foundation/zvmessagepump.h"
#include "paint/graphics.h"
#include "paint/zvgraphics_render.h"
#include "paint/zvpaint.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace f18_display_test
{
inline std::string Narrow(const std::u16string& text)
{
    std::string narrow;
    for (char16_t unit : text)
        narrow.push_back(unit < 128 ? char(unit) : '#');
    return narrow;
}

// The recorded texts (plain and styled) in drawing order.
inline std::vector<display_op> Texts(const display_recorder& recorder)
{
    std::vector<display_op> texts;
    for (const display_op& op : recorder.ops)
        if (op.name == "Text" || op.name == "TextStyled")
            texts.push_back(op);
    return texts;
}

inline std::vector<std::string> TextStrings(const display_recorder& recorder)
{
    std::vector<std::string> strings;
    for (const display_op& op : Texts(recorder))
        strings.push_back(Narrow(op.text));
    return strings;
}

// The first text of that content; a failure and null when there is none.
inline const display_op* FindText(const std::vector<display_op>& texts, const std::string& text)
{
    for (const display_op& op : texts)
        if (Narrow(op.text) == text)
            return &op;
    return nullptr;
}
// The result points into the list: a temporary list would leave it dangling.
const display_op* FindText(std::vector<display_op>&& texts, const std::string& text) = delete;

// The pitch ladder's labels: they stand left and right of their bars (alignments 16 and 18).
inline size_t LadderLabels(const display_recorder& recorder)
{
    size_t n = 0;
    for (const display_op& op : Texts(recorder))
        n += op.alignment == 16 || op.alignment == 18;
    return n;
}

inline bool HasText(const display_recorder& recorder, const std::string& text)
{
    const std::vector<display_op> texts = Texts(recorder);
    return FindText(texts, text) != nullptr;
}

// Ops of that name with that many values (e.g. a polygon of n points has 2 n + 1).
inline int Count(const display_recorder& recorder, const std::string& name, size_t values)
{
    int n = 0;
    for (const display_op& op : recorder.ops)
        n += op.name == name && op.values.size() == values;
    return n;
}

inline void ExpectBalanced(const display_recorder& recorder) { display_inputs::ExpectBalancedPushes(recorder.ops); }

// One message offered to the object; what ReceiveMessage answered.
inline bool SendDoubles(graphics& object, uint32 id, std::initializer_list<float64> values)
{
    zvmessagepump pump(1000, false);
    bool sent = false;
    if (values.size() == 3)
    {
        const float64* v = values.begin();
        sent = pump.SendVector3(id, zvvector3d{v[0], v[1], v[2]});
    }
    else if (values.size() == 4)
    {
        const float64* v = values.begin();
        zvquaterniond q;
        q.w = v[0];
        q.x = v[1];
        q.y = v[2];
        q.z = v[3];
        sent = pump.SendQuaternion(id, q);
    }
    else
        sent = pump.SendDouble(id, *values.begin());
    EXPECT_TRUE(sent);
    zvmessagepump_iterator message(pump, 0);
    return object.ReceiveMessage(message);
}

// The painter with its Flush held back: the recording renderer under the test painter allocates
// for every batch it records, which is the test's cost and not the screen's.
struct unflushed_painter
{
    zvpaint& paint;
#define F18_FORWARD(name)                                          \
    template <typename... A>                                       \
    decltype(auto) name(A&&... args)                               \
    {                                                              \
        return paint.name(std::forward<A>(args)...);               \
    }
    F18_FORWARD(SetViewport)
    F18_FORWARD(SetCanvasSize)
    F18_FORWARD(ResetTextureMapping)
    F18_FORWARD(SetColor)
    F18_FORWARD(SetGradientLine)
    F18_FORWARD(Push)
    F18_FORWARD(PushTranslate)
    F18_FORWARD(PushRotate)
    F18_FORWARD(PushScale)
    F18_FORWARD(PushClipRect)
    F18_FORWARD(Pop)
    F18_FORWARD(Line)
    F18_FORWARD(LineStyled)
    F18_FORWARD(Polyline)
    F18_FORWARD(PolylineStyled)
    F18_FORWARD(Polygon)
    F18_FORWARD(PolygonStyled)
    F18_FORWARD(FillRect)
    F18_FORWARD(FillRectStyled)
    F18_FORWARD(FillTriangle)
    F18_FORWARD(FillTriangleStyled)
    F18_FORWARD(ArcBand)
    F18_FORWARD(Circle)
    F18_FORWARD(Text)
    F18_FORWARD(TextStyled)
    F18_FORWARD(TextSize)
#undef F18_FORWARD
    void Flush() {}
};

// The first frame may allocate (glyphs, buffers); every later frame must not, and each leaves the
// painter's stack empty.
template <typename D>
void ExpectLaterFramesAllocateNothing(D& display, zvpaint& painter)
{
    unflushed_painter held{painter};
    display.PaintScreen(held);
    painter.Flush();
    const uint32 before = zvmemory::AllocationCount();
    display.PaintScreen(held);
    EXPECT_EQ(zvmemory::AllocationCount(), before);
    painter.Flush();
    EXPECT_EQ(painter.GetStackCount(), 0);
}
}  // namespace f18_display_test
