#include "Testing/Scenarios/BuffDescriptors.h"

#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivRTTI/Data/DefinitionPool.h"
#include "Testing/BlobWriter.h"
#include "Testing/ShippedData.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"

#include <memory>

#include <cstddef>
#include <cstring>

namespace Kiv::Testing {

std::string buffDescriptorBlob(const std::vector<TestBuff>& buffs)
{
    using Kiv::Gameplay::BuffDescriptor;
    constexpr uint32_t kRecordSize = sizeof(BuffDescriptor);
    std::string image;
    std::vector<BlobWriter::Patch> patches;
    std::vector<uint32_t> records;
    for (const TestBuff& buff : buffs) {
        const auto at = static_cast<uint32_t>(image.size());
        records.push_back(at);
        image.append(kRecordSize, '\0');
        const int32_t mode = buff.stackingMode;
        std::memcpy(&image[at + offsetof(BuffDescriptor, mStackingMode)], &mode, sizeof(mode));
        std::memcpy(&image[at + offsetof(BuffDescriptor, mMaxStacks)], &buff.maxStacks, sizeof(buff.maxStacks));
        image[at + offsetof(BuffDescriptor, mbRemoveAtZero)] = buff.removeAtZero ? 1 : 0;
        image[at + offsetof(BuffDescriptor, mbPersistent)] = buff.persistent ? 1 : 0;
        image[at + offsetof(BuffDescriptor, mbServerExpiry)] = buff.serverExpiry ? 1 : 0;
    }
    for (size_t i = 0; i < buffs.size(); ++i) {
        const auto name = static_cast<uint32_t>(image.size());
        image.append(buffs[i].name);
        image.push_back('\0');
        patches.push_back({records[i], name});
    }
    while (image.size() % 8)
        image.push_back('\0');
    const auto list = static_cast<uint32_t>(image.size());
    image.append(8 * (buffs.size() + 1), '\0');
    for (size_t i = 0; i < buffs.size(); ++i)
        patches.push_back({list + static_cast<uint32_t>(8 * i), records[i]});

    BlobWriter writer;
    writer.addImage(image);
    writer.addPatches(patches);
    writer.addSymbol(list, BlobWriter::typeHash("Buff**"), "*AllBuffs*");
    return writer.bytes();
}

bool loadBuffDescriptors(const std::vector<TestBuff>& buffs)
{
    const std::string blob = buffDescriptorBlob(buffs);
    Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    Kiv::Gameplay::DefinitionPool* pool = pools ? pools->pool(0) : nullptr;
    return pool && pool->loadBlob(blob.data(), blob.size());
}

std::vector<TestBuff> shippedBuffs(const std::vector<std::string>& names)
{
    using Kiv::Gameplay::BuffDescriptor;
    constexpr uint32_t kPoolBytes = 4u << 20;
    struct alignas(16) Block {
        uint8_t bytes[kPoolBytes];
    };
    std::vector<TestBuff> out;
    auto memory = std::make_unique<Block>();
    Kiv::Gameplay::DefinitionPool pool;
    pool.init(kPoolBytes, memory.get());
    // Every document: each family's descriptors live in its own, and their
    // "*AllBuffs*" lists add up to one.
    const bool loaded = mountShippedData() && loadShippedDocuments(&pool, 0);
    unmountShippedData();
    const auto* all = loaded ? static_cast<const BuffDescriptor* const*>(pool.findByName("*AllBuffs*", nullptr))
                             : nullptr;
    for (const std::string& name : names) {
        const BuffDescriptor* found = nullptr;
        for (auto* const* entry = all; entry && *entry && !found; ++entry)
            if ((*entry)->mpName && name == (*entry)->mpName)
                found = *entry;
        if (!found) {
            KIV_LOG(Kiv::Base::kLogError, "ShippedData: no descriptor of %s", name.c_str());
            continue;
        }
        out.push_back({name, found->mStackingMode, found->mMaxStacks, found->mbRemoveAtZero != 0,
                       found->mbPersistent != 0, found->mbServerExpiry != 0});
    }
    return out;
}

} // namespace Kiv::Testing
