// A room's plaque overlay: 64 two-row plaque widgets taking hits and
// flashes and 16 glares over a 1280 x 720 view, updated and recorded every
// 1/60 s frame headless on one core (a recording back end, no device). The
// frame is the world's delta, the composite update (bar timers, trails,
// tweens), the rows' layout and the composite's recording with its vertex
// fill; it is reported as a multiple of real time ("x_realtime") and
// against a baseline that writes the same vertices from a prepared list of
// quads ("over_baseline"). The two sides' vertex counts are compared once
// before timing.
#include "KivBase/Tasks/TaskSystem.h"
#include "KivBase/World/WorldFrame.h"
#include "KivComposite/Node/ScreenNode.h"
#include "KivComposite/Render/EmitQuad.h"
#include "KivComposite/Render/QuadRenderer.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameplay/Client/Tests/StillCamera.h"
#include "KivGameplay/Client/UI/GameViewMargins.h"
#include "KivGameplay/Client/UI/GlareOverlay.h"
#include "KivGameplay/Client/UI/PlaqueWidget.h"
#include "KivUI/Theme.h"
#include "Testing/CompositeFrame.h"
#include "Testing/PlaqueStyleFixtures.h"
#include "Testing/RecordingBackend.h"
#include "Testing/UiStyleFixtures.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kWidth = 1280.0f;
constexpr float kHeight = 720.0f;
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr uint32_t kWidgets = 64;
constexpr uint32_t kGlares = 16;

struct Room {
    Room()
    {
        Kiv::Composite::setScreenSize(kWidth, kHeight);
        Kiv::Composite::setDesignSize(kWidth, kHeight);
        mScreen.setSize(kWidth, kHeight);
        mScreen.setOwnPass(true);
        Kiv::Testing::registerPlaqueTestTheme();
        Kiv::Gameplay::setGameViewMargins({});

        mCamera.emplace();
        mView.mCamera.set(&*mCamera);
        mpGlares = std::make_unique<Kiv::Gameplay::GlareOverlay>();
        mpGlares->setSize(kWidth, kHeight);
        mpGlares->setWorldView(&mView);
        for (uint32_t i = 0; i < kGlares; ++i) {
            const float x = float(int32_t(i % 8) - 4) * 1.5f;
            const float y = float(int32_t(i / 8)) * 2.0f - 1.0f;
            mpGlares->addGlare(Kiv::Testing::kUiAtlas, i % 2 ? "ring" : "glare", {x, y, -6.0f - float(i)},
                               i % 3 == 0, 0xC0FFFFFFu, i % 4 == 0, i % 4 == 0 ? 1.0f : 0.15f,
                               i % 2 ? -1.5f : 0.0f, 0.0f);
        }
        mScreen.addChild(mpGlares.get(), true);
        for (uint32_t i = 0; i < kWidgets; ++i) {
            auto widget = std::make_unique<Kiv::Gameplay::PlaqueWidget>("plaque");
            widget->setPosition({80.0f + float(i % 8) * 150.0f, 60.0f + float(i / 8) * 85.0f});
            mScreen.addChild(widget.get(), true);
            widget->setStyleName("plaque");
            widget->setColourIndex(i % 2);
            widget->setSlotValue(0, 0, 100.0f, false);
            widget->setSlotValue(0, 1, 50.0f, false);
            widget->setSlotValue(1, 0, 80.0f, false);
            widget->setRowValue(0, 120.0f);
            widget->setIcon(0);
            mWidgets.push_back(std::move(widget));
        }
    }
    ~Room()
    {
        mScreen.detachChildren(false, false);
        mWidgets.clear();
        mpGlares.reset();
        Kiv::Testing::clearPlaqueTestTheme();
        Kiv::Composite::setScreenSize(Kiv::Composite::kDefaultScreenWidth, Kiv::Composite::kDefaultScreenHeight);
    }

    // One frame: hits, heals and flashes, then the update and the layout.
    void step()
    {
        ++mFrame;
        Kiv::Gameplay::beginWorldFrame(16, 16, mFrame, kFrameSeconds, kFrameSeconds);
        Kiv::Gameplay::PlaqueWidget& hit = *mWidgets[mFrame % kWidgets];
        const float health = float((mFrame * 7) % 100);
        hit.setSlotValue(0, 0, health, true);
        hit.showValue(10.0f, health, 100.0f);
        if (mFrame % 30 == 0) {
            for (uint32_t i = uint32_t(mFrame / 30) % 4; i < kWidgets; i += 4)
                mWidgets[i]->flashRows();
        }
        mScreen.update(kFrameSeconds);
        for (auto& widget : mWidgets)
            widget->layoutRows();
    }

