#pragma once
// Preload sets: the meshes, compiled particle effects, animation clips and
// skeletons a level's actors will need, kept resident so that spawning an
// actor does not stall on loading. A set is described in design data (found
// by its name's hash in definition pool 0), added at once (everything loaded
// in the call) or deferred (queued and loaded a little per frame under a
// time budget), and removed again, which releases its references. Frame
// thread only.
#include "KivBase/Containers/Array.h"
#include "KivRasterizer/Meshes/MeshBinding.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kiv::Rasterizer {
struct AnimClipResource;
struct AnimSkeleton;
} // namespace Kiv::Rasterizer

namespace Kiv::Gameplay {

// The design data of a set: a pointer not read here, then four lists, each
// null-terminated, of entries whose first field is the asset's path.
struct PreloadEntry {
    const char* mpName;
};
// The design-data type a preload definition is stored as (the engine's
// preload group record).
constexpr const char* kPreloadTypeName = "PreloadGroup";
struct PreloadDefinition {
    const void* mpUnused;
    const PreloadEntry* const* mpEffects;
    const PreloadEntry* const* mpMeshes;
    const PreloadEntry* const* mpClips;
    const PreloadEntry* const* mpSkeletons;
};

enum class PreloadKind : uint8_t { Mesh = 0, Effect = 1, Clip = 2, Skeleton = 3 };

struct PreloadSet {
    static constexpr uint32_t kListCapacity = 64;
    static constexpr uint32_t kPendingCapacity = 256;

    struct Mesh {
        std::string mName;
        std::unique_ptr<Kiv::Rasterizer::MeshBinding> mpBinding;
    };
    struct Clip {
        std::string mName;
        Kiv::Rasterizer::AnimClipResource* mpClip;
    };
    struct Skeleton {
        std::string mName;
        Kiv::Rasterizer::AnimSkeleton* mpSkeleton;
    };
    struct Pending {
        PreloadKind mKind;
        std::string mName;
    };

    std::string mName;
    Kiv::Base::Array<Mesh> mMeshes;
    Kiv::Base::Array<Clip> mClips;
    Kiv::Base::Array<Skeleton> mSkeletons;
    Kiv::Base::Array<Pending> mPending; // worked last in, first out
    Kiv::Base::Array<std::string> mEffects;
};

// The process's sets, in one list.
struct PreloadSets {
    // Room for the sets the client world's start expects (it reserves 4).
    static void reserve(uint32_t count);
    static uint32_t reserved();

    // Nothing for a name already added or without a definition of the
    // preload type.
    static void add(const char* name, bool deferred);
    // The same with the definition at hand.
    static void add(const char* name, const PreloadDefinition& definition, bool deferred);
    // Loads queued entries, set by set, until the time since the call began
    // exceeds the budget (one at least while any is pending). True when
    // nothing is pending any more.
    static bool process(double budgetSeconds);
    // Releases the set and moves the last set into its place; nothing for an
    // unknown name.
    static void remove(const char* name);
    // Removes every set, first to last, then drops all registered effect
    // data of the particle system.
    static void clear();
    static Kiv::Base::Array<std::string> listNames();

    static uint32_t count();
    // The set of that name, or null.
    static const PreloadSet* find(const char* name);
    static uint32_t pendingCount();
};

} // namespace Kiv::Gameplay
