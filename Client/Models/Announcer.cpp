/*
 * Queues announcements raised by game events and shows them one after another. Event handlers
 * receive the object as an untyped pointer and pass it on to member code: announce either shows a
 * record at once or puts it in a fixed ring, and tick takes the oldest one out when the gap timer
 * has run down. Both ways fill the record from the design data and restart the same two timers. A
 * pause stops the timers, while the end of the match stops new announcements from being accepted.
 */
#include "Client/Models/Announcer.h"

#include "Common/Actions/HudActions.h"
#include "Common/Actions/NarrativeActions.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <cstring>

namespace Kiv::Solvane {

namespace {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

constexpr uint32_t kOnMatchStatePost = hashFnv1a("gameEvent_onMatchStatePost");
constexpr int32_t kAnnouncementPool = 0;
constexpr int32_t kActorPool = 0;

// The one instance, owned here: instance creates it, destroy deletes it, and get returns null
// outside that span.
Announcer* gpInstance = nullptr;

const char* textAt(const void* record, uint32_t offset)
{
    const char* text = nullptr;
    std::memcpy(&text, static_cast<const uint8_t*>(record) + offset, sizeof text);
    return text;
}

// The bytes are copied straight into T, so T must be trivially copyable and match the field's
// size.
template <typename T>
T valueAt(const void* record, uint32_t offset)
{
    T value{};
    std::memcpy(&value, static_cast<const uint8_t*>(record) + offset, sizeof value);
    return value;
}

std::string copied(const char* text) { return text ? std::string(text) : std::string(); }

// Names one actor of a record: a player by its name, another actor by its
// definition's name key.
void nameActor(G::CActor* actor, uint8_t& has, uint8_t& literal, uint8_t& byKey, Kiv::Base::WString& name,
               std::string& key)
{
    if (!actor)
        return;
    // Set before any name is looked up, so the record tells that an actor took part even when
    // neither a player name nor a definition is found.
    has = 1;
    // A player's name is literal text and ends the lookup; other actors get a text key instead, so
    // at most one of the two flags is set.
    if (auto* info = static_cast<const CPlayerInfo*>(G::findChildOfType(actor, CPlayerInfo::sTypeIndex))) {
        name = info->mDisplayName;
        literal = 1;
        return;
    }
    const G::DefinitionPools* pools = G::getDefinitionPools();
    const void* definition = pools ? pools->find(kActorPool, actor->mDefinitionId, nullptr) : nullptr;
    if (!definition)
        return;
    key = copied(textAt(definition, ActorLayout::kPlaqueText));
    byKey = 1;
}

} // namespace

// Creating the instance also subscribes it to the event bus, so announcements raised before the
// first call are not received.
Announcer* Announcer::instance()
{
    if (!gpInstance)
        gpInstance = new Announcer();
    return gpInstance;
}

void Announcer::destroy()
{
    // Deleting null does nothing, so this may be called twice. Clearing the pointer lets a later
    // instance call start afresh.
    delete gpInstance;
    gpInstance = nullptr;
}

Announcer* Announcer::get() { return gpInstance; }

Announcer::Announcer()
{
    // Each subscription hands over this object as the handlers' self pointer, so the object must
    // not move or go away while it is subscribed.
    Kiv::Base::EventBus& bus = Kiv::Base::gGameEventBus;
    bus.subscribe(this, kOnAnnouncement, &Announcer::onAnnouncement, 0, "Announcer", "gameEvent_onAnnouncement");
    bus.subscribe(this, kOnCancelAnnouncement, &Announcer::onCancelAnnouncement, 0, "Announcer",
                  "gameEvent_onCancelAnnouncement");
    bus.subscribe(this, kOnMatchStatePost, &Announcer::onMatchStatePost, 0, "Announcer",
                  "gameEvent_onMatchStatePost");
    bus.subscribe(this, G::ActorLifecycle::kOnLocalPlayerActorSpawn, &Announcer::onLocalPlayerSpawn, 0, "Announcer",
                  "gameEvent_onLocalPlayerActorSpawn");
    bus.subscribe(this, kOnNarrativePause, &Announcer::onNarrativePause, 0, "Announcer", "gameEvent_onNarrativePause");
}

// Without this the bus would go on calling handlers with a pointer to a deleted object.
Announcer::~Announcer() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }

void Announcer::copyRecord(AnnouncementRecord& destination, const AnnouncementRecord& source)
{
    if (&destination == &source)
        return;
    destination = source;
}

void Announcer::onAnnouncement(void* self, uint32_t key, G::CActor* first, G::CActor* second, int8_t,
                               uint32_t var1, uint32_t var2, uint32_t var3, uint8_t immediate)
{
    // The event carries its variables unsigned; the casts bring negative values back, 0xFFFFFFFF
    // becoming -1. The unnamed argument is not used.
    static_cast<Announcer*>(self)->announce(key, first, second, int32_t(var1), int32_t(var2), int32_t(var3),
                                            immediate != 0);
}

void Announcer::onCancelAnnouncement(void* self)
{
    Announcer* announcer = static_cast<Announcer*>(self);
    // Resetting the two indices empties the ring; the old slots are wiped when they are next used.
    // The gap timer is left running, so the next queued announcement still waits it out.
    announcer->mStart = 0;
    announcer->mCount = 0;
    announcer->clearDisplay();
}

// The flag is tested in announce but not in tick, so announcements already queued are still shown.
void Announcer::onMatchStatePost(void* self) { static_cast<Announcer*>(self)->mbMatchOver = true; }

void Announcer::onLocalPlayerSpawn(void* self, G::CActor*)
{
    Announcer* announcer = static_cast<Announcer*>(self);
    // Replaces whatever gap was left, so queued announcements wait for the spawn gap first.
    announcer->mGapTimer = kSpawnGap;
    announcer->mbPaused = false;
}

