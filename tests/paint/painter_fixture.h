#pragma once
// A painter on the recording renderer, built in the test's folder with fonts of the test's own
// (fontdisplay, fonthelp and segment; no hud) and the program's default colour texture.
#include "paint/zvpaint.h"
#include "zvtest_renderer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace painter_test
{
// Line height of the test's fontdisplay; 'A' advances 6 font pixels, 'B' 8, every other code 5.
constexpr int32 kFontHeight = 10;
constexpr int32 kAdvanceA = 6;
constexpr int32 kAdvanceB = 8;
constexpr int32 kAdvanceOther = 5;

// Writes a font through the engine's own writer: a width x height image (every texel the ink
// value, or row k holding k when ramp is set) and glyphs 32..126 with the advances above.
void WriteFont(const std::string& path, int32 height, uint32 width, uint32 image_height, uint8 ink, bool ramp);
// texture/ in the current folder with the test fonts and paint_color.qtx; without_fonts leaves
// the fonts out.
void PrepareFolder(bool without_fonts);
// Vertices of every DrawImmediatePaint recorded so far.
std::vector<zvpaint_vertex> DrawnVertices(recording_renderer& renderer);
std::vector<zvpaint_vertex> VerticesOf(const zvtest_renderer_call& call);
// Every field equal (the clip corners up to the count).
bool SameState(const zvpaint_state& a, const zvpaint_state& b);
}  // namespace painter_test

class painter_fixture : public testing::Test
{
protected:
    void SetUp() override { Start(false); }
    void TearDown() override;
    // A fresh painter begun on a 1024 x 512 target.
    void Start(bool without_fonts);
    void Begin(int32 width, int32 height);
    // Copies the program's moving-map symbols "symbol_<name>.qtx" into the painter's texture folder.
    static void AddSymbolTextures(std::initializer_list<const char*> names);
    // A quad of the current style's colour over the local rectangle, with the solid atlas texel.
    void FillRect(float32 x, float32 y, float32 w, float32 h, zvpaint_style& used);
    void FillTriangle(const float32 (&points)[6]);
    std::vector<zvpaint_vertex> Drawn() { return painter_test::DrawnVertices(*renderer); }
    size_t DrawCount() { return renderer->Recorded("DrawImmediatePaint").size(); }

    recording_renderer* renderer = nullptr;
    std::unique_ptr<zvpaint> painter;
};
