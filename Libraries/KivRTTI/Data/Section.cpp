#include "KivRTTI/Data/Section.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Log/Log.h"

namespace Kiv::DataMgr {

namespace {

constexpr uint64_t kCountOffset = 8;
constexpr uint64_t kIdsOffset = 12;
constexpr uint64_t kStartsOffset = 20;

using Kiv::Base::readU32;

} // namespace

Section findSection(const void* container, uint64_t size, uint8_t id)
{
    const auto* bytes = static_cast<const uint8_t*>(container);
    if (!bytes)
        return {nullptr, 0};
    if (size < kIdsOffset) {
        KIV_LOG(Kiv::Base::kLogWarning, "Section container of %llu bytes has no section count",
                static_cast<unsigned long long>(size));
        return {nullptr, 0};
    }
    const uint32_t count = readU32(bytes + kCountOffset);
    if (count > kMaxSections) {
        KIV_LOG(Kiv::Base::kLogWarning, "Section container counts %u sections, more than %u", count, kMaxSections);
        return {nullptr, 0};
    }
    if (count == 0)
        return {nullptr, 0};
    if (size < kStartsOffset + 4ull * count) {
        KIV_LOG(Kiv::Base::kLogWarning, "Section container of %llu bytes cannot hold its %u section starts",
                static_cast<unsigned long long>(size), count);
        return {nullptr, 0};
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (bytes[kIdsOffset + i] != id)
            continue;
        const uint64_t start = readU32(bytes + kStartsOffset + 4ull * i);
        const uint64_t end = i + 1 < count ? readU32(bytes + kStartsOffset + 4ull * (i + 1)) : size;
        if (start > size || end > size || end < start) {
            KIV_LOG(Kiv::Base::kLogWarning, "Section %u (id %u) of a %llu-byte container spans %llu to %llu", i,
                    unsigned(id), static_cast<unsigned long long>(size), static_cast<unsigned long long>(start),
                    static_cast<unsigned long long>(end));
            return {nullptr, 0};
        }
        return {bytes + start, end - start};
    }
    return {nullptr, 0};
}

} // namespace Kiv::DataMgr
