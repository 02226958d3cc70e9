/*
 * Carries out the announcement, ping, HUD timer, scoreboard, music and revive blocks by building
 * actions from their parameters and executing them, or, for the revive block, by publishing an
 * event. The block methods pick actors from their own context and pass them to shared templates,
 * where the overloads of byteOf, intOf, floatOf and textOf select the evaluation that fits the
 * context type. Selection entries and weak handles may no longer lead to an actor, so the results
 * are tested before an actor is read. The execute methods return 1 whether or not anything was
 * sent, so the result tells a caller nothing about delivery.
 */
#include "Common/Blocks/AnnouncementBlocks.h"

#include "Common/Actions/HudActions.h"
#include "Common/Actions/PingPetActions.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorSelection.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <algorithm>
#include <cstring>

namespace Kiv::Solvane {

using Kiv::Gameplay::ActorSelection;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::EvalContext;
using Kiv::Gameplay::LevelLogicRunContext;
using Kiv::Gameplay::TimelineContext;

namespace {

constexpr uint32_t kMaxPingPositions = 6;
// Position i starts at byte i * 16 of the callback's area. The sixth therefore starts at byte 80
// and its three floats end at byte 92, which LevelPingParams::kAreaSize has to cover.
constexpr uint32_t kPositionStride = 16;

CActor* actorOf(Kiv::Gameplay::Component* component) { return Kiv::Gameplay::componentAs<CActor>(component); }

CActor* resolve(Kiv::Gameplay::WeakHandle& handle) { return actorOf(handle.resolve()); }

// The selection's one live actor, when it holds exactly one.
CActor* singleSelected(ActorSelection& selection)
{
    CActor* found = nullptr;
    for (uint32_t i = 0; i < selection.count(); ++i) {
        if (CActor* actor = actorOf(selection.actorAt(i))) {
            // A second live entry makes the choice ambiguous and gives null rather than the first
            // actor, even if both entries are the same actor. Stale entries do not count: stale,
            // A, stale still gives A.
            if (found)
                return nullptr;
            found = actor;
        }
    }
    return found;
}

// The evaluations of both context forms, with no subject.
uint8_t byteOf(const Kiv::Gameplay::TypedValue8& value, EvalContext& context)
{
    return static_cast<uint8_t>(value.evaluateBool(context, nullptr));
}
uint8_t byteOf(const Kiv::Gameplay::TypedValue8& value, LevelLogicRunContext& context)
{
    return static_cast<uint8_t>(value.evaluateBoolInLevel(context, nullptr));
}
uint8_t byteOf(const Kiv::Gameplay::TypedValue8& value, TimelineContext& context)
{
    return static_cast<uint8_t>(value.evaluateBoolInTimeline(context, nullptr));
}
int32_t intOf(const Kiv::Gameplay::TypedValue32& value, EvalContext& context)
{
    return value.evaluateInt(context, nullptr);
}
int32_t intOf(const Kiv::Gameplay::TypedValue32& value, LevelLogicRunContext& context)
{
    return value.evaluateIntInLevel(context, nullptr);
}
float floatOf(const Kiv::Gameplay::TypedValue32& value, EvalContext& context)
{
    return value.evaluateFloat(context, nullptr);
}
float floatOf(const Kiv::Gameplay::TypedValue32& value, LevelLogicRunContext& context)
{
    return value.evaluateFloatInLevel(context, nullptr);
}
float floatOf(const Kiv::Gameplay::TypedValue32& value, TimelineContext& context)
{
    return value.evaluateFloatInTimeline(context, nullptr);
}
std::string textOf(const Kiv::Gameplay::StringValue& value, EvalContext& context)
{
    return value.evaluateStringInBuff(context, nullptr);
}
std::string textOf(const Kiv::Gameplay::StringValue& value, LevelLogicRunContext& context)
{
    return value.evaluateStringInLevel(context, nullptr);
}
std::string textOf(const Kiv::Gameplay::StringValue& value, TimelineContext& context)
{
    return value.evaluateStringInTimeline(context, nullptr);
}

template <class Context>
void announceIn(const AnnouncementParams& record, Context& context, CActor* first, CActor* second)
{
    // Cancelling returns before any value is evaluated, so the record's callbacks do not run and
    // the actors are ignored.
    if (record.mbCancel) {
        ActionCancelAnnouncement().execute(false);
        return;
    }
    uint8_t side = byteOf(record.mSide, context);
    // The first actor's team takes precedence over the second's. With both flags set but no first
    // actor, the second actor's team is used; if neither branch applies, the side evaluated from
    // the record stands.
    if (record.mbSideFromFirstActor && first)
        side = first->mTeam;
    else if (record.mbSideFromSecondActor && second)
        side = second->mTeam;
    // The integers are carried as unsigned words, so -1 becomes 4294967295.
    const auto q = static_cast<uint32_t>(intOf(record.mValue1, context));
    const auto r = static_cast<uint32_t>(intOf(record.mValue2, context));
    const auto s = static_cast<uint32_t>(intOf(record.mValue3, context));
    // The side is narrowed to a signed byte, so 255 is passed on as -1.
    ActionAnnounce action(record.mAnnouncementId, ActorRef(first), ActorRef(second), static_cast<int8_t>(side), q, r,
                          s, record.mLastFlag);
    if (!record.mbPerSelectedActor) {
        action.execute(false);
        return;
    }
    // The block works on its own copy of the selection; stale entries
    // address nobody.
    ActorSelection selection;
    selection.copyFrom(context.mSelection);
    for (uint32_t i = 0; i < selection.count(); ++i) {
        CActor* recipient = actorOf(selection.actorAt(i));
        if (!recipient)
            continue;
        // One action is reused and only its recipient changes, so the record's values are
        // evaluated once and the recipients all get the same numbers. A selection with no live
        // actor sends nothing.
        action.mRecipient = ActorRef(recipient);
        action.execute(false);
    }
}

template <class Context>
bool musicIn(const MusicControlParams& record, Context& context, bool broadcast, CActor* recipient,
             ActionControlMusic& out)
{
    out = ActionControlMusic(record.mOperation, textOf(record.mTrack, context),
                             static_cast<int8_t>(byteOf(record.mByteValue, context)),
                             floatOf(record.mFirstFloat, context), floatOf(record.mSecondFloat, context));
    // The assignment above replaces the whole action, so the recipient has to be set after it.
    out.mRecipient = recipient ? ActorRef(recipient) : ActorRef();
    // The result is the argument for the action's execute, and it is true only with neither a
    // recipient nor a broadcast. A recipient gives false whatever broadcast says; null with
    // broadcast true also gives false.
    return recipient ? false : !broadcast;
}

template <class Context>
void controlMusicIn(const MusicControlParams& record, Context& context, bool broadcast, CActor* recipient)
{
    ActionControlMusic action;
    const bool localOnly = musicIn(record, context, broadcast, recipient, action);
    action.execute(localOnly);
}

} // namespace

namespace AnnouncementBlocks {

void announce(const AnnouncementParams& record, EvalContext& context, CActor* first, CActor* second)
{
    announceIn(record, context, first, second);
}

void announce(const AnnouncementParams& record, LevelLogicRunContext& context, CActor* first, CActor* second)
{
    announceIn(record, context, first, second);
}

bool bearerPing(const BuffPingParams& record, CActor* bearer, ActionGamePing& out)
{
    // On false, out keeps what it held before, so the caller must not execute it as a new ping.
    if (!bearer)
        return false;
    // 255 selects the bearer's own team: for a bearer on team 2, a side of 255 pings as 2, while a
    // side of 0 pings as 0.
    const uint8_t team = record.mSide == 255 ? bearer->mTeam : record.mSide;
    out = ActionGamePing(ActorRef(bearer), record.mKind, team, bearer->getPosition(), record.mFirstFlag,
                         record.mLifetime);
    return true;
}

// Fills out from index 0 and returns how many entries were written. The array needs room for the
// limit of the mode in use, since no size is passed in.
uint32_t collectPings(const LevelPingParams& record, LevelLogicRunContext& context, ActionGamePing* out)
{
    if (!record.mpCallback || !out)
        return 0;
    uint32_t limit = 0;
    if (record.mMode == LevelPingParams::kModeActors)
        limit = kMaxPings;
    else if (record.mMode == LevelPingParams::kModePositions)
        limit = kMaxPingPositions;
    else
        return 0;
    // The area starts zeroed, so an actor slot counted by the callback but not written reads as
    // null and is skipped, while an unwritten position reads as the origin. The alignment lets the
    // callback store pointers in it.
    alignas(8) uint8_t area[LevelPingParams::kAreaSize] = {};
    const int32_t answered = record.mpCallback(context, record.mpCallbackData, area);
    // The callback's count is clamped to what the area holds.
    const uint32_t count = answered <= 0 ? 0 : std::min(static_cast<uint32_t>(answered), limit);
    uint32_t made = 0;
    for (uint32_t i = 0; i < count; ++i) {
        Kiv::Math::Vector3 position;
        if (record.mMode == LevelPingParams::kModePositions) {
            float xyz[3];
            // Only the first 12 of an entry's 16 bytes are read.
            std::memcpy(xyz, area + i * kPositionStride, sizeof xyz);
            position = {xyz[0], xyz[1], xyz[2]};
        } else {
            CActor* actor = nullptr;
            std::memcpy(&actor, area + i * sizeof(CActor*), sizeof actor);
            if (!actor)
                continue;
            position = actor->getPosition();
        }
        // Output stays packed when null actors are skipped: slots A, null, B fill out[0] and
        // out[1]. The first flag follows slot 0 of the area, not out[0].
        out[made++] = ActionGamePing(ActorRef(), record.mKind, record.mSide, position,
                                     i == 0 ? record.mFirstFlag : uint8_t(0), record.mLifetime);
    }
    return made;
}

// Builds the action without executing it. The returned value is meant for the action's execute, as
// controlMusicIn passes it.
bool musicAction(const MusicControlParams& record, LevelLogicRunContext& context, bool broadcast, CActor* recipient,
                 ActionControlMusic& out)
{
    return musicIn(record, context, broadcast, recipient, out);
}

bool musicAction(const MusicControlParams& record, EvalContext& context, bool broadcast, CActor* recipient,
                 ActionControlMusic& out)
{
    return musicIn(record, context, broadcast, recipient, out);
}

bool musicAction(const MusicControlParams& record, TimelineContext& context, bool broadcast, CActor* recipient,
                 ActionControlMusic& out)
{
    return musicIn(record, context, broadcast, recipient, out);
}

void controlMusic(const MusicControlParams& record, LevelLogicRunContext& context, bool broadcast, CActor* recipient)
{
    controlMusicIn(record, context, broadcast, recipient);
}

void controlMusic(const MusicControlParams& record, EvalContext& context, bool broadcast, CActor* recipient)
{
    controlMusicIn(record, context, broadcast, recipient);
}

void controlMusic(const MusicControlParams& record, TimelineContext& context, bool broadcast, CActor* recipient)
{
    controlMusicIn(record, context, broadcast, recipient);
}

} // namespace AnnouncementBlocks

int32_t BB_Announcement::execute(EvalContext& context)
{
    auto pick = [&](int32_t source) -> CActor* {
        switch (source) {
        case AnnouncementParams::kSourceSingleSelected:
            return singleSelected(context.mSelection);
        case AnnouncementParams::kSourceFirstActor:
            return context.getBearer();
        case AnnouncementParams::kSourceSecondActor: {
            Kiv::Gameplay::CBuff* buff = context.getOwnerBuff();
            // The owner buff can be null, so it is tested before its source actor is looked up.
            return buff ? Kiv::Gameplay::findBuffSourceActor(buff) : nullptr;
        }
        default:
            return nullptr;
        }
    };
    // Both actors are picked before announce looks at mbCancel, so a cancelling record still goes
    // through the lookups.
    AnnouncementBlocks::announce(mParams, context, pick(mParams.mFirstActorSource), pick(mParams.mSecondActorSource));
    return 1;
}

uint32_t LB_Announcement::execute(LevelLogicRunContext& context)
{
    auto pick = [&](int32_t source) -> CActor* {
        switch (source) {
        case AnnouncementParams::kSourceSingleSelected:
            return singleSelected(context.mSelection);
        case AnnouncementParams::kSourceFirstActor:
            // In level logic the two actors come from weak handles in the run's arguments. A
            // handle that yields null is acceptable, because announceIn tests an actor before
            // reading its team.
            return resolve(context.mArgs.mActorA);
        case AnnouncementParams::kSourceSecondActor:
            return resolve(context.mArgs.mActorB);
        default:
            return nullptr;
        }
    };
    AnnouncementBlocks::announce(mParams, context, pick(mParams.mFirstActorSource), pick(mParams.mSecondActorSource));
    return 1;
}

int32_t BB_Ping::execute(EvalContext& context)
{
    ActionGamePing ping;
    // Without a bearer the ping was never filled in, so it is not executed.
    if (AnnouncementBlocks::bearerPing(mParams, context.getBearer(), ping))
        ping.execute(false);
    return 1;
}

uint32_t LB_Ping::execute(LevelLogicRunContext& context)
{
    ActionGamePing pings[AnnouncementBlocks::kMaxPings];
    // The callback has finished and its positions are read before the first ping executes, so
    // executing a ping cannot alter the ones after it.
    const uint32_t count = AnnouncementBlocks::collectPings(mParams, context, pings);
    for (uint32_t i = 0; i < count; ++i)
        pings[i].execute(false);
    return 1;
}

uint32_t LB_HUDTimer::execute(LevelLogicRunContext& context)
{
    float time = -1.0f;
    // With either flag set the time stays -1 and mTime is not evaluated. Otherwise a negative
    // result is raised to 0, so -3 becomes 0, and a time of -1 reaches the action only by way of
    // the flags.
    if (!mParams.mFlag1 && !mParams.mFlag2)
        time = std::max(floatOf(mParams.mTime, context), 0.0f);
    const uint8_t valueB = byteOf(mParams.mValueB, context);
    ActionHUDTimer(mParams.mValueA, valueB, mParams.mFlag1, mParams.mFlag2, time).execute(false);
    return 1;
}

uint32_t LB_EventScoreboard::execute(LevelLogicRunContext& context)
{
    ActionEventScoreboard(mParams.mFlag1, mParams.mFlag2, floatOf(mParams.mValue, context)).execute(false);
    return 1;
}

uint32_t LB_ControlMusic::execute(LevelLogicRunContext& context)
{
    switch (mParams.mTarget) {
    case MusicControlParams::kTargetAll:
        AnnouncementBlocks::controlMusic(mParams, context, true, nullptr);
        break;
    case MusicControlParams::kTargetOwner:
        // The null test matters: passing null with broadcast false would make musicIn answer true,
        // and the music action would execute as local only instead of being dropped.
        if (CActor* first = resolve(context.mArgs.mActorA))
            AnnouncementBlocks::controlMusic(mParams, context, false, first);
        break;
    case MusicControlParams::kTargetSelected:
        // The record is evaluated again for each live actor, so its callbacks run once per
        // recipient, unlike in announceIn. The loop also reads the context's own selection, not a
        // copy, and checks its count on each pass.
        for (uint32_t i = 0; i < context.mSelection.count(); ++i)
            if (CActor* actor = actorOf(context.mSelection.actorAt(i)))
                AnnouncementBlocks::controlMusic(mParams, context, false, actor);
        break;
    default:
        break;
    }
    return 1;
}

uint32_t LB_ForceReviveAll::execute(LevelLogicRunContext& context)
{
    static_cast<void>(context);
    // No actor is touched here. The effect is left to whoever handles kOnForceReviveAll, and
    // mValue goes out with the event as configured, without evaluation against the context.
    Kiv::Base::gGameEventBus.publish(kOnForceReviveAll, mParams.mValue);
    return 1;
}

} // namespace Kiv::Solvane
