#pragma once
// A popup: a composite node over the screen with a dimmed background layer
// and a content layer that holds the popup's content view. The content
// answers the popup's two texts and three buttons. Frame thread only.
#include "KivComposite/Layout/LayoutNode.h"

#include <cstdint>
#include <string>

namespace Kiv::UI {

class PopupManager;

// A button's action: a function and its user data; an empty one does
// nothing.
struct PopupCallback {
    void (*mpFunction)(void* user) = nullptr;
    void* mpUser = nullptr;
    void operator()() const
    {
        if (mpFunction)
            mpFunction(mpUser);
    }
};

// What the popup's content offers: the title, the message and buttons 0
// to 2 (label, action, shown).
class PopupContent {
public:
    static constexpr uint32_t kButtonCount = 3;

    virtual ~PopupContent() = default;
    virtual void setTitle(const std::string& text) = 0;
    virtual void setMessage(const std::string& text) = 0;
    virtual void setButton(uint32_t index, const std::string& label, const PopupCallback& action, bool shown) = 0;
};

class Popup : public Kiv::Composite::LayoutNode {
public:
    static constexpr const char* kStyleName = "popup";
    static constexpr const char* kCloseEvent = "OnCloseClicked";

    // The background layer, then the content layer, as children.
    Popup();
    ~Popup() override;

    // Takes the style, puts the content view into the content layer and
    // binds the close event to the popup's close.
    void bindCloseHandler(Kiv::Composite::LayoutNode* contentView);
    // What the close event does: the manager dismisses the popup.
    void onCloseClicked();

    Kiv::Composite::LayoutNode* backgroundLayer() const { return mpBackground; }
    Kiv::Composite::LayoutNode* contentLayer() const { return mpContentLayer; }
    Kiv::Composite::LayoutNode* contentView() const { return mpContentView; }
    // The content interface (the popup owns it); null for none.
    void setContent(PopupContent* content);
    PopupContent* content() const { return mpContent; }
    const std::string& styleName() const { return mStyleName; }
    uint32_t closeEvent() const { return mCloseEvent; }

    void setId(uint32_t id) { mId = id; }
    uint32_t id() const { return mId; }
    // Made by the manager's message or choice from the default template.
    bool fromTemplate() const { return mbFromTemplate; }
    void setFromTemplate(bool fromTemplate) { mbFromTemplate = fromTemplate; }
    PopupManager* manager() const { return mpManager; }
    void setManager(PopupManager* manager) { mpManager = manager; }

private:
    Kiv::Composite::LayoutNode* mpBackground = nullptr;
    Kiv::Composite::LayoutNode* mpContentLayer = nullptr;
    Kiv::Composite::LayoutNode* mpContentView = nullptr;
    PopupContent* mpContent = nullptr;
    PopupManager* mpManager = nullptr;
    std::string mStyleName;
    uint32_t mCloseEvent = 0;
    uint32_t mId = 0;
    bool mbFromTemplate = false;
};

} // namespace Kiv::UI
