// The painter's core: construction, canvas and viewport, target and projection, the state stack,
// and the vertex and batch model.
#include "paint/zvpaint.h"

#include "paint/zvpaint_commands.h"

#include "foundation/zvlog.h"
#include "renderer/zvrenderer_uniforms.h"
#include "renderer/zvshader_materials.h"
#include "scene_data/zvxgl_lists.h"

#include <cmath>
#include <cstdint>

namespace
{
// Vertices after which a quad (4) or a triangle (3) would pass the 16-bit batch.
constexpr int64 kQuadFlushAt = zvpaint::kBatchVertices - 4;
// With flushes at 32764 and 32765 vertices, a batch never passes 32767 vertices, so every index
// fits a uint16.
constexpr int64 kTriangleFlushAt = zvpaint::kBatchVertices - 3;

// Marks "no texture selected yet", so that the first style selection always starts a batch.
const zvtexturevalue* const kNoTexture = reinterpret_cast<const zvtexturevalue*>(UINTPTR_MAX);
}  // namespace

// Builds both shaders and the gradient and alpha textures at once; only a recording painter gets a
// command list.
zvpaint::zvpaint(const zvstring& language, bool record)
{
    (void)language;
    if (record)
        commands = new zvpaint_command_list;
    current_texture_value = kNoTexture;
    zvxgl_lists::Reserve(vertices, uint64(kBatchVertices));
    zvxgl_lists::Reserve(indices, uint64(kBatchVertices));
    zvxgl_lists::Reserve(gradient_cache, uint64(kGradientBands));
    colour_texture = zvtexture::Load(zvstring("texture/paint_color"), 0, 1, 1, 16.0f, 0, false);
    shader_paint = std::make_unique<zvshader_paint>();
    shader_paint2 = std::make_unique<zvshader_paint2>();
    shader_paint->Build();
    shader_paint2->Build();
    CreateGradientTexture();
    BuildAlphaTexture();
    // The default brush is opaque white.
    style.SetColor(1, 1, 1, 1);
}

zvpaint::~zvpaint()
{
    // A direct painter holds null here, and deleting null does nothing.
    delete commands;
}

void zvpaint::SetCanvasSize(float32 width, float32 height)
{
    canvas_width = width;
    canvas_height = height;
    // Like every viewport change, this goes through UpdateViewport and so empties the state stack.
    UpdateViewport();
}

void zvpaint::SetViewport(float64 x, float64 y, float64 width, float64 height)
{
    SetViewportFloat(float32(x), float32(y), float32(width), float32(height));
}

void zvpaint::SetViewportFloat(float32 x, float32 y, float32 width, float32 height)
{
    viewport_x = x;
    viewport_y = y;
    viewport_width = width;
    viewport_height = height;
    UpdateViewport();
}

void zvpaint::UpdateViewport()
{
    // Pending pushes are dropped, not popped: a later Pop on the empty stack does nothing.
    stack_count = 0;
    refused_pushes = 0;
    state.alpha = 1;
    state.clip = 0;
    state.clip_count = 0;
    // Both axes take the horizontal scale; the canvas height does not enter.
    const float32 s = viewport_width / canvas_width;
    const float32 m[9] = {s, 0, 0, 0, s, 0, viewport_x, viewport_y, 1};
    for (int32 k = 0; k < 9; ++k)
        state.transform[k] = m[k];
    state.scale = s;
    // Size of one target pixel in canvas units: transformed units per pixel times canvas units per
    // transformed unit. After BeginTarget on an 800-pixel-wide target this is 1 / 800 x 1 / 1 =
    // 0.00125.
    pixel_size = (frame_width / target_width) * canvas_width / viewport_width;
}

