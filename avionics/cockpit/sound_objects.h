#pragma once
// Sound objects that play one sample each: continuously, as a five-second warning, once per
// increment of a counter, once per crossing of a threshold, through the streaming mixer, or as
// radio speech. Each follows the position and velocity an element publishes.
#include "avionics/cockpit/zvsound.h"
#include "foundation/zvlink.h"

class zvsoundeffect;
class zvsound_stream;

// Message and file helpers the sound objects share.
namespace sound_support
{
// The first n float64 of the payload; false when the payload is shorter.
bool ReadDoubles(const zvmessagepump_iterator& message, float64* out, int32 n);
// Position from a message: kept unless all three components are there and finite.
void TakePosition(const zvmessagepump_iterator& message, zvvector3d& position);
// Velocity from a message: zero unless all three components are there and finite.
zvvector3d ReadVelocity(const zvmessagepump_iterator& message);
// A name from a description must stay inside the two sound folders: refused (with an error line
// naming the file and its object) when it is absolute, has a drive letter or a ".." component.
bool IsInsideFolders(const zvstring& file, const zvstring& owner);
// zvsyssound::LoadSound for a checked, non-empty name; the slot stays as it is otherwise.
void LoadChecked(zvsoundeffect** slot, const zvstring& file, const zvstring& owner, const zvstring& first_folder,
                 const zvstring& second_folder, float64 reference_distance_factor, float64 base_volume);
// The listener's view: the first byte of its state is non-zero in the interior view.
inline bool IsInterior(const uint8* listener_state) { return listener_state && listener_state[0] != 0; }
}  // namespace sound_support

// The common base: one sample, gain and pitch from linked inputs, played by the derived classes.
class sound_object : public zvsound
{
    ZV_DECLARE_TYPE(sound_object)
public:
    sound_object();
    ~sound_object() override;

    bool ReceiveMessage(const zvmessagepump_iterator& message) override;
    void LoadSounds(const zvstring& first_folder, const zvstring& second_folder) override;

    uint32 PositionID = 0;
    uint32 VelocityID = 0;
    zvgetinput<float64> InputVolume;
    zvgetinput<float64> InputPitch;
    zvstring SoundFile;
    bool Internal = true;
    bool External = true;

    zvvector3d position;
    zvvector3d velocity;
    zvsoundeffect* sound = nullptr;  // owned; none until loaded

protected:
    // Internal in the interior view, External outside.
    bool ViewAllows(bool interior) const { return interior ? Internal : External; }
    // A looping sample, listener-relative inside and positional outside, stopped when the view's
    // flag is off.
    void PlayLoop(bool interior, float64 pitch, float64 gain);
    void StopPlaying();
};

class soundloop : public sound_object
{
    ZV_DECLARE_TYPE(soundloop)
public:
    void Update(const uint8* listener_state, float64 dt) override;
    void Release() override;
};

// A navaid's identifier tone, played like a loop.
class sound_navaid : public sound_object
{
    ZV_DECLARE_TYPE(sound_navaid)
public:
    void Update(const uint8* listener_state, float64 dt) override;
    void Release() override;
};

// Sounds for five seconds of accumulated dt after its gain rises above 0.001, then stays silent
// until the gain has fallen to 0.001 or below and risen again.
class soundloop_warning : public sound_object
{
    ZV_DECLARE_TYPE(soundloop_warning)
public:
    static constexpr float64 kDuration = 5.0;
    static constexpr float64 kSilentGain = 0.001;

    void Update(const uint8* listener_state, float64 dt) override;
    void Release() override;

    float64 timer = -1.0;  // below -0.5: ready to start; above 0: time left
};

// One shot each time the trigger rises more than 0.01 above the highest value it had.
class sound_multi : public sound_object
{
    ZV_DECLARE_TYPE(sound_multi)
public:
    static constexpr float64 kStep = 0.01;

    void Update(const uint8* listener_state, float64 dt) override;

    zvgetinput<float64> InputTrigger;
    float64 last_trigger = 0.0;
};

// One shot per crossing of the threshold: rising with Direction above 0, falling otherwise; the
// opposite crossing re-arms it.
class soundsingle : public sound_object
{
    ZV_DECLARE_TYPE(soundsingle)
public:
    void Update(const uint8* listener_state, float64 dt) override;

    zvgetinput<float64> InputTrigger;
    float64 Threshold = 0.0;
    int32 Direction = 0;
    float64 last_input = 0.0;
    bool fired = false;
};

// A sample looped by the streaming mixer, at the gain of InputVolume.
class sound_file : public sound_object
{
    ZV_DECLARE_TYPE(sound_file)
public:
    sound_file();
    ~sound_file() override;

    // <first folder><SoundFile as .qsb>, else the same in the second folder, as a mixer clip.
    void LoadSounds(const zvstring& first_folder, const zvstring& second_folder) override;
    void Update(const uint8* listener_state, float64 dt) override;
    void Release() override;

    zvsound_stream* stream = nullptr;  // owned, the mixer source "single"
};

// Radio speech: the text of a published message is spoken by the mixer, and an aircraft shared
// value tells whether it is speaking.
class sound_radio : public sound_object
{
    ZV_DECLARE_TYPE(sound_radio)
public:
    sound_radio();
    ~sound_radio() override;

    // Takes only the text message; neither position nor velocity.
    bool ReceiveMessage(const zvmessagepump_iterator& message) override;
    void Update(const uint8* listener_state, float64 dt) override;
    void Release() override;

    uint32 InputID = 0;
    uint32 Channel = 0;
    zvstring text;       // as last received
    zvstring last_text;  // as last given to the mixer
    zvsound_stream* stream = nullptr;  // owned, the mixer source "speech"
};
