// Editing and searching of wide strings.
#include "KivBase/Memory/Memory.h"
#include "KivBase/Text/WString.h"

#include <algorithm>
#include <cstring>

namespace Kiv::Base {

namespace {

constexpr WUnit kEscapeUnit = '\\';

WUnit* allocUnits(uint32_t count)
{
    return static_cast<WUnit*>(memAllocArray(static_cast<size_t>(count) * sizeof(WUnit)));
}

// The ranges must not overlap. The count is tested because empty strings can have null pointers,
// which memcpy does not accept even for 0 bytes.
void copyUnits(WUnit* to, const WUnit* from, uint32_t count)
{
    if (count)
        std::memcpy(to, from, count * sizeof(WUnit));
}

} // namespace

void WString::append(const WString& other)
{
    // Read before anything changes, since `other` may be this string and its length would change
    // too.
    const uint32_t added = other.mLength;
    if (added == 0)
        return;
    const uint32_t newLength = mLength + added;
    if (mCapacity < newLength) {
        WUnit* grown = allocUnits(newLength);
        copyUnits(grown, mpUnits, mLength);
        // `other` may be this string: copy before the old storage goes.
        copyUnits(grown + mLength, other.mpUnits, added);
        if (mpUnits)
            memFreeArray(mpUnits);
        mpUnits = grown;
        mCapacity = newLength;
    } else {
        // When a string is appended to itself the source ends where the target begins, and the
        // length is still the old one here.
        std::memmove(mpUnits + mLength, other.mpUnits, added * sizeof(WUnit));
    }
    mLength = newLength;
}

bool WString::insertRange(uint32_t position, const WUnit* first, const WUnit* end)
{
    // A position equal to the length is allowed and appends.
    if (position > mLength || end < first)
        return false;
    const uint32_t count = static_cast<uint32_t>(end - first);
    if (count == 0)
        return true;

    // A range taken from this string's own storage is copied first.
    WString held;
    // The test covers the whole capacity, not just the length. Without the copy, the units would
    // be freed by the growth below or shifted by the memmove before they are read.
    if (mpUnits && first < mpUnits + mCapacity && end > mpUnits) {
        held.resetStorage(count);
        copyUnits(held.mpUnits, first, count);
        held.mLength = count;
        first = held.mpUnits;
    }

    const uint32_t newLength = mLength + count;
    if (mCapacity < newLength) {
        // Doubling keeps repeated small inserts from reallocating each time. From capacity 10 and
        // length 10, inserting 3 units gives 20, while inserting 15 gives 25.
        const uint32_t newCapacity = std::max(mCapacity * 2, newLength);
        WUnit* grown = allocUnits(newCapacity);
        copyUnits(grown, mpUnits, position);
        // Head and tail are copied around a gap of `count` units, which is filled after both
        // branches.
        copyUnits(grown + position + count, mpUnits + position, mLength - position);
        if (mpUnits)
            memFreeArray(mpUnits);
        mpUnits = grown;
        mCapacity = newCapacity;
    } else {
        // Moves the tail up to open the gap; the ranges can overlap, hence memmove.
        std::memmove(mpUnits + position + count, mpUnits + position, (mLength - position) * sizeof(WUnit));
    }
    copyUnits(mpUnits + position, first, count);
    mLength = newLength;
    return true;
}

WString WString::substring(uint32_t start, uint32_t count) const
{
    const uint64_t from = std::min<uint64_t>(start, mLength);
    // The sum is made in 64 bits. On a string of 8 units, start 5 with count UINT32_MAX gives
    // 4294967300, cut to 8; in 32 bits it would wrap to 4 and the result would be empty.
    const uint64_t to = std::min<uint64_t>(static_cast<uint64_t>(start) + count, mLength);
    WString result;
    if (to > from) {
        const uint32_t taken = static_cast<uint32_t>(to - from);
        result.resetStorage(taken);
        copyUnits(result.mpUnits, mpUnits + from, taken);
        result.mLength = taken;
    }
    return result;
}

int64_t WString::findFrom(uint32_t start, const WString& what) const
{
    const uint32_t whatLength = what.mLength;
    // Also keeps the subtraction for `last` from wrapping below zero.
    if (whatLength > mLength)
        return -1;
    const WUnit firstUnit = what.mpUnits[0];
    // The last position where the whole of `what` still fits: 10 units and a `what` of 3 give 7. A
    // start beyond it skips the loop and gives -1.
    const uint32_t last = mLength - whatLength;
    for (uint32_t i = start; i <= last; ++i) {
        // Comparing the first unit spares a memcmp call at most positions that cannot match.
        if (mpUnits[i] == firstUnit && std::memcmp(mpUnits + i, what.mpUnits, whatLength * sizeof(WUnit)) == 0)
            return i;
    }
    return -1;
}

bool WString::find(uint32_t start, const WString& what, uint32_t& position) const
{
    if (mLength == 0 || what.mLength == 0 || start >= mLength)
        return false;
    const int64_t found = findFrom(start, what);
    if (found < 0)
        return false;
    position = static_cast<uint32_t>(found);
    return true;
}

bool WString::findChar(uint32_t start, WUnit unit, int32_t& position) const
{
    for (uint32_t i = start; i < mLength; ++i) {
        if (mpUnits[i] == unit) {
            position = static_cast<int32_t>(i);
            return true;
        }
    }
    // Written on failure as well, unlike the position of find, which keeps its old value.
    position = -1;
    return false;
}

bool WString::extractBetween(uint32_t start, WUnit open, WUnit close, bool honourEscapes, WString* out,
                             uint32_t* openPosition, uint32_t* closePosition) const
{
    // Looks at one unit back only, so a unit after two backslashes counts as escaped too. The unit
    // before `start` is also seen.
    auto escaped = [this, honourEscapes](uint32_t i) { return honourEscapes && i > 0 && mpUnits[i - 1] == kEscapeUnit; };

    uint32_t openAt = start;
    while (openAt < mLength && (mpUnits[openAt] != open || escaped(openAt)))
        ++openAt;
    // Not found, or the open unit is the last one.
    if (openAt + 1 >= mLength)
        return false;

    // Starting after the open unit lets `open` and `close` be the same, as with quotes. In "a(b)c"
    // the positions are 1 and 3, and the text is the 3 - 1 - 1 = 1 unit between them.
    uint32_t closeAt = openAt + 1;
    while (closeAt < mLength && (mpUnits[closeAt] != close || escaped(closeAt)))
        ++closeAt;
    if (closeAt >= mLength)
        return false;

    // Outputs are written from here on, when both units are known to exist. If `out` is this
    // string, resizing or overwriting it would disturb the source, so the other branch builds a
    // separate string and moves it in.
    if (out && out != this) {
        const uint32_t count = closeAt - openAt - 1;
        if (out->mCapacity < count)
            out->resetStorage(count);
        copyUnits(out->mpUnits, mpUnits + openAt + 1, count);
        out->mLength = count;
    } else if (out) {
        *out = substring(openAt + 1, closeAt - openAt - 1);
    }
    if (openPosition)
        *openPosition = openAt;
    if (closePosition)
        *closePosition = closeAt;
    return true;
}

WString WString::extractBetweenCopy(uint32_t start, WUnit open, WUnit close, bool honourEscapes,
                                    uint32_t* openPosition, uint32_t* closePosition) const
{
    WString result;
    // The result flag is dropped: an empty return means either no match or nothing between the two
    // units.
    extractBetween(start, open, close, honourEscapes, &result, openPosition, closePosition);
    return result;
}

void WString::spliceExact(uint32_t position, uint32_t removed, const WString& with)
{
    // Signed 64-bit arithmetic, so that the intermediate values cannot wrap. The caller must
    // ensure that position + removed does not exceed the length.
    const int64_t newLength = static_cast<int64_t>(mLength) + with.mLength - removed;
    if (newLength < 1) {
        mLength = 0;
        return;
    }
    const uint32_t length = static_cast<uint32_t>(newLength);
    WUnit* grown = allocUnits(length);
    // Head, replacement, tail. Replacing 2 units at 1 in "abcd" with "X" copies "a", then "X",
    // then the 1 unit from index 3, giving "aXd". The old storage is freed after all three copies,
    // so earlier pointers into it become invalid.
    copyUnits(grown, mpUnits, position);
    copyUnits(grown + position, with.mpUnits, with.mLength);
    copyUnits(grown + position + with.mLength, mpUnits + position + removed, mLength - position - removed);
    if (mpUnits)
        memFreeArray(mpUnits);
    mpUnits = grown;
    mCapacity = length;
    mLength = length;
}

bool WString::replaceFirst(uint32_t start, const WString& what, const WString& with)
{
    if (mLength == 0 || what.mLength == 0 || start >= mLength)
        return false;
    const int64_t found = findFrom(start, what);
    if (found < 0)
        return false;
    // `what` needs no such copy: the search is over, and only its length is passed on, by value.
    if (&with == this) {
        const WString held(with);
        spliceExact(static_cast<uint32_t>(found), what.mLength, held);
    } else {
        spliceExact(static_cast<uint32_t>(found), what.mLength, with);
    }
    return true;
}

bool WString::replaceAll(uint32_t start, const WString& what, const WString& with)
{
    if (mLength == 0 || what.mLength == 0 || start >= mLength)
        return false;
    // The arguments must not change while this string does.
    if (&what == this || &with == this) {
        // The copies are separate objects, so the inner call does not enter this branch again.
        const WString heldWhat(what);
        const WString heldWith(with);
        return replaceAll(start, heldWhat, heldWith);
    }
    bool replaced = false;
    uint32_t from = start;
    // The length is read anew each round because the splice changes it, and the test keeps
    // findFrom's start inside the string. An empty `with` also ends, as the string shrinks each
    // time.
    while (from < mLength) {
        const int64_t found = findFrom(from, what);
        if (found < 0)
            break;
        spliceExact(static_cast<uint32_t>(found), what.mLength, with);
        replaced = true;
        // Continues behind the inserted text. Replacing "a" with "aa" in "aaa" visits 0, 2 and 4
        // and stops at 6, the new length; searching from `found` would never end.
        from = static_cast<uint32_t>(found) + with.mLength;
    }
    return replaced;
}

} // namespace Kiv::Base
