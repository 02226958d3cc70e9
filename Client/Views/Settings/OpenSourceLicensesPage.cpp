/*
 * Shows the open-source notice as a page inside a content popup. SettingsMC opens the popup,
 * readNotice loads the whole text from the data files, and build turns it into one word-wrapped
 * label per line in the layout's content box. A missing file, box or split result leaves a page
 * without text instead of stopping the opening.
 */
#include "Client/Views/Settings/OpenSourceLicensesPage.h"

#include "Client/Helpers/LegalLinks.h"
#include "Client/Views/Navigation/ScreenEntries.h"
#include "Client/Views/Popups/ContentPopupMC.h"
#include "Client/Views/Settings/SettingsMC.h"
#include "KivBase/DataMgr/FileRead.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivUI/Controls/Label.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/StringValueElement.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivVFS/FileSystem.h"

namespace Kiv::Solvane {

namespace C = Kiv::Composite;

namespace {

constexpr uint32_t kContentBox = Kiv::Base::hashFnv1a("ContentBox");
constexpr uint32_t kFont = Kiv::Base::hashFnv1a("Font");
constexpr uint32_t kTextColour = 0xFFFFFFFFu;

// The layout may name the font in a string resource; without a document or that resource the
// default font is used.
std::string fontOf(const Kiv::UI::ViewController& page)
{
    const auto* value =
        dynamic_cast<const Kiv::UI::StringValueElement*>(page.document() ? page.findResource(kFont) : nullptr);
    return value ? std::string(value->mValue.c_str()) : std::string(OpenSourceLicensesPage::kDefaultFont);
}

} // namespace

// Always returns a page, so the caller needs no null check.
Kiv::UI::ViewController* OpenSourceLicensesPage::build(const char* layoutPath, const std::string& notice)
{
    auto* page = new Kiv::UI::ViewController();
    if (Kiv::UI::UIMLDocumentManager::get())
        page->setLayout(layoutPath);
    // The view belongs to whichever node takes it in, and the page is handed to its view, so the
    // caller deletes neither.
    page->getView()->setFlag(C::kNodeOwnedByParent, true);
    page->giveToView();
    const std::string font = fontOf(*page);
    auto* box = dynamic_cast<C::LayoutBox*>(page->findNamedEntry(&kContentBox));
    if (!box)
        return page;
    Kiv::Base::Array<Kiv::Base::WString> pieces;
    if (!splitTextAtSeparators(pieces, notice.c_str(), '\n', kPieceLimit))
        return page;
    box->addSpacing(kSpacing, 0);
    for (uint32_t i = 0; i < pieces.count(); ++i) {
        Kiv::Base::WString text = pieces[i];
        // An empty piece becomes a single space, so no label is given an empty text.
        text.append(Kiv::Base::WString(" "));
        auto* label = new Kiv::UI::Label();
        // The labels are owned by their parent, so unlike the credits' labels they need no list
        // for deleting them later.
        label->setFlag(C::kNodeOwnedByParent, true);
        label->setFont(font.c_str(), kTextColour);
        label->setWordWrap(true);
        label->setText(text, false);
        box->addNode(label, C::ALIGN_LEFT);
    }
    box->addSpacing(kSpacing, 0);
    return page;
}

std::string OpenSourceLicensesPage::readNotice()
{
    const Kiv::DataMgr::FileBytes bytes = Kiv::DataMgr::readWholeHashedFile(kNoticeUrl);
    if (!bytes.mpAddress)
        return {};
    // The size is passed explicitly, so the file needs no terminating zero. The bytes are copied
    // before the buffer is freed.
    std::string notice(static_cast<const char*>(bytes.mpAddress), size_t(bytes.mSize));
    Kiv::VFS::freeBuffer(bytes.mpAddress);
    return notice;
}

void SettingsMC::openOpenSourceLicenses()
{
    if (!acceptsInput())
        return;
    // The popup is opened first, so without one or its controller no page is built that nobody
    // would own.
    ScreenPopup<ContentPopupMC>* popup = presentScreenPopup<ContentPopupMC>(true, true, false);
    if (!popup || !popup->controller())
        return;
    Kiv::UI::ViewController* page =
        OpenSourceLicensesPage::build(OpenSourceLicensesPage::kLayoutPath, OpenSourceLicensesPage::readNotice());
    popup->controller()->setContent(page->getView(), OpenSourceLicensesPage::kScreenName);
}

} // namespace Kiv::Solvane
