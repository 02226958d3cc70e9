/*
 * Finds a component's relatives by walking parent and child links, finds components by world id,
 * and reads or writes their rows in the world tables. The child lookups remember recent answers
 * per thread and trust them only while the parent's child stamp is unchanged. The single-component
 * table accessors get their row from rowOf, while the list form of getWorldFlags works rows out
 * itself from pool addresses.
 */
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include "KivBase/Components/ComponentQuery.h"
#include "KivBase/Components/GameplayWorld.h"
#include "KivGameplay/Common/Components/CActor.h"

#include <algorithm>

namespace Kiv::Gameplay {

namespace {

// The component's world slot, or -1.
int32_t rowOf(const Component* component, GameplayWorld*& world)
{
    // The world goes back through the reference even when it is null. A row of 0 or more implies a
    // world, so callers test the row alone before touching a table.
    world = getGameplayWorld();
    return world ? world->worldSlotOf(component) : -1;
}

} // namespace

CActor* findActor(Component* component)
{
    for (Component* node = component; node; node = node->parent()) {
        if (CActor* actor = componentAs<CActor>(node))
            return actor;
    }
    return nullptr;
}

Component* findChildOfType(const Component* parent, uint32_t typeIndex)
{
    if (!parent || typeIndex == kNoTypeIndex)
        return nullptr;
    // The same parents ask for the same children many times a frame (an
    // actor's buff set behind every attack-speed factor, its ability set):
    // the last answer per parent and type is kept per thread and holds
    // while the parent's child list keeps its stamp.
    struct Answer {
        const Component* mpParent;
        uint64_t mStamp;
        uint32_t mTypeIndex;
        Component* mpChild;
    };
    constexpr uint32_t kAnswers = 8192;
    thread_local Answer answers[kAnswers] = {};
    const uintptr_t key = reinterpret_cast<uintptr_t>(parent) >> 4;
    // Each key has exactly one place, and a colliding key simply overwrites it. The parent, type
    // and stamp are all compared below, so a collision costs another walk and never gives a wrong
    // child. Unused entries hold a null parent, which cannot match here.
    Answer& answer = answers[(key ^ (key >> 9) ^ (uintptr_t(typeIndex) * 0x9e37u)) % kAnswers];
    const uint64_t stamp = parent->childStamp();
    if (answer.mpParent == parent && answer.mTypeIndex == typeIndex && answer.mStamp == stamp)
        return answer.mpChild;
    Component* found = nullptr;
    for (Component* child = parent->firstChild(); child; child = child->nextSibling()) {
        if (isOfType(child, typeIndex)) {
            found = child;
            break;
        }
    }
    // A miss is stored too, so asking again for a child the parent lacks returns null without a
    // walk until the stamp changes.
    answer = {parent, stamp, typeIndex, found};
    return found;
}

uint32_t childrenOfType(const Component* parent, uint32_t typeIndex, Component** out, uint32_t maximum)
{
    if (!parent || typeIndex == kNoTypeIndex)
        return 0;
    // Kept per thread like the answers of findChildOfType, for parents with
    // a few children of the class.
    constexpr uint32_t kKept = 4;
    struct Answer {
        const Component* mpParent;
        uint64_t mStamp;
        uint32_t mTypeIndex;
        uint32_t mCount;
        Component* mpChildren[kKept];
    };
    constexpr uint32_t kAnswers = 256;
    thread_local Answer answers[kAnswers] = {};
    const uintptr_t key = reinterpret_cast<uintptr_t>(parent) >> 4;
    Answer& answer = answers[(key ^ (key >> 8) ^ (uintptr_t(typeIndex) * 0x9e37u)) % kAnswers];
    const uint64_t stamp = parent->childStamp();
    // An entry whose count exceeds kKept holds only part of the children and is never used: a
    // parent with 6 matches is walked on every call.
    if (answer.mpParent == parent && answer.mTypeIndex == typeIndex && answer.mStamp == stamp &&
        answer.mCount <= kKept) {
        const uint32_t written = std::min(answer.mCount, maximum);
        for (uint32_t i = 0; i < written; ++i)
            out[i] = answer.mpChildren[i];
        return answer.mCount;
    }
    answer.mpParent = parent;
    answer.mStamp = stamp;
    answer.mTypeIndex = typeIndex;
    uint32_t count = 0;
    for (Component* child = parent->firstChild(); child; child = child->nextSibling()) {
        if (!isOfType(child, typeIndex))
            continue;
        if (count < maximum)
            out[count] = child;
        // Kept independently of the caller's maximum. With 3 matches and a maximum of 2, out gets
        // 2, the entry keeps 3 and the answer is 3, so a later call with more room can be served
        // from the entry.
        if (count < kKept)
            answer.mpChildren[count] = child;
        ++count;
    }
    answer.mCount = count;
    return count;
}

Component* findByWorldId(uint32_t typeIndex, uint64_t id)
{
    if (id == 0 || typeIndex == kNoTypeIndex)
        return nullptr;
    // The scan below walks the type's slots up to the id; the slot where the
    // component was made or last found spares it.
    GameplayWorld* world = getGameplayWorld();
    const int32_t known = knownWorldSlot(world, typeIndex, id);
    if (known >= 0) {
        // A known slot may turn out to hold no instance; the lookup then falls through to the full
        // query.
        if (Component* instance = world->instanceAt(uint32_t(known)))
            return instance;
    }
    ComponentQuery query;
    query.mFlags = kQueryType | kQueryId;
    query.mTypeIndex = typeIndex;
    query.mId = id;
    Component* found = query.first();
    if (found && world) {
        const int32_t slot = world->worldSlotOf(found);
        if (slot >= 0)
            noteWorldSlot(world, uint32_t(slot));
    }
    return found;
}

uint32_t getSlotTag(const Component* component)
{
    GameplayWorld* world;
    const int32_t row = rowOf(component, world);
    return row >= 0 ? world->mpTags[row] : 0;
}

void setSlotTag(const Component* component, uint32_t tag)
{
    GameplayWorld* world;
    const int32_t row = rowOf(component, world);
    if (row >= 0)
        world->mpTags[row] = tag;
}

uint64_t getWorldFlags(const Component* component)
{
    GameplayWorld* world;
    const int32_t row = rowOf(component, world);
    return row >= 0 ? world->mpFlagMasks[row] : 0;
}

void getWorldFlags(const Component* const* components, uint32_t count, uint64_t* out)
{
    const GameplayWorld* world = getGameplayWorld();
    if (!world || !world->hasTables()) {
        std::fill(out, out + count, uint64_t(0));
        return;
    }
    // What the rows of one type share, worked out again only when the type
    // changes along the list.
    const ComponentType* known = nullptr;
    bool hasRows = false;
    uint32_t base = 0;
    uint32_t rows = 0;
    double inverseSize = 0.0;
    for (uint32_t i = 0; i < count; ++i) {
        const Component* component = components[i];
        const ComponentType* type = component ? component->type() : nullptr;
        if (type != known) {
            known = type;
            // The index is checked against the table's size before the table is read, and a
            // negative base means the type has no rows.
            hasRows = type && type->hasWorldTables() && type->mTypeIndex < world->mBaseSlotCount &&
                      world->mpBaseSlots[type->mTypeIndex] >= 0;
            if (hasRows) {
                base = uint32_t(world->mpBaseSlots[type->mTypeIndex]);
                // Clips the type's rows to the end of the world tables: base 100, capacity 64 and
                // 130 slots leave 30 rows. Testing the base first keeps the unsigned subtraction
                // from wrapping.
                rows = base < world->mSlotCount ? std::min(type->capacity(), world->mSlotCount - base) : 0;
                inverseSize = 1.0 / double(type->mElementSize);
            }
        }
        if (!hasRows) {
            out[i] = 0;
            continue;
        }
        // The pool slot by a multiplication, checked, instead of a
        // division per component; the division only for what does not sit
        // exactly on a slot.
        const int64_t offset = reinterpret_cast<const uint8_t*>(component) - type->mpPool;
        if (offset >= int64_t(rows) * type->mElementSize) {
            out[i] = 0;
            continue;
        }
        // Adding 0.5 rounds to the nearest slot, so a product just under a whole number is not cut
        // down. With elements of 48 bytes, offset 144 gives slot 3 and 3 * 48 matches. Offset 150
        // also gives 3, but 144 is not 150, so slotOf decides.
        uint32_t slot = offset >= 0 ? uint32_t(double(offset) * inverseSize + 0.5) : 0;
        if (offset < 0 || int64_t(slot) * type->mElementSize != offset)
            slot = type->slotOf(component);
        // This check also covers a slot that came from slotOf, keeping the read inside the type's
        // own rows.
        out[i] = slot < rows ? world->mpFlagMasks[base + slot] : 0;
    }
}

void changeWorldFlags(const Component* component, uint64_t mask, bool on)
{
    GameplayWorld* world;
    const int32_t row = rowOf(component, world);
    if (row < 0)
        return;
    // Bits outside the mask keep their value: with mask 0b0011, a word of 0b0110 becomes 0b0111
    // when set and 0b0100 when cleared.
    if (on)
        world->mpFlagMasks[row] |= mask;
    else
        world->mpFlagMasks[row] &= ~mask;
}

uint8_t getStateByte(const Component* component)
{
    GameplayWorld* world;
    const int32_t row = rowOf(component, world);
    return row >= 0 ? world->mpBytes[row] : 0;
}

void setStateByte(const Component* component, uint8_t value)
{
    GameplayWorld* world;
    const int32_t row = rowOf(component, world);
    if (row >= 0)
        world->mpBytes[row] = value;
}

uint64_t getWorldId(const Component* component)
{
    GameplayWorld* world;
    const int32_t row = rowOf(component, world);
    if (row < 0)
        return 0;
    const uint64_t id = world->mpIds[row];
    // A row can hold an id that is not live, which reads as 0 just like having no row. The mask
    // strips the bits above the 48-bit id, so the result can be compared with other masked ids.
    return isLiveWorldId(id) ? (id & kWorldIdMask) : 0;
}

} // namespace Kiv::Gameplay
