/*
 * Turns the text of a flight management reference into a pointer at link time, trying the
 * context's pointer resolver first and then a typed lookup whose type is checked.
 */
#include "avionics/flight_management/cdu/flight_management_system_pointer.h"

#include "avionics/flight_management/fms/flight_management_system.h"

bool IsFlightManagementSystemType(const zvtypeinfo* type)
{
    return type && type->IsA(flight_management_system::StaticTypeInfo());
}

bool LinkFlightManagementSystemPointer(flight_management_system*& member, const zvstring& name,
                                       zvlink_context& context, uint64 tag)
{
    // A hit from the pointer resolver is stored as it comes, with no type check.
    if (void* pointer = context.ResolvePointer(zvpointer_typeinfo<flight_management_system>(), name, tag))
    {
        member = static_cast<flight_management_system*>(pointer);
        return true;
    }
    const zvtyped_pointer typed = context.ResolveTypedPointer(name, tag);
    // When no object is found, the member keeps its value and linking still succeeds.
    if (!typed.object)
        return true;
    if (IsFlightManagementSystemType(typed.type))
    {
        member = static_cast<flight_management_system*>(typed.object);
        return true;
    }
    // An object of any other type fails the link and marks the whole context.
    context.error = true;
    return false;
}
