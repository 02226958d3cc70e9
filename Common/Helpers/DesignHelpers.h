#pragma once
// The small questions content definitions and the client's screens ask:
// which game mode runs, what a level variable holds, whether this process
// has authority over the session, how the active run modifiers scale a value.
// They keep no state: they read the world's single CGameMode, CLevel and
// CGameSession and the session's player slots. A missing component never
// fails a query: variables read as their defaults, modifiers as inactive,
// authority as true, the mode as null. Frame thread only.
//
// Value callbacks come in the typed values' forms: (EvalContext&) for those
// that ignore their context, (CActor*) for those that read the owner.
#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
class Component;
class EvalContext;
struct LevelLogicRunContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

class GameModeDefinition;

namespace GameModeHelpers {
// The record of the world's CGameMode; null without one.
const GameModeDefinition* currentMode();
// The same, for callers that expect none.
const GameModeDefinition* currentModeOrNull();
// The current mode's kind is 8, 10, 11 or 12 (the arena and its biomes);
// false without a mode.
bool isArenaKind();
// The current mode's kind; -1 without a mode.
int32_t currentModeKind();
} // namespace GameModeHelpers

namespace SessionHelpers {
// True without a CGameSession; otherwise the session's authority query.
bool isAuthority();
// False while the host's id text is empty; otherwise whether it is local
// player slot 0's id text, byte for byte.
bool isLocalPlayerHost();
// The session's leader is this device's player: the host slot holds local
// player slot 0's id text, or (a start-up that names the host by its actor,
// before any id is known) local player slot 0's own actor.
bool isLocalPlayerLeader();
// Asks the peer (-1: every peer) to remove the player with that id: packet
// 196 with the id in its 37-byte text field. Nothing (false) for an empty id.
bool requestKick(int32_t peer, const char* playerId);
// Forgets the host's id text (its handle stays): no local player is the
// host from then on.
void clearRememberedHost();
// False on a process without authority; otherwise the attached session
// object's flag (false without one).
bool authorityFlag();
} // namespace SessionHelpers

namespace LevelVariables {
// The hash of the Mirefang boss logic's flag variable.
constexpr uint32_t kMirefangFlagVariable = 0xf80ae341;

// The level's variable, or the default without a CLevel or the variable.
int32_t getInt(uint32_t key, int32_t fallback);
// The level's integer variable in place; null without a CLevel or the
// variable (a variable that holds 0 is not null).
const int32_t* findInt(uint32_t key);
float getFloat(uint32_t key, float fallback);
// Set requests through the replicated level-variable action (operation 1):
// an equal value changes nothing.
void setInt(uint32_t key, int32_t value);
// Written straight into the level's own store (created when missing), not
// replicated; nothing without a CLevel.
void storeInt(uint32_t key, int32_t value);
void setFloat(uint32_t key, float value);
void setName(uint32_t key, uint32_t nameHash);

// A run modifier is active when its variable exists and holds exactly 1.
bool hasActivatedShimmeringThorn();
bool hasActivatedShimmeringPower1();
bool hasActivatedShimmeringPower2();
bool hasActivatedShimmeringPower3();
bool hasActivatedShimmeringPower4();
bool hasActivatedShimmeringStorms();
bool hasActivatedShimmeringPacing();
bool hasActivatedShimmeringProjection();
bool hasActivatedShimmeringPlunderedPizza();
bool hasActivatedShimmeringCoffers();
// The Mice portal: its own variable or its stand-in "_Fake" holds 1.
bool hasActivatedShimmeringMice();
// How many of the nineteen shimmering modifiers the run has activated.
int32_t activatedShimmeringCount();
// The Mirefang flag is missing or 0 (also without a CLevel).
bool isMirefangFlagClear();
} // namespace LevelVariables

namespace ScriptMemory {
// The int variable of the level logic running the context; the default
// without an owner or the variable.
int32_t getInt(const Kiv::Gameplay::LevelLogicRunContext& context, uint32_t key, int32_t fallback);
// Stores into the running logic's own table (created when missing); no
// action, no replication. Nothing without an owner or a free entry.
void setInt(Kiv::Gameplay::LevelLogicRunContext& context, uint32_t key, int32_t value);
// The int variable of the component's CScriptMemory child (not created).
int32_t getComponentInt(Kiv::Gameplay::Component* component, uint32_t key, int32_t fallback);
} // namespace ScriptMemory

namespace RunModifiers {
// 1 + 0.15 per active Power tier, times 1.35 for an active Thorn when asked.
float heroDamageFactor(bool includeThorn);
float heroDamageFactorBase(Kiv::Gameplay::EvalContext& context);
float heroDamageFactorWithThorn(Kiv::Gameplay::EvalContext& context);
// 1 - 0.1 per "Buff_Increase_AttackSpeed" stack (no bound), times 0.8
// under Pacing.
float attackTimeFactor(Kiv::Gameplay::Component* actor);
// 1.3 under Projection, else 1.
float projectionFactor(Kiv::Gameplay::EvalContext& context);
// 0.5 under PlunderedPizza, else 1.
float plunderedPizzaFactor(Kiv::Gameplay::EvalContext& context);
// 0.5 when the actor carries the modifier's activation buff, else 1.
float specialsFactor(Kiv::Gameplay::CActor* actor);
float utilityFactor(Kiv::Gameplay::CActor* actor);
} // namespace RunModifiers

// What a level logic spawned by spawnLevelLogic receives with its payload
// event.
struct LevelLogicPayload {
    uint64_t mWords[6] = {};
    uint32_t mValue = 0;
};

namespace LevelHelpers {
constexpr uint32_t kLevelLogicPayloadEvent = 0x6e3796ec;

// Whether the level's locator set has a locator of the name; false without
// a level or a locator set.
bool hasLocator(uint32_t nameHash);
// A new level logic under the level, started with the id and no delegate,
// then given the payload's copy with kLevelLogicPayloadEvent. Nothing
// without a level or when the level-logic pool is full.
void spawnLevelLogic(uint32_t levelLogicId, const LevelLogicPayload& payload);
} // namespace LevelHelpers

namespace PlayerInfo {
// The number of artifacts the actor's CPlayerInfo holds; 0 without one.
uint32_t artifactCount(Kiv::Gameplay::Component* actor);
} // namespace PlayerInfo

namespace PartyHelpers {
// Over the actors with state flag 0: those with world flag 0x40000 count
// in `first`, the others with 0x80000 in `second`.
void countHeroFlags(uint32_t& first, uint32_t& second);
float countHeroesWithFirstFlag(Kiv::Gameplay::EvalContext& context);
} // namespace PartyHelpers

namespace DesignHelpers {
// The players of the session: the live player-info components.
int32_t countPlayers();
} // namespace DesignHelpers

} // namespace Kiv::Solvane
