// The key map's screens over their shipped layouts on the UI bench, with
// the input map's action table in a private User.ini and the keyboard fed
// by HID usages: the rows (refreshed by the key-map event, a row without an
// intent, the row styles of a theme, a parent that refuses a row), the key
// prompt (reserved keys, the capture of one frame, a key already held,
// modifiers, completing without a key) and the editor (the close guard,
// reset, a click under an open prompt, hover scrolling).
#include "Client/App/Settings/ClientSettings.h"
#include "Client/Modules/Controls/InputActions.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/UI/GameMarkupTypes.h"
#include "Client/Views/KeyMap/KeyMapEditorVC.h"
#include "Client/Views/KeyMap/KeyMapElement.h"
#include "Client/Views/KeyMap/KeySelectVC.h"
#include "Client/Views/Navigation/ScreenEntries.h"
#include "Client/Views/Settings/SettingsMC.h"
#include "Client/Views/Settings/SettingsVC.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivGameEntry/Input/Input.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/ScrollView.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingPopup.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace A = InputActions;
using Kiv::Base::hashFnv1a;

// HID usages of the keyboard page.
constexpr uint32_t kUsageA = 0x04;
// For these letters the key code the tests expect is the usage minus 4: A (0x04) gives 0, B (0x05)
// gives 1 and J (0x0d) gives 9. The modifiers don't follow that rule; left shift (0xe1) is
// expected as 76 and command (0xe3) as 104.
constexpr uint32_t kUsageB = 0x05;
constexpr uint32_t kUsageJ = 0x0d;
constexpr uint32_t kUsageReturn = 0x28;
constexpr uint32_t kUsageEscape = 0x29;
constexpr uint32_t kUsageRight = 0x4f;
constexpr uint32_t kUsageLeft = 0x50;
constexpr uint32_t kUsageDown = 0x51;
constexpr uint32_t kUsageUp = 0x52;
constexpr uint32_t kUsageLeftShift = 0xe1;
constexpr uint32_t kUsageCommand = 0xe3;

// Two rows of one intent, a row of another and a row without an intent,
// each with a face that shows its values.
constexpr const char* kRowsLayout = R"(<?xml version="1.0" encoding="utf-8"?>
<ContentPage>
  <ContentPage.Resources>
    <Style Key="Face" TargetType="KeyMap">
      <Style.Template>
        <BoxLayout Direction="HORIZONTAL">
          <Label Name="IntentName" Text="{Binding Path=Name}" Width="200"/>
          <Label Name="IntentKey" Text="{Binding Path=Key}" Width="60"/>
        </BoxLayout>
      </Style.Template>
    </Style>
  </ContentPage.Resources>
  <BoxLayout Direction="TOP_TO_BOTTOM">
    <KeyMap Name="First" Style="Face" Intent="486232061" Width="300" Height="40"/>
    <KeyMap Name="Second" Style="Face" Intent="486232061" Width="300" Height="40"/>
    <KeyMap Name="Dash" Style="Face" Intent="2903516533" Width="300" Height="40"/>
    <KeyMap Name="None" Style="Face" Width="300" Height="40"/>
  </BoxLayout>
</ContentPage>
)";

