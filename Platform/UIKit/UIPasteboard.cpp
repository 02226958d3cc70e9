/*
 * Holds the pasteboard's text in file-level variables behind one mutex, so the object itself has
 * no state and calls from several threads take turns.
 */
#include "Platform/UIKit/UIPasteboard.h"

#include <mutex>

namespace Kiv::Platform {

namespace {

std::mutex gMutex;
std::string gText;
// Kept apart from the text so that a string set to empty still counts as present.
bool gbHasString = false;

} // namespace

UIPasteboard& UIPasteboard::generalPasteboard()
{
    static UIPasteboard pasteboard;
    return pasteboard;
}

bool UIPasteboard::hasStrings() const
{
    std::lock_guard<std::mutex> lock(gMutex);
    return gbHasString;
}

std::string UIPasteboard::string() const
{
    std::lock_guard<std::mutex> lock(gMutex);
    return gbHasString ? gText : std::string();
}

void UIPasteboard::setString(const std::string& text)
{
    std::lock_guard<std::mutex> lock(gMutex);
    gText = text;
    gbHasString = true;
}

void UIPasteboard::clear()
{
    std::lock_guard<std::mutex> lock(gMutex);
    gText.clear();
    gbHasString = false;
}

} // namespace Kiv::Platform
