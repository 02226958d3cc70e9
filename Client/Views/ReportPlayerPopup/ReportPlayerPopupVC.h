#pragma once
// The report-player popup's view: the reasons as radio options
// ("OptionRadio_0", "OptionRadio_1", ... up to the first missing one) in
// one group, the report button ("ReportButton", disabled until a reason is
// picked) and the console bar with its back prompt. Frame thread only.
#include "Client/Modules/Controls/ActionBindingList.h"
#include "Client/Views/ScreenViewBase.h"
#include "KivUI/Controls/ToggleGroup.h"

#include <cstdint>
#include <vector>

namespace Kiv::Composite {
class Event;
class LayoutNode;
class Node;
} // namespace Kiv::Composite

namespace Kiv::UI {
class ToggleButton;
} // namespace Kiv::UI

namespace Kiv::Solvane {

// What the popup's view calls on its model.
class ReportPlayerActions {
public:
    virtual ~ReportPlayerActions() = default;
    virtual void onCloseClicked() = 0;
    virtual void onDarkVeilClicked() = 0;
    virtual void setReason(int32_t reason) = 0;
    virtual void onReportClicked() = 0;
};

class ReportPlayerPopupVC : public ScreenViewBase<ReportPlayerActions> {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/ReportPlayerPopup/ReportPlayerPopup.xaml";
    static constexpr const char* kOptionFormat = "OptionRadio_%d";
    static constexpr uint32_t kConsoleBarName = 0xA14C802Bu;   // "ConsoleBar"
    static constexpr uint32_t kReportButtonName = 0x985B6FD3u; // "ReportButton"
    static constexpr uint32_t kDefaultStyle = 0xFFFFFFFFu;

    ReportPlayerPopupVC();
    ~ReportPlayerPopupVC() override;

    // Picks option i as the player would (nothing for an option the layout
    // lacks).
    void selectOption(int32_t index);

    void onCloseEvent(Kiv::Composite::Event& event, uint64_t userValue);
    void onDarkVeilEvent(Kiv::Composite::Event& event, uint64_t userValue);
    void onReportEvent(Kiv::Composite::Event& event, uint64_t userValue);
    void onOptionEvent(Kiv::Composite::Event& event, uint64_t userValue);
    void onOptionSelected(Kiv::Composite::Event& event, uint64_t userValue);

    const std::vector<Kiv::UI::ToggleButton*>& options() const { return mOptions; }
    Kiv::Composite::LayoutNode* reportButton() const { return mpReportButton; }
    Kiv::Composite::Node* consoleBar() const { return mpConsoleBar; }

protected:
    void onBeforeReload() override;
    void onAfterReload() override;

private:
    void bindElements();

    std::vector<Kiv::UI::ToggleButton*> mOptions;
    Kiv::UI::ToggleGroup mGroup;
    Kiv::Composite::Node* mpConsoleBar = nullptr;
    Kiv::Composite::LayoutNode* mpReportButton = nullptr;
    Kiv::UI::ActionBindingList mBindings;
};

} // namespace Kiv::Solvane
