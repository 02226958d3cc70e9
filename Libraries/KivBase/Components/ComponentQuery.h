#pragma once
// Filters over the world tables: by type, id, tag, flag mask, parent, byte
// range and a callback, scanning the world slots (or the children of one
// parent) with a cursor that lets a scan continue where it stopped.
#include <cstdint>

namespace Kiv::Gameplay {

class Component;

enum : uint16_t {
    kQueryType = 0x1,        // only the query's type
    kQueryId = 0x2,          // low 48 bits of the id equal
    kQueryTag = 0x4,         // tag equal
    kQueryMaskAny = 0x8,     // a bit under the mask agrees with the value
    kQueryMaskEqual = 0x10,  // flag mask AND mask equals the value
    kQueryParent = 0x20,     // parent equal
    kQueryByteRange = 0x40,  // minimum <= byte <= maximum
    kQueryFilter = 0x80,     // the filter callback accepts
    kQueryChildren = 0x100,  // with kQueryParent: scan the parent's children
};

// All zero for a fresh scan.
struct QueryCursor {
    uint32_t mPosition;
    int32_t mEnd;
    Component* mpNode; // child mode: the last child visited
    uint8_t mbDone;
};

class ComponentQuery {
public:
    using Filter = bool (*)(const ComponentQuery* query, Component* component);

    // Everything zero; the caller ORs in the flags it wants.
    ComponentQuery();

    // Up to `maximum` matches from where the cursor stands; the cursor moves
    // on and is done once the scan reached its end.
    uint32_t run(Component** out, uint32_t maximum, QueryCursor& cursor) const;
    // The same with a fresh cursor.
    uint32_t collect(Component** out, uint32_t maximum) const;
    Component* first() const;
    // Matches over the whole scan.
    uint32_t count() const;
    // The tests of flags 0x1 to 0x40 and liveness on one component (no
    // filter callback); false for types without world tables.
    bool matches(const Component* component) const;

    uintptr_t mContext[2];
    Filter mpFilter;
    uint64_t mId;
    uint32_t mTypeIndex;
    uint32_t mTag;
    uint64_t mValue;
    uint64_t mMask;
    uint8_t mByteMin;
    uint8_t mByteMax;
    Component* mpParent;
    uint16_t mFlags;

private:
    bool slotMatches(uint32_t worldSlot) const;
    bool childMatches(Component* child) const;
    uint32_t scanSlots(Component** out, uint32_t maximum, QueryCursor& cursor) const;
    uint32_t scanChildren(Component** out, uint32_t maximum, QueryCursor& cursor) const;
    bool childMode() const { return (mFlags & (kQueryChildren | kQueryParent)) == (kQueryChildren | kQueryParent); }
};

} // namespace Kiv::Gameplay