void zvpaint::BeginTarget(zvrenderer_common_uniforms* target_view, const zvrenderer_viewport& record)
{
    view = target_view;
    // Sizes under 1 become 1, so pixel_size never divides by zero.
    const float32 w = record.width > 1 ? float32(record.width) : 1.0f;
    const float32 h = record.height > 1 ? float32(record.height) : 1.0f;
    frame_width = 1;
    frame_height = std::fabs(record.aspect);
    viewport_x = 0;
    viewport_y = 0;
    viewport_width = 1;
    viewport_height = record.aspect;
    target_width = w;
    target_height = h;
    target_aspect = record.aspect;
    UpdateViewport();
    // One canvas unit is the target's width; y runs from 0 at the bottom to aspect at the top.
    canvas_width = 1;
    canvas_height = record.aspect;
    // With canvas and viewport both 1 wide, s is 1: the state transform is the identity at offset
    // (0, 0) and pixel_size is 1 / target width.
    UpdateViewport();
    // A recording painter queues the viewport. A direct one in raster mode 0 sets it on the
    // current renderer if there is one. Otherwise nothing is sent.
    if (commands)
    {
        zvpaint_command_viewport& command = commands->AddViewport();
        command.view = view;
        command.record = record;
    }
    else if (raster_mode == 0)
        if (zvrenderer* renderer = zvrenderer::Current())
            renderer->SetViewport(view, record);
    ApplyProjection();
    // Applied in AppendVertex with each position taken as (x, y, 1): x and y pass through and z
    // becomes -1, the depth at which the frustum of ApplyProjection spans x 0 to 1 and y 0 to
    // aspect.
    const float32 base[9] = {1, 0, 0, 0, 1, 0, 0, 0, -1};
    for (int32 k = 0; k < 9; ++k)
        base_transform[k] = base[k];
    // Zero mapping scales give every vertex colour-texture coordinate (0, 0) until a style sets a
    // mapping.
    for (float32& value : style.mapping)
        value = 0;
    // The batch statistics count per target.
    batch_count = 0;
    vertex_total = 0;
}

void zvpaint::ApplyProjection()
{
    zvrenderer* renderer = zvrenderer::Current();
    // Nothing to do in raster mode, or when there is neither a renderer nor a command list.
    if (raster_mode != 0 || (!renderer && !commands))
        return;
    // A frustum with left 0, right 0.001, bottom 0, top 0.001 x aspect: at z = -1 it spans x 0 to 1
    // and y 0 to aspect.
    const float64 n = 0.001;
    const float64 f = 1000;
    const float64 aspect = target_aspect;
    zvmatrix4d projection;
    // Frustum terms: 2n / (r - l) = 2, 2n / (t - b) = 2 / aspect, and (r + l) / (r - l) = (t + b)
    // / (t - b) = 1. At z = -1 (w = 1), x 0 gives clip x 2 x 0 - 1 = -1, x 1 gives +1, and y
    // aspect gives 2 / aspect x aspect - 1 = +1.
    projection.m[0] = 2;
    projection.m[5] = 2 / aspect;
    projection.m[8] = 1;
    projection.m[9] = aspect * (1 / aspect);
    // Depth terms for near 0.001 and far 1000; m[11] = -1 makes w equal to -z.
    projection.m[10] = -(f + n) / (f - n);
    projection.m[11] = -1;
    projection.m[14] = -2 * f * n / (f - n);
    // A recording painter stores the matrix and returns; only the direct path also resets the
    // renderer's modelview to identity.
    if (commands)
    {
        zvpaint_command_projection& command = commands->AddProjection();
        command.view = view;
        command.orthographic = 0;
        command.matrix = projection;
        return;
    }
    renderer->SetProjection(view, projection);
    renderer->SetModelviewMatrix(view, zvmatrix4d::Identity());
}

