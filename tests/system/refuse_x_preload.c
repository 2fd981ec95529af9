/* Preloaded into a test program: the process's first X connection is refused, as a server refuses
 * connections while it resets; later ones open as usual. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdatomic.h>
#include <stddef.h>

typedef struct _XDisplay Display;
typedef Display* (*open_fn)(const char*);

Display* XOpenDisplay(const char* name)
{
    static atomic_int calls;
    if (atomic_fetch_add(&calls, 1) == 0)
        return NULL;
    const open_fn next = (open_fn)dlsym(RTLD_NEXT, "XOpenDisplay");
    return next ? next(name) : NULL;
}
