#pragma once
// The four blocks that create actors, one per kind of behaviour, and their
// placement modes. Each holds the spawn record of its context, decides where
// and how many, and calls spawnOne once per actor. They belong to the
// authority's set of blocks and make no authority test of their own.
//
//   mode 0  one point: the explicit position, the position value or a
//           context-specific place (caster, ability target, bearer, ...),
//           `count` actors there
//   1       the level locators of a group that lie between the radii
//           around the centre, nearest first; the `nearest` closest are
//           shuffled and used in turn for `rounds` rounds of `count` actors
//   2       `count` random points on an arc about the centre
//   3       the locators of a group (each once for a count of -1, else a
//           shuffled walk that wraps) and/or one named locator
//   4       a locator of the bearer (its own transform when it has none)
//
// Modes 1 and 3 read the locator set of the level; without a level they
// spawn nothing. The shuffles draw from two generators of their own per
// thread, seeded from the system's random device unless a test seeds them.
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"

#include <cstdint>

namespace Kiv::Gameplay {

// Mode 3: answers 1 when group or single was not 0, else 0.
template <class Context>
int32_t spawnAtLocators(const SpawnActorParams& params, Context& context, CActor* bearer, int32_t team,
                        uint32_t group, uint32_t single);
// Mode 1: 1 when it placed, 0 when nothing qualified.
template <class Context>
int32_t spawnAtLocatorRing(const SpawnActorParams& params, Context& context, CActor* bearer, int32_t team);
// Mode 2: answers 1.
template <class Context>
int32_t spawnInArc(const SpawnActorParams& params, Context& context, CActor* bearer, int32_t team);
// Mode 4, for the actor and locator name hash.
template <class Context>
void spawnAtOwnLocator(const SpawnActorParams& params, Context& context, CActor* actor, uint32_t locator,
                       int32_t team);

// Reseeds the calling thread's two shuffle generators (ring, locators).
void seedSpawnShuffles(uint32_t seed);

class AB_SpawnActor : public AbilityBlock {
public:
    static constexpr uint32_t kHash = 0x779f1c3b;
    ~AB_SpawnActor() override;
    void update(TimelineContext& context) override;
    AbilitySpawnActorParams mParams;
};

class BB_SpawnActor : public BuffBlock {
public:
    static constexpr uint32_t kHash = 0xec8c4ae2;
    ~BB_SpawnActor() override;
    void apply(EvalContext& context) override;
    // A one-shot operation spawns as a first application does.
    int32_t execute(EvalContext& context) override
    {
        apply(context);
        return 1;
    }
    BuffSpawnActorParams mParams;
};

class LB_SpawnActor : public LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0x164a66e8;
    ~LB_SpawnActor() override;
    uint32_t execute(LevelLogicRunContext& context) override;
    LevelSpawnActorParams mParams;
};

class SB_SpawnActor : public ShotBlock {
public:
    static constexpr uint32_t kHash = 0x467fb8d1;
    ~SB_SpawnActor() override;
    uint32_t execute(ShotContext& context) override;
    ShotSpawnActorParams mParams;
};

} // namespace Kiv::Gameplay