// Each test gets its own bench, input map and popup manager, built in SetUp and taken down in
// reverse. Keys reach the screens only when the harness steps a frame, so a test that changes a
// key or dismisses a popup steps before it looks at the result.
class KeyMapTest : public Testing::HudMarkupTest {
protected:
    // The texts the tests compare with, such as "Reserved|9" or "Attack 9", come from this table,
    // so a text changed here has to change in the expectations too.
    KeyMapTest()
        : HudMarkupTest({"UI/Layouts/Settings/KeyMapEditor.xaml", "UI/Layouts/Settings/KeySelect.xaml",
                         "UI/Layouts/Settings/Settings.xaml", "UI/Layouts/Core/ConsoleBar.xaml"},
                        {{"UI_SELECT", "Select"},
                         {"#C32F77AE", "Attack"},
                         {"#BB214B7A", "Dash"},
                         {"#D9DD6034", "Press a key"},
                         {"#3E9472FF", "Reserved"},
                         {"#B0C674B8", "Bind every action"},
                         {"#923B623F", "OK"},
                         {"settings_key_map", "Keys"}},
                        1600, 900)
    {
    }
    void SetUp() override
    {
        HudMarkupTest::SetUp();
        // A fatal failure in the base's SetUp returns from that function only, so it has to be
        // asked for here before anything is built on the bench.
        if (HasFatalFailure())
            return;
        registerGameMarkupTypes();
        // Serving only makes the text available under this path; showRows() reads it through
        // setLayout().
        serve("build://UI/Layouts/Test/KeyMapRows.xaml", kRowsLayout);
        Kiv::Input::initInput(Kiv::Input::INPUT_INIT_KEYBOARD | Kiv::Input::INPUT_INIT_BINDINGS);
        InputMap::create();
        mpPopups = Kiv::UI::createPopupManager(&mHarness.root());
        ASSERT_NE(mpPopups, nullptr);
        // Message popups are made by this factory, which is what lets a test read a message and
        // its button labels through RecordingPopup::top().
        mpPopups->setTemplateFactory(Kiv::Testing::RecordingPopup::factory());
    }
    void TearDown() override
    {
        // The rows go while the input map still exists, since they listen to its event. After a
        // test that hid them itself this does nothing.
        hideRows();
        if (Kiv::UI::PopupManager::get()) {
            // Every intent bound, so the editor may go.
            if (InputMap::get())
                InputMap::get()->resetActionKeys();
            // The dismissal needs the frames stepped after it to finish, and the manager must
            // still exist while they run.
            Kiv::UI::PopupManager::get()->dismissAll();
            mHarness.step(2);
            Kiv::UI::destroyPopupManager();
        }
        InputMap::destroy();
        Kiv::Input::shutdownInput();
        HudMarkupTest::TearDown();
    }

    // A view of the test rows in the root.
    Kiv::UI::ViewController* showRows()
    {
        auto* view = new Kiv::UI::ViewController();
        view->setLayout("build://UI/Layouts/Test/KeyMapRows.xaml");
        if (!view->getView()) {
            // Without a view nothing else owns the controller yet, so it is deleted here and the
            // caller sees null.
            delete view;
            return nullptr;
        }
        // From here the view owns its controller. Deleting mpRows in hideRows() therefore deletes
        // both, and the pointer returned below is dead after that call.
        view->giveToView();
        mpRows = view->getView();
        mHarness.root().addChild(mpRows, true);
        mHarness.step(2);
        return view;
    }
    // The rows' view leaves the root and goes, with its controller.
    void hideRows()
    {
        if (!mpRows)
            return;
        mpRows->removeFromParent(false);
        delete mpRows;
        // Cleared so that a second call, such as the one in TearDown, doesn't delete the node
        // again.
        mpRows = nullptr;
    }
    static KeyMapRow* row(const Kiv::UI::ViewController& view, const char* name)
    {
        // Null for a name the layout lacks as well as for a node that is no key-map row, so
        // callers assert before they use it.
        return dynamic_cast<KeyMapRow*>(view.findNamedNode(hashFnv1a(name)));
    }
    // "name key" as the row's face shows them.
    static std::string shown(const KeyMapRow* row)
    {
        // A missing face or label comes back as a readable string, so the comparison fails with a
        // message instead of the test crashing on a null pointer.
        if (!row || !row->contentView())
            return "(no face)";
        const Kiv::UI::ViewController& face = *row->contentView();
        auto* name = dynamic_cast<Kiv::UI::Label*>(face.findNamedNode(hashFnv1a("IntentName")));
        auto* key = dynamic_cast<Kiv::UI::Label*>(face.findNamedNode(hashFnv1a("IntentKey")));
        if (!name || !key)
            return "(no labels)";
        // The space is always there: a row that wrote nothing reads " ", and one with an empty
        // name and no key reads " -1".
        return name->getText().str() + " " + key->getText().str();
    }
    // Holds the key down for the given number of frames, then steps one more with it up, so that
    // the next tap starts as a fresh press.
    void tap(uint32_t usage, uint32_t frames = 1)
    {
        mHarness.key(usage, true);
        mHarness.step(frames);
        mHarness.key(usage, false);
        mHarness.step(1);
    }
    KeyMapEditorController* openEditor()
    {
        ScreenPopup<KeyMapEditorController>* popup = presentScreenPopup<KeyMapEditorController>(true, true, false);
        mHarness.step(2);
        return popup ? popup->controller() : nullptr;
    }
    // Null when no popup is open or when the top one is something other than a key prompt, for
    // example the editor or a message.
    KeySelectVC* prompt() const
    {
        auto* popup = dynamic_cast<ScreenPopup<KeySelectVC>*>(mpPopups->topPopupObject());
        return popup ? popup->controller() : nullptr;
    }
    static int32_t keyOf(uint32_t intent) { return InputMap::get()->getActionKey(intent); }
    // The prompt's two texts, as "prompt|key".
    static std::string promptShows(const KeySelectVC& select)
    {
        auto* prompt = dynamic_cast<Kiv::UI::Label*>(select.findNamedNode(hashFnv1a("Prompt")));
        auto* key = dynamic_cast<Kiv::UI::Label*>(select.findNamedNode(hashFnv1a("KeyCode")));
        if (!prompt || !key)
            return "(no labels)";
        // Either side may be empty: "|0" is a captured key with no prompt text, "Press a key|" a
        // prompt that has no key to show.
        return prompt->getText().str() + "|" + key->getText().str();
    }

