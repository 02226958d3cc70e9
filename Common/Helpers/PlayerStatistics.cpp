/*
 * Turns the attributes stored on a player into whole-number counts for display, and writes new
 * counts when an actor dies. Reads go straight to one of two attribute sets on the CPlayerInfo,
 * the run's or the lifetime's, under context key 0. Writes take another path: onActorDeath finds
 * the actor that owns the CPlayerInfo and issues add or set calls on that actor, so without an
 * actor nothing is recorded. One death can add to the same attribute under several context keys,
 * which splits it by opponent, mode or elite status. The mode and session queries at the end
 * supply conditions and keys for that recording.
 */
#include "Common/Helpers/PlayerStatistics.h"

#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PlayerInfoOps.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Statics/BossActors.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameSessionDelegate.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <iterator>

namespace Kiv::Solvane {

namespace {

using namespace StatAttribute;
using Kiv::Gameplay::CActor;

// Attribute id 0 is Coins, so 0 could not mark a kind that has no spent side; this value matches
// none of the ids in StatAttribute.
constexpr uint32_t kNoSpent = 0xffffffffu;
constexpr uint32_t kBossTag = 2;
constexpr uint32_t kFinalBoss = Kiv::Base::hashFnv1a(BossActors::kMorthane);
constexpr const char* kEliteBuff = "Buff_ActorScaling_Elite1";

// One row per stat kind: the set to read, the attribute that counts up, and the one subtracted
// from it, or kNoSpent.
struct StatKind {
    uint8_t set;
    uint32_t earned;
    uint32_t spent;
};

// The row's position is the stat kind, so inserting or reordering rows changes what existing
// callers read. Kinds 15 to 17 come from the run set, the others from the lifetime set. The array
// size is fixed by kStatKindCount: a row too many does not compile, but a missing one is
// zero-filled and becomes attribute 0 less itself.
constexpr StatKind kStatKinds[kStatKindCount] = {
    {1, DarkCoins, SpentDarkCoins},   // 0
    {1, LightCoins, SpentLightCoins}, // 1
    {1, ShadowTokens, kNoSpent},      // 2
    {1, ShimmeringBlades, kNoSpent},  // 3
    {1, JexamundeTalismans, kNoSpent},
    {1, ZevrakinTalismans, kNoSpent},
    {1, YuskavarinTalismans, kNoSpent},
    {1, PraxtonTalismans, kNoSpent},
    {1, UlveydorskTalismans, kNoSpent}, // 8
    {1, JexamundeWraps, kNoSpent},
    {1, ZevrakinWraps, kNoSpent},
    {1, YuskavarinWraps, kNoSpent},
    {1, PraxtonWraps, kNoSpent},
    {1, UlveydorskWraps, kNoSpent}, // 13
    {1, AstralHearts, kNoSpent},
    {0, Coins, SpentCoins},         // 15
    {0, ReviveTokens, kNoSpent},    // 16
    {0, LuckyDice, SpentLuckyDice}, // 17
    {1, GauntletMedallion, kNoSpent},
    {1, KettlejawTalismans, kNoSpent},
    {1, KettlejawWraps, kNoSpent}, // 20
};

// Every set number other than 0 selects the lifetime statistics; there is no range check.
const AttributeSet& setOf(const CPlayerInfo& info, uint32_t set) { return set == 0 ? info.mRunStats : info.mLifetimeStats; }

int32_t plain(const CPlayerInfo& info, uint32_t set, uint32_t attribute)
{
    return truncateToInt(setOf(info, set).getValue(attribute, 0));
}

int32_t balance(const CPlayerInfo& info, uint32_t set, uint32_t earned, uint32_t spent)
{
    const AttributeSet& stats = setOf(info, set);
    // The subtraction is done on the floats and the result truncated once: 10.5 earned and 3.5
    // spent give 7. More spent than earned gives a negative result, which is not clamped to 0.
    return truncateToInt(stats.getValue(earned, 0) - stats.getValue(spent, 0));
}

CActor* ownActor(CPlayerInfo& info) { return Kiv::Gameplay::findActor(&info); }

// A null actor, an actor without a buff set and a null or empty name all read as not carrying the
// buff. The name is hashed on each call because stacks are looked up by hash.
bool carriesBuff(CActor* actor, const char* name)
{
    const Kiv::Gameplay::CBuffSet* buffs = actor ? Kiv::Gameplay::findBuffSet(actor) : nullptr;
    return buffs && name && *name && buffs->getStacks(Kiv::Base::hashFnv1a(name)) >= 1;
}

// A process that is only a client hears the deaths the server sends it and
// the statistics the server recorded for them: recording them again would
// count each twice and send the server's own statistics back to it.
bool recordsDeaths() { return Kiv::Gameplay::isServer() || !Kiv::Gameplay::isClient(); }

// A session without a delegate counts as not local, so onActorDeath records its boss kills as
// multiplayer ones too.
bool isLocalSession(Kiv::Gameplay::CGameSession& session)
{
    const Kiv::Gameplay::GameSessionDelegate* delegate = session.getDelegate();
    return delegate && delegate->isLocalSession();
}

} // namespace

namespace PlayerInfo {

int32_t statValue(const CPlayerInfo& info, uint32_t kind)
{
    // Must come before the table access, since the kind is used directly as the index.
    if (kind >= kStatKindCount)
        return 0;
    const StatKind& stat = kStatKinds[kind];
    const AttributeSet& stats = setOf(info, stat.set);
    const float earned = stats.getValue(stat.earned, 0);
    if (stat.spent == kNoSpent)
        return truncateToInt(earned);
    // Earned is truncated before the subtraction, unlike in balance(): 10.5 earned and 3.5 spent
    // give 10 - 3.5 = 6.5, so 6 here against 7 there. The two agree when both values are whole.
    return truncateToInt(static_cast<float>(truncateToInt(earned)) - stats.getValue(stat.spent, 0));
}

int32_t runCoins(const CPlayerInfo& info) { return balance(info, 0, Coins, SpentCoins); }
int32_t runDarkCoins(const CPlayerInfo& info) { return balance(info, 0, DarkCoins, SpentDarkCoins); }
int32_t runLightCoins(const CPlayerInfo& info) { return balance(info, 0, LightCoins, SpentLightCoins); }
// Lucky dice and revive tokens are read from the run set, although their names do not carry the
// run prefix of the coin readers above.
int32_t luckyDice(const CPlayerInfo& info) { return balance(info, 0, LuckyDice, SpentLuckyDice); }
int32_t reviveTokens(const CPlayerInfo& info) { return plain(info, 0, ReviveTokens); }
// Same attributes as runDarkCoins, but from the lifetime set, so the two can differ.
int32_t darkCoins(const CPlayerInfo& info) { return balance(info, 1, DarkCoins, SpentDarkCoins); }
int32_t lightCoins(const CPlayerInfo& info) { return balance(info, 1, LightCoins, SpentLightCoins); }
int32_t gauntletMedallions(const CPlayerInfo& info) { return plain(info, 1, GauntletMedallion); }
int32_t shadowTokens(const CPlayerInfo& info) { return plain(info, 1, ShadowTokens); }
int32_t shimmeringBlades(const CPlayerInfo& info) { return plain(info, 1, ShimmeringBlades); }
int32_t astralHearts(const CPlayerInfo& info) { return plain(info, 1, AstralHearts); }
int32_t jexamundeTalismans(const CPlayerInfo& info) { return plain(info, 1, JexamundeTalismans); }
int32_t zevrakinTalismans(const CPlayerInfo& info) { return plain(info, 1, ZevrakinTalismans); }
int32_t yuskavarinTalismans(const CPlayerInfo& info) { return plain(info, 1, YuskavarinTalismans); }
int32_t praxtonTalismans(const CPlayerInfo& info) { return plain(info, 1, PraxtonTalismans); }
int32_t ulveydorskTalismans(const CPlayerInfo& info) { return plain(info, 1, UlveydorskTalismans); }
int32_t kettlejawTalismans(const CPlayerInfo& info) { return plain(info, 1, KettlejawTalismans); }
int32_t jexamundeWraps(const CPlayerInfo& info) { return plain(info, 1, JexamundeWraps); }
int32_t zevrakinWraps(const CPlayerInfo& info) { return plain(info, 1, ZevrakinWraps); }
int32_t yuskavarinWraps(const CPlayerInfo& info) { return plain(info, 1, YuskavarinWraps); }
int32_t praxtonWraps(const CPlayerInfo& info) { return plain(info, 1, PraxtonWraps); }
int32_t ulveydorskWraps(const CPlayerInfo& info) { return plain(info, 1, UlveydorskWraps); }
int32_t kettlejawWraps(const CPlayerInfo& info) { return plain(info, 1, KettlejawWraps); }

void onActorDeath(CPlayerInfo& info, CActor* dead, CActor* killer)
{
    if (info.mMatchEndTime > 0.0f || !dead || !recordsDeaths())
        return;
    CActor* self = ownActor(info);
    const uint32_t both = 2;
    if (self && dead == self) {
        executeAddStat(self, Deaths, both, 0, 1.0f);
        // Both streak values are read before either is written, and the best is raised before the
        // current one is cleared. With best 5 and current 8, best becomes 8 and current 0;
        // clearing first would lose the 8. An equal streak writes nothing.
        const int32_t best = truncateToInt(info.mLifetimeStats.getValue(BestStreak, 0));
        const int32_t current = truncateToInt(info.mLifetimeStats.getValue(CurrentStreak, 0));
        if (best < current)
            executeSetStat(self, BestStreak, 1, 0, static_cast<float>(current));
        executeSetStat(self, CurrentStreak, 1, 0, 0.0f);
        // A player who is their own killer is counted here under their own definition id, and the
        // else below keeps that death from also counting as a kill.
        if (killer)
            executeAddStat(self, Deaths, both, killer->mDefinitionId, 1.0f);
        executeAddStat(self, Deaths, both, GameModeHelpers::currentKind(), 1.0f);
    } else if (self && killer == self) {
        executeAddStat(self, Kills, both, 0, 1.0f);
        executeAddStat(self, Kills, both, dead->mDefinitionId, 1.0f);
    }
    // Stands outside the branches above because the killer does not matter here: each CPlayerInfo
    // with an actor gets the boss kill, filed under the boss's definition id.
    if (self && ActorHelpers::definitionHasTag(dead, kBossTag)) {
        const uint32_t key = dead->mDefinitionId;
        executeAddStat(self, BossKills, both, key, 1.0f);
        Kiv::Gameplay::CGameSession* session = Kiv::Gameplay::CGameSession::findLive();
        if (session && !isLocalSession(*session))
            executeAddStat(self, MultiplayerBossKills, both, key, 1.0f);
        if (LevelVariables::currentRoomChallenge() >= 1)
            executeAddStat(self, HardBossKills, both, key, 1.0f);
        if (key == kFinalBoss)
            countEquippedArtifact(info);
    }
    // The elite count has its own context key and leaves the context 0 total alone. The dead actor
    // must still hold its buffs when this runs, or the kill is not recognised as elite.
    if (self && carriesBuff(dead, kEliteBuff))
        executeAddStat(self, Kills, both, kEliteKillsContext, 1.0f);
}

void countEquippedArtifact(CPlayerInfo& info)
{
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    CActor* self = ownActor(info);
    if (!pools || !self)
        return;
    const Kiv::RTTI::TypeInfo* type = nullptr;
    // The record is given just one pointer's worth of bytes because only the text at offset 0 is
    // read.
    const void* data = pools->find(0, kEquippedArtifactDefinition, &type);
    // The definition's name field (its first text) names the buff.
    const char* buff = data ? DesignRecord(data, sizeof(void*)).readText(0) : nullptr;
    if (carriesBuff(self, buff))
        executeAddStat(self, Equipped, 0, kEquippedArtifactDefinition, 1.0f);
}

} // namespace PlayerInfo

namespace GameModeHelpers {
uint32_t currentKind() { return static_cast<uint32_t>(modeKind()); }
} // namespace GameModeHelpers

namespace LevelVariables {
int32_t currentRoomChallenge() { return getInt(kRogueVar_CurrentRoomChallenge, 0); }
} // namespace LevelVariables

namespace SessionHelpers {

bool isRemoteClient()
{
    Kiv::Gameplay::CGameSession* session = Kiv::Gameplay::CGameSession::findLive();
    // Looks at the session's delegate alone, not at whether this process acts as server or client.
    return session && !isLocalSession(*session);
}

bool isLocalCoop()
{
    Kiv::Gameplay::CGameSession* session = Kiv::Gameplay::CGameSession::findLive();
    // The null test has to stay first, since isLocalSession takes the session by reference.
    return session && isLocalSession(*session) && Kiv::Gameplay::ActorHelpers::localPlayerCount() > 1;
}

} // namespace SessionHelpers

} // namespace Kiv::Solvane
