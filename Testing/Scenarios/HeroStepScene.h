#pragma once
// The world of the hero-step scenarios, on the game's own data: Zevrakin,
// spawned from its shipped actor record through the game's hero archetype
// (its attributes, body and ability set as the data gives them), facing one
// enemy 4.3 ahead on another team (a 0.5 body, actor flag 0x20, 1000
// health), the damage pipelines registered and the hero's content linked. A
// listener buff on the hero traces the announcement events and the damage it
// deals. The host and the replaying client build the same world, the enemy
// first, so the actors share world ids; with navigation the hero stands on a
// flat floor and can lunge and dash.
#include "KivBase/Math/Vector.h"
#include "Testing/Scenarios/ActorScene.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Gameplay {
class CAbility;
class CActor;
} // namespace Kiv::Gameplay

namespace Kiv::Testing {

class ScenarioTrace;
class ScenarioWatch;

namespace HeroStep {

// The listener buff's name.
constexpr const char* kProbe = "AttackStepScenario_Listener";

// Where the listener writes (null: nowhere).
void setTrace(ScenarioTrace* trace);
// The buff's name among the scene's, else "?".
const char* buffName(uint32_t hash);

// A flat floor of 40 x 40 around the origin for a hero to move on: the
// navigation mesh, the hero's authoritative mover on it (the archetype's
// idle agent, which would put the hero back, removed), its moves traced,
// and a body in the collision world for each target so that hitboxes and
// shots touch them. Torn down with the object.
class Floor {
public:
    Floor() = default;
    ~Floor();
    Floor(const Floor&) = delete;
    Floor& operator=(const Floor&) = delete;

    // False when a part could not be made.
    bool lay(Kiv::Gameplay::CActor* hero, const std::vector<Kiv::Gameplay::CActor*>& targets);
    bool laid() const { return mbLaid; }

private:
    std::vector<uint8_t> mMeshBlob;
    bool mbLaid = false;
};

// The hero of the actor record (its archetype symbol, e.g. "*Zevrakin*")
// spawned as the game spawns a player's hero, facing the direction; null
// when the record or the archetype is missing.
Kiv::Gameplay::CActor* spawnHero(const char* symbol, const Kiv::Math::Vector3& at,
                                 const Kiv::Math::Vector3& facing);
// A target of the scene on another team than the hero: the game's attribute
// set with the health, and the combat component on it.
void equipTarget(Kiv::Gameplay::CActor* target, float health);
// Descriptors (up to three stacks, removed at zero) for those of the buffs
// that the loaded data has none for: the scene's probes and buffs other
// content ships. False when they do not load.
bool describeMissingBuffs(const std::vector<const char*>& buffs);

struct Scene {
    // authority: the host's blocks and the hero's start; navigation: a flat
    // floor of 40 x 40 around the origin the hero moves on.
    Scene(bool authority, bool navigation);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The active buffs of the actor, " name(seconds left)" each.
    std::string buffsOf(Kiv::Gameplay::CActor* actor) const;
    Kiv::Gameplay::CAbility* ability(const char* name) const;
    void traceHero(ScenarioTrace& trace) const;
    void traceEnemy(ScenarioTrace& trace) const;
    bool navigation() const { return floor.laid(); }

    // The particle system the client's renderer start gives the game, with
    // the effects the hero's steps play registered with the component's
    // standard parameters; it outlives the world.
    struct Particles {
        Particles();
        ~Particles();
    };
    Particles particles;
    ActorScene scene;
    Kiv::Gameplay::CActor* hero = nullptr;
    Kiv::Gameplay::CActor* enemy = nullptr;
    Floor floor;
    bool mbReady = false;
};

// Applies the buff to the target for the duration (-1 without end), word A
// as its first integer.
void apply(Kiv::Gameplay::CActor* target, const char* buff, float duration, int32_t wordA = 0);
// Moves the actor, facing the direction (-z by default), through a teleport
// its navigation agent keeps.
void place(Kiv::Gameplay::CActor* actor, const Kiv::Math::Vector3& at,
           const Kiv::Math::Vector3& facing = {0.0f, 0.0f, -1.0f});
// One frame of the length, through the game's frame step.
void step(Scene& world, ScenarioWatch& watch, uint32_t frame, float delta);
// The sound layer's primary and strike globals and the effects that still
// play (path, alpha, radius, option).
void traceEffects(ScenarioTrace& trace);
// The hero plays the ability at the enemy, aimed at its position, its
// charge filled first (the scenes show what it does, not its cool-down).
void play(Scene& world, const char* ability);
// Runs frames of the length until the ability stops (at most the count),
// then traces the hero and the enemy's health; answers the frames run.
uint32_t runStep(Scene& world, ScenarioWatch& watch, uint32_t& frame, float delta, const char* ability,
                 uint32_t limit);

} // namespace HeroStep

} // namespace Kiv::Testing
