#pragma once
// The composite set-up of tests and benchmarks, started as the presentation
// start-up does it: the arenas, the renderer's render frame over them
// (evaluated on the calling thread unless the dispatch system runs), then
// the scene graph with its quad renderer over that frame. recordScreen records a screen node into a frame,
// prepares it and answers its composite tasks in order (name, item count,
// view), then executes it through whatever back end is installed;
// drawFrames runs whole frames on a render harness (the back buffer
// cleared first) and answers the image presented last.
#include "KivComposite/Node/ScreenNode.h"
#include "KivComposite/Render/DrawItemList.h"
#include "KivComposite/Render/QuadRenderer.h"
#include "KivComposite/Root/Library.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/Frame/RenderTask.h"
#include "KivRasterizer/RenderSteps.h"
#include "Testing/RenderHarness.h"

#include <string>
#include <vector>

namespace Kiv::Testing {

struct RecordedTask {
    std::string mName;
    uint32_t mItems;
    uint16_t mScissor[4];
    uint16_t mViewport[4];
    uint32_t mDraws; // draw records in its list after prepare
};

class CompositeFrame {
public:
    CompositeFrame()
    {
        Kiv::Rasterizer::initRenderThread(&mArenas);
        Kiv::Composite::initialize(&frame());
    }
    ~CompositeFrame()
    {
        Kiv::Composite::shutdown();
        Kiv::Rasterizer::shutdownRenderThread();
    }

    std::vector<RecordedTask> recordScreen(Kiv::Composite::ScreenNode& screen, bool execute = true)
    {
        screen.recordRenderTasks(&frame());
        return prepareAndRun(execute);
    }
    // Prepares the frame, lists its composite tasks, and executes it.
    std::vector<RecordedTask> prepareAndRun(bool execute = true)
    {
        frame().prepare();
        std::vector<RecordedTask> tasks;
        for (Kiv::Rasterizer::RenderCommand* entry = frame().executionChain().mpHead; entry; entry = entry->next()) {
            auto* task = dynamic_cast<Kiv::Composite::CompositeTask*>(entry);
            if (!task)
                continue;
            RecordedTask recorded{task->name(), task->itemCount(), {}, {}, task->drawList().count()};
            for (int i = 0; i < 4; ++i) {
                recorded.mScissor[i] = task->mpTarget ? task->mpTarget->mScissor[i] : 0;
                recorded.mViewport[i] = task->mpTarget ? task->mpTarget->mViewport[i] : 0;
            }
            tasks.push_back(recorded);
        }
        if (execute)
            frame().execute();
        return tasks;
    }

    // count frames of the screen on the harness's layer, and the image
    // presented last.
    RgbaImage drawFrames(RenderHarness& harness, Kiv::Composite::ScreenNode& screen, uint32_t count = 1,
                         const float* clearColour = nullptr)
    {
        runFrames(harness, screen, count, clearColour);
        return harness.presented();
    }

    // The same frames without reading the image back, as the game runs
    // them (for timing).
    void runFrames(RenderHarness& harness, Kiv::Composite::ScreenNode& screen, uint32_t count = 1,
                   const float* clearColour = nullptr)
    {
        static const float kBlack[4] = {0, 0, 0, 1};
        for (uint32_t index = 0; index < count; ++index) {
            harness.beginFrame();
            Kiv::Rasterizer::PassTarget target(0, 0, uint16_t(harness.width()), uint16_t(harness.height()));
            Kiv::Rasterizer::RenderCamera camera;
            Kiv::Rasterizer::TargetTask clear("clear", &target, &camera);
            const float* colour = clearColour ? clearColour : kBlack;
            clear.setClearColor(colour[0], colour[1], colour[2], colour[3]);
            Kiv::Rasterizer::RenderFrame::addTask(*frame().newCommandList(false), clear, false);
            screen.recordRenderTasks(&frame());
            frame().prepare();
            frame().execute();
            harness.endFrame();
        }
    }

    Kiv::Rasterizer::RenderFrame& frame() { return *Kiv::Rasterizer::getRenderFrame(); }
    Kiv::Composite::QuadRenderer& renderer() { return *Kiv::Composite::QuadRenderer::getInstance(); }

private:
    Kiv::Rasterizer::FrameArenas mArenas;
};

} // namespace Kiv::Testing
