#pragma once
// The editable text of the library (style class "editabletext"): an image
// (the background of each visual state) holding a clipping view with the
// placeholder and the entered text, and the text cursor over them. While it
// edits, the platform's text widget (the virtual keyboard's field) has the
// keyboard; the input mirrors the widget's text after every change and tells
// its listeners with the text events, which go to the input and on to its
// parents. The input does not limit the text itself: the maximum length
// travels to the keyboard. Frame thread only.
#include "KivBase/Text/WString.h"
#include "KivComposite/Node/ViewNode.h"
#include "KivComposite/Text/TextNode.h"
#include "KivGameEntry/Input/TextInputClient.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/TextCursor.h"
#include "KivUI/StyleTable.h"
#include "KivUI/TextStyle.h"

#include <cstdint>
#include <memory>

namespace Kiv::UI {

class KeyboardTextClient;

// What the keyboard is asked for besides the texts.
struct KeyboardOptions {
    uint32_t mMaxCharacters = 2048;
    // 0 default, 1 e-mail address, 2 ASCII.
    uint32_t mKeyboardType = 0;
    bool mbAutocorrect = true;
    // The return key works with an empty text.
    bool mbReturnKeyAlwaysEnabled = true;
};

// What the keyboard client needs of the control it serves.
class TextInputOwner {
public:
    TextInputOwner() = default;
    virtual ~TextInputOwner() = default;
    TextInputOwner(const TextInputOwner&) = delete;
    TextInputOwner& operator=(const TextInputOwner&) = delete;

    virtual bool isEnabled() const = 0;
    virtual bool isSecure() const = 0;
    virtual bool isWordWrap() const = 0;
    virtual Kiv::Composite::TextLayout& textLayout() = 0;
    // The node the text events are sent to.
    virtual Kiv::Composite::Node& eventNode() = 0;
    virtual const Kiv::Base::WString& text() const = 0;
    virtual Kiv::Base::WString placeholderText() const { return {}; }
    virtual KeyboardOptions keyboardOptions() const { return {}; }
    virtual void clearText() = 0;
    virtual void onEditBegan() = 0;
    virtual void onEditEnded() = 0;
    virtual void onReturnPressed() = 0;
    // `ignored` has no meaning here.
    virtual void onTextChanged(const Kiv::Base::WString& text, uint32_t ignored, uint32_t cursor) = 0;
    virtual void onCursorLeft() {}
    virtual void onCursorRight() {}
    virtual void setKeyboardActive(bool on) = 0;
};

// The input's client of the virtual keyboard: each callback first lets the
// owner act, then sends the matching text event to the owner's node. The
// text events carry a pointer to the owner's current text (valid during
// the send); left and right carry the position, keyboard-shown the height's
// float bits.
class KeyboardTextClient : public Kiv::Input::TextInputClient {
public:
    explicit KeyboardTextClient(TextInputOwner* owner) : mpOwner(owner) {}
    // Ends the keyboard's text input when this client is its current one.
    ~KeyboardTextClient() override;

    // "UI::EVENT_TEXT_BEGIN".
    void onEditingBegan() override;
    // The owner stops editing; "UI::EVENT_TEXT_ENDED".
    void onEditingEnded(const Kiv::Base::WString& text) override;
    // The owner stops editing; "UI::EVENT_TEXT_RETURN".
    void onReturnPressed(const Kiv::Base::WString& text) override;
    // The owner takes the text with the cursor at selectionEnd;
    // "UI::EVENT_TEXT_UPDATED".
    void onTextChanged(const Kiv::Base::WString& text, uint32_t selectionStart, uint32_t selectionEnd) override;
    // The keyboard's cursor-left and cursor-right slots carry no position.
    void reserved6() override { onCursorLeft(0); }
    void reserved7() override { onCursorRight(0); }
    // The keyboard's value is the height of the keyboard shown.
    void onValue(float value) override { onKeyboardShown(value); }

    // "UI::EVENT_TEXT_LEFT" / "UI::EVENT_TEXT_RIGHT" with the position.
    void onCursorLeft(uint32_t position);
    void onCursorRight(uint32_t position);
    // Keeps the height; "UI::EVENT_TEXT_KEYBOARD_SHOW".
    void onKeyboardShown(float height);

    // On: the keyboard takes this client with the owner's placeholder,
    // limits, keyboard type, secure option, text and options. Off: ends the
    // keyboard's text input when this client is its current one.
    void setActive(bool on);
    // The widget's text becomes empty (only while this client is current).
    void clearPlatformText();
    // True while the keyboard serves this client.
    bool isCurrent() const;
    float keyboardHeight() const { return mKeyboardHeight; }

    TextInputOwner* mpOwner;
    float mKeyboardHeight = 0.0f;

private:
    void send(uint32_t id, void* data);
    void sendText(uint32_t id);
};

// The look of one visual state: the background, the text's font and
// colour, the cursor's colour.
struct TextInputStateStyle : ImageStyleState {
    TextStyle mText;
    // Opaque black until a style gives it.
    uint32_t mCursorColor = 0xff000000u;
};

struct TextInputStyle {
    static constexpr uint32_t kStateCount = 8;
    TextInputStateStyle mStates[kStateCount];
};

class TextInput : public Image, public TextInputOwner {
public:
    using Styles = ClassStyles<TextInputStyle>;
    static Styles& styles();

