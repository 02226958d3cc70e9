// The plaque attachments and world-choice visuals on screen, on a UI harness
// drawing on the Metal stand-in, against raw Vulkan replaying the frame the
// renderer recorded (UiSceneRun.h: "frame_over_raw", goal at most 1.3, and
// the scene's own CPU time per frame, "scene_cpu_ms" and "cpu_over_raw"):
// - 32 repeat buff counters showing five icons each,
// - 32 capture plaques (the game's "plaque_solvane_capturepoint" over the
//   HUD atlas) at half progress in the other team's state,
// - 8 choices of two 96 x 96 icons at (-56, 0) and (56, 0) about their
//   centre, anchored at their middle, with two voter portraits above at
//   (-120, -100) and (0, -100).
// The counters' and choices' looks are the UI fixture's
// (Testing/BuffCounterStyleFixtures.h) over its atlas.
#include "Benchmarks/UiSceneRun.h"
#include "Client/Components/CCapturePointRep.h"
#include "Client/Helpers/BuffCounterAttachment.h"
#include "Client/UI/Kit/PlaqueStyles.h"
#include "KivGameplay/Client/UI/BuffCounterControl.h"
#include "KivGameplay/Client/UI/PlaqueWidget.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Theme.h"
#include "Testing/BuffCounterStyleFixtures.h"
#include "Testing/Scenarios/HudTextures.h"
#include "Testing/UiStyleFixtures.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Kiv::Testing::UiHarness;

constexpr uint32_t kCounters = 32;
constexpr uint32_t kPlaques = 32;
constexpr uint32_t kChoices = 8;

class PlaqueAttachmentsScene {
public:
    explicit PlaqueAttachmentsScene(UiHarness& harness)
    {
        Kiv::UI::Theme* theme = Kiv::UI::findTheme(Kiv::UI::currentThemeId());
        Kiv::Testing::registerBuffCounterStyles(theme);
        Kiv::Solvane::GameTheme::registerPlaqueStyles(theme);
        for (uint32_t i = 0; i < kPlaques; ++i) {
            auto plaque = std::make_unique<Kiv::Gameplay::PlaqueWidget>("capture");
            plaque->setPosition({68.0f + float(i % 8) * 126.0f, 8.0f + float(i / 8) * 40.0f});
            harness.add(*plaque);
            plaque->setStyleName(Kiv::Gameplay::CCapturePointRep::kPlaqueStyle);
            plaque->setSlotMaximum(0, 0, 4.0f);
            plaque->setSlotValue(0, 0, 2.0f, false);
            plaque->setState(uint8_t(Kiv::Gameplay::CCapturePointRep::kKindOtherTeam), 0);
            mPlaques.push_back(std::move(plaque));
        }
        for (uint32_t i = 0; i < kCounters; ++i) {
            auto holder = std::make_unique<Kiv::Composite::Node>();
            holder->setPosition({8.0f + float(i % 8) * 126.0f, 180.0f + float(i / 8) * 22.0f});
            harness.add(*holder);
            auto counter = std::make_unique<Kiv::Gameplay::BuffCounterControl>();
            counter->setStyleName("pips");
            counter->setSize(16.0f, 16.0f);
            counter->countLabel.setSize(16.0f, 16.0f);
            holder->addChild(counter.get(), true);
            Kiv::Client::setBuffCounterCount(*counter, 7);
            mHolders.push_back(std::move(holder));
            mCounters.push_back(std::move(counter));
        }
        for (uint32_t i = 0; i < kChoices; ++i) {
            const float x = 136.0f + float(i % 4) * 256.0f;
            const float y = 390.0f + float(i / 4) * 190.0f;
            image(harness, "icon0", x - 56.0f, y, 96.0f);
            image(harness, "icon1", x + 56.0f, y, 96.0f);
            image(harness, "plaque", x - 120.0f, y - 100.0f, 40.0f);
            image(harness, "plaque", x, y - 100.0f, 40.0f);
        }
    }
    ~PlaqueAttachmentsScene()
    {
        for (auto& holder : mHolders)
            holder->detachChildren(false, false);
        for (auto& plaque : mPlaques)
            plaque->removeFromParent(false);
        for (auto& picture : mImages)
            picture->removeFromParent(false);
        mCounters.clear();
        mHolders.clear();
        mPlaques.clear();
        mImages.clear();
        Kiv::Gameplay::BuffCounterControl::styles().clear();
        Kiv::UI::PlaqueBar::styles().clear();
        Kiv::Gameplay::PlaqueWidget::styles().clear();
        Kiv::Gameplay::PlaqueLabel::styles().clear();
    }
    PlaqueAttachmentsScene(const PlaqueAttachmentsScene&) = delete;
    PlaqueAttachmentsScene& operator=(const PlaqueAttachmentsScene&) = delete;

    // The plaques' rows placed as the plaque layer places them.
    void layoutRows()
    {
        for (auto& plaque : mPlaques)
            plaque->layoutRows();
    }

    // Every counter draws its five icons; every plaque has its style.
    bool ok() const
    {
        for (const auto& plaque : mPlaques)
            if (!plaque->widgetStyle())
                return false;
        for (const auto& counter : mCounters) {
            const Kiv::Gameplay::BuffCounterStyle* style = counter->counterStyle();
            if (!style || counter->pictureCount(*style) != 5)
                return false;
        }
        return true;
    }

private:
    void image(UiHarness& harness, const char* region, float x, float y, float size)
    {
        auto picture = std::make_unique<Kiv::UI::Image>();
        picture->setSize(size, size);
        picture->setAnchor({0.5f, 0.5f});
        picture->setPosition({x, y});
        picture->setImage(Kiv::Testing::kUiAtlas, region);
        harness.add(*picture);
        mImages.push_back(std::move(picture));
    }

    std::vector<std::unique_ptr<Kiv::Gameplay::PlaqueWidget>> mPlaques;
    std::vector<std::unique_ptr<Kiv::Composite::Node>> mHolders;
    std::vector<std::unique_ptr<Kiv::Gameplay::BuffCounterControl>> mCounters;
    std::vector<std::unique_ptr<Kiv::UI::Image>> mImages;
};

std::shared_ptr<void> buildPlaqueAttachments(UiHarness& harness)
{
    std::string error;
    if (!Kiv::Testing::addHudTextures(*harness.textures(), error))
        return nullptr;
    auto scene = std::make_shared<PlaqueAttachmentsScene>(harness);
    harness.step(2, 30.0f);
    scene->layoutRows();
    return scene->ok() ? scene : nullptr;
}

const Kiv::Benchmarks::UiScene kScene{"plaque-attachments", 1024, 640, 60.0f, &buildPlaqueAttachments, nullptr};

void BM_PlaqueAttachmentsVersusRawVulkan(benchmark::State& state) { Kiv::Benchmarks::runScene(state, kScene); }
BENCHMARK(BM_PlaqueAttachmentsVersusRawVulkan)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
