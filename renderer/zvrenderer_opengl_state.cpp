// Pipeline state of the OpenGL renderer: blend, cull, depth, viewport, scissor, colour mask,
// stencil and polygon offset. Each change is compared with the state cache first, so the driver
// only sees calls that change something; the depth function, stencil function and operation and
// the scissor rectangle are always sent.
#include "renderer/zvrenderer_opengl.h"

#include "renderer/zvxgltext_state.h"

namespace
{
// Flips one capability; the caller keeps its own cache field in step with the call.
void Switch(GLenum capability, bool on)
{
    if (on)
        zvgl.Enable(capability);
    else
        zvgl.Disable(capability);
}
}  // namespace

void zvrenderer_opengl::SetRenderState(zvrenderer_common_uniforms* view, const zvrenderer_state& state)
{
    // The render state itself serves as the blend argument, so its blend fields decide alpha to
    // coverage, blending and the blend factors, next to its own cull and depth values.
    SetRenderStateValues(view, state, state.cull_mode, state.depth_test_off, state.depth_write_off, state.depth_mode);
}

void zvrenderer_opengl::SetRenderStateValues(zvrenderer_common_uniforms*, const zvrenderer_blend& blend,
                                             int32 cull_mode, int32 depth_test_off, int32 depth_write_off,
                                             int32 depth_mode)
{
    // Without a state cache every setting below is skipped rather than sent uncached.
    zvxgltext_state* cache = zvxgltext_state::Get();
    if (!cache)
        return;
    if (blend.alpha_to_coverage != cache->alpha_to_coverage)
    {
        Switch(GL_SAMPLE_ALPHA_TO_COVERAGE, blend.alpha_to_coverage);
        cache->alpha_to_coverage = blend.alpha_to_coverage;
    }

    if (blend.blend)
    {
        if (!cache->blend)
        {
            zvgl.Enable(GL_BLEND);
            cache->blend = true;
        }
        // The cache holds the renderer's factor codes, not GL enums, so the four are compared as
        // codes and only translated by BlendFactor when any one differs. Disabling blend leaves
        // the cached factors as they are, which still matches GL, so re-enabling with the same
        // factors sends no BlendFuncSeparate.
        const int32 factors[4] = {blend.source_colour, blend.destination_colour, blend.source_alpha,
                                  blend.destination_alpha};
        int32* cached = cache->blend_factors;
        if (factors[0] != cached[0] || factors[1] != cached[1] || factors[2] != cached[2] || factors[3] != cached[3])
        {
            for (int i = 0; i < 4; ++i)
                cached[i] = factors[i];
            zvgl.BlendFuncSeparate(zvxgltext_state::BlendFactor(factors[0]), zvxgltext_state::BlendFactor(factors[1]),
                                   zvxgltext_state::BlendFactor(factors[2]), zvxgltext_state::BlendFactor(factors[3]));
        }
    }
    else if (cache->blend)
    {
        zvgl.Disable(GL_BLEND);
        cache->blend = false;
    }

    // Cull mode 0 is off, 1 front faces, 2 back faces. The face is only sent when it differs from
    // cull_face_back: going from 1 to 2 skips Enable, as culling is already on, and calls
    // CullFace(GL_BACK). Going to 0 keeps cull_face_back, as GL keeps its face too. Any other
    // nonzero mode enables culling without choosing a face.
    if (cull_mode != cache->cull_mode)
    {
        if (cull_mode == 0)
            zvgl.Disable(GL_CULL_FACE);
        else
        {
            if (cache->cull_mode == 0)
                zvgl.Enable(GL_CULL_FACE);
            if (cull_mode == 2 && !cache->cull_face_back)
            {
                zvgl.CullFace(GL_BACK);
                cache->cull_face_back = true;
            }
            else if (cull_mode == 1 && cache->cull_face_back)
            {
                zvgl.CullFace(GL_FRONT);
                cache->cull_face_back = false;
            }
        }
        cache->cull_mode = cull_mode;
    }

    // A nonzero depth_test_off means the test is off; the raw values are compared, so 1 then 2
    // sends a second, harmless Disable.
    if (depth_test_off != cache->depth_test_off)
    {
        Switch(GL_DEPTH_TEST, depth_test_off == 0);
        cache->depth_test_off = depth_test_off;
    }
    if (depth_write_off != cache->depth_write_off)
    {
        zvgl.DepthMask(depth_write_off == 0 ? GL_TRUE : GL_FALSE);
        cache->depth_write_off = depth_write_off;
    }

    // Not cached: modes 0 and 1 send DepthFunc on every call. Mode 0 becomes greater-than under
    // reversed depth. Any other mode leaves the function as it was.
    if (depth_mode == 0)
        zvgl.DepthFunc(reversed_depth ? GL_GREATER : GL_LESS);
    else if (depth_mode == 1)
        zvgl.DepthFunc(GL_EQUAL);
}

