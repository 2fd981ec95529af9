#pragma once
// The conversion worker: the one object that converts aircraft. It holds the converter's folders
// (config.zvc), the current aircraft's settings, the selected target and the running texture byte
// count; every conversion step is one of its operations and reports through the controller.
#include "converter/convert_settings.h"
#include "converter/convert_texture.h"
#include "foundation/zvmath_types.h"
#include "foundation/zvstring.h"
#include "foundation/zvtypes.h"

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class convert_aircraft_controller;
class zvscenemodel;
class zvscene;
class zvnavigation;
class zvimage;
class zvcamera;
class zvxglmaterial;
class zvxglscene;
class zvxglmesh;
class zvxglgeometry;
class zvmodelmanager;

class convert_aircraft
{
public:
    // On the thread that creates the controller: reads config.zvc from the program's user folder
    // (writing a default one when it is missing or shorter than 2 bytes), logs the folders and
    // takes the source folder and the aircraft name from the aircraft path ('/' separators,
    // possibly empty).
    convert_aircraft(convert_aircraft_controller* controller, const zvstring& aircraft_path,
                     const zvstring& program_user_folder);
    ~convert_aircraft();

    convert_aircraft(const convert_aircraft&) = delete;
    convert_aircraft& operator=(const convert_aircraft&) = delete;

    // Each sets its own target and clears the other three. Refused (false, nothing changed) while
    // the controller's task runs, so a run never sees its target change under it.
    bool SelectDesktop();
    bool SelectMobile();
    bool SelectIOS();
    bool SelectAndroid();

    // Adds n to TextureBytes and hands the new total to the controller as one step, so parallel
    // texture jobs never publish an older total after a newer one. Saturates at the int32 range.
    void AddTextureBytes(int64 n);

    // One information line under "convert_aircraft": the format with one text and two or three
    // unsigned numbers, as in "image '%s'= %ux%u %u\n".
    static void LogImageSize(const zvstring_literal& format, const zvstring& text, uint32 a, uint32 b);
    static void LogImageSizeChannels(const zvstring_literal& format, const zvstring& text, uint32 a, uint32 b,
                                     uint32 c);

    // ---- Failures of the run's own file work ----
    // A write, copy or folder creation that failed: an error line naming the file and the system's
    // reason, a report line, and the run ends failed. Any thread.
    void ReportFileFailure(const char* what, const zvstring& path, const zvstring& reason);
    // A source image that exists but cannot be read: one error line and one report line per file
    // however many jobs meet it, and the run ends failed. A preview or template of the converter's
    // own is only logged: the preview step makes it again. Any thread.
    void ReportUnreadableImage(const zvstring& path);
    // Writes a picture through save (handed the temporary path; 1 is success) under a temporary
    // name beside the path and puts it in place only when complete; false after ReportFileFailure.
    bool SavePicture(const zvstring& path, const std::function<int32(const zvstring& temporary)>& save);
    // Encodes the image into the texture file. A file that could not be written is reported
    // (false); input the encoder refuses is logged by the encoder and the run goes on (true).
    bool SaveTextureFile(const zvimage& image, const zvstring& path, int32 code);
    // A source that existed when its job was listed and is gone now: "missing file <path>" in the
    // log and the report (once per file), no output for it. The other jobs go on; FailOnMissingFiles
    // then ends the run failed. Any thread.
    void ReportMissingFile(const zvstring& path);
    // Fails the run with the first missing file reported since the aircraft began; false when none was.
    bool FailOnMissingFiles();
    // A run that cannot begin (no list of aircraft, a description copy newer than its source, no
    // model.zvc): the reason as an error line of the log, where a script watching the run finds
    // it, and in the window.
    void RefuseRun(const zvstring& reason);
    // A job begins its work, past its check of the stop: handed to JobHook. Kinds: "aircraft",
    // "sound", "model", "collision" (a geometry's collision mesh, after the texture list is made),
    // "textures" (the texture phase begins), "texture", "preview", "preview tile".
    void NoteJobStart(const char* kind, const zvstring& name);
    // When set, sees every job that starts (tests count them and act at a chosen one).
    std::function<void(const char* kind, const zvstring& name)> JobHook;
    // When set, asked at the instants of a texture job between which a kill would leave its files
    // half-way: "texture written" (the new texture complete under its temporary name, the record
    // naming it beside the old one) and "texture in place" (renamed over the old one, its record not
    // yet finished). True ends the job there as the kill would, its files as they are (tests).
    std::function<bool(const char* point, const zvstring& output)> TextureFaultHook;
    // Creates the folder (one level) unless it exists; false after ReportFileFailure.
    bool MakeFolder(const zvstring& path);
    // Creates "<root>aircraft/<AircraftName>/" unless it exists; false after ReportFileFailure. Below
    // the simulator's user folder in Documents, the default that a new user's home lacks, the missing
    // levels are made too; a root the settings name must hold its "aircraft/" folder already, so
    // that a mistyped path grows no tree.
    bool MakeAircraftFolder(const zvstring& root);
    // The simulator's user folder in Documents, the default of config.zvc's UserFolder; empty when
    // the Documents folder is unknown.
    static zvstring DefaultUserFolder();
    // Copies over the target; false after ReportFileFailure. A missing source is no failure when
    // optional is set (nothing is copied then).
    bool CopyInto(const zvstring& source, const zvstring& target, bool optional);

