#pragma once
// The material shader: the object through which a draw names its program. It carries the shader
// file and variant define of its class, the bytes of its uniform values, the textures of the next
// draw and, once built, the shared program handle. The classes themselves are in
// zvshader_materials.h.
#include "foundation/zvmath_types.h"
#include "foundation/zvslist.h"
#include "foundation/zvstring.h"
#include "renderer/zvxglshader.h"

#include <functional>

class zvcamera;
class zvtexture;
class zvshader;

// Writes a material's per-draw values; called from PrepareForDraw.
using zvshader_parameter_callback = std::function<bool(zvshader&)>;

class zvshader
{
public:
    static constexpr int32 kTextureIndexCount = 64;
    // The shadow-map array: a program that samples it is built with shadow mapping.
    static constexpr int32 kShadowMapIndex = 30;

    // An empty file name means the file is named like the shader; an empty define adds none.
    zvshader(const zvstring& name_in, const zvstring& file_name_in, const zvstring& define);
    zvshader(const zvshader&) = delete;
    zvshader& operator=(const zvshader&) = delete;
    virtual ~zvshader();

    virtual bool IsDepthOnly() const { return false; }
    virtual bool NeedsColourProgram() const { return false; }
    // Appends the class's named uniforms, then attributes, then samplers.
    virtual zvshader_description& DescribeUniforms(zvshader_description& description) const = 0;
    // Requests the program from the current renderer unless one is held; true when one is.
    virtual bool Build();
    // Takes the textures of the coming draw; classes with per-draw values also write them.
    virtual bool PrepareForDraw(const zvcamera* camera, const zvshader_texture_set& draw_textures);

    // Back to unbuilt: the program is let go and the uniform bytes emptied.
    void ResetBindings();
    // Replace the texture set by pairs at indices 0, 1, 2.
    void SetTexture(const zvtexture& texture0);
    void SetTextures2(const zvtexture& texture0, const zvtexture& texture1);
    void SetTextures3(const zvtexture& texture0, const zvtexture& texture1, const zvtexture& texture2);

    // Store values as 32-bit floats at the offset of declared uniform k of the built program. A
    // value is written only when the uniform's type matches and it lies within the uniform bytes,
    // so an unbuilt material or a setter of another class writes nothing; false then.
    bool SetUniform(int32 k, float64 value);
    bool SetUniform(int32 k, float64 x, float64 y);
    bool SetUniform(int32 k, const zvvector3d& value);
    bool SetUniform(int32 k, const zvvector4d& value);
    // Column c at byte 16 c; the fourth float of each column keeps its bytes.
    bool SetUniform(int32 k, const zvmatrix3d& value);
    bool SetUniform(int32 k, const zvmatrix4d& value);
    // Tables: entries past the list are zeros (vec4) or identities (mat4); the rest is cut.
    bool SetUniform(int32 k, const zvslist<zvvector4d>& table);
    bool SetUniform(int32 k, const zvslist<zvmatrix4d>& table);
    // Writes the values into uniforms first, first + 1, ... in argument order.
    template <typename... Values>
    void SetUniforms(int32 first, const Values&... values)
    {
        ((void)SetUniform(first++, values), ...);
    }

    zvstring name;
    zvstring file_name;
    zvslist<zvstring> defines;
    zvshader_program program;
    int32 program_id = -1;
    uint8 texture_flags[kTextureIndexCount] = {};
    zvshader_texture_set textures;
    zvslist<uint8> uniform_bytes;

protected:
    void CopyTextures(const zvshader_texture_set& draw_textures) { textures = draw_textures; }

private:
    void ApplyUniformLayout(zvshader_description& description);
    // Where uniform k's floats go, or null when it is not declared with that type or does not fit.
    uint8* UniformFloats(int32 k, int32 type, uint64 float_count);
    // Array count of declared uniform k, 0 when there is none.
    int64 DeclaredArrayCount(int32 k) const;
};

// A class whose per-draw values come from its owner's callback.
class zvshader_callback_material : public zvshader
{
public:
    zvshader_callback_material(const zvstring& name_in, const zvstring& file_name_in, const zvstring& define,
                               zvshader_parameter_callback callback_in);
    // Copies the textures, then runs the callback (an empty one throws std::bad_function_call).
    bool PrepareForDraw(const zvcamera* camera, const zvshader_texture_set& draw_textures) override;

    zvshader_parameter_callback callback;
};