    // As a member it is destroyed only after TearDown has run, so the settings file is still
    // private while the input map is being destroyed.
    Kiv::Testing::UserSettingsFile mSettings;
    Kiv::UI::PopupManager* mpPopups = nullptr;
    // Set by showRows() and deleted by hideRows(); null means that no rows are shown.
    Kiv::Composite::LayoutNode* mpRows = nullptr;
};

TEST_F(KeyMapTest, RowsShowTheirIntentAndFollowTheKeyMap)
{
    Kiv::UI::ViewController* view = showRows();
    ASSERT_NE(view, nullptr);
    KeyMapRow* first = row(*view, "First");
    KeyMapRow* second = row(*view, "Second");
    KeyMapRow* dash = row(*view, "Dash");
    KeyMapRow* none = row(*view, "None");
    ASSERT_TRUE(first && second && dash && none);
    EXPECT_EQ(first->intent(), A::kAttack);
    EXPECT_EQ(shown(first), "Attack 9");
    EXPECT_EQ(shown(second), "Attack 9");
    EXPECT_EQ(shown(dash), "Dash 75");
    EXPECT_EQ(none->intent(), 0u);
    EXPECT_EQ(shown(none), " ") << "a row without an intent writes nothing";

    // J (9) to the dash takes it from the attack: both attack rows follow.
    InputMap::get()->rebindAction(A::kDash, 9);
    EXPECT_EQ(keyOf(A::kAttack), -1);
    // No frame is stepped between the rebind and these reads, so the rows have to refresh inside
    // the call itself. The -1 is the key of an intent that has none.
    EXPECT_EQ(shown(first), "Attack -1");
    EXPECT_EQ(shown(second), "Attack -1");
    EXPECT_EQ(shown(dash), "Dash 9");
    EXPECT_EQ(shown(none), " ");

    // A key set behind the map's back shows at the reset's announcement.
    ClientSettings::setInt("dash_ability_key", 30);
    EXPECT_EQ(shown(dash), "Dash 9");
    InputMap::get()->resetActionKeys();
    EXPECT_EQ(shown(first), "Attack 9");
    EXPECT_EQ(shown(second), "Attack 9");
    // 75 and not 30: the reset replaces the value written straight into the settings as well, then
    // announces the change, and the row reads the map again.
    EXPECT_EQ(shown(dash), "Dash 75");
    EXPECT_EQ(shown(none), " ");

    // An intent the map does not hold shows the empty name and -1.
    first->setIntent(0x1234u);
    // Setting the intent refreshes the row at once, without an event or a frame.
    EXPECT_EQ(shown(first), " -1");
}

// There is nothing to compare here. The rebind and the reset both announce the key map after the
// rows are deleted, and a row still subscribed would be called through a dead pointer.
TEST_F(KeyMapTest, ARowsGoneLeavesTheKeyMapEvent)
{
    Kiv::UI::ViewController* view = showRows();
    ASSERT_NE(view, nullptr);
    hideRows();
    mHarness.step(2);
    // ASan: no row is told any more.
    InputMap::get()->rebindAction(A::kDash, 9);
    InputMap::get()->resetActionKeys();
}