    // ---- The run ----
    // Converts the named aircraft, or every aircraft of convert.zvc for the selected target; the
    // outcome (stop flag, error text, report, status) is in the controller.
    void Run();
    // Copies the description files, reads model.zvc and converts AircraftName for the selected
    // target, then has the render thread make its previews; failures go through the controller.
    void ConvertAircraft();
    // Copies the description file into every selected target; false (with log lines) when a copy
    // under any target is newer than the source. Sources under 2 bytes are skipped (true).
    bool IsCurrent(const zvstring& file_name);
    // Turns the rendered preview pictures into the desktop target's "preview" textures.
    void ConvertPreviews(const zvstring& aircraft_name, const convert_texture_paths& paths);
    // Render thread, on the worker's request: renders the preview pictures of AircraftName.
    void CreatePreviews();
    // Loads item r ("<r>/" or empty) of AircraftName into PreviewScene (built on first use) and
    // places it for the mode: "ground" on its contact spheres, any other in its clean configuration.
    // A model that does not load stops the run through the controller.
    void LoadPreviewAircraft(const zvstring& item, const zvstring& mode, bool own_geometry);
    void PlacePreviewAircraft(const zvstring& mode);
    // The pitch about the model's y axis (upper 3 x 3, column vectors) and the lift (element 14)
    // that stand the contact spheres {x, y, z, radius} on a level ground through the origin.
    static zvmatrix4d GetGroundMatrix(const zvslist<zvvector4d>& spheres);
    // Size of the folder's "preview" image, else of its "preview_<aircraft>" one (over 32 bytes); -1 for none.
    static int64 FindPreviewImage(const zvstring& folder, const zvstring& aircraft_name);
    // Deletes the preview scene, aircraft and navigation object (the current one no longer).
    void ReleasePreviewObjects();
    // When set, takes the place of the cube map and RenderPreview for one item (tests watch the flow).
    std::function<void(const zvstring& item, const zvstring& mode)> PreviewRenderHook;
    // Renders the placed PreviewModel into the picture of item r ("<r>/" or empty): the ground
    // preview for an empty mode, the picture over background.bmp for any other mode.
    void RenderPreview(const zvstring& item, const zvstring& mode);
    // Renders PreviewScene into the image (S x S RGB, S a multiple of 2048) in 2048 x 2048 tiles
    // over the clear colour; an image below 2048 is one tile. False when a tile could not be read
    // back (that tile stays black).
    bool RenderTiles(zvimage& image, const zvcamera& camera, const float32 (&clear_colour)[4]);

