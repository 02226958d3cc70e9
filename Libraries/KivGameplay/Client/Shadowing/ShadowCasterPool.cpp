/*
 * Keeps a fixed array of shadow casters and lends them to lights, so that a light can keep its
 * caster from frame to frame. The first kLargeShadowCasterEntries slots serve large maps and the
 * rest serve smaller ones. Acquiring a caster sets its age to 0 and ageing adds 1, so age 0 marks
 * an entry taken since the last ageing, which the search does not give to another light. The pool
 * owns its casters; callers only borrow the pointer.
 */
#include "KivGameplay/Client/Shadowing/ShadowCasterPool.h"

#include "KivGameplay/Client/Shadowing/ShadowCasters.h"
#include "KivGameplay/Client/Shadowing/ShadowingTechniques.h"

#include <algorithm>

namespace Kiv::Gameplay {

namespace {

constexpr uint32_t kSmallestMap = 16;
constexpr uint32_t kLargestMap = 4096;

ShadowCasterEntry gPool[kShadowCasterPoolSize];

// Deleting a null caster does nothing, so empty entries can be reset too.
void resetEntry(ShadowCasterEntry& entry)
{
    delete entry.mpCaster;
    entry = ShadowCasterEntry{};
}

// The entries first ... last in the order of the rules: the light's own or
// a free matching caster (an own one that no longer matches is made
// again), an empty entry, the oldest matching caster, the oldest caster.
ShadowCasterEntry* searchEntries(int32_t first, int32_t last, int32_t lightId, const ShadowSettings& settings,
                                 int32_t sizeShift)
{
    for (int32_t i = first; i <= last; ++i) {
        ShadowCasterEntry& entry = gPool[i];
        if (!entry.mpCaster)
            continue;
        if ((entry.mLightId == -1 || entry.mLightId == lightId) && entry.mpCaster->matches(settings, sizeShift))
            return &entry;
        // Remade in place, so the light does not leave a stale caster behind and take a second
        // entry.
        if (entry.mLightId == lightId) {
            resetEntry(entry);
            entry.mpCaster = createShadowCaster(settings, sizeShift);
            return &entry;
        }
    }
    for (int32_t i = first; i <= last; ++i) {
        if (!gPool[i].mpCaster) {
            gPool[i].mpCaster = createShadowCaster(settings, sizeShift);
            return &gPool[i];
        }
    }
    ShadowCasterEntry* best = nullptr;
    for (int32_t i = first; i <= last; ++i) {
        ShadowCasterEntry& entry = gPool[i];
        // Every entry holds a caster by now, since an empty one would have been returned above.
        if (entry.mpCaster->isTransient() || entry.mAge < 1 || !entry.mpCaster->matches(settings, sizeShift))
            continue;
        if (!best || entry.mAge >= best->mAge)
            best = &entry;
    }
    if (best)
        return best;
    // Starting at 1 keeps entries of age 0 out of reach. On equal ages the later entry wins.
    int32_t oldest = 1;
    for (int32_t i = first; i <= last; ++i) {
        ShadowCasterEntry& entry = gPool[i];
        if (entry.mpCaster->isTransient() || entry.mAge < oldest)
            continue;
        oldest = entry.mAge;
        best = &entry;
    }
    if (best)
        best->mpCaster->invalidate();
    return best;
}

} // namespace

// Technique 2 with the depth map allowed gives the variance kind, with a map if shadows are
// dynamic. Without the depth map, only static shadows get a caster.
int32_t decodeShadowKind(const ShadowSettings& settings)
{
    const bool dynamic = settings.mDynamicShadows != 0;
    const bool depthAllowed = settings.mDepthMapAllowed == 1;
    switch (settings.mTechnique) {
    case 0:
        return depthAllowed && dynamic ? kShadowKindDepth : kShadowKindNone;
    case 2:
        if (depthAllowed)
            return dynamic ? kShadowKindVarianceWithMap : kShadowKindVariance;
        return dynamic ? kShadowKindNone : kShadowKindVariance;
    default:
        return kShadowKindNone;
    }
}

// Index 0 is the variance map, others the depth map. A base of 1024 gives 2048 for shift 1, 512
// for shift -1, and 4096 for shift 3, where 8192 is clamped. A base of 0 ends at 16.
uint32_t shadowMapSize(const ShadowSettings& settings, int32_t index, int32_t sizeShift)
{
    const uint64_t base = index == 0 ? settings.mVarianceMapSize : settings.mDepthMapSize;
    // Shifts past the clamp give the clamp; they are not shifted by more
    // than the width of the value.
    uint64_t size = base;
    if (sizeShift >= 0)
        size = sizeShift >= 32 ? (base ? kLargestMap : 0) : base << sizeShift;
    else
        size = sizeShift <= -32 ? 0 : base >> -sizeShift;
    return uint32_t(std::clamp<uint64_t>(size, kSmallestMap, kLargestMap));
}

ShadowCaster* acquireShadowCaster(uint32_t lightId, const ShadowSettings& settings, int32_t sizeShift)
{
    // Settings that allow no caster kind get none: a caster made for them
    // would match nothing and be made again every frame.
    if (decodeShadowKind(settings) == kShadowKindNone)
        return nullptr;
    const int32_t id = int32_t(lightId);
    ShadowCasterEntry* entry = nullptr;
    if (shadowMapSize(settings, 0, sizeShift) >= kLargeShadowMapSize ||
        shadowMapSize(settings, 1, sizeShift) >= kLargeShadowMapSize) {
        entry = searchEntries(0, kLargeShadowCasterEntries - 1, id, settings, sizeShift);
        // When the large entries are all taken, the light gets a map of half the size from the
        // other range.
        if (!entry)
            entry = searchEntries(kLargeShadowCasterEntries, kShadowCasterPoolSize - 1, id, settings, sizeShift - 1);
    } else {
        entry = searchEntries(kLargeShadowCasterEntries, kShadowCasterPoolSize - 1, id, settings, sizeShift);
    }
    if (!entry)
        return nullptr;
    entry->mLightId = id;
    entry->mAge = 0;
    if (!entry->mpCaster->isTransient())
        entry->mpCaster->setLightId(lightId);
    return entry->mpCaster;
}

// Casters that are not transient keep their light id, so the same light finds its own again. Other
// entries become free.
void ageShadowCasterPool()
{
    for (ShadowCasterEntry& entry : gPool) {
        if (!entry.mpCaster || entry.mpCaster->isTransient())
            entry.mLightId = -1;
        entry.mAge += 1;
    }
}

void clearShadowCasterPool()
{
    if (!shadowsSupported())
        return;
    resetShadowBindings();
    for (ShadowCasterEntry& entry : gPool)
        resetEntry(entry);
}

void destroyShadowCasterPool()
{
    // Bindings are reset before the casters they may refer to are deleted. Unlike clearing, this
    // runs even where shadows are unsupported and releases resources first.
    resetShadowBindings();
    for (ShadowCasterEntry& entry : gPool) {
        if (entry.mpCaster)
            entry.mpCaster->releaseResources();
        resetEntry(entry);
    }
}

bool shadowCasterPoolEnabled() { return shadowsSupported(); }

const ShadowCasterEntry& shadowCasterEntry(int32_t index)
{
    // An index out of range answers entry 0.
    return gPool[index >= 0 && index < kShadowCasterPoolSize ? index : 0];
}

} // namespace Kiv::Gameplay
