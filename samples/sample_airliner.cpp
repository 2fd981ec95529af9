// The airliner sample: a twin-jet of 60000 kg, 34 m span and 38 m length, with two engines under
// the low wing and a tricycle gear on sprung, damped struts. Axes: x forward, y left, z up, metres,
// the main wheels on the ground at z = 0.
#include "samples/sample_airliner.h"

#include "converter/convert_settings.h"
#include "samples/sample_support.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace sample_support;

enum material_index : int32
{
    kBody,
    kWing,
    kGlass,
    kEngine,
    kPanel,
    // In the order of kScreens, which appends their materials.
    kScreenPfd,
    kScreenNd,
    kScreenEwd,
    kScreenSd,
    kScreenStandby,
    kScreenMcdu
};

// The instrument panel: a plate leaning forward by 20 degrees from its lower edge at x = 16.95,
// z = 2.5, below the windscreen, so that the captain's eye (16.1, 0.42, 3.55) sees each screen
// within 30 degrees of its normal and the primary flight and navigation displays within 20.
constexpr float64 kPanelFace = 16.95;
constexpr float64 kPanelBottom = 2.5;
constexpr float64 kPanelLean = 20 * M_PI / 180;
constexpr float64 kPanelHeight = 0.96;  // along the plate
constexpr float64 kPanelHalfWidth = 1.0;

// A point of the panel's face: y left, s up the plate from its lower edge.
vec OnPanel(float64 y, float64 s)
{
    return {kPanelFace + s * std::sin(kPanelLean), y, kPanelBottom + s * std::cos(kPanelLean)};
}

// The face's normal, towards the seats.
vec PanelNormal() { return {-std::cos(kPanelLean), 0, std::sin(kPanelLean)}; }

// The cockpit's screens on the panel's face: each surface shows the texture its texture
// animation paints, as its own light.
struct screen_surface
{
    const char* geometry;
    const char* texture;
    material_index material;
    float64 left, right, bottom, top;  // y of the left and right edges, s of the lower and upper ones
    int32 size;                        // the picture's side in texels
};

constexpr screen_surface kScreens[] = {
    {"ScreenPfd", "pfd", kScreenPfd, 0.96, 0.6, 0.52, 0.88, 512},
    {"ScreenNd", "nd", kScreenNd, 0.56, 0.2, 0.52, 0.88, 512},
    {"ScreenEwd", "ewd", kScreenEwd, 0.18, -0.18, 0.52, 0.88, 512},
    {"ScreenSd", "sd", kScreenSd, 0.18, -0.18, 0.08, 0.44, 512},
    {"ScreenStandby", "standby", kScreenStandby, 0.47, 0.29, 0.26, 0.44, 256},
    {"ScreenMcdu", "mcdu", kScreenMcdu, 0.94, 0.62, 0.08, 0.4, 256},
};

// Where the parts map onto body.png (1024 x 1024): the fuselage wrapped in the upper three quarters
// (left side at row 0, roof 192, right side 384, belly 576), fin, rudder and caps below.
constexpr uv_rect kFuselageUv{0, 0, 1, 0.75};
constexpr uv_rect kFinUv{0, 0.75, 0.5, 1};
constexpr uv_rect kRudderUv{0.5, 0.75, 0.75, 1};
constexpr uv_rect kCapUv{0.75, 0.75, 1, 1};
// ... onto wing.png (512 x 512), spanwise u and chordwise v ...
constexpr uv_rect kWingUv{0, 0, 1, 0.5};
constexpr uv_rect kSurfaceUv{0, 0.5, 1, 0.75};
constexpr uv_rect kStabilizerUv{0, 0.75, 0.5, 1};
constexpr uv_rect kElevatorUv{0.5, 0.75, 1, 1};
// ... and onto engine.png (512 x 512): cowling, fan face, gear metal, tyre tread and hub.
constexpr uv_rect kCowlingUv{0, 0, 1, 0.5};
constexpr uv_rect kFanUv{0, 0.5, 0.5, 1};
constexpr uv_rect kGearUv{0.5, 0.5, 0.75, 0.75};
constexpr uv_rect kTyreUv{0.5, 0.75, 1, 1};

constexpr float64 kFuselageAxis = 3.0;

// The fuselage's stations (x, radius) about the axis at z = 3.
const std::vector<station>& FuselageStations()
{
    static const std::vector<station> stations = {{-18.2, 0.35}, {-16.5, 1.0}, {-13.0, 1.7}, {-9.0, 2.0}, {13.5, 2.0},
                                                  {15.8, 1.85},  {17.6, 1.35}, {18.6, 0.8},  {19.0, 0.25}};
    return stations;
}

