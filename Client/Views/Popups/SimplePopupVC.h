#pragma once
// The content of the game's popups: a view controller on the simple-popup
// layout that takes the popup's title, message and three buttons (label,
// action, shown). This is its least form: it keeps what it is given, and a
// press runs the button's action. Frame thread only.
#include "KivUI/Popups/Popup.h"
#include "KivUIML/Elements/ViewController.h"

#include <string>

namespace Kiv::Solvane {

class SimplePopupVC : public Kiv::UI::ViewController, public Kiv::UI::PopupContent {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/Popups/SimplePopup.xaml";

    struct Button {
        std::string mLabel;
        Kiv::UI::PopupCallback mAction;
        bool mbShown = false;
    };

    // Builds the view on the layout.
    SimplePopupVC();
    ~SimplePopupVC() override = default;

    void setTitle(const std::string& text) override { mTitle = text; }
    void setMessage(const std::string& text) override { mMessage = text; }
    void setButton(uint32_t index, const std::string& label, const Kiv::UI::PopupCallback& action,
                   bool shown) override;

    const std::string& title() const { return mTitle; }
    const std::string& message() const { return mMessage; }
    // Index 0..2; an index outside gives an empty button.
    const Button& button(uint32_t index) const;
    // Runs a shown button's action; false for a hidden or unknown button.
    bool press(uint32_t index) const;

private:
    std::string mTitle;
    std::string mMessage;
    Button mButtons[kButtonCount];
};

} // namespace Kiv::Solvane
