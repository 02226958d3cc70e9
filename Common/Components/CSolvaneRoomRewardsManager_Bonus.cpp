// Bonus currency on top of a room offer's main rewards: which slots get
// one, of which currency and how much. Permanent "Fortune" upgrades raise
// the chances.
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/CSolvaneRoomRewardsManager.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/DesignData/RewardSelectorLayout.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Helpers/UpgradeValues.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Helpers/RoomQueries.h"
#include "Common/Models/GameModeDefinition.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace Kiv::Solvane {

namespace {

// Decides which currencies a room offer adds on top of its main rewards. assignBonusRewards
// gathers the currencies still open, draws for each filled main slot, writes entries tied to claim
// types, and hands them to rollBonusAmounts for their sizes. Stacks of permanent upgrade buffs on
// the player shift the odds. The power choices of the record must be filled beforehand, because
// the element of the first one can decide a bonus without a draw.
constexpr uint32_t kForcedCurrencyTuning = 0x5c0fb7e7u;
constexpr uint32_t kBonusChanceTuning = 0xe6c5b24bu;
// Claim type for kinds without one of their own; it also fills the placeholder bonus entries that
// keep later entries at their index.
constexpr uint8_t kNoClaim = 17;
constexpr uint32_t kRunsStarted = 10;

// Value 0 or 1 of a tuning record (of a permanent upgrade: its values).
float tuningFloat(uint32_t key, uint32_t index)
{
    // The record holds 4-byte floats, so index 1 is read at byte 4; an index above 1 gives 0.
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pools ? pools->find(0, key, &type) : nullptr;
    return index < 2 ? DesignRows::tuningValues(data, type).readF32(index * 4) : 0.0f;
}

DesignRecord amountRecord(uint32_t currency)
{
    uint32_t key = 0;
    // The three currencies listed here must match the test in rollBonusAmounts, which skips the
    // others.
    switch (currency) {
    case 3: key = 0x3f0e08d1u; break;
    case 4: key = 0x442efe05u; break;
    case 13: key = 0x40950cf5u; break;
    default: return {};
    }
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pools ? pools->find(0, key, &type) : nullptr;
    return DesignRecord::ofType(data, type, DesignTypes::gBonusReward.value);
}

uint32_t stacksOf(Kiv::Gameplay::Component* player, const char* buff)
{
    // A null player or one without a buff set counts as 0 stacks, which leaves just the base
    // chance.
    const auto* buffs = player ? Kiv::Gameplay::findChild<Kiv::Gameplay::CBuffSet>(player) : nullptr;
    return buffs ? buffs->getStacks(Kiv::Base::hashFnv1a(buff)) : 0;
}

float draw() { return GameRandom::unitOf(std::rand()); }

} // namespace

