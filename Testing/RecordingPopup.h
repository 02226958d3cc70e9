#pragma once
// A template popup for tests of code that shows message popups: its content
// records the title, the message and the three buttons it is given, and its
// view is an empty layout node. Register it with the popup manager through
// RecordingPopup::factory().
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Root/RootServices.h"
#include "KivUI/Popups/PopupManager.h"

#include <string>

namespace Kiv::Testing {

struct RecordedPopupContent : Kiv::UI::PopupContent {
    void setTitle(const std::string& text) override { mTitle = text; }
    void setMessage(const std::string& text) override { mMessage = text; }
    void setButton(uint32_t index, const std::string& label, const Kiv::UI::PopupCallback& action,
                   bool shown) override
    {
        if (index < kButtonCount)
            mButtons[index] = {label, action, shown};
    }
    struct Button {
        std::string mLabel;
        Kiv::UI::PopupCallback mAction;
        bool mbShown = false;
    };
    std::string mTitle;
    std::string mMessage;
    Button mButtons[kButtonCount];
};

class RecordingPopup : public Kiv::UI::Popup {
public:
    RecordingPopup() : mpView(new Kiv::Composite::LayoutNode())
    {
        bindCloseHandler(mpView);
        setContent(new RecordedPopupContent());
    }
    ~RecordingPopup() override
    {
        if (!mpView->mpParent)
            Kiv::Composite::deleteNode(mpView);
    }
    void build(bool, bool, bool) override {}
    Kiv::UI::ViewController* viewController() const override { return nullptr; }
    Kiv::Composite::Node* contentNode() const override { return mpView; }
    RecordedPopupContent* recorded() const { return static_cast<RecordedPopupContent*>(content()); }

    static Kiv::UI::Popup* make(void*, uint8_t, uint8_t, uint8_t) { return new RecordingPopup(); }
    static Kiv::UI::PopupFactory factory() { return Kiv::UI::PopupFactory{&make, nullptr}; }
    // The recorded content of the manager's top popup, or null.
    static RecordedPopupContent* top()
    {
        Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
        Kiv::UI::Popup* popup = popups ? popups->topPopupObject() : nullptr;
        return popup ? static_cast<RecordedPopupContent*>(popup->content()) : nullptr;
    }
    // The identifier of the manager's top popup, empty without one.
    static std::string topIdentifier()
    {
        Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
        Kiv::UI::Popup* popup = popups ? popups->topPopupObject() : nullptr;
        return popup ? popup->identifier() : std::string();
    }

private:
    Kiv::Composite::LayoutNode* mpView;
};

} // namespace Kiv::Testing
