// Artifact cards and upgrade station buttons from markup
// ("kit-artifacts-upgrades"): three cards and three buttons, each member
// bound to the screen's values "Level%d", "Price%d", "State%d" and the
// others, as the artifact and upgrade station screens publish them. The
// screen publishes a first set of values for the three indices, then new
// values for two of them. The cards and buttons write down each setter call
// they receive; every published name each card's layout receives is a line
// too.
#include "Client/UI/GameMarkupTypes.h"
#include "Client/UI/Kit/UIMLSupport/ArtifactsElement.h"
#include "Client/UI/Kit/UIMLSupport/GameElement.h"
#include "Client/UI/Kit/UIMLSupport/UpgradeStationElement.h"
#include "Client/Views/Artifacts/ArtifactsWidget.h"
#include "Client/Views/UpgradeStation/UpgradeStationWidget.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivUI/Controls/Label.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/UiHarness.h"
#include "Testing/UimlWriter.h"

#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace R = Kiv::RTTI;
namespace S = Kiv::Solvane;
namespace UI = Kiv::UI;
using Kiv::Base::hashFnv1a;
using Kiv::Base::String;
using Kiv::Base::WString;

// Shared by note, publish and traceShown, because the widgets are made by the markup's creators
// and no trace can be handed to them. It is set only while runKitArtifactsUpgrades runs; publish
// and traceShown use it without a check, so call them only from there.
ScenarioTrace* gpTrace = nullptr;

void note(const char* who, const std::string& call)
{
    // A setter that runs while no scenario is active writes nothing and still does its work.
    if (gpTrace)
        gpTrace->line("  %s %s", who, call.c_str());
}

// Copies the characters before the temporary from str() goes away, so the result can be joined
// into a line and kept.
std::string text(const WString& value) { return value.str().c_str(); }

// The screens' widgets, each setter call written down before it runs.
class TracedArtifact : public S::ArtifactsWidget {
public:
    // The comma makes the line come out first, then the base setter runs. If the base setter calls
    // another of these virtual setters, that one's line follows below its caller's. The qualified
    // name keeps the call from coming back to this override.
    void setLevel(int32_t v) override { call("setLevel " + std::to_string(v)), ArtifactsWidget::setLevel(v); }
    void setPrice(int32_t v) override { call("setPrice " + std::to_string(v)), ArtifactsWidget::setPrice(v); }
    void setPriceState(S::ArtifactWidgetPriceState v) override
    {
        // The state is written as the enum's number, so reordering the enumerators changes the
        // trace even when the card behaves the same.
        call("setPriceState " + std::to_string(int(v))), ArtifactsWidget::setPriceState(v);
    }
    void setLocked(bool v) override { call(flag("setLocked", v)), ArtifactsWidget::setLocked(v); }
    void setEquipButton(bool v) override { call(flag("setEquipButton", v)), ArtifactsWidget::setEquipButton(v); }
    void setArtifactSelected(bool v) override
    {
        call(flag("setArtifactSelected", v)), ArtifactsWidget::setArtifactSelected(v);
    }
    void setShowBadge(bool v) override { call(flag("setShowBadge", v)), ArtifactsWidget::setShowBadge(v); }
    void setEnabled(bool v) override { call(flag("setEnabled", v)), ArtifactsWidget::setEnabled(v); }
    void setNewArtifact(bool v) override { call(flag("setNewArtifact", v)), ArtifactsWidget::setNewArtifact(v); }
    void setPreviouslyEquipped(bool v) override
    {
        call(flag("setPreviouslyEquipped", v)), ArtifactsWidget::setPreviouslyEquipped(v);
    }
    void setUpgradeName(const WString& v) override
    {
        call("setUpgradeName \"" + text(v) + "\""), ArtifactsWidget::setUpgradeName(v);
    }
    void setEquipText(const WString& v) override
    {
        call("setEquipText \"" + text(v) + "\""), ArtifactsWidget::setEquipText(v);
    }
    void setUpgradeIcon(const String& v) override
    {
        call("setUpgradeIcon \"" + std::string(v.c_str()) + "\""), ArtifactsWidget::setUpgradeIcon(v);
    }
    void setBadge(const String& v) override
    {
        call("setBadge \"" + std::string(v.c_str()) + "\""), ArtifactsWidget::setBadge(v);
    }

private:
    static std::string flag(const char* name, bool v) { return std::string(name) + (v ? " true" : " false"); }
    static void call(const std::string& line) { note("artifact card:", line); }
};