void zvpaint::SetOrthoProjection()
{
    // Pending vertices are drawn under the projection they were built for before it changes; this
    // flush happens even in raster mode.
    FlushBatch();
    if (raster_mode != 0)
        return;
    if (commands)
    {
        zvpaint_command_projection& command = commands->AddProjection();
        command.view = view;
        command.orthographic = 1;
        // Same bounds as the direct path below: x 0 to 1, y 0 to aspect, depth -1000 to 1000.
        command.left = 0;
        command.right = 1;
        command.bottom = 0;
        command.top = target_aspect;
        command.near_plane = -1000;
        command.far_plane = 1000;
        return;
    }
    zvrenderer* renderer = zvrenderer::Current();
    if (!renderer)
        return;
    zvmatrix4d projection;
    renderer->MakeProjection(view, projection, 0, 1, 0, target_aspect, -1000, 1000);
    renderer->SetModelviewMatrix(view, zvmatrix4d::Identity());
}

bool zvpaint::Push()
{
    if (stack_count >= kStackDepth)
    {
        // Writing past the stack would overwrite the painter; the matching Pop does nothing.
        ++refused_pushes;
        zvlog::Print(true, "zvpaint", "state stack full (%d entries), push refused\n", int32(kStackDepth));
        return false;
    }
    // The whole state, clip polygon included, is saved, so Pop restores it as a unit.
    stack[stack_count++] = state;
    return true;
}

void zvpaint::PushAlpha(float32 a)
{
    // Alpha changes only when the push was taken, because the Pop matching a refused push restores
    // nothing; PushTranslate, PushRotate and PushScale follow the same rule.
    if (Push())
        state.alpha *= a;
}

// Sets transform = transform x m (column-major), so m acts on local points first. Example: after
// PushScale(2), PushTranslate(3, 4) sends local (0, 0) to (3, 4), then to (6, 8), then through the
// earlier transform.
void zvpaint::PostMultiply(const float32 (&m)[9])
{
    const float32* t = state.transform;
    float32 r[9];
    for (int32 column = 0; column < 3; ++column)
        for (int32 row = 0; row < 3; ++row)
            r[3 * column + row] = t[row] * m[3 * column] + t[3 + row] * m[3 * column + 1] +
                                  t[6 + row] * m[3 * column + 2];
    for (int32 k = 0; k < 9; ++k)
        state.transform[k] = r[k];
}

void zvpaint::PushTranslate(float32 x, float32 y)
{
    if (!Push())
        return;
    const float32 m[9] = {1, 0, 0, 0, 1, 0, x, y, 1};
    PostMultiply(m);
}

void zvpaint::PushRotate(float32 angle)
{
    if (!Push())
        return;
    const float32 c = std::cos(angle);
    const float32 s = std::sin(angle);
    // Column-major rotation: x' = c x - s y and y' = s x + c y, so an angle of pi / 2 takes (1, 0)
    // to (0, 1).
    const float32 m[9] = {c, s, 0, -s, c, 0, 0, 0, 1};
    PostMultiply(m);
}

void zvpaint::PushScale(float32 s)
{
    if (!Push())
        return;
    const float32 m[9] = {s, 0, 0, 0, s, 0, 0, 0, 1};
    PostMultiply(m);
    // scale is the product of the uniform scales, starting from the viewport scale: a viewport
    // scale of 0.5 and PushScale(3) give 1.5.
    state.scale *= s;
}

void zvpaint::Pop()
{
    // Refused pushes are the newest, so their Pops come first. Example: with 16 entries, two
    // refused pushes are undone by two Pops that only count down, and the third Pop restores entry
    // 15.
    if (refused_pushes > 0)
    {
        --refused_pushes;
        return;
    }
    if (stack_count > 0)
        state = stack[--stack_count];
}

void zvpaint::Transform(float32 x, float32 y, float32& out_x, float32& out_y) const
{
    // Affine only: the third row of the matrix is not used.
    const float32* m = state.transform;
    out_x = m[0] * x + m[3] * y + m[6];
    out_y = m[1] * x + m[4] * y + m[7];
}

