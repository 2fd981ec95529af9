#pragma once
// The 2-D painter of the user interface and the cockpit screens. Primitives are given in canvas
// units under a stack of drawing states (transform, alpha, convex clip region); they become
// textured, coloured triangles in one vertex list that is handed to the renderer as one indexed
// draw per batch. Edges and glyphs take their coverage from one alpha atlas, so shapes and text
// share batches.
#include "foundation/zvslist.h"
#include "foundation/zvstring.h"
#include "renderer/zvrenderer.h"
#include "scene_data/zvtexture.h"

#include <memory>

class zvshader_paint;
class zvshader_paint2;
class zvpaint_command_list;

// The painter's vertex is the renderer's layout 5: position, alpha-atlas u v and colour-texture
// u v, gradient band u and position v, colour bytes.
using zvpaint_vertex = zvrenderer_vertex_paint;

// A local point with its alpha-atlas coordinate.
struct zvpaint_point
{
    float32 x = 0;
    float32 y = 0;
    float32 u = 0;
    float32 v = 0;
};

// A corner of the clip polygon in transformed units and the outward normal of the edge that
// starts at it.
struct zvpaint_clip_vertex
{
    float32 x = 0;
    float32 y = 0;
    float32 nx = 0;
    float32 ny = 0;
};

// Up to 72 points (x, y pairs) of a closed or open outline; further points are dropped.
struct zvpaint_point_list
{
    static constexpr uint32 kMaxPoints = 72;

    float32 points[2 * kMaxPoints] = {};
    uint32 count = 0;

    void Add(float32 x, float32 y)
    {
        if (count >= kMaxPoints)
            return;
        points[2 * count] = x;
        points[2 * count + 1] = y;
        ++count;
    }
};

struct zvpaint_state
{
    static constexpr uint32 kMaxClipVertices = 8;

    // Column-major 3 x 3; a local point maps to (m0 x + m3 y + m6, m1 x + m4 y + m7).
    float32 transform[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float32 scale = 1;
    float32 alpha = 1;
    uint8 clip = 0;
    uint32 clip_count = 0;
    zvpaint_clip_vertex clip_vertices[kMaxClipVertices];
};

struct zvpaint_gradient_stop
{
    float32 colour[4] = {1, 1, 1, 1};
    float32 position = 0;
};

// The gradient part of a style; the painter's gradient cache keeps copies of it.
struct zvpaint_gradient
{
    static constexpr uint32 kMaxStops = 4;

    uint32 stop_count = 0;
    zvpaint_gradient_stop stops[kMaxStops];
    int32 band = 0;
    uint8 changed = 0;
    uint8 on = 0;
    float32 origin[2] = {0, 0};
    // The line's direction divided by its squared length.
    float32 direction[2] = {0.002f, 0};
    float32 band_coordinate = 0;
};

// The brush: colour, texture with its mapping, gradient, font and shader.
class zvpaint_style
{
public:
    zvpaint_style() = default;

    void SetColor(const float32 (&rgba)[4]);
    void SetColor(float32 red, float32 green, float32 blue, float32 alpha);
    const float32 (&GetColor() const)[4] { return colour; }
    void SetFont(int32 index) { font = index; }
    void SetShader(uint32 selection) { shader = selection; }
    // Stops come in ascending position; a fifth one is dropped but still marks the ramp changed.
    void AddGradientStop(float32 position, const float32 (&rgba)[4]);
    void EnableGradient() { gradient.on = 1; }
    // Empty names do nothing; queued loads go through the renderer's upload queue.
    void LoadTexture(const zvstring& file_name, bool queued);