    // The quads the frame draws, in drawing order, as emitted.
    std::vector<Kiv::Composite::CompositeVertex> emitted()
    {
        std::vector<Kiv::Composite::CompositeVertex> vertices(Kiv::Composite::QuadRenderer::kBufferVertices);
        Kiv::Composite::VertexWriter writer{vertices.data(), 0, uint32_t(vertices.size())};
        collect(&mScreen, writer);
        vertices.resize(writer.mWritten);
        return vertices;
    }
    void collect(Kiv::Composite::Node* node, Kiv::Composite::VertexWriter& writer)
    {
        if (!node->isShown())
            return;
        if (auto* drawable = dynamic_cast<Kiv::Composite::Drawable*>(node))
            drawable->emitVertices(writer);
        for (Kiv::Composite::Node* child = node->mpFirstChild; child; child = child->mpNextSibling)
            collect(child, writer);
    }

    Kiv::Composite::ScreenNode mScreen;
    std::optional<Kiv::Testing::StillCamera> mCamera;
    Kiv::Gameplay::GlareOverlay::WorldView mView;
    std::unique_ptr<Kiv::Gameplay::GlareOverlay> mpGlares;
    std::vector<std::unique_ptr<Kiv::Gameplay::PlaqueWidget>> mWidgets;
    uint64_t mFrame = 0;
};

uint64_t drawnVertices(Kiv::Testing::RecordingBackend& backend)
{
    uint64_t total = 0;
    for (const Kiv::Testing::BackendCall& call : backend.calls()) {
        if (call.mName == "draw")
            total += uint64_t(call.mValues[1]);
    }
    return total;
}

void BM_PlaqueOverlayFrame(benchmark::State& state)
{
    // Other benchmarks of the process may have left theirs running.
    const bool ownTasks = !Kiv::Base::TaskSystem::exists();
    if (ownTasks && !Kiv::Base::TaskSystem::create(1 << 20)) {
        state.SkipWithError("no task system");
        return;
    }
    {
        Kiv::Testing::RecordingBackend backend;
        auto frame = std::make_unique<Kiv::Testing::CompositeFrame>();
        auto textures = std::make_unique<Kiv::Testing::UiAtlasTextures>();
        auto room = std::make_unique<Room>();

        // The check: one frame of both sides draws the same vertices. The
        // glares move their visibility when drawn, so the emitted copy is
        // taken first and the recorded frame follows it.
        room->step();
        const std::vector<Kiv::Composite::CompositeVertex> prepared = room->emitted();
        backend.clear();
        frame->recordScreen(room->mScreen, true);
        const uint64_t recorded = drawnVertices(backend);
        if (prepared.empty() || recorded != prepared.size()) {
            state.SkipWithError("the composite drew other vertices than the baseline writes");
        } else {
            std::vector<Kiv::Composite::CompositeVertex> out(prepared.size());
            double seconds = 0.0;
            double baseline = 0.0;
            for (auto _ : state) {
                const auto start = Clock::now();
                room->step();
                frame->recordScreen(room->mScreen, true);
                backend.clear();
                const auto middle = Clock::now();
                // The baseline: the same vertex bytes written from the list.
                Kiv::Composite::VertexWriter writer{out.data(), 0, uint32_t(out.size())};
                for (size_t i = 0; i + 6 <= prepared.size(); i += 6) {
                    const Kiv::Composite::CompositeVertex& a = prepared[i];
                    const Kiv::Composite::CompositeVertex& b = prepared[i + 4];
                    const uint32_t rgba = uint32_t(a.mRed) | uint32_t(a.mGreen) << 8 | uint32_t(a.mBlue) << 16 |
                                          uint32_t(a.mAlpha) << 24;
                    Kiv::Composite::emitQuad(writer, rgba, false, a.mX, a.mY, b.mX, b.mY, 0.0f, a.mU, a.mV, b.mU,
                                             b.mV);
                }
                benchmark::DoNotOptimize(out.data());
                const auto end = Clock::now();
                seconds += std::chrono::duration<double>(middle - start).count();
                baseline += std::chrono::duration<double>(end - middle).count();
            }
            const double perFrame = seconds / double(state.iterations());
            state.counters["frame_us"] = 1e6 * perFrame;
            state.counters["x_realtime"] = double(kFrameSeconds) / perFrame;
            state.counters["over_baseline"] = baseline > 0.0 ? seconds / baseline : 0.0;
            state.counters["vertices"] = double(prepared.size());
        }
        room.reset();
        textures.reset();
        frame.reset();
    }
    if (ownTasks)
        Kiv::Base::TaskSystem::destroy();
}
BENCHMARK(BM_PlaqueOverlayFrame)->Unit(benchmark::kMicrosecond);

} // namespace