    // ---- The texture list and its checks ----
    // Adds one texture unless a job of that output name and channel exists; a "normal" texture is
    // made from the "_normal" image, else the "_bump" one (whose name turns into "_normal").
    void AddTexture(const zvstring& name, const zvstring& channel);
    // Fills TextureJobs from the scene's materials (desktop: every slot; mobile: merged colour maps,
    // whose materials are redirected to them) and logs the list.
    void BuildTextureList(zvxglscene& scene, const convert_texture_paths& paths);
    // The mobile merge of one material into the job of its ambient map.
    void AddMobileMaterialTextures(zvxglmaterial& material);
    // After BuildTextureList: every slot names a texture the target writes. Desktop: a "_bump" normal
    // slot names its "_normal" map. Mobile: only the diffuse (colour map), illumination, reflection
    // and luminance slots stay.
    void NameTargetTextures(zvxglscene& scene);
    // Report lines for sources without any image, and for images of the source folder that no job
    // uses or whose format is refused.
    void CheckMissingTextures(const convert_texture_paths& paths);
    void CheckTextureFiles(const zvstring& source_folder);

    // ---- Texture conversion ----
    // Converts every job that is older than its sources, for the base folder and every selected
    // repaint folder, in parallel jobs; records of one Name go in one job, in list order.
    void ConvertTextures(const zvstring& aircraft_name, const convert_texture_paths& paths);
    void ConvertTexture(convert_texture& texture, const convert_texture_paths& paths);
    // Whether the texture must be made for this folder: a repaint folder makes only textures it
    // holds a picture file of; then the output is out of date when it is missing, not whole, or not
    // what its record says it was made from (the files read, the options, the geometry's masks).
    bool NeedsUpdate(const convert_texture& texture, const convert_texture_paths& paths) const;
    // What a texture is for the selected target: nothing to write, a plain image, a colour map or a
    // normal map.
    enum class texture_kind { none, plain, colour, normal };
    texture_kind TextureKind(const convert_texture& texture) const;
    // The parts ("", "_alpha", "_0", "_1", "_2") a source's picture is assembled from for the folder
    // being converted, each a path without extension (empty for none): the repaint's own, else the
    // base folder's; a repaint that has the picture itself takes no channel pictures from the base.
    static void SourcePartPaths(const convert_texture_paths& paths, const zvstring& name, zvstring (&parts)[5]);
    // The files the texture's job reads for this folder, in reading order.
    std::vector<convert_job_file> JobFiles(const convert_texture& texture, const convert_texture_paths& paths) const;
    // Whether the repaint folder holds a file of a picture the job reads (of any part or format).
    bool HoldsSourcePicture(const convert_texture& texture, const convert_texture_paths& paths) const;
    // What the output is made from, as the record beside it keeps it: the kind, the resolved
    // options, the sources and every file read (JobFiles: path, size and time; a mask by its bytes).
    zvstring TextureRecipe(const convert_texture& texture, const convert_texture_paths& paths,
                           const std::vector<convert_job_file>& files) const;
    // The record kept beside an output: ".<file>.sources" in the output's folder.
    static zvstring TextureRecordPath(const zvstring& output);
    // The record's bytes for the output as it is now on disk, and the recipe.
    static zvslist<uint8> TextureRecord(const zvstring& output, const zvstring& recipe);
    // Size of the first image of that name above 32 bytes (repaint folder first), else -1.
    static int64 FindSourceImage(const convert_texture_paths& paths, const zvstring& name);
    // The image of a source with its "_alpha", "_0", "_1" and "_2" components (SourcePartPaths), 8
    // bits, 3 or 4 channels; invalid when nothing loads. A component file that exists but does not decode is
    // named in unreadable (when given) and the image is left invalid.
    static void LoadSourceImage(zvimage& image, const convert_texture_paths& paths, const zvstring& name,
                                zvstring* unreadable = nullptr);
    // The first image file the texture's sources would be read from that exists but is too short
    // to be a picture (and no other format of that name stands in); empty when there is none.
    static zvstring FindEmptySourceImage(const convert_texture& texture, const convert_texture_paths& paths);
    // The file LoadAnyFormat reads for the path without extension: the first of .bmp, .tif and .png
    // above 32 bytes; empty when there is none.
    static zvstring ChosenImageFile(const zvstring& path_without_extension);
    // Whether the picture decodes: a preview or template that does not is made again.
    static bool PictureDecodes(const zvstring& path);
    // Records in every texture the files its job reads now (JobFiles), for the base folder and each
    // repaint folder that holds a picture of it: what the jobs expect to find.
    void RecordSourceFiles(const convert_texture_paths& paths, const zvslist<zvstring>& repaints);
    // False, after ReportMissingFile, when an image file recorded for this folder is gone.
    bool SourceFilesPresent(const convert_texture& texture, const convert_texture_paths& paths);
    // Whether a written property file (.qtx, .qsb) has its header and the size the header gives:
    // one cut short is not current.
    static bool PropertyFileIntact(const zvstring& path);
    void ConvertImage(convert_texture& texture, const convert_texture_paths& paths);
    // Halves until neither side exceeds the maximum; odd sides through the cubic resize.
    static void ReduceImage(zvimage& image, int32 maximum);
    // False for output names that could leave the target folder: absolute, a drive letter, "..".
    static bool IsSafeTextureName(const zvstring& name);
    // The encoder code of the selected target for a plain image or colour map.
    int32 TextureFormatCode(bool compress) const;
    // Estimated bytes of a plain image written with the target's format (unsigned 32-bit).
    static uint32 PlainTextureBytes(uint32 width, uint32 height, uint32 channels, bool compress);
    // The model's size limit and bump scaling, overridden by the target's file options that list
    // the texture in order; Compress, once cleared by an option, stays cleared.
    void ResolveTextureOptions(convert_texture& texture) const;
    bool IsMobileTarget() const { return TargetMobile || TargetIOS || TargetAndroid; }