// Overriding one overload of a name hides the base's others, so the two using lines bring back
// every setState and setCurrencyState for callers that hold this type. The overrides below take
// the place of the base versions with the same parameter.
class TracedStation : public S::UpgradeStationWidget {
public:
    using UpgradeStationWidget::setCurrencyState;
    using UpgradeStationWidget::setState;
    void setState(S::UpgradeStationWidgetState v) override
    {
        // The screen publishes the state as text such as "LIT_UP"; what is written here is the
        // enum value that reached the button, as a number.
        call("setState " + std::to_string(int(v))), UpgradeStationWidget::setState(v);
    }
    void setCurrencyState(S::UpgradeStationWidgetCurrencyState v) override
    {
        call("setCurrencyState " + std::to_string(int(v))), UpgradeStationWidget::setCurrencyState(v);
    }
    void setIcon(const String& v) override
    {
        call("setIcon \"" + std::string(v.c_str()) + "\""), UpgradeStationWidget::setIcon(v);
    }
    void setLevel(int32_t v) override { call("setLevel " + std::to_string(v)), UpgradeStationWidget::setLevel(v); }
    void setPrice(int32_t v) override { call("setPrice " + std::to_string(v)), UpgradeStationWidget::setPrice(v); }
    void setPriceState(bool v) override
    {
        call(std::string("setPriceState ") + (v ? "true" : "false")), UpgradeStationWidget::setPriceState(v);
    }
    void setBadge(const String& v) override
    {
        call("setBadge \"" + std::string(v.c_str()) + "\""), UpgradeStationWidget::setBadge(v);
    }
    void setShowBadge(bool v) override
    {
        call(std::string("setShowBadge ") + (v ? "true" : "false")), UpgradeStationWidget::setShowBadge(v);
    }

private:
    static void call(const std::string& line) { note("station button:", line); }
};

std::string cardLayout(std::initializer_list<const char*> names)
{
    std::string xml = "<ContentPage><StackLayout>";
    for (const char* name : names)
        xml += std::string("<Label Name=\"") + name + "\" Text=\"{Binding Path=" + name + "}\"/>";
    return xml + "</StackLayout></ContentPage>";
}

// Each index ties one card and one button to values that end in its digit. Level, Price and Tag
// are bound by both, so publishing "Price0" feeds Artifact0 and Station0 at once. Locked and Name
// go to the card alone; State, PriceState, CurrencyState and ShowBadge go to the button alone.
std::string screen()
{
    std::string xml = "<ContentPage><StackLayout>";
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        xml += "<ArtifactsWidget Name=\"Artifact" + n + "\" Level=\"{Binding Path=Level" + n + "}\" Price=\"{Binding Path=Price" + n +
               "}\" Locked=\"{Binding Path=Locked" + n + "}\" UpgradeName=\"{Binding Path=Name" + n +
               "}\" Tag=\"{Binding Path=Tag" + n + "}\"/>";
    }
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        xml += "<UpgradeStationWidget Name=\"Station" + n + "\" State=\"{Binding Path=State" + n +
               "}\" Level=\"{Binding Path=Level" + n + "}\" Price=\"{Binding Path=Price" + n +
               "}\" PriceState=\"{Binding Path=PriceState" + n + "}\" CurrencyState=\"{Binding Path=CurrencyState" + n +
               "}\" ShowBadge=\"{Binding Path=ShowBadge" + n + "}\" Tag=\"{Binding Path=Tag" + n + "}\"/>";
    }
    return xml + "</StackLayout></ContentPage>";
}

