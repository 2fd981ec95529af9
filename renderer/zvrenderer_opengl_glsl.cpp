// GLSL generation: a shader file is cut into its vertex and pixel stages, and each stage gets a
// preamble that adapts the one source dialect to the context's GLSL version and profile and
// declares the uniforms, blocks, samplers and attributes the stage uses. Results are kept for the
// whole process, keyed by path and define list.
#include "foundation/zvlog.h"
#include "renderer/zvrenderer_opengl.h"
#include "renderer/zvrenderer_opengl_programs.h"
#include "renderer/zvrenderer_opengl_resources.h"

#include <cstring>

namespace
{
// Never destroyed: the texts outlive any renderer, and a static clean-up may still need them.
zvslist<zvshader_source*>& SourceCache()
{
    // Entries are only ever appended in this file, so pointers returned by AssembleShaderSource
    // stay valid for the whole process.
    static zvslist<zvshader_source*>* const cache = new zvslist<zvshader_source*>();
    return *cache;
}

const char kShadowMappingDefine[] = "ZV_SHADERDEFINE_SHADOWMAPPING";

struct semantic_alias
{
    const char* semantic;
    const char* alias;
};

// Attributes 00 to 07 in order; 08 to 15 have no semantic name.
const semantic_alias kSemantics[] = {
    {"zv_Vertex", "#define zv_Vertex     zv_VertexAttrib_00\n"},
    {"zv_Normal", "#define zv_Normal     zv_VertexAttrib_01.xyz\n"},
    {"zv_Color", "#define zv_Color      zv_VertexAttrib_02\n"},
    {"zv_Weights", "#define zv_Weights    zv_VertexAttrib_03\n"},
    {"zv_TexCoord0", "#define zv_TexCoord0  zv_VertexAttrib_04\n"},
    {"zv_TexCoord1", "#define zv_TexCoord1  zv_VertexAttrib_05\n"},
    {"zv_TexCoord2", "#define zv_TexCoord2  zv_VertexAttrib_06\n"},
    {"zv_TexCoord3", "#define zv_TexCoord3  zv_VertexAttrib_07\n"},
};

// Maps the old texture function names onto the unified overloads. They are added only where the
// in/out forms are used.
const char* const kTextureMacros[] = {
    "#define texture1D texture\n",          "#define texture2D texture\n",
    "#define texture3D texture\n",          "#define texture2DArray texture\n",
    "#define textureCube texture\n",        "#define textureCubeLod textureLod\n",
    "#define texture2DOffset textureOffset\n", "#define texture2DArrayGrad textureGrad\n",
    "#define texelFetch1D texelFetch\n",    "#define texelFetch2D texelFetch\n",
};

// Appends a C string by its strlen length, without its terminator.
void Add(zvstring& text, const char* line) { text.AppendNarrow(int64(std::strlen(line)), line); }

void AddTextureMacros(zvstring& text)
{
    for (const char* line : kTextureMacros)
        Add(text, line);
}

// Picks the highest listed GLSL line not above the context version: 44 gives 430 and 42 gives 410.
// Core contexts below 32 still get 330 core, 31 gets 140 either way, and a compatibility context
// below 21 gets no line at all.
const char* DesktopVersionLine(int32 version, bool core)
{
    if (version >= 45)
        return core ? "#version 450 core\n" : "#version 450 compatibility\n";
    if (version >= 43)
        return core ? "#version 430 core\n" : "#version 430 compatibility\n";
    if (version >= 41)
        return core ? "#version 410 core\n" : "#version 410 compatibility\n";
    if (version >= 40)
        return core ? "#version 400 core\n" : "#version 400 compatibility\n";
    if (version >= 33)
        return core ? "#version 330 core\n" : "#version 330 compatibility\n";
    if (version == 32)
        return core ? "#version 150 core\n" : "#version 150 compatibility\n";
    if (version == 31)
        return "#version 140\n";
    if (version >= 21)
        return core ? "#version 330 core\n" : "#version 120\n";
    return core ? "#version 330 core\n" : nullptr;
}

// Writes the number into the two digit places of the fixed name, so only 0 to 99 form valid names:
// 7 gives zv_VertexAttrib_07 and 12 gives zv_VertexAttrib_12.
zvstring AttributeName(int32 number)
{
    char name[] = "zv_VertexAttrib_00";
    name[16] = char('0' + number / 10);
    name[17] = char('0' + number % 10);
    return zvstring(name);
}

// An array suffix is added only for counts above 1, so a count of 3 appends [3], while 0 or 1
// declares a plain uniform.
void DeclareUniform(zvstring& text, const zvshader_uniform& uniform)
{
    text += zvstring_literal("uniform ");
    Add(text, zvxglshader::UniformTypeName(uniform.type));
    text += ' ';
    text += uniform.name;
    if (uniform.array_count > 1)
        text += zvstring("[") + zvstring::FromInt64(uniform.array_count, 0, 10) + zvstring("]");
    text += zvstring_literal(";\n");
}

// Stage 3 means both stages, so such an entry is declared in the vertex and the pixel text.
bool InStage(int32 declared_stage, int32 stage_kind) { return declared_stage == stage_kind || declared_stage == 3; }
}  // namespace