namespace RewardHelpers {

uint8_t claimTypeOfKind(int32_t kind)
{
    // Kinds start at 1, so kind 9 reads entry 8 and gives claim type 3, and kind 11 reads entry 10
    // and gives 4. Several kinds share a claim type, which later makes their bonuses share one
    // entry.
    static constexpr uint8_t kClaims[] = {12, 13, 9, 10, 3, 3, 7, 3, 3, 4, 4, 14, 11, 17, 17, 17, 17, 16, 16};
    return kind >= 1 && kind <= 19 ? kClaims[kind - 1] : kNoClaim;
}

int32_t bonusAmountMultiplier()
{
    const auto k = static_cast<int32_t>(GameModeHelpers::modeKind());
    // The unsigned cast sends negative kinds to the late side as well as those above 3.
    const int32_t late = static_cast<uint32_t>(k) > 3u ? 1 : 0;
    // The cast drops the fraction, so the factor grows in steps of five kinds: kind 2 gives 0.2,
    // cut to 0, hence 1; kind 7 gives 0.2 * 5 = 1, hence 2.
    int32_t m = static_cast<int32_t>(0.2f * float(k - 1 - late)) + 1;
    // Unlock-all, or the narrative victory of the lifetime statistics.
    if (PlayerProgression::isUnlocked(257, 1.0f))
        m *= 2;
    return m;
}

bool isFirstRoomBonus(Kiv::Gameplay::Component* player)
{
    const CPlayerInfo* info = player ? PlayerInfo::find(player) : nullptr;
    // The statistic must be exactly 1, so the bonus stops once a second run is counted.
    return RoomQueries::currentEntry().mRoomType == 2 && info &&
           info->mLifetimeStats.getValue(kRunsStarted, 0) == 1.0f;
}

void rollBonusAmounts(RoomRewardsData& record, bool firstRoom)
{
    const int32_t m = bonusAmountMultiplier();
    for (uint32_t i = 0; i < record.mBonus.mCount; ++i) {
        BonusEntry& entry = record.mBonus.mItems[i];
        // The first room pays a fixed 10 of currency 4, with no random numbers used and the
        // multiplier ignored.
        if (entry.mCurrencyKind == 4 && firstRoom) {
            entry.mAmount = 10;
            continue;
        }
        const DesignRecord amounts = amountRecord(entry.mCurrencyKind);
        // Placeholder entries carry currency 0 and leave here with their amount still 0.
        if (entry.mCurrencyKind != 3 && entry.mCurrencyKind != 4 && entry.mCurrencyKind != 13)
            continue;
        // The amount is the scaled base, moved up or down by a random part of the spread. With
        // factor 2, base 50, spread 0.2, a draw of 0.5 and a negative sign: 100 - 100 * 0.2 * 0.5
        // = 90.
        const float d = float(m * amounts.readI32(BonusAmountLayout::kBase));
        const float spread = amounts.readF32(BonusAmountLayout::kSpread);
        const float r = draw();
        const float sign = (std::rand() & 1) ? 1.0f : -1.0f;
        entry.mAmount = static_cast<int32_t>(d + d * spread * r * sign);
    }
}

} // namespace RewardHelpers

void CSolvaneRoomRewardsManager::populateBonusRewards(Kiv::Gameplay::CActor* player)
{
    const RoomRewardsData* cached = cachedOffer(player);
    if (!cached)
        return;
    char lightCoins[96];
    std::snprintf(lightCoins, sizeof lightCoins, "Reward_CanBeAwardedLightCoins(%s) = %s.", "",
                  Reward_CanBeAwardedLightCoins(player) ? "true" : "false");
    char rewards[96];
    std::snprintf(rewards, sizeof rewards, "roomRewardsData[%d] = {%s}.", static_cast<int32_t>(cached->mRewards.mCount),
                  "");
    KIV_LOG(Kiv::Base::kLogWarning,
            "CSolvaneRoomRewardsManager::populateBonusRewards() can't find a suitable bonus rewards. %s %s", lightCoins,
            rewards);
}

