#pragma once
// The hero core buff file: the callbacks its definitions bind (value,
// condition, block and filter callbacks, all given the buff's evaluation
// context) and the one ordered table of the file's definitions, linked
// into the buff definition list at start-up. The definitions themselves
// live beside it in Common/Behaviors/HeroCore/.
//
// Callbacks read an absent actor, buff set, player info or design record as
// nothing (0, false); a design record that is read and missing logs one
// Error line naming its symbol. Float-to-integer conversions saturate, NaN
// gives 0. Frame thread only.
#include "Common/Helpers/GameplayHelpers.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class ActorQuery;
class BlockContextRef;
class CActor;
class CBuff;
class EvalContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::HeroCore {

using Hero = HeroColours::Hero;

// The heroes' identity bits in the actor flag word: each hero's own bit,
// and the bit every hero carries.
constexpr uint64_t kAnyHeroFlag = 1ull << 33;
constexpr uint32_t heroFlagBit(uint32_t hero)
{
    constexpr uint32_t kBits[HeroColours::kHeroCount] = {45, 43, 44, 46, 47, 48};
    return hero < HeroColours::kHeroCount ? kBits[hero] : 0;
}
constexpr uint64_t heroFlag(uint32_t hero)
{
    return hero < HeroColours::kHeroCount ? 1ull << heroFlagBit(hero) : 0;
}

// The lifetime buff ("Buff_<Hero>_LifetimeBuff", by hash) that keeps the
// power (its buff's hash) on its hero under the design record, with one
// stack; 0 when no lifetime buff does.
uint32_t lifetimeBuffKeeping(uint32_t powerBuff, uint32_t record);

// ---- shared callbacks ------------------------------------------------------

// 0.5 while the bearer carries the activated Specials (Utility) modifier
// buff, else 1.0.
Kiv::Gameplay::ValueWord specialsRechargeFactor(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord utilityRechargeFactor(Kiv::Gameplay::EvalContext& context);
// The context's authority actor becomes none (id 0), and whether it may
// simulate is decided again for that id.
void useWorldAuthority(Kiv::Gameplay::EvalContext& context);
// Sets (clears) the hero's own bit, then the any-hero bit, of the bearer's
// flag word; the bearer's components hear each change.
template <uint32_t HeroIndex>
void setHeroFlags(Kiv::Gameplay::EvalContext& context);
template <uint32_t HeroIndex>
void clearHeroFlags(Kiv::Gameplay::EvalContext& context);

// ---- callbacks of the hero base buff ----------------------------------------

// The death's killer (the context's second actor) exists, is on team 1 and
// does not carry "Buff_Vonnel".
bool isAllyNonHeroSource(Kiv::Gameplay::EvalContext& context);

// The bearer's dodge chance from its perks and artifacts; the attacker is
// the context's first actor (only read for the blinded attacker's term).
float dodgeChance(Kiv::Gameplay::CActor* bearer, Kiv::Gameplay::CActor* attacker);
// One draw of the game's random source against the chance: true when the
// chance is above 0 and at least the draw. The draw is always taken.
bool rollDodgeChance(Kiv::Gameplay::EvalContext& context);
// Marks the damage being modified as dodged (flag 0x200).
void markDamageDodged(Kiv::Gameplay::EvalContext& context);

// The ranks of the enemy call-outs.
enum Rank : uint32_t { kCommon, kVeteran, kChampion, kRankCount };
// The rank's word ("Common", "Veteran", "Champion") and marker buff name.
const char* rankWord(uint32_t rank);
const char* rankMarker(uint32_t rank);
// The filter of the call-out selection: other teams than the bearer's (the
// bearer itself excluded), within 11 of the bearer, carrying the rank's
// marker. Nothing without a buff context or a bearer.
template <uint32_t RankIndex>
void filterNearbyRankedEnemy(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
// Fires the call-out concept on the bearer's responder for the first
// selected actor: its definition key, its tags and the rank word's hash as
// criteria. Nothing without a selected actor or a responder.
template <uint32_t RankIndex>
void fireNarrativeEnemyResponse(Kiv::Gameplay::EvalContext& context);

// The bearer may be granted light coins (its lifetime statistics).
bool lightCoinsUnlockedForBearer(Kiv::Gameplay::EvalContext& context);

// The story-mode fractions by game-mode kind: A the reduction of damage
// taken, B the bonus on damage dealt; 0 for any kind but 1 to 4.
float modeScaledA(uint32_t kind);
float modeScaledB(uint32_t kind);
// The same for the current game mode, as float value words.
Kiv::Gameplay::ValueWord modeScaledValueA(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord modeScaledValueB(Kiv::Gameplay::EvalContext& context);

// Sends the bearer-message (0x3c1a066d, the bearer's definition key) to
// every component below the bearer, not to the bearer itself.
constexpr uint32_t kMsgBearerDodged = 0x3c1a066d;
void broadcastBearerMessage(Kiv::Gameplay::EvalContext& context);

// The bearer's run statistic "revive_tokens" is above 0.
bool hasReviveToken(Kiv::Gameplay::EvalContext& context);
// No game session, or a local co-op one.
bool isLocalCoopOrNoSession(Kiv::Gameplay::EvalContext& context);

// ---- the file's definitions -------------------------------------------------

using Builder = void (*)(Kiv::Gameplay::CBuff* buff);

// One row of the file's table, in linking order.
struct DefinitionRow {
    const char* mpName;
    Builder mpBuilder;
};

// The rows of the file, in the order they are linked (the list begins with
// the last after start-up). Rows whose definitions are not built yet are
// absent; those present keep their relative order.
std::span<const DefinitionRow> definitionTable();
// Links the rows' records into the buff definition list, once (the file's
// static initialiser does; later calls link nothing).
void linkDefinitions();

// The design records whose values the file's buffs read by symbol.
std::span<const char* const> coreRecordNames();

} // namespace Kiv::Solvane::HeroCore
