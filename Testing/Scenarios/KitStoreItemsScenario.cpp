// Store item cards from markup ("kit-store-items"): three cards on the UI
// bench, one locked, one whose name is a localised text and one whose name
// is bound to the screen's value "Offer". The cards are read before and
// after their refresh, the language's text is replaced and the screen's
// value changed, and the cards refreshed again; last the screen is made
// again. One line per value each card shows. Then a rewards detail panel:
// hidden and empty at start, shown for a reward record whose description
// has two lines (two tips, the third slot hidden), then hidden; one line
// per value each of the panel's three tip slots shows (a flag's node reads
// true, its own default, until the panel first pushes that flag).
#include "Client/UI/Kit/UIMLSupport/StoreItemV2Element.h"
#include "Client/Views/Store/RewardsDetailWidget.h"
#include "Client/Views/Store/StoreItemWidgetV2.h"
#include "Common/DesignData/DesignRecord.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivUI/Controls/Label.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/UiHarness.h"
#include "Testing/UimlWriter.h"

#include <cstring>
#include <string>

namespace Kiv::Testing {

namespace {

namespace S = Kiv::Solvane;
namespace UI = Kiv::UI;
using Kiv::Base::hashFnv1a;

// A card: one label per value it publishes.
constexpr const char* kNames[] = {"ItemName", "ItemDescription", "ItemCategory", "IconSource", "ButtonTag"};
// The two flags, as nodes shown by them (hidden until pushed).
constexpr const char* kFlags[] = {"LockedVisible", "ShowCategory"};

std::string cardPage()
{
    std::string page = "<ContentPage><StackLayout><PushButton Name=\"Button\"/>";
    for (const char* name : kNames)
        page += std::string("<Label Name=\"") + name + "\" Text=\"{Binding Path=" + name + "}\"/>";
    for (const char* flag : kFlags)
        page += std::string("<LayoutNode Name=\"") + flag + "\" Visible=\"false\"><LayoutNode Visible=\"{Binding Path=" +
                flag + "}\"/></LayoutNode>";
    return page + "</StackLayout></ContentPage>";
}

constexpr const char kScreen[] =
    "<ContentPage><StackLayout>"
    "<StoreItemWidgetV2 Name=\"Locked\" Locked=\"true\" ItemName=\"Vault key\" ItemDescription=\"Opens it\" "
    "ItemCategory=\"Keys\" IconSource=\"Icons:key\" Tag=\"key\"/>"
    "<StoreItemWidgetV2 Name=\"Localised\" ItemName=\"{Localize store_ember}\" ItemCategory=\"Embers\" "
    "IconSource=\"Icons:ember\" Tag=\"ember\"/>"
    "<StoreItemWidgetV2 Name=\"Bound\" ItemName=\"{Binding Path=Offer}\" ItemDescription=\"Today only\" Tag=\"deal\"/>"
    "</StackLayout></ContentPage>";

// The rewards detail item: per tip slot its texts as labels and its three
// flags as nodes shown by them (hidden until pushed).
std::string tipPage()
{
    std::string page = "<ContentPage><StackLayout>";
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        for (const char* text : {"TipTitle", "TipDesc", "TipIconSource"})
            page += std::string("<Label Name=\"") + text + n + "\" Text=\"{Binding Path=" + text + n + "}\"/>";
        for (const char* flag : {"TipVisible", "TipTitleVisible", "TipIconVisible"})
            page += std::string("<LayoutNode Name=\"") + flag + n + "\" Visible=\"false\"><LayoutNode "
                    "Visible=\"{Binding Path=" + flag + n + "}\"/></LayoutNode>";
    }
    return page + "</StackLayout></ContentPage>";
}

void tracePanel(ScenarioTrace& trace, S::RewardsDetailWidget& panel, const char* when)
{
    trace.line("-- panel %s: %s, %u tips", when, panel.isShowing() ? "shown" : "hidden",
               unsigned(panel.item().tips().count()));
    auto* view = panel.item().getView();
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        std::string line = "  slot " + n;
        for (const char* flag : {"TipVisible", "TipTitleVisible", "TipIconVisible"}) {
            Kiv::Composite::Node* node = view->existingMember(hashFnv1a((flag + n).c_str()));
            const Kiv::Composite::Node* inner = node ? node->mpFirstChild : nullptr;
            line += std::string(" ") + flag + n + " " + (inner ? (inner->isVisible() ? "true" : "false") : "<none>");
        }
        trace.line("%s", line.c_str());
        for (const char* text : {"TipTitle", "TipDesc", "TipIconSource"}) {
            auto* label = dynamic_cast<UI::Label*>(view->existingMember(hashFnv1a((text + n).c_str())));
            trace.line("    %s%s \"%s\"", text, n.c_str(), label ? label->getText().str().c_str() : "<none>");
        }
    }
}

void loadText(const std::string& key, const std::string& text)
{
    std::string table;
    table += char(key.size());
    table += char(text.size());
    table += char(0);
    table += key + text;
    Kiv::Base::Localization::loadTable(nullptr, table.data(), uint32_t(table.size()), false);
}

