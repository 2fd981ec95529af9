// The trainer's pictures, drawn by code: skin panels with rivets, stripes and the registration
// mark, the wing, glass, propeller, wheel and instrument panel, the Red repaint and a background.
#include "samples/sample_support.h"
#include "samples/sample_trainer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
using namespace sample_support;

// What the skin shows at each texel; every skin layer colours these codes its own way.
enum skin_feature : uint8
{
    kPlain,
    kUnderside,
    kStripe,
    kPanelLine,
    kRivet,
    kLetter,
    kCap
};

// 1024 x 1024: rows 0-767 wrap the fuselage (left side at the top edge, roof at 192, right side at
// 384, belly at 576), tail surfaces below, the end caps bottom right.
std::vector<uint8> SkinFeatures()
{
    constexpr int32 kSide = 1024;
    canvas map(kSide, kSide, 1, {kPlain, 0, 0, 0});
    map.Rect(0, 480, kSide, 672, {kUnderside, 0, 0, 0});
    map.Rect(0, 40, kSide, 64, {kStripe, 0, 0, 0});
    map.Rect(0, 320, kSide, 344, {kStripe, 0, 0, 0});
    map.Rect(0, 768 + 52, 512, 768 + 72, {kStripe, 0, 0, 0});
    map.Rect(0, 896 + 90, 512, 896 + 110, {kStripe, 0, 0, 0});
    for (int32 x = 70; x < kSide; x += 110)
        map.Rect(x, 0, x + 2, 768, {kPanelLine, 0, 0, 0});
    for (int32 y : {150, 240, 470, 690})
        map.Rect(0, y, kSide, y + 2, {kPanelLine, 0, 0, 0});
    for (int32 x = 64; x < 512; x += 128)
        map.Rect(x, 768, x + 2, kSide, {kPanelLine, 0, 0, 0});
    map.Rect(0, 895, 512, 897, {kPanelLine, 0, 0, 0});
    // Rivet rows beside every line.
    for (int32 x = 70; x < kSide; x += 110)
        for (int32 y = 6; y < 768; y += 12)
            map.Ellipse(x + 6.5, y + 0.5, 1.6, 1.6, {kRivet, 0, 0, 0});
    for (int32 y : {150, 240, 470, 690})
        for (int32 x = 4; x < kSide; x += 12)
            map.Ellipse(x + 0.5, y - 4.5, 1.6, 1.6, {kRivet, 0, 0, 0});
    map.Text(330, 86, "D-ZVTR", 8, {kLetter, 0, 0, 0});
    map.Text(330, 240 + 8, "D-ZVTR", 8, {kLetter, 0, 0, 0}, true);
    map.Rect(512, 768, kSide, kSide, {kUnderside, 0, 0, 0});
    map.Ellipse(896, 896, 110, 110, {kCap, 0, 0, 0});
    return map.bytes;
}

// One skin layer: every texel coloured by its feature, with grain of the given strength.
canvas SkinLayer(const std::vector<uint8>& features, uint32 channels, const rgba (&colours)[7], int32 grain,
                 uint32 seed)
{
    canvas out(1024, 1024, channels, colours[kPlain]);
    noise n(seed);
    for (uint32 y = 0; y < out.height; ++y)
        for (uint32 x = 0; x < out.width; ++x)
        {
            const rgba c = colours[features[size_t(y) * out.width + x]];
            const int32 g = grain ? n.Next(grain) : 0;
            out.Set(int32(x), int32(y), {Clamp(c.r + g), Clamp(c.g + g), Clamp(c.b + g), c.a});
        }
    return out;
}

void Skins(writer& out)
{
    const std::vector<uint8> features = SkinFeatures();
    // Colours of plain, underside, stripe, panel line, rivet, letter and cap texels.
    const rgba body[7] = {{236, 233, 224, 255}, {200, 203, 206, 255}, {22, 44, 118, 255}, {120, 120, 118, 255},
                          {170, 170, 165, 255}, {20, 24, 30, 255},    {60, 62, 66, 255}};
    const rgba red[7] = {{176, 24, 30, 255},  {150, 150, 155, 255}, {245, 245, 245, 255}, {96, 20, 22, 255},
                         {140, 40, 40, 255},  {245, 245, 245, 255}, {60, 62, 66, 255}};
    const rgba ambient[7] = {{255, 255, 255, 255}, {235, 235, 235, 255}, {255, 255, 255, 255}, {120, 120, 120, 255},
                             {210, 210, 210, 255}, {255, 255, 255, 255}, {200, 200, 200, 255}};
    const rgba bump[7] = {{128, 128, 128, 255}, {128, 128, 128, 255}, {132, 132, 132, 255}, {70, 70, 70, 255},
                          {210, 210, 210, 255}, {136, 136, 136, 255}, {128, 128, 128, 255}};
    const rgba specular[7] = {{96, 96, 96, 255},  {70, 70, 70, 255},    {170, 170, 170, 255}, {30, 30, 30, 255},
                              {140, 140, 140, 255}, {180, 180, 180, 255}, {220, 220, 220, 255}};
    out.Png(SkinLayer(features, 3, body, 3, 1), "body.png");
    out.Png(SkinLayer(features, 4, ambient, 2, 2), "body_ambient.png");
    out.Png(SkinLayer(features, 4, bump, 0, 3), "body_bump.png");
    out.Png(SkinLayer(features, 4, specular, 4, 4), "body_specular.png");
    out.Png(SkinLayer(features, 3, red, 3, 5), "Red/body.png");

    // Lit: the navigation lights on the wing roots and the tail cone, dark elsewhere.
    canvas lit(512, 512, 3, {0, 0, 0, 255});
    lit.Ellipse(40, 16, 14, 14, {255, 40, 30, 255});
    lit.Ellipse(40, 176, 14, 14, {40, 255, 80, 255});
    lit.Ellipse(6, 96, 10, 10, {255, 255, 240, 255});
    out.Png(lit, "body_illumination.png");
}

