// The store item card and its markup element: the card's refresh (the
// name, description and category only while unlocked, the category shown
// only when given), the button's style by selection, the element storing
// its six members without a refresh, a value bound after instantiation,
// setters that refuse values that do not convert, and a parent that
// refuses the card.
#include "Client/UI/Kit/UIMLSupport/StoreItemV2Element.h"
#include "Client/Views/Store/StoreItemWidgetV2.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/LogCapture.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/UiHarness.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
namespace UI = Kiv::UI;
using Kiv::Base::hashFnv1a;
using Kiv::Base::WString;

// A card: one label per name it publishes, and its button.
constexpr const char kCard[] =
    "<ContentPage><StackLayout>"
    "<PushButton Name=\"Button\"/>"
    "<Label Name=\"ItemName\" Text=\"{Binding Path=ItemName}\"/>"
    "<Label Name=\"ItemDescription\" Text=\"{Binding Path=ItemDescription}\"/>"
    "<Label Name=\"ItemCategory\" Text=\"{Binding Path=ItemCategory}\"/>"
    "<Label Name=\"IconSource\" Text=\"{Binding Path=IconSource}\"/>"
    "<Label Name=\"ButtonTag\" Text=\"{Binding Path=ButtonTag}\"/>"
    "<LayoutNode Name=\"Locked\" Visible=\"{Binding Path=LockedVisible}\"/>"
    "<LayoutNode Name=\"Category\" Visible=\"{Binding Path=ShowCategory}\"/>"
    "</StackLayout></ContentPage>";

// Checks the store item card on its own and as an element inside a screen's markup. The fixture
// serves kCard as the card's layout; a test either builds a card directly or calls open() to load
// a screen of cards and card() to fetch one by name. Values pass through two stages that the tests
// keep apart: a setter or markup attribute stores them in the card, and refresh() pushes them to
// the labels that shown() reads. Services must be up before a card or screen is laid out, and the
// screen must release its layout before they go.
class StoreItemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pool, the types and the card's markup come first, then the file system with its
        // device, and the document manager last, so any layout set in a test body can resolve its
        // elements and files.
        C::LayoutPool::create();
        UI::registerUIMLCoreTypes();
        UI::registerElementType<StoreItemV2Element>(hashFnv1a("StoreItemWidgetV2"));
        ASSERT_TRUE(registerStoreItemWidgetMarkup());
        Kiv::VFS::createFileSystem(false);
        mpDevice = new Kiv::Testing::MemoryFileDevice("build");
        ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(mpDevice));
        serve(StoreItemWidgetV2::kLayoutPath, kCard);
        C::createPostedTaskList();
        UI::UIMLDocumentManager::create();
    }
    void TearDown() override
    {
        // mScreen is a member and is destroyed only after TearDown, so its layout is dropped here
        // while the document manager, file system and pool still exist.
        mScreen.setLayout(nullptr);
        UI::UIMLDocumentManager::destroy();
        C::destroyPostedTaskList();
        Kiv::VFS::destroyFileSystem();
        C::LayoutPool::destroy();
    }
    // Files are stored under their hashed path with the scheme cut off. Tests may serve further
    // layouts at any time before they set them.
    void serve(const char* url, const std::string& xml)
    {
        std::string bytes, error;
        ASSERT_TRUE(Kiv::Testing::compileUiml(xml, bytes, error)) << error;
        Kiv::Base::String hashed;
        ASSERT_TRUE(Kiv::VFS::hashedPath(url, hashed));
        mpDevice->putFile(hashed.substr(hashed.find("://") + 3), bytes);
    }
    // The screen with the cards; the card of the name.
    void open(const std::string& cards)
    {
        // The cards are wrapped in a StackLayout because a page does not take a card directly, as
        // the last test shows.
        serve("build://Screen.xaml", "<ContentPage><StackLayout>" + cards + "</StackLayout></ContentPage>");
        mScreen.setLayout("build://Screen.xaml");
    }
    // Null when the node is not a ControllerView or its controller is not a card. The screen must
    // have a layout at this point, since its view is used without a check.
    StoreItemWidgetV2* card(const char* name)
    {
        auto* view = dynamic_cast<UI::ControllerView*>(mScreen.getView()->existingMember(hashFnv1a(name)));
        return view ? dynamic_cast<StoreItemWidgetV2*>(view->controller()) : nullptr;
    }
    static std::string shown(StoreItemWidgetV2& card, const char* label)
    {
        auto* node = dynamic_cast<UI::Label*>(card.getView()->existingMember(hashFnv1a(label)));
        return node ? std::string(node->getText().str().c_str()) : "<none>";
    }
    static std::string text(const WString& value) { return value.str().c_str(); }
    // The name must be one of the nodes in kCard, since the result of the lookup is used without a
    // null check.
    static bool visible(StoreItemWidgetV2& card, const char* node)
    {
        return card.getView()->existingMember(hashFnv1a(node))->isVisible();
    }

    Kiv::Testing::UiHarness mHarness{640, 360};
    Kiv::Testing::MemoryFileDevice* mpDevice = nullptr;
    UI::ViewController mScreen;
};

