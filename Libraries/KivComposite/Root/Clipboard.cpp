/*
 * Passes text between the program and the system pasteboard. The free functions convert UTF-8 to
 * wide text and back around the single instance, whose methods take the mutex for each pasteboard
 * access.
 */
#include "KivComposite/Root/Clipboard.h"

#include "KivBase/Text/WString.h"
#include "Platform/UIKit/UIPasteboard.h"

#include <vector>

namespace Kiv::Composite {

namespace {

Clipboard* gpClipboard = nullptr;

using Kiv::Platform::UIPasteboard;

} // namespace

Clipboard::Clipboard() { mMutex.init(false); }

Clipboard::~Clipboard() { mMutex.destroy(); }

bool Clipboard::tryBegin()
{
    // The mutex covers only the test and set of the flag; the flag itself spans the caller's steps
    // until end. setText and getText do not look at it.
    mMutex.lock();
    const bool began = !mbBusy;
    mbBusy = true;
    mMutex.unlock();
    return began;
}

void Clipboard::end()
{
    mMutex.lock();
    mbBusy = false;
    mMutex.unlock();
}

bool Clipboard::setText(const Kiv::Base::WString& text)
{
    // Four bytes a unit at most, the terminator and the writer's margin.
    std::vector<char> utf8(size_t(text.length()) * 4 + 5);
    const uint32_t bytes = text.toUtf8(utf8.data(), int32_t(utf8.size()));
    mMutex.lock();
    // Built from the byte count toUtf8 returned, since the buffer is larger than the text.
    UIPasteboard::generalPasteboard().setString(std::string(utf8.data(), bytes));
    mMutex.unlock();
    return true;
}

bool Clipboard::getText(Kiv::Base::WString& out)
{
    mMutex.lock();
    UIPasteboard& pasteboard = UIPasteboard::generalPasteboard();
    // The check and the read share one lock, so a setText on this instance cannot come between
    // them.
    const bool has = pasteboard.hasStrings();
    if (has)
        out.assign(pasteboard.string().c_str());
    mMutex.unlock();
    return has;
}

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

Clipboard* getClipboard() { return gpClipboard; }

void setClipboardText(const std::string& text)
{
    if (!gpClipboard)
        return;
    Kiv::Base::WString wide(text.c_str());
    gpClipboard->setText(wide);
}

std::string getClipboardText()
{
    if (!gpClipboard)
        return {};
    Kiv::Base::WString wide;
    if (!gpClipboard->getText(wide))
        return {};
    // Same sizing as in setText: 3 units get 17 bytes.
    std::vector<char> utf8(size_t(wide.length()) * 4 + 5);
    const uint32_t bytes = wide.toUtf8(utf8.data(), int32_t(utf8.size()));
    return std::string(utf8.data(), bytes);
}

} // namespace Kiv::Composite
