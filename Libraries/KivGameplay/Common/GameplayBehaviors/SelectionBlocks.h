#pragma once
// The small blocks that empty, extend and trim a run's selection, and the
// level's tracked-actor sets: CActorSet components below the level, named by
// the FNV-1a hash of a name (their slot tag), that outlive the runs that
// fill them.
//
// Ability elements act in their step and are complete; buff blocks act on
// apply and again on activate; level-logic and shot blocks act in execute
// and go on. Adding goes through ActorSelection::add (each actor once, 144
// at most) or, for the ability, through its own list, which keeps
// duplicates. Nothing is reported: missing actors add nothing, a missing
// tracked set selects nothing.
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActorSet;

struct ActorNameFilter {
    ActorNameFilter() = default;
    // The FNV-1a hash of the name (0 for a null or empty name).
    ActorNameFilter(const char* name, uint8_t flag);
    ActorNameFilter(uint32_t hash, uint8_t flag) : mNameHash(hash), mFlag(flag) {}

    uint32_t mNameHash = 0;
    // LB_ClearTrackedActors: a missing set is skipped (it is skipped either
    // way).
    uint8_t mFlag = 0;
    // LB_SelectTrackedActors: dead actors are selected too.
    uint8_t mbIncludeDead = 1;
};

// Which actor of interest: 0 the first, any other value the second.
struct ActorOfInterestParams {
    uint8_t mWhich = 0;
};

// The tracked set of the name below the live level, or null.
CActorSet* findTrackedSet(uint32_t nameHash);

class AB_ClearSelection : public AbilityBlock {
public:
    static constexpr uint32_t kHash = 0x9c554fae;
    void update(TimelineContext& context) override;
};

class AB_SelectMyself : public AbilityBlock {
public:
    static constexpr uint32_t kHash = 0xabd8ca9f;
    void update(TimelineContext& context) override;
};

// The buff blocks: apply (execute) acts, activate (apply) acts again.
class SelectionBuffBlock : public BuffBlock {
public:
    int32_t execute(EvalContext& context) override;
    void apply(EvalContext& context) override;

protected:
    virtual void act(EvalContext& context) = 0;
};

class BB_ClearSelection : public SelectionBuffBlock {
public:
    static constexpr uint32_t kHash = 0x847b8ceb;

protected:
    void act(EvalContext& context) override;
};

class BB_SelectBearer : public SelectionBuffBlock {
public:
    static constexpr uint32_t kHash = 0x79f4d623;

protected:
    void act(EvalContext& context) override;
};

class BB_DeselectBearer : public SelectionBuffBlock {
public:
    static constexpr uint32_t kHash = 0xd6dd6094;

protected:
    void act(EvalContext& context) override;
};

class BB_SelectBestower : public SelectionBuffBlock {
public:
    static constexpr uint32_t kHash = 0x49d464a5;

protected:
    void act(EvalContext& context) override;
};

// The event's first or second actor, when set.
class BB_SelectActorOfInterest : public SelectionBuffBlock {
public:
    static constexpr uint32_t kHash = 0x9af07f78;
    ActorOfInterestParams mParams;

protected:
    void act(EvalContext& context) override;
};

class LB_ClearSelection : public LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0xfb8fd369;
    uint32_t execute(LevelLogicRunContext& context) override;
};

// The run's actor A (0) or B (other values) while its handle resolves; a
// stale handle is reset.
class LB_SelectActorOfInterest : public LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0xdece886a;
    uint32_t execute(LevelLogicRunContext& context) override;
    ActorOfInterestParams mParams;
};

class LB_SelectTrackedActors : public LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0xa37b9448;
    uint32_t execute(LevelLogicRunContext& context) override;
    ActorNameFilter mParams;
};

// Creates the set below the level on first use; an actor the set holds is
// not added again.
class LB_TrackSelectedActors : public LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0x98065820;
    uint32_t execute(LevelLogicRunContext& context) override;
    ActorNameFilter mParams;
};

class LB_ClearTrackedActors : public LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0x78e8c45f;
    uint32_t execute(LevelLogicRunContext& context) override;
    ActorNameFilter mParams;
};

class SB_ClearSelection : public ShotBlock {
public:
    static constexpr uint32_t kHash = 0xcc82f48c;
    uint32_t execute(ShotContext& context) override;
};

} // namespace Kiv::Gameplay
