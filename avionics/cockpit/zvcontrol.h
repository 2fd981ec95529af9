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

    // The current frame: R0 and B0 carried by InputTransform when it is connected. Read anew on
    // every call, so a control follows its lever without any update step.
    zvvector3d GetPosition() const;
    zvmatrix3d GetOrientation() const;

    zvstring Name;
    zvstring Type;
    zvstring Group;
    zvvector3d R0;
    zvmatrix3d B0 = zvmatrix3d::Identity();  // columns: the local axes in the model frame
    zvvector3d Direction{1, 0, 0};
    zvvector3d Direction2{0, 0, 1};
    float64 StepDistance = 0.01;
    float64 StepAngle = 0.2;
    zvgetinput<zvmatrix4d> InputTransform;
    control_message OnPush;
    control_message OnPull;
    control_message OnRotate;
    control_message OnStep;
    control_message OnPress;
    control_message_record records[kMessageCount];  // in the order OnPush ... OnPress
};
