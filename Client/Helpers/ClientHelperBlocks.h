#pragma once
// The client's music, buff-counter, HUD highlight and tutorial analytics
// blocks. The music blocks run the game's music control on this machine
// only, and only for a local player's actor; the buff counter stands on the
// bearer's plaque; the HUD highlight tells the HUD of this machine's player
// (gameEvent_onHighlightHUDElement), and the tutorial analytics block hands
// its record to the sender the analytics code installs (nothing is sent
// without one). Client only; frame thread.
#include "Common/Blocks/BlockParams.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/TimelineElement.h"
#include "KivGameplay/Common/Blocks/LevelLogicBlock.h"
#include "KivGameplay/Common/World/BuildingBlock.h"

#include <cstdint>

namespace Kiv::Solvane {

// Changes the music with the record for each local player's actor among
// the record's targets (1 the ability's selection, 2 its owner, 3 its
// target), while this machine has a local player.
class AB_ControlMusic : public Kiv::Gameplay::TimelineElement {
public:
    static constexpr uint32_t kHash = Kiv::Base::hashFnv1a("AB_ControlMusic");
    void update(Kiv::Gameplay::TimelineContext& context) override;
    // The run: the number of targets collected (local players or not).
    uint32_t run(Kiv::Gameplay::TimelineContext& context);

    MusicControlParams mParams;
};

// On a local player's bearer: the record's music command when the buff
// starts, fires or fires again, and at its end the closing command of one
// that opened something: a track played (3) is stopped (4, intensity 6), a
// pushed intensity (5) is popped (6, with the byte value as it is then).
class BB_ControlMusic : public Kiv::Gameplay::BuildingBlock {
public:
    static constexpr uint32_t kHash = Kiv::Base::hashFnv1a("BB_ControlMusic");
    int32_t execute(Kiv::Gameplay::EvalContext& context) override;
    void apply(Kiv::Gameplay::EvalContext& context) override;
    void remove(Kiv::Gameplay::EvalContext& context) override;
    void update(Kiv::Gameplay::EvalContext& context) override;

    MusicControlParams mParams;
    // Set once the command went out for this bearer; the end closes only then.
    bool mbStarted = false;

private:
    void begin(Kiv::Gameplay::EvalContext& context);
};

// While it runs, a counter of the owning buff stands on the bearer's plaque
// (one per bearer: a new one replaces the one there). At its end it takes
// away only the counter it made, and only while that is the bearer's one.
class BB_DisplayBuffCounter : public Kiv::Gameplay::BuildingBlock {
public:
    static constexpr uint32_t kHash = Kiv::Base::hashFnv1a("BB_DisplayBuffCounter");
    void apply(Kiv::Gameplay::EvalContext& context) override;
    void remove(Kiv::Gameplay::EvalContext& context) override;

    DisplayBuffCounterParams mParams;
    // The counter this block made (it may have gone since).
    Kiv::Gameplay::WeakHandle mCounter;
};

struct HighlightHudElementBuffParams {
    uint32_t mElementId = 0;
};

class BB_HighlightHUDElement : public Kiv::Gameplay::BuildingBlock {
public:
    static constexpr uint32_t kHash = Kiv::Base::hashFnv1a("BB_HighlightHUDElement");
    void apply(Kiv::Gameplay::EvalContext& context) override;
    void remove(Kiv::Gameplay::EvalContext& context) override;

    HighlightHudElementBuffParams mParams;
};

// Mode 0: one tutorial step complete (the four texts); mode 1: tutorial
// started; mode 2: tutorial ended. Other modes send nothing. The run always
// goes on.
class LB_TutorialAnalytics : public Kiv::Gameplay::LevelLogicBlock {
public:
    static constexpr uint32_t kHash = Kiv::Base::hashFnv1a("LB_TutorialAnalytics");
    using Sender = void (*)(const TutorialAnalyticsParams& record);

    // The analytics code's sender of the tutorial events; null stops them.
    static void setSender(Sender sender);

    using LevelLogicBlock::execute;
    uint32_t execute(Kiv::Gameplay::LevelLogicRunContext& context) override;

    TutorialAnalyticsParams mParams;
};

} // namespace Kiv::Solvane
