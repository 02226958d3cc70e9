#pragma once
// The parameter record of the sound blocks ("BB_Sound2D", "BB_Sound3D",
// "SB_Sound3D", LB_Sound2D and AB_Sound3D): a sound definition's name or up
// to five event paths, volume, fade rate, play chance, flags and the
// parameters set when the sound starts. Content fills it with the setters;
// the client's sound blocks take it over and choose the event to play with
// chooseSoundEvent. Texts are kept by pointer to the content's static texts.
#include <cstdint>

namespace Kiv::Gameplay {

constexpr uint8_t kSoundPathCountMask = 0x07;  // event paths in use, 0 to 5
constexpr uint8_t kSoundRestricted = 0x08;     // skip actors whose world flag 0x100000 is clear
constexpr uint8_t kSoundCreationOption = 0x10; // handed to the sound's creation
constexpr uint8_t kSoundFollow = 0x20;         // a 3D sound moves with its actor
constexpr uint8_t kSoundForSelection = 0x40;   // play for every selected actor
constexpr uint8_t kSoundKept = 0x80;

struct SoundParameter {
    const char* mpName;
    float mValue;
};

// A growing list of parameters from the global allocator.
class SoundParameterList {
public:
    SoundParameterList() = default;
    ~SoundParameterList();
    SoundParameterList(const SoundParameterList& other);
    SoundParameterList& operator=(const SoundParameterList& other);
    // Takes the other's items; the other is left empty.
    SoundParameterList(SoundParameterList&& other) noexcept;
    SoundParameterList& operator=(SoundParameterList&& other) noexcept;

    // Grows to the larger of twice the capacity and count + 1 when full.
    // False (nothing added) when memory runs out.
    bool add(const char* name, float value);
    uint32_t count() const { return mCount; }
    uint32_t capacity() const { return mCapacity; }
    const SoundParameter& operator[](uint32_t index) const { return mpItems[index]; }

private:
    void release();

    SoundParameter* mpItems = nullptr;
    uint32_t mCount = 0;
    uint32_t mCapacity = 0;
};

struct SoundParams {
    static constexpr uint32_t kMaxEventPaths = 5;

    SoundParams() = default;
    // The form AB_Sound3D takes: with the stop-at-finish byte.
    explicit SoundParams(uint8_t stopAtFinish) : mbStopAtFinish(stopAtFinish) {}

    // The first event path, and a path count of 1.
    SoundParams& setFMODEventPath(const char* path);
    // Clears the follow flag: the sound stays where it started.
    SoundParams& setStationary();
    SoundParams& addGlobalParameter(const char* name, float value);
    SoundParams& setStopAtFinish();

    uint32_t pathCount() const { return mFlags & kSoundPathCountMask; }

    const char* mpDefinitionName = nullptr;
    const char* mpEventPaths[kMaxEventPaths] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    int32_t mUnused = -1;
    float mVolume = 1.0f;
    float mFadeRate = 0.25f; // volume per second toward a new target (3D)
    uint8_t mPlayChance = 255;
    uint8_t mFlags = kSoundFollow;
    SoundParameterList mGlobalParameters;
    SoundParameterList mEventParameters;
    uint8_t mbStopAtFinish = 0;
};

// A design-data sound definition as the event choice reads it: one event,
// or a list of entries to draw from.
struct SoundDefinitionView {
    const char* mpEvent = nullptr;
    const char* const* mpEntries = nullptr;
    uint32_t mEntryCount = 0;
};

// Finds the definition whose id is the hash; false when there is none.
class SoundDefinitionLookup {
public:
    virtual ~SoundDefinitionLookup() = default;
    virtual bool find(uint32_t id, SoundDefinitionView& out) const = 0;
};

// The gameplay random source: the platform rand's shape, 0 <= r < 2^31.
using SoundRandomSource = int (*)();

struct SoundChoice {
    const char* mpEvent = nullptr; // null: nothing plays
    float mVolume = 1.0f;
    bool mbFollow = false;
};

// The event a sound block plays: the play chance c against r = random mod
// 256 (plays when c >= r), then the definition's event or a uniform draw
// from its entries, or else a uniform draw from the event paths in use.
// Nothing plays for an empty or missing text, an unknown definition, or a
// record with neither a definition name nor a path. `definitions` may be
// null (no definition is found).
SoundChoice chooseSoundEvent(const SoundParams& params, const SoundDefinitionLookup* definitions,
                             SoundRandomSource random);

} // namespace Kiv::Gameplay
