#pragma once
// The loading tips: the tip the loading screen shows each time it opens.
// Tips rotate in list order, one may wait for a progression value (a
// lifetime statistic of the current game state at least its threshold),
// and the last tip shown survives restarts in the user setting
// "last_shown_loading_tip". This is the model's least form: the tips are
// the game's own list below until the design data carries them. One model
// between create and destroy; without it every call answers its neutral
// value. Frame thread only.
#include "KivBase/Text/WString.h"

#include <cstdint>

namespace Kiv::Solvane {

struct LoadingTip {
    // Localisation key of the tip's text; its id is the key's FNV-1a hash.
    const char* mpTextKey;
    // When set, the tip waits until the lifetime statistic mAttribute of
    // the current game state reaches mThreshold.
    bool mbConditional;
    uint32_t mAttribute;
    float mThreshold;
    // The loading screen shows the icon of currency mCurrency with the tip.
    bool mbShowsCurrency;
    int32_t mCurrency;
};

namespace LoadingTipModel {

// The currency index answered without a tip.
constexpr int32_t kNoCurrency = 21;

// The game's tips.
extern const LoadingTip kTips[];
extern const uint32_t kTipCount;

// Makes the model over the tips (the game's own without a list; a second
// create keeps the first model). The current index is the stored one; a
// stored index past the list's end becomes the last tip's.
void create(const LoadingTip* tips = nullptr, uint32_t count = 0);
void destroy();
bool exists();

// Moves to the next tip whose condition holds, continuing from the start
// of the list after its end, stores its index in the user setting and
// answers true. False, with the index unchanged, without the model or tips
// or when no other tip qualifies (the current one is not chosen again).
bool advance();
// The current tip's localised text; empty before the first advance or
// without the model.
Kiv::Base::WString currentTipText();
bool showsCurrencyIcon();
// kNoCurrency without a current tip.
int32_t currencyIndex();
// -1 without a current tip.
int32_t currentIndex();

} // namespace LoadingTipModel

} // namespace Kiv::Solvane
