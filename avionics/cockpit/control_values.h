#pragma once
// Controls without a pick volume that let pick shapes follow the cockpit's moving parts: a value
// taken from the model's published messages, sums and products of values, and rotations and
// translations chained into a 4 x 4 transform that a shape's InputTransform links to. Also the
// plain value type `hints`.
#include "avionics/cockpit/zvcontrol.h"

// A published value, scaled and offset.
class control_input : public zvcontrol
{
    ZV_DECLARE_TYPE(control_input)
public:
    // Takes the first float64 of a message with the id InputID when it is finite; a message with
    // that id counts as taken even when its value is dropped.
    bool ReceiveMessage(const zvmessagepump_iterator& message) override;
    float64 GetOutput() const { return Scaling * value + Offset; }

    uint32 InputID = 0;
    float64 Scaling = 1.0;
    float64 Offset = 0.0;
    float64 value = 0.0;  // the last value taken
};

class control_sum : public zvcontrol
{
    ZV_DECLARE_TYPE(control_sum)
public:
    float64 GetOutput() const;
    zvslist<zvgetinput<float64>> Inputs;
};

class control_product : public zvcontrol
{
    ZV_DECLARE_TYPE(control_product)
public:
    float64 GetOutput() const;
    zvslist<zvgetinput<float64>> Inputs;
};

// Rotation by Input radians about Axis (as given, not normalised) through Pivot, after the
// parent transform of the chain.
class control_rotation : public zvcontrol
{
    ZV_DECLARE_TYPE(control_rotation)
public:
    // Rewrites the own matrix; M, or M x T with a connected InputTransform T.
    zvmatrix4d GetOutput();

    zvgetinput<float64> Input;
    // Hides the base member: a file's InputTransform of this class feeds the chain, and the
    // control's own frame stays at R0 and B0.
    zvgetinput<zvmatrix4d> InputTransform;
    zvvector3d Axis{1, 0, 0};
    zvvector3d Pivot;
    zvmatrix4d matrix = zvmatrix4d::Identity();
};

// Translation by Input times Axis, after the parent transform of the chain.
class control_translation : public zvcontrol
{
    ZV_DECLARE_TYPE(control_translation)
public:
    zvmatrix4d GetOutput();

    zvgetinput<float64> Input;
    zvgetinput<zvmatrix4d> InputTransform;  // hides the base member, as for control_rotation
    zvvector3d Axis{1, 0, 0};
    zvmatrix4d matrix = zvmatrix4d::Identity();
};

// Mass and wingspan of an aircraft, as a file may name them.
struct hints
{
    ZV_DECLARE_RECORD_TYPE(hints)
public:
    float64 Mass = 1.0;
    float64 Wingspan = 1.0;
};
static_assert(sizeof(hints) == 16);
