/*
 * Appends shared texts to a function-local static list, created on first use; sharedTexts hands
 * out a reference to that live list, so a later reset empties it too.
 */
#include "Platform/UIKit/ShareSheet.h"

namespace Kiv::Platform {

namespace {

std::vector<std::string>& texts()
{
    static std::vector<std::string> sTexts;
    return sTexts;
}

} // namespace

bool ShareSheet::share(const std::string& text)
{
    if (text.empty())
        return false;
    texts().push_back(text);
    return true;
}

const std::vector<std::string>& ShareSheet::sharedTexts() { return texts(); }

void ShareSheet::reset() { texts().clear(); }

} // namespace Kiv::Platform
