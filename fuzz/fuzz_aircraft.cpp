// Aircraft descriptions (.zvd) through the model manager's load as the scene and the converter's
// previews call it, beside a fixed small model (the sample trainer's geometry names, written once per
// process), then its dynamics, placement, clean configuration, 200 steps of flight (explicit Euler,
// as a host would step it, with the message and output passes), messages and graphics; and through
// the converter's collection of geometry names.
#include "scene_data/zvxglscene.h"
#include "simulation/modelmanager/zvmessage_list.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/modelmanager/zvuniverse.h"
#include "zvfuzz_renderer.h"
#include "zvfuzz_scene.h"
#include "zvfuzz_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace
{
// The information and clean files beside the description, as the sample has them.
constexpr const char kInformation[] = "<[file][][]\n<[modelinformation][][]\n"
                                      "<[list_vector4_float64][ContactSpheres][(2 0 0.22 0.22) (-0.35 1.25 0.28 0.28)]>\n"
                                      "<[string8][DisplayName][Trainer]>\n>\n";
constexpr const char kClean[] = "<[file][][]\n<[modelmanager][][]\n<[pointer_list_zvuniverse][DynamicObjects][]\n"
                                "<[rigidbody][airframe][0]\n<[vector3_float64][R0][0 0 0]>\n>\n>\n>\n";

// The model folder with its geometry, made on first use.
const std::string& ModelFolder()
{
    static const std::string folder = [] {
        // Sound objects and the crash sounds open the sound layer: never a real device.
        setenv("ALSOFT_DRIVERS", "null", 1);
        zvfuzz::UseNullRenderer();
        const std::string made = zvfuzz::Folder() + "/aircraft/trainer/";
        std::filesystem::create_directories(made);
        zvxglscene_impexp source;
        zvfuzz::FillTrainerScene(source);
        zvxglscene scene;
        source.ConvertToScene(scene);
        if (!zvxglscene::Save(zvstring((made + "trainer.zvb").c_str()), scene, false, false))
            std::abort();
        std::ofstream(made + "trainer.zvc") << kInformation;
        std::ofstream(made + "trainer_clean.zvd") << kClean;
        return made;
    }();
    return folder;
}
// Steps of 2 ms through the element interface in the order a host keeps.
void Fly(zvmodelmanager& manager, int steps)
{
    constexpr float64 kStep = 0.002;
    const zvslist<zvuniverse*>& elements = manager.DynamicObjects;
    std::vector<int64> y_at;
    std::vector<int64> z_at;
    int64 ny = 0;
    int64 nz = 0;
    for (const zvuniverse* element : elements)
    {
        y_at.push_back(ny);
        z_at.push_back(nz);
        ny += element->ny > 0 ? element->ny : 0;
        nz += element->nz > 0 ? element->nz : 0;
    }
    std::vector<float64> y(size_t(ny) + 1);
    std::vector<float64> rates(size_t(ny) + 1);
    std::vector<float64> discrete(size_t(nz) + 1);
    zvmessage_list round;
    float64 time = 0.0;
    for (int step = 0; step < steps; ++step)
    {
        std::fill(y.begin(), y.end(), 0.0);
        for (int64 i = 0; i < elements.count; ++i)
            if (elements[i]->ny > 0)
                elements[i]->GetContinuousState(y.data() + y_at[size_t(i)]);
        for (zvuniverse* element : elements)
            element->PreUpdate();
        for (zvuniverse* element : elements)
            element->CheckContact(kStep);
        for (int64 i = 0; i < elements.count; ++i)
            elements[i]->SetContinuousState(time, y.data() + y_at[size_t(i)]);
        for (zvuniverse* element : elements)
            element->Update(time);
        std::fill(rates.begin(), rates.end(), 0.0);
        for (int64 i = 0; i < elements.count; ++i)
            elements[i]->GetDerivatives(time, y.data() + y_at[size_t(i)], rates.data() + y_at[size_t(i)]);
        for (size_t i = 0; i < y.size(); ++i)
            y[i] += kStep * rates[i];
        time += kStep;
        for (int64 i = 0; i < elements.count; ++i)
            elements[i]->SetContinuousState(time, y.data() + y_at[size_t(i)]);
        for (zvuniverse* element : elements)
            element->ProjectState();
        for (zvuniverse* element : elements)
            element->DetectEvents();
        for (zvuniverse* element : elements)
            element->UpdateDiscrete();
        std::fill(discrete.begin(), discrete.end(), 0.0);
        for (int64 i = 0; i < elements.count; ++i)
            elements[i]->GetNextDiscreteState(discrete.data() + z_at[size_t(i)]);
        for (int64 i = 0; i < elements.count; ++i)
            elements[i]->SetDiscreteState(discrete.data() + z_at[size_t(i)]);
        round.buffer.Clear();
        round.count = 0;
        for (zvuniverse* element : elements)
            element->SendMessages(round);
        for (zvuniverse* element : elements)
            element->ReceiveMessages(round);
        manager.message_pump.Clear();
        for (zvuniverse* element : elements)
            element->WriteOutputs(manager.message_pump);
        manager.DispatchMessages();
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = ModelFolder();
    if (zvfuzz::WriteTemp("aircraft/trainer/trainer.zvd", data, size).empty())
        return 0;
    const zvstring geometry((folder + "trainer.zvb").c_str());
    const zvstring description((folder + "trainer.zvd").c_str());
    // Inputs of odd length load scaled, so the elements' scaling is reached too.
    const float64 scale = size % 2 == 1 ? 1.25 : 1.0;
    {
        zvmodelmanager manager;
        if (manager.Load(0, geometry, description, zvslist<zvstring>(), scale, scale, true, false, zvstring("sound/"),
                         zvstring(), true))
        {
            manager.InitDynamics(false, true);
            manager.ComputeBounds();
            manager.GetBoundingRadius();
            zvslist<zvscenemodel_view> views;
            manager.GetCameras(views);
            manager.PlaceAt({0, 0, 6371000}, zvmatrix3d::Identity());
            manager.ApplyClean();
            Fly(manager, 200);
            manager.UpdateGraphics();
            manager.DispatchMessages();
        }
    }
    {
        zvmodelmanager names;
        names.CollectGeometryNames(description);
    }
    zvfuzz::ForgetRendererCalls();
    return 0;
}
