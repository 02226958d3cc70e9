// The action table's keys in "User.ini": defaults, rebinding with the
// announcements of the key-map event, resetting, and the keys the binding
// sets take after a rebuild.
#include "Client/Modules/Controls/InputActions.h"
#include "Client/Modules/Controls/Tests/InputMapFixture.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameEntry/Input/Keys.h"

namespace Kiv::Solvane::Testing {
namespace {

namespace A = InputActions;

// Subscribes to the key-map event and queues the announced ids, so a test can act on the map and
// then compare the order of announcements with the keys in the settings and in the map.
class InputActionKeys : public InputMapFixture {
protected:
    void SetUp() override
    {
        InputMapFixture::SetUp();
        Kiv::Base::gClientEventBus.subscribe(this, InputMap::kKeyMapChangedEvent, &InputActionKeys::onKeyMap, 0,
                                             "InputActionKeys", "onKeyMapChanged");
    }
    void TearDown() override
    {
        // The bus holds this fixture as the handler's object, so the subscription has to go before
        // the fixture does.
        Kiv::Base::gClientEventBus.unsubscribeAll(this);
        InputMapFixture::TearDown();
    }
    static void onKeyMap(void* self, const uint32_t* actionId)
    {
        static_cast<InputActionKeys*>(self)->mAnnounced.push_back(*actionId);
    }
    std::vector<uint32_t> announced()
    {
        std::vector<uint32_t> ids;
        // Swapping empties the queue, so a call returns just the ids announced since the previous
        // call.
        ids.swap(mAnnounced);
        return ids;
    }
    // The fallback -100 differs from -1, so a setting that was never written cannot pass for an
    // unbound one.
    static int32_t stored(const char* setting) { return ClientSettings::getInt(setting, -100); }

    std::vector<uint32_t> mAnnounced;
};

TEST_F(InputActionKeys, FreshSettingsGiveTheDefaults)
{
    EXPECT_EQ(mpMap->getActionKey(A::kDash), 75);
    EXPECT_TRUE(mpMap->allActionsBound());
    EXPECT_EQ(mpMap->getActionKey(0x1234), -1) << "not an action";
    EXPECT_EQ(mpMap->actions().size(), 13u);
    for (const A::Row& row : A::kRows) {
        SCOPED_TRACE(row.mpName);
        EXPECT_EQ(mpMap->getActionKey(row.mId), row.mDefaultKey);
        EXPECT_EQ(mpMap->actions().at(row.mId).mSettingName, std::string(row.mpName) + "_key");
    }
    EXPECT_TRUE(mpMap->getActionName(0x1234).isEmpty());
}

TEST_F(InputActionKeys, RebindingTakesTheKeyFromItsHolder)
{
    mpMap->rebindAction(A::kAttack, 75);
    // The holder of the new key is announced twice before the rebound action is announced once.
    // Dash held 75, so it comes first and ends at -1.
    EXPECT_EQ(announced(), (std::vector<uint32_t>{A::kDash, A::kDash, A::kAttack}));
    EXPECT_EQ(stored("dash_ability_key"), -1);
    EXPECT_EQ(stored("primary_ability_key"), 75);
    EXPECT_FALSE(mpMap->allActionsBound());

    // Space now attacks and nothing dashes.
    mpMap->enableGameplayInput();
    take();
    mpKeys->press(Kiv::Input::KEY_SPACE);
    poll();
    // A key is held from the frame it goes down.
    EXPECT_EQ(take(), (Lines{"input mOnAttackHeld", "input mOnAttackTriggered"}));
    mpKeys->release(Kiv::Input::KEY_SPACE);
    poll();
}

TEST_F(InputActionKeys, RebindingToTheSameKeyOrToNone)
{
    // The tool already has 16, so it counts as its own holder: two announcements for that, one for
    // the rebind. The new key is stored last, which is why the action still ends with 16.
    mpMap->rebindAction(A::kTool, 16);
    EXPECT_EQ(announced(), (std::vector<uint32_t>{A::kTool, A::kTool, A::kTool}));
    EXPECT_EQ(mpMap->getActionKey(A::kTool), 16);

    // No action holds -1 yet, so there is no holder to announce.
    mpMap->rebindAction(A::kTool, -1);
    EXPECT_EQ(announced(), (std::vector<uint32_t>{A::kTool}));
    mpMap->rebindAction(A::kSpecial, -1);
    // The walk is in ascending id order: TOOL (0x547bd6c7) before SPECIAL
    // (0x5b6cfa10), so the already unbound tool is announced again.
    EXPECT_EQ(announced(), (std::vector<uint32_t>{A::kTool, A::kTool, A::kSpecial}));
    // Key 5 is the default of scroll left, so the empty list also shows that an unknown id does
    // not take a key from its holder.
    mpMap->rebindAction(0x1234, 5);
    EXPECT_TRUE(announced().empty()) << "not an action";
}

TEST_F(InputActionKeys, ResettingAnnouncesEveryActionInIdOrder)
{
    mpMap->rebindAction(A::kScrollLeft, 30);
    EXPECT_EQ(stored("scroll_left_key"), 30);
    announced();
    // The expected ids are read from actions() in its own order, so the reset must walk the table
    // the same way.
    mpMap->resetActionKeys();
    std::vector<uint32_t> ids;
    for (const auto& [id, action] : mpMap->actions())
        ids.push_back(id);
    EXPECT_EQ(announced(), ids);
    EXPECT_EQ(ids.size(), 13u);
    EXPECT_EQ(stored("scroll_left_key"), 5);
    mpMap->resetActionKeys();
    EXPECT_EQ(announced(), ids) << "also when nothing changed";
}

TEST_F(InputActionKeys, StoredKeysAreReadAsWritten)
{
    // Writing the settings directly goes round rebindAction, so the sets are registered again
    // below before keys are tried.
    ClientSettings::setInt("movement_up_key", 300);
    ClientSettings::setInt("interact_key", -7);
    EXPECT_EQ(mpMap->getActionKey(A::kNavigateUp), 300);
    EXPECT_EQ(mpMap->getActionKey(A::kInteract), -7);
    EXPECT_TRUE(mpMap->allActionsBound()) << "only -1 is unbound";
    // Keys past the last key code bind nothing that can match.
    InputMap::registerMenuBindings();
    InputMap::registerGameplayBindings();
    mpMap->enableGameplayInput();
    // Holds the codes 0 to 75 down together. Neither 300 nor -7 is among them, so interact must
    // stay silent.
    for (uint32_t key = 0; key <= Kiv::Input::KEY_SPACE; ++key)
        mpKeys->press(key);
    poll();
    for (const std::string& line : take())
        EXPECT_EQ(line.find("mOnInteract"), std::string::npos) << line;
}

} // namespace
} // namespace Kiv::Solvane::Testing
