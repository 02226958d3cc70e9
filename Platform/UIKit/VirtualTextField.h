#pragma once
// A UIKit text field on the headless host: the state the engine configures
// (text, placeholder, frame, secure entry, keyboard type, autocorrection,
// the return-key rule, margin views, layer style), the keyboard focus, and
// the few things a user does with it (type, press return), which the host's
// injector drives. Text is UTF-8; offsets are UTF-16 units, as UIKit counts
// them. Main thread only.
#include "Platform/UIKit/UIGeometry.h"

#include <cstdint>
#include <string>

namespace Kiv::Platform {

class RootView;
class VirtualTextField;

// Posted by a field (object: the field) after the user changed its text.
extern const char kUITextFieldTextDidChangeNotification[];
// Posted before the on-screen keyboard appears (object: null); the user info
// holds kUIKeyboardFrameEndUserInfoKey -> a CGRect (screen coordinates).
extern const char kUIKeyboardWillShowNotification[];
extern const char kUIKeyboardFrameEndUserInfoKey[];

enum UITextAlignment : int32_t {
    kUITextAlignmentLeft = 0,
    kUITextAlignmentCenter = 1,
    kUITextAlignmentRight = 2,
};

enum UITextBorderStyle : int32_t {
    kUITextBorderStyleNone = 0,
    kUITextBorderStyleLine = 1,
    kUITextBorderStyleBezel = 2,
    kUITextBorderStyleRoundedRect = 3,
};

enum UITextAutocorrectionType : int32_t {
    kUITextAutocorrectionTypeDefault = 0,
    kUITextAutocorrectionTypeNo = 1,
    kUITextAutocorrectionTypeYes = 2,
};

enum UITextAutocapitalizationType : int32_t {
    kUITextAutocapitalizationTypeNone = 0,
    kUITextAutocapitalizationTypeWords = 1,
    kUITextAutocapitalizationTypeSentences = 2,
    kUITextAutocapitalizationTypeAllCharacters = 3,
};

enum UIKeyboardAppearance : int32_t {
    kUIKeyboardAppearanceDefault = 0,
    kUIKeyboardAppearanceDark = 1,
    kUIKeyboardAppearanceLight = 2,
};

enum UIReturnKeyType : int32_t {
    kUIReturnKeyDefault = 0,
    kUIReturnKeyDone = 9,
};

enum UIKeyboardType : int32_t {
    kUIKeyboardTypeDefault = 0,
    kUIKeyboardTypeASCIICapable = 1,
    kUIKeyboardTypeEmailAddress = 7,
};

enum UITextFieldViewMode : int32_t {
    kUITextFieldViewModeNever = 0,
    kUITextFieldViewModeWhileEditing = 1,
    kUITextFieldViewModeUnlessEditing = 2,
    kUITextFieldViewModeAlways = 3,
};

struct UIColor {
    float mRed = 0.0f;
    float mGreen = 0.0f;
    float mBlue = 0.0f;
    float mAlpha = 0.0f;

    static UIColor white() { return UIColor{1.0f, 1.0f, 1.0f, 1.0f}; }
    bool operator==(const UIColor& other) const
    {
        return mRed == other.mRed && mGreen == other.mGreen && mBlue == other.mBlue && mAlpha == other.mAlpha;
    }
};

// The few layer properties a field's look is set through.
struct LayerStyle {
    UIColor mBackgroundColor; // clear by default
    double mBorderWidth = 0.0;
    double mCornerRadius = 0.0;
};

// A plain view shown at one side of the text.
struct MarginView {
    bool mbPresent = false;
    CGRect mFrame;
};

// What a field tells its delegate, on the main thread. The delegate is not
// owned by the field.
class VirtualTextFieldDelegate {
public:
    virtual ~VirtualTextFieldDelegate() = default;
    virtual void textFieldDidBeginEditing(VirtualTextField& field);
    virtual void textFieldDidEndEditing(VirtualTextField& field);
    // YES by default.
    virtual bool textFieldShouldReturn(VirtualTextField& field);
};

class VirtualTextField {
public:
    explicit VirtualTextField(const CGRect& frame);
    // Leaves its superview without telling the delegate.
    ~VirtualTextField();
    VirtualTextField(const VirtualTextField&) = delete;
    VirtualTextField& operator=(const VirtualTextField&) = delete;

    const CGRect& frame() const { return mFrame; }
    void setFrame(const CGRect& frame) { mFrame = frame; }

    const std::string& text() const { return mText; }
    // Null gives the empty text. The cursor moves to the end.
    void setText(const char* utf8);
    const std::string& placeholder() const { return mPlaceholder; }
    void setPlaceholder(const char* utf8) { mPlaceholder = utf8 ? utf8 : ""; }

