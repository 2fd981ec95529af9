/*
 * Registers the test display's properties and takes its two message ids. On render it passes the
 * painter, and the owning model's navigation if any, to the Paint template.
 */
#include "paint/map/texture_animation_test_display.h"

#include "foundation/zvmessagepump.h"
#include "paint/zvgraphics_aircraft.h"

// The strings are the names under which the fields and the Render action are bound.
void texture_animation_test_display::RegisterProperties(zvtypeinfo& type)
{
    using T = texture_animation_test_display;
    zvproperties<T>(type)
        .Variable("Input", &T::Input)
        .Action<&T::Render>("Render")
        .Variable("TargetScale", &T::TargetScale)
        .Variable("TargetPosition", &T::TargetPosition)
        .Variable("TargetSize", &T::TargetSize)
        .MessageId("PositionID", &T::PositionID)
        .MessageId("OrientationID", &T::OrientationID)
        .Variable("FlipVertically", &T::FlipVertically)
        .Variable("InputHeading", &T::InputHeading);
}

ZV_REGISTER_TYPE(texture_animation_test_display, graphics, texture_animation_test_display::RegisterProperties)

bool texture_animation_test_display::ReceiveMessage(const zvmessagepump_iterator& message)
{
    // The position and orientation do not enter the picture; the messages are only taken.
    const uint32 id = message.Id();
    // Every other id returns false and is left to other receivers.
    return id == PositionID || id == OrientationID;
}

void texture_animation_test_display::Render(zvgraphics_render context)
{
    // Without a painter there is nothing to draw on.
    if (!context.paint)
        return;
    // Without a graphics aircraft, Paint gets null and draws only the frame, the rings and a count
    // of 0.
    Paint(*context.paint, graphics_aircraft ? graphics_aircraft->navigation : nullptr);
}
