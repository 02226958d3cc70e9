/*
 * Finds components by testing their entries in the world tables. run takes one of two paths:
 * scanSlots walks a range of world slots, while scanChildren follows the sibling links of one
 * parent. slotMatches is the test both share, and matches applies it to a single component. Each
 * path stops at the maximum and leaves its place in the cursor, so a later call carries on from
 * there.
 */
#include "KivBase/Components/ComponentQuery.h"

#include "KivBase/Components/Component.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Components/GameplayWorld.h"

#include <cstring>

namespace Kiv::Gameplay {

// No flags means no tests beyond liveness, so an untouched query matches every live slot.
ComponentQuery::ComponentQuery() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

bool ComponentQuery::slotMatches(uint32_t worldSlot) const
{
    const GameplayWorld* world = getGameplayWorld();
    const uint64_t id = world->mpIds[worldSlot];
    if ((mFlags & kQueryId) && (id & kWorldIdMask) != (mId & kWorldIdMask))
        return false;
    if ((mFlags & kQueryTag) && world->mpTags[worldSlot] != mTag)
        return false;
    if ((mFlags & kQueryParent) && world->mpParents[worldSlot] != mpParent)
        return false;
    const uint64_t flagMask = world->mpFlagMasks[worldSlot];
    // A value bit outside the mask can never match: mask 6 with value 8 rejects everything.
    if ((mFlags & kQueryMaskEqual) && (flagMask & mMask) != mValue)
        return false;
    // A bit that is zero on both sides agrees too. With mask 6 and value 2, flags 4 differ in both
    // masked bits and fail, while flags 0 agree on the bit worth 4 and pass. A zero mask fails
    // everything.
    if ((mFlags & kQueryMaskAny) && (mMask & ~(mValue ^ flagMask)) == 0)
        return false;
    if (mFlags & kQueryByteRange) {
        const uint8_t byte = world->mpBytes[worldSlot];
        if (byte < mByteMin || byte > mByteMax)
            return false;
    }
    return isLiveWorldId(id);
}

bool ComponentQuery::matches(const Component* component) const
{
    const GameplayWorld* world = getGameplayWorld();
    const int32_t slot = world ? world->worldSlotOf(component) : -1;
    if (slot < 0)
        return false;
    if ((mFlags & kQueryType) && Component::typeOf(component)->mTypeIndex != mTypeIndex)
        return false;
    return slotMatches(uint32_t(slot));
}

bool ComponentQuery::childMatches(Component* child) const
{
    const GameplayWorld* world = getGameplayWorld();
    const int32_t slot = world->worldSlotOf(child);
    if (slot < 0)
        return false;
    // Read from the upper bits of the id, because slotMatches does not test the type.
    if ((mFlags & kQueryType) && (world->mpIds[slot] >> kWorldIdTypeShift) != mTypeIndex)
        return false;
    if (!slotMatches(uint32_t(slot)))
        return false;
    return !(mFlags & kQueryFilter) || (mpFilter && mpFilter(this, child));
}

uint32_t ComponentQuery::scanSlots(Component** out, uint32_t maximum, QueryCursor& cursor) const
{
    const GameplayWorld* world = getGameplayWorld();
    // Position and end both zero mark a fresh cursor, so the range is set up once. The type is
    // enforced by this range alone: base 100 with 50 slots scans 100 to 149. A type without tables
    // gets an empty range and is done at once.
    if (cursor.mPosition == 0 && cursor.mEnd == 0) {
        if (mFlags & kQueryType) {
            const bool tables = mTypeIndex < world->mBaseSlotCount && world->mpBaseSlots[mTypeIndex] >= 0;
            const uint32_t base = tables ? uint32_t(world->mpBaseSlots[mTypeIndex]) : 0;
            cursor.mPosition = base;
            cursor.mEnd = tables ? int32_t(base + world->mpTypeSlotCounts[mTypeIndex]) : 0;
        } else {
            cursor.mEnd = int32_t(world->mSlotCount);
        }
    }
    uint32_t end = cursor.mEnd > 0 ? uint32_t(cursor.mEnd) : 0;
    if (end > world->mSlotCount)
        end = world->mSlotCount;
    uint32_t position = cursor.mPosition;
    uint32_t found = 0;
    const bool byId = (mFlags & kQueryId) != 0;
    const uint64_t id = mId & kWorldIdMask;
    for (; position < end && found < maximum; ++position) {
        // An id query (a lookup of one component) skips to the next slot
        // holding the id before the full test.
        if (byId) {
            while (position < end && (world->mpIds[position] & kWorldIdMask) != id)
                ++position;
            if (position == end)
                break;
        }
        // A free or dead slot matches no query: a sparse pool costs one read
        // per empty slot.
        if (!isLiveWorldId(world->mpIds[position]) || !slotMatches(position))
            continue;
        Component* instance = world->instanceAt(position);
        if (!instance)
            continue;
        if ((mFlags & kQueryFilter) && !(mpFilter && mpFilter(this, instance)))
            continue;
        if (out)
            out[found] = instance;
        ++found;
    }
    cursor.mPosition = position;
    // When the maximum is reached before the end, the scan is not done even if no match remains;
    // the next call may then return 0.
    cursor.mbDone = position >= end;
    return found;
}

uint32_t ComponentQuery::scanChildren(Component** out, uint32_t maximum, QueryCursor& cursor) const
{
    if (cursor.mbDone || !mpParent)
        return 0;
    Component* last = cursor.mpNode;
    // Resuming follows the sibling link of the last visited child, so that child must stay in the
    // list between calls.
    Component* node = last ? last->nextSibling() : mpParent->firstChild();
    uint32_t found = 0;
    for (; node && found < maximum; node = node->nextSibling()) {
        if (childMatches(node)) {
            if (out)
                out[found] = node;
            ++found;
        }
        // Rejected children count as visited too, or the next call would test them again.
        last = node;
    }
    cursor.mpNode = last;
    cursor.mbDone = !last || !last->nextSibling();
    return found;
}

uint32_t ComponentQuery::run(Component** out, uint32_t maximum, QueryCursor& cursor) const
{
    const GameplayWorld* world = getGameplayWorld();
    if (!world || !world->hasTables()) {
        cursor.mbDone = 1;
        return 0;
    }
    // Child mode needs both flags; kQueryChildren without kQueryParent scans the slots.
    return childMode() ? scanChildren(out, maximum, cursor) : scanSlots(out, maximum, cursor);
}

uint32_t ComponentQuery::collect(Component** out, uint32_t maximum) const
{
    QueryCursor cursor{};
    return run(out, maximum, cursor);
}

Component* ComponentQuery::first() const
{
    Component* found = nullptr;
    return collect(&found, 1) ? found : nullptr;
}

uint32_t ComponentQuery::count() const
{
    QueryCursor cursor{};
    return run(nullptr, 0xffffffffu, cursor);
}

} // namespace Kiv::Gameplay
