// The OpenGL renderer's render targets, passes and frames, not filled in yet: they draw nothing,
// create nothing and report failure where they have a result.
#include "renderer/zvrenderer_opengl.h"

void zvrenderer_opengl::CreateWindowFramebuffer(zvrenderer_framebuffer_resource*&, uint32) {}

bool zvrenderer_opengl::CreateFramebuffer(zvrenderer_framebuffer&, int32, bool, bool) { return false; }

bool zvrenderer_opengl::CreateCubemapFramebuffer(zvrenderer_framebuffer&, bool, bool) { return false; }

void zvrenderer_opengl::BlitFramebuffer(zvrenderer_framebuffer&, int32, zvrenderer_framebuffer&, int32, int32, int32,
                                        int32, int32, int32, int32, int32, int32, bool)
{
}

bool zvrenderer_opengl::CreateOcclusionQuery(zvrenderer_resource*&) { return false; }

void zvrenderer_opengl::BeginOcclusionQuery(zvrenderer_resource*) {}

void zvrenderer_opengl::EndOcclusionQuery(zvrenderer_resource*) {}

void zvrenderer_opengl::BeginRenderPass(zvrenderer_common_uniforms*, zvrenderer_framebuffer*, int32, bool, bool, bool,
                                        const float32 (&)[4], const zvrenderer_viewport&, const zvstring&)
{
}

void zvrenderer_opengl::EndRenderPass(zvrenderer_common_uniforms*) {}

void zvrenderer_opengl::ResetState() {}

void zvrenderer_opengl::BeginFrame() {}

void zvrenderer_opengl::EndFrame() {}
