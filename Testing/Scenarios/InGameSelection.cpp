/*
 * Opens the character selection as a screen popup on the harness's root, selects one hero's card
 * and traces which hero was selected before and how many popups remain after. The popup manager,
 * the progression model and the input map are created for this one run and torn down at its end,
 * whether or not the popup opened.
 */
#include "Testing/Scenarios/InGameSelection.h"

#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/Models/ProgressionModel.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Views/SelectCharacter/SelectCharacterMC.h"
#include "KivUI/Popups/PopupManager.h"
#include "Testing/RecordingPopup.h"
#include "Testing/Scenarios/HudMarkupScope.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/UiHarness.h"

#include <string>

namespace Kiv::Testing {

namespace S = Kiv::Solvane;

void pickOnTheSelection(ScenarioTrace& trace, UiHarness& harness, const char* skin)
{
    // The loop does not stop at a match, so if two rows share a skin the last one is the card
    // picked.
    uint32_t card = S::kNoVonnel;
    for (uint32_t i = 0; i < S::kVonnelCount; ++i)
        if (std::string(S::VonnelInfoTable[i].mpSkinSymbol) == skin)
            card = i;
    HudMarkupScope markup;
    Kiv::UI::createPopupManager(&harness.root());
    Kiv::UI::PopupManager::get()->setTemplateFactory(RecordingPopup::factory());
    S::ProgressionModel::create();
    S::InputMap::create();
    S::ScreenPopup<S::SelectCharacterMC>* popup = S::presentScreenPopup<S::SelectCharacterMC>(true, true, false);
    harness.step(2);
    S::SelectCharacterMC* mc = popup ? popup->controller() : nullptr;
    if (!mc || card >= S::kVonnelCount) {
        trace.line("  the character selection did not open (card %u)", unsigned(card));
    } else {
        // The first slot may hold no hero, so its index is checked against the table size before a
        // name is read with it.
        const uint32_t first = mc->selectedVonnels()[0];
        trace.line("  the character selection opens on %s; card %u (%s), select",
                   first < S::kVonnelCount ? S::VonnelInfoTable[first].mpSkinSymbol : "no hero", unsigned(card), skin);
        mc->setInGame(true);
        mc->view()->selectHero(int32_t(card));
        mc->onSelectClicked();
        harness.step(40);
        trace.line("  the character selection closed: %u popups",
                   unsigned(Kiv::UI::PopupManager::get()->popupCount()));
    }
    S::InputMap::destroy();
    S::ProgressionModel::destroy();
    // The popups are dismissed and given 40 frames while their manager still exists; only then is
    // the manager destroyed.
    Kiv::UI::PopupManager::get()->dismissAll();
    harness.step(40);
    Kiv::UI::destroyPopupManager();
    harness.step(1);
}

} // namespace Kiv::Testing