void traceCards(ScenarioTrace& trace, UI::ViewController& screen, const char* when)
{
    trace.line("-- %s", when);
    for (const char* card : {"Locked", "Localised", "Bound"}) {
        auto* view = dynamic_cast<UI::ControllerView*>(screen.getView()->existingMember(hashFnv1a(card)));
        auto* widget = view ? dynamic_cast<S::StoreItemWidgetV2*>(view->controller()) : nullptr;
        if (!widget) {
            trace.line("%s missing", card);
            continue;
        }
        trace.line("%s field name \"%s\" locked %d", card, widget->mItemName.str().c_str(), int(widget->mLocked));
        for (const char* name : kNames) {
            auto* label = dynamic_cast<UI::Label*>(widget->getView()->existingMember(hashFnv1a(name)));
            trace.line("  %s \"%s\"", name, label ? label->getText().str().c_str() : "<none>");
        }
        for (const char* flag : kFlags) {
            Kiv::Composite::Node* node = widget->getView()->existingMember(hashFnv1a(flag));
            const Kiv::Composite::Node* inner = node ? node->mpFirstChild : nullptr;
            trace.line("  %s %s", flag, inner ? (inner->isVisible() ? "true" : "false") : "<none>");
        }
    }
}

void refreshCards(UI::ViewController& screen)
{
    for (const char* card : {"Locked", "Localised", "Bound"})
        if (auto* view = dynamic_cast<UI::ControllerView*>(screen.getView()->existingMember(hashFnv1a(card))))
            if (auto* widget = dynamic_cast<S::StoreItemWidgetV2*>(view->controller()))
                widget->refresh();
}

} // namespace

void runKitStoreItems(ScenarioTrace& trace)
{
    UiHarness harness(640, 360);
    Kiv::Composite::LayoutPool::create();
    UI::registerUIMLCoreTypes();
    UI::registerElementType<S::StoreItemV2Element>(hashFnv1a("StoreItemWidgetV2"));
    S::registerStoreItemWidgetMarkup();
    Kiv::VFS::createFileSystem(false);
    auto* device = new MemoryFileDevice("build");
    Kiv::VFS::getFileSystem()->addDevice(device);
    for (auto [url, xml] : {std::pair<const char*, std::string>{S::StoreItemWidgetV2::kLayoutPath, cardPage()},
                            std::pair<const char*, std::string>{"build://Screen.xaml", kScreen},
                            std::pair<const char*, std::string>{S::RewardsDetailItem::kLayoutPath, tipPage()}}) {
        std::string bytes, error;
        if (!compileUiml(xml, bytes, error))
            trace.line("%s does not compile: %s", url, error.c_str());
        Kiv::Base::String hashed;
        Kiv::VFS::hashedPath(url, hashed);
        device->putFile(hashed.substr(hashed.find("://") + 3), bytes);
    }
    Kiv::Composite::createPostedTaskList();
    UI::UIMLDocumentManager::create();
    Kiv::Base::Localization::init();
    loadText("store_ember", "Ember shard");
    {
        UI::ViewController screen;
        screen.setLayout("build://Screen.xaml");
        traceCards(trace, screen, "made: the constructor's refresh ran before the values were stored");
        refreshCards(screen);
        traceCards(trace, screen, "refreshed");
        loadText("store_ember", "Glut of embers");
        const Kiv::Base::WString offer("Bundle of three");
        screen.setValue("Offer", &offer, Kiv::RTTI::typeOf<Kiv::Base::WString>());
        traceCards(trace, screen, "a new text and the offer bound: fields follow the binding, nothing shown yet");
        refreshCards(screen);
        traceCards(trace, screen, "refreshed again");
        screen.setLayout(nullptr);
        screen.setLayout("build://Screen.xaml");
        refreshCards(screen);
        traceCards(trace, screen, "the screen made again and refreshed: the localised name looked up anew");
        screen.setLayout(nullptr);
    }
    {
        // A reward record that lists two tips without titles.
        loadText("reward_tip_burn", "Sets foes alight");
        loadText("reward_tip_lasts", "Lasts 3 s");
        alignas(8) unsigned char record[Kiv::Solvane::RewardLayout::kSize] = {};
        struct Tip {
            const char* mpTitle;
            const char* mpBody;
            const void* mpVariables;
        };
        const Tip burn{nullptr, "reward_tip_burn", nullptr};
        const Tip lasts{nullptr, "reward_tip_lasts", nullptr};
        const void* tips[] = {&burn, &lasts, nullptr};
        const void* list = tips;
        std::memcpy(record + Kiv::Solvane::RewardLayout::kTooltips, &list, sizeof list);
        S::StoreItemData item;
        item.mpReward = record;
        S::RewardsDetailWidget panel;
        tracePanel(trace, panel, "made");
        // No world: the panel's look-up of the local player's actor (the
        // tips' tokens) finds none, each time it fills the tips.
        trace.expectError("[getLocalPlayerActor] Inconsistency", 2);
        panel.showItem(nullptr, item);
        tracePanel(trace, panel, "shown for a reward of two tips");
        panel.hide();
        tracePanel(trace, panel, "hidden");
        panel.showItem(nullptr, S::StoreItemData());
        tracePanel(trace, panel, "shown for no reward: no tip, hidden again");
    }
    Kiv::Base::Localization::shutdown();
    UI::UIMLDocumentManager::destroy();
    Kiv::Composite::destroyPostedTaskList();
    Kiv::VFS::destroyFileSystem();
    Kiv::Composite::LayoutPool::destroy();
}

} // namespace Kiv::Testing
