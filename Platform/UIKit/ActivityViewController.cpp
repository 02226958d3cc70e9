#include "Platform/UIKit/ActivityViewController.h"

#include "Platform/UIKit/DeviceProfile.h"

#include <deque>

namespace Kiv::Platform {

namespace {

struct Sheets {
    std::deque<std::shared_ptr<UIActivityViewController>> onScreen;
    std::vector<UIActivityViewController::Presentation> presentations;
};

Sheets& sheets()
{
    static Sheets sSheets;
    return sSheets;
}

} // namespace

UIActivityViewController::UIActivityViewController(std::vector<ActivityItem> items)
    : mItems(std::move(items)), mbPopover(DeviceProfile::current().mIdiom == kIdiomPad)
{
}

void UIActivityViewController::present(const std::shared_ptr<UIActivityViewController>& sheet, const void* presenter,
                                       bool animated)
{
    if (!sheet)
        return;
    Presentation presentation;
    presentation.mItems = sheet->mItems;
    presentation.mpPresenter = presenter;
    presentation.mbAnimated = animated;
    presentation.mbPopover = sheet->mbPopover;
    presentation.mPopover = sheet->mPopover;
    sheets().presentations.push_back(std::move(presentation));
    sheets().onScreen.push_back(sheet);
}

std::vector<UIActivityViewController::Presentation> UIActivityViewController::presentations()
{
    return sheets().presentations;
}

size_t UIActivityViewController::presentedCount() { return sheets().onScreen.size(); }

bool UIActivityViewController::finishOldest(bool completed)
{
    auto& onScreen = sheets().onScreen;
    if (onScreen.empty())
        return false;
    // Off the screen before the handler runs: it may present another.
    std::shared_ptr<UIActivityViewController> sheet = onScreen.front();
    onScreen.pop_front();
    CompletionHandler handler = std::move(sheet->mCompletion);
    if (handler)
        handler(completed);
    return true;
}

void UIActivityViewController::reset()
{
    sheets().onScreen.clear();
    sheets().presentations.clear();
}

} // namespace Kiv::Platform
