#pragma once
// The news screen: a copy of the news model's entries (taken at its start
// and after every reload of the layout, which shows the first), the shown
// entry and the paging
// between them. Showing an entry fills the detail pane and marks it read in
// the model and on screen; next and previous stop at the ends. Back asks
// the root for the previous screen. Frame thread only.
#include "Client/Models/NewsModel.h"
#include "Client/Views/News/NewsScreenVC.h"
#include "KivUIML/Elements/ScreenModelController.h"

#include <cstdint>
#include <vector>

namespace Kiv::Solvane {

class NewsScreenMC : public Kiv::UI::ScreenModelController, public NewsScreenDelegate {
public:
    static constexpr const char* kAnalyticsName = "News";

    NewsScreenMC();
    ~NewsScreenMC() override;

    void back() override;
    // Out of range (the toggles' own selection events carry -1): nothing.
    void showItem(int32_t index) override;
    void next() override;
    void previous() override;
    void reload() override;

    NewsScreenVC* view() const { return mpView; }
    uint32_t currentIndex() const { return mCurrent; }
    const std::vector<NewsEntry>& items() const { return mItems; }

private:
    NewsScreenVC* mpView = nullptr;
    std::vector<NewsEntry> mItems;
    uint32_t mCurrent = 0;
};

} // namespace Kiv::Solvane