void zvrenderer_opengl::SetViewport(zvrenderer_common_uniforms*, const zvrenderer_viewport& viewport)
{
    zvxgltext_state* cache = zvxgltext_state::Get();
    if (!cache)
        return;
    const zvrenderer_viewport& cached = cache->viewport;
    // Only a change in any of the four fields reaches GL.
    if (viewport.x == cached.x && viewport.y == cached.y && viewport.width == cached.width &&
        viewport.height == cached.height)
        return;
    zvgl.Viewport(viewport.x, viewport.y, viewport.width, viewport.height);
    cache->viewport = viewport;
}

void zvrenderer_opengl::SetScissor(zvrenderer_common_uniforms*, const zvrenderer_viewport& rectangle)
{
    zvxgltext_state* cache = zvxgltext_state::Get();
    if (!cache)
        return;
    // Always enabled and sent; the cached rectangle is recorded but never compared here.
    zvgl.Enable(GL_SCISSOR_TEST);
    zvgl.Scissor(rectangle.x, rectangle.y, rectangle.width, rectangle.height);
    cache->scissor = rectangle;
}

void zvrenderer_opengl::DisableScissor(zvrenderer_common_uniforms*)
{
    // The cached rectangle is left alone; the next SetScissor sends its rectangle anyway.
    if (zvxgltext_state::Get())
        zvgl.Disable(GL_SCISSOR_TEST);
}

void zvrenderer_opengl::SetColorMask(zvrenderer_common_uniforms*, bool red, bool green, bool blue, bool alpha)
{
    zvxgltext_state* cache = zvxgltext_state::Get();
    if (!cache)
        return;
    bool* mask = cache->colour_mask;
    // The cache is updated before the GL call, so both hold the same four flags afterwards.
    if (mask[0] == red && mask[1] == green && mask[2] == blue && mask[3] == alpha)
        return;
    mask[0] = red;
    mask[1] = green;
    mask[2] = blue;
    mask[3] = alpha;
    zvgl.ColorMask(red, green, blue, alpha);
}

void zvrenderer_opengl::EnableStencilTest(zvrenderer_common_uniforms*, bool on)
{
    zvxgltext_state* cache = zvxgltext_state::Get();
    if (!cache || cache->stencil_test == on)
        return;
    Switch(GL_STENCIL_TEST, on);
    cache->stencil_test = on;
}

// The mask of both stencil operations is the reference itself.
void zvrenderer_opengl::SetStencilWrite(zvrenderer_common_uniforms*, uint8 reference)
{
    if (!zvxgltext_state::Get())
        return;
    // Every fragment passes the stencil test. Where depth also passes, the stored value is
    // replaced by the reference, so reference 4 writes 4, subject to whatever stencil write mask
    // is already set.
    zvgl.StencilFunc(GL_ALWAYS, reference, reference);
    zvgl.StencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
}

void zvrenderer_opengl::SetStencilTest(zvrenderer_common_uniforms*, uint8 reference, bool equal)
{
    if (!zvxgltext_state::Get())
        return;
    // Compares stored & reference with the reference. With reference 4, GL_EQUAL passes where bit
    // 2 of the stored value is set and GL_NOTEQUAL where it is clear; the buffer is never changed.
    zvgl.StencilFunc(equal ? GL_EQUAL : GL_NOTEQUAL, reference, reference);
    zvgl.StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

// With reversed depth the offset has to push the other way: the factor's sign flips there, the
// units' sign otherwise.
void zvrenderer_opengl::SetPolygonOffset(zvrenderer_common_uniforms*, float32 factor, float32 units)
{
    zvxgltext_state* cache = zvxgltext_state::Get();
    if (!cache)
        return;
    // Fill offset is turned on once and stays on until DisablePolygonOffset.
    if (!cache->polygon_offset_fill)
    {
        zvgl.Enable(GL_POLYGON_OFFSET_FILL);
        cache->polygon_offset_fill = true;
    }
    // Factor 1 and units 2 become (1, -2) with normal depth and (-1, 2) with reversed depth. The
    // cache holds the flipped pair, so the comparison is against what GL really has.
    if (reversed_depth)
        factor = -factor;
    else
        units = -units;
    if (factor != cache->polygon_offset[0] || units != cache->polygon_offset[1])
    {
        cache->polygon_offset[0] = factor;
        cache->polygon_offset[1] = units;
        zvgl.PolygonOffset(factor, units);
    }
}

void zvrenderer_opengl::DisablePolygonOffset(zvrenderer_common_uniforms*)
{
    zvxgltext_state* cache = zvxgltext_state::Get();
    if (!cache || !cache->polygon_offset_fill)
        return;
    zvgl.Disable(GL_POLYGON_OFFSET_FILL);
    cache->polygon_offset_fill = false;
}