// u picks the ramp's band in the gradient texture. v is the projection on the gradient line, 0 at
// its origin and 1 at its end, because direction is stored divided by the squared length. Example:
// a line from (0, 0) to (500, 0) stores (0.002, 0), so x 250 gives v 0.5.
void zvpaint::GradientCoordinates(const zvpaint_style& used, float32 x, float32 y, float32& u, float32& v)
{
    const zvpaint_gradient& g = used.gradient;
    u = g.band_coordinate;
    // A style without a ramp (band 0) samples the white corner of the gradient texture.
    if (g.on != 0 && g.band > 0)
        v = (x - g.origin[0]) * g.direction[0] + (y - g.origin[1]) * g.direction[1];
    else
        v = 0;
}

zvpaint_vertex zvpaint::MakeVertex(const zvpaint_point& point, const uint8 (&colour)[4],
                                   const zvpaint_style& used) const
{
    zvpaint_vertex vertex;
    Transform(point.x, point.y, vertex.position[0], vertex.position[1]);
    // This z is replaced in AppendVertex, which uses x and y with an implied 1.
    vertex.position[2] = 1;
    vertex.texcoord0[0] = point.u;
    vertex.texcoord0[1] = point.v;
    // Colour-texture coordinates come from the local point, so the texture stays fixed to the
    // shape under any transform; the mapping gives origin and scale.
    vertex.texcoord0[2] = (point.x - used.mapping[0]) * used.mapping[2];
    vertex.texcoord0[3] = (point.y - used.mapping[1]) * used.mapping[3];
    // The gradient is given transformed, not local, coordinates, so the gradient line is in
    // transformed units.
    GradientCoordinates(used, vertex.position[0], vertex.position[1], vertex.texcoord1[0], vertex.texcoord1[1]);
    for (int32 k = 0; k < 4; ++k)
        vertex.colour[k] = colour[k];
    return vertex;
}

void zvpaint::SubmitQuad(const zvpaint_vertex& a, const zvpaint_vertex& b, const zvpaint_vertex& c,
                         const zvpaint_vertex& d)
{
    // An active but empty clip region draws nothing. Without a clip polygon the quad goes in
    // whole; otherwise it goes in as two triangles split along a-c, the diagonal that AddQuad's
    // indices also use.
    if (IsClippedAway())
        return;
    if (state.clip_count == 0)
    {
        AddQuad(a, b, c, d);
        return;
    }
    ClipTriangle(a, b, c, 0);
    ClipTriangle(a, c, d, 0);
}

void zvpaint::EmitQuad(const zvpaint_point& a, const zvpaint_point& b, const zvpaint_point& c,
                       const zvpaint_point& d, const uint8 (&colour)[4], const zvpaint_style& used)
{
    SubmitQuad(MakeVertex(a, colour, used), MakeVertex(b, colour, used), MakeVertex(c, colour, used),
               MakeVertex(d, colour, used));
}

void zvpaint::EmitTriangle(const zvpaint_point& a, const zvpaint_point& b, const zvpaint_point& c,
                           const uint8 (&colour)[4], const zvpaint_style& used)
{
    const zvpaint_vertex va = MakeVertex(a, colour, used);
    const zvpaint_vertex vb = MakeVertex(b, colour, used);
    const zvpaint_vertex vc = MakeVertex(c, colour, used);
    // Same rule as SubmitQuad, for one triangle.
    if (IsClippedAway())
        return;
    if (state.clip_count == 0)
        AddTriangle(va, vb, vc);
    else
        ClipTriangle(va, vb, vc, 0);
}

void zvpaint::AddQuad(const zvpaint_vertex& a, const zvpaint_vertex& b, const zvpaint_vertex& c,
                      const zvpaint_vertex& d)
{
    // Flush first when the quad would not fit: at 32763 vertices it is appended (indices up to
    // 32766); at 32764 the batch is drawn and the quad starts a new batch at index 0.
    if (vertices.count >= kQuadFlushAt)
        FlushBatch();
    const uint16 n = uint16(vertices.count);
    // Two triangles, (0, 1, 2) and (0, 2, 3), relative to the first new vertex; n is read after
    // the flush, so it counts within the current batch.
    for (const uint16 offset : {0, 1, 2, 0, 2, 3})
        indices.Append(uint16(n + offset));
    AppendVertex(a);
    AppendVertex(b);
    AppendVertex(c);
    AppendVertex(d);
}

