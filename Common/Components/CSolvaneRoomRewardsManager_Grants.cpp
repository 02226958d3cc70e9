// The grant of a power from a reward, and what the player's powers tell
// about the next grant.
#include "Common/Actions/GameActions.h"
#include "Common/Components/CSolvaneRoomRewardsManager.h"
#include "Common/Components/CSolvaneTagManager.h"
#include "Common/Helpers/RewardHelpers.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionSignalBuffEvent.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <vector>

namespace Kiv::Solvane {

namespace {

using Kiv::Gameplay::CActor;
using Kiv::Gameplay::CBuff;
using Kiv::Gameplay::CBuffSet;

// Puts a reward's power on the player and works out the level the next grant starts from. A power
// is an active buff whose reward can be found, and its level is the buff's stack count.
// grantEnhancement clears the powers that the new one replaces, applies the new buff, signals it
// and updates the statistics. Callers must ask currentLevelOf before granting, because the
// replaced buff and its stacks are cancelled on the way.
constexpr uint32_t kOnPurchased = Kiv::Base::hashFnv1a("onPurchased");
constexpr int32_t kEquippableKind = 4;
constexpr uint32_t kEquippedStat = 35;
constexpr uint8_t kBothSets = 2;
// This set value and the statistic above are shared by both counters in this file; the two keys
// below keep the counts apart.
constexpr uint32_t kEquippedKey = 0xd3394c4d;
constexpr uint32_t kElementVarietyKey = 0x3bc5302e;
// The slot tags of slots 1 to 4.
constexpr int32_t kSlotTags[] = {64, 67, 63, 62};

// The player's active buffs, in list order, each with the reward that
// granted it (buffs without one are left out).
struct Power {
    // Not owned. The pointer is good only as long as the buff stays in the player's set, so a list
    // of powers should be used at once and not kept.
    CBuff* mpBuff;
    RewardDefinitionView mReward;
};

// Copies the list before anyone acts on it, so a caller can cancel buffs while looping without
// walking a chain that changes under it. No player or no buff set gives an empty list.
std::vector<Power> powersOf(CActor* player)
{
    std::vector<Power> powers;
    const CBuffSet* buffs = player ? Kiv::Gameplay::findChild<CBuffSet>(player) : nullptr;
    for (CBuff* buff = buffs ? buffs->mpFirst : nullptr; buff; buff = buff->mpNext) {
        if (!buff->isActive())
            continue;
        const RewardDefinitionView reward = RewardHelpers::findRewardOfBuff(buff);
        if (reward.isValid())
            powers.push_back({buff, reward});
    }
    return powers;
}

void countEquipped(CActor* player, uint32_t key)
{
    ActionIncPlayerStatField count(player, kEquippedStat, kBothSets, key, 1.0f);
    count.execute(false);
}

} // namespace

// The stack count carries the level: a grant at level 3 applies three stacks at once, and
// currentLevelOf reads the same number back later. The duration of -1 makes the power last.
uint64_t CSolvaneRoomRewardsManager::applyPowerStacks(CActor* player, uint32_t buffSymbol, uint32_t choiceEntry,
                                                      int32_t stacks)
{
    Kiv::Gameplay::ActionApplyBuff apply(player, player, buffSymbol, choiceEntry, 0, 0, 0, -1.0f, stacks, 0.0f, 0.0f,
                                         0.0f, 0, 0);
    // On a networked machine that is not the host, the source is also given by the player's world
    // id.
    if (Kiv::Gameplay::isNetworkedNonHost())
        apply.mSourceActorGuid = Kiv::Gameplay::getWorldId(player);
    apply.execute(false);
    return apply.mBuffGuid;
}

CBuff* CSolvaneRoomRewardsManager::grantEnhancement(CSolvaneRoomRewardsManager*, CActor* player, uint32_t buffSymbol,
                                                    const RewardDefinitionView& reward, uint32_t choiceEntry,
                                                    int32_t level, int32_t firePurchased)
{
    // Tested before anything is cancelled, so an unknown buff cannot cost the player the power it
    // would have replaced.
    if (!player || !Kiv::Gameplay::findNamedDefinition(buffSymbol, "*AllBuffs*"))
        return nullptr;

    for (uint32_t i = 0, n = reward.tagCount(RewardDefinitionView::kReplacedTags); i < n; ++i) {
        const int32_t tag = reward.tagAt(RewardDefinitionView::kReplacedTags, i);
        // The powers are collected anew for each tag, since the cancels for the previous tag may
        // have removed some of them.
        for (const Power& power : powersOf(player)) {
            if (!power.mReward.listsTag(RewardDefinitionView::kGrantedTags, tag))
                continue;
            // The message goes out ahead of the cancel, while the replaced power is still on the
            // player.
            Kiv::Gameplay::sendToChildren(player, CSolvaneTagManager::kMsgPowerReplaced, power.mReward.data());
            Kiv::Gameplay::ActionCancelBuff cancel(player, Kiv::Gameplay::getSlotTag(power.mpBuff));
            cancel.execute(false);
        }
    }
    if (reward.isValid())
        Kiv::Gameplay::sendToChildren(player, CSolvaneTagManager::kMsgPowerGranted, reward.data());

    const uint64_t grantedId = applyPowerStacks(player, buffSymbol, choiceEntry, level);
    const CBuffSet* buffs = Kiv::Gameplay::findChild<CBuffSet>(player);
    // The buff is looked up by its id and may not be found; then no purchase event is sent and the
    // caller gets null.
    CBuff* granted = buffs && grantedId != 0 ? buffs->findByNetId(grantedId) : nullptr;

    if (firePurchased && granted) {
        Kiv::Gameplay::ActionSignalBuffEvent purchased(player, grantedId, kOnPurchased, 0, 0, 0, 0);
        purchased.execute(false);
    }
    // Equippable is judged by the entry that was chosen, not by the reward passed in beside it.
    if (RewardDefinitionView::find(choiceEntry).secondaryKind() == kEquippableKind)
        countEquipped(player, kEquippedKey);
    // Runs after the apply, so that the new power is part of the set being checked.
    checkElementVariety(player);
    return granted;
}

// The level held is that of the power the reward would replace, found by matching the reward's
// replaced tags with the granted tags of active powers. No tags or no match gives 0, so an
// increment of 1 leads to level 1.
int32_t CSolvaneRoomRewardsManager::currentLevelOf(const RewardDefinitionView& reward, CActor* player)
{
    if (!player || !Kiv::Gameplay::findChild<CBuffSet>(player))
        return 0;
    const uint32_t tagCount = reward.tagCount(RewardDefinitionView::kReplacedTags);
    if (tagCount == 0)
        return 0;
    const std::vector<Power> powers = powersOf(player);
    int32_t level = 0;
    for (uint32_t i = 0; i < tagCount; ++i) {
        const int32_t tag = reward.tagAt(RewardDefinitionView::kReplacedTags, i);
        for (const Power& power : powers) {
            if (power.mReward.listsTag(RewardDefinitionView::kGrantedTags, tag)) {
                // Within one tag the first matching power counts, but a later tag overwrites an
                // earlier one: matches with 1 and then 3 stacks give 3.
                level = power.mpBuff->getStackCount();
                break;
            }
        }
    }
    return level;
}

// Counts when all four slots hold a power and no two share an element: 1, 3, 5, 6 counts, while 1,
// 3, 5, 3 does not. It is asked on each completed grant and keeps no memory, so a grant that
// leaves such a set in place counts again.
void CSolvaneRoomRewardsManager::checkElementVariety(CActor* player)
{
    constexpr uint32_t kSlots = sizeof kSlotTags / sizeof kSlotTags[0];
    bool filled[kSlots] = {};
    int32_t elements[kSlots] = {};
    for (const Power& power : powersOf(player)) {
        int32_t slot = -1;
        for (uint32_t i = 0, n = power.mReward.tagCount(RewardDefinitionView::kGrantedTags); i < n; ++i) {
            const int32_t tag = power.mReward.tagAt(RewardDefinitionView::kGrantedTags, i);
            for (uint32_t s = 0; s < kSlots; ++s)
                if (kSlotTags[s] == tag)
                    slot = int32_t(s);
        }
        // Powers that grant none of the four slot tags have no say in the variety.
        if (slot < 0)
            continue;
        filled[slot] = true;
        elements[slot] = power.mReward.element();
    }
    for (uint32_t a = 0; a < kSlots; ++a) {
        if (!filled[a])
            return;
        // A slot b that is still empty holds element 0. Matching it returns early, which changes
        // nothing, since the outer loop would return at that empty slot anyway.
        for (uint32_t b = a + 1; b < kSlots; ++b)
            if (elements[a] == elements[b])
                return;
    }
    countEquipped(player, kElementVarietyKey);
}

} // namespace Kiv::Solvane
