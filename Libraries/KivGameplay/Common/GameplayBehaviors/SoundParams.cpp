/*
 * Holds the settings of a sound and picks which event, if any, a play request should use. Setters
 * fill the record and return it for chaining, while its global parameters sit in a hand-managed
 * growing array. chooseSoundEvent then reads the record without changing it: it rolls the play
 * chance first, and only then draws from a named definition or from the record's own paths.
 */
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"

#include <cstring>
#include <utility>

namespace Kiv::Gameplay {

// ---- Parameter lists ---------------------------------------------------------

SoundParameterList::~SoundParameterList() { release(); }

// Resets the pointer and both counts along with the free, so the list can be filled again and a
// second release finds no old array.
void SoundParameterList::release()
{
    Kiv::Base::memFreeArray(mpItems);
    mpItems = nullptr;
    mCount = 0;
    mCapacity = 0;
}

// The assignment releases the current array first, so the members must already hold their empty
// defaults when this body runs.
SoundParameterList::SoundParameterList(const SoundParameterList& other) { *this = other; }

SoundParameterList& SoundParameterList::operator=(const SoundParameterList& other)
{
    if (this == &other)
        return *this;
    release();
    if (!other.mCount)
        return *this;
    // The old items are gone by now, so a failed allocation leaves an empty list. Capacity is set
    // to the exact count, and the next add has to grow.
    mpItems = static_cast<SoundParameter*>(Kiv::Base::memAllocArray(other.mCount * sizeof(SoundParameter)));
    if (!mpItems) {
        KIV_LOG(Kiv::Base::kLogError, "Sound parameters: no memory to copy %u items", other.mCount);
        return *this;
    }
    std::memcpy(mpItems, other.mpItems, other.mCount * sizeof(SoundParameter));
    mCount = other.mCount;
    mCapacity = other.mCount;
    return *this;
}

SoundParameterList::SoundParameterList(SoundParameterList&& other) noexcept
    : mpItems(std::exchange(other.mpItems, nullptr)), mCount(std::exchange(other.mCount, 0)),
      mCapacity(std::exchange(other.mCapacity, 0))
{
}

SoundParameterList& SoundParameterList::operator=(SoundParameterList&& other) noexcept
{
    if (this != &other) {
        release();
        mpItems = std::exchange(other.mpItems, nullptr);
        mCount = std::exchange(other.mCount, 0);
        mCapacity = std::exchange(other.mCapacity, 0);
    }
    return *this;
}

bool SoundParameterList::add(const char* name, float value)
{
    if (mCount == mCapacity) {
        // Doubles, but by at least one item, which gets an empty list started: capacities run 0,
        // 1, 2, 4, 8.
        const uint32_t capacity = mCapacity * 2 > mCount + 1 ? mCapacity * 2 : mCount + 1;
        auto* items = static_cast<SoundParameter*>(Kiv::Base::memAllocArray(capacity * sizeof(SoundParameter)));
        if (!items) {
            KIV_LOG(Kiv::Base::kLogError, "Sound parameters: no memory for %u items", capacity);
            return false;
        }
        if (mCount)
            std::memcpy(items, mpItems, mCount * sizeof(SoundParameter));
        // The old array is freed only after its items are copied, so a failed allocation above
        // returns false with the list unchanged.
        Kiv::Base::memFreeArray(mpItems);
        mpItems = items;
        mCapacity = capacity;
    }
    mpItems[mCount++] = {name, value};
    return true;
}

// ---- Record ------------------------------------------------------------------

SoundParams& SoundParams::setFMODEventPath(const char* path)
{
    mpEventPaths[0] = path;
    // Sets the path count to 1 and keeps the bits outside the count mask, so later choices read
    // only slot 0.
    mFlags = uint8_t((mFlags & ~kSoundPathCountMask) | 1);
    return *this;
}

SoundParams& SoundParams::setStationary()
{
    mFlags = uint8_t(mFlags & ~kSoundFollow);
    return *this;
}

SoundParams& SoundParams::addGlobalParameter(const char* name, float value)
{
    mGlobalParameters.add(name, value);
    return *this;
}

SoundParams& SoundParams::setStopAtFinish()
{
    mbStopAtFinish = 1;
    return *this;
}

// ---- Event choice ------------------------------------------------------------

namespace {

// Without a random source every draw is 0: the chance roll then passes and the first entry or path
// is taken.
uint32_t draw(SoundRandomSource random) { return static_cast<uint32_t>(random ? random() : 0); }

bool hasText(const char* text) { return text && *text; }

} // namespace

SoundChoice chooseSoundEvent(const SoundParams& params, const SoundDefinitionLookup* definitions,
                             SoundRandomSource random)
{
    SoundChoice choice;
    choice.mVolume = params.mVolume;
    choice.mbFollow = (params.mFlags & kSoundFollow) != 0;

    // Plays when the chance is at least the roll of 0 to 255: 255 always passes, 127 passes for
    // 128 of 256 rolls, and 0 still passes on a roll of 0. A refusal returns the volume and follow
    // flag without an event.
    if (params.mPlayChance < draw(random) % 256)
        return choice;

    const char* event = nullptr;
    if (params.mpDefinitionName) {
        SoundDefinitionView definition;
        // A definition name takes precedence over the paths, and one that is not found ends the
        // choice without falling back to them.
        if (!definitions || !definitions->find(Kiv::Base::hashFnv1a(params.mpDefinitionName), definition))
            return choice;
        if (definition.mEntryCount && definition.mpEntries)
            event = definition.mpEntries[draw(random) % definition.mEntryCount];
        else
            event = definition.mpEvent;
    } else {
        // Counts above the five paths read only the five.
        uint32_t count = params.pathCount();
        if (count > SoundParams::kMaxEventPaths)
            count = SoundParams::kMaxEventPaths;
        // Also keeps the remainder below from dividing by zero.
        if (!count)
            return choice;
        event = params.mpEventPaths[draw(random) % count];
    }
    if (hasText(event))
        choice.mpEvent = event;
    return choice;
}

} // namespace Kiv::Gameplay
