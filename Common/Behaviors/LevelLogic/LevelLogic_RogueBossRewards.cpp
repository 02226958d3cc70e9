/*
 * Works out what one hero is given after a boss or mini-boss win; nothing is granted here, the
 * results only go into lists. Each list function refills the caller's list from the mode kind, the
 * room challenge and what the hero already has. The two currency functions share balancedAmounts
 * and the challenge doubling, then part ways: the boss scales by the war staff, the scrappy-bosses
 * value and the beacon, the mini-boss only by whole hundreds of the scrappy-bosses value. No state
 * is kept between calls, so the order of calls does not matter.
 */
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBossRewards.h"

#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Helpers/RoomQueries.h"
#include "Common/Helpers/UpgradeValues.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

#include <cmath>

namespace Kiv::Solvane::ChapterFlow {

namespace G = Kiv::Gameplay;

namespace {

constexpr uint32_t kBuffWarStaff = Kiv::Base::hashFnv1a("Buff_PermaUpgrade_Artifact_013_WarStaff");
constexpr uint32_t kBuffStasisBeacon = Kiv::Base::hashFnv1a("Buff_PermaUpgrade_Artifact_028_CrackedStasisBeacon");
constexpr uint32_t kBuffNoisyPedal = Kiv::Base::hashFnv1a("Buff_PermaUpgrade_Artifact_015_NoisyPedal");
// The run's hard-mode wins, read from the run's statistics.
constexpr uint32_t kStatHardModeWinsThisRun = 266;
// Progression attribute of a won mini-boss fight against Ruzz.
constexpr uint32_t kAttributeRuzzVictory = 285;

// Currency kinds of the hero statistics.
constexpr uint32_t kShadowTokens = 2;
constexpr uint32_t kShimmeringBlades = 3;
constexpr uint32_t kAstralHearts = 14;
constexpr uint32_t kGauntletMedallion = 18;

// Per hero, in the order rewards are listed: its lifetime buff, its
// talismans and its wraps.
struct HeroCurrencies {
    // Tells which hero an actor is: bossExtraRewards pays the currencies of the row whose buff the
    // actor carries.
    uint32_t mLifetimeBuff;
    uint32_t mTalismans;
    uint32_t mWraps;
};
// The first row pays kind 5 after a boss of mode kind 2 and kind 10 after one of mode kind 5.
constexpr HeroCurrencies kHeroes[] = {
    {Kiv::Base::hashFnv1a("Buff_Zevrakin_LifetimeBuff"), 5, 10},
    {Kiv::Base::hashFnv1a("Buff_Praxton_LifetimeBuff"), 7, 12},
    {Kiv::Base::hashFnv1a("Buff_Jexamunde_LifetimeBuff"), 4, 9},
    {Kiv::Base::hashFnv1a("Buff_Yuskavarin_LifetimeBuff"), 6, 11},
    {Kiv::Base::hashFnv1a("Buff_UlveyDorsk_LifetimeBuff"), 8, 13},
    {Kiv::Base::hashFnv1a("Buff_Kettlejaw_LifetimeBuff"), 19, 20},
};

// Balancer values holding the three amounts.
constexpr uint32_t kBalancerKind3 = 0;
constexpr uint32_t kBalancerKind13 = 1;
constexpr uint32_t kBalancerKind4 = 2;

// The zeros stand when there is no balancer row; the pedal's bonus can still be added to them.
struct Amounts3 {
    int32_t mKind3 = 0;
    int32_t mKind4 = 0;
    int32_t mKind13 = 0;
};

bool owns(G::CActor* hero, uint32_t artifact) { return PlayerInfo::hasArtifact(hero, artifact); }

void addIfMissing(G::CActor* hero, uint32_t artifact, Ids& out)
{
    if (!owns(hero, artifact))
        out.push_back(artifact);
}

uint32_t stacks(G::CActor* hero, uint32_t buff)
{
    // A negative count would become a huge number as unsigned, so it counts as no stacks.
    const int32_t count = UpgradeValues::stacksOf(hero, buff);
    return count > 0 ? static_cast<uint32_t>(count) : 0u;
}

// Level value 1 to 3 of an artifact's row; 0 (with an Error line) without
// the row.
float levelValue(const DesignRecord& row, uint32_t level)
{
    // Values lie four bytes apart: level 3 is read at kBonus + 8. Level 0 must not be passed,
    // since level - 1 would wrap.
    return row.isValid() ? row.readF32(PermaUpgradeLayout::kBonus + (level - 1) * 4) : 0.0f;
}

int32_t doubledOnChallenge(int32_t amount, bool challenge)
{
    // The way through single precision is exact for whole amounts up to 16777216.
    return challenge ? truncateToInt(static_cast<float>(amount) * 2.0f) : amount;
}

// The balancer's amounts, the pedal's bonus on kind 3.
Amounts3 balancedAmounts(G::CActor* hero)
{
    Amounts3 amounts;
    const DesignRecord balancer =
        RewardHelpers::balancerFor(GameModeHelpers::modeKind(), RewardHelpers::currentBalancerStage());
    if (balancer.isValid()) {
        amounts.mKind3 = RewardHelpers::balancerValue(balancer, kBalancerKind3);
        amounts.mKind13 = RewardHelpers::balancerValue(balancer, kBalancerKind13);
        amounts.mKind4 = RewardHelpers::balancerValue(balancer, kBalancerKind4);
    }
    const uint32_t pedal = stacks(hero, kBuffNoisyPedal);
    // Each stack up to the third adds its own level value, and the sum is cut to a whole number
    // after each step. With 1.6 on both levels, two stacks give 1, then 2.6 cut to 2, not the 3
    // that a single cut of 3.2 would give. A fourth stack adds nothing.
    if (pedal >= 1) {
        const DesignRecord row = DesignRows::permaUpgrade(0, kArtifactNoisyPedal);
        int32_t bonus = truncateToInt(levelValue(row, 1));
        if (pedal >= 2)
            bonus = truncateToInt(levelValue(row, 2) + static_cast<float>(bonus));
        if (pedal >= 3)
            bonus = truncateToInt(levelValue(row, 3) + static_cast<float>(bonus));
        // Added before the callers double for the challenge, so the bonus is doubled too: 10 with
        // a bonus of 3 becomes 26.
        amounts.mKind3 += bonus;
    }
    return amounts;
}

// The scrappy-bosses value: its first per-stack value times the hero's
// stacks of its buff.
float scrappyBossesValue(G::CActor* hero)
{
    return UpgradeValues::bonusTimesStacks(DesignRows::permaUpgrade(0, kUpgradeScrappyBosses), hero);
}

// Kinds 4 and 13 go only to this machine's own hero where it simulates.
bool takesLocalKinds(G::CActor* hero)
{
    // Without authority every hero passes; with it, only the local player's actor does.
    return !(SessionHelpers::isAuthority() && hero != G::ActorHelpers::getLocalPlayerActor(0, false));
}

float heroStat(G::CActor* hero, uint32_t statistic)
{
    const CPlayerInfo* info = PlayerInfo::find(hero);
    return info ? info->mRunStats.getValue(statistic, 0) : 0.0f;
}

void add(Amounts& out, int32_t amount, uint32_t kind) { out.push_back(QueuedAmount{kind, amount}); }

void addMedallion(G::CActor* hero, Amounts& out)
{
    // Adds at most one medallion a call, while the hero holds fewer than this run's hard-mode
    // wins: with 2 held and 3 wins one is added, with 3 held none.
    if (static_cast<float>(PlayerInfo::getStat(hero, kGauntletMedallion)) < heroStat(hero, kStatHardModeWinsThisRun))
        add(out, 1, kGauntletMedallion);
}

} // namespace

// The second value counts once for stack two and once more for stack three, where it stops. With
// 0.5 and 0.25 the results are 1.5, 1.75 and 2.0, and four stacks still give 2.0.
float warStaffMultiplier(uint32_t stacks, float first, float second)
{
    if (stacks == 0)
        return 1.0f;
    if (stacks == 1)
        return 1.0f + first;
    if (stacks == 2)
        return 1.0f + first + second;
    return 1.0f + first + 2.0f * second;
}

void bossArtifactRewards(G::LevelLogicRunContext&, G::CActor* hero, Ids* out)
{
    if (!out)
        return;
    out->clear();
    const bool challenge = RoomQueries::hasRoomChallenge();
    switch (GameModeHelpers::modeKind()) {
    case 1:
        // The dice wait until the cover is owned, so a first win on a challenge lists the cover
        // alone.
        if (!owns(hero, kArtifactManholeCover))
            out->push_back(kArtifactManholeCover);
        else if (challenge)
            addIfMissing(hero, kArtifactFuzzyDice, *out);
        break;
    case 2:
        // The staff does not depend on the other two, so this kind can list two artifacts at once;
        // the tessen comes only after the medallion.
        if (challenge)
            addIfMissing(hero, kArtifactWarStaff, *out);
        if (!owns(hero, kArtifactThornKeep))
            out->push_back(kArtifactThornKeep);
        else
            addIfMissing(hero, kArtifactTessen, *out);
        break;
    case 3:
        addIfMissing(hero, kArtifactOozeContainer, *out);
        break;
    case 4:
        // A fixed order, one artifact a win: guitar, then snare, then drumstick, then nothing.
        if (!owns(hero, kArtifactUntunedGuitar))
            out->push_back(kArtifactUntunedGuitar);
        else if (owns(hero, kArtifactBustedSnare))
            addIfMissing(hero, kArtifactDrumstick, *out);
        else
            out->push_back(kArtifactBustedSnare);
        break;
    case 5:
        if (owns(hero, kArtifactSwordOfOskel))
            addIfMissing(hero, kArtifactSealOfProtection, *out);
        else
            out->push_back(kArtifactSwordOfOskel);
        break;
    default:
        break;
    }
}

void minibossArtifactRewards(G::LevelLogicRunContext&, G::CActor* hero, Ids* out)
{
    if (!out)
        return;
    out->clear();
    // Other mode kinds leave the list empty. Here both artifacts can be listed in one win.
    if (GameModeHelpers::modeKind() != 4)
        return;
    if (RoomQueries::hasRoomChallenge())
        addIfMissing(hero, kArtifactJunkyardChallenge, *out);
    if (PlayerProgression::isUnlocked(kAttributeRuzzVictory, 1.0f))
        addIfMissing(hero, kArtifactBlowtorch, *out);
}

void noRewards(G::LevelLogicRunContext&, G::CActor*, Ids* out)
{
    if (out)
        out->clear();
}

void minibossCurrencyRewards(G::LevelLogicRunContext&, G::CActor* hero, Amounts* out)
{
    if (!out)
        return;
    out->clear();
    const bool challenge = RoomQueries::hasRoomChallenge();
    const Amounts3 amounts = balancedAmounts(hero);
    // v below 100 adds nothing: the division is an integer one.
    const int32_t percent = truncateToInt(scrappyBossesValue(hero));
    // A value of 99 pays once the amount, 100 twice and 250 three times, because 250 / 100 is 2.
    add(*out, doubledOnChallenge(amounts.mKind3, challenge) * (percent / 100 + 1), 3);
    if (takesLocalKinds(hero))
        add(*out, doubledOnChallenge(amounts.mKind4, challenge), 4);
    if (Reward_CanBeAwardedLightCoins(hero))
        add(*out, doubledOnChallenge(amounts.mKind13, challenge), 13);
}

void bossCurrencyRewards(G::LevelLogicRunContext&, G::CActor* hero, Amounts* out)
{
    if (!out)
        return;
    out->clear();
    const bool challenge = RoomQueries::hasRoomChallenge();
    const Amounts3 amounts = balancedAmounts(hero);
    const uint32_t warStaff = stacks(hero, kBuffWarStaff);
    const uint32_t beacon = stacks(hero, kBuffStasisBeacon);
    float multiplier = 1.0f;
    // Without the buff the row is not read and the multiplier stays 1.
    if (warStaff > 0) {
        const DesignRecord row = DesignRows::permaUpgrade(0, kArtifactWarStaff);
        multiplier = warStaffMultiplier(warStaff, levelValue(row, 1), levelValue(row, 2));
    }
    const float base = static_cast<float>(doubledOnChallenge(amounts.mKind3, challenge));
    const float scrappy = scrappyBossesValue(hero);
    // The fused form is base * (1 + scrappy / 100) with a single rounding. A base of 50 with a
    // value of 50 gives 75, and a multiplier of 1.5 makes that 112.5, which is cut to 112.
    const float scaled = std::fmaf(scrappy * 0.01f, base, base) * multiplier;
    int32_t amount = truncateToInt(scaled);
    if (beacon != 0) {
        const DesignRecord row = DesignRows::permaUpgrade(0, kArtifactStasisBeacon);
        // The beacon is a flat bonus on top of the scaled amount, so the staff does not multiply
        // it. With values 10 and 5 and three stacks, 112 becomes 10 + 112 + 5 * 2 = 132. The test
        // for zero above also keeps beacon - 1 from wrapping.
        amount = truncateToInt(levelValue(row, 1) + static_cast<float>(amount) +
                               levelValue(row, 2) * static_cast<float>(beacon - 1));
    }
    add(*out, amount, 3);
    // Kinds 4 and 13 take the staff's multiplier but neither the scrappy-bosses value nor the
    // beacon.
    if (takesLocalKinds(hero))
        add(*out, truncateToInt(multiplier * static_cast<float>(doubledOnChallenge(amounts.mKind4, challenge))), 4);
    if (Reward_CanBeAwardedLightCoins(hero))
        add(*out, truncateToInt(multiplier * static_cast<float>(doubledOnChallenge(amounts.mKind13, challenge))),
            13);
}

void bossExtraRewards(G::LevelLogicRunContext&, G::CActor* hero, Amounts* out)
{
    if (!out)
        return;
    out->clear();
    addMedallion(hero, *out);
    const int32_t kind = GameModeHelpers::modeKind();
    if (kind == 5) {
        add(*out, 1, kShimmeringBlades);
        const int32_t activated = LevelVariables::activatedShimmeringCount();
        // A hero whose count has already reached the activated number gets no entry; the wraps
        // below follow the same rule.
        if (PlayerInfo::getStat(hero, kAstralHearts) < activated)
            add(*out, activated, kAstralHearts);
        for (const HeroCurrencies& entry : kHeroes)
            if (ActorPredicates::hasBuff(hero, entry.mLifetimeBuff) &&
                PlayerInfo::getStat(hero, entry.mWraps) < activated)
                add(*out, activated, entry.mWraps);
    } else if (kind == 2) {
        add(*out, 1, kShadowTokens);
        // The loop does not stop at a match, so each lifetime buff the hero carries pays its own
        // talisman.
        for (const HeroCurrencies& entry : kHeroes)
            if (ActorPredicates::hasBuff(hero, entry.mLifetimeBuff))
                add(*out, 1, entry.mTalismans);
    }
}

void minibossExtraRewards(G::LevelLogicRunContext&, G::CActor* hero, Amounts* out)
{
    if (!out)
        return;
    out->clear();
    addMedallion(hero, *out);
}

int32_t rewardDisplayId(G::LevelLogicRunContext&, G::CActor*)
{
    // Tested before the mode kind, so a mini-boss room shows its own screen in whichever chapter
    // it stands.
    if (RoomNames::roomAt(RoomNames::RoomPosition::kCurrent).mType == 5)
        return static_cast<int32_t>(kMinibossDisplayId);
    const int32_t kind = GameModeHelpers::modeKind();
    if (kind >= 1 && kind <= 5)
        return static_cast<int32_t>(kBossDisplayIds[kind - 1]);
    return 0;
}

} // namespace Kiv::Solvane::ChapterFlow
