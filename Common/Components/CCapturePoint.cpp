/*
 * Runs a point that a team captures by standing inside its radius. An update first sends the
 * periodic buff pulse if the definition asks for one, then, while the point is active, works out
 * who holds the area and adds progress or lets it decay. Progress belongs to mCapturingTeam, which
 * is cleared when the progress decays to zero, so a rival has to wear it down before building its
 * own. Changes are announced to the buffs on the point's own actor, and full progress executes the
 * capture action on the server.
 */
#include "Common/Components/CCapturePoint.h"

#include "Common/Actions/MatchActions.h"
#include "Common/DesignData/DesignRecord.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;

uint32_t CCapturePoint::sTypeIndex = G::kNoTypeIndex;

namespace {

constexpr uint32_t kMaxInRadius = 64;
// Heroes of the players carry this world flag.
constexpr uint64_t kPlayerHeroFlag = 1;

// A point without a definition yields an empty record, so the readers below do not test the
// pointer themselves.
DesignRecord definitionOf(const CCapturePoint& point)
{
    return point.mpDefinition ? DesignRecord(point.mpDefinition, CapturePointLayout::kSize) : DesignRecord();
}

G::CBuffSet* buffSetOf(G::CActor* actor) { return actor ? G::findChild<G::CBuffSet>(actor) : nullptr; }

// The payload's address travels as an integer. addProgress passes the address of a local, so a
// receiver may use it during the event but must not keep it.
void raise(G::CActor* actor, uint32_t event, const void* payload)
{
    if (G::CBuffSet* buffs = buffSetOf(actor))
        buffs->raiseOnAll(event, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(payload)));
}

G::ActorReference selfOf(G::CActor* actor) { return G::ActorReference::fromGuid(G::getWorldId(actor)); }

} // namespace

G::CActor* CCapturePoint::getActor() const { return G::componentAs<G::CActor>(parent()); }

float CCapturePoint::radius() const { return definitionOf(*this).readF32(CapturePointLayout::kRadius); }

float CCapturePoint::amountToCapture() const
{
    return definitionOf(*this).readF32(CapturePointLayout::kAmountToCapture);
}

// Progress 5 of 20 gives 0.25. A needed amount of zero or less counts as full, which also keeps
// the division from running on zero.
float CCapturePoint::getProgressFraction() const
{
    const float amount = amountToCapture();
    if (mProgress > amount || amount <= 0.0f)
        return 1.0f;
    return mProgress / amount;
}

void CCapturePoint::update(G::Component* component)
{
    auto* self = static_cast<CCapturePoint*>(component);
    // The pulse does not depend on mbActive; just the capture does.
    if (definitionOf(*self).readBool(CapturePointLayout::kPulse))
        self->pulse();
    if (self->mbActive)
        self->updateCapture(G::getFrameDelta());
}

void CCapturePoint::updateCapture(float dt)
{
    // Cleared on each pass, so the flag describes the latest pass alone.
    mbContested = 0;
    G::CActor* actor = getActor();
    if (!actor)
        return;
    const float reach = radius();
    const Kiv::Math::Vector3 centre = actor->getPosition();
    const int32_t ownTeam = actor->mTeam;

    // Both queries look at one enumeration of the world's actors; what they
    // find does not depend on the order.
    thread_local std::vector<G::Component*> actors;
    const G::ComponentType* type = G::getComponentType(G::CActor::sTypeIndex);
    if (!type || !type->hasPool())
        return;
    // Sized to the pool's capacity so the enumeration has room for every live actor. Being
    // thread_local, the buffer is reused between passes.
    actors.resize(type->capacity());
    const uint32_t live = G::enumerateComponents(actors.data(), type->capacity(), G::CActor::sTypeIndex, false);

    int32_t holding = -1;
    uint32_t count = 0;
    G::ActorQuery defenders;
    // Defenders count from three times the capture radius: with a radius of 5 they hold the point
    // from 15 away.
    defenders.setCircle(centre, 3.0f * reach);
    defenders.setOption(G::ActorQuery::kExcludeTeamZero, true);
    defenders.addRequiredBuff(kDefenderBuff, true);
    // Actors plainly beyond a radius (ground distance, as the queries
    // measure it) are skipped before the query's full test.
    const auto beyond = [&centre](const G::CActor* actor, float radius) {
        const Kiv::Math::Vector3 at = actor->getPosition();
        const float dx = at.x - centre.x;
        const float dz = at.z - centre.z;
        // Squares are compared to avoid a root, with a little slack so that rounding cannot drop
        // an actor the query would accept: for radius 10 the limit is 100.1001 instead of 100.
        return dx * dx + dz * dz > radius * radius * 1.001f + 1.0e-4f;
    };
    for (uint32_t i = 0; i < live; ++i) {
        const auto* actor = static_cast<G::CActor*>(actors[i]);
        if (actor->mTeam == 0 || beyond(actor, 3.0f * reach))
            continue;
        if (defenders.matches(static_cast<G::CActor*>(actors[i]))) {
            // One defender is enough to hold the point for its own team, so the search stops here.
            holding = ownTeam;
            count = 1;
            break;
        }
    }

    G::ActorQuery players;
    players.setCircle(centre, reach);
    players.setOption(G::ActorQuery::kExcludeTeamZero, true);
    players.setOption(G::ActorQuery::kRequireStateFlag0, true);
    for (uint32_t i = 0; i < live; ++i) {
        auto* inside = static_cast<G::CActor*>(actors[i]);
        if (inside->mTeam == 0 || beyond(inside, reach) || !players.matches(inside)
            || !(G::getWorldFlags(inside) & kPlayerHeroFlag))
            continue;
        const int32_t team = inside->mTeam;
        if (holding < 0) {
            // The first hero sets the team without raising count, so for capturers count is the
            // number of heroes beyond the first.
            holding = team;
        } else if (team == holding) {
            ++count;
        } else {
            // Two teams in the area freeze the point: returning here neither adds progress nor
            // lets it decay.
            mbContested = 1;
            return;
        }
    }

    // The owning team's presence drives a rival's progress down, just as an empty area does.
    if (holding == ownTeam) {
        release(dt);
        return;
    }
    if (holding < 0) {
        if (mProgress > 0.0f)
            release(dt);
        return;
    }
    const float amount =
        dt * (1.0f + mBonusPerCapturer * static_cast<float>(std::min<uint32_t>(count, mBonusCap)));
    // With a bonus of 0.25 and a cap of 4, three heroes have count 2 and progress at 1.5 times dt;
    // a lone hero progresses at dt.
    if (mCapturingTeam == kNoTeam) {
        mCapturingTeam = static_cast<uint8_t>(holding);
        addProgress(amount);
    } else if (mCapturingTeam == holding) {
        addProgress(amount);
    } else {
        // Another team's progress is still on the point, so it must decay to zero before this team
        // becomes the capturing one on a later pass.
        release(dt);
    }
}

