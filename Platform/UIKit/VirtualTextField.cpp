/*
 * Edits a UTF-8 string through a selection counted in UTF-16 units, so an edit first turns unit
 * offsets into byte indexes with the local helpers. Typing runs from the focus and validity check
 * through the replacement to the notification, while setText changes the text without posting one.
 * The focus flag gates typing and the return key, and the delegate hears of a focus change after
 * the flag has changed.
 */
#include "Platform/UIKit/VirtualTextField.h"

#include "KivBase/Text/Utf8Dfa.h"
#include "Platform/UIKit/NotificationCenter.h"
#include "Platform/UIKit/RootView.h"

#include <cstring>

namespace Kiv::Platform {

const char kUITextFieldTextDidChangeNotification[] = "UITextFieldTextDidChangeNotification";
const char kUIKeyboardWillShowNotification[] = "UIKeyboardWillShowNotification";
const char kUIKeyboardFrameEndUserInfoKey[] = "UIKeyboardFrameEndUserInfoKey";

namespace {

bool isValidUtf8(const char* text)
{
    namespace Dfa = Kiv::Base::Utf8Dfa;
    uint32_t row = 0;
    // Bytes are read as unsigned so that values from 0x80 up do not turn into negative class
    // indexes.
    for (const unsigned char* byte = reinterpret_cast<const unsigned char*>(text); *byte; ++byte) {
        row = Dfa::step(row, Dfa::byteClass(*byte));
        if (row == Dfa::kReject * Dfa::kEntriesPerState)
            return false;
    }
    return row == Dfa::kAccept;
}

// UTF-16 units of the character that starts with `lead`: two for four-byte
// sequences, none for continuation bytes, one otherwise.
uint32_t unitsOfLead(unsigned char lead)
{
    if ((lead & 0xC0) == 0x80)
        return 0;
    return lead >= 0xF0 ? 2 : 1;
}

uint32_t utf16Length(const std::string& text)
{
    uint32_t units = 0;
    for (unsigned char byte : text)
        units += unitsOfLead(byte);
    return units;
}

// The byte index of the character at UTF-16 offset `offset` (the end when
// the text is shorter; inside a pair, the pair's start).
size_t byteIndexOfOffset(const std::string& text, uint32_t offset)
{
    // For "a", U+1F600, "b" (1 + 4 + 1 bytes), offset 1 gives byte 1, offset 2 falls inside the
    // pair and also gives byte 1, offset 3 gives byte 5 and offset 4 the end, 6.
    uint32_t units = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const uint32_t width = unitsOfLead(static_cast<unsigned char>(text[i]));
        if (width == 0)
            continue;
        if (units + width > offset)
            return i;
        units += width;
    }
    return text.size();
}

} // namespace

void VirtualTextFieldDelegate::textFieldDidBeginEditing(VirtualTextField&) {}

void VirtualTextFieldDelegate::textFieldDidEndEditing(VirtualTextField&) {}

bool VirtualTextFieldDelegate::textFieldShouldReturn(VirtualTextField&) { return true; }

VirtualTextField::VirtualTextField(const CGRect& frame) : mFrame(frame) {}

VirtualTextField::~VirtualTextField() { removeFromSuperview(); }

void VirtualTextField::setText(const char* utf8)
{
    mText = utf8 ? utf8 : "";
    mSelectionStart = mSelectionEnd = textLength();
}

uint32_t VirtualTextField::textLength() const { return utf16Length(mText); }

void VirtualTextField::addToView(RootView& view) { view.addSubview(this); }

void VirtualTextField::removeFromSuperview()
{
    if (mpSuperview)
        mpSuperview->removeSubview(this);
}

bool VirtualTextField::becomeFirstResponder()
{
    if (mbFirstResponder)
        return true;
    if (!mpSuperview)
        return false;
    // The old holder resigns before this field takes the flag, so its "did end" call comes before
    // the "did begin" call here.
    if (VirtualTextField* other = mpSuperview->firstResponderField())
        other->resignFirstResponder();
    mbFirstResponder = true;
    mSelectionStart = mSelectionEnd = textLength();
    if (mpDelegate)
        mpDelegate->textFieldDidBeginEditing(*this);
    // The flag is read again because the delegate may have resigned the focus during its call.
    return mbFirstResponder;
}

bool VirtualTextField::resignFirstResponder()
{
    if (!mbFirstResponder)
        return true;
    // Cleared before the delegate call, so a nested resign returns at once and does not report the
    // end twice.
    mbFirstResponder = false;
    if (mpDelegate)
        mpDelegate->textFieldDidEndEditing(*this);
    return true;
}

bool VirtualTextField::insertText(const char* utf8)
{
    if (!mbFirstResponder || !utf8 || !isValidUtf8(utf8))
        return false;
    const size_t from = byteIndexOfOffset(mText, mSelectionStart);
    const size_t to = byteIndexOfOffset(mText, mSelectionEnd);
    mText.replace(from, to - from, utf8);
    // The prefix is measured again because a start inside a pair was moved back to the pair's
    // start. U+1F600 typed behind "abc" puts the cursor at 3 + 2 = 5.
    mSelectionStart = mSelectionEnd = utf16Length(mText.substr(0, from)) + utf16Length(utf8);
    // Posted last, so observers already see the new text and cursor.
    NSNotificationCenter::defaultCenter().postNotificationName(kUITextFieldTextDidChangeNotification, this);
    return true;
}

bool VirtualTextField::isReturnKeyEnabled() const { return mbFirstResponder && !(mbReturnNeedsText && mText.empty()); }

bool VirtualTextField::pressReturn()
{
    if (!isReturnKeyEnabled())
        return false;
    // The delegate's answer is not used; the result only says whether the key worked.
    if (mpDelegate)
        mpDelegate->textFieldShouldReturn(*this);
    return true;
}

} // namespace Kiv::Platform