void Announcer::onNarrativePause(void* self, uint8_t paused) { static_cast<Announcer*>(self)->mbPaused = paused != 0; }

const void* Announcer::announcementSet()
{
    // Looked up at each use: the announcer outlives a world, and with it the
    // definitions a kept pointer would point into.
    const G::DefinitionPools* pools = G::getDefinitionPools();
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* found = pools ? pools->find(kAnnouncementPool, kAnnouncementSetKey, &type) : nullptr;
    // Another record under the key is no set: its bytes would be read as
    // the list.
    return DesignRecord::ofType(found, type, DesignTypes::gAnnouncementSet.value).data();
}

void Announcer::fill(AnnouncementRecord& record, const void* set, uint32_t key, G::CActor* first,
                     G::CActor* second, int32_t var1, int32_t var2, int32_t var3) const
{
    const void* definition = nullptr;
    // The set's first field points to a null-terminated array of definition pointers, searched in
    // order; the first match wins.
    const void* const* list = valueAt<const void* const*>(set, 0);
    for (uint32_t i = 0; list && list[i] && !definition; ++i) {
        const char* name = textAt(list[i], AnnouncementLayout::kName);
        // An entry without a name counts as hash 0 instead of having a null text hashed.
        if ((name ? hashFnv1a(name) : 0u) == key)
            definition = list[i];
    }
    // An unknown key leaves the record as the caller passed it, which is why announce always
    // passes a fresh one.
    if (!definition)
        return;
    record.mName = copied(textAt(definition, AnnouncementLayout::kName));
    record.mSkin = valueAt<int32_t>(definition, AnnouncementLayout::kSkin);
    record.mTitleKey = copied(textAt(definition, AnnouncementLayout::kText));
    record.mSubtitleKey = copied(textAt(definition, AnnouncementLayout::kSubtext));
    record.mIntent = copied(textAt(definition, AnnouncementLayout::kGlyph));
    record.mSound = copied(textAt(definition, AnnouncementLayout::kSound));
    record.mDuration = valueAt<float>(definition, AnnouncementLayout::kDuration);
    record.mGap = valueAt<float>(definition, AnnouncementLayout::kGap);
    record.mValues[0] = var1;
    record.mValues[1] = var2;
    record.mValues[2] = var3;
    nameActor(first, record.mbHasPlayer1, record.mbPlayer1Literal, record.mbPlayer1Key, record.mPlayer1Name,
              record.mPlayer1Key);
    nameActor(second, record.mbHasPlayer2, record.mbPlayer2Literal, record.mbPlayer2Key, record.mPlayer2Name,
              record.mPlayer2Key);
    record.mbCountdown = valueAt<uint8_t>(definition, AnnouncementLayout::kCountdown) != 0;
    // A countdown lasts as long as its first variable says, whatever the definition holds: with
    // var1 at 5 both the display time and the gap become 5.
    if (record.mbCountdown) {
        record.mDuration = float(var1);
        record.mGap = float(var1);
    }
}

void Announcer::startTimers(const AnnouncementRecord& record)
{
    // Both timers are set, not added to, so time left from the previous announcement is dropped.
    mDisplayTimer = record.mDuration;
    mGapTimer = record.mGap;
}

void Announcer::announce(uint32_t key, G::CActor* first, G::CActor* second, int32_t var1, int32_t var2,
                         int32_t var3, bool immediate)
{
    if (mbMatchOver)
        return;
    const void* set = announcementSet();
    if (!set)
        return;
    if (immediate) {
        // An immediate announcement during a pause is dropped, whereas one that is not immediate
        // is still queued and waits for the pause to end.
        if (mbPaused)
            return;
        AnnouncementRecord record;
        fill(record, set, key, first, second, var1, var2, var3);
        show(record);
        // Restarting the shared timers makes the queue wait for this announcement's gap too; the
        // ring itself is not changed.
        startTimers(record);
        return;
    }
    // A full ring overwrites its oldest entry, and the next one becomes the
    // oldest.
    AnnouncementRecord& slot = mQueue[(mStart + mCount) % kQueueSize];
    // In a full ring the slot chosen above is the oldest one: with the start at 2, start plus size
    // wraps back to 2. The start then moves to 3 and the count stays.
    if (mCount == kQueueSize)
        mStart = (mStart + 1) % kQueueSize;
    // fill sets some fields only in certain cases, so names and flags of the slot's former
    // announcement would otherwise show up in the new one.
    slot = AnnouncementRecord();
    if (mCount < kQueueSize)
        ++mCount;
    // The actors are read now, while the event is being handled; tick later works from the stored
    // record alone.
    fill(slot, set, key, first, second, var1, var2, var3);
}

void Announcer::tick()
{
    // Returning before the subtraction freezes both timers, so a pause does not use up display
    // time or gap.
    if (mbPaused)
        return;
    const float delta = Kiv::Gameplay::getFrameDelta();
    mDisplayTimer -= delta;
    mGapTimer -= delta;
    if (mCount == 0 || mGapTimer > 0.0f)
        return;
    // With a duration of 5 and a gap of 3, the previous announcement still has 2 to go when its
    // successor is due, and it is cleared early to make room.
    if (mDisplayTimer > 0.0f)
        clearDisplay();
    const AnnouncementRecord& record = mQueue[mStart];
    // Removing an entry only moves the indices. The slot keeps its content until a later announce
    // reuses it, so the reference can still be shown and timed below.
    mStart = (mStart + 1) % kQueueSize;
    --mCount;
    show(record);
    startTimers(record);
}

} // namespace Kiv::Solvane
