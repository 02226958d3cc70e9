/*
 * Turns the host's input into calls on the shared root view's text fields, and the keyboard's
 * appearance into a posted notification. Beginning picks the field added last, while typing,
 * return and ending need a field that already has the focus.
 */
#include "Platform/UIKit/KeyboardInjection.h"

#include "Platform/UIKit/NotificationCenter.h"
#include "Platform/UIKit/RootView.h"
#include "Platform/UIKit/VirtualTextField.h"

namespace Kiv::Platform {

bool injectTextBegin()
{
    VirtualTextField* field = RootView::shared().topTextField();
    return field && field->becomeFirstResponder();
}

bool injectTextType(const char* utf8)
{
    VirtualTextField* field = RootView::shared().firstResponderField();
    return field && field->insertText(utf8);
}

bool injectTextReturn()
{
    VirtualTextField* field = RootView::shared().firstResponderField();
    return field && field->pressReturn();
}

bool injectTextEnd()
{
    VirtualTextField* field = RootView::shared().firstResponderField();
    return field && field->resignFirstResponder();
}

bool injectKeyboardWillShow(const CGRect& endFrame)
{
    // The user info holds a plain void pointer, so the frame is copied to a local that lives until
    // post returns; observers must not keep the pointer.
    CGRect frame = endFrame;
    NSNotification notification;
    notification.mName = kUIKeyboardWillShowNotification;
    notification.mUserInfo.push_back({kUIKeyboardFrameEndUserInfoKey, &frame});
    NSNotificationCenter::defaultCenter().post(notification);
    return true;
}

} // namespace Kiv::Platform
