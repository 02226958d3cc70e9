#pragma once
// The abstract button of the library: an image that reacts to the left mouse
// button, a touch and the focus, shows a look per visual state (up, down,
// disabled, focused), plays the sounds and runs the bounces its style names
// and sends "UI::EVENT_COMMAND_CLICK" when a press ends inside it. Only the
// pointer that pressed it can end the press. Its content is a centred content
// node in which the subclasses place what the button shows. Frame thread only.
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Node/Node.h"
#include "KivUI/Controls/Image.h"

#include <cstdint>
#include <string>

namespace Kiv::UI {

class Button;

// The look of one visual state of a button; subclasses extend it at its end.
struct ButtonStyle : ImageStyleState {
    using Callback = void (*)(Button& button);

    // 0 keeps the node's minimum; 0xffff or more keeps its maximum.
    uint32_t mMinWidth = 0;
    uint32_t mMinHeight = 0;
    uint32_t mMaxWidth = 0xffff;
    uint32_t mMaxHeight = 0xffff;
    // Theme resource names or sound paths. The down sound is kept for the
    // subclasses; the base does not play it.
    std::string mSoundOnDown;
    std::string mSoundOnUp;
    std::string mSoundOnTrigger;
    Callback mpPressed = nullptr;
    Callback mpReleased = nullptr;
};

struct ButtonStyleStates {
    static constexpr uint32_t kStateCount = 8;
    ButtonStyle mStates[kStateCount];
};

// The two bounces a style can name: the press shrinks the content to 0.85
// over 0.025 s, the release springs it back to 1 over 0.25 s, overshooting.
// Both do nothing on a disabled button.
void pressBounce(Button& button);
void releaseBounce(Button& button);

class Button : public Image {
public:
    using Styles = ClassStyles<ButtonStyleStates>;
    static Styles& styles();

    // FNV-1a of "abstractpushbutton".
    static constexpr uint32_t kDefaultStyleId = 0x72630bb7u;
    static constexpr uint8_t kFlagEnabled = 1u << 0;
    static constexpr uint8_t kFlagPressed = 1u << 1;

    // Called by refreshState with the new visual state.
    struct StateListener {
        void (*mpInvoke)(void* data, uint8_t state) = nullptr;
        void* mpData = nullptr;
    };

    Button();
    ~Button() override;

    void applyStyle() override { styles().applyTo(*this); }
    bool hasStyle(const char* name) const override { return styles().hasStyle(name); }
    uint32_t defaultStyleId() const override { return kDefaultStyleId; }
    const ButtonStyle* stateStyle(uint8_t state) const override;
    const ImageStyle* imageStyle() const override { return nullptr; }
    const ButtonStyle* currentButtonStyle() const { return stateStyle(getState()); }
    // The image's look, then the current record's size limits, then the
    // state listener. A limit set on the node after the style last wrote it
    // stays as it was set.
    void refreshState() override;

    bool isEnabled() const { return (mButtonFlags & kFlagEnabled) != 0; }
    virtual void setEnabled(bool on);
    virtual bool isPressed() const { return (mButtonFlags & kFlagPressed) != 0; }
    // The click: willTrigger, the trigger sound when enabled, then the click
    // event with data, sent to the button and on to its ancestors. A
    // disabled button still sends the event.
    virtual void trigger(int32_t data);
    virtual void onPress(Kiv::Composite::Event& event);
    virtual void onHold(Kiv::Composite::Event& event);
    virtual void onRelease(Kiv::Composite::Event& event);
    virtual void onFocusKill(Kiv::Composite::Event& event);
    virtual void onHoverChanged(Kiv::Composite::Event& event);
    virtual void willTrigger();
    // 2 when disabled, else 1 when pressed, else 3 when focused, else 0.
    virtual void refreshVisualState(uint32_t data);

    Kiv::Composite::LayoutNode* content() const { return mpContent; }

    StateListener mStateListener;
    Kiv::Composite::LayoutNode* mpContent = nullptr;
    Kiv::Composite::LayoutStacked* mpContentLayout = nullptr;
    Kiv::Composite::Node mSoundNode;
    uint8_t mButtonFlags = kFlagEnabled;
    // The pointer of the press in progress; null between presses.
    const void* mpPressPointer = nullptr;

protected:
    static constexpr uint32_t kNoStyleLimit = 0xffffffffu;
    // Writes a style's limit unless the node's limit was set elsewhere
    // since the style last wrote it (written: that value, kNoStyleLimit
    // while the style never wrote this limit).
    static void applyStyleLimit(uint32_t& limit, uint32_t& written, uint32_t value);

    // The minimum width and height, maximum width and height the style
    // wrote last.
    uint32_t mStyleLimits[4] = {kNoStyleLimit, kNoStyleLimit, kNoStyleLimit, kNoStyleLimit};

    // Clears the pressed bit and forgets the pointer.
    void endPress();
    // A play-sound action of the name (through the style's theme) on the
    // sound node; nothing for an empty name.
    void playSound(const std::string& name) { playSoundOn(mSoundNode, name); }
    // The same on another node of the button's.
    void playSoundOn(Kiv::Composite::Node& node, const std::string& name);
};

} // namespace Kiv::UI
