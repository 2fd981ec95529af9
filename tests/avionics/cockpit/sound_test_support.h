#pragma once
// What the sound object tests share: whole descriptions with sound objects, small .qsb samples
// written through the sound layer's own writer, the layer's call recording, and messages made in a
// pump of the test's own.
#include "avionics/cockpit/zvsound.h"
#include "foundation/zvmessagepump.h"
#include "shared/system/windows/zvsyssound.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/zvtest_simulation.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace soundobjects
{
// A description with the element blocks and the sound blocks given.
inline std::string Description(const std::string& elements, const std::string& sounds)
{
    return "<[file][][]\n<[modelmanager][][]\n<[pointer_list_zvuniverse][DynamicObjects][]\n" + elements +
           ">\n<[pointer_list_graphics][GraphicObjects][]\n>\n<[pointer_list_zvcontrol][ControlObjects][]\n>\n"
           "<[pointer_list_zvsound][SoundObjects][]\n" +
           sounds + ">\n>\n";
}

// A published value: a variable set by the test and the output that publishes it as <name>.Output.
inline std::string PublishedValue(const std::string& name, double value)
{
    char number[40];
    std::snprintf(number, sizeof number, "%.17g", value);
    return "    <[variable][" + name + "_value][0]\n        <[float64][Value][" + number +
           "]>\n    >\n    <[output][" + name + "][0]\n        <[zvgetinput<double>][Input][" + name +
           "_value.Output]>\n    >\n";
}

// A short mono 16-bit sample written as .qsb; the harness's second sound folder is the working
// folder, so a sample written here is found by every description of the test.
inline void WriteSample(const std::string& path)
{
    zvsoundeffect_data data;
    data.format = zvstring("mono16");
    data.frequency = 22050.0f;
    for (int i = 0; i < 64; ++i)
    {
        const int16 v = int16(i * 300 - 9000);
        data.data.Append(uint8(uint16(v) & 0xFF));
        data.data.Append(uint8(uint16(v) >> 8));
    }
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent);
    ASSERT_TRUE(zvsyssound::SaveSoundData(zvtest::FromUtf8(path), data, true)) << path;
}

// Writes the sample into the loaded model's folder under each name given, and loads the model's
// sound objects again from that folder as the model manager loads them. The harness loads without
// the recording, so its load leaves them silent and logs nothing about sounds.
inline void LoadSamples(simtest::simulation& sim, const std::vector<std::string>& files)
{
    const zvstring& folder = sim.model().folder;
    for (const std::string& file : files)
        WriteSample(zvtest::Narrow(folder) + file);
    for (zvsound* sound : sim.model().SoundObjects)
        sound->LoadSounds(folder, folder);
}

// The layer records for the lifetime of this object; without a device it makes recorded effects.
class recording
{
public:
    recording() { zvsound_recording::Start(); }
    ~recording() { zvsound_recording::Stop(); }
    recording(const recording&) = delete;
    recording& operator=(const recording&) = delete;

    // The calls on one effect since the last Clear, in order.
    std::vector<zvsound_call> Of(const zvsoundeffect* effect) const
    {
        std::vector<zvsound_call> calls;
        for (const zvsound_call& call : zvsound_recording::Calls())
            if (effect && call.effect == effect)
                calls.push_back(call);
        return calls;
    }
    void Clear() const { zvsound_recording::Clear(); }
};

inline const char* KindName(zvsound_call::kind what)
{
    switch (what)
    {
    case zvsound_call::kind::play2d:
        return "Play2D";
    case zvsound_call::kind::play3d:
        return "Play3D";
    case zvsound_call::kind::update2d:
        return "Update2D";
    case zvsound_call::kind::update3d:
        return "Update3D";
    case zvsound_call::kind::stop:
        return "Stop";
    }
    return "?";
}

// The calls as text: "Play3D loop", "Update3D", "Stop", ... (the loop flag only on play calls).
inline std::vector<std::string> Names(const std::vector<zvsound_call>& calls)
{
    std::vector<std::string> names;
    for (const zvsound_call& call : calls)
    {
        std::string name = KindName(call.what);
        const bool play = call.what == zvsound_call::kind::play2d || call.what == zvsound_call::kind::play3d;
        if (play && call.loop)
            name += " loop";
        names.push_back(name);
    }
    return names;
}

// One message of the given id and payload, offered through an iterator as the model offers it.
class message
{
public:
    message() : pump(4096, false) {}
    const zvmessagepump_iterator& Vector(uint32 id, const zvvector3d& v)
    {
        Reset();
        pump.SendVector3(id, v);
        return Start();
    }
    const zvmessagepump_iterator& Double(uint32 id, float64 v)
    {
        Reset();
        pump.SendDouble(id, v);
        return Start();
    }
    const zvmessagepump_iterator& Text(uint32 id, const std::string& text)
    {
        Reset();
        pump.SendString(id, zvtest::FromUtf8(text));
        return Start();
    }
    const zvmessagepump_iterator& Signal(uint32 id)
    {
        Reset();
        pump.SendSignal(id);
        return Start();
    }

private:
    void Reset() { pump.Clear(); }
    const zvmessagepump_iterator& Start()
    {
        at = std::make_unique<zvmessagepump_iterator>(pump, 0);
        return *at;
    }
    zvmessagepump pump;
    std::unique_ptr<zvmessagepump_iterator> at;
};

// A sound object of the loaded model by name (null when there is none).
template <typename T>
T* Sound(const simtest::simulation& sim, const std::string& name)
{
    for (zvsound* sound : sim.model().SoundObjects)
        if (zvtest::Narrow(sound->Name) == name)
            return dynamic_cast<T*>(sound);
    return nullptr;
}

// The listener states of the two views.
constexpr uint8 kInterior[1] = {1};
constexpr uint8 kExterior[1] = {0};
}  // namespace soundobjects
