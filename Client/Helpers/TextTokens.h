#pragma once
// Texts the screens build from design data: the image reference of a
// currency's icon, and the tokens of a localised text filled in for a
// player.
#include "KivBase/Text/WString.h"

#include <cstdint>
#include <string>

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::Solvane {

// The design-data list of currency icons ("*Currencies*"), pool 0: a record
// whose first field lists, by currency, an entry holding the currency and
// the atlas and image names of its icon.
inline constexpr uint32_t kCurrencyIconListSymbol = 0x38954114u;

namespace CurrencyIconLayout {
constexpr uint32_t kList = 0; // list of VirtualCurrencyDef
constexpr uint32_t kEntrySize = 24;
constexpr uint32_t kAtlas = 8; // text
constexpr uint32_t kImage = 16; // text
} // namespace CurrencyIconLayout

// Writes "atlas:image" of the currency's icon into out and answers true;
// false, with out as it was, when there is no list, no entry of that index,
// or either name is missing or empty.
bool formatSymbolPair(uint32_t currency, std::string& out);

// The text with its tokens filled in from the null-terminated list of
// display variables (TuningDisplayVar records), read for the actor and the
// described item (its buff name and kind) from the definition pool; a
// non-empty progression template shows a token as its change to the next
// level, and a minimum level above 1 picks the first value of at least that
// level. Tokens are not filled in yet: the text comes back as it is.
Kiv::Base::WString expandTextTokens(const Kiv::Base::WString& text, const void* const* variables,
                                    const Kiv::Gameplay::CActor* actor, const char* buffName, uint32_t category,
                                    int32_t definitionPool, const Kiv::Base::WString& progressionTemplate,
                                    uint32_t minimumLevel);

} // namespace Kiv::Solvane
