#pragma once
// A geometry engine for tests: each item becomes one quad record taken from
// the frame arenas, and running a record writes the item's number into the
// engine's run log and, when the engine draws, draws the item's coloured
// quad. Defers by default, so its records are built by the
// worker jobs. Header only: the engine needs the renderer, which the test
// support library does not link.
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Backend/RenderState.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/GeometryEngine.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/Geometry/EngineDispatch.h"

#include <cstdint>
#include <vector>

namespace Kiv::Testing {

// An item with the number its quad reports.
struct QuadItem {
    Kiv::Rasterizer::GeometryItem mHead;
    uint32_t mNumber = 0;
    // The shader instance the pass makes the quad's draw item from.
    Kiv::Rasterizer::ShaderHandle* mpShader = nullptr;
    // For engines that draw: the clip-space rectangle (x0, y0, x1, y1) and
    // the colour, sent as constants 1 and 2 before six vertices are drawn.
    float mRect[4] = {};
    float mColor[4] = {1, 1, 1, 1};
};

class QuadGeometryEngine : public Kiv::Rasterizer::GeometryEngine {
public:
    class QuadRecord : public Kiv::Rasterizer::DrawRecord {
    public:
        QuadRecord(QuadGeometryEngine* engine, const QuadItem* item) : mpEngine(engine), mpItem(item) {}
        void execute() override
        {
            mpEngine->mRun.push_back(mpItem->mNumber);
            if (!mpEngine->mbDraws)
                return;
            Kiv::Rasterizer::Backend::setConstantVec4(1, mpItem->mRect);
            Kiv::Rasterizer::Backend::setConstantVec4(2, mpItem->mColor);
            Kiv::Rasterizer::Backend::draw(Kiv::Rasterizer::kPrimitiveTriangles, nullptr, 0, 6, 0, 0);
        }

        QuadGeometryEngine* mpEngine;
        const QuadItem* mpItem;
    };

    explicit QuadGeometryEngine(Kiv::Rasterizer::FrameArenas* arenas, bool deferred = true) : GeometryEngine(arenas)
    {
        setDeferred(deferred);
    }

    // Items that name this engine.
    std::vector<QuadItem> makeItems(uint32_t count)
    {
        std::vector<QuadItem> items(count);
        for (uint32_t index = 0; index < count; ++index) {
            items[index].mHead.mpEngine = this;
            items[index].mNumber = index;
        }
        return items;
    }

    void buildDraw(Kiv::Rasterizer::RenderFrame*, Kiv::Rasterizer::RenderPass* pass, Kiv::Rasterizer::RenderTask*,
                   void* item, Kiv::Rasterizer::DrawList* drawList) override
    {
        const auto* quad = static_cast<const QuadItem*>(item);
        Kiv::Rasterizer::DrawItem* state =
            pass ? pass->createDrawItem(*arenas(), quad->mpShader, quad->mHead.group(), quad->mHead.layer()) : nullptr;
        Kiv::Rasterizer::allocateDrawRecord<QuadRecord>(*arenas(), state, *drawList, this, quad);
    }
    const char* getName() const override { return "QuadGeometryEngine"; }
    void flushPending() override
    {
        mLastJobs = mWorkers == 0 ? Kiv::Rasterizer::dispatchRecorded(*this)
                                  : Kiv::Rasterizer::dispatchRecorded(*this, mWorkers);
    }

    bool mbDraws = false;  // records draw their quads through the back end
    uint32_t mWorkers = 0; // 0: the pool's threads plus one
    uint32_t mLastJobs = 0;
    std::vector<uint32_t> mRun; // numbers of the records run, in order
};

} // namespace Kiv::Testing
