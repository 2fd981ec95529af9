// The helicopter sample: a light helicopter of 1100 kg with a two-bladed main rotor of 5 m radius, a
// tail rotor of 0.8 m radius on the left of the fin and two skids. Axes: x forward, y left, z up,
// metres, the skids on the ground at z = 0, the mast on the z axis.
#include "samples/sample_helicopter.h"

#include "converter/convert_settings.h"
#include "samples/sample_support.h"

#include <cmath>

namespace
{
using namespace sample_support;

enum material_index : int32
{
    kBody,
    kGlass,
    kRotor
};

// Where the parts map onto body.png (512 x 512).
constexpr uv_rect kFuselageUv{0, 0, 1, 0.75};  // left side at row 0, roof 96, right side 192, belly 288
constexpr uv_rect kBoomUv{0, 0.75, 0.75, 0.875};
constexpr uv_rect kFinUv{0, 0.875, 0.25, 1};
constexpr uv_rect kMetalUv{0.25, 0.875, 0.5, 1};
constexpr uv_rect kHubUv{0.5, 0.875, 0.75, 1};
constexpr uv_rect kCapUv{0.75, 0.875, 1, 1};
constexpr uv_rect kBoomCapUv{0.75, 0.75, 0.875, 0.875};
// ... and onto rotor.png (512 x 512): the blade strip from root to tip, the tail rotor's disc.
constexpr uv_rect kBladeUv{0, 0, 0.5, 0.25};
constexpr uv_rect kTailDiscUv{0.5, 0, 1, 0.5};
constexpr uv_rect kTailHubUv{0.5, 0.5, 0.625, 0.625};

constexpr float64 kMastTop = 2.68;
constexpr vec kTailRotorCentre{-6.1, 0.25, 1.75};

void Skid(zvxglscene_impexp& scene, const char* name, float64 side)
{
    patch_builder out(Geometry(scene, name).patch_list.AppendNew(), kBody, 0);
    // The runner, then two struts and their cross tubes to the cabin floor.
    Tube(out, 0, {0, 1.1 * side, 0.04}, {{-1.3, 0.04}, {1.3, 0.04}}, 12, kMetalUv, kMetalUv);
    for (const float64 x : {-0.75, 0.7})
    {
        const float64 inner = side > 0 ? 0.95 : -1.13, outer = side > 0 ? 1.13 : -0.95;
        Box(out, {x - 0.04, inner, 0.06}, {x + 0.04, outer, 0.55}, kMetalUv);
        Box(out, {x - 0.04, side > 0 ? 0.0 : -1.05, 0.5}, {x + 0.04, side > 0 ? 1.05 : 0.0, 0.58}, kMetalUv);
    }
}

bool WriteScene(const std::string& folder)
{
    zvxglscene_impexp scene;
    scene.material_list.Append(Material("body", "", {{"diffuse", "body"}}));
    scene.material_list.Append(Material("glass", "glass exterior", {{"diffuse", "glass"}}));
    scene.material_list.Append(Material("rotor", "", {{"diffuse", "rotor"}}));
    {
        // Marked faces: the converter smooths the cabin's normals across its stations.
        patch_builder out(Geometry(scene, "Fuselage").patch_list.AppendNew(), kBody, 1);
        Tube(out, 0, {0, 0, 1.3}, {{-1.6, 0.5}, {-1.0, 0.85}, {0.0, 1.0}, {1.0, 0.95}, {1.8, 0.7}, {2.3, 0.25}}, 32,
             kFuselageUv, kCapUv);
    }
    {
        patch_builder out(Geometry(scene, "TailBoom").patch_list.AppendNew(), kBody, 0);
        Tube(out, 0, {0, 0, 1.55}, {{-6.4, 0.13}, {-1.2, 0.32}}, 16, kBoomUv, kBoomCapUv);
        // The fin above and below the boom's end, the stabilizer ahead of it.
        Box(out, {-6.55, -0.03, 1.2}, {-5.8, 0.03, 2.6}, kFinUv);
        Box(out, {-5.2, -0.8, 1.5}, {-4.75, 0.8, 1.56}, kFinUv);
    }
    Skid(scene, "SkidLeft", 1);
    Skid(scene, "SkidRight", -1);
    {
        patch_builder out(Geometry(scene, "MainRotorHub").patch_list.AppendNew(), kBody, 0);
        Tube(out, 2, {0, 0, 0}, {{2.2, 0.08}, {2.58, 0.07}, {2.6, 0.22}, {2.76, 0.2}, {2.8, 0.08}}, 16, kHubUv,
             kHubUv);
    }
    {
        // Two blades along x at rest; the far one's strip is read from its tip inwards.
        patch_builder out(Geometry(scene, "MainRotorBlades").patch_list.AppendNew(), kRotor, 0);
        Box(out, {0.22, -0.14, kMastTop - 0.02}, {5.0, 0.14, kMastTop + 0.02}, kBladeUv);
        Box(out, {-5.0, -0.14, kMastTop - 0.02}, {-0.22, 0.14, kMastTop + 0.02},
            {kBladeUv.u1, kBladeUv.v0, kBladeUv.u0, kBladeUv.v1});
    }
    {
        patch_builder out(Geometry(scene, "TailRotor").patch_list.AppendNew(), kRotor, 0);
        Disc(out, 1, kTailRotorCentre, 0, 0.8, 48, kTailDiscUv, true);
        // The hub gives the part depth: a flat disc alone has no hull.
        Tube(out, 1, kTailRotorCentre, {{-0.12, 0.09}, {0.1, 0.09}, {0.16, 0.04}}, 12, kTailHubUv, kTailHubUv);
    }
    {
        // The cabin's glass bubble over the front half.
        patch_builder out(Geometry(scene, "Windows").patch_list.AppendNew(), kGlass, 0);
        Tube(out, 0, {0, 0, 1.6}, {{0.2, 0.82}, {0.9, 0.86}, {1.6, 0.76}, {2.15, 0.4}}, 32, {0, 0, 1, 1},
             {0, 0, 1, 1});
    }
    return SaveScene(folder + "helicopter.qgi", scene);
}

// 512 x 512: the cabin in the upper three quarters, the boom, fin, metal, hub and caps below.
void Body(writer& out)
{
    const rgba white{238, 238, 232, 255}, blue{24, 70, 150, 255}, line{120, 122, 124, 255},
        metal{150, 154, 160, 255}, dark{44, 46, 50, 255}, letters{20, 24, 30, 255};
    canvas body(512, 512, 3, white);
    // A blue belly and cheat line around the cabin and the boom.
    body.Rect(0, 240, 512, 336, blue);
    body.Rect(0, 60, 512, 72, blue);
    body.Rect(0, 120, 512, 132, blue);
    body.Rect(0, 384 + 40, 384, 384 + 64, blue);
    // Panel lines: doors and access panels.
    for (const int32 x : {150, 250, 330, 420})
        body.Rect(x, 0, x + 2, 384, line);
    body.Rect(250, 20, 330, 22, line);
    body.Rect(250, 170, 330, 172, line);
    body.Ellipse(310, 100, 5, 5, dark);
    body.Ellipse(310, 150, 5, 5, dark);
    // The registration on both sides (the right side reads from the nose).
    body.Text(170, 8, "D-HZVH", 4, letters);
    body.Text(170, 150, "D-HZVH", 4, letters, true);
    // Fin with a blue tip, metal for skids and struts, dark hub, grey caps.
    body.Rect(0, 448, 128, 512, white);
    body.Rect(0, 448, 128, 470, blue);
    body.Rect(128, 448, 256, 512, metal);
    body.Rect(256, 448, 384, 512, dark);
    body.Rect(384, 448, 512, 512, {200, 202, 206, 255});
    body.Rect(384, 384, 448, 448, {200, 202, 206, 255});
    body.Grain(3, 31);
    out.Png(body, "body.png");
}

void Glass(writer& out)
{
    canvas glass(512, 512, 4, {0, 0, 0, 0});
    for (int32 y = 0; y < 512; ++y)
        for (int32 x = 0; x < 512; ++x)
        {
            // Frames between the panes, a bright streak as a reflection.
            const bool frame = x < 8 || x >= 504 || (x >= 252 && x < 260) || (y % 128) < 6;
            const bool streak = std::abs((x - y / 2) % 160 - 60) < 10;
            const uint8 a = frame ? 255 : streak ? 150 : uint8(70 + y / 16);
            glass.Set(x, y, frame ? rgba{40, 42, 46, a} : rgba{Clamp(110 + y / 8), Clamp(150 + y / 10), 205, a});
        }
    out.Png(glass, "glass.png");
}

void Rotor(writer& out)
{
    canvas rotor(512, 512, 4, {0, 0, 0, 0});
    // Main blade strip: dark grey from root to tip, a lighter leading edge, a yellow tip band.
    for (int32 y = 0; y < 128; ++y)
        for (int32 x = 0; x < 256; ++x)
        {
            const bool edge = y < 12;
            const rgba colour = x >= 236 ? rgba{236, 196, 24, 255} : edge ? rgba{120, 122, 126, 255}
                                                                        : rgba{46, 48, 52, 255};
            rotor.Set(x, y, colour);
        }
    // Tail rotor disc: two blades through the hub with yellow tips, transparent between them.
    constexpr float64 kCentre = 384, kMiddle = 128, kRadius = 128;
    for (int32 y = 0; y < 256; ++y)
        for (int32 x = 256; x < 512; ++x)
        {
            const float64 dx = x + 0.5 - kCentre, dy = y + 0.5 - kMiddle;
            const float64 r = std::sqrt(dx * dx + dy * dy) / kRadius;
            if (r > 0.98)
                continue;
            if (r < 0.12)
                rotor.Set(x, y, {70, 72, 76, 255});
            else if (std::fabs(dy) < 9)
                rotor.Set(x, y, r > 0.85 ? rgba{236, 196, 24, 255} : rgba{40, 42, 46, 255});
        }
    rotor.Rect(256, 256, 320, 320, {70, 72, 76, 255});
    out.Png(rotor, "rotor.png");
}

// Two seconds of rotor: the two blades slap at 13.2 Hz (396 rpm), over the turbine's whine and a
// bed of air noise. A whole number of slaps, so the sound loops without a click.
bool WriteSound(const std::string& folder)
{
    constexpr float64 kSlap = 13.2, kWhine = 1480;
    constexpr uint32 kCount = kSoundRate * 2;
    noise n(41);
    float64 air = 0;
    std::string samples;
    for (uint32 i = 0; i < kCount; ++i)
    {
        const float64 t = float64(i) / kSoundRate;
        const float64 phase = t * kSlap - std::floor(t * kSlap);
        const float64 slap = std::exp(-phase * 28.0) * std::sin(2 * M_PI * 95 * t);
        air += 0.1 * (n.Uniform() - air);
        PutSample16(samples, 0.62 * slap + 0.08 * std::sin(2 * M_PI * kWhine * t) + 0.9 * air);
    }
    return WriteWave(folder + "rotor.wav", 1, 16, samples);
}

}  // namespace

bool sample_helicopter::WriteGenerated(const std::string& folder)
{
    bool ok = WriteScene(folder);
    writer pictures{folder};
    Body(pictures);
    Glass(pictures);
    Rotor(pictures);
    ok = pictures.ok && ok;
    ok = WriteSound(folder) && ok;
    return WriteDesktopAndMobileModel(folder + "model.zvc") && ok;
}