TEST_F(KeyMapTest, ARowStyleIsKeptOncePerThemeAndName)
{
    Kiv::UI::createThemeRegistry();
    Kiv::UI::Theme* theme = Kiv::UI::registerTheme(41);
    ASSERT_NE(theme, nullptr);
    Kiv::UI::StyleElement first;
    // The two definitions share a key but differ in their parent, so the record found later tells
    // which of them was kept.
    first.mKey = "row";
    first.mParent = "base_row";
    Kiv::UI::StyleElement second;
    second.mKey = "row";
    Kiv::UI::BaseElement notAStyle;
    EXPECT_TRUE(KeyMapElement::attachEntry(theme, &first));
    EXPECT_FALSE(KeyMapElement::attachEntry(theme, &second)) << "the first definition stays";
    EXPECT_FALSE(KeyMapElement::attachEntry(theme, &notAStyle));
    EXPECT_FALSE(KeyMapElement::attachEntry(nullptr, &first));
    Kiv::UI::StyleTable* table = KeyMapRow::styles().findTable(41);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->count(), 1u);
    Kiv::UI::StyleRecord* record = table->find(hashFnv1a("row"));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(KeyMapRowStyles::of(record)->mSecondNameHash, hashFnv1a("base_row"));
    EXPECT_EQ(record->mParentId, 0u) << "the second name is kept, not applied";
    EXPECT_EQ(Kiv::UI::PanelButton::styles().findTable(41), nullptr) << "the plain panel button's table is apart";

    // A name that was not attached removes nothing, even when it differs from an existing one by a
    // single letter; the count stays 1.
    KeyMapElement::detachEntry(theme, "rows");
    EXPECT_EQ(table->count(), 1u);
    KeyMapElement::detachEntry(theme, "row");
    EXPECT_EQ(KeyMapRow::styles().findTable(41)->count(), 0u);
    EXPECT_TRUE(KeyMapElement::attachEntry(theme, &second)) << "a removed name may come again";
    // The table belongs to the row class and not to this test, so what is left in it would still
    // be there for the tests that follow.
    KeyMapRow::styles().clear();
    Kiv::UI::destroyThemeRegistry();
    EXPECT_EQ(KeyMapRow().defaultStyleId(), 0x530B07F2u);
}

// A parent element that takes no child.
class RefusingParent : public Kiv::UI::LayoutNodeElement {
public:
    Kiv::Composite::LayoutItem* addChildItem(Kiv::UI::ViewController*, Kiv::Composite::LayoutItem*,
                                             Kiv::Composite::LayoutNode*, Kiv::UI::BaseElement*) override
    {
        // Null tells the creator that the child was not taken; the row it has just made then has
        // no owner, and the creator itself must destroy it.
        return nullptr;
    }
};

TEST_F(KeyMapTest, AParentThatRefusesARowLogsAndDestroysIt)
{
    // The creator is looked up by the element's type, which works because SetUp registered the
    // game's markup types.
    const Kiv::UI::LayoutItemCreator creator =
        Kiv::UI::findLayoutItemCreator(Kiv::RTTI::typeOf<KeyMapElement>());
    ASSERT_NE(creator, nullptr);
    KeyMapElement element;
    RefusingParent parent;
    Kiv::UI::ViewController view;
    // The capture has to exist before the creator runs, since the message is logged during that
    // call.
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    EXPECT_EQ(creator(&view, &element, &parent, nullptr), nullptr);
    bool logged = false;
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        logged = logged || message.text.find("Failed to add Kiv::Solvane::KeyMapElement to parent") != std::string::npos;
    EXPECT_TRUE(logged);
    // ASan: the destroyed row left the bus.
    InputMap::get()->resetActionKeys();
}

