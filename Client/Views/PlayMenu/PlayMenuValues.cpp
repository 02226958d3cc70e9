/*
 * Derives the menu's bound flags from a snapshot of its place and fills the PIN into its text. The
 * flags are not kept up to date, so a changed place needs a new call.
 */
#include "Client/Views/PlayMenu/PlayMenuValues.h"

#include "Client/Modules/ColourMarkup.h"

namespace Kiv::Solvane {

bool playMenuShowsPin(const PlayMenuPlace& place)
{
    // Three players online with the setting on show the line; a fourth hides it.
    return place.mbShowRunCode && !place.mbLocalSession && place.mPlayers < 4;
}

PlayMenuValues playMenuValues(const PlayMenuPlace& place)
{
    const bool online = !place.mbLocalSession;
    const bool outsideTutorial = place.mTutorialKind == 0;
    PlayMenuValues values;
    values.mbInviteVisible = online && place.mbLeader && place.mbShareService;
    values.mbInviteEnabled = true;
    values.mbRetailBuild = !place.mbKiosk;
    values.mbAccessPointAvailable = !place.mbKiosk && place.mbGameConnect && place.mbAccessPoint;
    values.mbHasDetails = outsideTutorial;
    values.mbCanGiveUp = !place.mbGiveUpForbidden && place.mbLeader && outsideTutorial;
    // Only kind 1 offers the skip; any other nonzero kind has neither details nor skip.
    values.mbSkipTutorialVisible = place.mTutorialKind == 1;
    values.mbSinglePlayer = place.mbLocalSession;
    values.mbMultiplayer = online;
    values.mbInMatch = online && place.mbLeader;
    values.mbPrivateMatch = !place.mbMatchPublic;
    values.mbShowPinLabel = playMenuShowsPin(place);
    return values;
}

Kiv::Base::WString playMenuPinText(const Kiv::Base::WString& text, const std::string& runCode)
{
    Kiv::Base::WString result = text;
    // The code goes in before the markup pass, which therefore runs over the code too.
    result.replaceFirst(0, Kiv::Base::WString("[PIN]"), Kiv::Base::WString(runCode.c_str()));
    ColourMarkup::apply(result);
    return result;
}

} // namespace Kiv::Solvane
