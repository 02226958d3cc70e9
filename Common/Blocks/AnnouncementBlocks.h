#pragma once
// The blocks that talk to the players' screens and speakers: announcements,
// pings, HUD timers and scoreboards, music commands, and the revive signal.
// Each evaluates its record in its context, chooses whom the action
// addresses and executes it (applied here and replicated, unless said).
#include "Common/Behaviors/GameBlockRecords.h"
#include "Common/Blocks/BlockParams.h"
#include "KivGameplay/Common/Blocks/LevelLogicBlock.h"
#include "KivGameplay/Common/World/BuildingBlock.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
class EvalContext;
class TimelineContext;
struct LevelLogicRunContext;
}

namespace Kiv::Solvane {

class ActionControlMusic;
class ActionGamePing;

// A ping at the bearer. Side 255 takes the bearer's team; a lifetime of 0
// or less takes the kind's default.
struct BuffPingParams {
    uint8_t mKind = 0;
    uint8_t mSide = 255;
    float mLifetime = 0.0f;
    uint8_t mFirstFlag = 0;
};

// Pings at what a callback lists: it fills the 96-byte area and answers the
// count. Mode 1: actor pointers (at most 12); mode 2: positions of 16 bytes
// {x, y, z, spare} (at most 6).
struct LevelPingParams {
    static constexpr uint32_t kAreaSize = 96;
    static constexpr int32_t kModeActors = 1;
    static constexpr int32_t kModePositions = 2;
    using Callback = int32_t (*)(Kiv::Gameplay::LevelLogicRunContext& context, void* data, void* area);

    void* mpCallbackData = nullptr;
    Callback mpCallback = nullptr;
    uint8_t mKind = 0;
    uint8_t mSide = 0;
    int32_t mMode = 0;
    float mLifetime = 0.0f;
    uint8_t mFirstFlag = 0;
};

// A HUD timer; either flag sends the time -1.0 instead of the evaluated one.
struct HudTimerParams {
    Kiv::Gameplay::TypedValue8 mValueB;
    Kiv::Gameplay::TypedValue32 mTime; // float
    uint8_t mValueA = 0;
    uint8_t mFlag1 = 0;
    uint8_t mFlag2 = 0;
};

struct EventScoreboardParams {
    Kiv::Gameplay::TypedValue32 mValue; // float
    uint8_t mFlag1 = 0;
    uint8_t mFlag2 = 0;
};

namespace AnnouncementBlocks {

// The most pings one level-logic ping block sends.
constexpr uint32_t kMaxPings = 12;

// Cancels, or announces to every machine, or once per selected actor.
void announce(const AnnouncementParams& record, Kiv::Gameplay::EvalContext& context, Kiv::Gameplay::CActor* first,
              Kiv::Gameplay::CActor* second);
void announce(const AnnouncementParams& record, Kiv::Gameplay::LevelLogicRunContext& context,
              Kiv::Gameplay::CActor* first, Kiv::Gameplay::CActor* second);

// The ping of the buff form at the bearer (null: none is made).
bool bearerPing(const BuffPingParams& record, Kiv::Gameplay::CActor* bearer, ActionGamePing& out);
// The pings of the level form, in order, into out[0 .. kMaxPings); how many.
uint32_t collectPings(const LevelPingParams& record, Kiv::Gameplay::LevelLogicRunContext& context,
                      ActionGamePing* out);

// The music command of the record for the recipient (null: none), and
// whether it runs on this machine only: never with a recipient, else
// unless broadcast.
bool musicAction(const MusicControlParams& record, Kiv::Gameplay::LevelLogicRunContext& context, bool broadcast,
                 Kiv::Gameplay::CActor* recipient, ActionControlMusic& out);
bool musicAction(const MusicControlParams& record, Kiv::Gameplay::EvalContext& context, bool broadcast,
                 Kiv::Gameplay::CActor* recipient, ActionControlMusic& out);
bool musicAction(const MusicControlParams& record, Kiv::Gameplay::TimelineContext& context, bool broadcast,
                 Kiv::Gameplay::CActor* recipient, ActionControlMusic& out);
// Builds and executes it.
void controlMusic(const MusicControlParams& record, Kiv::Gameplay::LevelLogicRunContext& context, bool broadcast,
                  Kiv::Gameplay::CActor* recipient);
void controlMusic(const MusicControlParams& record, Kiv::Gameplay::EvalContext& context, bool broadcast,
                  Kiv::Gameplay::CActor* recipient);
void controlMusic(const MusicControlParams& record, Kiv::Gameplay::TimelineContext& context, bool broadcast,
                  Kiv::Gameplay::CActor* recipient);

} // namespace AnnouncementBlocks

class BB_Announcement : public Kiv::Gameplay::BuildingBlock {
public:
    int32_t execute(Kiv::Gameplay::EvalContext& context) override;

    AnnouncementParams mParams;
};

class LB_Announcement : public Kiv::Gameplay::LevelLogicBlock {
public:
    using LevelLogicBlock::execute;
    uint32_t execute(Kiv::Gameplay::LevelLogicRunContext& context) override;

    AnnouncementParams mParams;
};

class BB_Ping : public Kiv::Gameplay::BuildingBlock {
public:
    int32_t execute(Kiv::Gameplay::EvalContext& context) override;

    BuffPingParams mParams;
};

class LB_Ping : public Kiv::Gameplay::LevelLogicBlock {
public:
    using LevelLogicBlock::execute;
    uint32_t execute(Kiv::Gameplay::LevelLogicRunContext& context) override;

    LevelPingParams mParams;
};

class LB_HUDTimer : public Kiv::Gameplay::LevelLogicBlock {
public:
    using LevelLogicBlock::execute;
    uint32_t execute(Kiv::Gameplay::LevelLogicRunContext& context) override;

    HudTimerParams mParams;
};

class LB_EventScoreboard : public Kiv::Gameplay::LevelLogicBlock {
public:
    using LevelLogicBlock::execute;
    uint32_t execute(Kiv::Gameplay::LevelLogicRunContext& context) override;

    EventScoreboardParams mParams;
};

// Target 0 every player, 1 the run's first actor, 2 each selected actor.
class LB_ControlMusic : public Kiv::Gameplay::LevelLogicBlock {
public:
    using LevelLogicBlock::execute;
    uint32_t execute(Kiv::Gameplay::LevelLogicRunContext& context) override;

    MusicControlParams mParams;
};

// Raises the force-revive game event with the record's byte on this
// machine's game event bus; nothing is sent.
class LB_ForceReviveAll : public Kiv::Gameplay::LevelLogicBlock {
public:
    static constexpr uint32_t kOnForceReviveAll = 0x36824e5a;

    using LevelLogicBlock::execute;
    uint32_t execute(Kiv::Gameplay::LevelLogicRunContext& context) override;

    PublishGameEventParams mParams;
};

} // namespace Kiv::Solvane
