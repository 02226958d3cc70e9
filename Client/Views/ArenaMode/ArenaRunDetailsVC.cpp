#include "Client/Views/ArenaMode/ArenaRunDetailsVC.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivRTTI/Reflection/TypeOf.h"

namespace Kiv::Solvane {

using Kiv::Base::hashFnv1a;

// The arena's layout: each hero's ink fades in and the portrait slides in;
// the console bar has no stats button; the description background's presses
// count from any source.
ArenaRunDetailsVC::ArenaRunDetailsVC()
    : RunDetailsVC(Screen{kLayoutPath, false, "Ink_%u", hashFnv1a("FadeInInk"), hashFnv1a("SlideInChar"), false})
{
}

void ArenaRunDetailsVC::showArenaLevel(int32_t level)
{
    if (document())
        setValue("Player_Arena_Level", &level, Kiv::RTTI::typeOf<int32_t>());
}

void ArenaRunDetailsVC::request(Request request)
{
    if (!mpListener)
        return;
    switch (request) {
    case Request::Refresh: mpListener->refreshView(); break;
    case Request::Close: mpListener->close(); break;
    case Request::PreviousPowersPage: mpListener->previousPowerPage(); break;
    case Request::NextPowersPage: mpListener->nextPowerPage(); break;
    case Request::PreviousModifiersPage: mpListener->previousModifierPage(); break;
    case Request::NextModifiersPage: mpListener->nextModifierPage(); break;
    case Request::PreviousPlayer: mpListener->previousPlayer(); break;
    case Request::NextPlayer: mpListener->nextPlayer(); break;
    case Request::StatsOpened: mpListener->refreshStats(); break;
    case Request::StatsClosed: mpListener->statsClosed(); break;
    case Request::CurrencyInfo: mpListener->openInfoPopup(); break;
    case Request::Back: mpListener->back(); break;
    }
}

} // namespace Kiv::Solvane
