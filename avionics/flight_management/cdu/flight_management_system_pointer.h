#pragma once
// The FlightManagementSystem reference of the A320 pages: a property of the type "pointer" whose
// value names the flight management element.
#include "foundation/zvpropertyinfo.h"

class flight_management_system;

// True when the type is flight_management_system or derives from it.
bool IsFlightManagementSystemType(const zvtypeinfo* type);

// The link step: the "pointer" resolver first, then a typed lookup. Nothing found keeps the member
// as it is and succeeds; a flight management element is stored; an object of another type sets the
// context's error flag and fails.
bool LinkFlightManagementSystemPointer(flight_management_system*& member, const zvstring& name,
                                       zvlink_context& context, uint64 tag);

class flight_management_system_pointer_property final : public zv2propertyinfo
{
public:
    using zv2propertyinfo::zv2propertyinfo;
    zvstring GetTypeName() override { return zvstring(GetValueType()->name); }
    zvtypeinfo* GetValueType() override { return zvpointer_typeinfo<flight_management_system>(); }
    void* GetAddress(void* object) override { return &Member<flight_management_system*>(object); }
    bool IsLink() const override { return true; }
    void WriteText(zvstring& text, void*) override { text += kNoConversion; }
    bool Link(void* object, const zvstring& text, zvlink_context& context, uint64 tag) override
    {
        return !object || LinkFlightManagementSystemPointer(Member<flight_management_system*>(object), text, context, tag);
    }

    // Adds the property for the pointer member of class C to a type being registered.
    template <typename C>
    static void Register(zvtypeinfo& type, const zvstring_literal& name, flight_management_system* C::*member,
                         uint32 flags = 0)
    {
        type.AddProperty(new flight_management_system_pointer_property(name, flags, zvoffset_of(member)));
    }
};
