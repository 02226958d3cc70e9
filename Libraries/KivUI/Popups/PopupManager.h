#pragma once
// The popup manager, one per process between create and destroy: a layer
// under the given root node that holds the stack of shown popups, the
// transition they show and hide with, and the factory that makes the
// default template's popups for messages and choices. Frame thread only.
#include "KivUI/Popups/Popup.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::UI {

// How popups come and go: two durations in seconds.
struct PopupTransition {
    float mInSeconds = 0.0f;
    float mOutSeconds = 0.0f;
};

// Makes a popup of the default template for three button-visibility bytes;
// the popup carries its content interface.
struct PopupFactory {
    Popup* (*mpCreate)(void* user, uint8_t first, uint8_t second, uint8_t third) = nullptr;
    void* mpUser = nullptr;
};

using PopupListener = void (*)(void* context, Popup* popup);

class PopupManager {
public:
    // The manager with a popup layer under root; a second create keeps the
    // first.
    static PopupManager* create(Kiv::Composite::Node* root);
    // Deletes the manager and its popups; later calls do nothing.
    static void destroy();
    static PopupManager* get();

    // Replaces (and deletes) the previous transition.
    void setTransition(PopupTransition* transition);
    const PopupTransition* transition() const { return mpTransition.get(); }
    void setFactory(const PopupFactory& factory) { mFactory = factory; }
    // Called with each popup presented.
    void setPresentListener(PopupListener listener, void* context);

    // Pushes the popup onto the stack, shows it on the layer and tells the
    // listener. Null does nothing.
    void presentPopup(Popup* popup);
    // Through the factory with the bytes (flag, 0, 0): the two texts, button
    // 0 with the label and the action (shown), button 1 empty and hidden,
    // button 2 empty and shown when flag is set. Null without a factory.
    Popup* showMessage(const std::string& title, const std::string& message, const std::string& label,
                       const PopupCallback& action, bool flag);
    // Through the factory with the bytes (1, 1, 0): the two texts, buttons
    // 0 and 1 with their labels and actions, button 2 empty and hidden with
    // the third action.
    Popup* showChoice(const std::string& title, const std::string& body, const std::string& firstLabel,
                      const std::string& secondLabel, const PopupCallback& first, const PopupCallback& second,
                      const PopupCallback& third);
    void dismissAll();
    // Dismisses the popups made from the default template.
    void dismissTemplate(const std::string& label);
    // Takes the popup off the stack and frees it; false when it is not there.
    bool dismissPopup(Popup* popup);
    // The newest popup, or null.
    Popup* topPopup() const { return mStack.empty() ? nullptr : mStack.back(); }
    uint32_t popupCount() const { return uint32_t(mStack.size()); }
    Kiv::Composite::LayoutNode* layer() const { return mpLayer; }

private:
    explicit PopupManager(Kiv::Composite::Node* root);
    ~PopupManager();
    Popup* makeTemplatePopup(uint8_t first, uint8_t second, uint8_t third);

    Kiv::Composite::LayoutNode* mpLayer = nullptr;
    std::unique_ptr<PopupTransition> mpTransition;
    PopupFactory mFactory;
    PopupListener mpListener = nullptr;
    void* mpListenerContext = nullptr;
    std::vector<Popup*> mStack;
};

} // namespace Kiv::UI