float64 FuselageRadius(float64 x)
{
    const std::vector<station>& s = FuselageStations();
    for (size_t k = 0; k + 1 < s.size(); ++k)
        if (x <= s[k + 1].along)
            return s[k].radius + (s[k + 1].radius - s[k].radius) * (x - s[k].along) / (s[k + 1].along - s[k].along);
    return s.back().radius;
}

// A point just outside the fuselage's skin, the angle counted from +y towards +z.
vec OnSkin(float64 x, float64 angle, float64 lift)
{
    const float64 r = FuselageRadius(x) + lift;
    return {x, r * std::cos(angle), kFuselageAxis + r * std::sin(angle)};
}

// One wing's planform: leading edge, rear spar (where flap and aileron hinge) and trailing edge
// at a span station y (positive; the right wing mirrors it).
struct wing_station
{
    vec leading, spar, trailing;
};

wing_station WingAt(float64 y)
{
    const float64 t = (y - 1.4) / (17.0 - 1.4);
    const float64 z = 1.75 + 1.0 * t;
    const float64 le = 3.5 + (-3.3 - 3.5) * t, te = -3.2 + (-5.0 + 3.2) * t;
    return {{le, y, z}, {le + 0.78 * (te - le), y, z}, {te, y, z}};
}

vec Mirror(const vec& p, float64 side) { return {p.x, p.y * side, p.z}; }

// The wing's box from the leading edge to the spar, and behind the spar the fillets between and
// beyond the moving surfaces.
void Wing(zvxglscene_impexp& scene, const char* name, float64 side)
{
    patch_builder out(Geometry(scene, name).patch_list.AppendNew(), kWing, 0);
    const vec half{0, 0, 0.12};
    const wing_station root = WingAt(1.4), tip = WingAt(17.0);
    Slab(out, Mirror(root.leading, side), Mirror(root.spar, side), Mirror(tip.spar, side), Mirror(tip.leading, side),
         half, kWingUv);
    for (const auto& [from, to] : {std::pair{10.0, 10.5}, std::pair{16.0, 17.0}})
    {
        const wing_station a = WingAt(from), b = WingAt(to);
        Slab(out, Mirror(a.spar, side), Mirror(a.trailing, side), Mirror(b.trailing, side), Mirror(b.spar, side),
             {0, 0, 0.06}, kSurfaceUv);
    }
}

// A moving surface behind the spar from span station y0 to y1.
void Surface(zvxglscene_impexp& scene, const char* name, float64 y0, float64 y1, float64 side)
{
    patch_builder out(Geometry(scene, name).patch_list.AppendNew(), kWing, 0);
    const wing_station a = WingAt(y0), b = WingAt(y1);
    Slab(out, Mirror(a.spar, side), Mirror(a.trailing, side), Mirror(b.trailing, side), Mirror(b.spar, side),
         {0, 0, 0.06}, kSurfaceUv);
}

void Nacelle(zvxglscene_impexp& scene, const char* name, float64 side)
{
    patch_builder out(Geometry(scene, name).patch_list.AppendNew(), kEngine, 0);
    // Slung ahead of the wing's leading edge, the pylon up into the wing.
    Tube(out, 0, {0, 5.4 * side, 1.2}, {{-1.4, 0.4}, {-0.8, 0.65}, {2.5, 0.8}, {4.4, 0.75}}, 32, kCowlingUv, kFanUv);
    Box(out, {-0.6, 5.4 * side - 0.08, 1.8}, {2.8, 5.4 * side + 0.08, 2.1}, kGearUv);
}

// A leg about the z axis from the axle up to its attachment, with the axle across from y0 to y1.
void Leg(zvxglscene_impexp& scene, const char* name, const vec& foot, float64 top, float64 radius, float64 y0,
         float64 y1)
{
    patch_builder out(Geometry(scene, name).patch_list.AppendNew(), kEngine, 0);
    Tube(out, 2, {foot.x, foot.y, 0}, {{foot.z - 0.1, radius}, {top, radius}}, 12, kGearUv, kGearUv);
    Box(out, {foot.x - 0.07, std::min(y0, y1), foot.z - 0.07}, {foot.x + 0.07, std::max(y0, y1), foot.z + 0.07},
        kGearUv);
}

