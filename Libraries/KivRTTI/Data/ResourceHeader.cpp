#include "KivRTTI/Data/ResourceHeader.h"

#include "KivBase/Hash/Lookup2.h"
#include "KivRTTI/Data/KeyTables.h"

#include <bit>
#include <cstring>

namespace Kiv::DataMgr {

// Headers are copied from the files and read field by field.
static_assert(std::endian::native == std::endian::little);

void ResourceHeader::keyFor(uint32_t& keyWord, uint32_t& seed) const
{
    if (!isScrambled()) {
        keyWord = 0;
        seed = 0;
        return;
    }
    const uint32_t key = RecordKeyTable[keyChoice()];
    const uint8_t keyBytes[4] = {uint8_t(key), uint8_t(key >> 8), uint8_t(key >> 16), uint8_t(key >> 24)};
    const uint32_t mixed = Kiv::Base::hashLookup2(keyBytes, 4, key);
    keyWord = mixed;
    seed = mixed ^ storedSize;
}

void ResourceHeader::reset()
{
    std::memset(this, 0, sizeof *this);
    magic = kMagic;
}

} // namespace Kiv::DataMgr
