#pragma once
// A popup: a full-size layout node with a dimmed background (shown only
// while the popup is on top of the stack) and a holder that keeps the
// popup's content view centred over it. The popup manager owns a popup from
// its presentation on. The zoom transition that popups come and go with is
// declared here as well. Frame thread only.
#include "KivBase/Math/Vector.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Nodes/RectNode.h"
#include "KivUI/Events/UIEventIds.h"

#include <cstdint>
#include <string>

namespace Kiv::Composite {
class Action;
class Event;
} // namespace Kiv::Composite

namespace Kiv::UI {

class ViewController;

// A button's action: a function and its user data; an empty one does
// nothing. An answer function instead tells whether the answer closes
// the popup (true) or leaves it open (false).
struct PopupCallback {
    void (*mpFunction)(void* user) = nullptr;
    void* mpUser = nullptr;
    bool (*mpAnswer)(void* user) = nullptr;
    void operator()() const
    {
        if (mpAnswer)
            mpAnswer(mpUser);
        else if (mpFunction)
            mpFunction(mpUser);
    }
    bool isEmpty() const { return !mpFunction && !mpAnswer; }
    // Runs the action: the answer function's result, else true.
    bool answer() const
    {
        if (mpAnswer)
            return mpAnswer(mpUser);
        if (mpFunction)
            mpFunction(mpUser);
        return true;
    }
};

// What a template popup's content offers: the title, the message and
// buttons 0 to 2 (label, action, shown); button 2 is the close button. A
// content may also take an analytics screen name, the button that gets
// the preferred focus (0 the first, 1 the second) and a time during which
// it ignores input; contents without them ignore the calls. Those three
// answer the content, so calls can be chained.
class PopupContent {
public:
    static constexpr uint32_t kButtonCount = 3;

    virtual ~PopupContent() = default;
    virtual void setTitle(const std::string& text) = 0;
    virtual void setMessage(const std::string& text) = 0;
    virtual void setButton(uint32_t index, const std::string& label, const PopupCallback& action, bool shown) = 0;
    virtual PopupContent& setScreenName(const std::string&) { return *this; }
    virtual PopupContent& setDefaultButton(int32_t) { return *this; }
    virtual PopupContent& setInputDelay(float) { return *this; }
};

// The zoom transition: the content fades and scales in from 0.01 (and, with
// move set, slides in from the offset), and back out.
class PopupTransition {
public:
    PopupTransition(float showSeconds, float hideSeconds) : mShowSeconds(showSeconds), mHideSeconds(hideSeconds) {}
    virtual ~PopupTransition() = default;

    // Alpha 0, scale (0.01, 0.01), and the offset as position with move set.
    virtual void prepare(Kiv::Composite::Node* content);
    // Pooled actions; null when the action pool is exhausted.
    virtual Kiv::Composite::Action* makeShowAction(Kiv::Composite::Node* content);
    virtual Kiv::Composite::Action* makeHideAction(Kiv::Composite::Node* content);

    float mShowSeconds = 0.0f;
    float mHideSeconds = 0.0f;
    bool mbMove = false;
    Kiv::Math::Vector2 mOffset{0.0f, 0.0f};
};

// Penner's back easings with the overshoot 1.70158.
float easeOutBack(float t, float begin, float change, float duration);
float easeInBack(float t, float begin, float change, float duration);

class Popup : public Kiv::Composite::LayoutNode {
public:
    static constexpr uint32_t kDimColour = 0xcc000000u;
    static constexpr uint16_t kPartLayoutFlags = 0x1877;
    static constexpr const char* kStyleName = "popup";
    static constexpr const char* kCloseEvent = "OnCloseClicked";

    // The dim (hidden), then the content holder, in a stack layout.
    Popup();
    // Deletes the content interface and the popup's own transition.
    ~Popup() override;

    // Keeps the three answers, builds the content and binds it.
    virtual void build(bool canDismiss, bool closesOnOutsideTap, bool isSticky) = 0;
    // Whether the popup is of the given type id; true in the base.
    virtual bool matchesId(uint32_t typeId) const;
    virtual ViewController* viewController() const = 0;
    // What transitions animate, what events are sent to and by what the
    // manager tells popups apart.
    virtual Kiv::Composite::Node* contentNode() const = 0;
    virtual bool canDismiss() const { return true; }
    virtual bool closesOnOutsideTap() const { return true; }
    virtual bool isSticky() const { return true; }
    // Asks the manager to dismiss this popup when closesOnOutsideTap allows.
    virtual void requestClose();

    void onSizeChanged(float width, float height) override;

    // Centres the view's anchor, places it in the content holder and lets
    // the view's dismiss request and "OnCloseClicked" dismiss the popup.
    void bindCloseHandler(Kiv::Composite::LayoutNode* contentView);
    // What the close event does: the manager dismisses the popup.
    void onCloseClicked();

    Kiv::Composite::LayoutNode* contentHolder() { return &mContentHolder; }
    Kiv::Composite::RectNode* dim() { return &mDim; }
    Kiv::Composite::LayoutNode* contentView() const { return mpContentView; }
    bool isClosing() const { return mbClosing; }
    void setClosing(bool closing) { mbClosing = closing; }
    // The popup's own transition (owned); null uses the manager's default.
    void setTransition(PopupTransition* transition);
    PopupTransition* transition() const { return mpTransition; }

    // The template content interface (the popup owns it); null for none.
    void setContent(PopupContent* content);
    PopupContent* content() const { return mpContent; }
    const std::string& styleName() const { return mStyleName; }
    uint32_t closeEvent() const { return mCloseEvent; }

    void setId(uint32_t id) { mId = id; }
    uint32_t id() const { return mId; }
    // A name the game gives the popup ("Popup_No_Internet"); empty by default.
    void setIdentifier(const std::string& identifier) { mIdentifier = identifier; }
    const std::string& identifier() const { return mIdentifier; }
    // Made by the manager's message or choice through the template factory.
    bool fromTemplate() const { return mbFromTemplate; }
    void setFromTemplate(bool fromTemplate) { mbFromTemplate = fromTemplate; }

private:
    void onDimTapped(Kiv::Composite::Event& event, uint64_t userValue);
    void onDismissRequest(Kiv::Composite::Event& event, uint64_t userValue);

    Kiv::Composite::LayoutNode mContentHolder;
    Kiv::Composite::RectNode mDim;
    bool mbClosing = false;
    PopupTransition* mpTransition = nullptr;
    Kiv::Composite::LayoutNode* mpContentView = nullptr;
    PopupContent* mpContent = nullptr;
    std::string mStyleName;
    uint32_t mCloseEvent = 0;
    uint32_t mId = 0;
    std::string mIdentifier;
    bool mbFromTemplate = false;
};

} // namespace Kiv::UI