bool WriteScene(const std::string& folder)
{
    zvxglscene_impexp scene;
    scene.material_list.Append(Material("body", "", {{"diffuse", "body"}}));
    scene.material_list.Append(Material("wing", "", {{"diffuse", "wing"}}));
    scene.material_list.Append(Material("glass", "glass exterior", {{"diffuse", "glass"}}));
    scene.material_list.Append(Material("engine", "", {{"diffuse", "engine"}}));
    // Interior: the panel keeps part of the ambient light that inside views take away; its paint is
    // matte, without the sky's reflection.
    scene.material_list.Append(Material("panel", "interior", {{"diffuse", "panel"}, {"reflection", "matte"}}));
    // A screen shows its picture as its own light and reflects nothing, so that the sun neither
    // washes it out nor the night darkens it.
    for (const screen_surface& screen : kScreens)
    {
        const std::initializer_list<std::pair<const char*, const char*>> slots = {
            {"diffuse", "matte"}, {"reflection", "matte"}, {"luminance", screen.texture}};
        scene.material_list.Append(Material(screen.texture, "", slots));
    }
    {
        // Marked faces: the converter smooths the fuselage's normals across its stations.
        patch_builder out(Geometry(scene, "Fuselage").patch_list.AppendNew(), kBody, 1);
        Tube(out, 0, {0, 0, kFuselageAxis}, FuselageStations(), 48, kFuselageUv, kCapUv);
    }
    Wing(scene, "WingLeft", 1);
    Wing(scene, "WingRight", -1);
    {
        // Straight rear spar, so that one axis carries both elevator halves.
        patch_builder out(Geometry(scene, "Stabilizer").patch_list.AppendNew(), kWing, 0);
        for (const float64 side : {1.0, -1.0})
            Slab(out, {-13.8, 0.3 * side, 3.5}, {-16.8, 0.3 * side, 3.5}, {-16.8, 6.3 * side, 3.5},
                 {-16.2, 6.3 * side, 3.5}, {0, 0, 0.08}, kStabilizerUv);
    }
    {
        patch_builder out(Geometry(scene, "Elevator").patch_list.AppendNew(), kWing, 0);
        for (const float64 side : {1.0, -1.0})
            Slab(out, {-16.8, 0.3 * side, 3.5}, {-17.7, 0.3 * side, 3.5}, {-17.7, 6.0 * side, 3.5},
                 {-16.8, 6.0 * side, 3.5}, {0, 0, 0.04}, kElevatorUv);
    }
    {
        patch_builder out(Geometry(scene, "Fin").patch_list.AppendNew(), kBody, 0);
        Slab(out, {-12.8, 0, 3.6}, {-16.8, 0, 3.6}, {-18.0, 0, 10.2}, {-16.3, 0, 10.2}, {0, 0.15, 0}, kFinUv);
    }
    {
        patch_builder out(Geometry(scene, "Rudder").patch_list.AppendNew(), kBody, 0);
        Slab(out, {-16.8, 0, 3.6}, {-18.2, 0, 3.6}, {-19.0, 0, 10.2}, {-18.0, 0, 10.2}, {0, 0.08, 0}, kRudderUv);
    }
    Surface(scene, "AileronLeft", 10.5, 16.0, 1);
    Surface(scene, "AileronRight", 10.5, 16.0, -1);
    Surface(scene, "FlapLeft", 1.4, 10.0, 1);
    Surface(scene, "FlapRight", 1.4, 10.0, -1);
    Nacelle(scene, "NacelleLeft", 1);
    Nacelle(scene, "NacelleRight", -1);
    {
        // Two panes each side of the nose's centre post, just off the skin.
        patch_builder out(Geometry(scene, "Windscreen").patch_list.AppendNew(), kGlass, 0);
        for (const auto& [from, to] : {std::pair{0.35, 1.2}, std::pair{1.94, 2.79}})
        {
            const float64 middle = 0.5 * (from + to);
            const vec half = vec{0, std::cos(middle), std::sin(middle)} * 0.01;
            Slab(out, OnSkin(16.6, from, 0.03), OnSkin(17.7, from, 0.03), OnSkin(17.7, to, 0.03),
                 OnSkin(16.6, to, 0.03), half, {0, 0, 1, 1});
        }
    }
    {
        // The instrument panel below the windscreen, 0.1 m thick, and the glare shield along its
        // top, short enough to leave the upper screens' top edges in sight from the seat.
        patch_builder out(Geometry(scene, "Panel").patch_list.AppendNew(), kPanel, 0);
        const vec back = PanelNormal() * -0.05;
        Slab(out, OnPanel(kPanelHalfWidth, kPanelHeight) + back, OnPanel(kPanelHalfWidth, 0) + back,
             OnPanel(-kPanelHalfWidth, 0) + back, OnPanel(-kPanelHalfWidth, kPanelHeight) + back, back, {0, 0, 1, 1});
        const vec top = OnPanel(0, kPanelHeight);
        const float64 z = top.z + 0.02;
        Slab(out, {top.x - 0.11, kPanelHalfWidth, z}, {top.x + 0.02, kPanelHalfWidth, z},
             {top.x + 0.02, -kPanelHalfWidth, z}, {top.x - 0.11, -kPanelHalfWidth, z}, {0, 0, 0.02}, {0, 0, 1, 0.1});
    }
    for (const screen_surface& screen : kScreens)
    {
        // Just off the panel's face, the picture's top-left corner at the upper left as seen from
        // the seat. The texture animation's target holds the picture's top in its last row, so v
        // runs up from the lower edge.
        patch_builder out(Geometry(scene, screen.geometry).patch_list.AppendNew(), screen.material, 0);
        const vec off = PanelNormal() * 0.004;
        Slab(out, OnPanel(screen.left, screen.top) + off, OnPanel(screen.left, screen.bottom) + off,
             OnPanel(screen.right, screen.bottom) + off, OnPanel(screen.right, screen.top) + off, PanelNormal() * 0.002,
             {0, 1, 1, 0});
    }
    Leg(scene, "NoseLeg", {14.0, 0, 0.38}, 1.3, 0.09, -0.2, 0.2);
    Leg(scene, "MainLegLeft", {-1.5, 3.45, 0.58}, 1.8, 0.13, 3.45, 3.8);
    Leg(scene, "MainLegRight", {-1.5, -3.45, 0.58}, 1.8, 0.13, -3.45, -3.8);
    {
        // Twin nose tyres either side of the leg, turning together.
        patch_builder out(Geometry(scene, "NoseWheel").patch_list.AppendNew(), kEngine, 0);
        for (const float64 y : {0.2, -0.2})
            Tube(out, 1, {14.0, y, 0.38}, {{-0.09, 0.38}, {0.09, 0.38}}, 24, {0.5, 0.75, 0.75, 1}, {0.75, 0.75, 1, 1});
    }
    Wheel(scene, "MainWheelLeft", kEngine, {-1.5, 3.8, 0.58}, 0.58, 0.45, kTyreUv);
    Wheel(scene, "MainWheelRight", kEngine, {-1.5, -3.8, 0.58}, 0.58, 0.45, kTyreUv);
    return SaveScene(folder + "airliner.qgi", scene);
}

