#pragma once
// The engine's own level-logic blocks: running a nested list for another
// selection, changing the logic's synchronised state, ending the match,
// closing the game, pointing the run at a team, setting instance flags and
// teams of the selected actors, calling a content function and switching the
// game mode. Each is registered under its kHash and built by its factory
// from its parameter record. They change the world through replicated
// gameplay actions only.
#include "KivGameplay/Common/Blocks/LevelLogicBlock.h"
#include "KivGameplay/Common/World/BuildingBlock.h"
#include "KivGameplay/Common/World/TypedText.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Gameplay {

// To the direct children of a component whose instance flags changed: (u64
// mask, byte set).
constexpr uint32_t kMsgInstanceFlagsChanged = 0x150e0384;

struct RunWithSelectionParams {
    TypedValue32 mValue; // not read
    // 1 the run's own selection, 2 the actor of the run's first event
    // handle, 4 the level logic's delegate; others select nobody.
    uint32_t mSource = 0;
    BuildingBlockList mBlocks;
    uint32_t mReserved = 0;
    uint8_t mReservedBytes[3] = {};
};

// Runs its nested list with the chosen selection in place of the run's,
// putting the run's own back afterwards (also when the list suspends: a
// resume builds the chosen selection anew). Nobody selected, or no nested
// block: done at once.
class LB_RunWithSelection : public LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0x1a23d304;

    ~LB_RunWithSelection() override;
    uint32_t execute(LevelLogicRunContext& context) override;

    RunWithSelectionParams mParams;
};

struct ChangeStateParams {
    uint32_t mStateId = 0; // 0: the level logic's own
    uint32_t mStateValue = 0;
};

// Sets the state for the logic's delegate and aborts the run (2): the owner
// cancels it. State id 0 takes the id of a CSyncedState parent of the
// logic, else the logic's own (its definition hash).
class LB_ChangeState : public LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0x5a60b811;

    uint32_t execute(LevelLogicRunContext& context) override;

    ChangeStateParams mParams;
};

struct EndMatchParams {
    TypedValue8 mResult;
    uint8_t mbReasonA = 0; // end code 3
    uint8_t mbReasonB = 0; // end code 4 (when A is clear)
    uint8_t mbPerSelectedActor = 0;
};

// One match end for everyone, or one per entry of the run's selection with
// the entry's handle as stored.
class LB_EndMatch : public LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0x6cb788ca;

    ~LB_EndMatch() override;
    uint32_t execute(LevelLogicRunContext& context) override;

    EndMatchParams mParams;
};

// Posts the close of the game for the next flush.
class LB_CloseGame : public LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0x1980c662;

    uint32_t execute(LevelLogicRunContext& context) override;
};

struct TeamParams {
    TypedValue8 mTeam; // 255: no team
};

// Points the run's third event handle at the CTeam of the team (empty when
// there is none).
class LB_SetContextTeam : public LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0xf6d69e32;

    ~LB_SetContextTeam() override;
    uint32_t execute(LevelLogicRunContext& context) override;

    TeamParams mParams;
};

struct SetActorFlagParams {
    uint64_t mMask = 0;
    uint8_t mbSet = 0; // 1 sets the bits, 0 clears them
};

// Sets or clears the mask in the instance flags of every live selected
// actor and tells the actor's direct children (kMsgInstanceFlagsChanged).
class LB_SetActorFlag : public LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0x349af88f;

    uint32_t execute(LevelLogicRunContext& context) override;

    SetActorFlagParams mParams;
};

// The team of LB_SetTeam defaults to 255 (no team).
struct SetTeamParams {
    SetTeamParams() { mTeam.setConstant(255); }
    TypedValue8 mTeam;
};

// Gives every live selected actor whose team differs the team.
class LB_SetTeam : public LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0xb0e77ad5;

    ~LB_SetTeam() override;
    uint32_t execute(LevelLogicRunContext& context) override;

    SetTeamParams mParams;
};

struct CallbackParams {
    using ContextFn = uint32_t (*)(LevelLogicRunContext& context);
    using ValueFn = uint32_t (*)(LevelLogicRunContext& context, int32_t value);

    // Mode 0: called with the run context.
    void setCallback(ContextFn function);
    // Mode 1: called with the run context and the value.
    void setCallback(ValueFn function, int32_t value);

    void (*mpCallback)() = nullptr; // the function, as set
    uint32_t mMode = 1;
    int32_t mValue = 0;
};

// Calls the content function by its mode (other modes call nothing) and is
// done; the function's answer is not read.
class LB_Callback : public LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0x7d190a77;

    uint32_t execute(LevelLogicRunContext& context) override;

    CallbackParams mParams;
};

struct SwitchGameModeParams {
    TypedText mMode;
};

// Switches to the game mode named by the text (at most 63 characters go).
class LB_SwitchGameMode : public LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0xee19df61;

    uint32_t execute(LevelLogicRunContext& context) override;

    SwitchGameModeParams mParams;
};

} // namespace Kiv::Gameplay