    zvtexture texture;  // empty: the painter's default colour texture
    // Origin x, y and scale x, y of the colour-texture coordinates of local points.
    float32 mapping[4] = {0, 0, 0, 0};
    float32 colour[4] = {1, 1, 1, 1};
    zvpaint_gradient gradient;
    int32 font = 0;
    uint32 shader = 0;  // 0 paint, 1 paint2
};

struct zvpaint_glyph
{
    float32 advance = 0;  // font pixels
    float32 u_left = 0;
    float32 v_top = 0;
    float32 u_right = 0;
    float32 v_bottom = 0;
};

struct zvpaint_font
{
    float32 height = 0;  // font pixels
    float32 scale = 1;
    zvslist<zvpaint_glyph> glyphs;  // indexed by code unit
};

class zvpaint
{
public:
    static constexpr int32 kStackDepth = 16;
    static constexpr int64 kBatchVertices = 32768;
    static constexpr int32 kAtlasSize = 1024;
    static constexpr int32 kAtlasLevels = 11;
    static constexpr int32 kFontLevels = 8;
    static constexpr int32 kGradientSize = 256;
    static constexpr int32 kGradientBands = 32;
    static constexpr int32 kGradientBandWidth = 8;
    static constexpr int32 kMaxTextUnits = 256;
    // Atlas coordinates: a solid texel (255), and the inside and outside texels between which
    // anti-aliased edges ramp (the solid block of columns 16 to 31, rows 0 to 15).
    static constexpr float32 kSolidU = 0;
    static constexpr float32 kSolidV = 0;
    static constexpr float32 kEdgeU = 24.0f / 1024.0f;
    static constexpr float32 kEdgeInsideV = 15.0f / 1024.0f;
    static constexpr float32 kEdgeOutsideV = 17.0f / 1024.0f;

    // The language text has no effect. A recording painter (record flag) makes no renderer call
    // while painting: its calls go to a command list that ReplayCommands runs later.
    zvpaint(const zvstring& language, bool record);
    zvpaint(const zvpaint&) = delete;
    zvpaint& operator=(const zvpaint&) = delete;
    ~zvpaint();

    // ---- canvas, viewport and target (each empties the stack and resets alpha and clip)
    void SetCanvasSize(float32 width, float32 height);
    void SetViewport(float64 x, float64 y, float64 width, float64 height);
    void SetViewportFloat(float32 x, float32 y, float32 width, float32 height);
    void UpdateViewport();
    void BeginTarget(zvrenderer_common_uniforms* target_view, const zvrenderer_viewport& record);
    void ApplyProjection();
    void SetOrthoProjection();
    void RestoreProjection() { ApplyProjection(); }
    void Flush() { FlushBatch(); }
    uint64 GetBatchCount() const { return batch_count; }
    uint64 GetVertexTotal() const { return vertex_total; }

    // ---- state stack; a push refused because the stack is full makes its Pop do nothing
    bool Push();
    void PushAlpha(float32 a);
    void PushTranslate(float32 x, float32 y);
    void PushRotate(float32 angle);
    void PushScale(float32 s);
    void PushClipRect(float32 x, float32 y, float32 w, float32 h);
    void Pop();
    int32 GetStackCount() const { return stack_count; }
    const zvpaint_state& GetState() const { return state; }
    // Transformed units of a local point.
    void Transform(float32 x, float32 y, float32& out_x, float32& out_y) const;

    // ---- style (zvpaint_style.cpp)
    void SetColor(const float32 (&rgba)[4]) { style.SetColor(rgba); }
    void SetColor(float32 red, float32 green, float32 blue, float32 alpha) { style.SetColor(red, green, blue, alpha); }
    void SelectStyle(zvpaint_style& selected);
    void SetGradientLine(float32 x0, float32 y0, float32 x1, float32 y1, zvpaint_style& target_style);
    void ResetTextureMapping();
    // Colour bytes of a colour under the current alpha factors.
    void ColourBytes(const float32 (&rgba)[4], uint8 (&out)[4]) const;
    // The 8 x 256 RGBA ramp of a gradient (8192 bytes).
    static void BuildGradientRamp(const zvpaint_gradient& gradient, uint8* pixels);

    // ---- building blocks of the primitives
    void EmitQuad(const zvpaint_point& a, const zvpaint_point& b, const zvpaint_point& c, const zvpaint_point& d,
                  const uint8 (&colour)[4], const zvpaint_style& used);
    void EmitTriangle(const zvpaint_point& a, const zvpaint_point& b, const zvpaint_point& c,
                      const uint8 (&colour)[4], const zvpaint_style& used);
    void AddQuad(const zvpaint_vertex& a, const zvpaint_vertex& b, const zvpaint_vertex& c, const zvpaint_vertex& d);
    void AddTriangle(const zvpaint_vertex& a, const zvpaint_vertex& b, const zvpaint_vertex& c);
    void AppendVertex(const zvpaint_vertex& vertex);
    void FlushBatch();
    // One batch with the painter's render state; selection 1 samples colour and gradient only.
    static void DrawPaintBatch(zvrenderer& renderer, zvrenderer_common_uniforms* target_view, zvshader* material,
                               uint32 selection, const zvtexture& colour, const zvtexture& alpha,
                               const zvtexture& gradient, const zvslist<uint16>& batch_indices,
                               const zvslist<zvpaint_vertex>& batch_vertices);
    // True when an active clip region is empty: primitives then draw nothing.
    bool IsClippedAway() const { return state.clip != 0 && state.clip_count == 0; }

