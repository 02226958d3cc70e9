/*
 * Finds hero definitions by walking a null-terminated pointer list that is fetched from the
 * definition pools on each call. Fields are read from the definitions' bytes at fixed offsets, so
 * every accessor depends on those offsets matching the data. Searches return the first match, as a
 * pointer to the definition itself and not a copy.
 */
#include "Common/Models/HeroList.h"

#include "Common/Helpers/GameRandom.h"
#include "Common/Models/DefaultPoolInitializer.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"

#include <cstring>
#include <vector>

namespace Kiv::Solvane {

namespace {

const void* const* heroList()
{
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    if (!pools)
        return nullptr;
    return static_cast<const void* const*>(
        pools->find(int32_t(DefaultPoolInitializer::defaultPoolIndex()), HeroList::kHeroListSymbol, nullptr));
}

const char* textAt(const void* hero, uint32_t offset)
{
    const char* text = nullptr;
    // memcpy reads the stored pointer without needing the address to be aligned or typed. A null
    // hero gives a null text.
    if (hero)
        std::memcpy(&text, static_cast<const uint8_t*>(hero) + offset, sizeof(text));
    return text;
}

} // namespace

const char* HeroList::nameOf(const void* hero)
{
    return textAt(hero, kNameOffset);
}

const char* HeroList::idOf(const void* hero)
{
    return textAt(hero, kIdOffset);
}

const char* HeroList::portraitAtlasOf(const void* hero) { return textAt(hero, SkinGearDefLayout::kPortraitAtlas); }

const char* HeroList::portraitImageOf(const void* hero) { return textAt(hero, SkinGearDefLayout::kPortraitImage); }

int32_t HeroList::heroIndexOf(const void* hero)
{
    int32_t index = 0;
    if (hero)
        std::memcpy(&index, static_cast<const uint8_t*>(hero) + SkinGearDefLayout::kHero, sizeof index);
    // A null hero gives 0, the same as a hero whose index is 0.
    return index;
}

const void* HeroList::pickRandom()
{
    const void* const* list = heroList();
    if (!list)
        return nullptr;
    std::vector<const void*> flagged;
    for (const void* const* entry = list; *entry; ++entry)
        if (static_cast<const uint8_t*>(*entry)[kPickableOffset])
            flagged.push_back(*entry);
    // Must come before the pick, which needs a count of at least 1 for its modulo.
    if (flagged.empty())
        return nullptr;
    return flagged[size_t(GameRandom::pick(int(flagged.size())))];
}

const void* HeroList::first()
{
    const void* const* list = heroList();
    // An empty list still holds its terminator, so reading the first entry is valid and gives
    // null.
    return list ? *list : nullptr;
}

const void* HeroList::findByName(const char* name)
{
    const void* const* list = heroList();
    if (!list || !name)
        return nullptr;
    for (const void* const* entry = list; *entry; ++entry) {
        const char* heroName = nameOf(*entry);
        // Heroes without a name are passed over, since strcmp needs two real strings.
        if (heroName && std::strcmp(heroName, name) == 0)
            return *entry;
    }
    return nullptr;
}

const void* HeroList::findBySymbol(const uint32_t* symbol)
{
    const void* const* list = heroList();
    if (!list || !symbol)
        return nullptr;
    for (const void* const* entry = list; *entry; ++entry) {
        const char* id = idOf(*entry);
        // Hashes are computed anew for each entry on each call, so the cost grows with the list
        // and the id lengths.
        if ((id ? Kiv::Base::hashFnv1a(id) : 0u) == *symbol)
            return *entry;
    }
    return nullptr;
}

} // namespace Kiv::Solvane