TEST_F(StoreItemTest, TheRefreshShowsTheNameDescriptionAndCategoryOnlyWhileUnlocked)
{
    StoreItemWidgetV2 widget;
    EXPECT_FALSE(visible(widget, "Category")) << "the constructor's refresh: no category";
    widget.setItemName(WString("Sword"));
    widget.setItemDescription(WString("Sharp"));
    widget.setItemCategory(WString("Weapon"));
    widget.setIconSource("Icons:sword");
    widget.setButtonTag("buy");
    // The labels still hold what the constructor's refresh left there, although all five setters
    // have run.
    EXPECT_EQ(shown(widget, "ItemName"), "") << "the setters store only";
    const struct {
        bool mbLocked;
        const char* mpName;
    } rows[] = {{false, "Sword"}, {true, "Sword"}};
    // The rows share one widget and their order matters: the unlocked pass puts "Sword" on the
    // label, and the locked pass then stores "Hidden" and must leave "Sword" showing.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mbLocked);
        widget.setLocked(r.mbLocked);
        if (r.mbLocked)
            widget.setItemName(WString("Hidden"));
        widget.refresh();
        EXPECT_EQ(shown(widget, "ItemName"), r.mpName) << "locked: the name is not pushed";
        // The category was pushed in the unlocked pass and its text does not change in the locked
        // one, so this holds for both rows.
        EXPECT_EQ(shown(widget, "ItemCategory"), "Weapon");
        EXPECT_EQ(shown(widget, "IconSource"), "Icons:sword");
        EXPECT_EQ(shown(widget, "ButtonTag"), "buy");
        EXPECT_EQ(visible(widget, "Locked"), r.mbLocked);
        // Visibility of the category depends on whether one was given, not on the lock.
        EXPECT_TRUE(visible(widget, "Category"));
    }
}

TEST_F(StoreItemTest, TheButtonStyleFollowsTheSelection)
{
    StoreItemWidgetV2 widget;
    auto* button = dynamic_cast<UI::Control*>(widget.button());
    ASSERT_NE(button, nullptr);
    // No refresh is called between the setter and the check: the style changes with the selection
    // itself, unlike the texts.
    widget.setSelected(true);
    EXPECT_TRUE(widget.isSelectedStyle());
    widget.setSelected(false);
    EXPECT_FALSE(widget.isSelectedStyle());
}