    // ---- lines and polylines (zvpaint_lines.cpp); points are x, y pairs, widths local units
    void Line(float32 x0, float32 y0, float32 x1, float32 y1, float32 width);
    void LineStyled(float32 x0, float32 y0, float32 x1, float32 y1, float32 width, zvpaint_style& used);
    void Polyline(const float32* points, uint32 count, float32 width);
    void PolylineStyled(const float32* points, uint32 count, float32 width, zvpaint_style& used);
    // Does not select the style itself.
    void PolylineThinStyled(const float32* points, uint32 count, float32 width, zvpaint_style& used);
    void PolylineWideStyled(const float32* points, uint32 count, float32 width, zvpaint_style& used);
    // Items of four floats {x, y, nx, ny}; segments join items 0-1, 2-3, ... The caller selects
    // the style. Thin profiles only.
    void LineListStyled(const float32* items, uint32 count, float32 width, zvpaint_style& used);

    // ---- filled shapes (zvpaint_shapes.cpp)
    void FillRect(float32 x, float32 y, float32 w, float32 h);
    void FillRectStyled(float32 x, float32 y, float32 w, float32 h, zvpaint_style& used);
    // Maps texture coordinates (u, v) to (x, y) and (u + tw, v + th) to (x + w, y + h) in the
    // style (the mapping stays), then fills the rectangle.
    void TextureRect(float32 x, float32 y, float32 w, float32 h, float32 u, float32 v, float32 tw, float32 th,
                     zvpaint_style& used);
    void FillRoundedRect(float32 x, float32 y, float32 w, float32 h, float32 radius);
    void FillRoundedRectStyled(float32 x, float32 y, float32 w, float32 h, float32 radius, zvpaint_style& used);
    // Corners counter-clockwise; clockwise triangles are culled.
    void FillTriangle(float32 x0, float32 y0, float32 x1, float32 y1, float32 x2, float32 y2);
    void FillTriangleStyled(float32 x0, float32 y0, float32 x1, float32 y1, float32 x2, float32 y2,
                            zvpaint_style& used);
    void FillCircle(float32 cx, float32 cy, float32 radius, zvpaint_style& used);
    // A ring sector from angle0 to angle1 (radians, angle1 > angle0).
    void ArcBand(float32 cx, float32 cy, float32 radius, float32 width, float32 angle0, float32 angle1);
    void ArcBandStyled(float32 cx, float32 cy, float32 radius, float32 width, float32 angle0, float32 angle1,
                       zvpaint_style& used);

    // ---- outlines and arcs (zvpaint_outlines.cpp)
    void Polygon(const float32* points, uint32 count, float32 width);
    void PolygonStyled(const float32* points, uint32 count, float32 width, zvpaint_style& used);
    void PolygonWideStyled(const float32* points, uint32 count, float32 width, zvpaint_style& used);
    void Rect(float32 x, float32 y, float32 w, float32 h, float32 width);
    void Circle(float32 cx, float32 cy, float32 radius, float32 width);
    // Dashes and gaps of one step each, about dash_length long; thin widths only.
    void Arc(float32 cx, float32 cy, float32 radius, float32 width, float32 dash_length, float32 angle0,
             float32 angle1);
    void EllipseArc(float32 cx, float32 cy, float32 radius_x, float32 ratio, float32 width, float32 angle0,
                    float32 angle1, zvpaint_style& used);

    // ---- command list (zvpaint_commands.cpp)
    // Runs the recorded renderer calls in order and empties the list; true when something drew.
    // A painter that draws directly answers false.
    bool ReplayCommands();

    // ---- clip region (zvpaint_clip.cpp)
    void CutClipPolygon(float32 point_x, float32 point_y, float32 normal_x, float32 normal_y);
    void ClipTriangle(const zvpaint_vertex& a, const zvpaint_vertex& b, const zvpaint_vertex& c, uint32 first_edge);
    static zvpaint_vertex InterpolateVertex(float32 distance_a, float32 distance_b, const zvpaint_vertex& a,
                                            const zvpaint_vertex& b);

