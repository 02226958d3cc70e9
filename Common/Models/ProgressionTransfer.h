#pragma once
// Moves a hero's progression between the live world and its saved records:
// the captures read the hero's CPlayerInfo, attributes and buffs directly
// into a PlayerRunRecord (the run) and a MetaRecord (the lifetime); the
// restores put records back onto the hero only through replicated gameplay
// actions. Items whose definitions are gone are parked on the hero's
// CInvalidUpgradeStorage and written back by the next capture. Frame thread.
#include "Common/Models/GameStateRecord.h"
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Gameplay {
class CActor;
class CBuff;
class WeakHandle;
struct LevelLogicRunContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

namespace ProgressionTransfer {

// Buff kinds in a buff's flag word.
inline constexpr uint64_t kEnhancementBuffs = 0x400;
inline constexpr uint64_t kUpgradeBuffs = 0x800;
inline constexpr uint64_t kArtifactBuffs = 0x1000;
// The buff event posted once a hero's progression was restored.
inline constexpr uint32_t kOnProgressionRestored = 0x54E85F74u;
// "time_in_game".
inline constexpr uint32_t kTimeInGame = 16;
// The lifetime statistics a co-op hero shares with the host, in copy order.
inline constexpr uint32_t kSharedStatistics[] = {18, 23, 24, 263, 25, 26, 27, 28, 300, 331};
inline constexpr uint32_t kMaxEnhancements = 128;

// The hero symbol that a run record's "hero" holds and that keys the co-op
// entries of a game state: the hero's definition id. (Every hero is built by
// the one player archetype, so its archetype id tells heroes apart not at all.)
uint32_t heroSymbol(const Kiv::Gameplay::CActor* hero);

// The world's buffs whose flag word holds the kind, at most `maximum`, in
// slot order.
void collectBuffs(uint64_t kind, uint32_t maximum, std::vector<Kiv::Gameplay::CBuff*>& out);

// The hero's run: hero symbol, health, run statistics, play time (not in an
// arena mode), the enhancement buffs it bears among `buffs`, then its parked
// enhancements.
void captureRun(Kiv::Gameplay::CActor* hero, PlayerRunRecord& run, Kiv::Gameplay::CBuff* const* buffs,
                uint32_t count);
// The hero's lifetime: statistics, play time, upgrades (then parked ones),
// the level's narrative, the carried artifact and the artifact inventory
// (then parked artifacts).
void captureLifetime(Kiv::Gameplay::CActor* hero, MetaRecord& meta, Kiv::Gameplay::CBuff* const* upgrades,
                     uint32_t upgradeCount, Kiv::Gameplay::CBuff* const* artifacts, uint32_t artifactCount);
// The run onto the hero. A saved enhancement the hero already bears under
// the same record (given by its spawn) is not granted again: the hero ends
// with the saved stacks, or the ones it bears when those are more. A
// partner power is held once, however many entries name it; when the hero
// does not bear its lifetime buff yet, it is granted without the stack
// that buff gives it at the spawn.
void restoreRun(Kiv::Gameplay::CActor* hero, const PlayerRunRecord& run);
// Nothing for a null hero.
void restoreLifetime(Kiv::Gameplay::CActor* hero, const MetaRecord& meta);
// The same, except that the upgrades the hero already bears at their
// recorded level are neither cancelled nor applied again: the progression
// refresh, which may run any number of times on an unchanged hero.
void refreshLifetime(Kiv::Gameplay::CActor* hero, const MetaRecord& meta);
// Restores the arriving hero from the game state (the local player's
// records, a guest's by uuid, a co-op hero's by hero symbol) and posts
// kOnProgressionRestored to its buffs. Nothing for an empty or stale handle.
void restorePlayer(Kiv::Gameplay::WeakHandle& hero, GameStateRecord& state);

} // namespace ProgressionTransfer

// The saved lifetimes of remote players by uuid, filled by the save path.
class RemoteLifetimeCache {
public:
    // The uuid's record, a new empty one added when missing.
    static MetaRecord& entry(const std::string& uuid);
    static void clear();
};

// Level-logic callbacks: restore the hero of the context's first event
// actor from the store, or from an empty game state.
uint32_t onRestorePlayerProgression(Kiv::Gameplay::LevelLogicRunContext& context);
uint32_t onRestorePlayerFromEmptyState(Kiv::Gameplay::LevelLogicRunContext& context);

} // namespace Kiv::Solvane
