#pragma once
// Small element, graphics, control and sound types for model-manager tests. Each records its
// deletion, so tests can see what was deleted, how often and in which order.
#include "avionics/cockpit/zvcontrol.h"
#include "avionics/cockpit/zvsound.h"
#include "modelmanager_test_helpers.h"
#include "paint/graphics.h"
#include "simulation/modelmanager/zvuniverse.h"
#include "zvtest_renderer.h"

#include <string>
#include <vector>

namespace mmtest
{
// "<kind> <name>" per deleted test object, in deletion order.
std::vector<std::string>& Deleted();
// "<operation> <name> [arguments]" per call the model manager made on a test object, in order.
std::vector<std::string>& Calls();

// Property-file text: one object block of a polymorphic list, one value line, a whole
// description with its four lists, and an information file.
std::string Object(const std::string& type, const std::string& name, const std::string& body = "");
std::string Value(const std::string& type, const std::string& name, const std::string& value);
std::string Description(const std::string& dynamics, const std::string& graphics_objects = "",
                        const std::string& controls = "", const std::string& sounds = "");
std::string Information(const std::string& body);

// A geometry of one position-only patch through the given corners, under the given matrix.
zvxglgeometry* Box(const char* name, std::initializer_list<zvvector3d> corners,
                   const zvmatrix4d& matrix = zvmatrix4d::Identity());

// Reads a float64 function property as a link would; not a number without such a property.
float64 CallFunction(zvuniverse& element, const char* name);

// Makes a recording renderer current for its lifetime.
struct current_renderer
{
    current_renderer() { zvrenderer::SetCurrent(new recording_renderer()); }
    ~current_renderer() { zvrenderer::ReleaseCurrent(); }
    current_renderer(const current_renderer&) = delete;
    current_renderer& operator=(const current_renderer&) = delete;
};

// Body axes as rows: x along world y, y along world -x, z along world z.
inline constexpr zvmatrix3d kQuarterTurnAboutZ{{0, 1, 0, -1, 0, 0, 0, 0, 1}};

struct property_flags
{
    const char* name;
    uint32 flags;
};

// Creates the element type by name and checks its flag word 0, its state counts and that it has
// exactly these properties in this order.
void ExpectElementType(const char* type_name, zvtypeinfo* type, int32 ny, const std::vector<property_flags>& properties);
}  // namespace mmtest

class mm_probe : public zvuniverse
{
    ZV_DECLARE_TYPE(mm_probe)
public:
    ~mm_probe() override;
    // Mass at (X, 0, 0).
    void CollectModelInfo(zvmodel_summary& summary) override;
    void Scale(float64 length_factor, float64 mass_factor) override;
    void Initialise() override;
    void RegisterOutputs(zvmodelmanager& manager) override;

    float64 Value = 0.0;
    zvgetinput<float64> Source;
    zvuniverse* Peer = nullptr;
    uint32 OutputId = 0;
    float64 Mass = 0.0;
    float64 X = 0.0;
    zvxglgeometry* Hull = nullptr;
};

class mm_display : public graphics
{
    ZV_DECLARE_TYPE(mm_display)
public:
    ~mm_display() override;
    void InitTransform() override;
    float64 Level = 0.0;
    zvgetinput<float64> Source;
    uint32 PositionId = 0;
};

class mm_switch : public zvcontrol
{
    ZV_DECLARE_TYPE(mm_switch)
public:
    ~mm_switch() override;
    void PrepareMessages() override;
    float64 Level = 0.0;
    zvgetinput<float64> Source;
};

class mm_buzzer : public zvsound
{
    ZV_DECLARE_TYPE(mm_buzzer)
public:
    ~mm_buzzer() override;
    void LoadSounds(const zvstring& first_folder, const zvstring& second_folder) override;
    float64 Volume = 0.0;
    zvgetinput<float64> Source;
};
