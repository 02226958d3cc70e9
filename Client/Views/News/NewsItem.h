#pragma once
// One entry of the news screen's list: its id, title and summary, pushed as
// "Title" and "Content" (again after every reload of its layout), the
// unread mark "IsUnread", and its toggle (the layout's "Toggle"), which the
// screen's toggle group holds. Frame thread only.
#include "KivBase/Text/WString.h"
#include "KivUIML/Elements/ViewController.h"

#include <string>

namespace Kiv::UI {
class ToggleButton;
}

namespace Kiv::Solvane {

class NewsItem : public Kiv::UI::ViewController {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/NewsScreen/NewsItem.xaml";

    NewsItem();

    void setId(const std::string& id) { mId = id; }
    const std::string& id() const { return mId; }
    void setTitle(const Kiv::Base::WString& title);
    void setSummary(const Kiv::Base::WString& summary);
    void setUnread(bool unread);
    // The layout's "Toggle", null without one.
    Kiv::UI::ToggleButton* toggle() const;

protected:
    void onAfterReload() override;

private:
    void pushTexts();

    std::string mId;
    Kiv::Base::WString mTitle;
    Kiv::Base::WString mSummary;
};

} // namespace Kiv::Solvane