    // ---- Colour maps, normal maps, uv masks and repaint folders ----
    void ConvertColourMap(convert_texture& texture, const convert_texture_paths& paths);
    void CreateNormalMap(convert_texture& texture, const convert_texture_paths& paths);
    // Two-channel 8-bit normals ("normal"): of a ready normal image, or of the height field in the
    // second channel of a bump image (scaled slopes, wrapping at the edges). Empty for unreadable input.
    static zvimage NormalFromImage(const zvimage& image);
    static zvimage NormalFromBump(const zvimage& image, float64 scaling);
    void RenderUvMask(zvxglscene& scene, zvxglmaterial& material, const convert_texture_paths& paths);
    // The masks of several materials, each under the slot name given; masks of different names are
    // drawn at the same time, those of one name in list order.
    void RenderUvMasks(zvxglscene& scene, const std::vector<std::pair<zvxglmaterial*, zvstring>>& masks,
                       const convert_texture_paths& paths);
    // The name RenderUvMask gives a material's mask: its first diffuse slot's.
    static zvstring UvMaskSlotName(zvxglmaterial& material);
    void RenderOneUvMask(zvxglscene& scene, zvxglmaterial& material, const zvstring& slot_name,
                         const convert_texture_paths& paths);
    // The repaint folders of the source folder selected for this target ("<name>/"), with their
    // report lines and marker copies.
    zvslist<zvstring> CollectRepaintFolders(const convert_texture_paths& paths);
    // A package of repaints only: every image of the selected repaint folders becomes a texture,
    // converted for those folders (named in lower case) and not for the base folder.
    void ConvertRepaintTextures(const zvstring& aircraft_name, const convert_texture_paths& paths);

