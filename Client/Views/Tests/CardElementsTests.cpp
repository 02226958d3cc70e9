// The artifact card and upgrade station elements over their screens'
// widgets: the values a bare tag gives, the push order at instantiation,
// bound values through the live setters (converted, or refused), the tag
// published as "ButtonTag" only while the card's document is loaded and
// never again by a refresh, the layout-while-hidden option whatever the
// layout says, the upgrade station's price states, and a refused card;
// then the item elements: the end-of-run and run details items' icon size
// (truncated and clamped), atlas fall-backs, name, extra attributes and
// focus.
#include "Client/UI/Kit/UIMLSupport/ArtifactsElement.h"
#include "Client/UI/Kit/UIMLSupport/EndRunVictoryElement.h"
#include "Client/UI/Kit/UIMLSupport/RunDetailsElement.h"
#include "Client/UI/Kit/UIMLSupport/GameElement.h"
#include "Client/UI/Kit/UIMLSupport/UpgradeStationElement.h"
#include "Client/Views/Artifacts/ArtifactsWidget.h"
#include "Client/Views/EndRunVictory/EndRunVictoryWidget.h"
#include "Client/Views/RunDetails/RunDetailsWidget.h"
#include "Client/Views/UpgradeStation/UpgradeStationWidget.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivUI/Controls/Label.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/LogCapture.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/SourceTree.h"
#include "Testing/UiHarness.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;
namespace UI = Kiv::UI;
using Kiv::Base::hashFnv1a;
using Kiv::Base::String;
using Kiv::Base::WString;

// Both cards' layouts: a label per published name.
std::string cardLayout(std::initializer_list<const char*> names, const char* more = "")
{
    // Every label is bound to a path of its own name, so shown() can read a published value by
    // that name. The extra markup goes after the labels, inside the same stack.
    std::string xml = "<ContentPage><StackLayout>";
    for (const char* name : names)
        xml += std::string("<Label Name=\"") + name + "\" Text=\"{Binding Path=" + name + "}\"/>";
    return xml + more + "</StackLayout></ContentPage>";
}

// The cards with each setter call written down, in order.
std::vector<std::string> gCalls;

// Each override notes its call and then hands the value to the real setter, so the card ends up as
// an ordinary one would. The comma operator fixes that order: a setter called from inside another
// is listed after it.
class RecordingArtifacts : public ArtifactsWidget {
public:
    void setLevel(int32_t v) override { note("Level"), ArtifactsWidget::setLevel(v); }
    void setPrice(int32_t v) override { note("Price"), ArtifactsWidget::setPrice(v); }
    void setPriceState(ArtifactWidgetPriceState v) override { note("PriceState"), ArtifactsWidget::setPriceState(v); }
    void setLocked(bool v) override { note("Locked"), ArtifactsWidget::setLocked(v); }
    void setEquipButton(bool v) override { note("EquipButton"), ArtifactsWidget::setEquipButton(v); }
    void setArtifactSelected(bool v) override { note("ArtifactSelected"), ArtifactsWidget::setArtifactSelected(v); }
    void setShowBadge(bool v) override { note("ShowBadge"), ArtifactsWidget::setShowBadge(v); }
    void setEnabled(bool v) override { note("Enabled"), ArtifactsWidget::setEnabled(v); }
    void setNewArtifact(bool v) override { note("NewArtifact"), ArtifactsWidget::setNewArtifact(v); }
    void setPreviouslyEquipped(bool v) override
    {
        note("PreviouslyEquipped"), ArtifactsWidget::setPreviouslyEquipped(v);
    }
    void setUpgradeName(const WString& v) override { note("UpgradeName"), ArtifactsWidget::setUpgradeName(v); }
    void setEquipText(const WString& v) override { note("EquipText"), ArtifactsWidget::setEquipText(v); }
    void setUpgradeIcon(const String& v) override { note("UpgradeIcon"), ArtifactsWidget::setUpgradeIcon(v); }
    void setBadge(const String& v) override { note("Badge"), ArtifactsWidget::setBadge(v); }

private:
    static void note(const char* call) { gCalls.push_back(call); }
};

