#pragma once
// Texts the screens build from design data: the image reference of a
// currency's icon, and the tokens of a localised text filled in for a
// player.
#include "Common/DesignData/DesignRecord.h"
#include "KivBase/Text/WString.h"

#include <cstddef>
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
// or either name is missing or empty. The list is the record of `listKey`
// in pool 0 (another key holds the same kind of list for the store).
bool formatSymbolPair(uint32_t currency, std::string& out, uint32_t listKey = kCurrencyIconListSymbol);

// One display variable of a description (a TuningDisplayVar record; other
// sources than 0 and 1 give 0).
namespace TextVariableLayout = TuningDisplayVarLayout;

// A display variable as the definition loader lays it out.
struct TextVariable {
    const char* mpToken;
    const char* mpLevel;
    uint32_t mSource;
    uint32_t mDefinitionKey;
    const char* mpFieldName;
    uint32_t mFormatType;
    uint32_t mStatSelector;
};
static_assert(sizeof(TextVariable) == TextVariableLayout::kSize);
static_assert(offsetof(TextVariable, mpLevel) == TextVariableLayout::kLevel);
static_assert(offsetof(TextVariable, mSource) == TextVariableLayout::kSource);
static_assert(offsetof(TextVariable, mDefinitionKey) == TextVariableLayout::kDefinitionKey);
static_assert(offsetof(TextVariable, mpFieldName) == TextVariableLayout::kFieldName);
static_assert(offsetof(TextVariable, mFormatType) == TextVariableLayout::kFormatType);
static_assert(offsetof(TextVariable, mStatSelector) == TextVariableLayout::kStatSelector);

// The 28 float fields a source-0 variable may name, by the FNV-1a of their
// names: seven quantities at four levels.
inline constexpr uint32_t kTextVariableFields[28] = {
    0x34E1A16Au, 0x35E1A2FDu, 0x32E19E44u, 0x33E19FD7u, 0xF4071598u, 0xF507172Bu, 0xF60718BEu,
    0xF7071A51u, 0xE235C963u, 0xE135C7D0u, 0xE435CC89u, 0xE335CAF6u, 0x1931BFFAu, 0x1A31C18Du,
    0x1731BCD4u, 0x1831BE67u, 0x8DA06975u, 0x8CA067E2u, 0x8BA0664Fu, 0x8AA064BCu, 0xFD642461u,
    0xFC6422CEu, 0xFB64213Bu, 0xFA641FA8u, 0x45FCF13Bu, 0x44FCEFA8u, 0x47FCF461u, 0x46FCF2CEu};

// The text with its tokens filled in from the null-terminated list of
// display variables (TextVariableLayout records; null gives the text back),
// each token's first applicable variable replacing the token's first
// occurrence. A numbered token ("[VAR1]") always applies; another applies at
// level 0 or at its own level, the level being the stacks of the named buff
// on the actor (0 for categories 10, 13 and 14). A non-empty progression
// template shows a token whose value changes at the next variable as the
// template with "[PRV]" the value and "[NXT]" the next one highlighted; a
// minimum level of 2 or more shows the first variable of at least that
// level. A source-1 variable shows the local player's permanent-upgrade
// value of its selector (-1 for a selector outside the table); a source-0
// variable whose record is missing shows 0, with a warning.
Kiv::Base::WString expandTextTokens(const Kiv::Base::WString& text, const void* const* variables,
                                    const Kiv::Gameplay::CActor* actor, const char* buffName, uint32_t category,
                                    int32_t definitionPool, const Kiv::Base::WString& progressionTemplate,
                                    uint32_t minimumLevel);

// A variable's value formatted by its format; highlighted it is wrapped in
// the colour markup "{ 255, 214, 113, 255}" ... "{\}".
Kiv::Base::WString formatNextValue(const void* variable, bool highlight, int32_t definitionPool);

// The "[VAR1]" to "[VAR4]" of an upgrade-station text from its PermaUpgrade
// record at the level shown: with the per-level flag the level's own value
// (levels 1 to 3, the fourth above) in "[VAR1]", else each of the four
// values times the level in its token. Only first occurrences change.
void expandUpgradeVariables(Kiv::Base::WString& text, const void* upgradeRecord, int32_t level);

// The "[VAR1]" of an artifact's text from its Artifact record: the base
// value plus the increment for each level above 1.
void expandArtifactVariable(Kiv::Base::WString& text, const void* artifactRecord, int32_t level);

} // namespace Kiv::Solvane
