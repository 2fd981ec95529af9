// The preview picture of a placed aircraft: tiled renders over white and black, their matte, the
// reflection from below, the fit into the frame and the composition over a gradient or background.
#include "converter/convert_aircraft.h"
#include "converter/convert_aircraft_controller.h"
#include "converter/convert_preview_passes.h"
#include "foundation/zvgeo.h"
#include "foundation/zvlog.h"
#include "foundation/zvmath.h"
#include "renderer/zvcamera.h"
#include "renderer/zvrenderer.h"
#include "renderer/zvrenderer_framebuffer.h"
#include "scene/zvscene.h"
#include "scene/zvscenemodel.h"
#include "scene_data/zvimage.h"
#include "simulation/modelmanager/zvcollision.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr zvstring_literal kTag("convert_aircraft");
// A ground item advances by 12 of these in all (11 steps and the final add), a background item by
// 9.
constexpr float64 kProgressStep = 1.0 / 13.0;
// Object lists, both queues, shadow cascades: no sky, clouds, point lights or sun blend.
constexpr uint64 kPreviewFlags = 4328617;
constexpr uint32 kGroundSide = 8192;
constexpr uint32 kBackgroundSide = 2048;

// angle turns the view between east (cos) and north (sin), tilt is the radial part of the view
// direction, distance_radii scales the bounding radius into the camera distance, and half_width
// goes to the perspective.
struct preview_view
{
    float64 angle;
    float64 tilt;
    float64 distance_radii;
    float64 half_width;
};
constexpr preview_view kGroundView{1.5707963267948966, 0.2, 4.0, 0.2};
constexpr preview_view kBackgroundView{2.356194490192345, 0.0, 10.0, 0.1};

// The weighted sum a*fa + b*fb + c*fc, taken per component.
zvvector3d Combine(const zvvector3d& a, float64 fa, const zvvector3d& b, float64 fb, const zvvector3d& c, float64 fc)
{
    return {a.x * fa + b.x * fb + c.x * fc, a.y * fa + b.y * fb + c.y * fc, a.z * fa + b.z * fb + c.z * fc};
}

// Looks at P from the view's distance, tilted down by the tilt (or up from below with -1).
void LookAtAircraft(zvcamera& camera, const preview_view& view, float64 radius, float64 tilt_sign)
{
    const zvvector3d p = zvgeo::LonLatToPosition(0.0, 0.7853981633974483);
    // With a tilt_sign of 1 the radial part is negative, so after normalizing, the view points
    // down toward the surface; a tilt_sign of -1 makes it point up.
    const zvvector3d d = zvmath::Normalize3(Combine(zvgeo::EastVector(p), std::cos(view.angle), zvgeo::NorthVector(p),
                                                    std::sin(view.angle), zvmath::Normalize3(p),
                                                    -tilt_sign * view.tilt));
    const float64 g = view.distance_radii * radius;
    // The eye sits g behind P along the view (P - g*d) and looks along d with the local vertical
    // as up: the ground view with a radius of 20 puts it 80 units back.
    camera.SetLookAt(Combine(p, 1.0, d, -g, p, 0.0), d, zvmath::Normalize3(p));
}

constexpr float32 kWhite[4] = {1, 1, 1, 1};
constexpr float32 kBlack[4] = {0, 0, 0, 1};
}  // namespace

bool convert_aircraft::RenderTiles(zvimage& image, const zvcamera& camera, const float32 (&clear_colour)[4])
{
    zvrenderer* renderer = zvrenderer::Current();
    if (!renderer || !PreviewScene)
        return false;
    // A picture smaller than a tile is one tile of its own size.
    const uint32 side = std::min({convert_preview::kTileSide, image.width, image.height});
    if (side == 0)
        return true;
    zvrenderer_framebuffer target;
    target.Create(side, side, 1, zvrenderer_framebuffer::kAttachmentColour, 2, 0, true, true, 0, false);
    zvimage tile(side, side, 3, 8, zvstring("buffer"));
    // Only whole tiles are rendered: with a tile side of 1024, an 8192 picture is 8 by 8 tiles,
    // and pixels past the last whole tile are not drawn.
    const uint32 cols = image.width / side;
    const uint32 rows = image.height / side;
    bool delivered = true;
    bool stopped = false;
    // The inner break leaves only the current row; the stopped flag then ends the outer loop.
    for (uint32 i = 0; i < rows && !stopped; ++i)
        for (uint32 j = 0; j < cols; ++j)
        {
            // A closing window is honoured between tiles: the picture is not finished then.
            if (Controller->IsStopped())
            {
                stopped = true;
                delivered = false;
                break;
            }
            NoteJobStart("preview tile", zvstring());
            // Cleared so that a tile whose read-back fails is copied as black, not as the previous
            // tile's content.
            std::fill_n(tile.pixels.items, tile.pixels.count, uint8(0));
            zvcamera tile_camera = convert_preview::TileCamera(camera, cols, rows, i, j);
            PreviewScene->PreRender(tile_camera, 0.0, kPreviewFlags, true);
            zvrenderer_common_uniforms* view = renderer->BeginView(&target);
            renderer->BeginRenderPass(view, &target, 0, true, true, true, clear_colour, target.GetViewport(),
                                      zvstring("preview"));
            PreviewScene->Draw(view, tile_camera, nullptr, kPreviewFlags, 0.0, 0.0, 0.0, 0);
            renderer->EndRenderPass(view);
            uint32 width = side;
            uint32 height = side;
            zvslist<uint8> bytes;
            // The size checks keep the copy of a whole tile's bytes inside what was read back.
            if (target.ReadPixels(width, height, bytes) && width == side && height == side &&
                uint64(bytes.count) >= uint64(side) * side * 3)
                std::copy_n(bytes.items, tile.pixels.count, tile.pixels.items);
            else
                delivered = false;
            renderer->EndView(view);
            convert_preview::CopyTile(tile, i, j, image);
        }
    target.Release();
    return delivered;
}