// Overriding one setState or setCurrencyState hides the base class's other overloads of the same
// name; the using lines keep those callable on this type. It writes to the same global list as the
// artifact recorder, so the list has to be cleared between the two.
class RecordingStation : public UpgradeStationWidget {
public:
    using UpgradeStationWidget::setCurrencyState;
    using UpgradeStationWidget::setState;
    void setState(UpgradeStationWidgetState v) override { note("State"), UpgradeStationWidget::setState(v); }
    void setCurrencyState(UpgradeStationWidgetCurrencyState v) override
    {
        note("CurrencyState"), UpgradeStationWidget::setCurrencyState(v);
    }
    void setIcon(const String& v) override { note("Icon"), UpgradeStationWidget::setIcon(v); }
    void setLevel(int32_t v) override { note("Level"), UpgradeStationWidget::setLevel(v); }
    void setPrice(int32_t v) override { note("Price"), UpgradeStationWidget::setPrice(v); }
    void setPriceState(bool v) override { note("PriceState"), UpgradeStationWidget::setPriceState(v); }
    void setBadge(const String& v) override { note("Badge"), UpgradeStationWidget::setBadge(v); }
    void setShowBadge(bool v) override { note("ShowBadge"), UpgradeStationWidget::setShowBadge(v); }

private:
    static void note(const char* call) { gCalls.push_back(call); }
};

// Notes the value along with the call, so one comparison of the list checks both how often focus
// was pushed and what was pushed.
class RecordingRunDetails : public RunDetailsWidget {
public:
    void setAcceptsFocus(bool on) override
    {
        gCalls.push_back(on ? "focus true" : "focus false");
        RunDetailsWidget::setAcceptsFocus(on);
    }
};

