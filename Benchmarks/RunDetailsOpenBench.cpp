// The run details screen's open over the shipped layouts: the screen made
// (its three layouts loaded) and shown for four players, each holding 24
// powers and 12 modifiers of the shipped rewards, against three bare views
// of the same layouts receiving by hand the values the screen shows (its
// first player's first pages, currencies, time, hero and health), in the
// same run. The players are made human player actors by the game's own
// player set-up. Checked once before timing: both show the same texts.
// Counters "screen_ms", "bare_ms" and "screen_over_bare".
#include "Client/Views/EndRunVictory/RunSummary.h"
#include "Client/Views/RunDetails/RunDetailsMC.h"
#include "Client/Views/RunDetails/RunDetailsPlayer.h"
#include "Client/Views/RunDetails/RunDetailsVC.h"
#include "Client/Views/RunDetails/RunDetailsViewRules.h"
#include "Client/Views/RunDetails/RunDetailsWidget.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/PlayerSpawn.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Models/GearItem.h"
#include "KivBase/Components/Component.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Elements/ViewController.h"
#include "Testing/DesignImage.h"
#include "Testing/RecordingPopup.h"
#include "Testing/RewardRecords.h"
#include "Testing/Scenarios/HudMarkupScope.h"
#include "Testing/Scenarios/RoleWorld.h"
#include "Testing/StoreWorld.h"
#include "Testing/UiHarness.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;
using Kiv::Base::hashFnv1a;

constexpr uint32_t kPlayers = 4;
constexpr uint32_t kPowers = 24;
constexpr uint32_t kModifiers = 12;

double seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The rewards the players hold: powers (kinds 5 to 8, no slot tags, so
// they page) and others whose buffs serve as modifiers, with shipped texts
// and icons, added to the shipped records of definition pool 0.
struct Rewards {
    std::vector<std::string> mPowers;
    std::vector<std::string> mModifiers;
};

// The records as a definition blob for the world's pool 0, after the
// shipped ones.
std::string rewardBlob(Rewards& rewards)
{
    static constexpr const char* kTitles[] = {"UI_CHARACTER_NAME_01", "UI_CHARACTER_NAME_02", "UI_CHARACTER_NAME_03",
                                              "UI_CHARACTER_NAME_04"};
    Kiv::Testing::DesignImage image;
    auto add = [&](const std::string& symbol, const std::string& buff, int32_t kind, uint32_t i) {
        Kiv::Testing::TestReward reward{symbol, buff};
        reward.kind = kind;
        reward.element = int32_t(i % 4);
        const uint32_t at = Kiv::Testing::addReward(image, reward);
        image.text(at + S::RewardLayout::kTitleId, kTitles[i % 4]);
        image.text(at + S::RewardLayout::kDescriptionId, "UI_VIEW_STATS");
        image.text(at + S::RewardLayout::kIconAtlas, "build://Icons.atlas");
        image.text(at + S::RewardLayout::kIconFrame, "DragonCoin");
    };
    for (uint32_t i = 0; i < kPowers; ++i) {
        rewards.mPowers.push_back("*BenchPower_" + std::to_string(i) + "*");
        add(rewards.mPowers.back(), "Buff_BenchPower_" + std::to_string(i), int32_t(5 + i % 4), i);
    }
    for (uint32_t i = 0; i < kModifiers; ++i) {
        rewards.mModifiers.push_back("*BenchModifier_" + std::to_string(i) + "*");
        add(rewards.mModifiers.back(), "Buff_BenchModifier_" + std::to_string(i), 2, i);
    }
    return image.blob();
}

// A player of the run: the game's player set-up on an actor with its info
// and buff set, then the rewards' buffs.
G::CActor* addPlayer(std::deque<G::BuffDescriptor>& descriptors, const Rewards& rewards, uint32_t index)
{
    auto* actor = G::componentAs<G::CActor>(G::spawnComponent(G::CActor::sTypeIndex, nullptr));
    if (!actor || !G::createComponent(actor, S::CPlayerInfo::sTypeIndex) ||
        !G::createComponent(actor, G::CBuffSet::sTypeIndex))
        return nullptr;
    const std::string name = "Player " + std::to_string(index);
    S::PlayerSpawn::initialisePlayer(actor, Kiv::Base::WString(name.c_str()), S::LoadoutRecord(),
                                     S::PlayerSpawn::kLocalPlayerFlags);
    for (const std::string& symbol : rewards.mPowers) {
        const S::RewardDefinitionView reward = S::RewardDefinitionView::find(hashFnv1a(symbol.c_str()));
        G::CBuff* buff =
            S::Testing::StoreWorld::giveRewardBuff(descriptors, actor, reward.name(), symbol.c_str(), 1);
        if (buff)
            G::Component::setFlags(buff, S::RunDetailsPlayer::kRewardBuffTag, true);
    }
    for (const std::string& symbol : rewards.mModifiers) {
        const S::RewardDefinitionView reward = S::RewardDefinitionView::find(hashFnv1a(symbol.c_str()));
        G::CBuff* buff =
            S::Testing::StoreWorld::giveRewardBuff(descriptors, actor, reward.name(), symbol.c_str(), 1);
        if (buff)
            G::Component::setFlags(buff, S::RunDetailsPlayer::kRewardBuffTag | S::RunDetailsPlayer::kNamedBuffTag,
                                   true);
    }
    return actor;
}

template <class T>
void push(Kiv::UI::ViewController& view, const char* name, const T& value)
{
    if (view.document())
        view.setValue(name, &value, Kiv::RTTI::typeOf<T>());
}

S::RunDetailsWidget* widgetOf(Kiv::UI::ViewController& view, const char* name)
{
    auto* root = view.document() ? dynamic_cast<Kiv::UI::ControllerView*>(view.getView()) : nullptr;
    auto* element = root ? dynamic_cast<Kiv::UI::ControllerView*>(root->existingMember(hashFnv1a(name))) : nullptr;
    return element ? dynamic_cast<S::RunDetailsWidget*>(element->controller()) : nullptr;
}

// The three layouts as bare views, and the values of one record pushed by
// hand as the screen shows them.
struct BareViews {
    Kiv::UI::ViewController mMain;
    Kiv::UI::ViewController mDescriptions;
    Kiv::UI::ViewController mStats;

    BareViews()
    {
        mMain.setLayout(S::RunDetailsVC::kLayoutPath);
        mDescriptions.setLayout(S::RunDetailsVC::kDescriptionsLayoutPath);
        mStats.setLayout(S::RunDetailsVC::kStatsLayoutPath);
    }

    void show(const S::RunDetailsPlayer& record)
    {
        char name[32];
        std::array<S::RunDetailsWidget*, S::RunDetailsVC::kModifierWidgetCount> modifiers = {};
        std::array<S::RunDetailsWidget*, S::RunDetailsVC::kPowerWidgetCount> powers = {};
        std::array<S::RunDetailsWidget*, S::RunDetailsVC::kPowerSlotWidgetCount> slots = {};
        for (uint32_t i = 0; i < modifiers.size(); ++i) {
            std::snprintf(name, sizeof name, "ModifierWidget_%u", i);
            if ((modifiers[i] = widgetOf(mMain, name)))
                modifiers[i]->setEmpty();
        }
        for (uint32_t i = 0; i < powers.size(); ++i) {
            std::snprintf(name, sizeof name, "PowerWidget_%u", i);
            if ((powers[i] = widgetOf(mMain, name)))
                powers[i]->setEmpty();
        }
        for (uint32_t i = 0; i < slots.size(); ++i) {
            std::snprintf(name, sizeof name, "PowerSlotWidget_%u", i);
            if ((slots[i] = widgetOf(mMain, name)))
                slots[i]->setEmpty();
        }
        if (!record.mModifierPages.empty())
            for (uint32_t i = 0; i < modifiers.size() && i < record.mModifierPages[0].size(); ++i)
                if (modifiers[i])
                    modifiers[i]->setModifier(record.mModifierPages[0][i]);
        const bool manyModifiers = record.mModifierPages.size() > 1;
        push(mMain, "ModifiersRightButtonState", manyModifiers);
        push(mMain, "ModifiersLeftButtonState", manyModifiers);
        if (!record.mPowerPages.empty())
            for (uint32_t i = 0; i < powers.size() && i < record.mPowerPages[0].size(); ++i)
                if (powers[i])
                    powers[i]->setPower(record.mPowerPages[0][i]);
        const bool manyPowers = record.mPowerPages.size() > 1;
        push(mMain, "PowerUpsRightButtonState", manyPowers);
        push(mMain, "PowerUpsLeftButtonState", manyPowers);
        for (const auto& [slot, entry] : record.mPowerSlots)
            if (slot < slots.size() && slots[slot])
                slots[slot]->setPower(entry);
        for (const S::RunDetailsView::CurrencyValue& value : S::RunDetailsView::kCurrencyValues)
            push(mStats, value.name, record.mCurrencies[value.currency]);
        const char* key = S::RunDetailsView::heroNameKey(record.mHeroIndex);
        if (key)
            push(mMain, "Alias", Kiv::Base::getLocalizedText(hashFnv1a(key)));
        for (uint32_t i = 0; i < S::RunDetailsView::kHeroCount; ++i) {
            std::snprintf(name, sizeof name, "ShowCharacter_%u", i);
            push(mMain, name, i == record.mHeroIndex);
        }
        if (key)
            push(mMain, "CharacterName", Kiv::Base::getLocalizedText(hashFnv1a(key)));
        push(mStats, "TimeInGameValue", Kiv::Base::String(record.mTimeText.c_str()));
        if (S::RunDetailsWidget* artifact = widgetOf(mMain, "ArtifactWidget"))
            artifact->setEmpty();
        push(mMain, "HealthBarVisible", record.mbIsLocalPlayer != 0);
        if (record.mbIsLocalPlayer)
            push(mMain, "Health",
                 Kiv::Base::String(S::RunDetailsView::healthText(record.mHealth, record.mMaxHealth).c_str()));
        push(mMain, "PlayerPlatformFamily", int32_t(2));
    }
};

std::string labelText(Kiv::UI::ViewController& view, const char* name)
{
    auto* node = view.getView() ? view.getView()->existingMember(hashFnv1a(name)) : nullptr;
    auto* label = dynamic_cast<Kiv::UI::Label*>(node);
    return label ? label->getText().str().c_str() : "<none>";
}

std::string widgetText(Kiv::UI::ViewController& view, const char* name)
{
    S::RunDetailsWidget* widget = widgetOf(view, name);
    return widget ? widget->mText.str().c_str() : "<none>";
}

// What the check compares: the first power's and modifier's names, the
// last power of the page and the alias.
std::string shownTexts(Kiv::UI::ViewController& main)
{
    return widgetText(main, "PowerWidget_0") + " | " + widgetText(main, "PowerWidget_11") + " | " +
           widgetText(main, "ModifierWidget_0") + " | " + labelText(main, "Alias");
}

void BM_RunDetailsOpen(benchmark::State& state)
{
    // The program's start: its types registered; the UI bench before the
    // world, so that it outlives the world and the screens.
    S::registerStartupTypes();
    Kiv::Testing::UiHarness harness(1600, 900);
    std::string error;
    {
        Rewards rewards;
        Kiv::Testing::RoleWorld world(S::GameRole::kHost, {.mDefinitionBytes = Kiv::Testing::kShippedDefinitionBytes,
                                                             .mDefinitionBlob = rewardBlob(rewards),
                                                             .mbShippedData = true});
        if (!world.ready()) {
            state.SkipWithError("the world did not start");
            return;
        }
        Kiv::Testing::HudMarkupScope markup;
        Kiv::UI::createPopupManager(&harness.root());
        Kiv::UI::PopupManager::get()->setTemplateFactory(Kiv::Testing::RecordingPopup::factory());
        std::deque<G::BuffDescriptor> descriptors;
        std::vector<G::CActor*> players;
        for (uint32_t i = 0; i < kPlayers && error.empty(); ++i) {
            G::CActor* player = addPlayer(descriptors, rewards, i);
            if (!player)
                error = "player " + std::to_string(i) + " was not made";
            players.push_back(player);
        }
        if (error.empty())
            G::ActorHelpers::setLocalPlayerActor(players[0], 0, 255);
        if (error.empty()) {
            // Checked once: the screen gathers the four players with their
            // pages, and both show the same texts.
            S::RunDetailsMC screen;
            screen.show(false, players[0]);
            const S::RunDetailsPlayer* record = screen.currentRecord();
            if (screen.players().size() != kPlayers || !record)
                error = "the screen gathered " + std::to_string(screen.players().size()) + " players";
            else if (record->mPowers.size() != kPowers || record->mModifiers.size() != kModifiers)
                error = "the first player shows " + std::to_string(record->mPowers.size()) + " powers and " +
                        std::to_string(record->mModifiers.size()) + " modifiers";
            if (error.empty()) {
                BareViews bare;
                bare.show(*record);
                const std::string onScreen = shownTexts(*screen.view());
                const std::string onBare = shownTexts(bare.mMain);
                if (onScreen != onBare || onScreen.find("<none>") != std::string::npos)
                    error = "the screen shows \"" + onScreen + "\", the bare views \"" + onBare + "\"";
            }
            if (error.empty()) {
                const S::RunDetailsPlayer shown = *record;
                double screenSeconds = 0.0, bareSeconds = 0.0;
                for (auto _ : state) {
                    double start = seconds();
                    {
                        S::RunDetailsMC opened;
                        opened.show(false, players[0]);
                        benchmark::DoNotOptimize(opened.currentRecord());
                    }
                    screenSeconds += seconds() - start;
                    start = seconds();
                    {
                        BareViews views;
                        views.show(shown);
                        benchmark::DoNotOptimize(views.mMain.document());
                    }
                    bareSeconds += seconds() - start;
                }
                const double n = double(state.iterations());
                state.counters["screen_ms"] = screenSeconds * 1000.0 / n;
                state.counters["bare_ms"] = bareSeconds * 1000.0 / n;
                state.counters["screen_over_bare"] = bareSeconds > 0.0 ? screenSeconds / bareSeconds : 0.0;
            }
        }
        G::ActorHelpers::clearLocalPlayers();
        Kiv::UI::PopupManager::get()->dismissAll();
        harness.step(2);
        Kiv::UI::destroyPopupManager();
    }
    if (!error.empty())
        state.SkipWithError(error.c_str());
}
BENCHMARK(BM_RunDetailsOpen)->Unit(benchmark::kMillisecond);

} // namespace
