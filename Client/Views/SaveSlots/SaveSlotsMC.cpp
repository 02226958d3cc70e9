#include "Client/Views/SaveSlots/SaveSlotsMC.h"

#include "Client/Views/OutOfGame/OutOfGameScreen.h"
#include "Client/Views/OutOfGame/RequestScreenEvent.h"

namespace Kiv::Solvane {

void SaveSlotsMC::close() { requestScreen(viewNode(), OutOfGameScreen::MainMenu, nullptr); }

} // namespace Kiv::Solvane