void CCapturePoint::release(float dt)
{
    // The flag limits the release event to one for each announced capture, however many passes the
    // decay takes.
    if (mbProgressAnnounced) {
        mbProgressAnnounced = 0;
        raise(getActor(), kEventReleased, nullptr);
    }
    mProgress -= mDecayPerSecond * dt;
    // Clearing the team along with the progress is what lets a different team begin.
    if (mProgress <= 0.0f) {
        mProgress = 0.0f;
        mCapturingTeam = kNoTeam;
    }
}

void CCapturePoint::addProgress(float amount)
{
    const float needed = amountToCapture();
    // Clamped to the needed amount, so an overshoot cannot report a fraction above 1 and the >=
    // test below still succeeds on equality.
    mProgress = std::min(mProgress + amount, needed);
    G::CActor* actor = getActor();
    float fraction = getProgressFraction();
    // The start event comes before the first progress event and is not repeated until release()
    // clears the flag.
    if (!mbProgressAnnounced) {
        mbProgressAnnounced = 1;
        raise(actor, kEventCaptureStarted, nullptr);
    }
    raise(actor, kEventProgress, &fraction);
    if (G::isServer() && mProgress >= needed) {
        G::CTeam* team = G::CTeam::findByTeam(static_cast<int8_t>(mCapturingTeam));
        ActionCaptureCapturePoint(this, team).execute(false);
    }
}

void CCapturePoint::pulse()
{
    const float now = G::getWorldTime();
    if (now < mNextPulseTime)
        return;
    // Where RAND_MAX is 2147483647, the spread runs from 0 to about twice the jitter, so an
    // interval of 4 with jitter 1 puts the next pulse 3 to 5 seconds away.
    const float spread = static_cast<float>(std::rand()) * mPulseJitter / 1073741824.0f;
    mNextPulseTime = now + mPulseInterval - mPulseJitter + spread;
    G::CActor* actor = getActor();
    // A point on team 0 or on no team sends no buffs, but its next pulse time has already been
    // moved on.
    if (!actor || actor->mTeam == 0 || actor->mTeam == kNoTeam)
        return;
    G::ActorQuery query;
    query.setCircle(actor->getPosition(), 1.5f * radius());
    query.setTeamRelations(true, false, false, actor);
    query.setOption(G::ActorQuery::kRequireStateFlag0, true);
    G::CActor* inRange[kMaxInRadius] = {};
    const uint32_t count = G::collectActorsMatching(query, inRange, kMaxInRadius, nullptr);
    // Longer than the longest gap between pulses, so actors who stay in range keep the buff:
    // interval 4 and jitter 1 give 7 seconds against a gap of at most 5.
    const float duration = 1.5f * mPulseInterval + mPulseJitter;
    for (uint32_t i = 0; i < count; ++i) {
        // The query may return the point's own actor, which must not receive its own pulse.
        if (inRange[i] == actor)
            continue;
        const G::ActorReference target = selfOf(inRange[i]);
        G::ActionApplyBuff(target, target, kPulseBuff, 0, 0, 0, 0, duration, 1, 0.0f, 0.0f, 0.0f, 0, 0)
            .execute(false);
    }
}

// Applies the definition's buff to the point itself, on the server alone. A missing or empty buff
// name means there is nothing to apply.
void CCapturePoint::onActorSpawned(G::Component* component, uint32_t, ...)
{
    auto* self = static_cast<CCapturePoint*>(component);
    G::CActor* actor = self->getActor();
    const char* buff = definitionOf(*self).readText(CapturePointLayout::kBuffName);
    if (!G::isServer() || !actor || !buff || !*buff)
        return;
    const G::ActorReference target = selfOf(actor);
    G::ActionApplyBuff(target, target, Kiv::Base::hashFnv1a(buff), 0, 0, 0, 0, -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0)
        .execute(false);
}

void registerCapturePoint(G::ComponentRegistry& registry)
{
    registry.setHandler(4, &CCapturePoint::update, false);
    // The spawn message is the sole trigger here for the definition's own buff.
    registry.addMessageHandler(CCapturePoint::kMsgActorSpawned, &CCapturePoint::onActorSpawned);
}

} // namespace Kiv::Solvane
