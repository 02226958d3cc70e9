#pragma once
// The system clipboard as text input uses it: one instance made at the
// library's start-up over the general pasteboard, its own mutex around
// every call. tryBegin and end bracket a caller's multi-step use. Without
// the instance, setting does nothing and reading answers an empty text.
#include "KivBase/Threads/Mutex.h"

#include <string>

namespace Kiv::Base {
class WString;
}

namespace Kiv::Composite {

class Clipboard {
public:
    Clipboard();
    virtual ~Clipboard();
    Clipboard(const Clipboard&) = delete;
    Clipboard& operator=(const Clipboard&) = delete;

    // True and busy when it was not busy; false otherwise.
    virtual bool tryBegin();
    virtual void end();
    // The text as UTF-8 becomes the pasteboard's string; true.
    virtual bool setText(const Kiv::Base::WString& text);
    // With a pasteboard string, decodes it into out and answers true;
    // otherwise out stays as it is and the answer is false.
    virtual bool getText(Kiv::Base::WString& out);

private:
    Kiv::Base::Mutex mMutex;
    bool mbBusy = false;
};

void createClipboard();
void destroyClipboard();
bool hasClipboard();
// The instance, or null.
Clipboard* getClipboard();
void setClipboardText(const std::string& text);
std::string getClipboardText();

} // namespace Kiv::Composite