void* zvshader_source::operator new(std::size_t size) { return zvrenderer_allocate_tracked(size, "zvshader_source"); }

const zvslist<zvshader_source*>& zvshader_source::Cache() { return SourceCache(); }

// Looks up the cache by full path and define list, compared entry by entry in order, so a
// reordered list builds a separate entry.
zvshader_source* zvrenderer_opengl::AssembleShaderSource(const zvstring& name, const zvshader_description& description,
                                                         const zvslist<zvstring>& defines)
{
    const zvstring path = zvxglshader::GetShaderFolder() + name + zvstring(".qsh");
    zvslist<zvshader_source*>& cache = SourceCache();
    for (zvshader_source* entry : cache)
    {
        if (entry->name != path || entry->defines.count != defines.count)
            continue;
        bool same = true;
        for (int64 i = 0; same && i < defines.count; ++i)
            same = entry->defines[i] == defines[i];
        if (same)
            return entry;
    }

    zvstring text;
    // Load failures and empty files return null without caching anything, so each later call tries
    // the load again.
    if (!zvxglshader::LoadShaderFile(path, text, false) || text.IsEmpty())
    {
        zvlog::Print(true, "zvfile_properties", "(failed to load shader '%s')\n", path);
        return nullptr;
    }

    // Each stage is cut from its begin marker up to its end marker, so the begin comment line
    // stays in the stage text and the end marker does not.
    const int64 vertex_begin = text.Find(zvstring("// vertex shader - begin"));
    const int64 vertex_end = text.Find(zvstring("// vertex shader - end"));
    const int64 pixel_begin = text.Find(zvstring("// pixel shader - begin"));
    const int64 pixel_end = text.Find(zvstring("// pixel shader - end"));
    if (vertex_begin < 0 || vertex_end < 0)
    {
        zvlog::Print(true, "zvfile_properties", "loading shader '%s'= vertex shader not found\n", path);
        return nullptr;
    }
    if (pixel_begin < 0 || pixel_end < 0)
    {
        zvlog::Print(true, "zvfile_properties", "loading shader '%s'= pixel shader not found\n", path);
        return nullptr;
    }

    // Nothing can fail from here on, so the entry is only made now.
    zvshader_source* source = new zvshader_source();
    source->name = path;
    source->defines = defines;
    // A stage whose end marker comes before its begin marker is left out without error, so an
    // entry may hold fewer than two stages.
    if (vertex_begin < vertex_end)
    {
        zvshader_stage_source& stage = source->stages.AppendNew();
        stage.kind = zvshader_stage_source::kVertex;
        stage.text = text.Mid(vertex_begin, vertex_end - vertex_begin);
    }
    if (pixel_begin < pixel_end)
    {
        zvshader_stage_source& stage = source->stages.AppendNew();
        stage.kind = zvshader_stage_source::kPixel;
        stage.text = text.Mid(pixel_begin, pixel_end - pixel_begin);
    }
    // Each stage is assembled only after both cuts, using this call's description and defines.
    for (zvshader_stage_source& stage : source->stages)
        stage.text = AssembleStage(stage.kind, stage.text, description, defines);
    cache.Append(source);
    return source;
}

