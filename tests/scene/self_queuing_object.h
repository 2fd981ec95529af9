#pragma once
// The scene suites' stand-in object: it has no extent, queues itself into the opaque queue of the
// list it is culled for and draws itself. Derived objects record or draw what their suite needs.
#include "scene/zvscene.h"
#include "scene/zvsceneobject.h"

namespace scene_test
{
class self_queuing_object : public zvsceneobject
{
public:
    using zvsceneobject::zvsceneobject;
    void GetBox(zvxglbox& out) override { out = zvxglbox(); }
    void GetWorldBox(zvxglbox& out) override { out = zvxglbox(); }
    void GetWorldSphere(zvxglsphere& out) override { out = zvxglsphere(); }
    bool Cull(zvcamera&, zvcamera&, bool, bool, float64, zvscene_render_queues* queues, int32 list_index) override
    {
        if (queues)
            zvscene::QueueItem(*queues, list_index, false, this, 0, nullptr, 0, 0);
        return true;
    }
    bool HasOwnDraw() const override { return true; }
};
}  // namespace scene_test