TEST_F(KeyMapTest, ThePromptRefusesReservedKeysAndCapturesTheFirstAcceptedOne)
{
    ScreenPopup<KeySelectVC>* popup = presentScreenPopup<KeySelectVC>(true, true, false);
    ASSERT_NE(popup, nullptr);
    KeySelectVC* select = popup->controller();
    EXPECT_EQ(promptShows(*select), "Press a key|");
    select->setIntent(A::kAttack);
    mHarness.step(1);
    EXPECT_EQ(promptShows(*select), "Press a key|9") << "the intent's current key";
    // A refused key changes the prompt text only. The key text stays at 9, the attack's current
    // key, and the prompt goes on waiting.
    for (uint32_t usage : {kUsageEscape, kUsageReturn, kUsageLeft, kUsageRight, kUsageUp, kUsageDown}) {
        SCOPED_TRACE(usage);
        tap(usage);
        EXPECT_FALSE(select->isCaptured());
        EXPECT_EQ(promptShows(*select), "Reserved|9");
    }
    tap(kUsageA);
    EXPECT_TRUE(select->isCaptured());
    // Code 0 is a real key, so a zero from key() can't stand for "nothing captured"; isCaptured()
    // is what tells the two apart.
    EXPECT_EQ(select->key(), 0);
    EXPECT_EQ(promptShows(*select), "|0");
    // A reload shows the intent's stored key; completion still reports the
    // captured one.
    select->refresh();
    EXPECT_EQ(promptShows(*select), "|9");
    tap(kUsageB);
    EXPECT_EQ(select->key(), 0) << "captured once";

    // The listener is a plain function with a self pointer, so the static onKey casts back to the
    // struct that records the calls.
    struct Heard {
        std::vector<std::pair<uint32_t, int32_t>> mCalls;
        static void onKey(void* self, const uint32_t* intent, const int32_t* key)
        {
            static_cast<Heard*>(self)->mCalls.push_back({*intent, *key});
        }
    } heard;
    select->addListener({&heard, nullptr, &Heard::onKey});
    select->addListener({&heard, nullptr, &Heard::onKey});
    // Adding the same listener a second time keeps one entry. That is why completion below is
    // heard once and not twice.
    EXPECT_EQ(select->listeners().size(), 1u);
    select->onComplete();
    // The captured 0 is reported although the refresh left 9 on the screen: what is shown and what
    // is captured are kept apart.
    EXPECT_EQ(heard.mCalls, (std::vector<std::pair<uint32_t, int32_t>>{{A::kAttack, 0}}));
    mHarness.step(4);
    EXPECT_EQ(mpPopups->popupCount(), 0u) << "the prompt dismissed itself";
}

TEST_F(KeyMapTest, ThePromptsCaptureTable)
{
    struct Case {
        const char* mpName;
        std::vector<uint32_t> mUsages; // down together in one frame
        int32_t mKey;
    };
    // Keys that go down in one frame are settled by code, not by the order they are fed. J (9) is
    // fed before B (1), yet 1 is captured; with escape beside J the reserved key is passed over
    // and 9 is captured without a warning.
    const Case cases[] = {
        {"left shift", {kUsageLeftShift}, 76},
        {"command", {kUsageCommand}, 104},
        {"lowest accepted code of the frame", {kUsageJ, kUsageB}, 1},
        {"a reserved key beside an accepted one", {kUsageEscape, kUsageJ}, 9},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.mpName);
        ScreenPopup<KeySelectVC>* popup = presentScreenPopup<KeySelectVC>(true, true, false);
        ASSERT_NE(popup, nullptr);
        KeySelectVC* select = popup->controller();
        // One frame with the keys up comes first, because a key already down when the prompt opens
        // is not captured.
        mHarness.step(1);
        // All the keys go down before the single step, so the prompt sees them in the same frame.
        // A step inside this loop would let the first key win.
        for (uint32_t usage : row.mUsages)
            mHarness.key(usage, true);
        mHarness.step(1);
        for (uint32_t usage : row.mUsages)
            mHarness.key(usage, false);
        mHarness.step(1);
        EXPECT_TRUE(select->isCaptured());
        EXPECT_EQ(select->key(), row.mKey);
        EXPECT_EQ(promptShows(*select), "|" + std::to_string(row.mKey)) << "no warning left behind";
        // A prompt captures once, so each case needs a new one and the old one has to be gone
        // first.
        mpPopups->dismissAll();
        mHarness.step(2);
    }
}

