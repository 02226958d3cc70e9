#pragma once
// The currency information popup's model: every currency of the design
// data's "*CurrencyInfos*" list as an item of the view, the selected one
// in the detail area (entry 0 at first). The first close request (close
// button or dark veil) dismisses the popup. The process counts the live
// instances, so openers can keep to one popup. Frame thread only.
#include "Client/Views/Popups/InfoPopupVC.h"
#include "KivUIML/Elements/ScreenModelController.h"

#include <cstdint>
#include <vector>

namespace Kiv::Solvane {

class InfoPopupMC : public Kiv::UI::ScreenModelController, public InfoPopupActions {
public:
    static constexpr const char* kLayoutPath = InfoPopupVC::kLayoutPath;
    // FNV-1a of "*CurrencyInfos*", in definition pool 0.
    static constexpr uint32_t kCurrencyInfosKey = 0xB30A0517u;

    // Builds the view, fills its items, shows entry 0; one more live.
    InfoPopupMC();
    // One fewer live.
    ~InfoPopupMC() override;

    void onCloseClicked() override;
    void onDarkVeilClicked() override;
    // Shows entry index in the detail area; a missing list or entry shows
    // empty texts and no icon.
    void select(int32_t index) override;

    static uint32_t liveCount();
    // The entries of "*CurrencyInfos*" in list order; empty without the
    // list. An entry's icon is its own, else its currency's icon of
    // "*Currencies*", else empty.
    static std::vector<CurrencyInfoTexts> currencyInfos();

    InfoPopupVC* view() const { return mpView; }
    bool isDismissed() const { return mbDismissed; }

private:
    void dismiss();

    InfoPopupVC* mpView = nullptr;
    bool mbDismissed = false;
};

} // namespace Kiv::Solvane
