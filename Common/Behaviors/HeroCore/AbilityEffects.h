#pragma once
// How hero abilities announce themselves and how element powers colour
// them: the five trigger buffs (a start event on apply, an end event on
// end), the fourteen hand-effect buffs (two effects on the hands while
// carried), the five element-effect controllers (sound parameter and hand
// effects of their element while an ability of their kind runs) and the
// three combo trackers. Builders for HeroCoreBuffs.cpp's table.
#include <cstdint>

namespace Kiv::Gameplay {
class CBuff;
}

namespace Kiv::Solvane::HeroCore {

// The ability kinds that announce themselves.
enum AbilityKind : uint32_t { kKindPrimary, kKindStrike, kKindTool, kKindSpecial, kKindDash, kAbilityKindCount };

// The start and end events of each kind (FNV-1a of their names), raised on
// every buff of the hero.
struct KindEvents {
    uint32_t mStart;
    uint32_t mEnd;
};
constexpr KindEvents kKindEvents[kAbilityKindCount] = {
    {0x7a8852d3, 0xdb431f06}, // primaryAttackStart, primaryAttackEnd
    {0x79a6ba47, 0x0b4e4ea2}, // finalStrikeStart, finalStrikeEnd
    {0x4604518d, 0x2b903bf4}, // toolStart, toolEnd
    {0x02de5fac, 0xa889c795}, // specialStart, specialEnd
    {0xc930ec0f, 0x9099ba9a}, // dashStart, dashEnd
};

// The seven elements in number order (number = index + 1).
enum Element : uint32_t { kWater, kFire, kZhelk, kNinja, kAstralDark, kAstralLight, kOoze, kElementCount };
struct ElementEntry {
    const char* mpWord;
    uint32_t mNumber;     // the value of the sound parameter
    const char* mpEffect; // the hand effect file
    uint32_t mColour;     // packed, red in the lowest byte
};
extern const ElementEntry kElements[kElementCount];

// The controllers' element variable: the application's first name value,
// holding the FNV-1a hash of the element word.
constexpr uint32_t kElementVariable = 0x2457f5ab;
// The element whose word hashes to the value, tested in the controllers'
// order (Water, Ooze, Fire, Zhelk, Ninja, AstralDark, AstralLight);
// kElementCount when none matches.
uint32_t matchElement(uint32_t wordHash);
// The hand effects' alpha: full 1.0; faint 0.3 (Ooze 0.2).
float handEffectAlpha(uint32_t element, bool faint);

// Builders.
template <uint32_t Kind>
void buildTriggerBuff(Kiv::Gameplay::CBuff* buff);
template <uint32_t ElementIndex, bool Faint>
void buildHandEffect(Kiv::Gameplay::CBuff* buff);
template <uint32_t Kind>
void buildEffectController(Kiv::Gameplay::CBuff* buff);
void buildComboTracker(Kiv::Gameplay::CBuff* buff);

} // namespace Kiv::Solvane::HeroCore
