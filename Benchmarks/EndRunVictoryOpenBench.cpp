// The end-of-run victory screen opened over the shipped layouts, through
// the frame that lays it out: the screen made (its layout with its item
// widgets, the descriptions and the stats page loaded) and refreshed as the
// in-game view opens it, for four players each holding 24 powers, 12
// modifier buffs, 12 of the shipped run boosts (the rewards the run-modifier
// list names) and a shipped artifact (the Manhole Cover at level 2), with
// the 708 run and lifetime statistics of a save where every one is set,
// against bare views of the same four layouts (the widgets' own inside the
// screen's) receiving by hand, by name, the values the screen shows (the
// statistics, its first player's first pages, currencies, hero, times, icon
// and artifact), in the same run (expected within 1.5x). The players are
// made human player actors by the game's own player set-up in a world
// started as the host's; the local player's best time is below its run
// time, so no open saves. Checked once before timing: both show the same
// texts. Counters "screen_ms", "bare_ms" and "screen_over_bare". The user
// data lies in a folder of the benchmark's own.
#include "Benchmarks/RunDetailsBenchWorld.h"
#include "Benchmarks/ScreenOpenValues.h"
#include "Client/Models/ProgressionModel.h"
#include "Client/UI/Kit/PlatformFamilyIcon.h"
#include "Client/Views/EndRun/EndRunVictoryMC.h"
#include "Client/Views/EndRunVictory/EndRunVictoryVC.h"
#include "Client/Views/EndRunVictory/EndRunVictoryWidget.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/MenuPause.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Models/AttributeSet.h"
#include "Common/Models/GameStateRecord.h"
#include "KivComposite/Layout/Layout.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameplay/Client/ClientPlatform.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivUI/Popups/PopupManager.h"
#include "Common/Helpers/Artifacts.h"
#include "Common/Helpers/BuffDefinition.h"
#include "KivBase/Components/Component.h"
#include "Testing/RecordingPopup.h"
#include "Testing/Scenarios/HudMarkupScope.h"
#include "Testing/Scenarios/RoleWorld.h"
#include "Testing/UiHarness.h"
#include "Testing/UserSettingsFile.h"

#include "Benchmarks/ScreenOpenCounters.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Benchmarks::seconds;
using namespace Kiv::Benchmarks::RunDetailsBench;

// The players' run time (the keyed "RunTime") and the local player's best,
// below it.
constexpr int32_t kRunSeconds = 3725;
constexpr float kBestSeconds = 3000.0f;
constexpr uint32_t kRunTimeKey = 0xf53cc8abu;
constexpr const char* kArtifactBuff = "Buff_PermaUpgrade_Artifact_001_ManholeCover";
static_assert(kRunTimeKey == hashFnv1a("RunTime"));

// A save with every statistic of both scopes set.
S::GameStateRecord fullState()
{
    S::GameStateRecord state;
    for (uint32_t id = 0; id < S::kAttributeCount; ++id) {
        state.mRun.mStats.setValue(id, 0, float(id) + 0.5f);
        state.mLifetime.mStats.setValue(id, 0, float(10 * id));
    }
    return state;
}

// What the screen shows, as it worked it out: the statistics by name, the
// shown record and the best time's text.
struct Values {
    std::vector<std::pair<std::string, int32_t>> mStats;
    S::EndRunPlayerRecord mRecord;
    Kiv::Base::String mBestTime;
};

std::vector<std::pair<std::string, int32_t>> statisticsOf(const S::GameStateRecord& state)
{
    std::vector<std::pair<std::string, int32_t>> stats;
    for (int32_t scope = 0; scope <= 1; ++scope)
        for (uint32_t i = 0; i < S::EndRunModel::kStatisticCount; ++i) {
            const float stored = state.getStat(i, scope, 0);
            stats.emplace_back(std::string(S::statScopeName(scope)) + "/" + S::attributeDisplayName(i),
                               std::isfinite(stored) ? int32_t(stored) : 0);
        }
    return stats;
}

S::EndRunVictoryWidget* victoryWidget(const Kiv::UI::ViewController& view, const char* name)
{
    auto* root = view.document() ? dynamic_cast<Kiv::UI::ControllerView*>(view.getView()) : nullptr;
    auto* element = root ? dynamic_cast<Kiv::UI::ControllerView*>(root->existingMember(hashFnv1a(name))) : nullptr;
    return element ? dynamic_cast<S::EndRunVictoryWidget*>(element->controller()) : nullptr;
}

