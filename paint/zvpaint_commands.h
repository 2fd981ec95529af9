#pragma once
// The recording painter's list of renderer calls: painted on one thread, replayed in recording
// order on the render thread. Recording and replay never run at the same time.
#include "paint/zvpaint.h"

#include <memory>
#include <vector>

class zvshader;

class zvpaint_command
{
public:
    virtual ~zvpaint_command() = default;
    // True when it drew something.
    virtual bool Execute() = 0;
};

class zvpaint_command_viewport final : public zvpaint_command
{
public:
    bool Execute() override;

    zvrenderer_common_uniforms* view = nullptr;
    zvrenderer_viewport record;
};

class zvpaint_command_texture_update final : public zvpaint_command
{
public:
    bool Execute() override;

    const zvtexture* texture = nullptr;
    int32 x = 0;
    int32 y = 0;
    int32 width = 0;
    int32 height = 0;
    zvslist<uint8> pixels;
};

class zvpaint_command_draw final : public zvpaint_command
{
public:
    bool Execute() override;

    zvrenderer_common_uniforms* view = nullptr;
    zvshader* shader = nullptr;
    // The painter's shader selection: 1 samples the colour and gradient textures only.
    uint32 selection = 0;
    // Holders, not pointers: the batch texture changes from one batch to the next. Released
    // after the replay.
    zvtexture colour;
    zvtexture alpha;
    zvtexture gradient;
    zvslist<uint16> indices;
    zvslist<zvpaint_vertex> vertices;
};

class zvpaint_command_projection final : public zvpaint_command
{
public:
    bool Execute() override;

    zvrenderer_common_uniforms* view = nullptr;
    uint8 orthographic = 0;
    zvmatrix4d matrix;
    float64 left = 0;
    float64 right = 0;
    float64 bottom = 0;
    float64 top = 0;
    float64 near_plane = 0;
    float64 far_plane = 0;
};

class zvpaint_command_list
{
public:
    static constexpr uint32 kViewports = 4;
    static constexpr uint32 kTextureUpdates = 16;
    static constexpr uint32 kDraws = 128;
    static constexpr uint32 kProjections = 4;

    zvpaint_command_list();
    zvpaint_command_list(const zvpaint_command_list&) = delete;
    zvpaint_command_list& operator=(const zvpaint_command_list&) = delete;

    // The next free command of a kind, appended to the replay order; a used-up pool grows.
    zvpaint_command_viewport& AddViewport();
    zvpaint_command_texture_update& AddTextureUpdate();
    zvpaint_command_draw& AddDraw();
    zvpaint_command_projection& AddProjection();
    // Executes every command in order, then empties the order; true when one of them drew.
    bool Replay();

    const std::vector<zvpaint_command*>& GetOrder() const { return order; }
    const std::vector<std::unique_ptr<zvpaint_command_draw>>& GetDraws() const { return draws; }
    uint32 GetDrawCount() const { return used[2]; }

private:
    template <typename T>
    T& Next(std::vector<std::unique_ptr<T>>& pool, uint32& count);

    std::vector<zvpaint_command*> order;
    std::vector<std::unique_ptr<zvpaint_command_viewport>> viewports;
    std::vector<std::unique_ptr<zvpaint_command_texture_update>> texture_updates;
    std::vector<std::unique_ptr<zvpaint_command_draw>> draws;
    std::vector<std::unique_ptr<zvpaint_command_projection>> projections;
    // Use counts: viewport, texture update, draw, projection.
    uint32 used[4] = {0, 0, 0, 0};
};
