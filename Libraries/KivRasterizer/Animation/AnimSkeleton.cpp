#include "KivRasterizer/Animation/AnimSkeleton.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/OpenMode.h"
#include "KivVFS/UrlText.h"

#include <cstring>

namespace Kiv::Rasterizer {

namespace {

constexpr uint64_t kFileHeaderBytes = 4;
constexpr uint64_t kBoneBytes = 4 + 2 + sizeof(AnimTransform);

// The bytes of a whole file, or null.
const void* readWhole(const char* url, uint64_t* size)
{
    Kiv::Base::String hashed;
    if (!url || !Kiv::VFS::hashedPath(url, hashed))
        return nullptr;
    const int32_t handle = Kiv::VFS::openFile(hashed.c_str(), Kiv::VFS::OpenMode::Read);
    if (handle <= 0)
        return nullptr;
    const void* buffer = nullptr;
    *size = Kiv::VFS::readAll(handle, buffer);
    Kiv::VFS::closeFile(handle);
    return *size ? buffer : nullptr;
}

} // namespace

bool AnimSkeleton::read(AnimSkeleton* skeleton, const uint8_t* bytes, uint64_t size, const char** reason)
{
    clear(skeleton);
    auto fail = [reason](const char* why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (!bytes || size < kFileHeaderBytes)
        return fail("no room for its header");
    const uint16_t count = Kiv::Base::readU16(bytes + 2);
    if (size < kFileHeaderBytes + kBoneBytes * count)
        return fail("fewer bytes than its bones need");
    const uint8_t* hashes = bytes + kFileHeaderBytes;
    const uint8_t* parents = hashes + 4 * uint64_t(count);
    const uint8_t* binds = parents + 2 * uint64_t(count);
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t parent = Kiv::Base::readU16(parents + 2 * i);
        if (i == 0 ? parent != kNoBone : parent >= i)
            return fail(i == 0 ? "a root with a parent" : "a parent that does not come before its bone");
    }
    skeleton->mHeader = Kiv::Base::readU16(bytes);
    skeleton->mBoneCount = count;
    if (count == 0)
        return true;
    skeleton->mpNameHashes = static_cast<uint32_t*>(Kiv::Base::memAllocArray(sizeof(uint32_t) * count));
    skeleton->mpParents = static_cast<uint16_t*>(Kiv::Base::memAllocArray(sizeof(uint16_t) * count));
    skeleton->mpInverseBind = static_cast<AnimTransform*>(Kiv::Base::memAllocArray(sizeof(AnimTransform) * count));
    for (uint16_t i = 0; i < count; ++i) {
        skeleton->mpNameHashes[i] = Kiv::Base::readU32(hashes + 4 * i);
        skeleton->mpParents[i] = Kiv::Base::readU16(parents + 2 * i);
    }
    // Model-space bind transforms (parents come first), then their inverses.
    AnimTransform* bind = skeleton->mpInverseBind;
    std::memcpy(bind, binds, sizeof(AnimTransform) * count);
    for (uint16_t i = 1; i < count; ++i)
        AnimTransform::compose(&bind[i], bind[skeleton->mpParents[i]], bind[i]);
    for (uint16_t i = 0; i < count; ++i)
        AnimTransform::inverse(&bind[i], bind[i]);
    return true;
}

bool AnimSkeleton::load(AnimSkeleton* skeleton, const char* url)
{
    uint64_t size = 0;
    const void* file = readWhole(url, &size);
    if (!file) {
        clear(skeleton);
        KIV_LOG(Kiv::Base::kLogWarning, "Animation: no skeleton file %s", url ? url : "");
        return false;
    }
    const char* reason = nullptr;
    const bool ok = read(skeleton, static_cast<const uint8_t*>(file), size, &reason);
    Kiv::VFS::freeBuffer(file);
    if (!ok)
        KIV_LOG(Kiv::Base::kLogWarning, "Animation: skeleton %s of %llu bytes has %s; it stays empty", url,
                static_cast<unsigned long long>(size), reason);
    return ok;
}

void AnimSkeleton::clear(AnimSkeleton* skeleton)
{
    Kiv::Base::memFreeArray(skeleton->mpNameHashes);
    Kiv::Base::memFreeArray(skeleton->mpParents);
    Kiv::Base::memFreeArray(skeleton->mpInverseBind);
    *skeleton = AnimSkeleton{0, 0, nullptr, nullptr, nullptr};
}

uint16_t AnimSkeleton::findBone(const AnimSkeleton* skeleton, uint32_t nameHash)
{
    for (uint16_t i = 0; skeleton && i < skeleton->mBoneCount; ++i) {
        if (skeleton->mpNameHashes[i] == nameHash)
            return i;
    }
    return kNoBone;
}

uint32_t AnimSkeleton::hashBoneName(const char* name) { return Kiv::Base::hashFnv1a(name); }

void AnimSkeleton::toModelSpace(AnimTransform* out, const AnimTransform* local, const AnimSkeleton* skeleton)
{
    if (!skeleton || skeleton->mBoneCount == 0)
        return;
    out[0] = local[0];
    for (uint16_t i = 1; i < skeleton->mBoneCount; ++i)
        AnimTransform::compose(&out[i], out[skeleton->mpParents[i]], local[i]);
}

void AnimSkeleton::buildSkinMatrices(float* out, const AnimTransform* model, const AnimSkeleton* skeleton)
{
    for (uint16_t i = 0; skeleton && i < skeleton->mBoneCount; ++i) {
        AnimTransform m;
        AnimTransform::compose(&m, model[i], skeleton->mpInverseBind[i]);
        const float x = m.mRotation[0];
        const float y = m.mRotation[1];
        const float z = m.mRotation[2];
        const float w = m.mRotation[3];
        float* matrix = out + 16 * uint32_t(i);
        const float columns[3][3] = {
            {1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z), 2.0f * (x * z - w * y)},
            {2.0f * (x * y - w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + w * x)},
            {2.0f * (x * z + w * y), 2.0f * (y * z - w * x), 1.0f - 2.0f * (x * x + y * y)},
        };
        for (int c = 0; c < 3; ++c) {
            for (int r = 0; r < 3; ++r)
                matrix[4 * c + r] = columns[c][r] * m.mScale[c];
            matrix[4 * c + 3] = 0.0f;
        }
        matrix[12] = m.mTranslation[0];
        matrix[13] = m.mTranslation[1];
        matrix[14] = m.mTranslation[2];
        matrix[15] = 1.0f;
    }
}

