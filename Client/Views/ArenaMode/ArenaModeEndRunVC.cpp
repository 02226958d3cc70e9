/*
 * Pushes the arena's counts and win totals into the layout's named values. Win totals are read
 * from the player's statistics as floats and cut to whole numbers first. Integer pushes are
 * skipped while no document is attached, so values set before that are not kept for later.
 */
#include "Client/Views/ArenaMode/ArenaModeEndRunVC.h"

#include "Common/Helpers/PlayerStats.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUIML/Core/CoreTypes.h"

#include <cmath>

namespace Kiv::Solvane {

namespace {

int32_t wholeWins(const CPlayerInfo* info, uint32_t statistic)
{
    const float value = ActorAttributes::getValue(info, statistic, 1, 0.0f);
    // Converting NaN or infinity to an integer is undefined, so those become 0; a finite 2.9
    // becomes 2.
    return std::isfinite(value) ? int32_t(value) : 0;
}

void pushInt(Kiv::UI::ViewController& view, const char* name, int32_t value)
{
    if (view.document())
        view.setValue(name, &value, Kiv::RTTI::typeOf<int32_t>());
}

} // namespace

ArenaModeEndRunVC::ArenaModeEndRunVC() : EndRunVictoryVC(kLayoutPath, false) {}

uint32_t ArenaModeEndRunVC::biomeWinsStat(int32_t biomeKind)
{
    // Mapped case by case because the statistic ids do not follow the order of the kinds: kind 2
    // reads 344 and kind 3 reads 343.
    switch (biomeKind) {
    case 1: return kDocksWinsStat;
    case 2: return kCityWinsStat;
    case 3: return kSewersWinsStat;
    default: return 0;
    }
}

void ArenaModeEndRunVC::setCurrencyValues(const int32_t (&counts)[kCurrencyCount])
{
    for (uint32_t i = 0; i < 3; ++i)
        pushInt(*this, currencyProperty(i), counts[i]);
}

void ArenaModeEndRunVC::setChallengeInfo(const CPlayerInfo* info, const Kiv::Base::WString& title, int32_t biomeKind,
                                         int32_t winsStatistic)
{
    if (!document())
        return;
    setStringValue("ChallengeHeader", "");
    setValue("ChallengeTitle", &title, Kiv::RTTI::typeOf<Kiv::Base::WString>());
    if (!info)
        return;
    pushInt(*this, "ArenaWins", wholeWins(info, kArenaWinsStat));
    // An unknown biome kind gives statistic 0 and pushes nothing, so "BiomeWins" stays as it was;
    // a negative challenge statistic below pushes 0 instead.
    if (const uint32_t biome = biomeWinsStat(biomeKind))
        pushInt(*this, "BiomeWins", wholeWins(info, biome));
    pushInt(*this, "ChallengeWins", winsStatistic >= 0 ? wholeWins(info, uint32_t(winsStatistic)) : 0);
}

} // namespace Kiv::Solvane
