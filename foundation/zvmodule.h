#pragma once
// Process-wide modules: static objects that register themselves before the entry function and
// are initialised once, in ascending priority, by the program object.
#include "foundation/zvslist.h"
#include "foundation/zvtypes.h"

class zvmodule
{
public:
    zvmodule();                    // appends this to the global module list
    virtual ~zvmodule();           // empties the global module list (count = 0)
    virtual int32 Init();          // base: returns 1; negative = failure
    virtual int32 Shutdown();      // base: returns 1
    virtual const char* GetName() const = 0;
    virtual int32 GetPriority() const = 0;

    zvmodule(const zvmodule&) = delete;
    zvmodule& operator=(const zvmodule&) = delete;

    static void InitAll();
    static void ShutdownAll();
    static zvslist<zvmodule*>& GetModuleList();
};

// Registration order of the program's module objects. InitAll's quicksort is not stable, so
// modules of equal priority come out in an order that depends on registration; static objects
// of different files have no fixed construction order, so each module object is placed with
// [[gnu::init_priority]] (ahead of every ordinary static object; it only touches the list).
namespace zvmodule_order
{
constexpr int kRandom = 1001;
constexpr int kAtmosphere = 1002;
constexpr int kSound = 1003;
constexpr int kTimer = 1004;
constexpr int kMagneticField = 1005;
constexpr int kTimeZones = 1006;
}  // namespace zvmodule_order