    // FNV-1a of "editabletext".
    static constexpr uint32_t kDefaultStyleId = 0x1ce5f162u;
    static constexpr uint32_t kDefaultMaxCharacters = 2048;
    static constexpr uint32_t kPlaceholderColor = 0xff909090u;

    // Visual states.
    static constexpr uint8_t kStateEditing = 0;
    static constexpr uint8_t kStateIdle = 1;
    static constexpr uint8_t kStateDisabled = 2;
    static constexpr uint8_t kStateFocused = 3;
    static constexpr uint8_t kStateEditingError = 4;
    static constexpr uint8_t kStateIdleError = 5;
    static constexpr uint8_t kStateFocusedError = 6;

    // Layout-flag word 0x1877, enabled, not editing, empty texts.
    TextInput();
    // Stops editing first, so neither the root nor the keyboard keeps it.
    ~TextInput() override;

    void applyStyle() override { styles().applyTo(*this); }
    bool hasStyle(const char* name) const override { return styles().hasStyle(name); }
    uint32_t defaultStyleId() const override { return kDefaultStyleId; }
    const TextInputStateStyle* stateStyle(uint8_t state) const override;
    const ImageStyle* imageStyle() const override { return nullptr; }
    const TextInputStateStyle* currentInputStyle() const { return stateStyle(getState()); }
    // The image's steps, then the current entry's font and colours for the
    // text, the placeholder (always grey) and the cursor, whose height
    // becomes the font's line height.
    void refreshState() override;
    // The clip view takes the size; the cursor is 1 wide and as high.
    void onSizeChanged(float width, float height) override;
    // (0, the font's line height) with a font, else the node's own.
    Kiv::Composite::LayoutSize sizeHint() const override;
    Kiv::Composite::LayoutSize minimumSizeHint() const override { return sizeHint(); }

    // The entered text's colour.
    void setColor(uint32_t rgba) { mTextNode.setColor(rgba); }
    uint32_t getColor() const { return mTextNode.mColor; }

    // TextInputOwner.
    bool isEnabled() const override { return mbEnabled != 0; }
    bool isSecure() const override { return mTextNode.isMasked(); }
    bool isWordWrap() const override;
    Kiv::Composite::TextLayout& textLayout() override { return mTextNode.layout(); }
    Kiv::Composite::Node& eventNode() override { return *this; }
    const Kiv::Base::WString& text() const override;
    Kiv::Base::WString placeholderText() const override;
    KeyboardOptions keyboardOptions() const override
    {
        return {mMaxCharacters, mKeyboardType, mbAutocorrect != 0, mbReturnKeyAlwaysEnabled != 0};
    }
    // Empties the widget's text (when this input is the keyboard's client)
    // and the entered text; cursor 0, placeholder shown when it has text.
    void clearText() override;
    void onEditBegan() override { placeCursor(true); }
    void onEditEnded() override { stopEditing(); }
    void onReturnPressed() override { stopEditing(); }
    // setText.
    void onTextChanged(const Kiv::Base::WString& text, uint32_t ignored, uint32_t cursor) override
    {
        setText(text, ignored, cursor);
    }
    void setKeyboardActive(bool on) override;

    // Hit-testable with the pointer and focus listeners, or neither.
    void setEnabled(bool on);
    // The keyboard takes this input, the cursor shows at the text's end and
    // the input watches the root's focus changes.
    void beginEditing();
    // The keyboard lets go (the widget's text is not read back), one
    // "UI::EVENT_TEXT_UPDATED" without data, cursor 0 and hidden.
    void endEditing();
    // Forgets the root's focus, takes the focus from the input, endEditing.
    void stopEditing();
    // Places the text inside the clip view so that the cursor's character
    // shows, and the cursor over it (offsets from the clip view's left
    // edge, in screen pixels); show sets the blink flag.
    void placeCursor(bool show);
    // The cursor at `cursor` (clamped to the text's length), the text, the
    // cursor placed and shown, the placeholder updated.
    void setText(const Kiv::Base::WString& text, uint32_t ignored, uint32_t cursor);
    void setPlaceholder(const Kiv::Base::WString& text);
    // The placeholder shows exactly while the text is empty and it is not.
    void updatePlaceholder();
    // The state from the enabled, editing and error flags and the focus.
    void refreshVisualState();
    // The input is the root's hover node (the mouse or focus navigation).
    bool isFocused() const;
    bool isPlaceholderShown() const { return mPlaceholderNode.isActive(); }

    std::unique_ptr<KeyboardTextClient> mpKeyboardClient;
    uint32_t mKeyboardType = 0;
    uint32_t mMaxCharacters = kDefaultMaxCharacters;
    uint8_t mbAutocorrect = 1;
    uint8_t mbReturnKeyAlwaysEnabled = 1;
    TextCursor mCursor;
    Kiv::Composite::TextNode mTextNode;
    Kiv::Composite::TextNode mPlaceholderNode;
    Kiv::Composite::ViewNode mClipView;
    uint32_t mCursorIndex = 0;
    uint8_t mbEnabled = 0;
    uint8_t mbEditing = 0;
    uint8_t mbError = 0;

private:
    // The listeners answer false so that the field around the input and
    // the screen hear the same events.
    bool onPointerTriggered(Kiv::Composite::Event& event);
    bool onHoverChanged(Kiv::Composite::Event& event);
    bool onFocusSet(Kiv::Composite::Event& event);
    // The font's line height; 0 without a font.
    float lineHeight() const;
};

} // namespace Kiv::UI
