// The OpenGL renderer's program build, not filled in yet: they draw nothing,
// create nothing and report failure where they have a result.
#include "renderer/zvrenderer_opengl.h"

bool zvrenderer_opengl::CreateShaderProgram(const zvstring&, const zvslist<zvstring>&, zvshader_program&,
                                            const zvshader_description&, bool)
{
    return false;
}

void zvrenderer_opengl::ApplyMaterial(zvshader*) {}

void zvrenderer_opengl::UploadCommonUniforms(zvrenderer_common_uniforms*) {}
