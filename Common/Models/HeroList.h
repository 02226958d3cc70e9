#pragma once
// Lookups in the hero list of the default definition pool: a null-terminated
// list of hero definitions, each with its name text, its id text (whose
// FNV-1a hash is the hero's symbol) and the flag of heroes a random pick
// may choose.
#include "Common/DesignData/DesignRecord.h"

#include <cstdint>

namespace Kiv::Solvane {

class HeroList {
public:
    static constexpr uint32_t kHeroListSymbol = 0xaa51369d;
    // Offsets in a hero definition.
    static constexpr uint32_t kNameOffset = SkinGearDefLayout::kName;
    static constexpr uint32_t kIdOffset = SkinGearDefLayout::kId;
    static constexpr uint32_t kPickableOffset = SkinGearDefLayout::kPickable;

    // A flagged hero at random (the game's random source, modulo the number
    // of flagged heroes); null without a list or a flagged hero.
    static const void* pickRandom();
    // The list's first hero; null without a list or a hero.
    static const void* first();
    // The first hero whose name equals the text byte for byte; null for none.
    static const void* findByName(const char* name);
    // The first hero whose id text hashes to the symbol (no id text: 0);
    // null for none or a null symbol pointer.
    static const void* findBySymbol(const uint32_t* symbol);

    static const char* nameOf(const void* hero);
    static const char* idOf(const void* hero);
    // The hero's portrait: its atlas and its image (null when missing), and
    // its hero index.
    static const char* portraitAtlasOf(const void* hero);
    static const char* portraitImageOf(const void* hero);
    static int32_t heroIndexOf(const void* hero);
};

} // namespace Kiv::Solvane
