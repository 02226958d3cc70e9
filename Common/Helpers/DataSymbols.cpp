/*
 * Builds a fixed table of name pairs from the hero skins and answers lookups in it by plain name,
 * by symbol hash or by index. The table is made on first use and kept until the program ends, so
 * returned records stay valid, but later changes to the skin names are not picked up. Searches run
 * from the front and give the first match.
 */
#include "Common/Helpers/DataSymbols.h"

#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"

#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Solvane::DataSymbols {

namespace {

// The hero's definition name for each skin of the statics: "Skin_Hero_X"
// gives "*X*".
struct Table {
    std::vector<std::string> mSymbols;
    std::vector<std::string> mPlain;
    std::vector<SymbolRecord> mRecords;

    Table()
    {
        static const char kPrefix[] = "Skin_Hero_";
        for (uint32_t hero = 0; hero < kHeroSkinCount; ++hero) {
            const std::string& skin = GameStatics::heroSkin(hero);
            // A skin without the prefix gets no record, so a record's index need not equal the
            // hero's.
            if (skin.rfind(kPrefix, 0) != 0)
                continue;
            mPlain.push_back(skin);
            mSymbols.push_back("*" + skin.substr(sizeof(kPrefix) - 1) + "*");
        }
        // The records point into the strings, so they are made only once both vectors are full:
        // growth could move the strings and leave those pointers dangling.
        for (size_t i = 0; i < mPlain.size(); ++i)
            mRecords.push_back({mSymbols[i].c_str(), mPlain[i].c_str()});
    }
};

const Table& table()
{
    static const Table sTable;
    return sTable;
}

} // namespace

const SymbolRecord* findByName(const char* name)
{
    if (!name)
        return nullptr;
    for (const SymbolRecord& record : table().mRecords) {
        if (std::strcmp(record.mpPlainName, name) == 0)
            return &record;
    }
    return nullptr;
}

const SymbolRecord* findBySymbolHash(uint32_t symbolHash)
{
    for (const SymbolRecord& record : table().mRecords) {
        if (record.mpSymbolName && Kiv::Base::hashFnv1a(record.mpSymbolName) == symbolHash)
            return &record;
    }
    return nullptr;
}

uint32_t recordCount() { return uint32_t(table().mRecords.size()); }

const SymbolRecord* recordAt(uint32_t index)
{
    return index < table().mRecords.size() ? &table().mRecords[index] : nullptr;
}

} // namespace Kiv::Solvane::DataSymbols
