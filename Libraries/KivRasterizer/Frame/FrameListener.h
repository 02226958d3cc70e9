#pragma once
// Frame listeners: objects the render frame calls at fixed points of every
// frame (around the parallel evaluation, once inside their own evaluation
// job, around execution). All listeners form one global list, newest first.
// Frame-thread only, except the evaluation slots, which run in the
// listener's own job.
namespace Kiv::Rasterizer {

class DrawList;
class MeshBinding;
struct GeometryItem;
class RenderFrame;
class RenderPass;
class RenderTask;

class FrameListener {
public:
    // Becomes the head of the global list.
    FrameListener();
    // Leaves the list; the others keep their order.
    virtual ~FrameListener();
    FrameListener(const FrameListener&) = delete;
    FrameListener& operator=(const FrameListener&) = delete;

    // Resets the object; nothing is freed.
    virtual void destroy() {}
    // Turns one item of a task into draw records on the draw list.
    virtual void addDraw(RenderFrame* frame, RenderPass* pass, RenderTask* task, void* item, DrawList* drawList) = 0;
    // The mesh binding of the object that owns an item this listener
    // draws; null when its owner holds no mesh.
    virtual const MeshBinding* meshBinding(const GeometryItem* item) const
    {
        (void)item;
        return nullptr;
    }
    // The world matrix (16 floats, column-major) of the object that owns
    // the item; null when it has none.
    virtual const float* worldTransform(const GeometryItem* item) const
    {
        (void)item;
        return nullptr;
    }
    virtual void beginFrame() {}
    virtual void endFrame() {}
    virtual void beforeExecute() {}
    virtual void afterExecute() {}
    virtual void beginEvaluation() {}
    virtual void endEvaluation() {}

    FrameListener* nextListener() const { return mpNextListener; }
    // The newest listener, or null.
    static FrameListener* first();
    static unsigned count();

private:
    FrameListener* mpNextListener;
};

} // namespace Kiv::Rasterizer
