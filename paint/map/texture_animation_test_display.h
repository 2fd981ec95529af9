/*
 * Paint sets the viewport from TargetPosition and TargetSize divided by TargetScale. It fills and
 * frames a canvas of TargetSize, then moves the origin to the canvas centre. Each database point
 * is placed by its map offset from the aircraft, scaled and turned by InputHeading. Render
 * supplies the painter, and ReceiveMessage only claims the two message ids. Paint pushes a clip
 * and a translation and pops both.
 */
#pragma once
// The navigation test picture: range rings around the aircraft, VORs and airports with their
// identifiers, markers of the active route and the count of its segments, drawn straight from the
// navigation database so that the data and the map projection can be checked on a cockpit screen.
#include "foundation/zvgeo.h"
#include "foundation/zvmath.h"
#include "foundation/zvlink.h"
#include "navigation/zvnavigation.h"
#include "paint/graphics.h"
#include "paint/zvgraphics_render.h"
#include "paint/zvpaint.h"

#include <cmath>
#include <cstdio>

class texture_animation_test_display : public graphics
{
    ZV_DECLARE_TYPE(texture_animation_test_display)
public:

    bool ReceiveMessage(const zvmessagepump_iterator& message) override;
    void Render(zvgraphics_render context);
    // The picture from this database (null: an empty one).
    template <typename P>
    void Paint(P& paint, zvnavigation* navigation);
    static void RegisterProperties(zvtypeinfo& type);

    zvgetinput<float64> Input;
    // Divides position and size for the viewport. With the defaults, the viewport size is 32 / 512
    // = 0.0625.
    zvvector2d TargetScale{512, 512};
    zvvector2d TargetPosition{0, 0};
    zvvector2d TargetSize{32, 32};
    // Compared with incoming message ids in ReceiveMessage.
    uint32 PositionID = 0;
    uint32 OrientationID = 0;
    bool FlipVertically = false;
    // Read as radians by std::sin and std::cos in Paint.
    zvgetinput<float64> InputHeading;
};

template <typename P>
void texture_animation_test_display::Paint(P& paint, zvnavigation* navigation)
{
    const float32 w = float32(TargetSize.x);
    const float32 h = float32(TargetSize.y);
    paint.SetViewport(TargetPosition.x / TargetScale.x, TargetPosition.y / TargetScale.y,
                      TargetSize.x / TargetScale.x, TargetSize.y / TargetScale.y);
    paint.SetCanvasSize(w, h);
    // The clip and fill reach 2 units past each edge. The clip is popped at the end of Paint.
    paint.PushClipRect(-2, -2, w + 4, h + 4);
    paint.SetColor(0, 0, 0, 1);
    paint.FillRect(-2, -2, w + 4, h + 4);

    paint.SetColor(0.5f, 0.5f, 0.5f, 1);
    paint.Line(0, 0, w, h, 1);
    paint.Line(0, h, w, 0, 1);
    paint.Line(0, 0, w, 0, 1);
    paint.Line(w, 0, w, h, 1);
    paint.Line(w, h, 0, h, 1);
    paint.Line(0, h, 0, 0, 1);

    paint.SetColor(1, 1, 1, 1);
    // Centre origin for the rings and all map points, popped before the count text.
    paint.PushTranslate(w / 2, h / 2);
    paint.Line(0, 0, 0, h / 2, 1);

    // One canvas unit is 100 m at the aircraft.
    const zvvector2d p = navigation ? navigation->GetMapPosition() : zvvector2d{};
    // The scale depends on the aircraft's map y.
    const float64 s = 0.01 * zvgeo::MapUnitLength(p.y);
    const float64 heading = InputHeading.Get();
    const float64 sin_h = std::sin(heading);
    const float64 cos_h = std::cos(heading);
    const auto offset = [&](const zvvector2d& q, float32& x, float32& y) {
        const float64 dx = (q.x - p.x) * s;
        const float64 dy = (q.y - p.y) * s;
        // A rotation by the heading. Example: heading 0 gives x = -dy and y = dx.
        x = float32(dx * sin_h - dy * cos_h);
        y = float32(dx * cos_h + dy * sin_h);
    };

    for (float32 ring : {185.2f, 370.4f, 555.6f, 740.8f})
        paint.ArcBand(0, 0, ring, 1, 0, zvmath::kTwoPi32);

    int64 segment_count = 0;
    if (navigation)
    {
        paint.SetColor(1, 1, 1, 0.8f);
        const zvslist<zvnav_vor>& vors = navigation->GetVORs();
        for (int64 i = 0; i < vors.count; ++i)
        {
            float32 x = 0, y = 0;
            offset(vors[i].Location, x, y);
            paint.PushTranslate(x, y);
            // A ring of radius 4 with four ticks out to 8, and the identifier 10 units to the
            // right.
            paint.ArcBand(0, 0, 4, 1, 0, zvmath::kTwoPi32);
            paint.Line(4, 0, 8, 0, 1);
            paint.Line(-4, 0, -8, 0, 1);
            paint.Line(0, 4, 0, 8, 1);
            paint.Line(0, -4, 0, -8, 1);
            paint.Text(10, 0, vors[i].Identifier, 20, 0);
            paint.Pop();
        }

        paint.SetColor(1, 0, 1, 0.8f);
        const zvslist<zvnav_airport>& airports = navigation->GetAirports();
        for (int64 i = 0; i < airports.count; ++i)
        {
            float32 x = 0, y = 0;
            offset(airports[i].Location, x, y);
            paint.PushTranslate(x, y);
            paint.Line(-8, 0, 8, 0, 1);
            paint.Line(0, -8, 0, 8, 1);
            paint.Line(-6, -6, 6, 6, 1);
            paint.Line(-6, 6, 6, -6, 1);
            paint.Text(10, 0, airports[i].Identifier, 20, 16);
            paint.Pop();
        }

        // Each marker sits at its segment's location.
        const zvslist<zvnav_route_segment>& segments = navigation->GetRoute().Segments;
        // The text below prints this segment count.
        segment_count = segments.count;
        float32 previous_x = 0, previous_y = 0;
        for (int64 i = 0; i < segments.count; ++i)
        {
            float32 x = 0, y = 0;
            offset(segments[i].Location, x, y);
            paint.SetColor(0.4f, 1, 0.4f, 0.9f);
            paint.PushTranslate(x, y);
            paint.Line(-8, 0, 0, -8, 1);
            paint.Line(0, -8, 8, 0, 1);
            paint.Line(8, 0, 0, 8, 1);
            paint.Line(0, 8, -8, 0, 1);
            paint.Pop();
            // Drawn after Pop, in the centre frame where x and y were computed. Each marker after
            // the first joins the previous one.
            if (i > 0)
                paint.Line(previous_x, previous_y, x, y, 1);
            previous_x = x;
            previous_y = y;
        }
    }
    paint.Pop();

    char count[32];
    // The longest value, -9223372036854775808 waypoints, is 30 characters plus the terminator,
    // within 32.
    std::snprintf(count, sizeof count, "%lld waypoints", static_cast<long long>(segment_count));
    paint.Text(50, 50, zvstring(count), 10, 0);
    // Removes the clip pushed at the start.
    paint.Pop();
}