TEST_F(StoreItemTest, TheElementStoresItsMembersForTheNextRefresh)
{
    // Four cards for four cases: no attributes, locked with a name, unlocked with the texts, icon
    // and tag given, and a name bound to a property of the screen that has no value yet.
    open("<StoreItemWidgetV2 Name=\"Plain\"/>"
         "<StoreItemWidgetV2 Name=\"Shut\" Locked=\"true\" ItemName=\"Secret\" ItemCategory=\"Gear\"/>"
         "<StoreItemWidgetV2 Name=\"Full\" ItemName=\"Axe\" ItemDescription=\"Heavy\" ItemCategory=\"Weapon\" "
         "IconSource=\"Icons:axe\" Tag=\"buy\"/>"
         "<StoreItemWidgetV2 Name=\"Bound\" ItemName=\"{Binding Path=Title}\"/>");
    StoreItemWidgetV2* plain = card("Plain");
    StoreItemWidgetV2* shut = card("Shut");
    StoreItemWidgetV2* full = card("Full");
    StoreItemWidgetV2* bound = card("Bound");
    ASSERT_TRUE(plain && shut && full && bound);
    // The parent layout owns a card created from markup, so the test only borrows these pointers
    // and deletes none of them.
    EXPECT_TRUE(plain->getView()->hasFlag(C::kNodeOwnedByParent));
    // Stored, not shown until the next refresh.
    EXPECT_EQ(text(full->mItemName), "Axe");
    // The attribute is called Tag in the markup but ends up in the member mButtonTag.
    EXPECT_STREQ(full->mButtonTag.c_str(), "buy");
    EXPECT_EQ(shown(*full, "ItemName"), "");
    full->refresh();
    EXPECT_EQ(shown(*full, "ItemName"), "Axe");
    EXPECT_EQ(shown(*full, "ItemDescription"), "Heavy");
    EXPECT_EQ(shown(*full, "IconSource"), "Icons:axe");
    // No attributes: empty and unlocked, no category.
    plain->refresh();
    EXPECT_TRUE(plain->mItemName.isEmpty());
    EXPECT_EQ(plain->mLocked, 0);
    EXPECT_FALSE(visible(*plain, "Category"));
    EXPECT_FALSE(visible(*plain, "Locked"));
    // Locked: the lock shows, the name stays unpushed.
    shut->refresh();
    EXPECT_TRUE(visible(*shut, "Locked"));
    // The label was never filled, so it is blank here, whereas the refresh test keeps an older
    // name on show. Both follow from a locked refresh leaving the label alone.
    EXPECT_EQ(shown(*shut, "ItemName"), "");
    // A bound name follows its value at once; it shows at the next refresh.
    const WString title("Bound title");
    // The value is passed as an untyped pointer together with its type info, so the two must
    // describe the same type.
    mScreen.setValue("Title", &title, Kiv::RTTI::typeOf<WString>());
    EXPECT_EQ(text(bound->mItemName), "Bound title");
    EXPECT_EQ(shown(*bound, "ItemName"), "");
    bound->refresh();
    EXPECT_EQ(shown(*bound, "ItemName"), "Bound title");

    // The live setters: a value of the member's type, one converted, and one
    // that does not convert into the flag.
    const Kiv::RTTI::ITypeInfo* type = Kiv::RTTI::typeOf<StoreItemV2Element>();
    // The setters act on the layout item that owns the card's view, so it is fetched from the view
    // rather than from the card.
    C::LayoutItem* item = plain->getView()->mOwnerItem.mpItem;
    ASSERT_NE(item, nullptr);
    // Setters are found by the hash of the member name, "mItemName", not of the attribute name
    // "ItemName" that the markup uses.
    const UI::MemberSetter name = UI::findMemberSetter(type, hashFnv1a("mItemName"));
    const UI::MemberSetter locked = UI::findMemberSetter(type, hashFnv1a("mLocked"));
    ASSERT_TRUE(name && locked);
    const WString later("Later");
    // The value already has the member's type, so it needs no conversion; it reaches the card but
    // not the label.
    EXPECT_TRUE(name(nullptr, item, Kiv::RTTI::typeOf<WString>(), &later, 0));
    EXPECT_EQ(text(plain->mItemName), "Later");
    EXPECT_EQ(shown(*plain, "ItemName"), "") << "no refresh";
    const Kiv::Base::String word = "maybe";
    // "maybe" cannot be read as a flag, so the setter returns false and must leave the old value,
    // 0, in place.
    EXPECT_FALSE(locked(nullptr, item, Kiv::RTTI::typeOf<Kiv::Base::String>(), &word, 0));
    EXPECT_EQ(plain->mLocked, 0);
    const Kiv::Base::String yes = "true";
    // The same setter takes the same source type when the text converts: "true" becomes 1.
    EXPECT_TRUE(locked(nullptr, item, Kiv::RTTI::typeOf<Kiv::Base::String>(), &yes, 0));
    EXPECT_EQ(plain->mLocked, 1);
}

TEST_F(StoreItemTest, ACardTheParentRefusesIsLoggedAndDeleted)
{
    // The capture must exist before the layout is set, because the refusal is logged while the
    // layout is being instantiated.
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    // A page takes only a layout, no node.
    serve("build://Refused.xaml", "<ContentPage><StoreItemWidgetV2 Name=\"Lost\"/></ContentPage>");
    mScreen.setLayout("build://Refused.xaml");
    EXPECT_EQ(card("Lost"), nullptr);
    uint32_t refusals = 0;
    // The comparison adds 1 for a matching message and 0 otherwise. Level and text must both
    // match, so unrelated errors do not disturb the count.
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        refusals += message.level == Kiv::Base::kLogError &&
                    message.text.find("Failed to add Kiv::Solvane::StoreItemV2Element to parent "
                                      "Kiv::UI::ContentPageElement") != std::string::npos;
    EXPECT_EQ(refusals, 1u);
    // ASan: the refused card and its view are gone.
}

} // namespace
} // namespace Kiv::Solvane
