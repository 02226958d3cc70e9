#pragma once
// The damage and heal pipelines: a process-wide registry of processors keyed
// by a record kind, each a list of stages run in order on one record. The
// damage pipeline lets the attacker's and the victim's components adjust a
// hit, computes its final amounts with the victim's armour and reductions,
// then tells the victim's components that they receive it and the
// attacker's that they dealt it. The registry is built at a role's start-up
// and only read afterwards.
#include <cstdint>

namespace Kiv::Gameplay {

struct DamageRecord;

namespace DamagePipeline {

constexpr uint32_t kDamageKind = 0x59e94c40;
constexpr uint32_t kHealKind = 0x3a69585b;

// Messages of the stages; each carries the record's address.
constexpr uint32_t kMsgPreCalculateDamage = 0x5a2b07d2;
constexpr uint32_t kMsgPostCalculateDamage = 0x64a70851;
constexpr uint32_t kMsgReceiveDamage = 0x353805e0;
constexpr uint32_t kMsgDealDamage = 0x22450493;
constexpr uint32_t kMsgReceiveHeal = 0x2927051b;
// Sent by the post-receive-damage report, with the reported record.
constexpr uint32_t kMsgPostReceiveDamage = 0x53ab0786;

// Actor flag: the actor takes no damage.
constexpr uint64_t kActorFlagInvulnerable = 0x2000;

} // namespace DamagePipeline

// One stage of a pipeline; dispatch runs handle.
class PipelineStage {
public:
    virtual ~PipelineStage() = default;
    void dispatch(DamageRecord& record) { handle(record); }
    virtual void handle(DamageRecord& record) = 0;
};

// Creates the registry (when missing) and registers the damage pipeline
// when `damage` is set and the heal pipeline when `heal` is set. A kind
// registered again replaces the pipeline of that kind.
void registerPipelines(bool damage, bool heal);
// Registers a pipeline of its own kind (the registry takes the stages,
// which must come from new); false, freeing the stages, when memory runs
// out.
bool registerPipeline(uint32_t kind, PipelineStage* const* stages, uint32_t count);
// Destroys every stage, every pipeline and the registry.
void unregisterPipelines();
// Whether a pipeline of the kind is registered.
bool hasPipeline(uint32_t kind);

// Runs the first damage pipeline on the record. Null, running nothing, when
// the victim is gone; otherwise the record (also when no damage pipeline is
// registered).
DamageRecord* dispatchDamage(DamageRecord& record);
// The same with the first heal pipeline (the heal's source, kind in the low
// word of the flags and amount in lane A of the result).
DamageRecord* dispatchHeal(DamageRecord& record);

// The stages.
// Result := base amount; MsgPreCalculateDamage to the source's subtree, then
// to the target's.
void prepareStage(DamageRecord& record);
// The resolve formula on both lanes, zero for an invulnerable victim, never
// negative; then MsgPostCalculateDamage to both subtrees.
void resolveStage(DamageRecord& record);
// On the server, or on a networked client that simulates the hit's actor:
// MsgReceiveDamage to the target's subtree, then MsgDealDamage to the
// source's. Elsewhere nothing (the report actions bring the damage).
void applyStage(DamageRecord& record);
// MsgReceiveHeal to the target's subtree.
void healStage(DamageRecord& record);

// The resolve formula alone: the final amounts of both lanes from the
// working amounts and the modifiers (invulnerability not included).
void resolveAmounts(const DamageRecord& record, float& laneA, float& laneB);

} // namespace Kiv::Gameplay