void Wing(writer& out)
{
    // Upper half the left wing, lower half the right; x runs along the chord from the trailing edge.
    canvas wing(1024, 1024, 3, {226, 228, 230, 255});
    noise n(11);
    for (uint32 y = 0; y < 1024; ++y)
        for (uint32 x = 0; x < 1024; ++x)
        {
            const int32 g = n.Next(3);
            wing.Set(int32(x), int32(y), {Clamp(226 + g), Clamp(228 + g), Clamp(230 + g), 255});
        }
    const rgba line{130, 132, 134, 255}, rivet{180, 182, 184, 255}, tip{176, 24, 30, 255};
    for (int32 y = 24; y < 1024; y += 64)
    {
        wing.Rect(0, y, 1024, y + 2, line);
        for (int32 x = 6; x < 1024; x += 14)
            wing.Ellipse(x + 0.5, y + 6.5, 1.6, 1.6, rivet);
    }
    for (int32 x : {300, 720})
        wing.Rect(x, 0, x + 3, 1024, line);
    // Ailerons in the outer halves, a walkway by the root.
    wing.Rect(0, 250, 190, 254, {60, 60, 62, 255});
    wing.Rect(186, 250, 190, 512, {60, 60, 62, 255});
    wing.Rect(0, 770, 190, 774, {60, 60, 62, 255});
    wing.Rect(186, 512, 190, 774, {60, 60, 62, 255});
    wing.Rect(300, 0, 720, 40, {48, 50, 52, 255});
    wing.Rect(300, 984, 720, 1024, {48, 50, 52, 255});
    wing.Rect(0, 470, 1024, 512, tip);
    wing.Rect(0, 512, 1024, 554, tip);
    wing.Text(360, 120, "D-ZVTR", 14, {22, 44, 118, 255});
    out.Bmp(wing, "wing.bmp");
}

void Glass(writer& out)
{
    canvas glass(256, 256, 3, {0, 0, 0, 255});
    canvas alpha(256, 256, 1, {0, 0, 0, 255});
    for (int32 y = 0; y < 256; ++y)
        for (int32 x = 0; x < 256; ++x)
        {
            const bool frame = x < 10 || y < 10 || x >= 246 || y >= 246 || (x >= 124 && x < 132);
            // A brighter streak across the pane, as a reflection.
            const bool streak = std::abs((x - y) - 40) < 14;
            glass.Set(x, y, frame ? rgba{52, 54, 58, 255} : rgba{Clamp(150 + y / 8), Clamp(180 + y / 8), 215, 255});
            const uint8 a = frame ? 255 : streak ? 130 : uint8(60 + (255 - y) / 16);
            alpha.Set(x, y, {a, a, a, 255});
        }
    out.Png(glass, "glass.png");
    out.Bmp(alpha, "glass_alpha.bmp");
}

void Propeller(writer& out)
{
    // Mapped as a circle onto the whole picture: three blades from the hub, yellow tips.
    constexpr float64 kCentre = 256, kRadius = 256;
    canvas prop(512, 512, 4, {0, 0, 0, 0});
    for (int32 y = 0; y < 512; ++y)
        for (int32 x = 0; x < 512; ++x)
        {
            const float64 dx = x + 0.5 - kCentre, dy = y + 0.5 - kCentre;
            const float64 r = std::sqrt(dx * dx + dy * dy) / kRadius;
            if (r > 0.98)
                continue;
            const float64 angle = std::atan2(dy, dx);
            float64 off = 1e9;
            for (int32 blade = 0; blade < 3; ++blade)
            {
                const float64 d = std::remainder(angle - blade * 2 * M_PI / 3, 2 * M_PI);
                off = std::min(off, std::fabs(d) * r * kRadius);
            }
            // Blade half-width in pixels: broad at a third of the radius, narrow at root and tip.
            const float64 half = 6 + 18 * std::sin(std::min(1.0, r) * M_PI) * (1.0 - 0.4 * r);
            if (r < 0.16)
                prop.Set(x, y, {70, 72, 76, 255});
            else if (off < half)
                prop.Set(x, y, r > 0.88 ? rgba{240, 200, 20, 255} : rgba{28, 28, 30, 255});
        }
    out.Tif(prop, "prop.tif");
}

