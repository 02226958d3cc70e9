#pragma once
// The loading tips: the tip the loading screen shows each time it opens.
// The tips are the design data's LoadingTips record (client pool, key
// kRecordKey): they rotate in list order, one may wait for a progression
// value (a lifetime statistic of the current game state at least its
// threshold), and the last tip shown survives restarts in the user setting
// "last_shown_loading_tip". One model between create and destroy; without
// it every call answers its neutral value. Frame thread only.
#include "KivBase/Text/WString.h"

#include <cstdint>

namespace Kiv::Solvane::LoadingTips {

// The key of the tips' record in the client's design data.
inline constexpr uint32_t kRecordKey = 0x2b6dcff1u;
// The currency answered without a tip.
inline constexpr int32_t kNoCurrency = 21;

// Makes the model (a second create keeps the first). The current index is
// the stored one, any negative value read as none; an index past the
// tips' end becomes the last tip's.
void create();
void destroy();
bool exists();

// Moves to the next tip whose condition holds, looking after the current
// one and going on from the list's start after its end, stores its index
// in the user setting and answers true. False, with the index unchanged,
// without the model or tips or when no tip qualifies before the search
// comes back to the current one.
bool advance();
// The current tip's localised text; empty before the first advance or
// without the model.
Kiv::Base::WString currentText();
bool currentShowsCurrency();
// kNoCurrency without a current tip.
int32_t currentCurrencyType();
// -1 without a current tip.
int32_t currentIndex();

} // namespace Kiv::Solvane::LoadingTips