// The screen opened as the in-game view opens it, through its frame.
class OpenScreen {
public:
    explicit OpenScreen(Kiv::Testing::UiHarness& harness) : mHarness(harness)
    {
        mScreen.refreshView();
        if (C::LayoutNode* view = mScreen.view()->getView())
            mHarness.host(*view);
        mHarness.step(1);
    }
    ~OpenScreen()
    {
        if (C::LayoutNode* view = mScreen.view()->getView())
            mHarness.unhost(*view);
        C::Scheduler::cancelAllFor(mScreen.view());
        S::MenuPause::leave();
    }
    OpenScreen(const OpenScreen&) = delete;
    OpenScreen& operator=(const OpenScreen&) = delete;

    const S::EndRunVictoryMC& screen() const { return mScreen; }

private:
    Kiv::Testing::UiHarness& mHarness;
    S::EndRunVictoryMC mScreen;
};

// The screen's layout with the descriptions and the stats page in its two
// boxes, given the values by name, through the same frame.
class OpenBare {
public:
    OpenBare(Kiv::Testing::UiHarness& harness, const Values& values) : mHarness(harness)
    {
        mMain.setLayout(S::EndRunVictoryVC::kLayoutPath);
        mDescriptions.setLayout(S::EndRunVictoryVC::kDescriptionsPath);
        mStats.setLayout(S::EndRunVictoryVC::kStatsPath);
        const std::pair<uint32_t, Kiv::UI::ViewController*> boxes[] = {
            {hashFnv1a("DescriptionsBox"), &mDescriptions}, {hashFnv1a("StatsLayoutBox"), &mStats}};
        for (const auto& [name, document] : boxes) {
            C::Layout* box = mMain.document() ? mMain.findNamedEntry(&name) : nullptr;
            if (box && document->getView())
                box->addItem(C::LayoutNodeItem::create(document->getView(), 0, 0));
        }
        show(values);
        if (C::LayoutNode* view = mMain.getView())
            mHarness.host(*view);
        mHarness.step(1);
    }
    ~OpenBare()
    {
        if (C::LayoutNode* view = mMain.getView())
            mHarness.unhost(*view);
        for (Kiv::UI::ViewController* document : {&mDescriptions, &mStats})
            if (document->getView() && document->getView()->mpParent)
                document->getView()->removeFromParent(true);
    }
    OpenBare(const OpenBare&) = delete;
    OpenBare& operator=(const OpenBare&) = delete;

    const Kiv::UI::ViewController& main() const { return mMain; }

private:
    void show(const Values& values)
    {
        push(mMain, "ShowViewStatsButton", false);
        push(mMain, "ShowHideStatsButton", false);
        for (const auto& [name, value] : values.mStats)
            push(mMain, name.c_str(), value);
        const S::EndRunPlayerRecord& record = values.mRecord;
        char name[32];
        std::vector<S::EndRunVictoryWidget*> modifiers, powers, slots;
        for (uint32_t i = 0; i < S::EndRunVictoryVC::kModifierPlaces; ++i) {
            std::snprintf(name, sizeof name, "ModifierWidget_%u", i);
            modifiers.push_back(victoryWidget(mMain, name));
        }
        for (uint32_t i = 0; i < S::EndRunVictoryVC::kPowerPlaces; ++i) {
            std::snprintf(name, sizeof name, "PowerWidget_%u", i);
            powers.push_back(victoryWidget(mMain, name));
        }
        for (uint32_t i = 0; i < S::EndRunVictoryVC::kSlotPlaces; ++i) {
            std::snprintf(name, sizeof name, "PowerSlotWidget_%u", i);
            slots.push_back(victoryWidget(mMain, name));
        }
        for (const auto* list : {&modifiers, &powers, &slots})
            for (S::EndRunVictoryWidget* widget : *list)
                if (widget)
                    widget->clear();
        if (!record.mModifierPages.empty())
            for (size_t i = 0; i < modifiers.size() && i < record.mModifierPages[0].size(); ++i)
                if (modifiers[i])
                    modifiers[i]->showModifier(record.mModifierPages[0][i]);
        push(mMain, "ModifiersRightButtonState", record.mModifierPages.size() > 1);
        push(mMain, "ModifiersLeftButtonState", record.mModifierPages.size() > 1);
        if (!record.mPowerPages.empty())
            for (size_t i = 0; i < powers.size() && i < record.mPowerPages[0].size(); ++i)
                if (powers[i])
                    powers[i]->showPower(record.mPowerPages[0][i]);
        for (const auto& [slot, entry] : record.mPowerSlots)
            if (slot >= 0 && size_t(slot) < slots.size() && slots[size_t(slot)])
                slots[size_t(slot)]->showPower(entry);
        push(mMain, "PowerUpsRightButtonState", record.mPowerPages.size() > 1);
        push(mMain, "PowerUpsLeftButtonState", record.mPowerPages.size() > 1);
        for (uint32_t i = 0; i < S::EndRunVictoryVC::kCurrencyCount; ++i)
            if (const char* property = S::EndRunVictoryVC::currencyProperty(i))
                push(mStats, property, record.mStats[i]);
        if (record.mHeroIndex <= 5)
            push(mStats, "HeroState", record.mHeroIndex);
        if (const char* key = S::RunDetailsView::heroNameKey(record.mHeroIndex))
            push(mMain, "Alias", Kiv::Base::getLocalizedText(hashFnv1a(key)));
        if (auto* icon = dynamic_cast<S::PlatformFamilyIcon*>(mMain.findNamedNode(hashFnv1a("PlatformFamilyIcon"))))
            if (record.mPlatformFamily <= 2)
                G::setPlatformFamilyIcon(*icon, icon->currentIconStyle(), int32_t(record.mPlatformFamily));
        push(mMain, "TimeInGameValue", record.mTimeText);
        push(mMain, "BestTimeValue", values.mBestTime);
        if (S::EndRunVictoryWidget* artifact = victoryWidget(mMain, "ArtifactWidget")) {
            artifact->clear();
            artifact->showModifier(record.mArtifact);
        }
    }

