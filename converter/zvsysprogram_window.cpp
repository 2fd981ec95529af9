// The program object's share of the window geometry.
#include "converter/zvsysprogram.h"

#include "shared/system/windows/zvsyswin.h"

namespace
{
// Same rule as the constructor's: height over width, and 1.0 for a width below 1.
float64 AspectOf(int32 width, int32 height) { return width < 1 ? 1.0 : float64(height) / float64(width); }
}  // namespace

void zvsysprogram::SetMinimumWindowSize(int32 width, int32 height)
{
    zvsyswin_windowstate::minimum_width = width;
    zvsyswin_windowstate::minimum_height = height;
}

void zvsysprogram::SetWindowedGeometry(int32 left, int32 top, int32 right, int32 bottom, int32 client_width_,
                                       int32 client_height_)
{
    zvsyswin_windowstate::windowed_rect = {left, top, right, bottom};
    // Setting windowed geometry also clears the fullscreen flag through an atomic exchange.
    zvsyswin_windowstate::fullscreen.exchange(0);
    // Client size stores are relaxed atomics with no ordering against the other writes here;
    // aspect is written plainly after them.
    client_width.store(client_width_, std::memory_order_relaxed);
    client_height.store(client_height_, std::memory_order_relaxed);
    aspect = AspectOf(client_width_, client_height_);
}
