#pragma once
// Small registered classes shared by the reflection tests. They are defined and registered in
// reflection_fixture.cpp only, so creating them by name elsewhere shows that registrations made in
// another source file reach the program.
#include "foundation/zvpropertyinfo.h"

class fx_element
{
    ZV_DECLARE_TYPE(fx_element)
public:
    virtual ~fx_element() = default;
    virtual int Kind() const = 0;  // abstract: cannot be created
    zvstring Name;
    float64 Mass = 0;
};

class fx_wing : public fx_element
{
    ZV_DECLARE_TYPE(fx_wing)
public:
    int Kind() const override { return 1; }
    float64 Lift() const { return Span * 2; }
    void SetFlap(float64 value) { Flap = value; }
    float64 Scaled(float64 value) { return value * Span; }
    float64 GetSpan() const { return Span; }
    void SetSpan(float64 value) { Span = value; }

    float64 Span = 0;
    float64 Flap = 0;
    int32 Count = 0;
    bool Enabled = false;
    zvvector3d Position;
    zvstring Label;
    float64 Table[3] = {};
    zvslist<float64> Points;
    zvslist<zvvector2d> Profile;
    zvgetinput<float64> InputAngle;
    zvgetinput<zvstring> InputText;
    zvsetoutput<float64> OutputLift;
    zvslist<zvgetinput<float64>> InputList;
    uint32 MessageId = 0;
    fx_element* Partner = nullptr;
    fx_element* NamedPartner = nullptr;
    zvslist<fx_element*> Children;  // owned, any kind of element
    zvslist<fx_element*> Linked;    // owned elsewhere
};

class fx_engine : public fx_element
{
    ZV_DECLARE_TYPE(fx_engine)
public:
    int Kind() const override { return 2; }
    zvstring Mass;  // hides the base's float64 Mass
};

// A record without virtual functions, used inline and through pointers.
struct fx_point
{
    ZV_DECLARE_RECORD_TYPE(fx_point)
    float64 X = 0;
    float64 Y = 0;
};

class fx_holder : public fx_element
{
    ZV_DECLARE_TYPE(fx_holder)
public:
    int Kind() const override { return 3; }
    fx_point Origin;
    zvslist<fx_point> Points;
    zvslist<fx_point*> OwnedPoints;
    fx_point* Single = nullptr;
};

// How many times fx_wing's properties were registered.
int fx_wing_registrations();
