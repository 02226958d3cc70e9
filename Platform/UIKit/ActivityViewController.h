#pragma once
// The system's share sheet controller on the headless host. A presented
// sheet stays on screen until the host plays the event-script line
// "share-done", which dismisses the oldest one and calls its completion on
// the main thread. Presentations are recorded in order. Main thread only.
#include "Platform/UIKit/UIGeometry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Platform {

// One activity item: an address (NSURL) or a text (NSString), UTF-8.
struct ActivityItem {
    bool mbIsUrl = false;
    std::string mText;

    bool operator==(const ActivityItem& other) const { return mbIsUrl == other.mbIsUrl && mText == other.mText; }
};

// What a popover is anchored to on a tablet.
struct UIPopoverPresentationController {
    const void* mpSourceView = nullptr;
    CGRect mSourceRect;
    bool mbSourceRectSet = false;
};

class UIActivityViewController {
public:
    // The sheet's completion: whether the user completed an activity.
    using CompletionHandler = std::function<void(bool completed)>;

    // No custom application activities.
    explicit UIActivityViewController(std::vector<ActivityItem> items);

    const std::vector<ActivityItem>& activityItems() const { return mItems; }
    // The popover controller on the pad idiom (the device profile's at
    // creation); null on a phone.
    UIPopoverPresentationController* popoverPresentationController()
    {
        return mbPopover ? &mPopover : nullptr;
    }
    void setCompletionWithItemsHandler(CompletionHandler handler) { mCompletion = std::move(handler); }

    // Presents the sheet from a view controller: it is recorded and stays on
    // screen until finished.
    static void present(const std::shared_ptr<UIActivityViewController>& sheet, const void* presenter, bool animated);

    struct Presentation {
        std::vector<ActivityItem> mItems;
        const void* mpPresenter = nullptr;
        bool mbAnimated = false;
        bool mbPopover = false;
        UIPopoverPresentationController mPopover;
    };
    static std::vector<Presentation> presentations();
    // Sheets on screen now.
    static size_t presentedCount();

    // "share-done": the oldest sheet on screen is dismissed and its
    // completion called (completed); false when none is on screen.
    static bool finishOldest(bool completed);

    // No sheets on screen (their completions are not called), no records.
    static void reset();

private:
    std::vector<ActivityItem> mItems;
    bool mbPopover = false;
    UIPopoverPresentationController mPopover;
    CompletionHandler mCompletion;
};

} // namespace Kiv::Platform
