// The two stage generators of a room set without an explicit sequence: by
// runs of combats broken by special stages (count-driven), or by segments
// between shops.
#include "Common/Components/CArenaManager.h"

#include "Common/DesignData/ArenaRecords.h"
#include "Common/Helpers/GameRandom.h"

namespace Kiv::Solvane {

namespace {

// A uniform draw among the candidates; None for none (no draw).
ArenaStageType drawAmong(const ArenaStageType* candidates, uint32_t count)
{
    return count ? candidates[GameRandom::pick(int(count))] : ArenaStageType::None;
}

// The configured counts stay unchanged while the generators count down their own copy; comparing
// the two shows whether a type has been used yet. They are signed, and anything below 1 means none
// of that type.
struct Configured {
    int32_t mStageCount, mShops, mPreferred, mCombats, mMinibosses, mBosses, mRunLength, mLeadPreferred, mSpacing;

    explicit Configured(const DesignRecord& config)
        : mStageCount(config.readI32(ArenaConfigLayout::kStageCount)),
          mShops(config.readI32(ArenaConfigLayout::kShopCount)),
          mPreferred(config.readI32(ArenaConfigLayout::kPreferredCount)),
          mCombats(config.readI32(ArenaConfigLayout::kCombatCount)),
          mMinibosses(config.readI32(ArenaConfigLayout::kMinibossCount)),
          mBosses(config.readI32(ArenaConfigLayout::kBossCount)),
          mRunLength(config.readI32(ArenaConfigLayout::kRunLength)),
          mLeadPreferred(config.readI32(ArenaConfigLayout::kLeadPreferred)),
          mSpacing(config.readI32(ArenaConfigLayout::kShopSpacing))
    {
    }
};

} // namespace

// Fills one slot per configured stage: a shop first, then runs of mRunLength combats, each
// followed by a special slot, and a closing fight. With 2 shops, 4 combats, 1 boss and a run
// length of 2 the total is 7: shop, combat, combat, shop, combat, combat, boss.
void CArenaManager::generateByRuns(const DesignRecord& config)
{
    const Configured c(config);
    // Summed in 64 bits so that large counts cannot overflow; a total of 0 or less generates
    // nothing.
    const int64_t total = int64_t(c.mShops) + c.mPreferred + c.mCombats + c.mMinibosses + c.mBosses;
    // The flags let chooseSpecialStage tell a type that was never configured from one that is used
    // up.
    if (c.mMinibosses < 1)
        mFlags |= kNoMiniboss;
    if (c.mBosses < 1)
        mFlags |= kNoBoss;
    ArenaStageCounts remaining;
    remaining[ArenaStageType::Shop] = c.mShops;
    remaining[ArenaStageType::PreferredCombat] = c.mPreferred;
    remaining[ArenaStageType::Combat] = c.mCombats;
    remaining[ArenaStageType::Miniboss] = c.mMinibosses;
    remaining[ArenaStageType::Boss] = c.mBosses;
    int32_t run = 0;
    ArenaStageType lastSpecial = ArenaStageType::None;

    for (int64_t j = 0; j < total; ++j) {
        ArenaStageType type = ArenaStageType::None;
        // The last slot goes by the configured counts, not the remaining ones, with bosses first.
        // If only shops are configured the type stays None and the ordinary rules below decide.
        if (j == total - 1) {
            if (c.mBosses > 0)
                type = ArenaStageType::Boss;
            else if (c.mMinibosses > 0)
                type = ArenaStageType::Miniboss;
            else if (c.mPreferred > 0)
                type = ArenaStageType::PreferredCombat;
            else if (c.mCombats > 0)
                type = ArenaStageType::Combat;
        }
        if (type != ArenaStageType::None) {
            // the last stage
        } else if (mStages.empty()) {
            type = ArenaStageType::Shop;
        } else if (run < c.mRunLength) {
            // Plain combat is the filler once the preferred ones are used up, whatever its own
            // remaining count says.
            type = remaining[ArenaStageType::PreferredCombat] > 0 ? ArenaStageType::PreferredCombat
                                                                   : ArenaStageType::Combat;
            ++run;
        } else {
            const ArenaStageType special = chooseSpecialStage(lastSpecial, remaining, config);
            run = 0;
            // With no special stage available the slot becomes a combat, and forgetting the last
            // pick lets any special type come next.
            if (special == ArenaStageType::None) {
                type = ArenaStageType::Combat;
                lastSpecial = ArenaStageType::None;
            } else {
                type = special;
                lastSpecial = special;
            }
        }
        // Counted down after the choice, because chooseSpecialStage must see what is left before
        // this slot.
        --remaining[type];
        appendGeneratedStage(type);
    }
}

// Collects the types allowed now and draws one evenly; the previous special type is excluded, so
// the same one is not picked twice in a row.
ArenaStageType CArenaManager::chooseSpecialStage(ArenaStageType lastPick, const ArenaStageCounts& remaining,
                                                 const DesignRecord& config)
{
    const Configured c(config);
    ArenaStageType candidates[3];
    uint32_t count = 0;
    if (lastPick != ArenaStageType::Shop && remaining[ArenaStageType::Shop] > 0)
        candidates[count++] = ArenaStageType::Shop;
    // If bosses are configured, a miniboss needs one still to come.
    if (lastPick != ArenaStageType::Miniboss && remaining[ArenaStageType::Miniboss] > 0 && !(mFlags & kNoMiniboss)
        && ((mFlags & kNoBoss) || remaining[ArenaStageType::Boss] > 0))
        candidates[count++] = ArenaStageType::Miniboss;
    // Two bosses must be left so that one remains for the closing slot, and a miniboss must
    // already have been used. With 2 bosses and 1 miniboss, the boss becomes a candidate only
    // after that miniboss.
    if (lastPick != ArenaStageType::Boss && remaining[ArenaStageType::Boss] >= 2
        && remaining[ArenaStageType::Miniboss] < c.mMinibosses && !(mFlags & kNoBoss))
        candidates[count++] = ArenaStageType::Boss;
    return drawAmong(candidates, count);
}

// The length is mStageCount rather than the sum of the counts, and plain combats fill what is
// left. With 6 stages, 2 shops, 1 boss, a spacing of 2 and nothing else: shop, combat, combat,
// shop, combat, boss.
void CArenaManager::generateBySegments(const DesignRecord& config)
{
    const Configured c(config);
    const int64_t total = c.mStageCount;
    if (c.mMinibosses < 1)
        mFlags |= kNoMiniboss;
    if (c.mBosses < 1)
        mFlags |= kNoBoss;
    ArenaStageCounts remaining;
    remaining[ArenaStageType::Shop] = c.mShops;
    remaining[ArenaStageType::PreferredCombat] = c.mPreferred;
    remaining[ArenaStageType::Miniboss] = c.mMinibosses;
    remaining[ArenaStageType::Boss] = c.mBosses;
    // Stages since the last shop; it goes back to 0 with each shop.
    int64_t k = 0;

    for (int64_t j = 0; j < total; ++j) {
        ArenaStageType type = ArenaStageType::Combat;
        if (j == total - 1) {
            if (c.mBosses > 0)
                type = ArenaStageType::Boss;
            else if (c.mMinibosses > 0)
                type = ArenaStageType::Miniboss;
            else if (c.mPreferred > 0)
                type = ArenaStageType::PreferredCombat;
            ++k;
        } else if (mStages.empty()) {
            type = ArenaStageType::Shop;
            // A shop is due once the spacing is reached; the second-last slot also takes one,
            // being the last chance before the closing fight.
            k = 0;
        } else if (remaining[ArenaStageType::Shop] > 0 && (k >= c.mSpacing || j == total - 2)) {
            type = ArenaStageType::Shop;
            k = 0;
        } else {
            const int64_t preferredLeft = remaining[ArenaStageType::PreferredCombat];
            if (k < c.mLeadPreferred) {
                type = preferredLeft > 0 ? ArenaStageType::PreferredCombat : ArenaStageType::Combat;
            } else if (k >= c.mSpacing && preferredLeft > 0) {
                type = ArenaStageType::Combat;
            } else if (preferredLeft > 0) {
                type = ArenaStageType::PreferredCombat;
            } else {
                ArenaStageType candidates[2];
                uint32_t count = 0;
                if (remaining[ArenaStageType::Miniboss] >= 1 && !(mFlags & kNoMiniboss)
                    && ((mFlags & kNoBoss) || remaining[ArenaStageType::Boss] > 0))
                    candidates[count++] = ArenaStageType::Miniboss;
                if (remaining[ArenaStageType::Boss] > 1 && remaining[ArenaStageType::Miniboss] < c.mMinibosses
                    && !(mFlags & kNoBoss))
                    candidates[count++] = ArenaStageType::Boss;
                // Combat is a candidate only when nothing else is, so the draw below cannot return
                // None.
                if (count == 0)
                    candidates[count++] = ArenaStageType::Combat;
                type = drawAmong(candidates, count);
            }
            ++k;
        }
        // Plain combat has no entry in remaining here, so there is nothing to count down.
        if (type != ArenaStageType::Combat)
            --remaining[type];
        appendGeneratedStage(type);
    }
}

} // namespace Kiv::Solvane
