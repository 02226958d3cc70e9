#pragma once
// A player's statistics and currencies (attributes of the player's
// CPlayerInfo: the current set is the run's, the base set the lifetime's),
// the profile's progression (the running game state's lifetime record) and
// the artifacts the host has seen. Float-to-integer conversions truncate
// toward zero, clamp to the int range and give 0 for NaN. Frame thread only.
#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {
class Component;
struct LevelLogicRunContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

class CPlayerInfo;

// Truncates toward zero; clamps to the int range; NaN gives 0.
int32_t truncateToInt(float value);

namespace PlayerInfo {
// The actor's CPlayerInfo child, or null.
CPlayerInfo* find(Kiv::Gameplay::Component* actor);

// The statistic of the kind (0 to 20; anything above reads 0); 0 without a
// CPlayerInfo.
int32_t getStat(Kiv::Gameplay::Component* actor, uint32_t kind);
// Earned minus spent, truncated once.
int32_t coinBalance(Kiv::Gameplay::Component* actor);
int32_t lightCoinBalance(Kiv::Gameplay::Component* actor);
int32_t darkCoinBalance(Kiv::Gameplay::Component* actor);
int32_t luckyDiceBalance(Kiv::Gameplay::Component* actor);
// Spends the amount when the coin balance covers it: on the server through
// the replicated statistic increment, elsewhere through the spend request.
// False, with nothing sent, when it does not.
bool trySpendCoins(Kiv::Gameplay::Component* actor, uint32_t amount);
// Whether the actor's artifact inventory holds the symbol.
bool hasArtifact(Kiv::Gameplay::Component* actor, uint32_t symbol);
// The same search over a plain ascending array.
bool containsSorted(const uint32_t* symbols, uint32_t count, uint32_t symbol);
// The position of the first entry not below the symbol (count when none):
// where the search ends, and where the symbol belongs.
uint32_t sortedPosition(const uint32_t* symbols, uint32_t count, uint32_t symbol);
// The artifact's run-only-equipped attribute holds exactly 1 in the base set.
bool isArtifactEquippedThisRun(Kiv::Gameplay::Component* actor, uint32_t artifactBuff);
// The flag bit; bit 0 always reads true.
bool hasFlag(Kiv::Gameplay::Component* actor, uint32_t bit);
} // namespace PlayerInfo

namespace PlayerProgression {
// The profile attribute under context key 0, or under the key.
float attribute(uint32_t id);
// Sets the profile's value of the attribute (context 0): what a hero's
// lifetime statistic becomes once the profile takes it, for a write that
// must outlast the next progression refresh (which puts the profile's values
// onto the hero).
void setAttribute(uint32_t id, float value);
float attributeForKey(uint32_t id, uint32_t key);
// Bit 0 reads true; otherwise the host's CPlayerInfo flag while the host
// is known, else the profile's flag word (bit mod 32).
bool hostFlag(uint32_t bit, uint32_t extra);
// The profile's bit set; false past its end.
bool profileBit(uint32_t bit);
// The host's tier, 0 to 6.
int32_t hostTier();
// Unlock-all passes everything; attributes 136 and 212 always pass; 135
// passes with narrative bit 39, else tests attribute 189 against 2.999;
// otherwise the profile attribute must reach the threshold less 0.001.
bool isUnlocked(uint32_t attribute, float threshold);
// The record of the name in definition pool 0 passes both of its unlock
// tests (the second only runs when the first passes); false without it.
bool isDefinitionUnlocked(uint32_t nameHash);
// The profile's story flags (byte bit / 8, bit bit mod 8); bits past the
// end are neither set nor read.
void setFlag(uint32_t bit);
void clearFlag(uint32_t bit);
bool testFlag(uint32_t bit);
// "LB_Callback" function: the saved progression goes onto the run's target
// hero when it is a local player's hero; nothing for any other actor.
uint32_t applyToHero(Kiv::Gameplay::LevelLogicRunContext& context);
// "LB_Callback" function: the saved progression goes onto local player 0's
// hero (one a hero swap brought in, whom no hero-ready announces); nothing
// without that hero.
uint32_t applyToLocalHero(Kiv::Gameplay::LevelLogicRunContext& context);
// The same with a fresh default game state in place of the saved one.
uint32_t applyDefaultToHero(Kiv::Gameplay::LevelLogicRunContext& context);
// "LB_Callback" function: the local player's hero takes the store's lifetime
// progression again (permanent upgrades, artifacts), as the last step
// before a game-mode switch; the upgrades it already bears at their stored
// level stay, so a second refresh changes nothing; nothing without that hero.
uint32_t aggregate(Kiv::Gameplay::LevelLogicRunContext& context);
} // namespace PlayerProgression

namespace PlayerStats {
// The run-only-equipped attribute of an artifact buff; 354 for any other id.
uint32_t attributeForArtifact(uint32_t artifactBuff);
} // namespace PlayerStats

namespace ActorAttributes {
// A player's statistic under the context key: set 0 the run's, set 1 the
// lifetime's. The fallback without a CPlayerInfo, for another set and when
// the statistic or its context is missing (always for id 354).
float getValue(const CPlayerInfo* info, uint32_t id, uint32_t set, float fallback, uint32_t context = 0);
} // namespace ActorAttributes

namespace Artifacts {
constexpr uint32_t kSeenAttribute = 265;

// The host knows the artifact and has not seen it (value exactly 0).
bool isUnseen(uint32_t symbol, uint32_t extra);
// The host's unseen artifacts in key order; empty without a host.
std::vector<uint32_t> unseenList(uint32_t extra);
// Posts one mark-seen action per artifact the host knows, in key order.
void markAllSeen(uint32_t extra);
} // namespace Artifacts

} // namespace Kiv::Solvane
