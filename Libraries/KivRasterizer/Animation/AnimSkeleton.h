#pragma once
// Skeletons: bone name hashes, parents (every parent before its child) and
// model-space inverse bind transforms, loaded from skeleton files and shared
// through a process-wide cache. A skeleton turns a local pose into model
// space and into skinning matrices.
//
// Skeleton file, little-endian: u16 header word, u16 bone count B, u32 name
// hashes [B], u16 parents [B] (bone 0's is 0xFFFF), then B 48-byte bind
// transforms, each relative to its parent.
#include "KivRasterizer/Animation/AnimClip.h"

#include <cstdint>
#include <map>
#include <string>

namespace Kiv::Rasterizer {

struct AnimSkeleton {
    static constexpr uint16_t kNoBone = 0xFFFF;

    uint16_t mHeader;
    uint16_t mBoneCount;
    uint32_t* mpNameHashes;
    uint16_t* mpParents;
    AnimTransform* mpInverseBind;

    // Fills an empty skeleton from the file at the URL's hashed path. A
    // missing file, or one whose size or parents do not fit, leaves it
    // empty with a Warning (false).
    static bool load(AnimSkeleton* skeleton, const char* url);
    // Reads a skeleton from file bytes; false (the skeleton left empty) when
    // they do not hold one, `reason` saying why.
    static bool read(AnimSkeleton* skeleton, const uint8_t* bytes, uint64_t size, const char** reason);
    // Frees the arrays; the skeleton is empty afterwards.
    static void clear(AnimSkeleton* skeleton);

    // The first bone with the hash, or kNoBone.
    static uint16_t findBone(const AnimSkeleton* skeleton, uint32_t nameHash);
    // FNV-1a with each byte sign-extended; none or empty gives 0.
    static uint32_t hashBoneName(const char* name);
    // out[0] = local[0], out[i] = out[parent] composed with local[i].
    static void toModelSpace(AnimTransform* out, const AnimTransform* local, const AnimSkeleton* skeleton);
    // 16 column-major floats per bone: model[i] composed with the inverse bind.
    static void buildSkinMatrices(float* out, const AnimTransform* model, const AnimSkeleton* skeleton);
};

// The process's skeletons by name, reference counted. Frame thread only.
class AnimSkeletonCache {
public:
    // The cached skeleton with one more reference, or a new one loaded from
    // the name (an empty one when the file is missing or bad). None counts
    // as the empty name.
    static AnimSkeleton* acquire(const char* name);
    // Drops one reference; the last frees the skeleton. Skeletons the cache
    // does not hold are ignored.
    static void release(AnimSkeleton* skeleton);
    // How many skeletons are held.
    static size_t count();

    ~AnimSkeletonCache();

private:
    struct Entry {
        int32_t mRefCount;
        AnimSkeleton* mpSkeleton;
    };
    static AnimSkeletonCache& instance();

    std::map<std::string, Entry> mByName;
    std::map<const AnimSkeleton*, std::string> mNames;
};

} // namespace Kiv::Rasterizer
