#pragma once
// The key-map editor: a popup listing one key-map row per intent (as its
// layout names them). A click on a row opens the key prompt for its intent,
// whose answer goes into the input map at once; the reset button restores
// every default key. The editor refuses to close while an intent has no
// key. The settings present it as ScreenPopup<KeyMapEditorController>,
// whose dismissal asks the controller's close guard. Frame thread only.
#include "Client/Modules/Controls/ActionBindingList.h"
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>

namespace Kiv::Composite {
class Event;
class Node;
} // namespace Kiv::Composite

namespace Kiv::UI {
class ScrollView;
}

namespace Kiv::Solvane {

// What the editor's view asks of its owner, in this order.
class KeyMapEditorDelegate {
public:
    virtual void onRefresh() = 0;
    virtual void onItemClicked(const uint32_t* intent) = 0;
    virtual void onResetDefaults() = 0;
    virtual ~KeyMapEditorDelegate() = default;
};

// A popup's owner that may keep it open.
class PopupCloseGuard {
public:
    virtual ~PopupCloseGuard() = default;
    // True while the popup must stay open.
    virtual bool blocksClose() const = 0;
};

class KeyMapEditorVC : public Kiv::UI::ViewController, public Kiv::UI::ActionBindingList {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/Settings/KeyMapEditor.xaml";
    static constexpr uint32_t kScrollViewName = 0xBBD01375u;
    static constexpr float kScrollSeconds = 0.1f;

    KeyMapEditorVC();

    // Not owned; null makes every handler do nothing.
    void setDelegate(KeyMapEditorDelegate* delegate) { mpDelegate = delegate; }
    KeyMapEditorDelegate* delegate() const { return mpDelegate; }

    // The handlers, with the layout's dispatch event.
    void onHoverChanged(Kiv::Composite::Event& event, uint64_t userValue);
    void onItemClicked(Kiv::Composite::Event& event, uint64_t userValue);
    void onResetDefaults(Kiv::Composite::Event& event, uint64_t userValue);
    // The row's middle at the middle of the scroll view, within the
    // content's range; nothing without the scroll view.
    void scrollIntoView(Kiv::Composite::Node* row);

    Kiv::UI::ScrollView* scrollView() const;

protected:
    void onAfterReload() override;

private:
    KeyMapEditorDelegate* mpDelegate = nullptr;
};

// The editor's owner: it owns the view, stores the prompt's answers and
// guards the closing.
class KeyMapEditorController : public KeyMapEditorDelegate, public PopupCloseGuard {
public:
    // The message shown while an intent has no key, and its button.
    static constexpr uint32_t kUnboundText = 0xB0C674B8u;
    static constexpr uint32_t kUnboundButton = 0x923B623Fu;
    static constexpr const char* kUnboundPopup = "Popup_key_map_unbound";

    KeyMapEditorController();
    ~KeyMapEditorController() override;
    KeyMapEditorController(const KeyMapEditorController&) = delete;
    KeyMapEditorController& operator=(const KeyMapEditorController&) = delete;

    KeyMapEditorVC* viewController() const { return mpView; }

    void onRefresh() override {}
    // Opens the key prompt for the intent, unless another popup is on top.
    void onItemClicked(const uint32_t* intent) override;
    void onResetDefaults() override;
    // False once every intent has a key; otherwise shows its message (when
    // it is not on top already) and answers true.
    bool blocksClose() const override;
    // The popup's question.
    bool blocksDismissal() const { return blocksClose(); }

    // The prompt's listener: the key goes into the input map.
    static void onKeySelected(void* self, const uint32_t* intent, const int32_t* key);

private:
    KeyMapEditorVC* mpView = nullptr;
};

} // namespace Kiv::Solvane