    // ---- Sounds ----
    // Sets up the wave decoder once per process; the sound layer's current context stays current.
    // False, with a log line, when it cannot.
    static bool InitSoundLibrary();
    // Converts every wave file of the source folder whose .qsb is missing or older, in parallel jobs.
    void ConvertSounds(const zvstring& aircraft_name, const convert_texture_paths& paths);
    // Decodes <source><name>.wav and writes <target><name>.qsb compressed; false when nothing was written.
    bool ConvertWav(const zvstring& name, const convert_texture_paths& paths);

    // ---- Geometries and collision meshes ----
    // Converts <name>.qgi of the source folder into <name>.zvb (and <name>.txt when configured) of
    // the target folder, with one collision mesh per geometry; failures go through the controller.
    void ConvertGeometries(const zvstring& aircraft_name, const convert_texture_paths& paths);
    // Adds an "illumination" slot to materials with an "<base>_ambient" slot whose
    // "<base>_illumination" image exists, unless the material has one already.
    void AddIlluminationTextures(zvxglscene& scene, const convert_texture_paths& paths);
    // Report lines for ugly geometry names, references to missing geometries and geometries
    // referenced never or more than once.
    void CheckGeometries(const zvslist<zvstring>& references, const zvslist<zvxglgeometry*>& geometries);
    // A report line per geometry name that graphics objects name more than once, in order of first
    // mention: the model keeps such a geometry with its first graphics object only.
    void CheckGraphicsGeometryUses(const zvslist<zvstring>& graphics_references);
    // The convex hull of the mesh's points; an empty mesh when no hull can be built.
    static std::unique_ptr<zvxglmesh> CreateCollisionMesh(const zvxglmesh& mesh);
    // Collapses vertices onto neighbours, cheapest first, until at most maximum remain (or no
    // collapse is allowed); every point of the result is a point of the input.
    static std::unique_ptr<zvxglmesh> ReduceMesh(const zvxglmesh& mesh, uint32 maximum);

    // Side of the square a colour map is composed on before its reduction.
    uint32 ColourMapSize = 4096;

    zvstring TextureExtension;
    zvstring SourceFolder;  // ends with '/' unless empty
    convert_aircraft_settings Settings;
    convert_model_settings ModelSettings;
    zvstring AircraftName;  // the aircraft's folder is SourceFolder + AircraftName + '/'
    zvslist<convert_texture> TextureJobs;
    bool TargetDesktop = false;
    bool TargetMobile = false;
    bool TargetIOS = false;
    bool TargetAndroid = false;
    convert_target_settings TargetSettings;
    int32 TextureBytes = 0;
    convert_aircraft_controller* Controller = nullptr;
    // Created and used by the preview rendering on the render thread while the worker waits.
    zvscenemodel* PreviewModel = nullptr;
    zvscene* PreviewScene = nullptr;
    zvnavigation* PreviewNavigation = nullptr;

private:
    // The environment cube map at the aircraft and its picture, or the test hook in their place.
    void RenderPreviewItem(const zvstring& item, const zvstring& mode);
    // Steps of the geometry conversion. The description's graphics objects register their textures
    // and animation targets (false, after Fail, for a target used twice).
    static void ReadDescription(zvmodelmanager& manager, const zvstring& path, zvslist<zvstring>& references,
                                zvslist<zvstring>& graphics_references);
    bool RegisterDescriptionTextures(zvmodelmanager& manager);
    void ApplyClampToEdge(zvxglscene& scene);
    void BuildCollisionMesh(zvxglgeometry& geometry);
    // Texture coordinate v flipped, weights folded to their fraction plus the integer part's lowest bit.
    static void PrepareVertexAttributes(zvxglgeometry& geometry);