AnimSkeletonCache& AnimSkeletonCache::instance()
{
    static AnimSkeletonCache sCache;
    return sCache;
}

AnimSkeletonCache::~AnimSkeletonCache()
{
    for (auto& [name, entry] : mByName) {
        AnimSkeleton::clear(entry.mpSkeleton);
        Kiv::Base::memFree(entry.mpSkeleton);
    }
}

AnimSkeleton* AnimSkeletonCache::acquire(const char* name)
{
    AnimSkeletonCache& cache = instance();
    const std::string key = name ? name : "";
    const auto found = cache.mByName.find(key);
    if (found != cache.mByName.end()) {
        ++found->second.mRefCount;
        return found->second.mpSkeleton;
    }
    auto* skeleton = static_cast<AnimSkeleton*>(Kiv::Base::memAlloc(sizeof(AnimSkeleton)));
    *skeleton = AnimSkeleton{0, 0, nullptr, nullptr, nullptr};
    AnimSkeleton::load(skeleton, key.c_str());
    cache.mByName.emplace(key, Entry{1, skeleton});
    cache.mNames.emplace(skeleton, key);
    return skeleton;
}

void AnimSkeletonCache::release(AnimSkeleton* skeleton)
{
    AnimSkeletonCache& cache = instance();
    const auto named = cache.mNames.find(skeleton);
    if (named == cache.mNames.end())
        return;
    const auto entry = cache.mByName.find(named->second);
    if (entry != cache.mByName.end() && --entry->second.mRefCount > 0)
        return;
    if (entry != cache.mByName.end())
        cache.mByName.erase(entry);
    cache.mNames.erase(named);
    AnimSkeleton::clear(skeleton);
    Kiv::Base::memFree(skeleton);
}

size_t AnimSkeletonCache::count() { return instance().mByName.size(); }

} // namespace Kiv::Rasterizer
