// The recording painter's command list and its replay.
#include "paint/zvpaint_commands.h"

#include "renderer/zvshader_materials.h"

namespace
{
// Creates count commands up front so early recordings reuse objects instead of allocating.
template <typename T>
void Fill(std::vector<std::unique_ptr<T>>& pool, uint32 count)
{
    pool.reserve(count);
    for (uint32 k = 0; k < count; ++k)
        pool.push_back(std::make_unique<T>());
}
}  // namespace

bool zvpaint_command_viewport::Execute()
{
    if (zvrenderer* renderer = zvrenderer::Current())
        renderer->SetViewport(view, record);
    // Setting the viewport draws nothing, so it never counts toward Replay's result.
    return false;
}

bool zvpaint_command_texture_update::Execute()
{
    if (zvrenderer* renderer = zvrenderer::Current(); renderer && texture)
        renderer->UpdateTextureRegionImmediate(*texture, pixels.items, x, y, width, height);
    return false;
}

bool zvpaint_command_draw::Execute()
{
    zvrenderer* renderer = zvrenderer::Current();
    bool drew = false;
    // Only a present renderer and shader count as drawing; the texture holders are reset whether
    // or not anything drew.
    if (renderer && shader)
    {
        zvpaint::DrawPaintBatch(*renderer, view, shader, selection, colour, alpha, gradient, indices, vertices);
        drew = true;
    }
    colour.Reset();
    alpha.Reset();
    gradient.Reset();
    return drew;
}

bool zvpaint_command_projection::Execute()
{
    zvrenderer* renderer = zvrenderer::Current();
    if (!renderer)
        return false;
    if (orthographic != 0)
    {
        zvmatrix4d made;
        renderer->MakeProjection(view, made, left, right, bottom, top, near_plane, far_plane);
    }
    else
        renderer->SetProjection(view, matrix);
    // The modelview goes back to identity after either kind of projection.
    renderer->SetModelviewMatrix(view, zvmatrix4d::Identity());
    return false;
}

zvpaint_command_list::zvpaint_command_list()
{
    order.reserve(128);
    Fill(viewports, kViewports);
    Fill(texture_updates, kTextureUpdates);
    Fill(draws, kDraws);
    Fill(projections, kProjections);
}

template <typename T>
T& zvpaint_command_list::Next(std::vector<std::unique_ptr<T>>& pool, uint32& count)
{
    // A used-up pool grows by one; the object comes back as its last use left it, since no field
    // is reset here.
    if (count >= pool.size())
        pool.push_back(std::make_unique<T>());
    T& command = *pool[count++];
    // The order grows by half plus eight, 128 to 200. Its pointers stay valid as pools grow,
    // because each command lives in its own heap object.
    if (order.size() == order.capacity())
        order.reserve(order.capacity() * 3 / 2 + 8);
    order.push_back(&command);
    return command;
}

zvpaint_command_viewport& zvpaint_command_list::AddViewport() { return Next(viewports, used[0]); }
zvpaint_command_texture_update& zvpaint_command_list::AddTextureUpdate() { return Next(texture_updates, used[1]); }
zvpaint_command_draw& zvpaint_command_list::AddDraw() { return Next(draws, used[2]); }
zvpaint_command_projection& zvpaint_command_list::AddProjection() { return Next(projections, used[3]); }

bool zvpaint_command_list::Replay()
{
    bool drew = false;
    for (zvpaint_command* command : order)
        drew = command->Execute() || drew;
    order.clear();
    // Zeroing the counts lets the next recording reuse the pooled commands from the start.
    for (uint32& count : used)
        count = 0;
    return drew;
}

bool zvpaint::ReplayCommands()
{
    return commands ? commands->Replay() : false;
}
