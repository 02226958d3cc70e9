#pragma once
// The game's reaction to an actor's life: a direct child of every actor the
// actor factories build. On the engine's life-cycle messages it switches the
// actor's movement, AI and physics body on and off, plays the actor's spawn
// and death abilities (the death ones once per life), applies two spawn
// buffs, reveals attacker and victim to each other on damage, keeps the
// player's loadout and mirrors two script variables into actor flags.
#include "Common/Components/GameComponentLifecycle.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/EngineRecordLayout.h"
#include "KivBase/Components/Component.h"
#include "KivBase/Hash/HashRegistry.h"
#include "KivGameplay/Common/Components/CCombatable.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CAbility;
class CActor;
class ComponentRegistry;
struct DamageRecord;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

class LoadoutRecord;

class CActorDelegate : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    // Ability flag bits: play on spawn, play on death.
    static constexpr uint64_t kAbilityPlayOnSpawn = 0x1;
    static constexpr uint64_t kAbilityPlayOnDeath = 0x2;
    // Owner flag bits mirrored from the two script variables (0x4000 also
    // means the owner has no physics body).
    static constexpr uint64_t kFlagNoPhysicsBody = 0x4000;
    static constexpr uint64_t kFlagScriptMirror = 0x2000;
    static constexpr uint32_t kVarNoPhysicsBody = 0x96ece235;
    static constexpr uint32_t kVarScriptMirror = 0x6b2a5605;
    // Bytes of an ability definition: play on spawn, play on death.
    static constexpr uint32_t kDefinitionPlayOnSpawn = AbilityLayout::kPlayOnSpawn;
    static constexpr uint32_t kDefinitionPlayOnDeath = AbilityLayout::kPlayOnDeath;
    // Offsets of the two spawn-buff names in the owner's design record.
    static constexpr uint32_t kRecordSpawnBuffA = ActorLayout::kSpawnBuffA;
    static constexpr uint32_t kRecordSpawnBuffB = ActorLayout::kSpawnBuffB;
    static constexpr float kRevealSeconds = 1.5f;

    // Messages without a sender in the engine: play an actor's spawn
    // abilities (CActor*), snap and play the death abilities (), and the
    // combat flag cleared by the combatable ().
    static constexpr uint32_t kMsgPlaySpawnAbilities = 0x2ac70564;
    static constexpr uint32_t kMsgSnapAndDeathAbilities = 0x5aa407f4;
    static constexpr uint32_t kMsgCombatStateCleared = Kiv::Gameplay::CCombatable::kMsgCombatStateCleared;
    // Sent by the delegate: the combat state was reset (), to the owner's
    // subtree; the snap (const Vector3* position, const Vector3* facing, i32
    // counter), to the owner's children.
    static constexpr uint32_t kMsgCombatStateReset = 0x3e240678;
    static constexpr uint32_t kMsgSnap = 0x11f30339;
    // The loadout message: (const LoadoutRecord*).
    static constexpr uint32_t kMsgLoadoutSet = 0x241504e2;

    // Marks the abilities to play on spawn and on death from their
    // definitions and takes the spawn buffs from the owner's design record.
    void setUp();

    void onSpawned(uint32_t kind);
    void onSpawnedPhysics();
    void onPlaySpawnAbilities(Kiv::Gameplay::CActor* actor);
    void onDied();
    void onDeathAbilities();
    void onSnapAndDeathAbilities();
    void onCombatStateCleared();
    void onAbilityStopped(Kiv::Gameplay::CAbility* ability);
    void onHeroReady();
    void onDamageReceived(Kiv::Gameplay::DamageRecord* record);
    void onLoadoutSet(const LoadoutRecord* loadout);
    void onFlagsChanged(uint64_t bits, bool on);
    void onScriptVariableChanged(uint32_t variable);

    static void onMessage(Kiv::Gameplay::Component* component, uint32_t hash, ...);

    Kiv::Gameplay::CActor* owner();

    uint32_t mSpawnBuffA = 0;
    uint32_t mSpawnBuffB = 0;
    uint8_t mbDeathAbilitiesPlayed = 0;
};

// Registers the thirteen message handlers on the type being registered.
void registerActorDelegate(Kiv::Gameplay::ComponentRegistry& registry);

} // namespace Kiv::Solvane
