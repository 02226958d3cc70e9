#pragma once
// Design records written at their registered offsets into one image, with
// their texts and lists, as a DEF0 blob for a definition pool. Symbols go
// under names or, for records the game knows only by key, under a name from
// which the loader side registers them under the key.
#include "Common/DesignData/DesignRecord.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivRTTI/Data/DefinitionPool.h"
#include "Testing/BlobWriter.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Testing {

// Records written at their offsets into one image, with their texts and
// lists, loaded into a definition pool as one blob.
class DesignImage {
public:
    // A zero-filled record, 8-byte aligned; its offset in the image.
    uint32_t record(uint32_t size)
    {
        align(8);
        const auto at = uint32_t(mImage.size());
        mImage.append(size, '\0');
        return at;
    }
    void f32(uint32_t at, float value) { std::memcpy(&mImage[at], &value, sizeof value); }
    void i32(uint32_t at, int32_t value) { std::memcpy(&mImage[at], &value, sizeof value); }
    // The pointer field at `slot` points to a copy of the text.
    void text(uint32_t slot, const std::string& value)
    {
        const auto at = uint32_t(mImage.size());
        mImage.append(value);
        mImage.push_back('\0');
        mPatches.push_back({slot, at});
    }
    // The list field at `slot` points to the records, ended by a null.
    void list(uint32_t slot, const std::vector<uint32_t>& elements)
    {
        align(8);
        const auto at = uint32_t(mImage.size());
        mImage.append(8 * (elements.size() + 1), '\0');
        for (size_t i = 0; i < elements.size(); ++i)
            mPatches.push_back({at + uint32_t(8 * i), elements[i]});
        mPatches.push_back({slot, at});
    }
    // A null-terminated array of pointers to the records, as a named list
    // of the definitions source lays it out; its offset.
    uint32_t array(const std::vector<uint32_t>& elements)
    {
        align(8);
        const auto at = uint32_t(mImage.size());
        mImage.append(8 * (elements.size() + 1), '\0');
        for (size_t i = 0; i < elements.size(); ++i)
            mPatches.push_back({at + uint32_t(8 * i), elements[i]});
        return at;
    }
    // A list of text entries, each naming one of `names`.
    void names(uint32_t slot, const std::vector<std::string>& names)
    {
        std::vector<uint32_t> entries;
        for (const std::string& name : names) {
            entries.push_back(record(8));
            text(entries.back(), name);
        }
        list(slot, entries);
    }
    void symbol(uint32_t at, const std::string& type, const std::string& name)
    {
        mSymbols.push_back({at, type, name, 0});
    }
    // A symbol known only by its key.
    void keyed(uint32_t at, const std::string& type, uint32_t key)
    {
        mSymbols.push_back({at, type, keyedName(key), key});
    }

    // The DEF0 blob of the image, its patches and its symbols; a keyed
    // symbol goes under keyedName(key).
    std::string blob() const
    {
        BlobWriter writer;
        writer.addImage(mImage);
        writer.addPatches(mPatches);
        for (const Symbol& symbol : mSymbols)
            writer.addSymbol(symbol.mAt, BlobWriter::typeHash(symbol.mType), symbol.mName);
        return writer.bytes();
    }

    // Loads the blob into the pool and registers the keyed symbols under
    // their keys.
    bool load(int32_t poolIndex = 0) const
    {
        Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
        Kiv::Gameplay::DefinitionPool* pool = pools ? pools->pool(poolIndex) : nullptr;
        const std::string bytes = blob();
        if (!pool || !pool->loadBlob(bytes.data(), bytes.size()))
            return false;
        for (const Symbol& symbol : mSymbols)
            if (symbol.mKey && !registerKeyed(*pool, symbol.mKey))
                return false;
        return true;
    }

    // The name under which a keyed symbol travels in the blob.
    static std::string keyedName(uint32_t key) { return "Keyed_" + std::to_string(key); }
    // Registers the object named keyedName(key) under the key; false when
    // the pool has no such object or no room.
    static bool registerKeyed(Kiv::Gameplay::DefinitionPool& pool, uint32_t key)
    {
        const Kiv::RTTI::TypeInfo* type = nullptr;
        void* object = pool.findByName(keyedName(key).c_str(), &type);
        return object && pool.registerSymbolHash(key, object, type) != Kiv::Gameplay::DefinitionPool::kNoIndex;
    }

private:
    struct Symbol {
        uint32_t mAt;
        std::string mType;
        std::string mName;
        uint32_t mKey;
    };

    void align(uint32_t alignment)
    {
        while (mImage.size() % alignment)
            mImage.push_back('\0');
    }

    std::string mImage;
    std::vector<BlobWriter::Patch> mPatches;
    std::vector<Symbol> mSymbols;
};

// A "PowerStats" row under its key: the given float entries from 0, the
// given int entries from 20.
inline void addPowerRow(DesignImage& image, uint32_t key, const std::vector<float>& floats,
                        const std::vector<int32_t>& ints = {})
{
    const uint32_t row = image.record(Kiv::Solvane::PowerStatsLayout::kSize);
    for (size_t i = 0; i < floats.size(); ++i)
        image.f32(row + Kiv::Solvane::PowerStatsLayout::entryOffset(uint32_t(i)), floats[i]);
    for (size_t i = 0; i < ints.size(); ++i)
        image.i32(row + Kiv::Solvane::PowerStatsLayout::entryOffset(Kiv::Solvane::PowerStatsLayout::kFirstIntEntry + uint32_t(i)), ints[i]);
    image.keyed(row, "PowerStats", key);
}

// A "PermaUpgrade" under its key with its buff name and floats.
inline void addUpgrade(DesignImage& image, uint32_t key, const std::string& buff, float bonus, float value2 = 0.0f,
                       float value3 = 0.0f)
{
    const uint32_t upgrade = image.record(Kiv::Solvane::PermaUpgradeLayout::kSize);
    image.text(upgrade + Kiv::Solvane::PermaUpgradeLayout::kBuffName, buff);
    image.f32(upgrade + Kiv::Solvane::PermaUpgradeLayout::kBonus, bonus);
    image.f32(upgrade + Kiv::Solvane::PermaUpgradeLayout::kValue2, value2);
    image.f32(upgrade + Kiv::Solvane::PermaUpgradeLayout::kValue3, value3);
    image.keyed(upgrade, "PermaUpgrade", key);
}

// 16 float entries of four groups, then 4 more: entry n holds n + 0.5.
inline std::vector<float> numberedEntries()
{
    std::vector<float> entries;
    for (int i = 0; i < 20; ++i)
        entries.push_back(float(i) + 0.5f);
    return entries;
}

} // namespace Kiv::Testing
