// A markup tab navigator on the UI bench at 60 fps with three pages: one
// with a title member of its own, one titled by its "Title" attribute and
// an external page that takes its view's title; the navigator is lent a
// separate tab bar declared after it by name. Over six frames two tabs are
// tapped with the mouse, the page is set by name ("SetSelectedIndex") and a
// tab is tapped again. Every frame gives the shown page, the bar's selected
// tab and the screen-changed events with the navigator's action.
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivUI/Controls/TabBar.h"
#include "KivUI/Controls/TabNavigator.h"
#include "KivUI/Controls/Toggleable.h"
#include "KivUI/Events/UIEventIds.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/TabNavigatorElement.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivVFS/FileSystem.h"
#include "Testing/FontDocumentWriter.h"
#include "Testing/Scenarios/MarkupActionNote.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TempDir.h"
#include "Testing/UiHarness.h"
#include "Testing/UimlWriter.h"

#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace C = Kiv::Composite;
using Kiv::UI::TabNavigator;

// A page with a title member of its own.
struct TitledPage : public Kiv::UI::LayoutNodeElement {
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    // Returns the descriptor defined further down, so an instance reports itself as TitledPage
    // rather than as its LayoutNodeElement base.
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    Kiv::UI::UIMLProperty<Kiv::Base::WString> mTitle;
};

// Declares the field by its offset in the element and by name. It is handed to the descriptor
// below as a template argument, so renaming or retyping mTitle means changing this call as well.
void declareTitledPage(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<Kiv::UI::UIMLProperty<Kiv::Base::WString>>(Kiv::UI::elementMemberOffset(&TitledPage::mTitle),
                                                             "mTitle");
}

// One static descriptor serves as the page's type everywhere: getTypeInfo returns its address, and
// runMarkupTabs passes the same address when it registers the tag and the layout item creator.
Kiv::UI::ElementDescriptor<TitledPage, Kiv::UI::LayoutNodeElement, Kiv::UI::ElementFactoryKind::Registered,
                           &declareTitledPage>
    sTitledPageType("MarkupTabsScenario::TitledPage");
// Defined after the descriptor because it needs that object's address.
const Kiv::RTTI::ITypeInfo* TitledPage::getTypeInfo() const { return &sTitledPageType; }

// The navigator names its bar before the bar's own element appears, so the reference points
// forward. It also has to stay the root's first child, because runMarkupTabs picks it up as
// children()[0]. The names of the three pages are repeated in kPages.
constexpr const char* kPage = "<LayoutNode>"
                              "<TabNavigator Name=\"Nav\" TabBar=\"Bar\" Width=\"240\" Height=\"88\">"
                              "<TitledPage Name=\"Shop\" Title=\"Shop\"/>"
                              "<LayoutNode Name=\"Bag\" Title=\"Bag\"/>"
                              "<External Name=\"Mail\" Source=\"pages://Mail\" Title=\"Ignored\"/>"
                              "</TabNavigator>"
                              "<TabBar Name=\"Bar\" Y=\"96\"/>"
                              "</LayoutNode>";

// Kept in the order of the pages in the markup: frame() indexes it with the current screen and
// also hashes each name to compare it with a screen's id.
const char* const kPages[] = {"Shop", "Bag", "Mail"};

// Holds references only, so everything it is built from has to outlive it.
struct Bench {
    ScenarioTrace& mTrace;
    UiHarness& mHarness;
    Kiv::UI::ViewController& mView;
    TabNavigator& mNavigator;
    std::vector<std::string>& mNotes;

    // Works out the shown pages from the nodes themselves, not from the current index, so the
    // trace reveals when the two disagree. If Shop and Bag were both visible, the line would read
    // "shown [Shop,Bag]" beside a single page number.
    void frame()
    {
        std::string shown;
        for (const TabNavigator::Screen& screen : mNavigator.mScreens) {
            // A screen may have no node; it then counts as not shown.
            if (screen.mpNode && screen.mpNode->isShown()) {
                for (const char* name : kPages)
                    if (screen.mId == Kiv::Base::hashFnv1a(name))
                        shown += (shown.empty() ? "" : ",") + std::string(name);
            }
        }
        // Signed, so that a negative index can be told apart. Outside 0 to 2 the name is printed
        // as "-" and kPages is not read.
        const int32_t current = mNavigator.currentScreen();
        // A tab value of -2 means the navigator has no bar at all.
        mTrace.line("frame %u page %d (%s) shown [%s] tab %d actions [%s]", mHarness.frame(), current,
                    current >= 0 && current < 3 ? kPages[current] : "-", shown.c_str(),
                    mNavigator.tabBar() ? mNavigator.tabBar()->selectedIndex() : -2, takeNotes(mNotes).c_str());
    }

    // Presses and releases in the middle of a tab with a step after each, so press and release
    // fall in separate frames. One tap therefore advances two frames but writes a single frame
    // line. A missing tab is traced and no input is sent.
    void tap(uint32_t index)
    {
        Kiv::UI::Toggleable* tab = mNavigator.tabBar() ? mNavigator.tabBar()->tab(index) : nullptr;
        C::Node* node = tab ? tab->getUserData() : nullptr;
        if (!node) {
            mTrace.line("-- tab %u missing", index);
            return;
        }
        Kiv::Math::Vector2 topLeft, bottomRight;
        // The rectangle is read at the moment of the tap, so a layout pass must have run before.
        // Left and right edges at 60 and 120 would give x = 90.
        node->getPixelRect(topLeft, bottomRight);
        const float x = (topLeft.x + bottomRight.x) / 2, y = (topLeft.y + bottomRight.y) / 2;
        mTrace.line("-- tap tab %u at (%.0f, %.0f)", index, x, y);
        mHarness.press(x, y);
        mHarness.step();
        mHarness.release(x, y);
        mHarness.step();
        frame();
    }
};

} // namespace

