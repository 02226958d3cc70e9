#pragma once
// The content of the game's popups: a view controller on the simple-popup
// layout that takes the popup's title, message and three buttons (label,
// action, shown). What it is given goes into the layout's named elements:
// "Title" and "Message" (labels) and "Button0" to "Button2" (push buttons,
// shown only when given as shown); a click on a shown button, like press,
// runs that button's action. Frame thread only.
#include "KivUI/Popups/Popup.h"
#include "KivUIML/Elements/ViewController.h"

#include <string>

namespace Kiv::Composite {
class Event;
} // namespace Kiv::Composite

namespace Kiv::Solvane {

class SimplePopupVC : public Kiv::UI::ViewController, public Kiv::UI::PopupContent {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/Popups/SimplePopup.xaml";
    // The layout's named elements.
    static constexpr const char* kTitleName = "Title";
    static constexpr const char* kMessageName = "Message";
    static constexpr const char* kButtonNames[kButtonCount] = {"Button0", "Button1", "Button2"};

    struct Button {
        std::string mLabel;
        Kiv::UI::PopupCallback mAction;
        bool mbShown = false;
    };

    // Builds the view on the layout and listens to its buttons' clicks.
    SimplePopupVC();
    ~SimplePopupVC() override = default;

    void setTitle(const std::string& text) override;
    void setMessage(const std::string& text) override;
    void setButton(uint32_t index, const std::string& label, const Kiv::UI::PopupCallback& action,
                   bool shown) override;

    const std::string& title() const { return mTitle; }
    const std::string& message() const { return mMessage; }
    // Index 0..2; an index outside gives an empty button.
    const Button& button(uint32_t index) const;
    // Runs a shown button's action; false for a hidden or unknown button.
    bool press(uint32_t index) const;

protected:
    // A reloaded layout gets the texts, the buttons and the listeners again.
    void onAfterReload() override;

private:
    // Listens to the clicks of the layout's buttons.
    void bindButtons();
    // The texts and buttons kept, written into the named elements.
    void showTitle() const;
    void showMessage() const;
    void showButton(uint32_t index) const;
    void onButtonClicked(Kiv::Composite::Event& event, uint64_t index);

    std::string mTitle;
    std::string mMessage;
    Button mButtons[kButtonCount];
};

} // namespace Kiv::Solvane
