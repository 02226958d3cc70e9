#pragma once
// The game's colour palette: 49 colours, each as a packed value (red in the
// lowest byte, alpha in the highest) for presentation callbacks and as a text
// of the on-screen markup ("{ R, G, B, A}" opens a span in that colour). A
// 50th text, "{\}", closes a span and has no packed twin. Several entries
// share a value and still keep their own places.
#include <cstdint>

namespace Kiv::Base {
class WString;
}

namespace Kiv::Solvane::Palette {

constexpr uint32_t pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }

constexpr uint32_t kColorCount = 49;
// Texts: the span end first, then one per colour.
constexpr uint32_t kTextCount = kColorCount + 1;

constexpr uint32_t kColors[kColorCount] = {
    0xFF00CC7D, // 0: 125, 204, 0, 255
    0xFFF2B21E, // 1: 30, 178, 242, 255
    0xFFFF3226, // 2: 38, 50, 255, 255
    0xFFE2CF00, // 3: 0, 207, 226, 255
    0xFF0050BD, // 4: 189, 80, 0, 255
    0xFF1760E7, // 5: 231, 96, 23, 255
    0xFF0000FF, // 6: 255, 0, 0, 255
    0xFF3697FF, // 7: 255, 151, 54, 255
    0xFFFFE380, // 8: 128, 227, 255, 255
    0xFF7561EF, // 9: 239, 97, 117, 255
    0xFF7150FF, // 10: 255, 80, 113, 255
    0xFF009DD1, // 11: 209, 157, 0, 255
    0xFF6BCAF8, // 12: 248, 202, 107, 255
    0xFF009DD1, // 13: 209, 157, 0, 255
    0xFFC0C0C0, // 14: 192, 192, 192, 255
    0xFFFFD36D, // 15: 109, 211, 255, 255
    0xFFF57D27, // 16: 39, 125, 245, 255
    0xFF803946, // 17: 70, 57, 128, 255
    0xFFBC7336, // 18: 54, 115, 188, 255
    0xFF8F5729, // 19: 41, 87, 143, 255
    0xFFB27072, // 20: 114, 112, 178, 255
    0xFF4EC4FF, // 21: 255, 196, 78, 255
    0xFF1F4E66, // 22: 102, 78, 31, 255
    0xFFFFFFFF, // 23: 255, 255, 255, 255
    0xFF8E4C18, // 24: 24, 76, 142, 255
    0xFF62CCFE, // 25: 254, 204, 98, 255
    0xFFFFEE6C, // 26: 108, 238, 255, 255
    0xFF00E78B, // 27: 139, 231, 0, 255
    0xFFFFE67A, // 28: 122, 230, 255, 255
    0xFFFFACE0, // 29: 224, 172, 255, 255
    0xFF71D6FF, // 30: 255, 214, 113, 255
    0xFF8E8EFF, // 31: 255, 142, 142, 255
    0xFF76500E, // 32: 14, 80, 118, 255
    0xFFE8C9BE, // 33: 190, 201, 232, 255
    0xFF00B7FF, // 34: 255, 183, 0, 255
    0xFF28A1FF, // 35: 255, 161, 40, 255
    0xFFFF821E, // 36: 30, 130, 255, 255
    0xFF4C4CFF, // 37: 255, 76, 76, 255
    0xFF1999FF, // 38: 255, 153, 25, 255
    0xFFEA9B1A, // 39: 26, 155, 234, 255
    0xFFD1008E, // 40: 142, 0, 209, 255
    0xFF2521BF, // 41: 191, 33, 37, 255
    0xFF9F9D28, // 42: 40, 157, 159, 255
    0xFF00D3FF, // 43: 255, 211, 0, 255
    0xFF808080, // 44: 128, 128, 128, 255
    0xFFFFFFFF, // 45: 255, 255, 255, 255
    0xFF71D6FF, // 46: 255, 214, 113, 255
    0xFFFFFFFF, // 47: 255, 255, 255, 255
    0xFF3C3C3C, // 48: 60, 60, 60, 255
};

// Entries content reads by name: the team ring (own team, other teams) and
// the six heroes' arrow colours.
constexpr uint32_t kTeamRingOwn = 2;
constexpr uint32_t kTeamRingOther = 6;
constexpr uint32_t kArrowYuskavarin = 38;
constexpr uint32_t kArrowJexamunde = 40;
constexpr uint32_t kArrowZevrakin = 39;
constexpr uint32_t kArrowPraxton = 41;
constexpr uint32_t kArrowUlveyDorsk = 42;
constexpr uint32_t kArrowKettlejaw = 43;
static_assert(kColors[kTeamRingOwn] == pack(38, 50, 255, 255) && kColors[kTeamRingOther] == pack(255, 0, 0, 255));

// Packed effect tints content reads by name (red in the low byte): the
// energy green of explosions, bites and streamers, the pulse yellow, the
// beam red, the toxin green and the ooze pink.
constexpr uint32_t kEnergyTint = 0xffccff00;
constexpr uint32_t kPulseTint = 0xffffff19;
constexpr uint32_t kBeamTint = 0xff5959ff;
constexpr uint32_t kToxinTint = 0xff009966;
constexpr uint32_t kOozeTint = 0xff6600ff;
// The hex fire strike's orange (255, 63, 0).
constexpr uint32_t kHexFireOrange = 0xff003fff;

// Text i: 0 is "{\}", i >= 1 is the text of colour i - 1. Created together on
// first use (the game's statics make that use at start-up) and destroyed at
// exit. An index past the end answers the span end.
const Kiv::Base::WString& text(uint32_t index);
// The text of colour i.
inline const Kiv::Base::WString& colorText(uint32_t color) { return text(color + 1); }

} // namespace Kiv::Solvane::Palette
