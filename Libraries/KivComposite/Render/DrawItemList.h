#pragma once
// The draw items of one composite pass, in drawing order (a node before its
// children), and the named render tasks they become. The list belongs to
// whoever opened the pass and lives on its stack. A full list turns the
// items so far into a task under the pass's name and starts again, so the
// order is kept and nothing is written past the end.
#include "KivComposite/Render/ViewRoutines.h"

#include <cstdint>

namespace Kiv::Rasterizer {
class CommandList;
struct GeometryItem;
class RenderFrame;
}

namespace Kiv::Composite {

// Task names of the composite passes.
extern const char* const kScreenTaskName;
extern const char* const kViewTaskName;
extern const char* const kViewRTTaskName;

constexpr uint32_t kScreenPassItems = 2048;
constexpr uint32_t kViewPassItems = 4096;

// A render task that keeps its name (the composite's tasks are told apart
// by it).
class CompositeTask : public Kiv::Rasterizer::RenderTask {
public:
    CompositeTask(const char* name, Kiv::Rasterizer::GeometryItem* const* items, uint32_t count,
                  Kiv::Rasterizer::PassTarget* target, Kiv::Rasterizer::RenderCamera* view)
        : RenderTask(name, items, count, nullptr, target, view, false), mpName(name)
    {
    }
    Kiv::Rasterizer::RenderCommand* clone(Kiv::Rasterizer::FrameArenas& arenas) const override
    {
        CompositeTask* copy = arenas.allocateCopy(*this);
        copyItemsInto(*copy, arenas);
        return copy;
    }
    const char* name() const { return mpName; }

private:
    const char* mpName; // one of the task names above
};

// Adds a task of the items (count of them) with the view at the back of
// the command list; nothing without a list or without items.
void addCompositeTask(Kiv::Rasterizer::CommandList* commands, const char* name,
                      Kiv::Rasterizer::GeometryItem* const* items, uint32_t count, const RenderView& view);

struct DrawItemList {
    Kiv::Rasterizer::GeometryItem** mpItems = nullptr;
    uint32_t mCapacity = 0;
    uint32_t mCount = 0;
    // Where the pass's tasks go, under what name and with what view.
    Kiv::Rasterizer::CommandList* mpCommands = nullptr;
    const char* mpTaskName = nullptr;
    const RenderView* mpView = nullptr;

    void append(Kiv::Rasterizer::GeometryItem* item)
    {
        if (!item || !mpItems || mCapacity == 0)
            return;
        if (mCount >= mCapacity)
            flush();
        mpItems[mCount++] = item;
    }
    // The items so far become a task; the list is empty after.
    void flush();
};

} // namespace Kiv::Composite