void runMarkupTabs(ScenarioTrace& trace)
{
    Kiv::UI::registerUIMLCoreTypes();
    Kiv::RTTI::resolveInheritedProperties();
    // The tag is registered under the hash of the bare name used in kPage, not under the
    // descriptor's qualified name. This has to happen before the reader meets the tag.
    Kiv::UI::registerElementType(Kiv::Base::hashFnv1a("TitledPage"), &sTitledPageType,
                                 &Kiv::UI::createElement<TitledPage>);
    Kiv::UI::registerLayoutItemCreator(&sTitledPageType, &Kiv::UI::addChildLayoutItem<C::LayoutNode>);
    UiHarness harness(256, 128);
    // Destroyed when the function returns, after destroyFileSystem has run, so the mounted
    // directory exists for as long as the mount does.
    TempDir dir;
    Kiv::VFS::createFileSystem(false);
    std::string bytes, error;
    // The steps stop at the first failure: without a mount nothing is compiled, and without
    // compiled bytes nothing is written. The scenario goes on either way and traces the outcome.
    const bool mounted = Kiv::VFS::mount("pages", dir.path().c_str(), false) &&
                         compileUiml("<ContentPage Title=\"Inbox\"/>", bytes, error) &&
                         FontDocumentWriter::putHashed(dir.path(), "pages://Mail.xaml", bytes);
    // Created after the file system and destroyed before it. The block that follows ends the lives
    // of the view and document before either goes away.
    Kiv::UI::UIMLDocumentManager::create();
    {
        Kiv::UI::UIMLDocument document;
        Kiv::UI::UIMLTextDataLoader reader;
        const std::string xml = kPage;
        document.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        Kiv::UI::TabNavigatorElement* element = nullptr;
        if (document.mpRoot && !document.mpRoot->children().empty())
            element = dynamic_cast<Kiv::UI::TabNavigatorElement*>(document.mpRoot->children()[0]);
        trace.line("external page %s, page %s, navigator element %s", mounted ? "written" : error.c_str(),
                   document.mpRoot ? "read" : "missing", element ? "found" : "missing");
        std::vector<std::string> notes;
        Kiv::UI::ViewController view;
        if (element) {
            // Set on the element before the view is instantiated from it. The note writes through
            // a pointer into the local vector, which is declared ahead of the view and so outlives
            // it.
            element->mScreenChanged.mpAction = new MarkupActionNote(&notes, "ScreenChanged");
            view.instantiate(&document);
        }
        auto* navigator = dynamic_cast<TabNavigator*>(view.findNamedNode(Kiv::Base::hashFnv1a("Nav")));
        auto* bar = dynamic_cast<Kiv::UI::TabBar*>(view.findNamedNode(Kiv::Base::hashFnv1a("Bar")));
        // Compares addresses, so "yes" proves that the forward name "Bar" led to the very bar the
        // view knows.
        trace.line("navigator %s, bar %s, lent %s", navigator ? "built" : "missing", bar ? "built" : "missing",
                   navigator && bar && navigator->tabBar() == bar ? "yes" : "no");
        if (navigator && bar) {
            // The external page has two candidate titles, "Ignored" on its element and "Inbox" in
            // its own file; this line shows which one was used.
            for (uint32_t i = 0; i < navigator->screenCount(); ++i) {
                const TabNavigator::Screen& screen = navigator->mScreens[i];
                trace.line("page %u id %08x title \"%s\" enabled %u", i, unsigned(screen.mId),
                           screen.mTitle.str().c_str(), unsigned(screen.mbEnabled));
            }
            // Tabs of a fixed size, so that they can be tapped without a font.
            for (uint32_t i = 0; i < bar->tabCount(); ++i)
                if (auto* node = dynamic_cast<C::LayoutNode*>(bar->tab(i)->getUserData()))
                    node->setFixedSize({60, 24});
            // Hosted only once the tabs have their fixed sizes, so the first step lays them out
            // before tap() reads their rectangles.
            harness.host(*view.getView());
            Bench bench{trace, harness, view, *navigator, notes};
            harness.step();
            bench.frame();

            bench.tap(1);
            bench.tap(2);

            trace.line("-- SetSelectedIndex 0 by name");
            // The named item supplies both halves of the call: the element that owns the setter
            // and the built item it acts on.
            const Kiv::UI::NamedItem* named = view.findNamedItem(Kiv::Base::hashFnv1a("Nav"));
            const uint32_t key = Kiv::Base::hashFnv1a("SetSelectedIndex");
            const Kiv::Base::String zero("0");
            const bool applied =
                named && named->mpElement->invokeSetter(&view, named->mpItem, &key, &zero, nullptr);
            trace.line("applied %d", applied ? 1 : 0);
            harness.step();
            bench.frame();

            trace.line("-- SetSelectedIndex 7 by name");
            // There are only pages 0 to 2, so 7 tests an index outside the range. The setter's
            // result and the page shown afterwards are both traced.
            const Kiv::Base::String outside("7");
            const bool appliedOutside =
                named && named->mpElement->invokeSetter(&view, named->mpItem, &key, &outside, nullptr);
            trace.line("applied %d", appliedOutside ? 1 : 0);
            harness.step();
            bench.frame();

            // Tapping after the outside index shows whether bar and navigator still move together.
            bench.tap(1);
            harness.unhost(*view.getView());
        }
        // Runs even when the navigator or bar was missing, while the document is still alive.
        view.instantiate(nullptr);
    }
    Kiv::UI::UIMLDocumentManager::destroy();
    Kiv::VFS::destroyFileSystem();
}

} // namespace Kiv::Testing
