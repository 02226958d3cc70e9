#pragma once
// What the host's event injector does to the on-screen keyboard and the text
// field that has it, as a user would. Each answers false when there is
// nothing to act on. Main thread only.
//
//   text begin          injectTextBegin         the user taps the field
//   text type TEXT      injectTextType          the user types TEXT (UTF-8)
//   text return         injectTextReturn        the user presses return
//   text end            injectTextEnd           the user dismisses the keyboard
//   keyboard-will-show  injectKeyboardWillShow  the keyboard is about to appear
//
// Hardware keys go through the responder instead: makeKeyPressEvent
// (UIPress.h) builds the event, and the attached flag (HardwareKeyboard.h)
// says whether a keyboard is there.
#include "Platform/UIKit/UIGeometry.h"

namespace Kiv::Platform {

// The field added to the root view last becomes first responder.
bool injectTextBegin();
// Typed into the field that has the focus; invalid UTF-8 is refused.
bool injectTextType(const char* utf8);
// Return on the field that has the focus, when its return key works.
bool injectTextReturn();
// The field that has the focus gives it up.
bool injectTextEnd();
// Posts the keyboard-will-show notification with the keyboard's final
// frame in screen coordinates (points); always true.
bool injectKeyboardWillShow(const CGRect& endFrame);

} // namespace Kiv::Platform