// T is deduced from the argument and its type goes along with a bare pointer, so callers must pass
// exactly the type they mean: hence int32_t(...) and String(...) in the calls, since a plain
// literal would be deduced as a character array.
template <class T>
void publish(UI::ViewController& view, const std::string& name, const T& value)
{
    // Written before setValue, so the setter lines that the value causes during the call stand
    // under its name.
    gpTrace->line("publish %s", name.c_str());
    view.setValue(name.c_str(), &value, R::typeOf<T>());
}

void traceShown(UI::ViewController& view, const char* card, std::initializer_list<const char*> names)
{
    // The card is looked up by the hash of its Name in the screen's layout. A cast of null gives
    // null, so a member that is absent and one that is not a controller's view both end as
    // "missing".
    auto* node = dynamic_cast<UI::ControllerView*>(view.getView()->existingMember(hashFnv1a(card)));
    UI::ViewController* widget = node ? node->controller() : nullptr;
    if (!widget) {
        gpTrace->line("%s missing", card);
        return;
    }
    std::string line = std::string(card) + " shows";
    for (const char* name : names) {
        auto* label = dynamic_cast<UI::Label*>(widget->getView()->existingMember(hashFnv1a(name)));
        line += std::string(" ") + name + "=\"" + (label ? label->getText().str().c_str() : "<none>") + "\"";
    }
    gpTrace->line("%s", line.c_str());
}

} // namespace

