/*
 * Replaces the colour tags by looping over a table that pairs each opening and closing text with a
 * palette entry. Opening and closing tags are replaced independently, so nesting and pairing are
 * not checked.
 */
#include "Client/Helpers/ColourMarkup.h"

#include "Common/Statics/Palette.h"

namespace Kiv::Solvane::ColourMarkup {

namespace {

// Palette entries of the tags.
constexpr uint32_t kGold = 21;
constexpr uint32_t kBlue = 1;
constexpr uint32_t kRed = 5;
constexpr uint32_t kGreen = 0;
constexpr uint32_t kWhite = 23;
// Pins the palette entries at compile time: a reordered palette stops the build instead of
// changing the colours of the texts.
static_assert(Palette::kColors[kGold] == Palette::pack(255, 196, 78, 255));
static_assert(Palette::kColors[kBlue] == Palette::pack(30, 178, 242, 255));
static_assert(Palette::kColors[kRed] == Palette::pack(231, 96, 23, 255));
static_assert(Palette::kColors[kGreen] == Palette::pack(125, 204, 0, 255));
static_assert(Palette::kColors[kWhite] == Palette::pack(255, 255, 255, 255));

struct Tag {
    const char* mpOpen;
    const char* mpClose;
    uint32_t mColor;
};

constexpr Tag kTags[] = {
    {"[GOLD]", "[/GOLD]", kGold},    {"[BLUE]", "[/BLUE]", kBlue},    {"[RED]", "[/RED]", kRed},
    {"[GREEN]", "[/GREEN]", kGreen}, {"[WHITE]", "[/WHITE]", kWhite},
};

} // namespace

void apply(Kiv::Base::WString& text)
{
    const Kiv::Base::WString& spanEnd = Palette::text(0);
    for (const Tag& tag : kTags) {
        // In "[GOLD]25[/GOLD]" the first pass leaves the code of entry 21, then 25, then the span
        // end.
        text.replaceAll(0, Kiv::Base::WString(tag.mpOpen), Palette::colorText(tag.mColor));
        text.replaceAll(0, Kiv::Base::WString(tag.mpClose), spanEnd);
    }
}

} // namespace Kiv::Solvane::ColourMarkup