    // ---- alpha atlas and text (zvpaint_text.cpp)
    // Level 0 shapes of the atlas and its mip chain (levels 1 to 10), without fonts.
    static void BuildAlphaShapes(zvslist<uint8>& pixels);
    void BuildAlphaTexture();
    // Places the font image in the atlas region at (x, y) of the given size, clipped to it, in
    // levels 0 to 7, and appends its entry; false when the file did not load (the entry is empty).
    bool LoadFont(const zvstring& file_name, zvslist<uint8>& pixels, int32 x, int32 y, float32 scale,
                  int32 region_width, int32 region_height);
    void Text(float32 x, float32 y, const zvstring& text, float32 size, int32 alignment);
    void TextStyled(float32 x, float32 y, const zvstring& text, float32 size, int32 alignment,
                    zvpaint_style& used);
    int32 TextLines(float32 x, float32 y, const zvstring& text, float32 size, int32 alignment);
    float32 TextWidth(const zvstring& text, float32 size) const;
    void TextSize(const zvstring& text, float32 size, float32& width, float32& height) const;
    void DrawGlyphs(const zvpaint_font& font, float32 factor, float32 x, float32 y, const zvstring& text,
                    const float32 (&transform)[9], int32 maximum, zvpaint_style& used);
    const zvslist<zvpaint_font>& GetFonts() const { return fonts; }

    // ---- members, in this order
    float32 canvas_width = 512;
    float32 canvas_height = 512;
    float32 viewport_x = 0;
    float32 viewport_y = 0;
    float32 viewport_width = 1;
    float32 viewport_height = 1;
    float32 frame_width = 1;
    float32 frame_height = 1;
    float32 target_width = 512;
    float32 target_height = 512;
    float32 target_aspect = 1;
    float32 pixel_size = 1.0f / 512.0f;
    zvpaint_command_list* commands = nullptr;  // owned; only with the record flag
    zvslist<zvpaint_font> fonts;
    zvrenderer_common_uniforms* view = nullptr;
    std::unique_ptr<zvshader_paint> shader_paint;
    std::unique_ptr<zvshader_paint2> shader_paint2;
    uint32 shader_selection = 0;
    zvtexture colour_texture;
    // A holder of the texture the pending batch samples, so a style may go before the flush.
    zvtexture batch_texture;
    zvtexture alpha_texture;
    zvtexture gradient_texture;
    zvslist<zvpaint_gradient> gradient_cache;
    zvslist<zvpaint_vertex> vertices;
    zvslist<uint16> indices;
    zvpaint_style style;
    zvpaint_state state;
    float32 base_transform[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    int32 stack_count = 0;
    zvpaint_state stack[kStackDepth];
    float32 global_alpha = 1;
    const zvtexturevalue* current_texture_value = nullptr;
    uint64 batch_count = 0;
    uint64 vertex_total = 0;
    zvstring scratch;
    uint64 raster_mode = 0;  // nothing sets it
    zvslist<uint8> raster_pixels;

private:
    // Adds a quad directly, or its two triangles through the clip region.
    void SubmitQuad(const zvpaint_vertex& a, const zvpaint_vertex& b, const zvpaint_vertex& c,
                    const zvpaint_vertex& d);
    zvpaint_vertex MakeVertex(const zvpaint_point& point, const uint8 (&colour)[4], const zvpaint_style& used) const;
    // Gradient u and v of a vertex at transformed (x, y).
    static void GradientCoordinates(const zvpaint_style& used, float32 x, float32 y, float32& u, float32& v);
    void CreateGradientTexture();
    // The band of the gradient's ramp: found in the cache or built and uploaded; 0 when full.
    int32 FindGradientBand(const zvpaint_gradient& gradient);
    // The style's font, or font 0; null when it cannot draw (no glyphs or no height).
    const zvpaint_font* FontOf(const zvpaint_style& used) const;
    static float32 MeasureUnits(const zvpaint_font& font, const char16_t* units, int64 count);
    void PostMultiply(const float32 (&m)[9]);

    int32 refused_pushes = 0;
    zvslist<uint8> ramp_pixels;  // the last ramp uploaded
};
