// The OpenGL renderer's buffers and draws, not filled in yet: they draw nothing,
// create nothing and report failure where they have a result.
#include "renderer/zvrenderer_opengl.h"

// The arguments are unnamed and never read, so the buffer keeps the contents and sizes it had
// before the call.
void zvrenderer_opengl::UpdateVertexData(zvrenderer_buffer&, uint32, const void*, uint32) {}

// The offset and the index list are both dropped, so an empty list and a full one have the same
// effect on the buffer: none.
void zvrenderer_opengl::UpdateIndexData(zvrenderer_buffer&, uint32, const zvslist<uint16>&) {}

// This does not forward to UpdateVertexData or UpdateIndexData, so neither the vertex half nor the
// index half reaches the buffer.
void zvrenderer_opengl::UpdateVertexAndIndexData(zvrenderer_buffer&, uint32, const void*, uint32, uint32,
                                                 const zvslist<uint16>&)
{
}

// All eight arguments, the flags and the uint32 list included, are ignored, and a caller that
// stores the result gets nullptr.
zvrenderer_resource* zvrenderer_opengl::CreateVertexBuffer(zvrenderer_buffer&, const zvslist<uint8>&,
                                                           const zvvertex_layout&, int32, bool, bool,
                                                           const zvslist<uint32>&, bool)
{
    return nullptr;
}

// Like CreateVertexBuffer, the source bytes and the layout are not read.
zvrenderer_resource* zvrenderer_opengl::CreateVertexBufferFrom(zvrenderer_buffer&, const zvslist<uint8>&,
                                                               const zvvertex_layout&, int32, const zvslist<uint32>&)
{
    return nullptr;
}

// The int32 argument is ignored along with the bytes and the layout.
zvrenderer_resource* zvrenderer_opengl::CreateVertexBufferTemporary(zvrenderer_buffer&, const zvslist<uint8>&,
                                                                    const zvvertex_layout&, int32)
{
    return nullptr;
}

// The nullptr result is all that comes back, so there is no memory to write through.
void* zvrenderer_opengl::MapVertexBuffer(zvrenderer_buffer&) { return nullptr; }

// Since MapVertexBuffer hands out no memory, there is no mapping to end here, and the uint32 count
// is ignored.
void zvrenderer_opengl::UnmapVertexBuffer(zvrenderer_buffer&, uint32) {}

// This mirrors MapVertexBuffer for indices and returns nullptr.
void* zvrenderer_opengl::MapIndexBuffer(zvrenderer_buffer&) { return nullptr; }

void zvrenderer_opengl::UnmapIndexBuffer(zvrenderer_buffer&, uint32) {}

// The buffer reference is not written, so the buffer is left exactly as the caller passed it.
void zvrenderer_opengl::CreateDynamicVertexBuffer(zvrenderer_buffer&, uint32, uint32, const void*, bool) {}

void zvrenderer_opengl::CreateIndexBuffer(zvrenderer_buffer&, uint32, uint32, int32, bool, bool) {}

void zvrenderer_opengl::DrawPatch(zvrenderer_common_uniforms*, zvshader*, zvxglpatch_buffer&, int32) {}

// Neither the uniforms nor the shader pointer is read, so null for either is accepted without
// being dereferenced.
void zvrenderer_opengl::DrawBuffers(zvrenderer_common_uniforms*, zvshader*, zvrenderer_buffer&, uint32, uint32)
{
}

void zvrenderer_opengl::DrawBuffersIndexed(zvrenderer_common_uniforms*, zvshader*, zvrenderer_buffer&,
                                           zvrenderer_buffer&, uint32, uint32)
{
}

void zvrenderer_opengl::DrawBuffersRange(zvrenderer_common_uniforms*, zvshader*, zvrenderer_buffer&, uint32,
                                         uint32, int32, int32)
{
}

// The vertex list is not read, so an empty list and a filled one lead to the same result.
void zvrenderer_opengl::DrawImmediateTextured(zvrenderer_common_uniforms*, zvshader*, int32,
                                              const zvslist<zvrenderer_vertex_textured>&)
{
}

void zvrenderer_opengl::DrawImmediateColored(zvrenderer_common_uniforms*, zvshader*, int32,
                                             const zvslist<zvrenderer_vertex_colored>&)
{
}

void zvrenderer_opengl::DrawImmediatePaint(zvrenderer_common_uniforms*, zvshader*, int32,
                                           const zvslist<uint16>&, const zvslist<zvrenderer_vertex_paint>&)
{
}

void zvrenderer_opengl::DrawImmediateTexturedColor8(zvrenderer_common_uniforms*, zvshader*, int32,
                                                    const zvslist<uint16>&,
                                                    const zvslist<zvrenderer_vertex_textured_color8>&)
{
}

void zvrenderer_opengl::DrawImmediateTexturedColor(zvrenderer_common_uniforms*, zvshader*, int32,
                                                   const zvslist<uint16>&,
                                                   const zvslist<zvrenderer_vertex_textured_color>&)
{
}

void zvrenderer_opengl::DrawImmediateColoredIndexed(zvrenderer_common_uniforms*, zvshader*, int32,
                                                    const zvslist<uint16>&, const zvslist<zvrenderer_vertex_colored>&)
{
}

// The driver's primitive restart state is not touched by this call.
void zvrenderer_opengl::SetPrimitiveRestart(int32, uint32, bool) {}

// No ring position is kept, so repeated calls add up to nothing.
void zvrenderer_opengl::AdvanceStreamingRing() {}