void convert_aircraft::RenderPreview(const zvstring& item, const zvstring& mode)
{
    zvlog::Print(false, kTag, "render preview 0\n");
    // Without a placed model nothing is rendered and no progress is added.
    if (!PreviewModel)
        return;
    Controller->SetAction(zvstring("rendering"));
    if (PreviewScene)
        PreviewScene->AnimateModels(0.0, 0.0, 0.0, true);
    zvlog::Print(false, kTag, "render preview 1\n");

    // An empty mode means the ground preview, with the larger side, the preview_ prefix and a
    // reflection; any other mode gives the repaint preview over the gradient or background.bmp.
    const bool ground = mode.IsEmpty();
    const preview_view& settings = ground ? kGroundView : kBackgroundView;
    const float64 radius = PreviewModel->bounding_radius;
    zvcamera camera;
    camera.SetPerspectiveShifted(0.0, 0.0, settings.half_width, 1.0, 0.1, 100000.0);
    LookAtAircraft(camera, settings, radius, 1.0);

    zvlog::Print(false, kTag, "render preview 2\n");
    const uint32 side = ground ? kGroundSide : kBackgroundSide;
    const zvstring folder = SourceFolder + AircraftName + zvstring("/");
    const zvstring output = folder + item + zvstring(ground ? "preview_" : "repaint_") + AircraftName +
                            zvstring(".tif");

    // Every step advances the progress once; a failed item still adds what it did not reach.
    const uint32 steps = ground ? 12 : 9;
    uint32 done = 0;
    const auto step = [&](const char* action) {
        Controller->AddProgress(kProgressStep);
        ++done;
        Controller->SetAction(zvstring(action));
    };
    const auto fail = [&]() {
        // A stop leaves the rest undone; a read-back that failed still counts the steps.
        if (Controller->IsStopped())
            return;
        zvlog::Print(true, kTag, "(preview read-back failed for '%s')\n", output);
        // For example, a ground item whose black reflection render fails has done 5 steps, so 7
        // more are added to reach 12.
        for (; done < steps; ++done)
            Controller->AddProgress(kProgressStep);
    };
    // One view over white and over black, matted into the layer.
    using convert_preview::covered_box;
    const auto render_view = [&](zvimage& layer, covered_box& box, bool reflection, const char* white_action,
                                 const char* black_action, const char* matte_action) {
        zvimage white(side, side, 3, 8, zvstring("bild"));
        zvimage black(side, side, 3, 8, zvstring("bild"));
        step(white_action);
        if (!RenderTiles(white, camera, kWhite))
            return false;
        step(black_action);
        if (!RenderTiles(black, camera, kBlack))
            return false;
        if (Controller->IsStopped())
            return false;
        step(matte_action);
        return convert_preview::MattePass(white, black, layer, box, reflection);
    };

    zvimage aircraft(side, side, 4, 8, zvstring("direct"));
    // The same box is passed to both mattes and then to Fit, which places both layers with it.
    covered_box box = covered_box::Centre(aircraft.width, aircraft.height);
    if (!render_view(aircraft, box, false, "rendering .", "rendering ..", "rendering ..."))
        return fail();

    zvimage reflection(side, side, 4, 8, zvstring("direct"));
    if (ground)
    {
        // The camera is turned to look from below for the reflection and is not restored, since
        // nothing is rendered after it.
        LookAtAircraft(camera, settings, radius, -1.0);
        if (!render_view(reflection, box, true, "rendering", "rendering .", "processing"))
            return fail();
    }

    step("processing .");
    zvimage picture(side, side, 4, 8, zvstring("bild"));
    convert_preview::GradientPass(picture);
    if (!ground)
    {
        zvimage background;
        // The background is used only when LoadBmp returns 1; otherwise the gradient alone
        // remains.
        if (background.LoadBmp(folder + zvstring("background.bmp"), false, false) == 1)
            convert_preview::BackgroundPass(background, picture);
    }

    step("processing ..");
    const convert_preview::fit_result fit = convert_preview::Fit(box, picture.width, picture.height);
    if (ground)
        convert_preview::ReflectionCompositePass(reflection, fit, picture);
    // Each layer's pixels are freed once the layer has been composited, since they are not read
    // again.
    reflection.FreePixels();

    step("processing ...");
    convert_preview::AircraftCompositePass(aircraft, fit, picture);
    aircraft.FreePixels();

    step("processing");
    zvlog::Print(false, kTag, "render preview 3\n");
    picture.ResizeToHalf();

    // Stopped while composing: no half-made picture is written.
    if (Controller->IsStopped())
        return;
    step("saving");
    // Stored bottom row first, as the render target reads back; put in place only when complete.
    SavePicture(output, [&picture](const zvstring& temporary) { return picture.SaveTif(temporary, 1, false); });
    zvcollision::Log("render preview 4\n");
    // The final add is not counted by step; it completes the item's increments.
    Controller->AddProgress(kProgressStep);
}