    struct reduction_vertex;
    struct reduction_triangle;
    struct reduction_mesh;
    static void ComputeTriangleNormal(reduction_triangle& triangle);
    static float64 ComputeCollapseCost(reduction_vertex* u, reduction_vertex* v);
    // Cost and collapse target of the vertex: its cheapest neighbour, the first of equal costs.
    static void ComputeEdgeCostAtVertex(reduction_vertex* v);
    static void CollapseVertex(reduction_mesh& work, reduction_vertex* u, reduction_vertex* v);
    static void ReplaceVertex(reduction_triangle* f, reduction_vertex* u, reduction_vertex* v);
    static void RemoveIfNotNeighbour(reduction_vertex* a, reduction_vertex* b);
    static void RemoveVertex(reduction_vertex* u);

    // What a job finds for its folder before it starts, each looked at once.
    struct texture_check
    {
        bool update = false;
        bool has_source = false;  // a picture to be made from (a repaint: its own or the base's)
        zvstring empty;           // a picture file too short to be read
        zvstring recipe;          // what the output is made from, when the folder makes it
    };
    texture_check CheckTexture(const convert_texture& texture, const convert_texture_paths& paths) const;
    // Makes the texture for the folder and, when its output was written, the record beside it.
    void MakeTexture(convert_texture& texture, const convert_texture_paths& paths, const zvstring& recipe);
    // A later record of a name the job's first record writes: that one made the file.
    void SkipTwinTexture(convert_texture& texture, const convert_texture_paths& paths);
    // A repaint job whose folder holds no picture of the texture, now or when the jobs were listed,
    // and whose output is there: the output is let go (DropRepaintTexture) and true; false leaves
    // the job to ConvertTexture.
    bool ReleaseRepaintTexture(convert_texture& texture, const convert_texture_paths& paths);
    // The same for any texture, the preview too (the preview step's part on the desktop target).
    // The folder holds a picture of the texture when it holds one the job is made from: the
    // preview's by the name the job took from the base folder, or by the twin's, when given (the
    // same file the step before made from the other picture name).
    bool ReleaseUnheldTexture(convert_texture& texture, const convert_texture_paths& paths,
                              const convert_texture* twin = nullptr);
    // The repaint's output of the name, which the repaint holds no picture of: deleted with its
    // record when the record shows the converter made it, else kept; a log and report line names it.
    void DropRepaintTexture(const zvstring& name, const convert_texture_paths& paths);
    // Whether the record beside the output was written for it as it is now: it names the file by
    // its size and time (a record written while a new texture was put in place names both files).
    static bool MadeByConverter(const zvstring& output);
    // Before the complete new texture (coming) is renamed over the output: the record names it beside
    // the output, when that is the converter's, and describes neither as current. False when the
    // record cannot be written.
    static bool RecordComingTexture(const zvstring& output, const zvstring& coming);
    // The recorded outputs of the repaint folders whose names no job of the list has: let go.
    void DropUnlistedRepaintTextures(const convert_texture_paths& paths, const zvslist<zvstring>& repaints);
    // One parallel job per texture name: the base folder (when asked) and then every repaint folder.
    void RunTextureJobs(const convert_texture_paths& paths, const zvslist<zvstring>& repaints, bool with_base);
    bool SelectTarget(bool desktop, bool mobile, bool ios, bool android);
    // report.txt of the aircraft; a write that fails ends the run with an error line.
    void WriteReportFile(const zvstring& source_folder);
    void LoadOrWriteConfiguration(const zvstring& program_user_folder);
    void ResolveAircraftPath(const zvstring& aircraft_path);

    // Makes AddTextureBytes one step; taken before the controller's own mutex, never after it.
    std::mutex texture_bytes_mutex;
    // Unreadable images reported in this run, so parallel jobs name each once.
    std::mutex reported_mutex;
    std::vector<zvstring> reported_images;
    // Sources gone since their jobs were listed, in the order met; each is reported once.
    std::vector<zvstring> missing_files;
};
