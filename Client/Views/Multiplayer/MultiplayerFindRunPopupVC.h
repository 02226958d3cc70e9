#pragma once
// The find-run popup's view: the layout with the elapsed seconds
// ("ElapsedLabel"), a cancel button ("onCancelSearchClicked") and a close
// button ("onCloseRequested"). The counter shows 0 at first and one more
// on every advance, formatted with "%.3g". Frame thread only.
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>

namespace Kiv::Composite {
class Event;
} // namespace Kiv::Composite

namespace Kiv::UI {
class Label;
} // namespace Kiv::UI

namespace Kiv::Solvane {

class MultiplayerFindRunPopupMC;

class MultiplayerFindRunPopupVC : public Kiv::UI::ViewController {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/MultiPlayer/MultiplayerFindRunPopup.xaml";
    static constexpr const char* kCloseRequested = "onCloseRequested";
    static constexpr const char* kCancelClicked = "onCancelSearchClicked";

    explicit MultiplayerFindRunPopupVC(MultiplayerFindRunPopupMC* model);
    ~MultiplayerFindRunPopupVC() override;

    void setModel(MultiplayerFindRunPopupMC* model) { mpModel = model; }
    // The label shows the counter, which then grows by one.
    void advanceElapsed();
    float counter() const { return mCounter; }
    Kiv::UI::Label* elapsedLabel() const { return mpElapsedLabel; }

protected:
    void onAfterReload() override;

private:
    void onCloseClicked(Kiv::Composite::Event& event, uint64_t userValue);
    void onCancelClicked(Kiv::Composite::Event& event, uint64_t userValue);

    MultiplayerFindRunPopupMC* mpModel = nullptr;
    float mCounter = 0.0f;
    Kiv::UI::Label* mpElapsedLabel = nullptr;
};

} // namespace Kiv::Solvane
