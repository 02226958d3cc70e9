/*
 * Keeps a news row's texts in members and writes them into the layout's bindings, at once when a
 * document is loaded and otherwise from onAfterReload when one is.
 */
#include "Client/Views/News/NewsItem.h"

#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUI/Controls/ToggleButton.h"

namespace Kiv::Solvane {

NewsItem::NewsItem() { setLayout(kLayoutPath); }

void NewsItem::setTitle(const Kiv::Base::WString& title)
{
    mTitle = title;
    pushTexts();
}

void NewsItem::setSummary(const Kiv::Base::WString& summary)
{
    mSummary = summary;
    pushTexts();
}

// Passed straight to the layout and not kept, so unlike the texts it is not pushed on reload.
void NewsItem::setUnread(bool unread)
{
    if (document())
        setValue("IsUnread", &unread, Kiv::RTTI::typeOf<bool>());
}

Kiv::UI::ToggleButton* NewsItem::toggle() const
{
    return document() ? dynamic_cast<Kiv::UI::ToggleButton*>(findInstanceNode("Toggle")) : nullptr;
}

void NewsItem::onAfterReload() { pushTexts(); }

void NewsItem::pushTexts()
{
    if (!document())
        return;
    setValue("Title", &mTitle, Kiv::RTTI::typeOf<Kiv::Base::WString>());
    setValue("Content", &mSummary, Kiv::RTTI::typeOf<Kiv::Base::WString>());
}

} // namespace Kiv::Solvane
