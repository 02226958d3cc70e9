#pragma once
// The analytics screen name of a popup opened by another screen: entering
// and leaving are told to the client bus's analytics listeners, which send
// "screen_entered" and "screen_left" with "ui_screen_id". Null or empty
// names are told nothing. Frame thread only.
namespace Kiv::Solvane {

void reportPopupScreenEntered(const char* screenName);
void reportPopupScreenLeft(const char* screenName);

} // namespace Kiv::Solvane
