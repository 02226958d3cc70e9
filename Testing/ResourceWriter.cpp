/*
 * Packs a payload into one record in a fixed order: reject a bad key choice, compress, scramble,
 * then put the header in front of the stored bytes.
 */
#include "Testing/ResourceWriter.h"

#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Zip/Zip.h"
#include "KivRTTI/Data/KeyTables.h"
#include "Testing/BlobWriter.h"

namespace Kiv::Testing {

std::string resourceRecord(const std::string& payload, const RecordOptions& options)
{
    if (options.keyChoice > 15)
        return {};
    std::string stored = payload;
    if (options.compress) {
        const uint32_t sourceLength = static_cast<uint32_t>(payload.size());
        uint32_t length = Kiv::Base::zCompressBound(sourceLength);
        stored.assign(length, '\0');
        if (!Kiv::Base::zCompress(stored.data(), length, payload.data(), sourceLength, Kiv::Base::kZDefaultLevel))
            return {};
        stored.resize(length);
    }
    // Measured after compression, because this size goes into the header and also into the second
    // scramble seed.
    const uint32_t storedSize = static_cast<uint32_t>(stored.size());
    if (options.keyChoice != 0) {
        const uint32_t key = Kiv::DataMgr::RecordKeyTable[options.keyChoice];
        const uint8_t keyBytes[4] = {uint8_t(key), uint8_t(key >> 8), uint8_t(key >> 16), uint8_t(key >> 24)};
        const uint32_t mixed = Kiv::Base::hashLookup2(keyBytes, 4, key);
        scramble(stored, mixed, mixed ^ storedSize);
    }

    std::string record = "RSC0";
    appendU32(record, storedSize);
    appendU32(record, static_cast<uint32_t>(payload.size()));
    // Compressing with key choice 3 gives 0x31. The limit of 15 above keeps the shifted choice
    // inside this one byte.
    record.push_back(static_cast<char>((options.compress ? 0x01 : 0x00) | (options.keyChoice << 4)));
    // The fields so far take 13 bytes; the resize zero-fills the rest.
    record.resize(32, '\0');
    return record + stored;
}

} // namespace Kiv::Testing
