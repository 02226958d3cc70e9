// The effects layer over the world: 16 flyout texts following 16 moving
// actors (refilled as they expire) and 8 ping names, projected through the
// world camera every 1/60 s frame, against a baseline that moves 16 plain
// labels and 8 labels to the same per-frame points without projection or
// pooling ("over_baseline"). The actors' motion is the world's and timed on
// neither side. Both sides show 24 labels; that is checked once before
// timing.
#include "Client/Views/HUD/InGameViewUIFX.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Node/Node.h"
#include "KivGameplay/Client/Presentation/CCamera3D.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivUI/Controls/Label.h"
#include "Testing/UiHarness.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace {

namespace G = Kiv::Gameplay;
using Clock = std::chrono::steady_clock;
using Kiv::Math::Vector2;
using Kiv::Math::Vector3;

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr uint32_t kTexts = 16;
constexpr uint32_t kPings = 8;
constexpr uint32_t kOnShowFlyoutText = Kiv::Base::hashFnv1a("gameEvent_onShowFlyoutText");
constexpr uint32_t kOnPing = Kiv::Base::hashFnv1a("gameEvent_onPing");

struct Scene {
    Scene()
    {
        Kiv::Composite::LayoutPool::create();
        Kiv::Base::Localization::init();
        G::CActor* holder = mWorld->addActor();
        mpCamera = G::componentAs<G::CCamera3D>(G::createComponent(holder, G::CCamera3D::sTypeIndex));
        mpLayer = std::make_unique<Kiv::Solvane::InGameViewUIFX>();
        mHarness.host(*mpLayer);
        mHarness.step();
        mpLayer->setCamera(mpCamera);
        for (uint32_t i = 0; i < kTexts; ++i)
            mActors.push_back(mWorld->addActor(0, position(i, 0)));
        Kiv::Solvane::CPlayerInfo* info = nullptr;
        G::CActor* player = mWorld->addPlayer(&info);
        if (info)
            info->mDisplayName.assign("Ondra");
        for (uint32_t i = 0; i < kPings; ++i) {
            const Vector3 at{float(i) - 4.0f, 0.0f, -25.0f};
            const Vector3* pointer = &at;
            Kiv::Base::gGameEventBus.publish(kOnPing, player, uint8_t(0), uint8_t(0), pointer, 1e6f, uint8_t(0));
        }
        for (uint32_t i = 0; i < kTexts + kPings; ++i) {
            auto label = std::make_unique<Kiv::UI::Label>();
            label->setText(Kiv::Base::WString("+25"), true);
            mBaselineRoot.addChild(label.get(), true);
            mBaseline.push_back(std::move(label));
        }
    }
    ~Scene()
    {
        mBaselineRoot.detachChildren(false, false);
        mBaseline.clear();
        mHarness.unhost(*mpLayer);
        mpLayer.reset();
        Kiv::Composite::flushDeferredReleases();
        mWorld.reset();
        Kiv::Base::Localization::shutdown();
    }

    static Vector3 position(uint32_t index, uint64_t frame)
    {
        const float t = float(frame % 600) * kFrameSeconds;
        return {float(index % 8) - 4.0f + 0.5f * t, float(index / 8), -20.0f - float(index % 3)};
    }
    // The world's part of a frame, outside both sides' timing: the actors
    // move.
    void moveActors()
    {
        ++mFrame;
        for (uint32_t i = 0; i < kTexts; ++i)
            mActors[i]->setTransformFromFacing(position(i, mFrame), {1.0f, 0.0f, 0.0f});
    }
    // The effects side: texts that expired are replaced, the layer runs its
    // frame.
    void step()
    {
        for (uint32_t i = mpLayer->inUse(); i < kTexts; ++i)
            Kiv::Base::gGameEventBus.publish(kOnShowFlyoutText, mActors[i], int32_t(i % 15), int32_t(i));
        mpLayer->update(kFrameSeconds);
        Kiv::Composite::flushDeferredReleases();
    }
    // The baseline: the same number of labels moved to points of the same
    // motion, mapped to the screen by a fixed scale.
    void stepBaseline()
    {
        ++mBaselineFrame;
        for (uint32_t i = 0; i < kTexts + kPings; ++i) {
            const Vector3 at = position(i % kTexts, mBaselineFrame);
            mBaseline[i]->setPosition({256.0f + at.x * 20.0f, 128.0f - at.y * 20.0f});
        }
        mBaselineRoot.update(kFrameSeconds);
    }
    uint32_t shownLabels() const
    {
        uint32_t count = 0;
        for (Kiv::Composite::Node* child = mpLayer->mpFirstChild; child; child = child->mpNextSibling)
            ++count;
        return count;
    }

    Kiv::Testing::UiHarness mHarness{512, 256};
    std::optional<Kiv::Solvane::Testing::ContentWorld> mWorld{std::in_place};
    G::CCamera3D* mpCamera = nullptr;
    std::unique_ptr<Kiv::Solvane::InGameViewUIFX> mpLayer;
    std::vector<G::CActor*> mActors;
    Kiv::Composite::Node mBaselineRoot;
    std::vector<std::unique_ptr<Kiv::UI::Label>> mBaseline;
    uint64_t mFrame = 0;
    uint64_t mBaselineFrame = 0;
};

void BM_HudUiFxFrame(benchmark::State& state)
{
    auto scene = std::make_unique<Scene>();
    scene->moveActors();
    scene->step();
    scene->stepBaseline();
    if (scene->shownLabels() != kTexts + kPings || scene->mBaselineRoot.getChildCount() != kTexts + kPings) {
        state.SkipWithError("the effects layer does not show the baseline's 24 labels");
        return;
    }
    double seconds = 0.0;
    double baseline = 0.0;
    for (auto _ : state) {
        scene->moveActors();
        const auto start = Clock::now();
        scene->step();
        const auto middle = Clock::now();
        scene->stepBaseline();
        const auto end = Clock::now();
        seconds += std::chrono::duration<double>(middle - start).count();
        baseline += std::chrono::duration<double>(end - middle).count();
    }
    state.counters["frame_us"] = 1e6 * seconds / double(state.iterations());
    state.counters["over_baseline"] = baseline > 0.0 ? seconds / baseline : 0.0;
}
BENCHMARK(BM_HudUiFxFrame)->Unit(benchmark::kMicrosecond);

} // namespace