zvstring zvrenderer_opengl::AssembleStage(int32 kind, const zvstring& raw, const zvshader_description& description,
                                          const zvslist<zvstring>& defines) const
{
    const int32 version = gl_version;
    const bool es = profile == kProfileEs;
    const bool core = profile == kProfileCore;
    const bool vertex = kind == zvshader_stage_source::kVertex;
    // The varying/attribute forms of old GLSL.
    bool old_forms = false;
    zvstring text;

    // A: version, extensions and the dialect macros.
    if (es && version >= 30)
    {
        // ES 3.0 gets version 300 es, and any later ES version gets 310 es.
        Add(text, version == 30 ? "#version 300 es\n" : "#version 310 es\n");
        AppendExtensionLines(text, version, false, true);
        Add(text, "precision highp float;\n");
        Add(text, "precision highp int;\n");
        Add(text, "#define zv_in  in\n");
        Add(text, "#define zv_out out\n");
        Add(text, "#define zv_va  in\n");
        AddTextureMacros(text);
        Add(text, "#define CENTROID centroid\n");
        Add(text, "#define VS_VIEWPORT_RELATIVE\n");
        Add(text, "#define VS_MULTIVIEWPORT\n");
    }
    else if (es)
    {
        // ES 2 uses varying and attribute and gets no texture macros, because texture2D and the
        // other old names are native in that language.
        old_forms = true;
        Add(text, "#define ZV_IS_OPENGLES2\n");
        Add(text, "precision highp float;\n");
        Add(text, "precision highp int;\n");
        Add(text, "#define zv_in  varying\n");
        Add(text, "#define zv_out varying\n");
        Add(text, "#define zv_va  attribute\n");
        Add(text, "#define CENTROID\n");
        Add(text, "#define VS_VIEWPORT_RELATIVE\n");
        Add(text, "#define VS_MULTIVIEWPORT\n");
    }
    else
    {
        // Only compatibility contexts below 31 use the old forms. Core contexts always use in and
        // out.
        old_forms = !core && version < 31;
        const char* version_line = DesktopVersionLine(version, core);
        if (version_line)
            Add(text, version_line);
        // Extensions are appended only when a version line was written.
        if (version_line)
            AppendExtensionLines(text, version, core, false);
        if (old_forms)
        {
            Add(text, "#define zv_in  varying\n");
            Add(text, "#define zv_out varying\n");
            Add(text, "#define zv_va  attribute\n");
        }
        // The viewport-mask macros do real work only in vertex stages on contexts with indexed
        // viewports. Everywhere else they expand to nothing, so shaders can use them
        // unconditionally.
        if (vertex && SupportsViewportIndexed())
        {
            Add(text, "#extension GL_NV_viewport_array2 : require\n");
            Add(text, "#define VS_VIEWPORT_RELATIVE layout( viewport_relative ) out int gl_Layer;\n");
            Add(text, "#define VS_MULTIVIEWPORT gl_ViewportMask[0] = zv_shadowmap_viewport_mask; gl_Layer = "
                      "zv_shadowmap_layer;\n");
        }
        else
        {
            Add(text, "#define VS_VIEWPORT_RELATIVE\n");
            Add(text, "#define VS_MULTIVIEWPORT\n");
        }
        if (old_forms)
            Add(text, "#define CENTROID\n");
        else
        {
            Add(text, "precision highp float;\n");
            Add(text, "#define zv_in  in\n");
            Add(text, "#define zv_out out\n");
            Add(text, "#define zv_va  in\n");
            Add(text, "#define CENTROID centroid\n");
            AddTextureMacros(text);
        }
        // Desktop GLSL gets gl_VertexIndex mapped to gl_VertexID, and the ES precision qualifiers
        // erased.
        Add(text, "#define gl_VertexIndex gl_VertexID\n");
        Add(text, "#define lowp\n");
        Add(text, "#define highp\n");
    }

    // B: defines and the fixed macros.
    bool shadow_mapping = false;
    // Caller defines are emitted in list order, before every fixed macro, so they can affect later
    // includes.
    for (const zvstring& define : defines)
    {
        text += zvstring_literal("#define ");
        text += define;
        text += '\n';
        if (define == zvstring(kShadowMappingDefine))
            shadow_mapping = true;
    }
    if (gpu_shader4 || version >= 31)
        Add(text, "#define OPENGL_USE_EXT_GPU_SHADER4\n");
    if (rgtc)
        Add(text, "#define OPENGL_USE_EXT_TEXTURE_COMPRESSION_RGTC\n");
    // Quality 0 is low and 1 is medium. Any other value adds no quality define.
    if (shader_quality == 0)
        Add(text, "#define ZV_SHADERDEFINE_LOW_QUALITY\n");
    else if (shader_quality == 1)
        Add(text, "#define ZV_SHADERDEFINE_MEDIUM_QUALITY\n");
    Add(text, "#define zv_ModelviewMatrix3  mat3( zv_ModelviewMatrix )\n");
    Add(text, "#define zv_ModelviewMatrixZ  vec3( zv_ModelviewMatrix[2].x, zv_ModelviewMatrix[2].y, "
              "zv_ModelviewMatrix[2].z )\n");
    Add(text, "#define zv_ModelviewMatrixTranspose3 mat3(zv_ModelviewMatrix[0].x, zv_ModelviewMatrix[1].x, "
              "zv_ModelviewMatrix[2].x, \\\n");
    Add(text, "                                          zv_ModelviewMatrix[0].y, zv_ModelviewMatrix[1].y, "
              "zv_ModelviewMatrix[2].y, \\\n");
    Add(text, "                                          zv_ModelviewMatrix[0].z, zv_ModelviewMatrix[1].z, "
              "zv_ModelviewMatrix[2].z)\n");
    Add(text, "#define mul(a,b)  ( a * b )\n");

    // C: declarations.
    for (const zvshader_uniform& uniform : description.uniforms)
        if (InStage(uniform.stage, kind))
            DeclareUniform(text, uniform);
    // Without uniform buffers, the members of each built-in block become loose uniforms, declared
    // in every stage whatever their stage field says.
    for (const zvshader_uniform_block* block : zvxglshader::BuiltinBlocks())
    {
        if (!uniform_buffer)
        {
            for (const zvshader_uniform& member : block->members)
                DeclareUniform(text, member);
            continue;
        }
        // The std140 layout gives the block a fixed member layout.
        text += zvstring_literal("layout (std140) uniform ");
        text += block->name;
        Add(text, "\n{\n");
        for (const zvshader_uniform& member : block->members)
        {
            Add(text, zvxglshader::UniformTypeName(member.type));
            text += ' ';
            text += member.name;
            if (member.array_count > 1)
                text += zvstring("[") + zvstring::FromInt64(member.array_count, 0, 10) + zvstring("]");
            Add(text, ";\n");
        }
        Add(text, "};\n");
    }
    bool any_sampler = false;
    for (const zvshader_sampler& sampler : description.samplers)
    {
        if (!InStage(sampler.shader_stage, kind))
            continue;
        text += zvstring_literal("uniform ");
        Add(text, zvxglshader::SamplerTypeName(sampler.sampler_kind));
        text += ' ';
        text += sampler.macro_name;
        Add(text, ";\n");
        any_sampler = true;
    }
    if (any_sampler)
        Add(text, "\n");

    // D: the stage's own part.
    if (vertex)
    {
        Add(text, "#define IS_VSH\n");
        Add(text, "#define VS_BEGIN void main() {\n");
        Add(text, "#define VS_END }\n");
        Add(text, "#define VS_POSITION(v)  gl_Position = ZV_MODELVIEW_PROJECTION( v );\n");
        // An attribute is declared when its semantic name appears anywhere in the source, which
        // applies to 0 to 7 only, or when its first mention comes after the first main(). If there
        // is no main(), any mention counts.
        const int64 main_at = raw.Find(zvstring("main()"));
        bool semantic_used[8] = {};
        for (int32 i = 0; i < 8; ++i)
            semantic_used[i] = raw.Find(zvstring(kSemantics[i].semantic)) >= 0;
        for (int32 i = 0; i < 16; ++i)
        {
            const zvstring attribute = AttributeName(i);
            const int64 first_use = raw.Find(attribute);
            const bool used_in_main = first_use >= 0 && (main_at < 0 || first_use > main_at);
            if (!(i < 8 && semantic_used[i]) && !used_in_main)
                continue;
            // Explicit locations pin attribute i to location i, matching the number in its name.
            if (explicit_location)
                text += zvstring("layout (location = ") + zvstring::FromInt64(i, 0, 10) + zvstring(") ");
            text += zvstring_literal("zv_va vec4 ");
            text += attribute;
            Add(text, ";\n");
        }
        // Aliases come after the declarations, so each macro expands to a declared attribute.
        for (int32 i = 0; i < 8; ++i)
            if (semantic_used[i])
                Add(text, kSemantics[i].alias);
    }
    else
    {
        Add(text, "#define IS_PSH\n");
        Add(text, "#define PS_COLOR(v) zv_fragcolor = v;\n");
        Add(text, "#define PS_BEGIN void main() {\n");
        Add(text, "#define PS_END   }\n");
        // The old forms write gl_FragColor, while newer ones declare their own output variable.
        Add(text, old_forms ? "#define zv_fragcolor gl_FragColor\n" : "out vec4 zv_fragcolor;\n");
        // Without shadow mapping, both shadow-map functions become the constant 1.0.
        if (!shadow_mapping)
        {
            Add(text, "#define func_shadowmap(a,b) 1.0\n");
            Add(text, "#define func_shadowmap1x(a,b) 1.0\n");
        }
    }

    // E: the common tail and the stage text itself.
    Add(text, "#define ZV_MODELVIEW_PROJECTION(v)  zv_ProjectionModelviewMatrix * ( v )\n");
    // The shadow-map include comes after the whole preamble and before the stage text.
    if (shadow_mapping)
        zvxglshader::AppendInclude(zvxglshader::GetShaderFolder() + zvstring("func_shadowmap.qsi"), text);
    // The raw stage text goes last with its includes expanded, so every macro above is defined
    // before it.
    zvxglshader::ExpandIncludes(text, raw, true);
    return text;
}