// Tests put card tags on a screen with open(), find the live widgets with card(), and read what
// they published with shown(). Values reach a card either through the screen's bindings or by
// calling a member setter directly on the card's layout item. Pointers from card() belong to the
// screen that is open, so use them before the next open() or setLayout().
class CardElementsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        C::LayoutPool::create();
        UI::registerUIMLCoreTypes();
        UI::registerElementType<ArtifactsElement>(hashFnv1a("ArtifactsWidget"));
        UI::registerElementType<UpgradeStationElement>(hashFnv1a("UpgradeStationWidget"));
        UI::registerElementType<EndRunVictoryElement>(hashFnv1a("EndRunVictoryWidget"));
        ASSERT_TRUE(EndRunVictoryWidget::registerMarkup());
        UI::registerElementType<RunDetailsElement>(hashFnv1a("RunDetailsWidget"));
        // Run details items record their focus calls in every test of this fixture, while the two
        // card recorders are registered only by the push order test.
        UI::registerLayoutItemCreator(R::typeOf<RunDetailsElement>(), &addChildCard<RecordingRunDetails>);
        ASSERT_TRUE(ArtifactsWidget::registerMarkup());
        ASSERT_TRUE(UpgradeStationWidget::registerMarkup());
        // The file system has to exist before the device is added, and mpDevice has to be set
        // before the first serve(), which writes to it.
        Kiv::VFS::createFileSystem(false);
        mpDevice = new Kiv::Testing::MemoryFileDevice("build");
        ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(mpDevice));
        serve(ArtifactsWidget::kLayoutPath, cardLayout({"IconSource", "Level", "Price", "PriceState", "ButtonTag"}));
        // ShowBadge is a node with a bound visibility and not a label, because the station test
        // reads it through isVisible() and not as text.
        serve(UpgradeStationWidget::kLayoutPath,
              cardLayout({"IconSource", "Level", "Price", "ButtonState", "PriceState", "CurrencyState", "Badge",
                          "ButtonTag"},
                         "<LayoutNode Name=\"ShowBadge\" Visible=\"{Binding Path=ShowBadge}\"/>"));
        serve(EndRunVictoryWidget::kLayoutPath, cardLayout({"WidgetIcon", "WidgetText", "IconWidth", "IconHeight"}));
        // The run details item also takes a "Caption" attribute into its
        // text label.
        serve(RunDetailsWidget::kLayoutPath,
              "<ContentPage><Attribute Name=\"Caption\" Item=\"Caption\" Method=\"SetText\"/>" +
                  cardLayout({"WidgetIcon", "WidgetText", "IconWidth", "IconHeight", "WidgetLevel"},
                             "<Label Name=\"Caption\"/>")
                      .substr(std::string("<ContentPage>").size()));
        C::createPostedTaskList();
        UI::UIMLDocumentManager::create();
        // The list is global and outlives each fixture, so calls noted by an earlier test would
        // otherwise count here.
        gCalls.clear();
    }
    void TearDown() override
    {
        // mScreen is a member and is destroyed only after TearDown has returned, so its layout is
        // dropped by hand while the document manager, task list and pool still exist.
        mScreen.setLayout(nullptr);
        UI::UIMLDocumentManager::destroy();
        C::destroyPostedTaskList();
        Kiv::VFS::destroyFileSystem();
        C::LayoutPool::destroy();
        // The screens' own creators again.
        UI::registerLayoutItemCreator(R::typeOf<ArtifactsElement>(), &addChildCard<ArtifactsWidget>);
        // Creators are registered for the whole process. Putting them back here, and not at the
        // end of the test that swapped them, also covers a test that stopped at a failed ASSERT.
        UI::registerLayoutItemCreator(R::typeOf<UpgradeStationElement>(), &addChildCard<UpgradeStationWidget>);
        UI::registerLayoutItemCreator(R::typeOf<RunDetailsElement>(), &addChildCard<RunDetailsWidget>);
    }
    // Puts a compiled layout on the device but doesn't drop documents already loaded, so a
    // replacement has to be served before the first widget that uses its path. A failed ASSERT
    // ends only this helper, not the test.
    void serve(const char* url, const std::string& xml)
    {
        std::string bytes, error;
        ASSERT_TRUE(Kiv::Testing::compileUiml(xml, bytes, error)) << error;
        Kiv::Base::String hashed;
        ASSERT_TRUE(Kiv::VFS::hashedPath(url, hashed));
        // The device's files are named by the hashed path without its scheme, so everything up to
        // and including "://" is cut off.
        mpDevice->putFile(hashed.substr(hashed.find("://") + 3), bytes);
    }
    // Each screen under a path of its own: the manager keeps what it loaded.
    void open(const std::string& cards)
    {
        // The counter is raised before use, so a test's first screen is Screen1 and its second
        // Screen2. It starts again at 0 with each test, which is fine because the manager is new
        // then too.
        const std::string url = "build://Screen" + std::to_string(++mScreens) + ".xaml";
        serve(url.c_str(), "<ContentPage><StackLayout>" + cards + "</StackLayout></ContentPage>");
        // The tests look up cards and read gCalls as soon as open() returns, so they rely on the
        // whole screen being built within this call.
        mScreen.setLayout(url.c_str());
    }
    template <class W>
    W* card(const char* name)
    {
        // Gives null when no node has the name, when the node isn't a controller's view, or when
        // its controller is not a W. Asking for UI::ViewController therefore finds a card of any
        // type.
        auto* view = dynamic_cast<UI::ControllerView*>(mScreen.getView()->existingMember(hashFnv1a(name)));
        return view ? dynamic_cast<W*>(view->controller()) : nullptr;
    }
    // An absent label gives a marker text and not an empty string, so a row that expects an empty
    // value still fails if the label itself isn't there.
    static std::string shown(UI::ViewController& card, const char* label)
    {
        auto* node = dynamic_cast<UI::Label*>(card.getView()->existingMember(hashFnv1a(label)));
        return node ? std::string(node->getText().str().c_str()) : "<none>";
    }
    template <class E>
    static UI::MemberSetter setter(const char* member)
    {
        // Looks the member up by the hash of its name, as in "mLevel". The function it returns is
        // called with the card's layout item, the value's type and a pointer to the value, and
        // answers whether the value was taken.
        return UI::findMemberSetter(R::typeOf<E>(), hashFnv1a(member));
    }
    // The layout item that holds the card's view, which is what a member setter takes as its
    // target. It is meant for a card placed on a screen by markup.
    static C::LayoutItem* itemOf(UI::ViewController& card) { return card.getView()->mOwnerItem.mpItem; }

    // Members are built in this order and destroyed in reverse, so the harness is there before
    // mScreen and outlasts it.
    Kiv::Testing::UiHarness mHarness{640, 360};
    Kiv::Testing::MemoryFileDevice* mpDevice = nullptr;
    UI::ViewController mScreen;
    int mScreens = 0;
};

