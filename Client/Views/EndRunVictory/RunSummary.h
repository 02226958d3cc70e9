#pragma once
// What the end-of-run and arena details screens share about a player's run:
// the ability slot a power's reward names, the pages of the paged powers
// (12) and modifiers (6), the hero of an actor's archetype with its name
// text, the permanent upgrade that raises each hero power, and the twenty
// currency and token counts of a player.
#include "Common/Helpers/RewardHelpers.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Kiv::Solvane {
class CPlayerInfo;
}

namespace Kiv::Solvane::RunSummary {

constexpr uint32_t kPowerPageSize = 12;
constexpr uint32_t kModifierPageSize = 6;
constexpr uint32_t kHeroCount = 6;
constexpr uint32_t kStatCount = 20;
// The slot of a power in the paged list.
constexpr uint32_t kPagedSlot = 4;

// The slot the reward's granted tags name: 63, 64, 62 and 67 give the slots
// 0 to 3, the last of them wins; none (or an empty view) gives kPagedSlot.
uint32_t powerSlotOf(const RewardDefinitionView& reward);
// The slot one granted tag names (63, 64, 62, 67: 0 to 3); slot for any
// other tag.
uint32_t slotOfPowerTag(int32_t tag, uint32_t slot);

// The pages a list of count entries takes at size entries a page: the last
// holds the rest, no entries give none.
inline uint32_t pageCount(size_t count, uint32_t size)
{
    return size ? uint32_t((count + size - 1) / size) : 0;
}
// The [first, end) range of a page; empty past the last page.
inline std::pair<size_t, size_t> pageRange(size_t count, uint32_t size, uint32_t page)
{
    const size_t first = size_t(page) * size;
    if (first >= count)
        return {count, count};
    return {first, first + size < count ? first + size : count};
}

// The hero index (0 to 5) of an archetype id (FNV-1a of its symbol); an id
// of no hero gives fallback.
int32_t heroIndexOfArchetype(uint32_t archetypeId, int32_t fallback = 0);
// The text id of a hero's displayed name; null outside 0 to 5.
const char* heroNameKey(int32_t heroIndex);

// The permanent-upgrade buff (FNV-1a of its name) that raises a hero-power
// reward, by the reward's name; 0 for any other name.
uint32_t heroPowerUpgradeOf(const char* rewardName);
// The twelve hero-power reward names in table order.
const std::vector<const char*>& heroPowerRewardNames();

// The twenty counts of a player's run record, in screen order (this run's
// coins, then the kept dark and light coins, shadow tokens, the talismans
// and wraps of heroes 1, 0, 2, 3, 4, 5, blades, hearts, this run's lucky
// dice and the gauntlet medallions); all 0 without a player info.
void fillRunStats(const CPlayerInfo* info, int32_t (&stats)[kStatCount]);

} // namespace Kiv::Solvane::RunSummary
