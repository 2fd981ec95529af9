// zv_windowpixel WINDOW X Y [X Y ...]
//
// Prints the colour "R G B" of each pixel (X, Y from the window's top left) of an X window as the X
// server holds it, one line a pixel, so scripts can check what a window shows. Exits 2 on wrong
// arguments and 1 when the display, the window or a pixel cannot be read.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace
{
bool ParseNumber(const char* text, long& value)
{
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text, &end, 0);
    return errno == 0 && end != text && *end == '\0';
}

// A window that vanished must not end the program through Xlib's default handler.
int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

// The top 8 bits of the masked channel.
unsigned Channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!(mask & 1))
    {
        mask >>= 1;
        ++shift;
    }
    int bits = 0;
    for (unsigned long m = mask; m & 1; m >>= 1)
        ++bits;
    const unsigned long value = (pixel >> shift) & mask;
    return bits >= 8 ? unsigned(value >> (bits - 8)) : unsigned(value * 255 / mask);
}
}  // namespace

int main(int argc, char** argv)
{
    long window = 0;
    if (argc < 4 || argc % 2 != 0 || !ParseNumber(argv[1], window) || window <= 0)
    {
        std::fprintf(stderr, "usage: zv_windowpixel WINDOW X Y [X Y ...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display)
    {
        std::fprintf(stderr, "zv_windowpixel: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(IgnoreErrors);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, Window(window), &attributes))
    {
        std::fprintf(stderr, "zv_windowpixel: no window %ld\n", window);
        XCloseDisplay(display);
        return 1;
    }
    int status = 0;
    for (int i = 2; i + 1 < argc; i += 2)
    {
        long x = 0, y = 0;
        if (!ParseNumber(argv[i], x) || !ParseNumber(argv[i + 1], y))
        {
            std::fprintf(stderr, "usage: zv_windowpixel WINDOW X Y [X Y ...]\n");
            status = 2;
            break;
        }
        if (x < 0 || y < 0 || x >= attributes.width || y >= attributes.height)
        {
            std::fprintf(stderr, "zv_windowpixel: (%ld, %ld) lies outside the %dx%d window\n", x, y,
                         attributes.width, attributes.height);
            status = 1;
            break;
        }
        XImage* image = XGetImage(display, Window(window), int(x), int(y), 1, 1, AllPlanes, ZPixmap);
        if (!image)
        {
            std::fprintf(stderr, "zv_windowpixel: cannot read (%ld, %ld)\n", x, y);
            status = 1;
            break;
        }
        const unsigned long pixel = XGetPixel(image, 0, 0);
        std::printf("%u %u %u\n", Channel(pixel, image->red_mask), Channel(pixel, image->green_mask),
                    Channel(pixel, image->blue_mask));
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return status;
}