// The shipped item layouts load without a markup error and show what
// their widget publishes.
TEST_F(CardElementsTest, TheShippedItemLayoutsShowTheirWidgetsValues)
{
    // A file that can't be opened gives an empty string here and no error of its own.
    const auto shipped = [](const char* path) {
        std::ifstream file(Kiv::Testing::sourcePath(path));
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    };
    // These replace the small layouts SetUp put under the same paths. That works because no widget
    // has loaded either document yet.
    serve(RunDetailsWidget::kLayoutPath, shipped("Data/UI/Layouts/RunDetails/RunDetailsWidget.xaml"));
    serve(ArtifactsWidget::kLayoutPath, shipped("Data/UI/Layouts/Artifacts/ArtifactsWidget.xaml"));
    // Capturing starts before the widgets are constructed, so errors raised while their layouts
    // load are caught as well.
    Kiv::Testing::LogCapture log;
    RunDetailsWidget item;
    item.set(Kiv::Base::String(), Kiv::Base::String("Icon_1"), Kiv::Base::WString("Fire Dash"));
    ArtifactsWidget card;
    card.setLocked(false);
    card.setUpgradeName(Kiv::Base::WString("Old Ring"));
    EXPECT_FALSE(log.contains("[UIML] ERROR"));
    // The "Lv 0" row covers a level the test never sets: the item publishes its starting 0 and the
    // layout adds the words around it.
    const struct {
        UI::ViewController* mpView;
        const char* mpLabel;
        const char* mpText;
    } rows[] = {{&item, "WidgetText", "Fire Dash"}, {&item, "WidgetLevel", "Lv 0"}, {&card, "UpgradeName", "Old Ring"}};
    for (const auto& r : rows) {
        auto* label = dynamic_cast<UI::Label*>(r.mpView->getView()->existingMember(hashFnv1a(r.mpLabel)));
        ASSERT_NE(label, nullptr) << r.mpLabel;
        EXPECT_EQ(label->getText().str(), r.mpText);
    }
}

TEST_F(CardElementsTest, ABareArtifactCardIsLocked)
{
    open("<ArtifactsWidget Name=\"Card\"/>");
    auto* c = card<ArtifactsWidget>("Card");
    ASSERT_NE(c, nullptr);
    // The view belongs to the node it was added to, so the test must not delete the card.
    EXPECT_TRUE(c->getView()->hasFlag(C::kNodeOwnedByParent));
    EXPECT_EQ(c->mLevel, 0);
    EXPECT_EQ(c->mPrice, 0);
    EXPECT_EQ(int32_t(c->mPriceState), 1) << "NOT_AFFORDABLE";
    EXPECT_TRUE(c->mbLocked);
    // Together with the lock above, these show that mbLocked is the only one of the card's flags
    // that a bare tag leaves on.
    for (bool flag : {c->mbEquipButton, c->mbArtifactSelected, c->mbShowBadge, c->mbEnabled, c->mbNewArtifact,
                      c->mbPreviouslyEquipped})
        EXPECT_FALSE(flag);
    EXPECT_TRUE(c->mUpgradeName.isEmpty());
    EXPECT_TRUE(c->mEquipText.isEmpty());
    EXPECT_TRUE(c->mUpgradeIcon.empty());
    EXPECT_TRUE(c->mBadge.empty());
    // Without a Tag attribute the label exists but stays empty; a label that wasn't found would
    // give the marker text.
    EXPECT_EQ(shown(*c, "ButtonTag"), "");
}

