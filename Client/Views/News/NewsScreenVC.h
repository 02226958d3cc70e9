#pragma once
// The news screen's view: the list of entries ("Items" inside "ScrollView"),
// one NewsItem each whose toggles one toggle group holds, the shown entry's
// "ItemTitle" and "ItemContent" (the body with its colour markup applied,
// in "ContentScrollView"), the back and paging handlers, and the console
// bar with only its back prompt. A selection that reaches the view shows
// that entry; each update the pad's d-pad down or right bumper pages on
// and up or left bumper back, once per press. After a reload the delegate
// reloads the entries. Frame thread only.
#include "Client/Modules/Controls/ActionBindingList.h"
#include "Client/Views/ScreenViewBase.h"
#include "KivBase/Text/WString.h"
#include "KivUI/Controls/ToggleGroup.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Kiv::Composite {
class Event;
}

namespace Kiv::Solvane {

struct NewsEntry;
class NewsItem;

// What the view calls; the model controller implements it.
class NewsScreenDelegate {
public:
    virtual void back() = 0;
    virtual void showItem(int32_t index) = 0;
    virtual void next() = 0;
    virtual void previous() = 0;
    virtual void reload() = 0;

protected:
    ~NewsScreenDelegate() = default;
};

class NewsScreenVC : public ScreenViewBase<NewsScreenDelegate> {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/NewsScreen/NewsScreen.xaml";
    static constexpr const char* kConsoleBarName = "ConsoleBar";
    // The seconds a selection scrolls the list.
    static constexpr float kScrollSeconds = 0.1f;

    NewsScreenVC();
    ~NewsScreenVC() override;

    void clearItems();
    // Nothing without "Items".
    void addItem(const NewsEntry& entry);
    void showDetail(const Kiv::Base::WString& title, const Kiv::Base::WString& body);
    // Out of range: nothing. Toggles the entry (its group reports the
    // selection), clears its unread mark and scrolls the list to it.
    void selectItem(uint32_t index);
    void markRead(uint32_t index);
    // The pad's paging, once per update.
    void pollController();

    uint32_t itemCount() const { return uint32_t(mItems.size()); }
    NewsItem* item(uint32_t index) const { return index < mItems.size() ? mItems[index].get() : nullptr; }
    Kiv::UI::ToggleGroup& toggleGroup() { return mToggles; }

protected:
    void onAfterReload() override;

private:
    void setUpConsoleBar();
    void onSelectItem(Kiv::Composite::Event& event, uint64_t userValue);
    void onBack(Kiv::Composite::Event& event, uint64_t userValue);
    void onPrevious(Kiv::Composite::Event& event, uint64_t userValue);
    void onNext(Kiv::Composite::Event& event, uint64_t userValue);
    static void poll(void* self, void*);

    Kiv::UI::ActionBindingList mBindings;
    Kiv::UI::ToggleGroup mToggles;
    std::vector<std::unique_ptr<NewsItem>> mItems;
};

} // namespace Kiv::Solvane
