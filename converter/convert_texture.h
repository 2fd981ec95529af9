#pragma once
// The textures one aircraft needs for one target: each job names an output texture and the source
// images it is made from, with the size limit, bump scaling and compression resolved for it.
#include "foundation/zvslist.h"
#include "foundation/zvstring.h"
#include "foundation/zvtypes.h"

namespace convert_pictures
{
// The files a source picture is assembled from (the picture, its alpha, its three channels), and the
// formats each is looked up in, in the order the loader tries them.
inline constexpr const char* kParts[] = {"", "_alpha", "_0", "_1", "_2"};
inline constexpr const char* kExtensions[] = {".bmp", ".tif", ".png"};
}  // namespace convert_pictures

struct convert_texture_source
{
    zvstring Name;     // image name without extension, looked up as .bmp, .tif or .png
    zvstring Channel;  // what the image contributes: "diffuse", "specular", "ambient", "normal" ...
    float64 Weight = 1.0;  // for a diffuse source of a mobile colour map: its material's uv scaling
};

// An image file a job expects: the folder it is converted for ("" the base) and the file's path
// (for a repaint, in its own folder or a part borrowed from the base folder).
struct convert_found_file
{
    zvstring RepaintFolder;
    zvstring Path;
    zvstring Source;  // the name of the source it was found for
};

// A file a texture job reads for the folder it converts: the parts of its pictures as found, and
// a colour map's masks, which the converter draws anew on every run and so count by their bytes.
struct convert_job_file
{
    zvstring Path;
    zvstring Source;  // the picture it belongs to (a mask: the mask's own name)
    bool ByContent = false;
};

struct convert_texture
{
    zvstring Name;     // output name: no folder, no extension
    zvstring Channel;  // the slot's index name; empty writes nothing
    zvslist<convert_texture_source> Sources;
    int32 MaxTextureSize = 2048;
    float64 BumpMapScaling = 1.0;
    bool Compress = true;
    // The image files the sources were found in when the job list was made.
    zvslist<convert_found_file> FoundFiles;

    convert_texture_source& AppendSource(const zvstring& name, const zvstring& channel, float64 weight = 1.0);
    convert_texture_source& AppendSource(const char* name, const char* channel, float64 weight = 1.0);
};

// The folders one texture is converted with; each ends with '/' (the repaint folder may be empty).
struct convert_texture_paths
{
    zvstring SourceFolder;   // "<source folder><aircraft>/"
    zvstring TargetFolder;   // "<target root>aircraft/<aircraft>/"
    zvstring RepaintFolder;  // empty for the base aircraft, else "<repaint sub-folder>/"
};

// Appends a job with empty Sources, MaxTextureSize 2048 and BumpMapScaling 1.0.
convert_texture& AppendTexture(zvslist<convert_texture>& jobs, const zvstring& name, const zvstring& channel,
                               bool compress);
convert_texture& AppendTexture(zvslist<convert_texture>& jobs, const char* name, const char* channel, bool compress);

// The size of the image the converter reads for a path without extension (the first of .bmp,
// .tif and .png of more than 32 bytes), -1 when there is none; extension receives its extension.
int64 SourceImageSize(const zvstring& path_without_extension, const char** extension = nullptr);

// Whether a lower-case file name is one the converter writes into a source folder itself: the
// previews and repaint templates.
bool IsConverterOutput(const zvstring& lower_name);