TEST_F(CardElementsTest, BoundArtifactValuesReachTheLiveCardAndTheTagWaitsForTheDocument)
{
    // Level and Tag follow values published on the screen, so setValue() on mScreen below goes
    // through the bindings into the card's setters. Locked is a plain value, handed over once with
    // the tag.
    open("<ArtifactsWidget Name=\"Card\" Level=\"{Binding Path=Level0}\" Tag=\"{Binding Path=Tag0}\" "
         "Locked=\"false\"/>");
    auto* c = card<ArtifactsWidget>("Card");
    ASSERT_NE(c, nullptr);
    const String three = "3";
    mScreen.setValue("Level0", &three, R::typeOf<String>());
    EXPECT_EQ(c->mLevel, 3) << "the text converts";
    const String junk = "3x";
    // Reading just the leading digit of "3x" would also give 3, so the unchanged level doesn't
    // prove a refusal. The direct setter call below does, by returning false.
    mScreen.setValue("Level0", &junk, R::typeOf<String>());
    EXPECT_EQ(c->mLevel, 3) << "refused: the card keeps its value";
    EXPECT_FALSE(setter<ArtifactsElement>("mLevel")(nullptr, itemOf(*c), R::typeOf<String>(), &junk, 0));
    const String tag = "equip_2";
    mScreen.setValue("Tag0", &tag, R::typeOf<String>());
    EXPECT_EQ(shown(*c, "ButtonTag"), "equip_2");
    // Through the alias too.
    const int32_t seven = 7;
    // Markup may name the setter instead of the member: the key of "SetLevel" is first turned into
    // the member's key, and the lookup then goes on as in setter().
    const UI::MemberSetter alias =
        UI::findMemberSetter(R::typeOf<ArtifactsElement>(), UI::memberForSetterKey(hashFnv1a("SetLevel")));
    ASSERT_NE(alias, nullptr);
    // An int32_t already has the member's type, so this call covers the path without text
    // conversion.
    EXPECT_TRUE(alias(nullptr, itemOf(*c), R::typeOf<int32_t>(), &seven, 0));
    EXPECT_EQ(c->mLevel, 7);

}

TEST_F(CardElementsTest, ATagSetBeforeTheCardsDocumentIsDroppedAndTheSetterSucceeds)
{
    // No card layout to load.
    mpDevice->clearFiles();
    // Clearing comes first because open() then puts only the screen back on the device: the screen
    // loads, while the card finds no layout of its own.
    open("<ArtifactsWidget Name=\"Bare\"/>");
    auto* bare = card<ArtifactsWidget>("Bare");
    ASSERT_NE(bare, nullptr);
    // The rest of the test means nothing if the card did load a document, so this stops it.
    ASSERT_EQ(bare->document(), nullptr);
    const String tag = "equip_2";
    // True means that the value was accepted, even though there is no document to publish it in.
    // False is kept for values that can't be converted, such as "3x" for a level.
    EXPECT_TRUE(setter<ArtifactsElement>("mTag")(nullptr, itemOf(*bare), R::typeOf<String>(), &tag, 0));
}