// J is down for two frames before the prompt opens and for five after it, and neither the hold nor
// the release counts. Only the new press does, so the key used to open the prompt can't bind
// itself.
TEST_F(KeyMapTest, AKeyHeldAsThePromptOpensIsNotCaptured)
{
    mHarness.key(kUsageJ, true);
    mHarness.step(2);
    ScreenPopup<KeySelectVC>* popup = presentScreenPopup<KeySelectVC>(true, true, false);
    ASSERT_NE(popup, nullptr);
    KeySelectVC* select = popup->controller();
    mHarness.step(5);
    EXPECT_FALSE(select->isCaptured());
    mHarness.key(kUsageJ, false);
    mHarness.step(1);
    EXPECT_FALSE(select->isCaptured());
    tap(kUsageJ);
    EXPECT_TRUE(select->isCaptured());
    EXPECT_EQ(select->key(), 9);
}

TEST_F(KeyMapTest, TheEditorStoresThePromptsKeyAndGuardsItsClosing)
{
    KeyMapEditorController* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->viewController()->document(), nullptr);
    EXPECT_NE(editor->viewController()->scrollView(), nullptr);
    EXPECT_EQ(mpPopups->popupCount(), 1u);

    // J to the dash through the prompt.
    uint32_t dash = A::kDash;
    // The click handler takes the intent by pointer, hence the local variables here and below.
    editor->onItemClicked(&dash);
    mHarness.step(2);
    KeySelectVC* select = prompt();
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->intent(), A::kDash);
    // A second click while the prompt is open does nothing.
    uint32_t attack = A::kAttack;
    editor->onItemClicked(&attack);
    mHarness.step(2);
    EXPECT_EQ(mpPopups->popupCount(), 2u);
    EXPECT_EQ(prompt(), select);
    tap(kUsageJ);
    // The tap only captures the key. It is stored when the prompt completes and reports to the
    // editor, and taking 9 for the dash leaves the attack at -1.
    select->onComplete();
    mHarness.step(4);
    EXPECT_EQ(mpPopups->popupCount(), 1u);
    EXPECT_EQ(keyOf(A::kDash), 9);
    EXPECT_EQ(keyOf(A::kAttack), -1);

    // Closing now shows the message once, however often the dismissal
    // asks, and keeps the editor.
    Kiv::UI::Popup* frame = mpPopups->topPopupObject();
    mpPopups->dismissPopup(editor->viewController()->getView());
    mHarness.step(2);
    // Asking is not free of effects, since a refusal is what shows the message. Two more questions
    // must leave the count at 2: the message already open is not doubled.
    EXPECT_FALSE(frame->canDismiss());
    EXPECT_FALSE(frame->canDismiss());
    EXPECT_EQ(mpPopups->popupCount(), 2u) << "the editor and one message";
    ASSERT_NE(Kiv::Testing::RecordingPopup::top(), nullptr);
    EXPECT_EQ(Kiv::Testing::RecordingPopup::top()->mMessage, "Bind every action");
    EXPECT_EQ(Kiv::Testing::RecordingPopup::top()->mButtons[0].mLabel, "OK");
    mpPopups->dismissPopup(mpPopups->topPopup());
    mHarness.step(2);
    EXPECT_EQ(mpPopups->topPopupObject(), frame);
    EXPECT_EQ(mpPopups->popupCount(), 1u);

    // Asked to close while its message covers it, the editor is asked again
    // as the message goes, and stays.
    mpPopups->dismissPopup(editor->viewController()->getView());
    mHarness.step(2);
    mpPopups->dismissPopup(editor->viewController()->getView());
    mHarness.step(2);
    EXPECT_EQ(mpPopups->popupCount(), 2u);
    mpPopups->dismissPopup(mpPopups->topPopup());
    mHarness.step(2);
    // At least one and not exactly one: the editor, asked again as the message goes, may refuse
    // with a new message on top of it.
    ASSERT_GE(mpPopups->popupCount(), 1u);
    EXPECT_EQ(mpPopups->popupAt(0), frame) << "the editor stays";
    // Takes down whatever still covers the editor, one popup at a time, and stops as soon as the
    // editor is on top or is the only popup left.
    while (mpPopups->topPopupObject() != frame && mpPopups->popupCount() > 1) {
        mpPopups->dismissPopup(mpPopups->topPopup());
        mHarness.step(2);
    }

    // A reset binds every intent again: the editor closes.
    editor->onResetDefaults();
    EXPECT_EQ(keyOf(A::kAttack), 9);
    EXPECT_EQ(keyOf(A::kDash), 75);
    mpPopups->dismissPopup(frame->contentNode());
    mHarness.step(4);
    EXPECT_EQ(mpPopups->popupCount(), 0u);
}