void zvpaint::AddTriangle(const zvpaint_vertex& a, const zvpaint_vertex& b, const zvpaint_vertex& c)
{
    if (vertices.count >= kTriangleFlushAt)
        FlushBatch();
    const uint16 n = uint16(vertices.count);
    for (const uint16 offset : {0, 1, 2})
        indices.Append(uint16(n + offset));
    AppendVertex(a);
    AppendVertex(b);
    AppendVertex(c);
}

// Every vertex leaves through base_transform; with the base set in BeginTarget, x and y pass
// unchanged and depth becomes -1.
void zvpaint::AppendVertex(const zvpaint_vertex& vertex)
{
    zvpaint_vertex& added = vertices.Append(vertex);
    const float32 x = vertex.position[0];
    const float32 y = vertex.position[1];
    const float32* m = base_transform;
    added.position[0] = m[0] * x + m[3] * y + m[6];
    added.position[1] = m[1] * x + m[4] * y + m[7];
    added.position[2] = m[2] * x + m[5] * y + m[8];
}

void zvpaint::FlushBatch()
{
    // An empty batch neither draws nor counts.
    if (vertices.count == 0)
        return;
    zvrenderer* renderer = zvrenderer::Current();
    // The batch samples batch_texture when it holds a texture, and the painter's default colour
    // texture otherwise.
    const zvtexture& texture = batch_texture.Get() ? batch_texture : colour_texture;
    zvshader* material = shader_selection == 1 ? static_cast<zvshader*>(shader_paint2.get()) : shader_paint.get();
    // Recording takes precedence over drawing when a command list exists; the command keeps the
    // textures and the shader selection along with the lists.
    if (raster_mode == 0 && commands)
    {
        // The shader selection and its textures are recorded too, so a paint2 batch replays as
        // one.
        zvpaint_command_draw& command = commands->AddDraw();
        command.view = view;
        command.shader = material;
        command.selection = shader_selection;
        command.colour = texture;
        command.alpha = alpha_texture;
        command.gradient = gradient_texture;
        command.indices = indices;
        command.vertices = vertices;
    }
    else if (raster_mode == 0 && renderer)
        DrawPaintBatch(*renderer, view, material, shader_selection, texture, alpha_texture, gradient_texture, indices,
                       vertices);
    // Statistics and clearing happen whether the batch was drawn, recorded or dropped (no
    // renderer, or raster mode).
    vertex_total += uint64(vertices.count);
    batch_count += 1;
    vertices.Clear();
    indices.Clear();
}

void zvpaint::DrawPaintBatch(zvrenderer& renderer, zvrenderer_common_uniforms* target_view, zvshader* material,
                             uint32 selection, const zvtexture& colour, const zvtexture& alpha,
                             const zvtexture& gradient, const zvslist<uint16>& batch_indices,
                             const zvslist<zvpaint_vertex>& batch_vertices)
{
    // Selection 1 (paint2) binds colour and gradient; any other selection binds the alpha atlas as
    // well.
    if (selection == 1)
        material->SetTextures2(colour, gradient);
    else
        material->SetTextures3(colour, alpha, gradient);
    zvrenderer_blend blend;
    blend.blend = true;
    blend.alpha_to_coverage = false;
    // Colour blends source over destination, while the written alpha is the source alpha alone.
    blend.source_colour = 4;       // source alpha
    blend.destination_colour = 7;  // one minus source alpha
    blend.source_alpha = 1;        // one
    blend.destination_alpha = 0;   // zero
    renderer.SetRenderStateValues(target_view, blend, 2, 1, 1, 0);
    // One indexed triangle-list draw for the whole batch.
    renderer.DrawImmediatePaint(target_view, material, zvrenderer::kTriangles, batch_indices, batch_vertices);
}