    Kiv::Testing::UiHarness& mHarness;
    Kiv::UI::ViewController mMain;
    Kiv::UI::ViewController mDescriptions;
    Kiv::UI::ViewController mStats;
};

std::string itemText(const Kiv::UI::ViewController& view, const char* name)
{
    S::EndRunVictoryWidget* widget = victoryWidget(view, name);
    return widget ? "\"" + std::string(widget->mText.str().c_str()) + "\"" : "<none>";
}

// What the check compares: the first and last power of the page, the first
// modifier place, the artifact, the hero's name and the two times.
std::string victoryTexts(const Kiv::UI::ViewController& main)
{
    return itemText(main, "PowerWidget_0") + " | " + itemText(main, "PowerWidget_11") + " | " +
           itemText(main, "ModifierWidget_0") + " | " + itemText(main, "ArtifactWidget") + " | " +
           Kiv::Benchmarks::labelText(main, "Alias") + " | " +
           Kiv::Benchmarks::labelText(main, "TimeInGameValue") + " | " +
           Kiv::Benchmarks::labelText(main, "BestTimeValue");
}

void BM_EndRunVictoryOpen(benchmark::State& state)
{
    // The program's start: its types registered; the UI bench before the
    // world, so that it outlives the world and the screens.
    S::registerStartupTypes();
    Kiv::Testing::UserSettingsFile user;
    Kiv::Testing::UiHarness harness(1600, 900);
    C::Scheduler::create();
    std::string error;
    {
        Rewards rewards;
        Kiv::Testing::RoleWorld world(S::GameRole::kHost, {.mDefinitionBytes = Kiv::Testing::kShippedDefinitionBytes,
                                                             .mDefinitionBlob = rewardBlob(rewards),
                                                             .mbShippedData = true});
        if (!world.ready()) {
            C::Scheduler::destroy();
            state.SkipWithError("the world did not start");
            return;
        }
        Kiv::Testing::HudMarkupScope markup;
        Kiv::UI::createPopupManager(&harness.root());
        Kiv::UI::PopupManager::get()->setTemplateFactory(Kiv::Testing::RecordingPopup::factory());
        S::ProgressionModel::create();
        if (!S::ProgressionModel::saveGameState(fullState(), false, true))
            error = "the save was not written";
        std::deque<G::BuffDescriptor> descriptors;
        std::vector<G::CActor*> players;
        for (uint32_t i = 0; i < kPlayers && error.empty(); ++i) {
            G::CActor* player = addPlayer(descriptors, rewards, i, S::RunDetailsPlayer::kNamedBuffTag);
            S::CPlayerInfo* info = player ? S::PlayerInfo::find(player) : nullptr;
            if (!info || !info->setKeyedField(kRunTimeKey, kRunSeconds))
                error = "player " + std::to_string(i) + " was not made";
            else if (i == 0)
                S::PlayerInfo::setStat(*info, S::EndRunModel::kBestTimeStat, 1, kBestSeconds);
            // Twelve of the shipped run boosts, the rewards the run-modifier
            // list names, and the equipped artifact, held at level 2.
            for (uint32_t boost = 1; info && boost <= kModifiers; ++boost) {
                char symbol[32];
                std::snprintf(symbol, sizeof symbol, "*Reward_Boost_%03u*", boost);
                const S::RewardDefinitionView reward = S::RewardDefinitionView::find(hashFnv1a(symbol));
                G::CBuff* buff = reward.isValid() ? S::Testing::StoreWorld::giveRewardBuff(descriptors, player,
                                                                                          reward.name(), symbol, 1)
                                                  : nullptr;
                if (!buff)
                    error = std::string("no run boost ") + symbol;
                else
                    G::Component::setFlags(buff, S::BuffKind::kRewardBoost, true);
            }
            if (info) {
                S::addArtifact(info, S::ArtifactSymbols::kManholeCover);
                S::addArtifact(info, S::ArtifactSymbols::kManholeCover);
                G::CBuff* artifact = S::Testing::StoreWorld::giveRewardBuff(
                    descriptors, player, kArtifactBuff, "*PermaUpgrade_Artifact_001_ManholeCover*", 1);
                if (!artifact)
                    error = "player " + std::to_string(i) + " has no artifact";
                else
                    G::Component::setFlags(artifact, S::BuffKind::kArtifact, true);
            }
            players.push_back(player);
        }
        if (error.empty())
            G::ActorHelpers::setLocalPlayerActor(players[0], 0, 255);
        Values values;
        if (error.empty()) {
            // Checked once: the screen gathers the four players with their
            // pages, and both show the same texts.
            OpenScreen opened(harness);
            const S::EndRunPlayerRecord* record = opened.screen().current();
            if (opened.screen().records().size() != kPlayers || !record)
                error = "the screen gathered " + std::to_string(opened.screen().records().size()) + " players";
            else if (record->mPowers.size() != kPowers || record->mPowerPages.size() != 2)
                error = "the first player shows " + std::to_string(record->mPowers.size()) + " powers";
            else if (record->mModifiers.size() != kModifiers || record->mModifierPages.size() != 2)
                error = "the first player shows " + std::to_string(record->mModifiers.size()) + " modifiers";
            else if (record->mArtifact.mSymbol != Kiv::Base::String(kArtifactBuff))
                error = "the first player shows the artifact \"" + std::string(record->mArtifact.mSymbol.c_str()) + "\"";
            else if (opened.screen().bestTime() != int32_t(kBestSeconds))
                error = "the best time read is " + std::to_string(opened.screen().bestTime());
            if (error.empty()) {
                values.mStats = statisticsOf(S::ProgressionModel::currentGameState());
                values.mRecord = *record;
                values.mBestTime = S::EndRunModel::formatRunTime(float(opened.screen().bestTime()));
                const std::string onScreen = victoryTexts(*opened.screen().view());
                std::string onBare;
                {
                    OpenBare bare(harness, values);
                    onBare = victoryTexts(bare.main());
                }
                if (values.mStats.size() != 708)
                    error = std::to_string(values.mStats.size()) + " statistics";
                else if (onScreen != onBare || onScreen.find("<none>") != std::string::npos)
                    error = "the screen shows " + onScreen + ", the bare views " + onBare;
            }
        }
        if (error.empty()) {
            double screenSeconds = 0.0, bareSeconds = 0.0;
            for (auto _ : state) {
                double start = seconds();
                {
                    OpenScreen opened(harness);
                    benchmark::DoNotOptimize(opened.screen().current());
                    screenSeconds += seconds() - start;
                    state.PauseTiming();
                }
                state.ResumeTiming();
                start = seconds();
                {
                    OpenBare bare(harness, values);
                    benchmark::DoNotOptimize(bare.main().document());
                    bareSeconds += seconds() - start;
                    state.PauseTiming();
                }
                state.ResumeTiming();
            }
            Kiv::Benchmarks::reportScreenOverBare(state, screenSeconds, bareSeconds);
        }
        G::ActorHelpers::clearLocalPlayers();
        S::ProgressionModel::destroy();
        Kiv::UI::PopupManager::get()->dismissAll();
        harness.step(2);
        Kiv::UI::destroyPopupManager();
    }
    C::Scheduler::destroy();
    if (!error.empty())
        state.SkipWithError(error.c_str());
}
BENCHMARK(BM_EndRunVictoryOpen)->Unit(benchmark::kMillisecond);

} // namespace
