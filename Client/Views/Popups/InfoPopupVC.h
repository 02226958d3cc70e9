#pragma once
// The currency information popup's view: the currency items of the layout
// ("CurrencyItem0", "CurrencyItem1", ... up to the first missing one), each
// with a toggle "Button" in one group so that one currency is selected, its
// "Name", "Description" and "Icon", and the detail area of the selected
// currency; a click on an item selects it (never unselects it). Focus
// moved onto an item by directional navigation scrolls it into the middle
// of "CurrencyListScrollView". Opening and every close
// request play the feedback sound, a new start stopping the last one.
// Frame thread only.
#include "Client/Modules/Controls/ActionBindingList.h"
#include "Client/Views/ScreenViewBase.h"
#include "KivUI/Controls/ToggleGroup.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Composite {
class Event;
class Node;
} // namespace Kiv::Composite

namespace Kiv::UI {
class ScrollView;
class ToggleButton;
} // namespace Kiv::UI

namespace Kiv::Solvane {

// What the popup's view calls on its model.
class InfoPopupActions {
public:
    virtual ~InfoPopupActions() = default;
    virtual void onCloseClicked() = 0;
    virtual void onDarkVeilClicked() = 0;
    virtual void select(int32_t index) = 0;
};

// The texts and icon of one currency, as the view shows them.
struct CurrencyInfoTexts {
    Kiv::Base::WString mName;
    Kiv::Base::WString mDescription;
    Kiv::Base::WString mLongDescription;
    std::string mIcon;
};

class InfoPopupVC : public ScreenViewBase<InfoPopupActions> {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/Popups/InfoPopup.xaml";
    static constexpr const char* kItemFormat = "CurrencyItem%d";
    static constexpr uint32_t kButtonName = 0x33881A91u;     // "Button"
    static constexpr uint32_t kScrollViewName = 0x5FA781CEu; // "CurrencyListScrollView"
    static constexpr uint32_t kConsoleBarName = 0xA14C802Bu; // "ConsoleBar"
    static constexpr const char* kCloseClicked = "OnCloseClicked";
    static constexpr const char* kDarkVeilClicked = "OnDarkVeilClicked";
    static constexpr const char* kFeedbackSound = "event:/UI/UI_Pause_Feedback";
    static constexpr float kScrollSeconds = 0.1f;

    // Loads the layout, binds the items (the first one selected) and plays
    // the feedback sound.
    InfoPopupVC();
    ~InfoPopupVC() override;

    // Item i shows entry i while both exist; other items keep the layout's
    // defaults.
    void fillItems(const std::vector<CurrencyInfoTexts>& entries);
    void showSelected(const CurrencyInfoTexts& entry);

    void onCurrencyItemClicked(Kiv::Composite::Event& event, uint64_t userValue);
    void onHoverChanged(Kiv::Composite::Event& event, uint64_t userValue);
    void onCloseEvent(Kiv::Composite::Event& event, uint64_t userValue);
    void onDarkVeilEvent(Kiv::Composite::Event& event, uint64_t userValue);
    // Scrolls the item's top into the middle of the list, within its range.
    void scrollIntoView(Kiv::Composite::Node* item);
    void playFeedbackSound();

    const std::vector<Kiv::Composite::Node*>& items() const { return mItems; }
    const std::vector<Kiv::UI::ToggleButton*>& buttons() const { return mButtons; }
    // The item number of each button (numbers of items without a button are
    // skipped).
    const std::vector<int32_t>& itemNumbers() const { return mItemNumbers; }
    Kiv::UI::ScrollView* scrollView() const { return mpScrollView; }
    Kiv::Composite::Node* consoleBar() const { return mpConsoleBar; }
    uint16_t feedbackSound() const { return mFeedbackSound; }

protected:
    void onBeforeReload() override;
    void onAfterReload() override;

private:
    void bindElements();

    std::vector<Kiv::Composite::Node*> mItems;
    std::vector<Kiv::UI::ToggleButton*> mButtons;
    std::vector<int32_t> mItemNumbers;
    Kiv::UI::ToggleGroup mGroup;
    uint16_t mFeedbackSound;
    Kiv::UI::ScrollView* mpScrollView = nullptr;
    Kiv::Composite::Node* mpConsoleBar = nullptr;
    Kiv::UI::ActionBindingList mBindings;
};

} // namespace Kiv::Solvane
