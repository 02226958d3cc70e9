/*
 * Answers questions about a player's currencies, artifacts, flags and unlocks from two stores. The
 * first is the CPlayerInfo found as a child of an actor, which holds the run and lifetime
 * statistics; the second is the lifetime record of the running game state, called the profile
 * here. Currency queries find the CPlayerInfo and hand over to its readers, while unlock and tier
 * queries read the profile. Flag queries cross both: the player must be found, but the bit itself
 * comes from the profile. The callbacks that take a run context carry progression from a game
 * state onto a local player's hero.
 */
#include "Common/Helpers/PlayerStats.h"

#include "Common/Helpers/PlayerStatistics.h"

#include "Common/Actions/GameActions.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Models/ProgressionTransfer.h"
#include "Common/Statics/SessionGlobals.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivRTTI/Schema/TypeInfo.h"

#include <cmath>
#include <cstdint>
#include <iterator>

namespace Kiv::Solvane {

using Kiv::Gameplay::Component;

namespace {

// Attribute ids of the statistics read here.
enum : uint32_t {
    kCoins = 0,
    // Must stay equal to StatAttribute::SpentCoins: trySpendCoins adds to this attribute and
    // runCoins subtracts it again.
    kSpentCoins = 1,
    kDarkCoins = 2,
    kSpentDarkCoins = 3,
    kLightCoins = 4,
    kSpentLightCoins = 5,
    kLuckyDice = 29,
    kSpentLuckyDice = 30,
    kReviveTokens = 229,
    kGrimvelkmechVictory = 294,
};

// Returns a reference into the single game state, so writes through it change the profile
// directly. The instance is dereferenced without a test and must exist before any progression
// query.
MetaRecord& profile() { return GameStateRecord::instance()->mLifetime; }

// The host's actor, or null; a stale handle is reset on the way.
Component* hostActor() { return SessionGlobals::instance().hostPlayerHandle().resolve(); }

// Pairs the hash of an artifact's buff name with the id of the attribute kept for that artifact.
struct ArtifactAttribute {
    uint32_t buff;
    uint32_t attribute;
};

constexpr ArtifactAttribute artifact(const char* buff, uint32_t attribute)
{
    return {Kiv::Base::hashFnv1a(buff), attribute};
}

// The attribute cannot be computed from the number in the name: 013 maps to 279 but 014 to 318,
// and 025 has no row. The names are hashed, so changing a single letter makes the lookup miss and
// attributeForArtifact return kInvalidAttribute.
constexpr ArtifactAttribute kArtifactAttributes[] = {
    artifact("Buff_PermaUpgrade_Artifact_001_ManholeCover", 267),
    artifact("Buff_PermaUpgrade_Artifact_002_ThornKeepMedallion", 268),
    artifact("Buff_PermaUpgrade_Artifact_003_BrokenOozeContainer", 269),
    artifact("Buff_PermaUpgrade_Artifact_004_SwordOfOskel", 270),
    artifact("Buff_PermaUpgrade_Artifact_005_Tessen", 271),
    artifact("Buff_PermaUpgrade_Artifact_006_MysticalSealOfProtection", 272),
    artifact("Buff_PermaUpgrade_Artifact_007_QuellsynIDCard", 273),
    artifact("Buff_PermaUpgrade_Artifact_008_Quarrelite", 274),
    artifact("Buff_PermaUpgrade_Artifact_009_WarhuskFuzzyDice", 275),
    artifact("Buff_PermaUpgrade_Artifact_010_InsulatedPizzaBox", 276),
    artifact("Buff_PermaUpgrade_Artifact_011_HeartOfOskel", 277),
    artifact("Buff_PermaUpgrade_Artifact_012_AstralCharm", 278),
    artifact("Buff_PermaUpgrade_Artifact_013_WarStaff", 279),
    artifact("Buff_PermaUpgrade_Artifact_014_UntunedGuitar", 318),
    artifact("Buff_PermaUpgrade_Artifact_015_NoisyPedal", 319),
    artifact("Buff_PermaUpgrade_Artifact_016_VintageBlowtorch", 320),
    artifact("Buff_PermaUpgrade_Artifact_017_BustedSnare", 321),
    artifact("Buff_PermaUpgrade_Artifact_018_TapedUpMic", 322),
    artifact("Buff_PermaUpgrade_Artifact_019_RustyBattery", 323),
    artifact("Buff_PermaUpgrade_Artifact_020_VelstrandDrumStick", 324),
    artifact("Buff_PermaUpgrade_Artifact_021_RuzzTool", 325),
    artifact("Buff_PermaUpgrade_Artifact_022_UlveyPortrait", 326),
    artifact("Buff_PermaUpgrade_Artifact_023_Cybernetics", 332),
    artifact("Buff_PermaUpgrade_Artifact_024_AncientScroll", 334),
    artifact("Buff_PermaUpgrade_Artifact_026_MysteriousGofu", 335),
    artifact("Buff_PermaUpgrade_Artifact_027_ClanTarvikSeal", 336),
    artifact("Buff_PermaUpgrade_Artifact_028_CrackedStasisBeacon", 337),
    artifact("Buff_PermaUpgrade_Artifact_029_PenicillinPizza", 338),
    artifact("Buff_PermaUpgrade_Artifact_030_MarrowinCup", 339),
    artifact("Buff_PermaUpgrade_Artifact_031_GiantTuskFragment", 340),
};

// The host's lifetime set (set 1, where the seen artifacts are kept), or
// null without a host or its CPlayerInfo.
const AttributeSet* hostLifetimeStats()
{
    // Needs no test for a missing host, because find returns null for a null actor.
    const CPlayerInfo* info = PlayerInfo::find(hostActor());
    return info ? &info->mLifetimeStats : nullptr;
}

} // namespace

int32_t truncateToInt(float value)
{
    // NaN fails both range comparisons below and would reach the cast, where converting it to an
    // integer is undefined; hence it is caught first.
    if (std::isnan(value))
        return 0;
    // The limit is written as 2 to the power 31 because INT32_MAX has no exact float. The largest
    // float below it, 2147483520, still fits the cast. So 3e9 gives 2147483647, 2.9 gives 2 and
    // -2.9 gives -2.
    if (value >= 2147483648.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

namespace PlayerInfo {

CPlayerInfo* find(Component* actor)
{
    return actor ? Kiv::Gameplay::componentAs<CPlayerInfo>(
                       Kiv::Gameplay::findChildOfType(actor, CPlayerInfo::sTypeIndex))
                 : nullptr;
}

int32_t getStat(Component* actor, uint32_t kind)
{
    const CPlayerInfo* info = find(actor);
    return info ? statValue(*info, kind) : 0;
}

// Coins and lucky dice are balances of the run set, whereas the light and dark coin balances below
// come from the lifetime set.
int32_t coinBalance(Component* actor)
{
    const CPlayerInfo* info = find(actor);
    return info ? runCoins(*info) : 0;
}

int32_t lightCoinBalance(Component* actor)
{
    const CPlayerInfo* info = find(actor);
    return info ? lightCoins(*info) : 0;
}

int32_t darkCoinBalance(Component* actor)
{
    const CPlayerInfo* info = find(actor);
    return info ? darkCoins(*info) : 0;
}

int32_t luckyDiceBalance(Component* actor)
{
    const CPlayerInfo* info = find(actor);
    return info ? luckyDice(*info) : 0;
}

bool trySpendCoins(Component* actor, uint32_t amount)
{
    CPlayerInfo* info = find(actor);
    if (!info)
        return false;
    const int32_t balance = coinBalance(actor);
    // The negative test must come before the cast: a balance of -1 would turn into 4294967295 and
    // cover any smaller amount. An amount of 0 passes at balance 0 and still sends an action.
    if (balance < 0 || static_cast<uint32_t>(balance) < amount)
        return false;
    auto* player = Kiv::Gameplay::componentAs<Kiv::Gameplay::CActor>(actor);
    // Only the server raises the spent statistic itself; any other process asks for it. There,
    // true means that the balance known locally covered the amount and the request was issued, not
    // that the spend has been granted.
    if (Kiv::Gameplay::isServer()) {
        ActionIncPlayerStatField action(player, kSpentCoins, 2, 0, static_cast<float>(amount));
        action.execute(false);
    } else {
        ActionRequestPlayerStatSpend action(player, static_cast<float>(amount));
        action.execute(false);
    }
    return true;
}

// Needs ascending symbols. With 0x10000000, 0x80000000 and 0xC0000000, looking for 0x90000000
// guesses 0.5625 * 3, so index 1; that entry is too small, so the walk moves forward and returns
// 2. The product is formed in 64 bits because it would overflow 32. Unevenly spread symbols still
// give the right place, only after a longer walk.
uint32_t sortedPosition(const uint32_t* symbols, uint32_t count, uint32_t symbol)
{
    if (!symbols || count == 0)
        return 0;
    // An interpolation guess that assumes symbols spread over the u32 range,
    // kept inside the array; then back while too large, forward while too
    // small, never past either end.
    uint32_t index = static_cast<uint32_t>((static_cast<uint64_t>(symbol) * count) >> 32);
    if (index >= count)
        index = count - 1;
    while (index > 0 && symbols[index] > symbol)
        --index;
    // The index may reach count when every entry is below the symbol, so the bound is tested
    // before the element is read.
    while (index < count && symbols[index] < symbol)
        ++index;
    return index;
}

bool containsSorted(const uint32_t* symbols, uint32_t count, uint32_t symbol)
{
    const uint32_t index = sortedPosition(symbols, count, symbol);
    // The search returns count for a symbol above all entries, and 0 for a null array whatever its
    // count, so both cases are excluded before the element is read.
    return symbols && index < count && symbols[index] == symbol;
}

bool hasArtifact(Component* actor, uint32_t symbol)
{
    const CPlayerInfo* info = find(actor);
    // Relies on mArtifactIds being kept in ascending order; an unsorted list could hide an
    // artifact the player holds.
    return info && containsSorted(info->mArtifactIds.data(), info->mArtifactIds.count(), symbol);
}

bool isArtifactEquippedThisRun(Component* actor, uint32_t artifactBuff)
{
    const CPlayerInfo* info = find(actor);
    // Compares for exactly 1 in the lifetime set, so a stored 2 reads as false.
    return info && info->mLifetimeStats.getValue(PlayerStats::attributeForArtifact(artifactBuff), 0) == 1.0f;
}

bool hasFlag(Component* actor, uint32_t bit)
{
    // Answered before the actor is looked up, so it holds even for a null actor.
    if (bit == 0)
        return true;
    // The flags are the profile's narrative bits while the player is known.
    return find(actor) && PlayerProgression::profileBit(bit);
}

} // namespace PlayerInfo

namespace PlayerProgression {

float attribute(uint32_t id) { return profile().mStats.getValue(id, 0); }

void setAttribute(uint32_t id, float value) { profile().mStats.setValue(id, 0, value); }

float attributeForKey(uint32_t id, uint32_t key) { return profile().mStats.getValue(id, key); }

bool hostFlag(uint32_t bit, uint32_t extra)
{
    static_cast<void>(extra);
    if (bit == 0)
        return true;
    // A known host decides alone: if it has no CPlayerInfo the answer is false, and the flag word
    // below is not consulted.
    if (Component* host = hostActor()) {
        return PlayerInfo::find(host) && profileBit(bit);
    }
    // The word has 32 bits, so higher numbers wrap: bit 33 reads bit 1 here, while the profile's
    // bit set would keep the two apart.
    return (static_cast<uint32_t>(profile().mFtue) >> (bit % 32) & 1) != 0;
}

void setFlag(uint32_t bit)
{
    FactsRecord& facts = profile().mNarrative;
    // Bit 39 lands in byte 4 with mask 0x80. The bound is checked on the byte index, so a bit past
    // the end changes nothing.
    if (bit / 8 < FactsRecord::kBitBytes)
        facts.mBits[bit / 8] = static_cast<uint8_t>(facts.mBits[bit / 8] | (1u << (bit % 8)));
}

void clearFlag(uint32_t bit)
{
    FactsRecord& facts = profile().mNarrative;
    // The inverted mask is wider than a byte; the cast keeps the low eight bits, in which only the
    // requested bit is cleared.
    if (bit / 8 < FactsRecord::kBitBytes)
        facts.mBits[bit / 8] = static_cast<uint8_t>(facts.mBits[bit / 8] & ~(1u << (bit % 8)));
}

bool testFlag(uint32_t bit) { return profileBit(bit); }

uint32_t applyToHero(Kiv::Gameplay::LevelLogicRunContext& context)
{
    Component* hero = context.mArgs.mActorA.resolve();
    auto* actor = Kiv::Gameplay::componentAs<Kiv::Gameplay::CActor>(hero);
    // Only a local player's hero receives the progression. For other actors the function returns 1
    // without touching them.
    if (!actor || !Kiv::Gameplay::ActorHelpers::isLocalPlayerActor(actor))
        return 1;
    return onRestorePlayerProgression(context);
}

uint32_t applyToLocalHero(Kiv::Gameplay::LevelLogicRunContext&)
{
    // Ignores the run context and takes local player 0 directly, which is why it calls
    // restorePlayer itself and not the context-based restore used by applyToHero.
    Kiv::Gameplay::CActor* actor = Kiv::Gameplay::ActorHelpers::getLocalPlayerActor(0);
    if (!actor)
        return 1;
    Kiv::Gameplay::WeakHandle hero(actor);
    ProgressionTransfer::restorePlayer(hero, *GameStateRecord::instance());
    return 1;
}

uint32_t applyDefaultToHero(Kiv::Gameplay::LevelLogicRunContext& context)
{
    Component* hero = context.mArgs.mActorA.resolve();
    auto* actor = Kiv::Gameplay::componentAs<Kiv::Gameplay::CActor>(hero);
    if (!actor || !Kiv::Gameplay::ActorHelpers::isLocalPlayerActor(actor))
        return 1;
    return onRestorePlayerFromEmptyState(context);
}

uint32_t aggregate(Kiv::Gameplay::LevelLogicRunContext&)
{
    auto* hero = Kiv::Gameplay::ActorHelpers::getLocalPlayerActor(0);
    // Passes on only the profile's lifetime record, whereas applyToLocalHero hands over the whole
    // game state.
    if (hero)
        ProgressionTransfer::refreshLifetime(hero, profile());
    return 1;
}

bool profileBit(uint32_t bit)
{
    const FactsRecord& facts = profile().mNarrative;
    // Uses the same byte and mask layout as setFlag and clearFlag. Bit 0 is an ordinary stored bit
    // here; the shortcut that makes it true belongs to hasFlag and hostFlag.
    return bit / 8 < FactsRecord::kBitBytes && (facts.mBits[bit / 8] >> (bit % 8) & 1) != 0;
}

int32_t hostTier()
{
    bool flagBit1 = false;
    if (Component* host = hostActor()) {
        flagBit1 = PlayerInfo::find(host) && profileBit(1);
    } else {
        // Mask 2 is bit 1 of the flag word, the same fallback hostFlag makes for bit 1 when there
        // is no host.
        flagBit1 = (profile().mFtue & 2) != 0;
    }
    const int32_t victories = truncateToInt(attribute(kGrimvelkmechVictory));
    if (!profileBit(12))
        return 0;
    if (!flagBit1)
        return 2;
    // Reached only with both flags set. Victories 0, 1, 2 and 3 give tiers 1, 3, 4 and 5, and 4 or
    // more give 6. Tier 2 is left out because it stands for bit 12 set without flag 1, returned
    // above.
    static constexpr int32_t kTiers[] = {1, 3, 4, 5};
    return victories >= 0 && victories <= 3 ? kTiers[victories] : 6;
}

bool isUnlocked(uint32_t attributeId, float threshold)
{
    if (GameModeHelpers::isUnlockAll())
        return true;
    if (attributeId == 136 || attributeId == 212)
        return true;
    if (attributeId == 135) {
        if (profileBit(39))
            return true;
        // Swaps in another attribute and drops the caller's threshold, then falls through to the
        // common test: a stored 3 passes and a 2 does not.
        attributeId = 189;
        threshold = 2.999f;
    }
    // The small margin absorbs float rounding: for a threshold of 5, a stored 4.9995 still passes
    // because the limit is 4.999. A threshold of 0 passes at value 0.
    return attribute(attributeId) >= threshold - 0.001f;
}

bool isDefinitionUnlocked(uint32_t nameHash)
{
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pools ? pools->find(0, nameHash, &type) : nullptr;
    // The type is needed as well as the data, because its size bounds the record that is read.
    if (!data || !type)
        return false;
    const DesignRecord record(data, type->size());
    const float threshold = record.readF32(UnlockGateLayout::kThreshold);
    // Both attributes are held against the same threshold. Attribute 136 or 212 in one place
    // passes by itself and leaves the other to decide.
    return isUnlocked(record.readU32(UnlockGateLayout::kFirstAttribute), threshold) &&
           isUnlocked(record.readU32(UnlockGateLayout::kSecondAttribute), threshold);
}

} // namespace PlayerProgression

namespace PlayerStats {

uint32_t attributeForArtifact(uint32_t artifactBuff)
{
    for (const ArtifactAttribute& entry : kArtifactAttributes)
        if (entry.buff == artifactBuff)
            return entry.attribute;
    return kInvalidAttribute;
}

} // namespace PlayerStats

namespace ActorAttributes {

float getValue(const CPlayerInfo* info, uint32_t id, uint32_t set, float fallback, uint32_t context)
{
    // Sets above 1 are refused here because the choice below would otherwise treat them as the
    // lifetime set.
    if (!info || set > 1)
        return fallback;
    const AttributeValues* entry = (set == 0 ? info->mRunStats : info->mLifetimeStats).findEntry(id);
    if (!entry)
        return fallback;
    // The keys are searched first so that a missing context gives the caller's fallback and not
    // whatever value() returns for an unknown key.
    for (uint32_t key : entry->mContextKeys) {
        if (key == context)
            return entry->value(context);
    }
    return fallback;
}

} // namespace ActorAttributes

namespace Artifacts {

bool isUnseen(uint32_t symbol, uint32_t extra)
{
    static_cast<void>(extra);
    const AttributeSet* stats = hostLifetimeStats();
    const AttributeValues* seen = stats ? stats->findEntry(kSeenAttribute) : nullptr;
    if (!seen)
        return false;
    // Three states are told apart: no key means the host does not know the artifact and gives
    // false, a key with value 0 is unseen, and any other value is seen.
    for (uint32_t i = 0; i < seen->mContextKeys.count(); ++i)
        if (seen->mContextKeys[i] == symbol)
            return seen->value(symbol) == 0.0f;
    return false;
}

std::vector<uint32_t> unseenList(uint32_t extra)
{
    static_cast<void>(extra);
    std::vector<uint32_t> unseen;
    const AttributeSet* stats = hostLifetimeStats();
    if (!stats)
        return unseen;
    const Kiv::Base::Array<uint32_t> keys = stats->contextKeys(kSeenAttribute);
    for (uint32_t key : keys)
        if (stats->getValue(kSeenAttribute, key) == 0.0f)
            unseen.push_back(key);
    return unseen;
}

void markAllSeen(uint32_t extra)
{
    static_cast<void>(extra);
    Component* host = hostActor();
    const CPlayerInfo* info = PlayerInfo::find(host);
    if (!info)
        return;
    const Kiv::Base::Array<uint32_t> keys = info->mLifetimeStats.contextKeys(kSeenAttribute);
    auto* actor = Kiv::Gameplay::componentAs<Kiv::Gameplay::CActor>(host);
    // Runs over every known artifact without looking at its value, so those already seen get an
    // action too.
    for (uint32_t key : keys) {
        ActionMarkArtifactSeen action(actor, key, 1);
        action.post(false, true);
    }
}

} // namespace Artifacts

} // namespace Kiv::Solvane