void Body(writer& out)
{
    const rgba white{242, 242, 238, 255}, grey{196, 200, 204, 255}, blue{20, 52, 128, 255}, line{150, 152, 154, 255},
        window{28, 32, 40, 255}, door{120, 124, 128, 255}, letters{20, 24, 30, 255};
    canvas body(1024, 1024, 3, white);
    // Fuselage: grey belly, a blue cheat line below the windows on both sides.
    body.Rect(0, 470, 1024, 682, grey);
    body.Rect(0, 738, 1024, 756, blue);
    body.Rect(0, 390, 1024, 408, blue);
    // u runs from the tail (x = -18.2) to the nose (x = 19): 27.5 texels a metre.
    const auto column = [](float64 x) { return int32(std::lround((x + 18.2) / 37.2 * 1024)); };
    for (float64 x = -12.0; x < 13.6; x += 0.8)
    {
        const int32 u = column(x);
        body.Rect(u, 8, u + 9, 20, window);
        body.Rect(u, 364, u + 9, 376, window);
    }
    // Doors fore and aft on both sides, circumferential panel lines.
    for (const float64 x : {-14.5, 14.8})
    {
        const int32 u = column(x);
        for (const int32 row : {0, 352})
        {
            body.Rect(u, row + 2, u + 24, row + 4, door);
            body.Rect(u, row + 44, u + 24, row + 46, door);
            body.Rect(u, row + 2, u + 2, row + 46, door);
            body.Rect(u + 22, row + 2, u + 24, row + 46, door);
        }
    }
    for (float64 x = -16.0; x < 18.0; x += 2.5)
        body.Rect(column(x), 0, column(x) + 1, 768, line);
    // The registration near the tail, mirrored on the right side so that it reads from the nose.
    body.Text(column(-12.8), 30, "D-AZVA", 4, letters);
    body.Text(column(-12.8), 330, "D-AZVA", 4, letters, true);
    // Fin and rudder: blue with a white band, the caps grey.
    body.Rect(0, 768, 768, 1024, blue);
    body.Rect(0, 880, 768, 912, white);
    body.Text(180, 800, "ZV", 10, white);
    body.Rect(768, 768, 1024, 1024, grey);
    body.Grain(2, 51);
    out.Png(body, "body.png");
}

