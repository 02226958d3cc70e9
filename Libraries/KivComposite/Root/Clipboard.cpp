#include "KivComposite/Root/Clipboard.h"

#include <mutex>

namespace Kiv::Composite {

namespace {

struct Clipboard {
    std::mutex mMutex;
    std::string mText;
};

Clipboard* gpClipboard = nullptr;

} // namespace

void createClipboard()
{
    if (!gpClipboard)
        gpClipboard = new Clipboard;
}

void destroyClipboard()
{
    delete gpClipboard;
    gpClipboard = nullptr;
}

bool hasClipboard() { return gpClipboard != nullptr; }

void setClipboardText(const std::string& text)
{
    if (!gpClipboard)
        return;
    std::lock_guard<std::mutex> lock(gpClipboard->mMutex);
    gpClipboard->mText = text;
}

std::string getClipboardText()
{
    if (!gpClipboard)
        return {};
    std::lock_guard<std::mutex> lock(gpClipboard->mMutex);
    return gpClipboard->mText;
}

} // namespace Kiv::Composite
