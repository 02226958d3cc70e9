#pragma once
// The arena's end-of-run view: the victory view's player summary over
// "build://UI/Layouts/ArenaMode/ArenaModeEndRun.xaml", without a stats page,
// with the challenge's title and win counts and three currency counts on
// the main page. Frame thread only.
#include "Client/Views/EndRunVictory/EndRunVictoryVC.h"

#include <cstdint>

namespace Kiv::Solvane {

class CPlayerInfo;

class ArenaModeEndRunVC : public EndRunVictoryVC {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/ArenaMode/ArenaModeEndRun.xaml";
    // The arena statistics the header reads (set 1).
    static constexpr uint32_t kArenaWinsStat = 341;
    static constexpr uint32_t kDocksWinsStat = 342;
    static constexpr uint32_t kSewersWinsStat = 343;
    static constexpr uint32_t kCityWinsStat = 344;

    ArenaModeEndRunVC();

    // Coins, dark coins and light coins ("ScrapValue", "DragonCValue",
    // "DreamerCValue") on the main page; the other counts are not shown.
    void setCurrencyValues(const int32_t (&counts)[kCurrencyCount]);
    // The header, the title, then with a record the arena's, the biome's
    // (kinds 1 Docks, 2 City, 3 Sewers only) and the challenge's wins.
    void setChallengeInfo(const CPlayerInfo* info, const Kiv::Base::WString& title, int32_t biomeKind,
                          int32_t winsStatistic);
    // The wins statistic of a biome kind; 0 for none.
    static uint32_t biomeWinsStat(int32_t biomeKind);
};

} // namespace Kiv::Solvane
