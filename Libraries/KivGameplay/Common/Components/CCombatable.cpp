/*
 * Gathers the damage and healing of a frame and settles them in one step into health and barrier.
 * Messages, health sync packets and regeneration only add to the pending sums; applyPending then
 * computes the new values, writes them through attribute actions, tells the peers, starts a death
 * and empties the sums. The weightiest hit is kept alongside until then, because the death action
 * takes killer, kind and direction from it. mLastHealth carries the settled health into the next
 * frame, so a change made elsewhere shows up as a difference. Regeneration and death are the
 * server's; a client settles its own sums and takes over the server's values after a quiet spell.
 */
#include "KivGameplay/Common/Components/CCombatable.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Time/Clock.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionActorDie.h"
#include "KivGameplay/Common/Actions/ReceivedActions.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/COwner.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"
#include "KivGameplay/Common/Networking/PacketWire.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>

namespace Kiv::Gameplay {

uint32_t CCombatable::sTypeIndex = kNoTypeIndex;

namespace {

using Kiv::Math::Vector3;

// Seconds after the last local change before a synchronised client takes
// the server's health and barrier.
constexpr double kResyncSeconds = 2.0;

Vector3 toVector(const float (&v)[3]) { return {v[0], v[1], v[2]}; }

float lengthOf(const Vector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The hit direction normalised; a degenerate one is (1, 0, 0).
Vector3 hitDirection(const float (&position)[3])
{
    const Vector3 v = toVector(position);
    const float squared = v.x * v.x + v.y * v.y + v.z * v.z;
    const float length = std::sqrt(squared);
    // A squared length under 0.0001 is a length under 0.01, too short to give a dependable
    // direction or to divide by. As a normal case, (0, 3, 4) has length 5 and gives (0, 0.6, 0.8).
    if (squared < 0.0001f || length < 1.1920929e-7f)
        return {1.0f, 0.0f, 0.0f};
    return {v.x / length, v.y / length, v.z / length};
}

// Spherical interpolation of the directions, the length interpolated
// linearly. A start without direction takes the end's direction.
Vector3 slerp(const Vector3& from, const Vector3& to, float t)
{
    const float fromLength = lengthOf(from);
    const float toLength = lengthOf(to);
    // Lengths 2 and 4 with t = 0.25 give 2.5; each result below is a unit direction scaled to this
    // length.
    const float length = fromLength + (toLength - fromLength) * t;
    // With one side missing its direction there is no angle to turn through, so the other side's
    // direction is used. This is the normal case for the first hit after clearHit, whose recorded
    // direction is zero.
    if (fromLength < 1.1920929e-7f || toLength < 1.1920929e-7f) {
        const Vector3& direction = toLength < 1.1920929e-7f ? from : to;
        const float own = lengthOf(direction);
        if (own < 1.1920929e-7f)
            return {0.0f, 0.0f, 0.0f};
        return {direction.x / own * length, direction.y / own * length, direction.z / own * length};
    }
    const Vector3 a{from.x / fromLength, from.y / fromLength, from.z / fromLength};
    const Vector3 b{to.x / toLength, to.y / toLength, to.z / toLength};
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos would
    // return NaN.
    const float cosine = std::clamp(a.x * b.x + a.y * b.y + a.z * b.z, -1.0f, 1.0f);
    const float angle = std::acos(cosine);
    const float sine = std::sin(angle);
    Vector3 mixed;
    // Parallel or opposite directions: the weights below would divide by a sine near 0, so the
    // components are mixed linearly.
    if (sine < 1e-5f) {
        mixed = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    } else {
        const float wa = std::sin((1.0f - t) * angle) / sine;
        const float wb = std::sin(t * angle) / sine;
        mixed = {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb};
    }
    const float mixedLength = lengthOf(mixed);
    // Opposite directions mixed at t = 0.5 cancel out, which leaves nothing to normalise.
    if (mixedLength < 1.1920929e-7f)
        return {0.0f, 0.0f, 0.0f};
    return {mixed.x / mixedLength * length, mixed.y / mixedLength * length, mixed.z / mixedLength * length};
}

// The component a record's handle names, or null (the copy is cleared when
// stale, the record is not touched).
Component* resolveCopy(const WeakHandle& handle)
{
    WeakHandle copy = handle;
    return copy.resolve();
}

uint64_t nowTicks()
{
    uint64_t ticks = 0;
    Kiv::Base::highResTicks(ticks);
    return ticks;
}

// Writes the base value of one attribute through the attribute action.
void writeAttribute(CActor* actor, uint8_t index, float value, bool replicated)
{
    ActionModifyAttribute action(actor, ActionModifyAttribute::kSetBase, index, 0, value);
    // execute takes the opposite sense of `replicated`: a replicated write passes false, as the
    // death action does.
    action.execute(!replicated);
}

// The barrier and health a frame settles on: the hits are taken from the
// barrier first, then from the health as it stands, with the healing added;
// health stays between 0 and the maximum (the undying floor is the caller's).
CCombatable::Settled settle(float health, float barrier, float barrierMax, float maxHealth, float damage, float heal)
{
    // Health 80, barrier 30, damage 50 and healing 10 under a maximum of 100: the barrier absorbs
    // 30 and drops to 0, the health becomes 80 + 30 - 50 + 10 = 70. Healing is added before the
    // clamp at 0, so it can save an actor: health 10, damage 30 and healing 25 leave 5.
    const float absorbed = std::min(barrier, damage);
    const float newHealth = std::min(std::max(health + absorbed - damage + heal, 0.0f), maxHealth);
    return {std::min(barrier - absorbed, barrierMax), newHealth};
}

} // namespace

bool CombatStateMachine::allows(State from, State to)
{
    // Death can be left only towards OutOfCombat, so a late hit cannot pull a dead actor back into
    // combat. Staying in a state is not listed as a move; changeState returns before asking.
    switch (from) {
    case OutOfCombat:
        return to == InCombat || to == Dead;
    case InCombat:
        return to == OutOfCombat || to == Dead;
    case Dead:
        return to == OutOfCombat;
    }
    return false;
}

// Caches the attribute set found among the parent's children. It stays null without a parent or a
// set, and the methods that use it test for that; the cache does not follow later changes until
// this is called again.
void CCombatable::linkAttributeSet()
{
    mpAttributeSet = nullptr;
    if (Component* owner = parent())
        mpAttributeSet = findChild<CAttributeSet>(owner);
}

float CCombatable::getHealth() const
{
    if (!mpAttributeSet)
        return 0.0f;
    const AttributeValue* value = mpAttributeSet->mAttributes.findValue(kHealthAttribute);
    if (!value)
        return 0.0f;
    // An override, when set, wins over the current value, so the result can differ from what the
    // modifiers add up to.
    return value->mOverride != kAttributeNoOverride ? value->mOverride : value->mCurrent;
}

float CCombatable::getMaxHealth() const
{
    return mpAttributeSet ? mpAttributeSet->getValue(mMaxHealthAttribute) : 0.0f;
}

float CCombatable::getRecentDamage(float seconds) const
{
    const float oldest = getWorldTime() - seconds;
    float sum = 0.0f;
    for (uint32_t i = 0; i < mLogCount; ++i) {
        const DamageLogEntry& entry = logAt(i);
        // Healing is logged with a negative amount, so the sign tells the two apart.
        if (entry.mAmount < 0.0f)
            continue;
        // The log runs from newest to oldest, so the first damage entry that is too old ends the
        // search. At time 10 with a window of 3 seconds, entries from before 7 do not count.
        if (entry.mTime < oldest)
            break;
        sum += entry.mAmount;
    }
    return sum;
}

bool CCombatable::wasDamagedBy(uint64_t sourceId, int32_t kind, float seconds) const
{
    const float oldest = getWorldTime() - seconds;
    for (uint32_t i = 0; i < mLogCount; ++i) {
        const DamageLogEntry& entry = logAt(i);
        if (entry.mAmount < 0.0f)
            continue;
        if (entry.mTime < oldest)
            return false;
        // A kind of 0 accepts any kind. A sourceId of 0 finds damage whose source could not be
        // resolved when it was logged.
        if (entry.mSourceId == sourceId && (kind == 0 || entry.mKind == kind))
            return true;
    }
    return false;
}

void CCombatable::logEntry(uint64_t playerActorId, uint64_t sourceId, int32_t kind, float amount)
{
    const float now = getWorldTime();
    // Entries older than 5 seconds are dropped from the old end, so questions about a longer
    // window see no further back than that.
    while (mLogCount > 0 && now > logAt(mLogCount - 1).mTime + 5.0f)
        --mLogCount;
    // A full ring gives up its oldest entry to make room.
    if (mLogCount == kLogSize)
        --mLogCount;

    // Entries are merged only where no health sync is sent from them. In a networked game without
    // a host, adding to an entry already marked as sent would hide the new amount from the peers.
    if (!isNetworkedNonHost() && mLogCount > 0) {
        DamageLogEntry& newest = mLog[mLogHead];
        const bool sameSign = (newest.mAmount >= 0.0f) == (amount >= 0.0f);
        if (newest.mSourceId == sourceId && newest.mKind == kind && sameSign && now - newest.mTime <= 0.5f) {
            // The time stays that of the first hit, so steady damage starts a new entry once half
            // a second has passed since then.
            newest.mAmount += amount;
            return;
        }
    }
    // The head moves backwards, so index 0 from the head is the newest entry. Adding kLogSize - 1
    // instead of subtracting 1 keeps the unsigned index from wrapping: head 0 goes to kLogSize -
    // 1.
    mLogHead = (mLogHead + kLogSize - 1) % kLogSize;
    mLog[mLogHead] = {playerActorId, sourceId, kind, now, amount, 0};
    ++mLogCount;
}

void CCombatable::receiveDamage(const DamageRecord& record)
{
    if (mStateMachine.mState == CombatStateMachine::Dead)
        return;
    const float amount = record.mResult[0];
    // The kind is the low 32 bits of the flag word.
    const auto kind = static_cast<int32_t>(static_cast<uint32_t>(record.mFlags));
    // Only noted here; health does not move until applyPending, so all the hits of a frame are
    // settled together.
    mPendingDamage += amount;
    changeState(CombatStateMachine::InCombat);
    // Restarted by each hit, also while already in combat, where changeState does nothing.
    mCombatTimer = kCombatSeconds;

    const Vector3 direction = hitDirection(record.mHitPosition);
    Component* source = resolveCopy(record.mSource);
    Component* recorded = mHitSource.resolve();
    // Two missing sources compare equal, so hits of one kind without a source build up as one.
    if (kind == mHitKind && source == recorded) {
        // An amount under 1 adds to the weight but does not turn the direction.
        if (amount >= 1.0f) {
            // The turn follows the share of the new hit: 10 on top of a weight of 30 gives t = 10
            // / 40 = 0.25. The weight must be raised only after this, or the share would come out
            // too small.
            const Vector3 turned = slerp(toVector(mHitDirection), direction, amount / (mHitWeight + amount));
            mHitDirection[0] = turned.x;
            mHitDirection[1] = turned.y;
            mHitDirection[2] = turned.z;
        }
        // The whole series competes with its total: after hits of 30 and 10 from one source,
        // another needs at least 40 in one hit to replace it.
        mHitWeight += amount;
    } else if (amount >= mHitWeight) {
        // A different source or kind takes the record over when its single hit is at least as
        // heavy as the recorded total, and starts from its own amount. A lighter one changes
        // nothing here but still counts as damage and is logged.
        mHitWeight = amount;
        mHitDirection[0] = direction.x;
        mHitDirection[1] = direction.y;
        mHitDirection[2] = direction.z;
        mHitSource = record.mSource;
        // A stale handle is not kept; the hit then counts as one without a source.
        if (!source)
            mHitSource.reset();
        mHitKind = kind;
    }
    logEntry(record.mSourceGuid, source ? getWorldId(source) : 0, kind, amount);
}

void CCombatable::receiveHeal(const DamageRecord& record)
{
    if (mStateMachine.mState == CombatStateMachine::Dead)
        return;
    const float amount = record.mResult[0];
    mPendingHeal += amount;
    Component* source = resolveCopy(record.mSource);
    // Logged with a negative amount and with 0 in place of the player's id. Healing neither starts
    // nor prolongs combat.
    logEntry(0, source ? getWorldId(source) : 0, static_cast<int32_t>(static_cast<uint32_t>(record.mFlags)),
             -amount);
}

void CCombatable::onSyncHealth(int32_t, const uint8_t* packet, uint32_t length)
{
    // The length is checked before any field is read: the actor id starts at byte 2, and the three
    // floats follow at 10, 14 and 18.
    if (!isClient() || length < Packets::kSyncHealth.mSize)
        return;
    CActor* actor = findActorByGuid(Wire::readActor(packet + 2));
    CCombatable* combat = actor ? findChild<CCombatable>(actor) : nullptr;
    if (!combat)
        return;
    const float sum = Kiv::Base::readF32(packet + 10);
    const float health = Kiv::Base::readF32(packet + 14);
    const float barrier = Kiv::Base::readF32(packet + 18);
    // NaN or infinity is neither a heal nor a damage, nor a value to take
    // over; kept, it would make the actor's health NaN here for good (an
    // infinite heal and an infinite damage in one frame add up to NaN).
    if (!receivedAmountIsFinite(sum, "PktSyncHealth") || !receivedAmountIsFinite(health, "PktSyncHealth") ||
        !receivedAmountIsFinite(barrier, "PktSyncHealth"))
        return;
    // The sum is signed from the health's point of view: +5 is healing, -5 is 5 damage. It joins
    // the pending sums like a local change.
    if (sum >= 0.0f)
        combat->mPendingHeal += sum;
    else
        combat->mPendingDamage += -sum;
    // Stored, not applied: applyPending takes these values over only once the local health has
    // been quiet long enough.
    combat->mSyncedHealth = health;
    combat->mSyncedBarrier = barrier;
    combat->mbSyncPending = 1;
}

void CCombatable::changeState(CombatStateMachine::State state)
{
    if (state == mStateMachine.mState || !CombatStateMachine::allows(mStateMachine.mState, state))
        return;
    // Set before onDeath, so code that runs from the death already sees the dead state, and a
    // second request to die returns above.
    mStateMachine.mState = state;
    if (state == CombatStateMachine::Dead)
        onDeath();
}

void CCombatable::regenerate(float delta)
{
    if (!mpAttributeSet || !isServer())
        return;
    float amount = mpAttributeSet->getValue(mRegenAttribute) * delta;
    // The out-of-combat rate comes on top of the basic one.
    if (mStateMachine.mState == CombatStateMachine::OutOfCombat)
        amount += mpAttributeSet->getValue(mOutOfCombatRegenAttribute) * delta;
    // The cap is a factor of the maximum. With a maximum of 200 and a factor of 0.5 it is 100:
    // health 95 with 10 to regain gets 5, and health above 100 gets nothing but is not lowered.
    const float cap = mpAttributeSet->getValue(mMaxHealthAttribute) * mpAttributeSet->getValue(mRegenCapAttribute);
    const float health = mpAttributeSet->getValue(mHealthAttribute);
    if (health >= cap)
        amount = 0.0f;
    else if (health + amount > cap)
        amount = cap - health;
    // Not logged, so it is missing from the sums sendSyncHealth builds; peers see regeneration
    // only in the health value.
    mPendingHeal += amount;
}

void CCombatable::updateState(Component* component)
{
    auto* self = static_cast<CCombatable*>(component);
    const float delta = getFrameDelta();
    switch (self->mStateMachine.mState) {
    case CombatStateMachine::OutOfCombat:
        self->regenerate(delta);
        break;
    case CombatStateMachine::InCombat:
        // Regenerates before the timer runs out, so the frame in which combat ends still uses the
        // combat rate.
        self->regenerate(delta);
        self->mCombatTimer -= delta;
        if (self->mCombatTimer <= 0.0f)
            self->changeState(CombatStateMachine::OutOfCombat);
        break;
    case CombatStateMachine::Dead:
        break;
    }
}

void CCombatable::sendSyncHealth(uint64_t actorId, float health, float barrier)
{
    for (uint32_t p = 0; p < PeerInfoManager::peerCount(); ++p) {
        const PeerInfo* peer = PeerInfoManager::peerAt(p);
        if (!peer || !PeerInfo::connectionOpen(peer))
            continue;
        float sum = 0.0f;
        for (uint32_t i = 0; i < mLogCount; ++i) {
            const DamageLogEntry& entry = logAt(i);
            // Entries are marked all at once and new ones go in front, so everything behind the
            // first sent entry was sent too.
            if (entry.mbSent)
                break;
            // Leaves out what the peer's own actor dealt. With unsent entries of 10 by A, 5 by B
            // and a heal of -3, A is sent -5 + 3 = -2 and B is sent -10 + 3 = -7.
            if (entry.mPlayerActorId != peer->mActor)
                sum -= entry.mAmount;
        }
        Kiv::Gameplay::sendSyncHealth(peer->mPeerId, actorId, sum, health, barrier);
    }
    // Marked only after the loop over the peers; marking inside it would leave the later peers
    // with an empty sum.
    for (uint32_t i = 0; i < mLogCount; ++i)
        mLog[(mLogHead + i) % kLogSize].mbSent = 1;
}

// Foretells what the pending sums would settle to and changes nothing. Without an attribute set
// the answer is a default Settled.
CCombatable::Settled CCombatable::settledPending() const
{
    Settled settled;
    if (!mpAttributeSet)
        return settled;
    const CActor* actor = findActor(const_cast<CCombatable*>(this));
    const uint64_t flags = actor ? getWorldFlags(actor) : 0;
    // Only the damage is dropped for such an actor; pending healing still counts.
    const float damage = (flags & kActorFlagIgnoresDamage) ? 0.0f : mPendingDamage;
    // Phase 6 starts from the health as it stands: raised from outside, the
    // raise counts as healing on top of mLastHealth; lowered, it is the start.
    settled = settle(getHealth(), mpAttributeSet->getValue(kBarrierAttribute),
                     mpAttributeSet->getValue(kBarrierMaxAttribute), getMaxHealth(), damage, mPendingHeal);
    if (flags & kActorFlagKeepsOneHealth)
        settled.mHealth = std::max(settled.mHealth, 1.0f);
    return settled;
}

void CCombatable::applyPending(Component* component)
{
    auto* self = static_cast<CCombatable*>(component);
    CAttributeSet* attributes = self->mpAttributeSet;
    if (!attributes)
        return;
    // The actor and its flag word are looked up only when they can matter:
    // an idle component (nothing pending, no hit, health of 1 or more, no
    // change) needs neither.
    CActor* actor = nullptr;
    uint64_t flags = 0;
    bool looked = false;
    // Runs the lookup at most once per call, so each branch below can ask for it before it uses
    // the actor or the flags.
    const auto lookUp = [&]() {
        if (!looked) {
            looked = true;
            actor = findActor(self);
            flags = actor ? getWorldFlags(actor) : 0;
        }
    };
    if (self->mPendingDamage != 0.0f || self->mHitWeight != 0.0f || self->mHitSource.target()) {
        lookUp();
        if (flags & kActorFlagIgnoresDamage) {
            self->mPendingDamage = 0.0f;
            // The hit goes along with the damage, so a later death does not name a source whose
            // damage was ignored.
            self->clearHit();
        }
    }
    const float barrier = attributes->getValue(kBarrierAttribute);
    const float health = self->getHealth();
    // Has to be worked out before mLastHealth is overwritten below, since the server branch needs
    // it later.
    const bool lowered = health < self->mLastHealth;
    // With a last health of 50, an attribute now at 70 and 30 damage, the raise becomes 20 healing
    // and the frame settles at 50 - 30 + 20 = 40. It also counts as pending below, so the peers
    // are told of it.
    if (health > self->mLastHealth)
        self->mPendingHeal += health - self->mLastHealth;
    else if (lowered)
        self->mLastHealth = health; // lowered from outside (a health cost): this frame starts there
    const CCombatable::Settled values = settle(self->mLastHealth, barrier, attributes->getValue(kBarrierMaxAttribute),
                                        self->getMaxHealth(), self->mPendingDamage, self->mPendingHeal);
    float newBarrier = values.mBarrier;
    float newHealth = values.mHealth;
    if (newHealth < 1.0f) {
        // The flag can matter only below 1, so the lookup is put off until then.
        lookUp();
        if (flags & kActorFlagKeepsOneHealth)
            newHealth = std::max(newHealth, 1.0f);
    }

    bool replicated = false;
    if (isNetworkedNonHost()) {
        const bool pending = self->mPendingDamage != 0.0f || self->mPendingHeal != 0.0f;
        if (isServer()) {
            lookUp();
            // A health lowered from outside is news for the peers as well: a
            // peer takes the last health it was told after a quiet spell, and
            // would otherwise go back to the health from before the cost.
            if ((pending || lowered) && isRemoteAuthority() && actor)
                self->sendSyncHealth(getWorldId(actor), newHealth, newBarrier);
        } else {
            const uint64_t now = nowTicks();
            // Any local change restarts the quiet spell, so server values that may not include it
            // yet do not overwrite it.
            if (self->mPendingDamage > 0.0f || self->mPendingHeal > 0.0f)
                self->mLastChangeTicks = now;
            // The comparison comes first because the ticks are unsigned: a difference below zero
            // would wrap into a huge time and force the takeover.
            if (self->mbSyncPending && now > self->mLastChangeTicks &&
                Kiv::Base::ticksToSeconds(now - self->mLastChangeTicks) > kResyncSeconds) {
                newHealth = self->mSyncedHealth;
                newBarrier = self->mSyncedBarrier;
                // The next takeover has to wait a full spell again. mbSyncPending stays set, so
                // the last values received are taken over again after each quiet spell.
                self->mLastChangeTicks = now;
            }
        }
    } else {
        // Outside a networked game without a host no sync packet is sent from here; the server's
        // attribute writes are replicated instead.
        replicated = isServer();
    }
    // The health is written when it moved, and also when a raise from
    // outside settled back where it started (past the maximum from the
    // maximum): the attribute still holds the raise.
    const bool healthToWrite = newHealth != self->mLastHealth || newHealth != health;
    // Last health and maximum 100, attribute raised to 120: the 20 healing settles at 100, which
    // equals the last health but not the attribute, so it is written back.
    if (newBarrier != barrier || healthToWrite) {
        lookUp();
        if (actor && newBarrier != barrier)
            writeAttribute(actor, kBarrierAttribute, newBarrier, replicated);
        if (actor && healthToWrite)
            writeAttribute(actor, kHealthAttribute, newHealth, replicated);
    }
    // Must come before the hit is cleared below, because onDeath reads its source, kind, direction
    // and weight.
    if (newHealth <= 0.0f && self->mStateMachine.mState != CombatStateMachine::Dead && isServer())
        self->changeState(CombatStateMachine::Dead);
    self->mPendingDamage = 0.0f;
    self->mPendingHeal = 0.0f;
    if (self->mHitWeight != 0.0f || self->mHitSource.target() || self->mHitKind != 0 ||
        self->mHitDirection[0] != 0.0f || self->mHitDirection[1] != 0.0f || self->mHitDirection[2] != 0.0f)
        self->clearHit();
    // Holds what was settled, server values included, so a difference next frame comes from
    // outside this method.
    self->mLastHealth = newHealth;
}

void CCombatable::onDeath()
{
    Component* source = mHitSource.resolve();
    Component* killer = source;
    if (source) {
        if (auto* owner = findChild<COwner>(source)) {
            // A source with an owner, such as something an actor put into the world, passes the
            // kill on to that owner; without one it is the killer itself.
            if (Component* ownerObject = owner->getOwner())
                killer = ownerObject;
        }
    }
    if (!isServer())
        return;
    CActor* actor = findActor(this);
    // An actor already flagged dead does not get a second death action.
    if (!actor || (getWorldFlags(actor) & kActorFlagDead))
        return;
    // The killer may be null, when the hit had no source or the source is gone.
    ActionActorDie action(actor, killer ? findActor(killer) : nullptr, mHitKind, toVector(mHitDirection), mHitWeight);
    action.execute(false);
}

void CCombatable::clearHit()
{
    // At weight 0 the next hit takes over the record whatever its amount, as long as that is not
    // negative.
    mHitWeight = 0.0f;
    mHitDirection[0] = mHitDirection[1] = mHitDirection[2] = 0.0f;
    mHitSource.reset();
    mHitKind = 0;
}

void CCombatable::resetCombat()
{
    // Set directly, not through changeState, so it works from each state. The log and mLastHealth
    // are left as they are.
    mStateMachine.mState = CombatStateMachine::OutOfCombat;
    mPendingDamage = 0.0f;
    mPendingHeal = 0.0f;
    clearHit();
}

void CCombatable::onMessage(Component* component, uint32_t hash, ...)
{
    auto* self = static_cast<CCombatable*>(component);
    va_list args;
    va_start(args, hash);
    switch (hash) {
    case kMsgReceiveDamage:
        if (const auto* record = va_arg(args, const DamageRecord*))
            self->receiveDamage(*record);
        break;
    case kMsgReceiveHeal:
        if (const auto* record = va_arg(args, const DamageRecord*))
            self->receiveHeal(*record);
        break;
    case kMsgForceDeath:
        // Elsewhere the message is ignored. The death goes through changeState, so an actor that
        // is already dead does not die again.
        if (isNetworkedNonHost() && isServer())
            self->changeState(CombatStateMachine::Dead);
        break;
    case kMsgResetCombat:
        self->resetCombat();
        // Sent after the reset, so receivers that look at this component find it already cleared.
        if (CActor* actor = findActor(self))
            sendToSubtree(actor, false, kMsgCombatStateCleared);
        break;
    case kMsgReviveFull:
        // Drops the pending damage first; otherwise the next applyPending would take it from the
        // health restored here.
        self->resetCombat();
        if (isServer() && self->mpAttributeSet) {
            if (CActor* actor = findActor(self))
                writeAttribute(actor, kHealthAttribute, self->getMaxHealth(), true);
        }
        self->mStateMachine.mState = CombatStateMachine::OutOfCombat;
        break;
    case kMsgSetMaxHealthAttribute:
        // Small integers arrive as int through the variadic call, so the attribute index is read
        // as int and narrowed.
        self->mMaxHealthAttribute = static_cast<uint8_t>(va_arg(args, int));
        break;
    case kMsgSetRegenAttribute:
        self->mRegenAttribute = static_cast<uint8_t>(va_arg(args, int));
        break;
    case kMsgSetOutOfCombatRegenAttribute:
        self->mOutOfCombatRegenAttribute = static_cast<uint8_t>(va_arg(args, int));
        break;
    default:
        break;
    }
    va_end(args);
}

} // namespace Kiv::Gameplay
