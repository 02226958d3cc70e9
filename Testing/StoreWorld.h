#pragma once
// A store screen's world for the store tests, benchmark and golden: a game
// world started through the role start-up, store definitions ("Reward"
// records with price, maximum level, title key and granted ids), the
// category name table, the current mode's unlock table and the fallback
// balancer in definition pool 0, their texts, and a hero with a coin
// balance, lucky dice and reward buffs that refer back to their rewards.
#include "Client/Views/Store/StoreOffer.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/DesignData/RewardSelectorLayout.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/DesignData/StoreDefinitionLayout.h"
#include "Common/Helpers/BuffDefinition.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Tests/DesignWorld.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Testing/DesignImage.h"
#include "Testing/RewardRecords.h"
#include "Testing/StringsWriter.h"

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Solvane::Testing {

// One store definition of the fixture.
struct StoreDefinition {
    std::string symbol;
    int32_t kind = 0;
    int32_t category = 1;
    int32_t price = 0;
    int32_t maxLevel = 5;
    std::string titleKey = {};
    std::vector<int32_t> granted = {};
    // The buff the reward grants (its name), none when empty.
    std::string buff = {};
    // The tips it lists beside its description: title and body keys.
    std::vector<std::pair<std::string, std::string>> tips = {};
};

class StoreWorld {
public:
    // The unlock table of mode kind 0 (the fixture's mode).
    static constexpr uint32_t kUnlockTable = 0x94116a1au;

    StoreWorld() : mWorld()
    {
        // The design types the records are written as, as the game's start
        // registers them.
        registerStartupTypes();
        Kiv::Base::Localization::init();
    }
    ~StoreWorld()
    {
        Kiv::Base::Localization::shutdown();
    }

    bool ready() const { return mWorld.ready(); }

    // Texts by key ("#" and eight hex digits for an id).
    bool loadTexts(const std::vector<std::pair<std::string, std::string>>& texts)
    {
        std::string table;
        for (const auto& [key, text] : texts)
            table += Kiv::Testing::stringsRecord(key, text);
        return Kiv::Base::Localization::loadTable(nullptr, table.data(), uint32_t(table.size()), false);
    }

    // The definitions, the name table with `categoryKeys` (entry n names
    // category n; an empty key writes none), the unlock entries
    // {amount, currency} of slot types 0 to 4 and the rewards behind the
    // hero's buffs, into pool 0 in one image.
    bool loadDesign(const std::vector<StoreDefinition>& definitions, const std::vector<std::string>& categoryKeys,
                    const std::vector<std::pair<int32_t, int32_t>>& unlocks,
                    const std::vector<Kiv::Testing::TestReward>& rewards = {})
    {
        Kiv::Testing::DesignImage image;
        for (const StoreDefinition& definition : definitions) {
            Kiv::Testing::TestReward reward{definition.symbol};
            reward.kind = definition.kind;
            reward.element = definition.category;
            reward.granted = definition.granted;
            reward.buff = definition.buff;
            const uint32_t at = Kiv::Testing::addReward(image, reward);
            image.i32(at + RewardLayout::kBasePrice, definition.price);
            image.i32(at + PurchaseLayout::kRewardMaxLevel, definition.maxLevel);
            if (!definition.titleKey.empty())
                image.text(at + RewardLayout::kTitleKey, definition.titleKey);
            std::vector<uint32_t> tips;
            for (const auto& [title, body] : definition.tips) {
                tips.push_back(image.record(RewardTooltipLayout::kSize));
                image.text(tips.back() + RewardTooltipLayout::kTitleKey, title);
                image.text(tips.back() + RewardTooltipLayout::kBodyKey, body);
            }
            if (!tips.empty())
                image.list(at + RewardLayout::kTooltips, tips);
        }
        for (const Kiv::Testing::TestReward& reward : rewards)
            Kiv::Testing::addReward(image, reward);
        if (!categoryKeys.empty()) {
            std::vector<uint32_t> entries;
            for (const std::string& key : categoryKeys) {
                entries.push_back(image.record(StoreNameEntryLayout::kSize));
                if (!key.empty())
                    image.text(entries.back() + StoreNameEntryLayout::kNameKey, key);
            }
            const uint32_t table = image.record(StoreNameTableLayout::kSize);
            image.list(table + StoreNameTableLayout::kEntries, entries);
            image.keyed(table, "EnhancementCategoryManifest", StoreNameTableLayout::kSymbol);
        }
        const uint32_t group = image.record(RewardSlotUnlockLayout::kSize);
        for (uint32_t type = 0; type < unlocks.size() && type < RewardSlotUnlockLayout::kEntryCount; ++type) {
            image.i32(group + type * RewardSlotUnlockLayout::kEntrySize + RewardSlotUnlockLayout::kThreshold,
                      unlocks[type].first);
            image.i32(group + type * RewardSlotUnlockLayout::kEntrySize + RewardSlotUnlockLayout::kMaterialKind,
                      unlocks[type].second);
        }
        image.keyed(group, "RewardSlotUnlockGroup", kUnlockTable);
        // Prices as given: a price factor of 1.
        const uint32_t balancer = image.record(RewardBalancerLayout::kSize);
        image.f32(balancer + RewardBalancerLayout::kPriceFactor, 1.0f);
        image.symbol(balancer, "RewardBalancer", "*Balancer_Fallback*");
        return image.load();
    }

    // A player actor with a buff set, local player of slot 0 unless told.
    Kiv::Gameplay::CActor* addHero(int32_t coins, int32_t luckyDice = 0, bool local = true)
    {
        CPlayerInfo* info = nullptr;
        Kiv::Gameplay::CActor* hero = mWorld.addPlayer(&info);
        if (!hero || !info)
            return nullptr;
        Kiv::Gameplay::createComponent(hero, Kiv::Gameplay::CBuffSet::sTypeIndex);
        info->mRunStats.setValue(StatAttribute::Coins, 0, float(coins));
        info->mRunStats.setValue(StatAttribute::LuckyDice, 0, float(luckyDice));
        if (local)
            Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(hero, 0, 255);
        return hero;
    }

    // A buff of the name with the stacks whose back-reference is the reward
    // of the symbol.
    Kiv::Gameplay::CBuff* giveReward(Kiv::Gameplay::CActor* hero, const char* buffName, const char* rewardSymbol,
                                     int32_t stacks)
    {
        return giveRewardBuff(mDescriptors, hero, buffName, rewardSymbol, stacks);
    }
    // The same buff marked as a power, as the game marks every buff a
    // reward grants.
    Kiv::Gameplay::CBuff* givePower(Kiv::Gameplay::CActor* hero, const char* buffName, const char* rewardSymbol,
                                    int32_t stacks)
    {
        Kiv::Gameplay::CBuff* buff = giveReward(hero, buffName, rewardSymbol, stacks);
        if (buff)
            BuffDefinition::markPowerBuff(buff);
        return buff;
    }
    // The same in any world, its descriptors kept in `descriptors`.
    static Kiv::Gameplay::CBuff* giveRewardBuff(std::deque<Kiv::Gameplay::BuffDescriptor>& descriptors,
                                                Kiv::Gameplay::CActor* hero, const char* buffName,
                                                const char* rewardSymbol, int32_t stacks)
    {
        using namespace Kiv::Gameplay;
        auto* set = hero ? findChild<CBuffSet>(hero) : nullptr;
        auto* buff = set ? static_cast<CBuff*>(createComponent(set, CBuff::sTypeIndex)) : nullptr;
        if (!buff)
            return nullptr;
        BuffDescriptor& descriptor = descriptors.emplace_back();
        descriptor = BuffDescriptor{};
        descriptor.mpName = buffName;
        descriptor.mMaxStacks = 9;
        buff->init(0, buffName, &descriptor, Kiv::Base::hashFnv1a(rewardSymbol), stacks, -1.0f);
        set->appendBuff(buff);
        buff->start();
        return buff;
    }

    static uint32_t id(const char* symbol) { return Kiv::Base::hashFnv1a(symbol); }

    DesignWorld mWorld;

private:
    std::deque<Kiv::Gameplay::BuffDescriptor> mDescriptors;
};

} // namespace Kiv::Solvane::Testing
