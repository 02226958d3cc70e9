#pragma once
// Blocks that reveal hidden actors: each puts a new CVisibilityTempReveal
// under every target actor, to a team (when the team evaluates to other
// than -1) or else to one viewer group, for the duration (0 or less: until
// removed). BB_SuppressVisibility turns off the bearer's shared team
// visibility while its buff is active. No block here tests authority.
#include "KivBase/Components/WeakHandle.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CVisibilityTempReveal;

struct RevealActorParams {
    RevealActorParams() { mTeam.setConstant(uint32_t(-1)); }

    float mDuration = 0.0f;    // seconds; 0 or less: until removed
    int32_t mViewer = -1;      // the group, used when the team is -1
    TypedValue32 mTeam;        // read as a signed byte
    uint8_t mFlags = 0;        // handed to the reveal (same volume only)
    uint8_t mTargetKind = 0;   // ability and buff forms
};

// Reveals one actor as the record says, with the team already evaluated;
// the new reveal, or null when the pool is full.
CVisibilityTempReveal* revealActor(CActor* actor, const RevealActorParams& params, int8_t team);

class LB_RevealActor : public LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0x32f6e51e;
    ~LB_RevealActor() override;
    // Every live actor of the run's selection; 1.
    uint32_t execute(LevelLogicRunContext& context) override;
    RevealActorParams mParams;
};

class AB_RevealActor : public AbilityBlock {
public:
    static constexpr uint32_t kHash = 0x3e6a5583;
    ~AB_RevealActor() override;
    // Target kind 1 the ability's selected actors, 2 the owner, 3 the target.
    void update(TimelineContext& context) override;
    RevealActorParams mParams;
};

// The first application and every activation reveal (target kind 2 the
// bearer, 3 the buff's source actor); deactivation removes the last reveal
// made, when it still exists.
class BB_RevealActor : public BuffBlock {
public:
    static constexpr uint32_t kHash = 0x32eed0a8;
    ~BB_RevealActor() override;
    int32_t execute(EvalContext& context) override;
    void apply(EvalContext& context) override;
    void remove(EvalContext& context) override;
    RevealActorParams mParams;
    WeakHandle mLastReveal;

private:
    void reveal(EvalContext& context);
};

// Activation clears the bearer's shared team visibility, deactivation sets
// it again; a bearer without CVisibility is left alone. The key is not the
// hash of the name.
class BB_SuppressVisibility : public BuffBlock {
public:
    static constexpr uint32_t kHash = 0x1c1998db;
    void apply(EvalContext& context) override;
    void remove(EvalContext& context) override;
};

} // namespace Kiv::Gameplay
