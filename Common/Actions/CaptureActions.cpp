// The capture of a capture point: the point changes sides, the level hears
// of it and the new owner's spawns and defender appear.
#include "Common/Actions/HudActions.h"
#include "Common/Actions/MatchActions.h"
#include "Common/Components/CCapturePoint.h"
#include "Common/DesignData/DesignRecord.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Common/Actions/ActionActorCreate.h"
#include "KivGameplay/Common/Actions/ActionActorSpawn.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Actions/ActionSetTeam.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;

namespace {

// Spawn archetypes of the capture's two spawns.
constexpr uint32_t kFirstSpawnArchetype = 0x9dc1f7fe;
constexpr uint32_t kSecondSpawnArchetype = 0xd2a23405;

// Null and "" count alike as no text, so a blank design field switches its step off.
bool hasText(const char* text) { return text && *text; }

// Does nothing off the server or for a blank name, so apply can call it on every machine without
// checking either.
void fireLevelEvent(const char* name, G::CActor* actor, G::CTeam* team)
{
    if (!G::isServer() || !hasText(name))
        return;
    G::LevelEventArgs args;
    args.mActorA.set(actor);
    args.mActorB.set(team);
    G::CLevelLogic::fireOnAll(Kiv::Base::hashFnv1a(name), &args);
}

// Creates one of the capture's spawns for the new team at the point; null
// when nothing was created.
G::CActor* spawnFor(uint32_t archetype, const char* name, uint8_t team, G::CActor* point)
{
    if (!hasText(name))
        return nullptr;
    // The origin and the +X heading are placeholders; the point's own position and heading come
    // with the spawn action below.
    G::ActionActorCreate create(archetype, Kiv::Base::hashFnv1a(name), 0, 0, Kiv::Math::Vector3::kZero,
                                Kiv::Math::Vector3::kUnitX, 0);
    create.execute(false);
    // The create action holds the new actor in its mActor, which is therefore read only after
    // execute.
    G::CActor* created = create.mActor.resolve();
    if (!created)
        return nullptr;
    const G::ActorReference reference = G::ActorReference::fromGuid(G::getWorldId(created));
    // The team is set before the spawn, so the actor already has its side when it appears at the
    // point.
    G::ActionSetTeam(reference, team).execute(false);
    G::ActionActorSpawn(reference, point->getPosition(), point->getForward(), 0).execute(false);
    return created;
}

} // namespace

// Runs in a fixed order: the event for the old owner, the change of team, the server's extras, the
// event for the new owner, then the reset of the point. Without a point, a team or the point's
// actor it changes nothing.
void ActionCaptureCapturePoint::apply()
{
    if (!mpCapturePoint || !mpTeam)
        return;
    CCapturePoint& point = *mpCapturePoint;
    G::CActor* actor = point.getActor();
    if (!actor)
        return;
    const uint8_t newTeam = mpTeam->mTeam;
    // A point without a definition gets a default record, so the reads below need no null check of
    // their own.
    const DesignRecord record =
        point.mpDefinition ? DesignRecord(point.mpDefinition, CapturePointLayout::kSize) : DesignRecord();
    const bool server = G::isServer();
    const G::ActorReference self = G::ActorReference::fromGuid(G::getWorldId(actor));

    // Has to precede ActionSetTeam, because actor->mTeam still names the old owner here. When team
    // 2 takes a point from team 1, this event carries team 1 and the later one team 2.
    fireLevelEvent(point.mpLevelEvents[0], actor, G::CTeam::findByTeam(static_cast<int8_t>(actor->mTeam)));
    // Every machine takes the point over; the receivers hear of it through 167.
    G::ActionSetTeam(self, newTeam).execute(!server);
    // Only the server starts these steps. Each hangs on its own design text, so a blank one skips
    // that step and leaves the others.
    if (server) {
        if (const char* announcement = record.readText(CapturePointLayout::kAnnouncement); hasText(announcement))
            ActionAnnounce(Kiv::Base::hashFnv1a(announcement), ActorRef(), ActorRef(), static_cast<int8_t>(newTeam),
                           0xffffffffu, 0xffffffffu, 0xffffffffu, 0)
                .execute(false);
        if (const char* ability = record.readText(CapturePointLayout::kCaptureAbility); hasText(ability))
            G::ActionPlayAbility(self, static_cast<int32_t>(Kiv::Base::hashFnv1a(ability))).execute(false);
        spawnFor(kFirstSpawnArchetype, record.readText(CapturePointLayout::kFirstSpawn), newTeam, actor);
        // Only this second spawn is kept hold of, since it alone receives the defender buff; no
        // actor, no buff.
        if (G::CActor* defender =
                spawnFor(kSecondSpawnArchetype, record.readText(CapturePointLayout::kSecondSpawn), newTeam, actor)) {
            const G::ActorReference guard = G::ActorReference::fromGuid(G::getWorldId(defender));
            G::ActionApplyBuff(guard, guard, CCapturePoint::kDefenderBuff, 0, 0, 0, 0, -1.0f, 1, 0.0f, 0.0f, 0.0f,
                               0, 0)
                .execute(false);
        }
    }
    fireLevelEvent(point.mpLevelEvents[1], actor, mpTeam);
    // Tested before the flag is cleared below. A capture whose progress was never announced raises
    // no release event.
    if (point.mbProgressAnnounced)
        if (G::CBuffSet* buffs = G::findChild<G::CBuffSet>(actor))
            buffs->raiseOnAll(CCapturePoint::kEventReleased, 0);
    // Zero progress and no capturing team let the next capture start afresh.
    point.mProgress = 0.0f;
    point.mCapturingTeam = CCapturePoint::kNoTeam;
    point.mbProgressAnnounced = 0;
    // Stays last, because the steps above still use the point and its actor.
    if (record.readBool(CapturePointLayout::kRemoveAfterCapture))
        point.destroy(0);
}

// Writes 2 bytes of packet id, 8 of the actor's world id at byte 2 and the new team at byte 10.
// The early return mirrors apply's, so a capture that could not be applied is not sent.
void ActionCaptureCapturePoint::replicate()
{
    G::CActor* actor = mpCapturePoint ? mpCapturePoint->getActor() : nullptr;
    if (!actor || !mpTeam)
        return;
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    Kiv::Base::writeU64(packet + 2, G::getWorldId(actor));
    Kiv::Base::writeU8(packet + 10, mpTeam->mTeam);
    sendBroadcast(packet, kPacketSize, "PktCaptureCapturePoint");
}

} // namespace Kiv::Solvane
