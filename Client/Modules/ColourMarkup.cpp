#include "Client/Modules/ColourMarkup.h"

#include "Common/Statics/Palette.h"

#include <cstdint>

namespace Kiv::Solvane::ColourMarkup {

namespace {

// Palette entries of the tags; the span end is text 0.
constexpr uint32_t kGold = 21;
constexpr uint32_t kDarkGold = 22;
constexpr uint32_t kBlue = 1;
constexpr uint32_t kRed = 5;
constexpr uint32_t kGreen = 0;
constexpr uint32_t kWhite = 23;
constexpr uint32_t kSpanEnd = 0xFFFFFFFFu;
static_assert(Palette::kColors[kGold] == Palette::pack(255, 196, 78, 255));
static_assert(Palette::kColors[kDarkGold] == Palette::pack(102, 78, 31, 255));
static_assert(Palette::kColors[kBlue] == Palette::pack(30, 178, 242, 255));
static_assert(Palette::kColors[kRed] == Palette::pack(231, 96, 23, 255));
static_assert(Palette::kColors[kGreen] == Palette::pack(125, 204, 0, 255));
static_assert(Palette::kColors[kWhite] == Palette::pack(255, 255, 255, 255));

struct Pass {
    const char* mpTag;
    // A palette colour, or kSpanEnd.
    uint32_t mCode;
};

// In this order; no code contains a tag, so the order does not change the
// result.
constexpr Pass kPasses[] = {
    {"[GOLD]", kGold},   {"[/GOLD]", kSpanEnd},  {"[BLUE]", kBlue},   {"[/BLUE]", kSpanEnd},
    {"[RED]", kRed},     {"[/RED]", kSpanEnd},   {"[GREEN]", kGreen}, {"[/GREEN]", kSpanEnd},
    {"[WHITE]", kWhite}, {"[/WHITE]", kSpanEnd},
};

constexpr Pass kDarkGoldPasses[] = {
    {"[GOLD]", kDarkGold},
    {"[/GOLD]", kSpanEnd},
};

template <size_t Count>
void run(Kiv::Base::WString& text, const Pass (&passes)[Count])
{
    for (const Pass& pass : passes) {
        const Kiv::Base::WString& code = pass.mCode == kSpanEnd ? Palette::text(0) : Palette::colorText(pass.mCode);
        text.replaceAll(0, Kiv::Base::WString(pass.mpTag), code);
    }
}

} // namespace

void apply(Kiv::Base::WString& text) { run(text, kPasses); }

void applyDarkGold(Kiv::Base::WString& text) { run(text, kDarkGoldPasses); }

void remove(Kiv::Base::WString& text)
{
    for (const Pass& pass : kPasses)
        text.replaceAll(0, Kiv::Base::WString(pass.mpTag), Kiv::Base::WString());
}

} // namespace Kiv::Solvane::ColourMarkup
