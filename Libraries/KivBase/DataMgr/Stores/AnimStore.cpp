/*
 * Loads animation clips in one pass within load: read the file at its hashed path, check the
 * record header, inflate the payload if needed, then copy each item into the animation manager's
 * memory and bind it to the target resource. Nothing stays behind in the file or inflate buffer,
 * so both are freed before load returns, on the failure paths too.
 */
#include "KivBase/DataMgr/Stores/AnimStore.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/DataMgr/Job.h"
#include "KivBase/DataMgr/StoreNames.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"
#include "KivBase/Zip/Zip.h"
#include "KivRTTI/Data/ResourceHeader.h"
#include "KivRasterizer/Animation/AnimationManager.h"
#include "KivVFS/UrlText.h"

#include <cstring>

namespace Kiv::DataMgr {

namespace {

constexpr uint32_t kHeaderSize = sizeof(ResourceHeader);
constexpr uint32_t kItemHeaderSize = 12;

using Kiv::Base::readU32;

// Binds the payload's records to the resource.
void bindRecords(const char* url, const uint8_t* payload, uint32_t size, Kiv::Rasterizer::AnimationManager* manager,
                 Kiv::Rasterizer::AnimClipResource* resource)
{
    if (size < 4) {
        KIV_LOG(Kiv::Base::kLogWarning, "DataMgr: animation %s has no item count", url);
        return;
    }
    const uint32_t count = readU32(payload);
    // From here on `at` stays at or below size, so `size - at` cannot wrap. Comparing what is
    // left, rather than adding length to `at`, also keeps a huge length from overflowing. Example:
    // a 116-byte payload with one item of 100 bytes has 112 left at 4, moves to 16, has exactly
    // 100 left and ends at 116.
    uint32_t at = 4;
    for (uint32_t item = 0; item < count; ++item) {
        if (size - at < kItemHeaderSize) {
            KIV_LOG(Kiv::Base::kLogWarning, "DataMgr: animation %s ends inside item %u of %u", url, item, count);
            return;
        }
        float duration;
        // Copied rather than cast, as items need not be aligned: a first item of 5 bytes puts the
        // second at 4 + 12 + 5 = 21.
        std::memcpy(&duration, payload + at, sizeof duration);
        const uint8_t encoding = payload[at + 4];
        const uint32_t length = readU32(payload + at + 8);
        at += kItemHeaderSize;
        if (size - at < length) {
            KIV_LOG(Kiv::Base::kLogWarning, "DataMgr: animation %s item %u of %u bytes runs past its end", url, item,
                    length);
            return;
        }
        void* block = manager->allocate(length, resource);
        if (block) {
            std::memcpy(block, payload + at, length);
            Kiv::Rasterizer::AnimClipResource::bind(resource, block, length, encoding, duration);
        }
        // Advances even when no block was had, so the next item is still read from its own start.
        at += length;
    }
}

} // namespace

const char* AnimStore::name() const { return kAnimStoreName; }

int64_t AnimStore::load(Job& job)
{
    auto* resource = reinterpret_cast<Kiv::Rasterizer::AnimClipResource*>(job.target());
    Kiv::Rasterizer::AnimationManager* manager = Kiv::Rasterizer::AnimationManager::getInstance();
    if (!resource || !manager)
        return 0;
    Kiv::Base::String hashed;
    if (!Kiv::VFS::hashedPath(job.url(), hashed))
        return 0;
    uint32_t size = 0;
    const auto* file = static_cast<const uint8_t*>(readFile(hashed.c_str(), &size));
    if (!file)
        return 0;

    ResourceHeader header{};
    if (size >= kHeaderSize)
        std::memcpy(&header, file, kHeaderSize);
    // The size test comes first, so the subtraction cannot wrap. A 40-byte file with a stored size
    // of 8 just passes: 40 - 32 = 8.
    if (size < kHeaderSize || size - kHeaderSize < header.storedSize) {
        KIV_LOG(Kiv::Base::kLogWarning, "DataMgr: animation %s of %u bytes cannot hold its record", job.url(), size);
        releaseFile(file);
        return 0;
    }
    const uint8_t* payload = file + kHeaderSize;
    uint32_t payloadSize = header.storedSize;
    uint8_t* inflated = nullptr;
    if (header.isCompressed()) {
        const uint32_t decodedSize = header.decodedSize;
        // A decoded size of 0 still asks for one byte, so that a null result means the allocation
        // failed.
        inflated = static_cast<uint8_t*>(Kiv::Base::memAllocArray(decodedSize ? decodedSize : 1));
        uint32_t length = decodedSize;
        if (!inflated || !Kiv::Base::zUncompress(inflated, length, payload, header.storedSize)) {
            KIV_LOG(Kiv::Base::kLogWarning, "DataMgr: animation %s does not inflate to %u bytes", job.url(),
                    decodedSize);
            Kiv::Base::memFreeArray(inflated);
            releaseFile(file);
            return 0;
        }
        payload = inflated;
        // Uses the length zUncompress leaves behind, not the header's figure, as the bound for the
        // items.
        payloadSize = length;
    }
    bindRecords(job.url(), payload, payloadSize, manager, resource);
    Kiv::Base::memFreeArray(inflated);
    releaseFile(file);
    return 0;
}

} // namespace Kiv::DataMgr
