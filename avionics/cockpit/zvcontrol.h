#pragma once
// Cockpit controls: invisible pick shapes with five prepared messages that the user's actions
// (push, pull, rotate, step, press) send to the elements. Not elements themselves.
#include "foundation/zvmath_types.h"
#include "foundation/zvpropertyinfo.h"
#include "simulation/systems/control_message_record.h"

class zvmessagepump_iterator;

// A message as the description gives it: target name, qualifier words and value.
class control_message
{
    ZV_DECLARE_RECORD_TYPE(control_message)
public:
    zvstring Message;
    zvstring Qualifiers;
    float64 Value = 1.0;

    // ORs the bit of every qualifier word found in the text (any case, also inside longer words).
    static void ParseQualifiers(uint32& flags, const zvstring& text)
    {
        control_message_record::ParseQualifiers(flags, text);
    }
};

class zvcontrol
{
    ZV_DECLARE_TYPE(zvcontrol)
public:
    static constexpr int32 kMessageCount = 5;
    static constexpr float64 kMiss = 1000.0;

    zvcontrol() = default;
    zvcontrol(const zvcontrol&) = delete;
    zvcontrol& operator=(const zvcontrol&) = delete;
    virtual ~zvcontrol();

    // Whether the control took the message.
    virtual bool ReceiveMessage(const zvmessagepump_iterator& message);
    // Builds the records of the messages that have a name.
    virtual void PrepareMessages();
    virtual float64 DistanceToPoint(const zvvector3d& point);
    // (distance, fraction along p0 -> p1); a miss is (1000, 1000).
    virtual zvvector2d IntersectSegment(const zvvector3d& p0, const zvvector3d& p1);
    // Appends the shape's triangles (model frame).
    virtual void AddOutline(zvslist<zvvector3d>& vertices);

    zvstring Name;
    zvvector3d R0;
    control_message OnPush;
    control_message OnPull;
    control_message OnRotate;
    control_message OnStep;
    control_message OnPress;
    control_message_record records[kMessageCount];  // in the order OnPush ... OnPress
};
