// The effects layer over the world: 16 flyout texts following 16 moving
// actors (refilled as they expire) and 8 ping names, projected through the
// world camera every 1/60 s frame, against a baseline that does the same
// placing by hand ("over_baseline"): 24 plain labels, each frame the same
// world points (actor position plus text height, and the pinged points)
// projected with the camera's matrices, taken into the root's coordinates
// and set as the labels' positions, without pooling, actions or events. The
// actors' motion is the world's and timed on neither side. Before timing,
// the baseline's positions are checked against the layer's.
#include "Client/Views/HUD/InGameViewUIFX.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Math/Projection.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Node/Node.h"
#include "KivGameplay/Client/Presentation/CCamera3D.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivUI/Controls/Label.h"
#include "Testing/UiHarness.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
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
            const Vector3 at = pingPoint(i);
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

    static Vector3 pingPoint(uint32_t index) { return {float(index) - 4.0f, 0.0f, -25.0f}; }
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
    // The baseline's targets: the actor and height of each text the layer
    // shows at the start (one per actor), then the pinged points. Refilled
    // texts may later sit on other actors; the work per label stays the
    // same.
    bool captureTargets()
    {
        mTargetHeights.assign(kTexts, 0.0f);
        std::vector<bool> seen(kTexts, false);
        for (uint32_t n = 0; n < Kiv::Solvane::InGameViewUIFX::kPoolSize; ++n) {
            Kiv::Solvane::FlyoutNode* node = mpLayer->poolNode(n);
            if (!node)
                continue;
            for (uint32_t i = 0; i < kTexts; ++i) {
                if (G::componentAs<G::CActor>(node->mActor.resolve()) == mActors[i] && !seen[i]) {
                    seen[i] = true;
                    mTargetHeights[i] = node->mHeight;
                    break;
                }
            }
        }
        for (bool one : seen) {
            if (!one)
                return false;
        }
        return true;
    }
    // The baseline: each label placed as the layer places its text, by hand.
    void stepBaseline()
    {
        const Kiv::Math::Matrix4 view = mpCamera->getViewMatrix();
        const Kiv::Math::Matrix4 projection = mpCamera->getProjectionMatrix();
        const Vector2 size = mpLayer->getSize();
        const uint32_t width = uint32_t(size.x);
        const uint32_t height = uint32_t(size.y);
        for (uint32_t i = 0; i < kTexts + kPings; ++i) {
            Vector3 at;
            if (i < kTexts) {
                at = mActors[i]->getPosition();
                at.y += mTargetHeights[i];
            } else {
                at = pingPoint(i - kTexts);
            }
            Vector3 screen{0.0f, 0.0f, 0.0f};
            Kiv::Math::worldToScreen(screen, at, view, projection, width, height);
            mBaseline[i]->setPosition(mBaselineRoot.worldToLocal({screen.x, screen.y}));
        }
        mBaselineRoot.update(kFrameSeconds);
    }
    // The layer's texts stand where the baseline put its labels (the pool
    // texts' safe-area offset is 0 here).
    bool samePositions()
    {
        for (uint32_t n = 0; n < Kiv::Solvane::InGameViewUIFX::kPoolSize; ++n) {
            Kiv::Solvane::FlyoutNode* node = mpLayer->poolNode(n);
            if (!node)
                continue;
            for (uint32_t i = 0; i < kTexts; ++i) {
                if (G::componentAs<G::CActor>(node->mActor.resolve()) == mActors[i] && !close(node->mPosition, mBaseline[i]->mPosition))
                    return false;
            }
        }
        uint32_t ping = 0;
        for (Kiv::Composite::Node* child = mpLayer->mpFirstChild; child; child = child->mpNextSibling) {
            if (auto* label = dynamic_cast<Kiv::Solvane::PingNameLabel*>(child)) {
                if (ping >= kPings || !close(label->mPosition, mBaseline[kTexts + ping]->mPosition))
                    return false;
                ++ping;
            }
        }
        return ping == kPings;
    }
    static bool close(Vector2 a, Vector2 b) { return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f; }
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
    std::vector<float> mTargetHeights;
    uint64_t mFrame = 0;
};

void BM_HudUiFxFrame(benchmark::State& state)
{
    auto scene = std::make_unique<Scene>();
    scene->moveActors();
    scene->step();
    if (scene->shownLabels() != kTexts + kPings || scene->mBaselineRoot.getChildCount() != kTexts + kPings ||
        !scene->captureTargets()) {
        state.SkipWithError("the effects layer does not show the baseline's 24 labels");
        return;
    }
    // One more frame on both sides: the texts followed their actors.
    scene->moveActors();
    scene->step();
    scene->stepBaseline();
    if (!scene->samePositions()) {
        state.SkipWithError("the baseline's labels stand elsewhere than the layer's texts");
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
