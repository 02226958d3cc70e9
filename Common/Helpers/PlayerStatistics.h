#pragma once
// Reading a player's statistics (stat set 0 the current run, set 1 the
// lifetime profile) by stat kind and through the screens' accessors, the
// recorder of deaths, kills, streaks and boss kills, and the small session
// and mode queries the statistics use. Readers truncate toward zero; all
// writes go through the replicated player-statistic actions. Frame thread.
#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
class Component;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

class CPlayerInfo;

// Attribute ids the statistics read and write.
namespace StatAttribute {
enum : uint32_t {
    Coins = 0,
    SpentCoins = 1,
    DarkCoins = 2,
    SpentDarkCoins = 3,
    LightCoins = 4,
    SpentLightCoins = 5,
    Deaths = 6,
    Kills = 7,
    BossKills = 8,
    CurrentStreak = 13,
    BestStreak = 14,
    ShadowTokens = 18,
    YuskavarinTalismans = 19,
    PraxtonTalismans = 20,
    JexamundeTalismans = 21,
    ZevrakinTalismans = 22,
    ShimmeringBlades = 23,
    AstralHearts = 24,
    YuskavarinWraps = 25,
    PraxtonWraps = 26,
    JexamundeWraps = 27,
    ZevrakinWraps = 28,
    LuckyDice = 29,
    SpentLuckyDice = 30,
    MultiplayerBossKills = 31,
    HardBossKills = 32,
    Visits = 33,
    Equipped = 35,
    ReviveTokens = 229,
    GauntletMedallion = 263,
    UlveydorskTalismans = 299,
    UlveydorskWraps = 300,
    KettlejawTalismans = 330,
    KettlejawWraps = 331,
};
} // namespace StatAttribute

// Fixed keys of the content: the context key that counts elite kills under
// "kills", and the definition whose name names the equipped-artifact buff.
inline constexpr uint32_t kEliteKillsContext = 0x8d326b6e;
inline constexpr uint32_t kEquippedArtifactDefinition = 0xff13164b;
inline constexpr uint32_t kStatKindCount = 21;

namespace PlayerInfo {

// The stat kind (0 to 20; above reads 0): one attribute of one set under
// context 0, or a balance (earned truncated, less spent, truncated).
int32_t statValue(const CPlayerInfo& info, uint32_t kind);

// The screens' accessors; balances subtract before truncating.
int32_t runCoins(const CPlayerInfo& info);
int32_t runDarkCoins(const CPlayerInfo& info);
int32_t runLightCoins(const CPlayerInfo& info);
int32_t luckyDice(const CPlayerInfo& info);
int32_t reviveTokens(const CPlayerInfo& info);
int32_t darkCoins(const CPlayerInfo& info);
int32_t lightCoins(const CPlayerInfo& info);
int32_t gauntletMedallions(const CPlayerInfo& info);
int32_t shadowTokens(const CPlayerInfo& info);
int32_t shimmeringBlades(const CPlayerInfo& info);
int32_t astralHearts(const CPlayerInfo& info);
int32_t jexamundeTalismans(const CPlayerInfo& info);
int32_t zevrakinTalismans(const CPlayerInfo& info);
int32_t yuskavarinTalismans(const CPlayerInfo& info);
int32_t praxtonTalismans(const CPlayerInfo& info);
int32_t ulveydorskTalismans(const CPlayerInfo& info);
int32_t kettlejawTalismans(const CPlayerInfo& info);
int32_t jexamundeWraps(const CPlayerInfo& info);
int32_t zevrakinWraps(const CPlayerInfo& info);
int32_t yuskavarinWraps(const CPlayerInfo& info);
int32_t praxtonWraps(const CPlayerInfo& info);
int32_t ulveydorskWraps(const CPlayerInfo& info);
int32_t kettlejawWraps(const CPlayerInfo& info);

// Every player info hears every death: deaths and streaks for its own
// actor, kills when its actor is the killer, boss and elite kills for every
// player. Nothing once the match is over, and nothing on a process that is
// only a client (the server's statistics reach it).
void onActorDeath(CPlayerInfo& info, Kiv::Gameplay::CActor* dead, Kiv::Gameplay::CActor* killer);
// Adds 1 to "equipped" (run set, the artifact definition's key) when the
// player's actor carries the buff that definition names.
void countEquippedArtifact(CPlayerInfo& info);

} // namespace PlayerInfo

namespace GameModeHelpers {
// The kind of the current game mode; 0 without one.
uint32_t currentKind();
} // namespace GameModeHelpers

namespace LevelVariables {
// "kRogueVar_CurrentRoomChallenge" of the level; 0 without one.
int32_t currentRoomChallenge();
} // namespace LevelVariables

namespace SessionHelpers {
// A session exists and its delegate is not a local one.
bool isRemoteClient();
// A session exists, its delegate is a local one, and more than one local
// player takes part.
bool isLocalCoop();
} // namespace SessionHelpers

} // namespace Kiv::Solvane