void WingPicture(writer& out)
{
    const rgba light{206, 210, 214, 255}, edge{150, 154, 160, 255}, line{132, 136, 140, 255}, walk{60, 62, 66, 255};
    canvas wing(512, 512, 3, light);
    // Main box: the leading edge darker, spanwise panel lines, a walkway by the root.
    wing.Rect(0, 0, 512, 20, edge);
    for (int32 v = 60; v < 256; v += 50)
        wing.Rect(0, v, 512, v + 2, line);
    for (int32 u = 40; u < 512; u += 64)
        wing.Rect(u, 0, u + 2, 256, line);
    wing.Rect(0, 60, 36, 240, walk);
    wing.Rect(4, 64, 32, 236, light);
    // Moving surfaces, stabilizer and elevator with their hinge seams.
    wing.Rect(0, 256, 512, 384, {196, 200, 204, 255});
    wing.Rect(0, 256, 512, 262, line);
    wing.Rect(0, 384, 512, 512, {200, 204, 208, 255});
    wing.Rect(0, 384, 256, 396, edge);
    wing.Rect(256, 384, 262, 512, line);
    wing.Grain(3, 61);
    out.Png(wing, "wing.png");
}

void Glass(writer& out)
{
    canvas glass(512, 512, 4, {0, 0, 0, 0});
    for (int32 y = 0; y < 512; ++y)
        for (int32 x = 0; x < 512; ++x)
        {
            const bool frame = x < 16 || x >= 496 || y < 16 || y >= 496 || (x >= 250 && x < 262);
            const bool streak = std::abs(x - y - 60) < 18;
            const uint8 a = frame ? 255 : streak ? 170 : uint8(190 - y / 8);
            glass.Set(x, y, frame ? rgba{30, 32, 36, a} : rgba{Clamp(40 + y / 16), Clamp(56 + y / 16), 82, a});
        }
    out.Png(glass, "glass.png");
}

void Engine(writer& out)
{
    const rgba cowl{226, 228, 230, 255}, lip{170, 174, 180, 255}, dark{30, 32, 36, 255}, metal{150, 154, 160, 255};
    canvas engine(512, 512, 3, cowl);
    // Cowling: a polished lip at the intake (u = 1), a dark exhaust cone at the back (u = 0).
    engine.Rect(480, 0, 512, 256, lip);
    engine.Rect(0, 0, 40, 256, dark);
    for (const int32 u : {170, 330})
        engine.Rect(u, 0, u + 2, 256, {150, 154, 158, 255});
    // Fan face: a circle of blades round a spinner with a white spiral.
    engine.Rect(0, 256, 256, 512, dark);
    for (int32 k = 0; k < 22; ++k)
    {
        const float64 a = 2 * M_PI * k / 22;
        engine.Line(128 + 30 * std::cos(a), 384 + 30 * std::sin(a), 128 + 122 * std::cos(a + 0.25),
                    384 + 122 * std::sin(a + 0.25), 2.5, {84, 88, 96, 255});
    }
    engine.Ellipse(128, 384, 32, 32, {60, 62, 66, 255});
    for (int32 k = 0; k < 40; ++k)
    {
        const float64 a = 0.35 * k;
        engine.Ellipse(128 + 0.7 * k * std::cos(a), 384 + 0.7 * k * std::sin(a), 2, 2, {236, 236, 236, 255});
    }
    // Gear metal; the tyre's tread with grooves and its hub.
    engine.Rect(256, 256, 384, 384, metal);
    engine.Rect(256, 384, 384, 512, {24, 24, 26, 255});
    for (int32 y = 384; y < 512; y += 10)
        engine.Rect(270, y, 370, y + 2, {12, 12, 13, 255});
    engine.Rect(384, 384, 512, 512, {24, 24, 26, 255});
    engine.Ellipse(448, 448, 60, 60, {150, 152, 156, 255});
    engine.Ellipse(448, 448, 20, 20, {90, 92, 96, 255});
    engine.Grain(2, 71);
    out.Png(engine, "engine.png");
}

