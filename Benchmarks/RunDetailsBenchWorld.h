#pragma once
// What the run-details screens' open benchmarks share (the run details and
// the arena's player details): the rewards their players hold (24 powers
// and 12 modifiers with shipped texts and icons, added to definition pool
// 0 after the shipped records), a player made by the game's own player
// set-up holding them, and the three layouts of a screen as bare view
// controllers receiving by hand, by name, the values the screen shows of
// one record.
#include "Client/Views/RunDetails/RunDetailsPlayer.h"
#include "Client/Views/RunDetails/RunDetailsVC.h"
#include "Client/Views/RunDetails/RunDetailsViewRules.h"
#include "Client/Views/RunDetails/RunDetailsWidget.h"
#include "Common/Components/CPlayerInfo.h"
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
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUI/Controls/Label.h"
#include "KivUIML/Elements/ViewController.h"
#include "Testing/DesignImage.h"
#include "Testing/RewardRecords.h"
#include "Testing/StoreWorld.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

namespace Kiv::Benchmarks::RunDetailsBench {

constexpr uint32_t kPlayers = 4;
constexpr uint32_t kPowers = 24;
constexpr uint32_t kModifiers = 12;

// The rewards the players hold: powers (kinds 5 to 8, no slot tags, so
// they page) and others whose buffs serve as modifiers.
struct Rewards {
    std::vector<std::string> mPowers;
    std::vector<std::string> mModifiers;
};

// The records as a definition blob for the world's pool 0, after the
// shipped ones.
inline std::string rewardBlob(Rewards& rewards)
{
    namespace S = Kiv::Solvane;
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
// and buff set, then the rewards' buffs: the powers' with the power flag,
// the modifiers' with `modifierFlags` (the screen's own marks of them).
inline Kiv::Gameplay::CActor* addPlayer(std::deque<Kiv::Gameplay::BuffDescriptor>& descriptors,
                                        const Rewards& rewards, uint32_t index, uint64_t modifierFlags)
{
    namespace G = Kiv::Gameplay;
    namespace S = Kiv::Solvane;
    auto* actor = G::componentAs<G::CActor>(G::spawnComponent(G::CActor::sTypeIndex, nullptr));
    if (!actor || !G::createComponent(actor, S::CPlayerInfo::sTypeIndex) ||
        !G::createComponent(actor, G::CBuffSet::sTypeIndex))
        return nullptr;
    const std::string name = "Player " + std::to_string(index);
    S::PlayerSpawn::initialisePlayer(actor, Kiv::Base::WString(name.c_str()), S::LoadoutRecord(),
                                     S::PlayerSpawn::kLocalPlayerFlags);
    auto give = [&](const std::string& symbol, uint64_t flags) {
        const S::RewardDefinitionView reward = S::RewardDefinitionView::find(Kiv::Base::hashFnv1a(symbol.c_str()));
        G::CBuff* buff =
            S::Testing::StoreWorld::giveRewardBuff(descriptors, actor, reward.name(), symbol.c_str(), 1);
        if (buff)
            G::Component::setFlags(buff, flags, true);
    };
    for (const std::string& symbol : rewards.mPowers)
        give(symbol, S::RunDetailsPlayer::kRewardBuffTag);
    for (const std::string& symbol : rewards.mModifiers)
        give(symbol, modifierFlags);
    return actor;
}

template <class T>
void push(Kiv::UI::ViewController& view, const char* name, const T& value)
{
    if (view.document())
        view.setValue(name, &value, Kiv::RTTI::typeOf<T>());
}

inline Kiv::Solvane::RunDetailsWidget* widgetOf(const Kiv::UI::ViewController& view, const char* name)
{
    auto* root = view.document() ? dynamic_cast<Kiv::UI::ControllerView*>(view.getView()) : nullptr;
    auto* element =
        root ? dynamic_cast<Kiv::UI::ControllerView*>(root->existingMember(Kiv::Base::hashFnv1a(name))) : nullptr;
    return element ? dynamic_cast<Kiv::Solvane::RunDetailsWidget*>(element->controller()) : nullptr;
}

// A screen's three layouts as bare views, and the values of one record
// pushed by hand as the screen shows them.
struct BareViews {
    Kiv::UI::ViewController mMain;
    Kiv::UI::ViewController mDescriptions;
    Kiv::UI::ViewController mStats;

    explicit BareViews(const char* mainLayout = Kiv::Solvane::RunDetailsVC::kLayoutPath)
    {
        mMain.setLayout(mainLayout);
        mDescriptions.setLayout(Kiv::Solvane::RunDetailsVC::kDescriptionsLayoutPath);
        mStats.setLayout(Kiv::Solvane::RunDetailsVC::kStatsLayoutPath);
    }

    void show(const Kiv::Solvane::RunDetailsPlayer& record)
    {
        namespace S = Kiv::Solvane;
        using Kiv::Base::hashFnv1a;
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

inline std::string labelText(const Kiv::UI::ViewController& view, const char* name)
{
    auto* node = view.getView() ? view.getView()->existingMember(Kiv::Base::hashFnv1a(name)) : nullptr;
    auto* label = dynamic_cast<Kiv::UI::Label*>(node);
    return label ? label->getText().str().c_str() : "<none>";
}

inline std::string widgetText(const Kiv::UI::ViewController& view, const char* name)
{
    Kiv::Solvane::RunDetailsWidget* widget = widgetOf(view, name);
    return widget ? widget->mText.str().c_str() : "<none>";
}

// What the checks compare: the first power's and modifier's names, the
// last power of the page and the alias.
inline std::string shownTexts(const Kiv::UI::ViewController& main)
{
    return widgetText(main, "PowerWidget_0") + " | " + widgetText(main, "PowerWidget_11") + " | " +
           widgetText(main, "ModifierWidget_0") + " | " + labelText(main, "Alias");
}

} // namespace Kiv::Benchmarks::RunDetailsBench
