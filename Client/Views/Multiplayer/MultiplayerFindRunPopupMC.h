#pragma once
// The find-run popup's model controller: opening it starts matchmaking,
// its tick counts whole-second steps since it opened (the fraction above a
// second is dropped), a cancel or a back press deletes the pending ticket,
// an allocated server closes it, and ticket failures are explained (401:
// the session popup above it, which leads home; any other: the ticket
// error popup, and the find-run popup closes beneath it). Closing it in any
// way ends the search. Reports itself to analytics as
// "MultiplayerFindRunPopup". Frame thread only.
#include "Client/Views/Multiplayer/MultiplayerFindRunPopupVC.h"
#include "KivUIML/Elements/ScreenModelController.h"

#include <cstdint>

namespace Kiv::Solvane {

class MultiplayerFindRunPopupMC : public Kiv::UI::ScreenModelController {
public:
    static constexpr const char* kAnalyticsName = "MultiplayerFindRunPopup";
    static constexpr const char* kSubscriber = "MultiplayerFindRunPopupMC";

    MultiplayerFindRunPopupMC();
    ~MultiplayerFindRunPopupMC() override;

    MultiplayerFindRunPopupVC* view() const { return static_cast<MultiplayerFindRunPopupVC*>(viewController()); }
    virtual void dismiss();
    virtual void cancelSearch();
    void tick(float seconds);
    void handlePlatformQueueErrors(int32_t status);

private:
    static void onTick(void* self, void* elapsed);

    float mAccumulator = 0.0f;
};

} // namespace Kiv::Solvane
