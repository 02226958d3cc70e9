#pragma once
// The game's actor archetypes: the builders that create each kind of actor
// from its spawn record and definition, and the extensions that complete an
// actor in a session that simulates the world (a pure client builds only the
// visible part). Design data names archetypes by these ids.
//
// Builders read their definition from definition pool 0 by the spawn
// record's definition id ("Actor" records unless stated). A component that
// cannot be created records "Inconsistency" as the error text and the build
// goes on; an extension given an actor of another kind answers null, which
// ends the chain. Frame thread only.
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
class CAttributeSet;
class MovementController;
struct NavAgentDefinition;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

class ActorDefinition;
class GameModeDefinition;

namespace Archetype {
constexpr uint32_t kPlayerHero = 0x9909524d;
constexpr uint32_t kServerHero = 0x92c5540a;
constexpr uint32_t kAIActor = 0xd2a23405;
constexpr uint32_t kPassiveActor = 0xb75e1dd2;
constexpr uint32_t kLevel = 0x54301521;   // LevelSpawnParams
constexpr uint32_t kGameMode = 0x4a010aec; // the "GameMode" record itself
constexpr uint32_t kCapturePoint = 0x01c6a061; // "CapturePoint" records
constexpr uint32_t kOutpostCapturePoint = 0x6e2f2a05;
constexpr uint32_t kMarker = 0xe6519605; // MarkerSpawnParams
constexpr uint32_t kHeroAccessory = 0x2adbf6f1; // AccessorySpawnParams
constexpr uint32_t kTriggerActor = 0x6d6c42c9;
constexpr uint32_t kPickupActor = 0x1bf227d1;
constexpr uint32_t kFlaggedPickupActor = 0x26da9d8b;
constexpr uint32_t kSecondFlaggedPickupActor = 0xc2c24ce1;
constexpr uint32_t kSecondTriggerActor = 0xb90c721e;
constexpr uint32_t kGenericTriggerActor = 0x9dc1f7fe;
constexpr uint32_t kStrictActor = 0x4e71799a;
constexpr uint32_t kPropActor = 0xcbc1cca2;
constexpr uint32_t kBuffCarrier = 0x4b285760;
constexpr uint32_t kRunChoice = 0xd0668ca4;
} // namespace Archetype

// The actor flags the builders set (bits of the actor's world flag word).
namespace ArchetypeFlag {
constexpr uint64_t kPlayer = 1;
constexpr uint64_t kBit4 = 16;
constexpr uint64_t kBit5 = 32;
constexpr uint64_t kBit9 = 512;
constexpr uint64_t kBit10 = 1024;
constexpr uint64_t kType0 = 0x400000;
constexpr uint64_t kType1 = 0x800000;
constexpr uint64_t kType2 = 0x1000000;
constexpr uint64_t kType3 = 0x2000000;
constexpr uint64_t kObjective = 0x4000000;
constexpr uint64_t kMarker = 0x10000000;
constexpr uint64_t kAttachment = 0x20000000;
// Read, never set: an actor that keeps no physics body.
constexpr uint64_t kNoBody = 0x4000;
} // namespace ArchetypeFlag

// The level's spawn record: its definition id, its "Level" record and the
// hash of the record's name text.
struct LevelSpawnParams {
    uint32_t mDefinitionId;
    const void* mpLevel;
    uint32_t mNameHash;
};

// The marker's spawn record.
struct MarkerSpawnParams {
    uint32_t mDefinitionId;
};

// The hero accessory's spawn record: the owner may be null.
struct AccessorySpawnParams {
    uint32_t mDefinitionId;
    Kiv::Gameplay::CActor* mpOwner;
    uint32_t mValue;
};

// The 20 builders, in the game's order, into the current archetype
// registry (an Error line and nothing without one).
void registerArchetypes();
// The 12 extensions, in the game's order.
void registerArchetypeExtensions();

// Base values from the definition: each of the nine attribute pairs with a
// value other than 0 writes its first value to its attributes; the move
// speed is always written.
void initDefaultAttributes(Kiv::Gameplay::CAttributeSet* set, const ActorDefinition& definition);

// The game's speed modifier of its movement controllers. With the actor's
// "DEFAULT_ATTR_MOVE_SPEED" at hand (an attribute set that holds it): a walk,
// which asks with no speed (0 or less), moves at the attribute's value; a
// speed an order gives is scaled by the value over the attribute's base, so
// that it keeps its size while slows and hastes still apply (unchanged for a
// base of 0 or less). Without the attribute, the speed unchanged.
float movementCallback(Kiv::Gameplay::CActor* actor, float speed);

// Sets up a movement controller as the game's actors have it: `init` with
// the record, the speed modifier above and the mesh name (null: the
// record's); the controller's agent walks at the record's own speed, which
// the game's records leave at 0, so that a walk moves at the move speed.
void initMovement(Kiv::Gameplay::MovementController& controller, const Kiv::Gameplay::NavAgentDefinition* record,
                  const char* navMeshName);

} // namespace Kiv::Solvane