bool CSolvaneRoomRewardsManager::assignBonusRewards(Kiv::Gameplay::CActor* player, RoomRewardsData& record)
{
    const GameModeDefinition* mode = GameModeHelpers::currentMode();
    if (mode && mode->record().readI32(GameModeBonusLayout::kNoBonusRewards) != 0)
        return false;

    std::vector<uint32_t> currencies = {3, 4};
    if (Reward_CanBeAwardedLightCoins(player))
        currencies.push_back(13);
    // A currency that is already a main reward is not offered again as a bonus: with a main reward
    // of kind 3, just 4 and perhaps 13 remain.
    for (uint32_t i = 0; i < record.mRewards.mCount; ++i) {
        const int32_t kind = RewardDefinitionView::find(record.mRewards.mItems[i]).kind();
        if (kind == 3 || kind == 4 || kind == 13)
            std::erase(currencies, static_cast<uint32_t>(kind));
    }
    // This return also protects the picks below, which take a remainder by the list's size.
    if (currencies.empty()) {
        populateBonusRewards(player);
        return false;
    }

    uint32_t forced = 0;
    const uint32_t arcadeFixer = stacksOf(player, "Buff_PermaUpgrade_Fortune_016_ArcadeFixer");
    // One currency is picked here for the whole offer, so that all slots using the forced currency
    // agree. The chance grows with the stacks: a value of 0.1 with 3 stacks passes on draws up to
    // 0.3.
    if (arcadeFixer > 0 && tuningFloat(kForcedCurrencyTuning, 0) * float(arcadeFixer) >= draw())
        forced = currencies[uint32_t(std::rand()) % currencies.size()];

    if (RewardHelpers::isFirstRoomBonus(player)) {
        // The first room skips the per-slot draws: one entry under claim type 3 and three without
        // a claim, all in currency 4, so each gets the fixed amount.
        record.mBonus.clear();
        record.mBonus.push({3, 4, 0});
        for (int i = 0; i < 3; ++i)
            record.mBonus.push({kNoClaim, 4, 0});
        RewardHelpers::rollBonusAmounts(record, true);
        return true;
    }

    // Chance per slot: a value of 0.05 with 2 stacks and a base of 0.1 gives 0.2.
    const float t = tuningFloat(kBonusChanceTuning, 0) *
                        float(stacksOf(player, "Buff_PermaUpgrade_Fortune_014_Recycling")) +
                    tuningFloat(kBonusChanceTuning, 1);
    const uint32_t bustedCoinSlot = stacksOf(player, "Buff_PermaUpgrade_Fortune_015_BustedCoinSlot");
    // An empty choice list yields hash 0 here, so this relies on the power choices having been
    // rolled first.
    const int32_t firstChoiceElement = RewardDefinitionView::find(record.mPowerChoices.at(0)).element();

    bool placed = false;
    uint32_t v = 0;
    for (uint32_t i = 0; i < record.mRewards.mCount; ++i) {
        const uint32_t hash = record.mRewards.mItems[i];
        if (hash == 0)
            continue;
        // Counts filled slots only, so empty ones leave no gap: for rewards {A, 0, B}, B has index
        // 1.
        const uint32_t slot = v++;
        const int32_t kind = RewardDefinitionView::find(hash).kind();
        uint8_t claim = 0;
        uint32_t currency = 0;
        // With this upgrade and a first choice of element 10 or 11, a power reward gets currency 4
        // without a draw, even when another currency is forced.
        if ((kind == 5 || kind == 6 || kind == 8 || kind == 9) && bustedCoinSlot > 0 &&
            (firstChoiceElement == 10 || firstChoiceElement == 11)) {
            claim = 3;
            currency = 4;
        } else {
            // A forced currency still needs one bonus to be placed first; from then on the
            // remaining filled slots get it without a draw.
            if (placed && forced != 0) {
                currency = forced;
            } else {
                if (draw() > t)
                    continue;
                currency = forced != 0 ? forced : currencies[uint32_t(std::rand()) % currencies.size()];
            }
            claim = RewardHelpers::claimTypeOfKind(kind);
        }
        uint32_t target = slot;
        // One entry per claim type: a claim carries no slot, so a second slot with the same type
        // overwrites the currency of the first. Kinds 5 and 9 both map to 3 and so share an entry.
        for (uint32_t b = 0; b < record.mBonus.mCount; ++b) {
            if (record.mBonus.mItems[b].mClaimType == claim) {
                target = b;
                break;
            }
        }
        // The loop below ends only for targets under 4, since push refuses a fifth entry and the
        // count would stop growing.
        if (target >= 4)
            continue;
        while (record.mBonus.mCount <= target)
            record.mBonus.push({kNoClaim, 0, 0});
        record.mBonus.mItems[target].mClaimType = claim;
        record.mBonus.mItems[target].mCurrencyKind = currency;
        placed = true;
    }
    // Without a placed bonus the record's list has not been touched.
    if (!placed)
        return false;
    RewardHelpers::rollBonusAmounts(record, false);
    return true;
}

} // namespace Kiv::Solvane
