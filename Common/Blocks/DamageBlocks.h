#pragma once
// The blocks that deal damage (one per block kind) and the buff block that
// changes the damage in flight. The four deal-damage blocks share
// DamageBlocks::dealDamage, which turns a DealDamageParams record into a
// damage record for one target, decides whether this process computes it,
// applies it and, where this process speaks for a player's actor, sends it
// to the peers.
#include "Common/Blocks/BlockParams.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Abilities/TimelineElement.h"
#include "KivGameplay/Common/Blocks/LevelLogicBlock.h"
#include "KivGameplay/Common/Blocks/ShotBlock.h"
#include "KivGameplay/Common/World/BuildingBlock.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
class WeakTarget;
class EvalContext;
class TimelineContext;
struct DamageRecord;
struct LevelLogicRunContext;
struct ShotContext;
}

namespace Kiv::Solvane {

namespace DamageBlocks {

// Who deals the damage and how it is scaled.
struct DamageSource {
    Kiv::Gameplay::CActor* mpAttacker = nullptr; // may be null
    Kiv::Gameplay::WeakTarget* mpSource = nullptr; // the ability, buff or shot; may be null
    uint32_t mSourceId = 0;
    float mScale = 1.0f;
    bool mbAttackerBonuses = true;
};

// What one call did, for callers and tests: whether the hit was computed
// (amount above the minimum and this process computes it), applied and
// sent, and the record as it was filled before the pipeline ran.
struct DamageResult {
    bool mbComputed = false;
    bool mbApplied = false;
    bool mbReplicated = false;
    float mAmount = 0.0f;
};

// The hit on one target in each kind of context: the record's typed values
// are evaluated with the context's float evaluator and the target as
// subject. A null target does nothing. `filled`, when given, receives the
// damage record as filled (before the pipeline ran).
DamageResult dealDamage(const DealDamageParams& record, Kiv::Gameplay::TimelineContext& context,
                        const DamageSource& source, Kiv::Gameplay::CActor* target,
                        const Kiv::Math::Vector3& direction, Kiv::Gameplay::DamageRecord* filled = nullptr);
DamageResult dealDamage(const DealDamageParams& record, Kiv::Gameplay::EvalContext& context,
                        const DamageSource& source, Kiv::Gameplay::CActor* target,
                        const Kiv::Math::Vector3& direction, Kiv::Gameplay::DamageRecord* filled = nullptr);
DamageResult dealDamage(const DealDamageParams& record, Kiv::Gameplay::ShotContext& context,
                        const DamageSource& source, Kiv::Gameplay::CActor* target,
                        const Kiv::Math::Vector3& direction, Kiv::Gameplay::DamageRecord* filled = nullptr);
DamageResult dealDamage(const DealDamageParams& record, Kiv::Gameplay::LevelLogicRunContext& context,
                        const DamageSource& source, Kiv::Gameplay::CActor* target,
                        const Kiv::Math::Vector3& direction, Kiv::Gameplay::DamageRecord* filled = nullptr);

// Whether this process computes a hit between the two actors, and whether
// it then sends it; the world id of the actor it speaks for (0: none).
struct Authority {
    bool mbCompute = false;
    bool mbReplicate = false;
    uint64_t mActorId = 0;
};
Authority decideAuthority(const Kiv::Gameplay::CActor* attacker, const Kiv::Gameplay::CActor* target);

// The default hit direction, (0, -1, 0).
constexpr Kiv::Math::Vector3 kDefaultDirection{0.0f, -1.0f, 0.0f};
// The vector normalised; (1, 0, 0) when its squared length is below 0.0001
// or its length below the float epsilon.
Kiv::Math::Vector3 normalisedOrUnitX(const Kiv::Math::Vector3& vector);
// From one point to another, normalised; the default direction when the
// two are too close.
Kiv::Math::Vector3 directionBetween(const Kiv::Math::Vector3& from, const Kiv::Math::Vector3& to);

} // namespace DamageBlocks

// Ability timeline element: hits the actors its target choice names.
class AB_DealDamage : public Kiv::Gameplay::TimelineElement {
public:
    ~AB_DealDamage() override;
    void update(Kiv::Gameplay::TimelineContext& context) override;
    // The work of update; answers the number of target candidates.
    uint32_t run(Kiv::Gameplay::TimelineContext& context);

    DealDamageParams mParams;
};

// Buff block: hits the bearer, or every selected actor, for the caster.
class BB_DealDamage : public Kiv::Gameplay::BuildingBlock {
public:
    ~BB_DealDamage() override;
    int32_t execute(Kiv::Gameplay::EvalContext& context) override;

    DealDamageParams mParams;
};

// Shot block: hits the actor the shot hit, or every selected actor, for
// the shot's owner, without the owner's bonuses.
class SB_DealDamage : public Kiv::Gameplay::ShotBlock {
public:
    ~SB_DealDamage() override;
    using ShotBlock::execute;
    uint32_t execute(Kiv::Gameplay::ShotContext& context) override;

    DealDamageParams mParams;
};

// Level-logic block: hits every selected actor for the logic's delegate.
class LB_DealDamage : public Kiv::Gameplay::LevelLogicBlock {
public:
    ~LB_DealDamage() override;
    using LevelLogicBlock::execute;
    uint32_t execute(Kiv::Gameplay::LevelLogicRunContext& context) override;

    DealDamageParams mParams;
};

// Buff block run while a damage event is handled: adds its value (times
// the buff's stacks when asked) to one term of the damage being delivered.
class BB_ModifyDamageInstance : public Kiv::Gameplay::BuildingBlock {
public:
    ~BB_ModifyDamageInstance() override;
    int32_t execute(Kiv::Gameplay::EvalContext& context) override;

    ModifyValueParams mParams;
};

} // namespace Kiv::Solvane
