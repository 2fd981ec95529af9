#pragma once
// Sounds shaped by a simulation value, and the value blocks of sound chains: an engine blending
// three looped samples by its rotation speed, one sample mapped linearly onto pitch and gain, a
// value taken from the message pump, a table lookup and a product. The blocks' Output feeds the
// inputs of other sound objects.
#include "avionics/cockpit/zvsound.h"
#include "foundation/zvlink.h"

class zvsoundeffect;

class soundengine : public zvsound
{
    ZV_DECLARE_TYPE(soundengine)
public:
    static constexpr int32 kSamples = 3;
    static constexpr float64 kMaximumSpeed = 1000000.0;
    // Each velocity message moves the velocity by this share of the way.
    static constexpr float64 kVelocityKeep = 0.99;
    static constexpr float64 kVelocityShare = 0.01;

    ~soundengine() override;

    bool ReceiveMessage(const zvmessagepump_iterator& message) override;
    // The three samples, then the gain tables clamped to speeds in [0, 1000000] and gains in [0, 1].
    void LoadSounds(const zvstring& first_folder, const zvstring& second_folder) override;
    // Silent unless all three samples are loaded; the listener state and dt are not used.
    void Update(const uint8* listener_state, float64 dt) override;
    void Release() override;

    // Gain of sample i over the current speed, before the loudness.
    float64 TableGain(int32 i) const;

    uint32 PositionID = 0;
    uint32 VelocityID = 0;
    uint32 RPMID = 0;
    uint32 VolumeID = 0;
    zvstring Sound0;
    zvstring Sound1;
    zvstring Sound2;
    float64 SoundAttenuation0 = 1.0;
    float64 SoundAttenuation1 = 1.0;
    float64 SoundAttenuation2 = 1.0;
    float64 SoundVolumeFactor0 = 1.0;
    float64 SoundVolumeFactor1 = 1.0;
    float64 SoundVolumeFactor2 = 1.0;
    float64 Sound0RPM = 2000.0;
    float64 Sound1RPM = 4000.0;
    float64 Sound2RPM = 8000.0;
    float64 RPMScaling = 1.0;
    zvslist<zvvector2d> Volume0;
    zvslist<zvvector2d> Volume1;
    zvslist<zvvector2d> Volume2;

    float64 rpm = 0.0;
    float64 loudness = 0.0;
    zvvector3d position;
    zvvector3d velocity;
    zvsoundeffect* sounds[kSamples] = {};  // owned

private:
    const zvslist<zvvector2d>& Table(int32 i) const;
};

class soundlinear : public zvsound
{
    ZV_DECLARE_TYPE(soundlinear)
public:
    ~soundlinear() override;

    bool ReceiveMessage(const zvmessagepump_iterator& message) override;
    // SoundVolumeFactor is read from the file but the sample always loads at base volume 1.
    void LoadSounds(const zvstring& first_folder, const zvstring& second_folder) override;
    void Update(const uint8* listener_state, float64 dt) override;
    void Release() override;

    // The driving value's place in [InputMin, InputMax], clamped to [0, 1]; 0 for a value that is
    // not a number.
    float64 Fraction() const;
    float64 Pitch() const;
    float64 Gain() const;

    uint32 PositionID = 0;
    uint32 VelocityID = 0;
    uint32 InputID = 0;
    uint32 VolumeID = 0;
    float64 InputMin = 0.0;
    float64 InputMax = 1.0;
    float64 VolumeMin = 0.0;
    float64 VolumeMax = 1.0;
    float64 FrequencyMin = 0.5;
    float64 FrequencyMax = 2.0;
    zvstring SoundFile;
    float64 SoundAttenuation = 1.0;
    float64 SoundVolumeFactor = 1.0;
    float64 VolumeOffset = 0.0;
    float64 VolumeModulation = 1.0;

    float64 value = 0.0;
    float64 loudness = 1.0;
    zvvector3d position;
    zvvector3d velocity;
    zvsoundeffect* sound = nullptr;  // owned
};

// A value taken from the message pump.
class soundinput : public zvsound
{
    ZV_DECLARE_TYPE(soundinput)
public:
    bool ReceiveMessage(const zvmessagepump_iterator& message) override;
    float64 GetOutput() const { return value; }

    uint32 InputID = 0;
    float64 value = 0.0;
};

// Input looked up in a table of (input, output) points.
class soundmapping : public zvsound
{
    ZV_DECLARE_TYPE(soundmapping)
public:
    float64 GetOutput() const;

    zvgetinput<float64> Input;
    zvslist<zvvector2d> Map;
};

class soundmultiply : public zvsound
{
    ZV_DECLARE_TYPE(soundmultiply)
public:
    float64 GetOutput() const { return Input0.Get() * Input1.Get(); }

    zvgetinput<float64> Input0;
    zvgetinput<float64> Input1;
};