void WheelPicture(writer& out)
{
    canvas wheel(1024, 1024, 3, {26, 26, 28, 255});
    // Tread on the left half: zigzag grooves around the tyre.
    for (int32 y = 0; y < 1024; ++y)
        for (int32 x = 0; x < 512; ++x)
        {
            const int32 phase = (y + std::abs(x - 256) / 2) % 48;
            if (phase < 8 && x > 60 && x < 452)
                wheel.Set(x, y, {12, 12, 13, 255});
            if (x < 30 || x >= 482)
                wheel.Set(x, y, {40, 40, 42, 255});
        }
    // Hub on the right half, a circle mapped onto 512 x 1024.
    const float64 cx = 768, cy = 512;
    wheel.Ellipse(cx, cy, 256 * 0.95, 512 * 0.95, {34, 34, 36, 255});
    wheel.Ellipse(cx, cy, 256 * 0.62, 512 * 0.62, {170, 172, 176, 255});
    wheel.Ellipse(cx, cy, 256 * 0.62, 512 * 0.62, {110, 112, 116, 255}, 10);
    wheel.Ellipse(cx, cy, 256 * 0.2, 512 * 0.2, {90, 92, 96, 255});
    for (int32 k = 0; k < 5; ++k)
    {
        const float64 a = 2 * M_PI * k / 5;
        wheel.Ellipse(cx + 256 * 0.32 * std::cos(a), cy + 512 * 0.32 * std::sin(a), 9, 18, {50, 50, 54, 255});
    }
    out.Png(wheel, "wheel.png");
}

void PanelPicture(writer& out)
{
    canvas panel(256, 256, 3, {46, 48, 50, 255});
    panel.Rect(0, 0, 256, 22, {30, 31, 33, 255});
    const rgba white{235, 235, 230, 255}, face{16, 16, 18, 255};
    for (int32 row = 0; row < 2; ++row)
        for (int32 column = 0; column < 3; ++column)
        {
            const float64 cx = 44 + column * 84, cy = 80 + row * 100, radius = 36;
            panel.Ellipse(cx, cy, radius, radius, face);
            panel.Ellipse(cx, cy, radius, radius, {120, 122, 126, 255}, 3);
            for (int32 tick = 0; tick < 12; ++tick)
            {
                const float64 a = 2 * M_PI * tick / 12;
                panel.Line(cx + 0.72 * radius * std::cos(a), cy + 0.72 * radius * std::sin(a),
                           cx + 0.88 * radius * std::cos(a), cy + 0.88 * radius * std::sin(a), 0.8, white);
            }
            const float64 needle = 0.7 + 0.9 * (row * 3 + column);
            panel.Line(cx, cy, cx + 0.7 * radius * std::cos(needle), cy + 0.7 * radius * std::sin(needle), 1.0,
                       {250, 120, 20, 255});
        }
    panel.Text(92, 6, "D-ZVTR", 2, white);
    out.Png(panel, "panel.png");
}

void Background(writer& out)
{
    // Sky over a horizon at two thirds, distant hills, then fields.
    constexpr int32 kSide = 2048, kHorizon = 1300;
    canvas sky(kSide, kSide, 3, {0, 0, 0, 255});
    noise n(21);
    for (int32 y = 0; y < kSide; ++y)
        for (int32 x = 0; x < kSide; ++x)
        {
            const float64 hill = kHorizon - 40 - 30 * std::sin(x * 0.004) - 18 * std::sin(x * 0.011 + 1.3);
            rgba c;
            if (y < hill)
            {
                const float64 t = float64(y) / kHorizon;
                c = {Clamp(int32(70 + 120 * t)), Clamp(int32(120 + 90 * t)), Clamp(int32(200 + 35 * t)), 255};
            }
            else if (y < kHorizon)
                c = {96, 118, 104, 255};
            else
            {
                const int32 field = ((x + (y - kHorizon) * 3) / 160 + (y - kHorizon) / 90) % 3;
                const int32 g = n.Next(6);
                const int32 shade = (y - kHorizon) / 16;
                c = field == 0   ? rgba{Clamp(70 + g), Clamp(110 + shade + g), Clamp(50 + g), 255}
                    : field == 1 ? rgba{Clamp(120 + g), Clamp(130 + shade + g), Clamp(60 + g), 255}
                                 : rgba{Clamp(90 + g), Clamp(96 + shade + g), Clamp(44 + g), 255};
            }
            sky.Set(x, y, c);
        }
    out.Bmp(sky, "background.bmp");
}
}  // namespace

bool sample_trainer::WritePictures(const std::string& folder)
{
    writer out{folder};
    Skins(out);
    Wing(out);
    Glass(out);
    Propeller(out);
    WheelPicture(out);
    PanelPicture(out);
    Background(out);
    return out.ok;
}