// Completing before a key is captured stores -1 and does not keep the tool's earlier key. The
// editor then blocks its closing until the reset gives the tool a key again.
TEST_F(KeyMapTest, CompletingThePromptWithoutAKeyLeavesTheIntentUnbound)
{
    KeyMapEditorController* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    uint32_t tool = A::kTool;
    editor->onItemClicked(&tool);
    mHarness.step(2);
    ASSERT_NE(prompt(), nullptr);
    prompt()->onComplete();
    mHarness.step(4);
    EXPECT_EQ(keyOf(A::kTool), -1);
    EXPECT_TRUE(editor->blocksClose());
    editor->onResetDefaults();
    EXPECT_FALSE(editor->blocksClose());
}

TEST_F(KeyMapTest, OnlyDirectionalHoverScrollsTheEditorsList)
{
    KeyMapEditorController* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    KeyMapEditorVC* view = editor->viewController();
    Kiv::UI::ScrollView* list = view->scrollView();
    ASSERT_NE(list, nullptr);
    auto* last = dynamic_cast<KeyMapRow*>(view->findNamedNode(hashFnv1a("Row_interact")));
    ASSERT_NE(last, nullptr);
    // Reads the vertical position of the list's content; the horizontal one is needed only to make
    // the call.
    const auto offset = [list] {
        int32_t x = 0;
        int32_t y = 0;
        list->contentPosition(x, y);
        return y;
    };
    const int32_t start = offset();
    // These kinds must leave the list where it is even though the last row lies out of view; kind
    // 4 below is the one that scrolls.
    for (uint32_t kind : {0u, 1u, 2u}) {
        SCOPED_TRACE(kind);
        Kiv::Composite::HoverEvent hover(0, int32_t(kind), true, 0.0f, 0.0f);
        hover.mpTarget = last;
        view->onHoverChanged(hover, 0);
        // Twenty frames leave time for a scroll to show; a check right after the call could miss a
        // movement that has only begun.
        mHarness.step(20);
        EXPECT_EQ(offset(), start);
    }
    Kiv::Composite::HoverEvent focus(0, 4, true, 0.0f, 0.0f);
    focus.mpTarget = last;
    view->onHoverChanged(focus, 0);
    mHarness.step(20);
    const float range = list->contentSize().y - list->getSize().y;
    // With nothing to scroll the expected offset would equal the start, and the check below would
    // pass without any movement.
    ASSERT_GT(range, 0.0f);
    // The content's position falls as the list scrolls down. With content 900 high in a list 600
    // high the range is 300, so a start of 0 ends at -300.
    EXPECT_EQ(offset(), start - int32_t(range)) << "the last row: the end of the list";
}

TEST_F(KeyMapTest, TheSettingsOpenTheEditorOnlyFromTheTop)
{
    ScreenPopup<SettingsMC>* settings = presentScreenPopup<SettingsMC>(true, true, false);
    ASSERT_NE(settings, nullptr);
    settings->controller()->setScreenOptions(SettingsMC::kHomeOptions);
    mHarness.step(2);
    settings->controller()->openKeyMap();
    mHarness.step(2);
    // The cast names the exact popup type, so it gives null if the settings are still on top.
    auto* frame = dynamic_cast<ScreenPopup<KeyMapEditorController>*>(mpPopups->topPopupObject());
    ASSERT_NE(frame, nullptr) << "the editor is on top";
    EXPECT_NE(frame->controller()->viewController()->scrollView(), nullptr);
    // Under the editor the settings open nothing more.
    settings->controller()->openKeyMap();
    mHarness.step(2);
    EXPECT_EQ(mpPopups->popupCount(), 2u);
    // Closed, the editor leaves the settings on top.
    mpPopups->dismissPopup(mpPopups->topPopup());
    mHarness.step(4);
    // Nothing was rebound in this test, so the editor's close guard has no reason to hold it and
    // one dismissal is enough.
    EXPECT_EQ(mpPopups->topPopup(), settings->controller()->view()->getView());
}

} // namespace
} // namespace Kiv::Solvane