    UITextAlignment textAlignment() const { return mAlignment; }
    void setTextAlignment(UITextAlignment alignment) { mAlignment = alignment; }
    UITextBorderStyle borderStyle() const { return mBorderStyle; }
    void setBorderStyle(UITextBorderStyle style) { mBorderStyle = style; }
    LayerStyle& layer() { return mLayer; }
    const LayerStyle& layer() const { return mLayer; }
    UITextAutocorrectionType autocorrectionType() const { return mAutocorrection; }
    void setAutocorrectionType(UITextAutocorrectionType type) { mAutocorrection = type; }
    UITextAutocapitalizationType autocapitalizationType() const { return mAutocapitalization; }
    void setAutocapitalizationType(UITextAutocapitalizationType type) { mAutocapitalization = type; }
    UIKeyboardAppearance keyboardAppearance() const { return mAppearance; }
    void setKeyboardAppearance(UIKeyboardAppearance appearance) { mAppearance = appearance; }
    UIReturnKeyType returnKeyType() const { return mReturnKeyType; }
    void setReturnKeyType(UIReturnKeyType type) { mReturnKeyType = type; }
    UIKeyboardType keyboardType() const { return mKeyboardType; }
    void setKeyboardType(UIKeyboardType type) { mKeyboardType = type; }
    bool isSecureTextEntry() const { return mbSecure; }
    void setSecureTextEntry(bool secure) { mbSecure = secure; }
    // The return-key rule: when set, the return key works only while the
    // field holds text.
    bool enablesReturnKeyAutomatically() const { return mbReturnNeedsText; }
    void setEnablesReturnKeyAutomatically(bool enabled) { mbReturnNeedsText = enabled; }
    bool adjustsFontSizeToFitWidth() const { return mbShrinkToFit; }
    void setAdjustsFontSizeToFitWidth(bool adjusts) { mbShrinkToFit = adjusts; }
    void reloadInputViews() { ++mInputViewReloads; }
    uint32_t inputViewReloadCount() const { return mInputViewReloads; }

    MarginView& leftView() { return mLeftView; }
    const MarginView& leftView() const { return mLeftView; }
    MarginView& rightView() { return mRightView; }
    const MarginView& rightView() const { return mRightView; }
    UITextFieldViewMode leftViewMode() const { return mLeftViewMode; }
    void setLeftViewMode(UITextFieldViewMode mode) { mLeftViewMode = mode; }
    UITextFieldViewMode rightViewMode() const { return mRightViewMode; }
    void setRightViewMode(UITextFieldViewMode mode) { mRightViewMode = mode; }

    VirtualTextFieldDelegate* delegate() const { return mpDelegate; }
    void setDelegate(VirtualTextFieldDelegate* delegate) { mpDelegate = delegate; }

    // RootView::addSubview.
    void addToView(RootView& view);
    void removeFromSuperview();
    RootView* superview() const { return mpSuperview; }

    // Takes the keyboard focus and tells the delegate editing began; only a
    // field inside a view can. True when the field holds the focus after.
    bool becomeFirstResponder();
    // Gives the focus up and tells the delegate editing ended; true.
    bool resignFirstResponder();
    bool isFirstResponder() const { return mbFirstResponder; }

    // A field answers its selected range only while it has the focus.
    bool hasSelectedTextRange() const { return mbFirstResponder; }
    // From the beginning of the document to the end of the selected range.
    uint32_t selectedRangeEndOffset() const { return mSelectionEnd; }
    uint32_t selectedRangeStartOffset() const { return mSelectionStart; }
    // Length of the text in UTF-16 units.
    uint32_t textLength() const;

    // The user types text: it replaces the selection and the cursor moves
    // behind it, then the text-change notification is posted. Needs the
    // focus and valid UTF-8; false otherwise (nothing changes).
    bool insertText(const char* utf8);
    // The return key works while the field has the focus, unless the
    // return-key rule disables it for an empty text.
    bool isReturnKeyEnabled() const;
    // The user presses return: the delegate is asked. False when the key
    // does not work.
    bool pressReturn();

private:
    friend class RootView;
    void forgetSuperview() { mpSuperview = nullptr; }

    CGRect mFrame;
    std::string mText;
    std::string mPlaceholder;
    uint32_t mSelectionStart = 0;
    uint32_t mSelectionEnd = 0;
    UITextAlignment mAlignment = kUITextAlignmentLeft;
    UITextBorderStyle mBorderStyle = kUITextBorderStyleNone;
    LayerStyle mLayer;
    UITextAutocorrectionType mAutocorrection = kUITextAutocorrectionTypeDefault;
    UITextAutocapitalizationType mAutocapitalization = kUITextAutocapitalizationTypeSentences;
    UIKeyboardAppearance mAppearance = kUIKeyboardAppearanceDefault;
    UIReturnKeyType mReturnKeyType = kUIReturnKeyDefault;
    UIKeyboardType mKeyboardType = kUIKeyboardTypeDefault;
    bool mbSecure = false;
    bool mbReturnNeedsText = false;
    bool mbShrinkToFit = false;
    uint32_t mInputViewReloads = 0;
    MarginView mLeftView;
    MarginView mRightView;
    UITextFieldViewMode mLeftViewMode = kUITextFieldViewModeNever;
    UITextFieldViewMode mRightViewMode = kUITextFieldViewModeNever;
    VirtualTextFieldDelegate* mpDelegate = nullptr;
    RootView* mpSuperview = nullptr;
    bool mbFirstResponder = false;
};

} // namespace Kiv::Platform
