#pragma once
// The game's symbol table: records that pair a symbol name (a definition's
// name, such as "*Zevrakin*") with the plain name the menus use (such as
// "Skin_Hero_Zevrakin"). The shipped data holds no symbol records yet, so
// the table holds those of the six hero skins.
#include <cstdint>

namespace Kiv::Solvane::DataSymbols {

struct SymbolRecord {
    const char* mpSymbolName;
    const char* mpPlainName;
};

// The record whose plain name equals the text, or null (also for null).
const SymbolRecord* findByName(const char* name);
// The record whose symbol name hashes (FNV-1a) to the value, or null.
const SymbolRecord* findBySymbolHash(uint32_t symbolHash);
uint32_t recordCount();
const SymbolRecord* recordAt(uint32_t index);

} // namespace Kiv::Solvane::DataSymbols
