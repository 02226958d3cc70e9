#pragma once
// What a shot's block list runs with: the shot, the actor the event concerns,
// the event's payload, the run's selection and whether this process
// simulates the shot. A context lives for one run of a list; nothing of it
// survives the run.
#include "KivGameplay/Common/Session/ActorSelection.h"

#include <cstdint>

namespace Kiv::Gameplay {

class BehaviorMemory;
class CActor;
template <class T>
class TypedValue;
class CShot;

// collectTargets kinds.
constexpr uint8_t kShotTargetContextActor = 1;
constexpr uint8_t kShotTargetOwner = 2;
constexpr uint8_t kShotTargetLauncher = 3;
constexpr uint8_t kShotTargetAimedAt = 4;
constexpr uint8_t kShotTargetSelection = 5;

struct ShotContext {
    // The shot, no context actor, payload zero and absent, an empty
    // selection, the factor 0.65, the value, and simulate as this process
    // decides for the shot's actor.
    void init(CShot* shot, float value);

    // The actor the shot is a component of, or null.
    CActor* getShotActor() const;
    bool isSimulating() const { return mbSimulate != 0; }
    // False only on a networked peer that is not the host and does not
    // simulate the shot.
    bool shouldApplyEffects() const;
    // The shot's own variables; null without a shot.
    BehaviorMemory* getVariables() const;
    // The memory a typed value names by scope: 2 the shot's own variables,
    // 3 the level's, 10 the memory of the team of the first selected actor,
    // 15 the first selected actor's; null for others or when missing.
    BehaviorMemory* resolveVariables(uint8_t scope);
    // The scratch selection cleared, then filled by kind: 1 the context
    // actor, 2 the shot's owner, 3 the actor it was fired from, 4 the actor
    // it aims at (each when present), and answered; kind 5 answers the
    // context's own selection as it is; other kinds answer null.
    ActorSelection* collectTargets(uint8_t kind, ActorSelection& scratch);
    // A 32-bit typed value in this context read as an id or a hash: kind 3
    // receives the shot's owner, kinds 2 and 5 the target, kind 6 reads
    // resolveVariables (GameplayBehaviors/BehaviorBlocks.h).
    uint32_t evaluateId(const TypedValue<uint32_t>& value, CActor* target);

    CShot* mpShot = nullptr;
    CActor* mpContextActor = nullptr;
    uint64_t mPayload = 0;
    ActorSelection mSelection;
    float mFactor = 0.65f;
    float mValue = 0.0f;
    uint8_t mbPayloadPresent = 0;
    uint8_t mbSimulate = 0;
};

} // namespace Kiv::Gameplay
