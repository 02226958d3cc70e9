/*
 * Turns a list of test buffs into one blob of design data and hands it to definition pool 0. The
 * image is laid out as fixed-size records, then the names, padding to eight bytes and the pointer
 * list. Pointers stay zero in the image; a patch gives each one as a pair of offsets, the slot and
 * what it points at.
 */
#include "Testing/Scenarios/BuffDescriptors.h"

#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivRTTI/Data/DefinitionPool.h"
#include "Testing/BlobWriter.h"
#include "KivBase/Hash/Fnv1a.h"


#include <cstddef>
#include <cstring>

namespace Kiv::Testing {

std::string buffDescriptorBlob(const std::vector<TestBuff>& buffs)
{
    using Kiv::Gameplay::BuffDescriptor;
    constexpr uint32_t kRecordSize = sizeof(BuffDescriptor);
    std::string image;
    std::vector<BlobWriter::Patch> patches;
    // Offsets rather than pointers, since the string may move its bytes whenever it grows.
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
        std::memcpy(&image[at + offsetof(BuffDescriptor, mSettings) + 2], &buff.defaultDuration,
                    sizeof(buff.defaultDuration));
    }
    for (size_t i = 0; i < buffs.size(); ++i) {
        const auto name = static_cast<uint32_t>(image.size());
        image.append(buffs[i].name);
        image.push_back('\0');
        // The name pointer is the record's first field, so the record's own offset is the slot to
        // patch.
        patches.push_back({records[i], name});
    }
    // The list's slots are eight bytes wide: an image of 45 bytes is padded to 48.
    while (image.size() % 8)
        image.push_back('\0');
    const auto list = static_cast<uint32_t>(image.size());
    // One slot more than there are buffs: no patch fills the last, so it stays zero, even for an
    // empty input.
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
    // Answers false when the world has no pools or no pool 0.
    const std::string blob = buffDescriptorBlob(buffs);
    Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    Kiv::Gameplay::DefinitionPool* pool = pools ? pools->pool(0) : nullptr;
    return pool && pool->loadBlob(blob.data(), blob.size());
}

} // namespace Kiv::Testing