// The panel's face: a dark grey that the sunlit cockpit shows as a mid grey, with darker seams
// between the upper and lower rows of screens and either side of the lower row's middle.
void PanelPicture(writer& out)
{
    const rgba face{9, 9, 10, 255}, seam{4, 4, 5, 255};
    canvas panel(256, 256, 3, face);
    panel.Rect(0, 126, 256, 129, seam);
    panel.Rect(0, 0, 256, 3, seam);
    panel.Rect(100, 129, 103, 256, seam);
    panel.Rect(153, 129, 156, 256, seam);
    panel.Grain(1, 101);
    out.Png(panel, "panel.png");
}

// Matte black: no colour of its own and, as a reflection map, no reflection.
void Matte(writer& out) { out.Png(canvas(256, 256, 3, {0, 0, 0, 255}), "matte.png"); }

// A screen's own light before its texture animation paints it (outside views): a faint glow shading
// lighter toward the bottom, a bezel and a soft sheen across its upper half. Its
// rows run from the bottom up, as the screen's texture coordinates take a target's.
void ScreenPicture(writer& out, const screen_surface& screen, uint32 seed)
{
    const int32 n = screen.size;
    canvas picture(n, n, 3, {8, 10, 12, 255});
    for (int32 row = 0; row < n; ++row)
    {
        const int32 y = n - 1 - row;  // down from the screen's top
        const int32 shade = 6 + 10 * y / n;
        for (int32 x = 0; x < n; ++x)
        {
            const bool reflection = y < n / 2 && std::abs(x + y - n / 2) < n / 10;
            const int32 v = shade + (reflection ? 8 : 0);
            picture.Set(x, row, {Clamp(v), Clamp(v + 2), Clamp(v + 5), 255});
        }
    }
    const int32 bezel = std::max(4, n / 64);
    const rgba frame{36, 38, 42, 255};
    picture.Rect(0, 0, n, bezel, frame);
    picture.Rect(0, n - bezel, n, n, frame);
    picture.Rect(0, 0, bezel, n, frame);
    picture.Rect(n - bezel, 0, n, n, frame);
    picture.Grain(2, seed);
    out.Png(picture, (std::string(screen.texture) + ".png").c_str());
}

// Two seconds of a jet at idle: the fan's tone and its first overtone over a broad roar. Whole
// periods of both tones, so the sound loops without a click.
bool EngineSound(const std::string& folder)
{
    constexpr uint32 kCount = kSoundRate * 2;
    noise n(81);
    float64 low = 0, band = 0;
    std::string samples;
    for (uint32 i = 0; i < kCount; ++i)
    {
        const float64 t = float64(i) / kSoundRate;
        low += 0.04 * (n.Uniform() - low);
        band += 0.3 * (n.Uniform() - band);
        const float64 whine = 0.09 * std::sin(2 * M_PI * 2250 * t) + 0.05 * std::sin(2 * M_PI * 4500 * t + 0.7);
        PutSample16(samples, 1.3 * low + 0.25 * band + whine);
    }
    return WriteWave(folder + "engine.wav", 1, 16, samples);
}

// The cabin chime: two soft tones, high then low, each fading out.
bool ChimeSound(const std::string& folder)
{
    constexpr uint32 kCount = kSoundRate * 3 / 2;
    std::string samples;
    for (uint32 i = 0; i < kCount; ++i)
    {
        const float64 t = float64(i) / kSoundRate;
        float64 v = 0.5 * std::exp(-3.0 * t) * std::sin(2 * M_PI * 880 * t);
        if (t >= 0.5)
            v += 0.5 * std::exp(-3.0 * (t - 0.5)) * std::sin(2 * M_PI * 698.5 * (t - 0.5));
        PutSample16(samples, v);
    }
    return WriteWave(folder + "chime.wav", 1, 16, samples);
}

}  // namespace

bool sample_airliner::WriteGenerated(const std::string& folder)
{
    bool ok = WriteScene(folder);
    writer pictures{folder};
    Body(pictures);
    WingPicture(pictures);
    Glass(pictures);
    Engine(pictures);
    PanelPicture(pictures);
    Matte(pictures);
    uint32 seed = 91;
    for (const screen_surface& screen : kScreens)
        ScreenPicture(pictures, screen, seed++);
    ok = pictures.ok && ok;
    ok = EngineSound(folder) && ok;
    ok = ChimeSound(folder) && ok;
    return WriteDesktopAndMobileModel(folder + "model.zvc") && ok;
}