TEST_F(CardElementsTest, BothCardsReceiveTheirMembersInTheirPushOrder)
{
    // The creators have to be swapped before open(), because the screen's cards are made through
    // whichever creator is registered at that moment.
    UI::registerLayoutItemCreator(R::typeOf<ArtifactsElement>(), &addChildCard<RecordingArtifacts>);
    UI::registerLayoutItemCreator(R::typeOf<UpgradeStationElement>(), &addChildCard<RecordingStation>);
    // The full lists are compared, so they check order and number alike: a tag without attributes
    // still pushes all 14 artifact values and all 8 station values, once each. A member added to
    // an element or moved within it changes its row.
    const struct {
        const char* mpMarkup;
        std::vector<std::string> mCalls;
    } rows[] = {
        {"<ArtifactsWidget Name=\"Card\"/>",
         {"UpgradeIcon", "Level", "Price", "PriceState", "Locked", "UpgradeName", "EquipButton", "ArtifactSelected",
          "Badge", "ShowBadge", "EquipText", "Enabled", "NewArtifact", "PreviouslyEquipped"}},
        {"<UpgradeStationWidget Name=\"Card\"/>",
         {"State", "CurrencyState", "Icon", "Level", "Price", "PriceState", "Badge", "ShowBadge"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mpMarkup);
        // Instantiation does the recording, so the list is emptied just before it; otherwise the
        // second row would begin with the first card's calls.
        gCalls.clear();
        open(r.mpMarkup);
        EXPECT_EQ(gCalls, r.mCalls);
        mScreen.setLayout(nullptr);
    }
}

TEST_F(CardElementsTest, AnUpgradeStationButtonPublishesItsStatesAndTheTagOnce)
{
    // The four cards share one screen, which also shows that one card's published values don't
    // reach another's labels.
    open("<UpgradeStationWidget Name=\"Bare\"/>"
         "<UpgradeStationWidget Name=\"Free\" Price=\"-1\" PriceState=\"true\"/>"
         "<UpgradeStationWidget Name=\"Max\" State=\"MAX_LEVEL_REACHED\" ShowBadge=\"true\" Badge=\"new\"/>"
         "<UpgradeStationWidget Name=\"Rich\" PriceState=\"true\" Price=\"40\" CurrencyState=\"DREAMER_COIN\" "
         "Tag=\"buy_3\" LayoutWhenHidden=\"false\"/>");
    auto* bare = card<UpgradeStationWidget>("Bare");
    auto* free = card<UpgradeStationWidget>("Free");
    auto* max = card<UpgradeStationWidget>("Max");
    auto* rich = card<UpgradeStationWidget>("Rich");
    // The rows below dereference all four pointers, so a card that wasn't created has to end the
    // test here.
    ASSERT_TRUE(bare && free && max && rich);
    // A true PriceState publishes 0 and a false one 1, as Rich and Bare show, but a Price of -1
    // with true publishes 2. ButtonState is 2 when the tag gives no State and 0 for
    // MAX_LEVEL_REACHED. CurrencyState goes from 0 to 1 with DREAMER_COIN.
    const struct {
        UpgradeStationWidget* mpCard;
        const char* mpButtonState;
        const char* mpPrice;
        const char* mpPriceState;
        const char* mpCurrency;
        bool mbShowBadge;
        const char* mpTag;
    } rows[] = {
        {bare, "2", "0", "1", "0", false, ""},
        {free, "2", "-1", "2", "2", false, ""},
        {max, "0", "0", "1", "0", true, ""},
        {rich, "2", "40", "0", "1", false, "buy_3"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mpTag);
        EXPECT_EQ(shown(*r.mpCard, "ButtonState"), r.mpButtonState);
        EXPECT_EQ(shown(*r.mpCard, "Price"), r.mpPrice);
        EXPECT_EQ(shown(*r.mpCard, "PriceState"), r.mpPriceState);
        EXPECT_EQ(shown(*r.mpCard, "CurrencyState"), r.mpCurrency);
        EXPECT_EQ(r.mpCard->getView()->existingMember(hashFnv1a("ShowBadge"))->isVisible(), r.mbShowBadge);
        EXPECT_EQ(shown(*r.mpCard, "ButtonTag"), r.mpTag);
        // Holds for Rich too, although its tag says LayoutWhenHidden is false: the attribute
        // doesn't win over the station.
        EXPECT_TRUE(r.mpCard->getView()->isLayoutWhenHidden()) << "lays out while hidden";
    }
    // The price state through the live setter: false is not affordable.
    const bool no = false;
    // The price is still 40, so the change from 0 to 1 comes from the flag alone. The label
    // follows at once, without a refresh() from the test.
    EXPECT_TRUE(setter<UpgradeStationElement>("mPriceState")(nullptr, itemOf(*rich), R::typeOf<bool>(), &no, 0));
    EXPECT_EQ(shown(*rich, "PriceState"), "1");
    // The tag's setter publishes; a refresh does not publish it again.
    const String other = "buy_4";
    EXPECT_TRUE(setter<UpgradeStationElement>("mTag")(nullptr, itemOf(*rich), R::typeOf<String>(), &other, 0));
    EXPECT_EQ(shown(*rich, "ButtonTag"), "buy_4");
    auto* label = dynamic_cast<UI::Label*>(rich->getView()->existingMember(hashFnv1a("ButtonTag")));
    ASSERT_NE(label, nullptr);
    // Overwrites the label behind the card's back. If refresh() published the tag again, the text
    // would return to "buy_4".
    label->setText(WString("cleared"), true);
    rich->refresh();
    EXPECT_EQ(shown(*rich, "ButtonTag"), "cleared");
    const String notAState = "SOMEWHERE";
    // A name that is no state is refused and the state stays at 2, the value it had without a
    // State attribute.
    EXPECT_FALSE(setter<UpgradeStationElement>("mState")(nullptr, itemOf(*rich), R::typeOf<String>(), &notAState, 0));
    EXPECT_EQ(rich->mState, 2);
}

TEST_F(CardElementsTest, ARefusedCardIsLoggedAndDeleted)
{
    // Both elements have to fail in the same way, each under a path of its own so that the second
    // page isn't answered with the first one's document.
    for (const char* tag : {"ArtifactsWidget", "UpgradeStationWidget"}) {
        SCOPED_TRACE(tag);
        Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
        // A page takes only a layout, no node.
        const std::string url = std::string("build://Refused") + tag + ".xaml";
        // The card stands directly in the page, with no StackLayout around it as open() would
        // write.
        serve(url.c_str(), std::string("<ContentPage><") + tag + " Name=\"Lost\"/></ContentPage>");
        mScreen.setLayout(url.c_str());
        // Asks for the base controller type, so null means that no card of any kind was left under
        // that name.
        EXPECT_EQ(card<UI::ViewController>("Lost"), nullptr);
        // The log names the element's class and not the tag, so the tag's first letter picks which
        // class to expect.
        const std::string element =
            std::string("Kiv::Solvane::") + (tag[0] == 'A' ? "ArtifactsElement" : "UpgradeStationElement");
        // Counts matching errors instead of looking for one, so a refusal logged twice fails as
        // well. Each comparison adds 1 when it holds and 0 when it doesn't.
        uint32_t refusals = 0;
        for (const Kiv::Testing::LoggedMessage& message : log.messages())
            refusals += message.level == Kiv::Base::kLogError &&
                        message.text.find("Failed to add " + element + " to parent Kiv::UI::ContentPageElement") !=
                            std::string::npos;
        EXPECT_EQ(refusals, 1u);
        mScreen.setLayout(nullptr);
    }
}

TEST_F(CardElementsTest, AnEndOfRunItemTakesItsIconSizeAtlasAndName)
{
    const struct {
        const char* mpAttributes;
        const char* mpIcon;
        const char* mpText;
        uint32_t mWidth;
        uint32_t mHeight;
    } rows[] = {
        {"", "build://MenuImages.atlas:Item_PowerSlot", "", 0, 0},
        // The height is handed first: the view takes it as its width.
        {"IconHeight=\"120.9\" IconWidth=\"80\"", "build://MenuImages.atlas:Item_PowerSlot", "", 120, 80},
        {"IconHeight=\"64\" IconWidth=\"32\"", "build://MenuImages.atlas:Item_PowerSlot", "", 64, 32},
        {"IconHeight=\"63.9\" IconWidth=\"-5\"", "build://MenuImages.atlas:Item_PowerSlot", "", 63, 0},
        {"IconHeight=\"nan\" IconWidth=\"1e12\"", "build://MenuImages.atlas:Item_PowerSlot", "", 0, 4294967295u},
        {"AtlasKey=\"build://Icons.atlas\"", "build://Icons.atlas:Item_PowerSlot", "", 0, 0},
        {"AtlasKey=\"build://Icons.atlas\" IconKey=\"Sword\" ItemName=\"Blade\"", "build://Icons.atlas:Sword", "Blade",
         0, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mpAttributes);
        open(std::string("<EndRunVictoryWidget Name=\"Item\" ") + r.mpAttributes + "/>");
        auto* item = card<EndRunVictoryWidget>("Item");
        ASSERT_NE(item, nullptr);
        // Atlas and key fall back separately: with AtlasKey alone the icon is still
        // Item_PowerSlot, now from Icons.atlas, and with neither it comes from MenuImages.atlas.
        EXPECT_EQ(shown(*item, "WidgetIcon"), r.mpIcon);
        EXPECT_EQ(shown(*item, "WidgetText"), r.mpText);
        // The pair's first half comes from IconHeight and its second from IconWidth, so 63.9 and
        // -5 end as 63 and 0: the fraction is cut off, not rounded, and a negative size becomes 0.
        EXPECT_EQ(item->mIconSize.first, r.mWidth);
        EXPECT_EQ(item->mIconSize.second, r.mHeight);
        // The label named IconWidth shows the first half of the pair, so for the row with height
        // 120.9 and width 80 it reads 120.
        EXPECT_EQ(shown(*item, "IconWidth"), std::to_string(r.mWidth));
        // Removes this row's card before the next one, which uses the same name.
        mScreen.setLayout(nullptr);
    }
}

// Needs no fixture, since iconSizeFromMarkup works on the number alone. In C++, converting a NaN
// or an out-of-range float to an unsigned integer is undefined, so those cases have to be settled
// before any cast.
TEST(IconSizeFromMarkup, TruncatesAndClampsEveryFloat)
{
    // 4294967296 is 2 to the power of 32, the first whole number past uint32_t. A float can't hold
    // 4294967295 and rounds it up to that same value, so a limit check that lets equality through
    // would still cast a number out of range.
    const struct {
        float mValue;
        uint32_t mSize;
    } rows[] = {{0.0f, 0},          {120.9f, 120},         {63.9f, 63},
                {-1.0f, 0},         {std::nanf(""), 0},    {1e12f, 4294967295u},
                {4294967296.0f, 4294967295u}, {-INFINITY, 0}, {INFINITY, 4294967295u}};
    for (const auto& r : rows)
        EXPECT_EQ(iconSizeFromMarkup(r.mValue), r.mSize) << r.mValue;
}

TEST_F(CardElementsTest, ARunDetailsItemTakesItsSizeContentExtraAttributesAndFocusOnce)
{
    // An empty mFocus means that no focus call is allowed at all, not that the calls go unchecked.
    const struct {
        const char* mpAttributes;
        const char* mpIcon;
        const char* mpText;
        uint32_t mWidth;
        uint32_t mHeight;
        std::vector<std::string> mFocus;
        const char* mpCaption;
    } rows[] = {
        {"", "build://MenuImages.atlas:Item_PowerSlot", "", 0, 0, {}, ""},
        {"IconHeight=\"63.9\" IconWidth=\"-2\"", "build://MenuImages.atlas:Item_PowerSlot", "", 63, 0, {}, ""},
        {"AtlasKey=\"build://Icons.atlas\" ItemName=\"Frost\"", "build://Icons.atlas:Item_PowerSlot", "Frost", 0, 0,
         {}, ""},
        // A plain focus value publishes nothing, nor a binding with nothing
        // to yield yet; a binding with a value the node's state, once.
        {"AcceptsFocus=\"true\"", "build://MenuImages.atlas:Item_PowerSlot", "", 0, 0, {}, ""},
        {"AcceptsFocus=\"{Binding Path=Focusable}\"", "build://MenuImages.atlas:Item_PowerSlot", "", 0, 0, {}, ""},
        {"AcceptsFocus=\"{Binding Path=Focusable, Default=true}\"", "build://MenuImages.atlas:Item_PowerSlot", "", 0,
         0, {"focus true"}, ""},
        // Beyond the members: the layout's attribute; the source changes
        // nothing.
        {"Caption=\"Extra\" Source=\"build://Elsewhere.xaml\"", "build://MenuImages.atlas:Item_PowerSlot", "", 0, 0, {},
         "Extra"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mpAttributes);
        gCalls.clear();
        open(std::string("<RunDetailsWidget Name=\"Item\" ") + r.mpAttributes + "/>");
        // The item is really a RecordingRunDetails; the cast to its base class finds it all the
        // same.
        auto* item = card<RunDetailsWidget>("Item");
        ASSERT_NE(item, nullptr);
        // Also covers the row with a Source attribute: the item still has a document, and its icon
        // is still published into the labels of its own layout.
        EXPECT_NE(item->document(), nullptr) << "its own layout";
        EXPECT_EQ(shown(*item, "WidgetIcon"), r.mpIcon);
        EXPECT_EQ(shown(*item, "WidgetText"), r.mpText);
        EXPECT_EQ(item->mIconSize.first, r.mWidth);
        EXPECT_EQ(item->mIconSize.second, r.mHeight);
        // None of the rows sets a level, so it has to stay at its starting 0 whatever else the tag
        // carries.
        EXPECT_EQ(item->mLevel, 0u);
        // Nothing ever publishes Focusable. Its binding yields a value only where the markup gives
        // a default, and that row alone expects a single "focus true".
        EXPECT_EQ(gCalls, r.mFocus);
        // Caption is no member of the element. It reaches the label through the Attribute entry in
        // the layout served by SetUp, which sends it to the label's SetText.
        EXPECT_EQ(shown(*item, "Caption"), r.mpCaption);
        mScreen.setLayout(nullptr);
    }
}

} // namespace
} // namespace Kiv::Solvane