// Builds the services the markup needs, plays three stages on one screen (made, first values,
// changed values) and takes the services down in the reverse order. The layouts, the level text
// and the traced creators must all be in place before the screen is made.
void runKitArtifactsUpgrades(ScenarioTrace& trace)
{
    // Set ahead of everything that can make a widget, so the setter calls made while the screen is
    // built are in the trace too.
    gpTrace = &trace;
    UiHarness harness(640, 360);
    Kiv::Composite::LayoutPool::create();
    UI::registerUIMLCoreTypes();
    S::registerGameMarkupTypes();
    // The traced widgets in place of the screens' own.
    UI::registerLayoutItemCreator(R::typeOf<S::ArtifactsElement>(), &S::addChildCard<TracedArtifact>);
    UI::registerLayoutItemCreator(R::typeOf<S::UpgradeStationElement>(), &S::addChildCard<TracedStation>);
    Kiv::VFS::createFileSystem(false);
    auto* device = new MemoryFileDevice("build");
    Kiv::VFS::getFileSystem()->addDevice(device);
    // These are the names inside a card's own layout, not the screen's numbered ones. The same
    // list builds the layout and reads it back in show, so a name added here is both bound and
    // traced. The array behind the list lives as long as this variable, which the lambda below
    // refers to.
    const std::initializer_list<const char*> artifactNames = {"IconSource", "Level", "Price", "PriceState",
                                                              "UpgradeName", "ButtonTag"};
    const std::initializer_list<const char*> stationNames = {"Level", "Price", "ButtonState", "PriceState",
                                                             "CurrencyState", "ButtonTag"};
    // The first two documents are stored under the widgets' own layout paths, so the cards and
    // buttons load these plain label layouts; the third is the screen that holds them.
    for (auto [url, xml] :
         {std::pair<const char*, std::string>{S::ArtifactsWidget::kLayoutPath, cardLayout(artifactNames)},
          std::pair<const char*, std::string>{S::UpgradeStationWidget::kLayoutPath, cardLayout(stationNames)},
          std::pair<const char*, std::string>{"build://Screen.xaml", screen()}}) {
        std::string bytes, error;
        // A document that does not compile shows as a line with its url and error, which explains
        // cards reported missing further down.
        if (!compileUiml(xml, bytes, error))
            trace.line("%s does not compile: %s", url, error.c_str());
        Kiv::Base::String hashed;
        Kiv::VFS::hashedPath(url, hashed);
        device->putFile(hashed.substr(hashed.find("://") + 3), bytes);
    }
    Kiv::Composite::createPostedTaskList();
    UI::UIMLDocumentManager::create();
    Kiv::Base::Localization::init();
    {
        // The level text both widgets look up.
        std::string table;
        const std::string key = "#56C0B3F2";
        const std::string level = "Lv [VAR0]";
        // The entry is the key's length, the text's length and a zero, one byte each, then both
        // strings without terminators. Here that is 9, 9, 0 and 18 characters, 21 bytes in all. A
        // length has to fit in one byte.
        table += char(key.size());
        table += char(level.size());
        table += char(0);
        table += key + level;
        Kiv::Base::Localization::loadTable(nullptr, table.data(), uint32_t(table.size()), false);
    }
    {
        // The inner block ends the view's life before the services it was built on are shut down.
        UI::ViewController view;
        trace.line("-- the screen made: each card and button takes its members in its push order");
        view.setLayout("build://Screen.xaml");
        // Reads back all six widgets the same way after each stage, so the three blocks of the
        // trace can be compared line by line.
        const auto show = [&] {
            for (const char* card : {"Artifact0", "Artifact1", "Artifact2"})
                traceShown(view, card, artifactNames);
            for (const char* card : {"Station0", "Station1", "Station2"})
                traceShown(view, card, stationNames);
        };
        show();
        trace.line("-- the screen publishes a first set of values for the three indices");
        // The conditions make the indices differ. Index 0 is unlocked, lit up and has a badge, at
        // level 1 and price 100; index 1 is the one with a false PriceState, at level 2 and price
        // 200; index 2 is the locked card, at level 3 and price 300.
        for (int i = 0; i < 3; ++i) {
            const std::string n = std::to_string(i);
            publish(view, "Level" + n, int32_t(i + 1));
            publish(view, "Price" + n, int32_t(100 * (i + 1)));
            publish(view, "Locked" + n, i == 2);
            publish(view, "Name" + n, WString(("Relic " + n).c_str()));
            publish(view, "State" + n, String(i == 0 ? "LIT_UP" : "LOCKED"));
            publish(view, "PriceState" + n, i != 1);
            publish(view, "CurrencyState" + n, String("DREAMER_COIN"));
            publish(view, "ShowBadge" + n, i == 0);
            publish(view, "Tag" + n, String(("buy_" + n).c_str()));
        }
        show();
        trace.line("-- new values for indices 0 and 2; a level that does not convert is refused");
        // The level arrives as text this time, though setLevel takes an int32_t in both widgets.
        // "7" can be turned into a number; the "seven" sent to index 2 cannot. Index 1 gets
        // nothing new in this stage, so a change in its lines would mean values crossing between
        // indices.
        publish(view, "Level0", String("7"));
        publish(view, "Price0", int32_t(-1));
        publish(view, "Level2", String("seven"));
        publish(view, "State2", String("MAX_LEVEL_REACHED"));
        publish(view, "Tag2", String("max_2"));
        show();
        // Drops the layout while the services are still up and gpTrace is still set, so a setter
        // called on the way out would be written too.
        view.setLayout(nullptr);
    }
    // The creators are registered by element type and outlast this function, so the plain widgets
    // are put back; otherwise markup loaded later would go on making traced ones.
    UI::registerLayoutItemCreator(R::typeOf<S::ArtifactsElement>(), &S::addChildCard<S::ArtifactsWidget>);
    UI::registerLayoutItemCreator(R::typeOf<S::UpgradeStationElement>(), &S::addChildCard<S::UpgradeStationWidget>);
    Kiv::Base::Localization::shutdown();
    UI::UIMLDocumentManager::destroy();
    Kiv::Composite::destroyPostedTaskList();
    Kiv::VFS::destroyFileSystem();
    Kiv::Composite::LayoutPool::destroy();
    // Cleared because the trace belongs to the caller and may be gone after the return; from here
    // note stays silent.
    gpTrace = nullptr;
}

} // namespace Kiv::Testing
