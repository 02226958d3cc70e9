#pragma once
// The popup manager, one per process between createPopupManager and
// destroyPopupManager. It keeps the shown popups as a stack on a popup layer
// of the host node the game gives it (only the top popup shows its dim),
// plays their transitions, deletes dismissed popups on the next composite
// update, tells its listeners about presented and dismissed popups, makes
// the message and choice popups through the game's template factory, and
// owns the busy overlay drawn above all popups. Every global entry point
// does nothing without a manager. Frame thread only.
#include "KivComposite/Scheduler/Callable.h"
#include "KivUI/Popups/Popup.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Composite {
class LayoutStacked;
class Updater;
} // namespace Kiv::Composite

namespace Kiv::UI {

class BusyOverlay;

// Makes a popup of the game's template for the three flags canDismiss,
// closesOnOutsideTap and isSticky; the popup carries its content interface.
struct PopupFactory {
    Popup* (*mpCreate)(void* user, uint8_t canDismiss, uint8_t closesOnOutsideTap, uint8_t isSticky) = nullptr;
    void* mpUser = nullptr;
};

// A present or dismiss listener: invoked with the popup as its argument.
using PopupListener = Kiv::Composite::Callable;

class PopupManager {
public:
    // The manager, or null.
    static PopupManager* get();

    // Pushes the popup on the stack and plays its show transition. Null, or
    // a popup that already has a parent, changes nothing.
    void presentPopup(Popup* popup);
    // Dismisses the popup whose content node is given; null means the top
    // one. A target below the top is only marked and goes with the popups
    // above it.
    void dismissPopup(Kiv::Composite::Node* content);
    // Takes every popup off at once: no transition, no closed event.
    void dismissAll();
    // Dismisses the popups made through the template factory.
    void dismissTemplate(const std::string& label);

    bool hasPopup() const { return !mStack.empty(); }
    // The top popup's content node, or null.
    Kiv::Composite::Node* topPopup() const;
    // The top popup itself, or null.
    Popup* topPopupObject() const { return mStack.empty() ? nullptr : mStack.back(); }
    uint32_t popupCount() const { return uint32_t(mStack.size()); }
    // Bottom first; null past the end.
    Popup* popupAt(uint32_t index) const { return index < mStack.size() ? mStack[index] : nullptr; }
    bool isShowing(uint32_t typeId) const;
    bool isOnTop(uint32_t typeId) const;
    // Whether there is a manager with a popup and the top popup is of the
    // kind (a popup made without a kind answers true).
    static bool topPopupIsKind(uint32_t kind);

    // Replaces (and deletes) the previous default.
    void setDefaultTransition(PopupTransition* transition);
    const PopupTransition* defaultTransition() const { return mpDefaultTransition.get(); }
    void setTemplateFactory(const PopupFactory& factory) { mFactory = factory; }

    // Add appends unless an equal listener is there; remove moves the last
    // listener into the removed one's place.
    void addPresentListener(const PopupListener& listener);
    void removePresentListener(const PopupListener& listener);
    void addDismissListener(const PopupListener& listener);
    void removeDismissListener(const PopupListener& listener);

    // Template popups, presented; null without a factory. The popup's
    // content() is its template interface.
    Popup* showMessage(const std::string& title, const std::string& message, const std::string& label,
                       const PopupCallback& callback, bool closable);
    Popup* showChoice(const std::string& title, const std::string& message, const std::string& firstLabel,
                      const std::string& secondLabel, const PopupCallback& first, const PopupCallback& second,
                      const PopupCallback& close);
    Popup* showStickyChoice(const std::string& title, const std::string& message, const std::string& firstLabel,
                            const std::string& secondLabel, const PopupCallback& first,
                            const PopupCallback& second);

    void showBusy(const std::string& message);
    void hideBusy();
    bool isBusy() const;
    BusyOverlay* busyOverlay() const { return mpBusy; }

    Kiv::Composite::LayoutNode* host() const { return mpHost; }
    // Dismissed popups waiting for the next composite update.
    uint32_t queuedCount() const { return uint32_t(mDeletionQueue.size()); }

private:
    friend PopupManager* createPopupManager(Kiv::Composite::LayoutNode* host);
    friend void destroyPopupManager();
    friend class PopupDeletionUpdater;

    explicit PopupManager(Kiv::Composite::LayoutNode* host);
    ~PopupManager();

    PopupTransition* transitionOf(const Popup* popup) const;
    Popup* makeTemplatePopup(bool canDismiss, bool closesOnOutsideTap, bool isSticky);
    void pop();
    void finishDismissal(Popup* popup);
    static void onHideFinished(void* popup, void* node);
    void queueForDeletion(Popup* popup);
    void deleteQueued();
    void refreshDims();
    void setDim(Popup* popup, bool show, float seconds);
    void removeFromLayer(Popup* popup);
    static void callListeners(const std::vector<PopupListener>& listeners, Popup* popup);
    void setBusy(bool show, const std::string& message);

    Kiv::Composite::LayoutNode* mpHost = nullptr;
    Kiv::Composite::LayoutStacked* mpPopupLayer = nullptr;
    BusyOverlay* mpBusy = nullptr;
    std::unique_ptr<PopupTransition> mpDefaultTransition;
    std::vector<Popup*> mStack;
    // Popped popups whose hide transition still runs.
    std::vector<Popup*> mClosing;
    std::vector<Popup*> mDeletionQueue;
    Kiv::Composite::Updater* mpDeletionUpdater = nullptr;
    std::vector<PopupListener> mPresentListeners;
    std::vector<PopupListener> mDismissListeners;
    PopupFactory mFactory;
};

// Builds the manager on the host (a second call keeps the first) and makes
// it the global one.
PopupManager* createPopupManager(Kiv::Composite::LayoutNode* host);
// Clears the global, then deletes the manager with its popups and overlay.
void destroyPopupManager();

} // namespace Kiv::UI
