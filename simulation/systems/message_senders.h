#pragma once
// Elements that turn model values into control messages once per message round: one number, one
// text, or the fixed set of twenty messages on the motion and attitude of one rigid body.
#include "simulation/modelmanager/zvuniverse.h"
#include "simulation/systems/control_message_record.h"

class rigidbody;

// Sends Input under the name Message with the bits of Qualifiers.
class sender : public zvuniverse
{
    ZV_DECLARE_TYPE(sender)
public:
    sender();
    void Initialise() override;
    void SendMessages(zvmessage_list& messages) override;

    zvgetinput<float64> Input;
    zvstring Message;
    zvstring Qualifiers;
    control_message_record record{control_message_record::kFromElement};
};

// The same for a text: at most 31 units, always ending in a zero unit.
class sender_text : public zvuniverse
{
    ZV_DECLARE_TYPE(sender_text)
public:
    sender_text();
    void Initialise() override;
    void SendMessages(zvmessage_list& messages) override;

    zvgetinput<zvstring> Input;
    zvstring Message;
    zvstring Qualifiers;
    control_message_record record{control_message_record::kFromElement};
};

// Twenty messages on Body's motion each round; its one state counts simulated seconds.
class sender_body : public zvuniverse
{
    ZV_DECLARE_TYPE(sender_body)
public:
    static constexpr int32 kRecordCount = 20;

    sender_body();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    // Sends nothing without a linked body.
    void SendMessages(zvmessage_list& messages) override;

    rigidbody* Body = nullptr;
    float64 elapsed_time = 0.0;
    control_message_record records[kRecordCount];
};
