// The two binding sets as the input map registers them: a dump of every
// event with its bindings and handler count against a golden, rebuilds after
// a rebind, and rebuilds that keep the sets' switches.
#include "Client/Modules/Controls/InputActions.h"
#include "Client/Modules/Controls/InputBindings.h"
#include "Client/Modules/Controls/Tests/InputMapFixture.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameEntry/Input/BindingIdMap.h"
#include "KivGameEntry/Input/GamepadQueries.h"
#include "KivGameEntry/Input/Keys.h"
#include "Testing/SourceTree.h"

#include <cstdio>
#include <map>

namespace Kiv::Solvane::Testing {
namespace {

namespace In = Kiv::Input;

// Every event name the sets use, by id, so the dump reads by name.
std::map<uint32_t, std::string> eventNames()
{
    // Maps an event id back to readable text for the dump. An id missing here is still dumped, but
    // with "?" as its name, so a new event needs an entry to be recognisable in the golden.
    std::map<uint32_t, std::string> names;
    // An id is the FNV-1a hash of the event's text, so a changed spelling gives another id and the
    // old one loses its name.
    const auto name = [&](const std::string& text) { names[Kiv::Base::hashFnv1a(text.c_str())] = text; };
    // These ids are entered as numbers with the label to print. The names below are hashed from
    // their text instead.
    names[0x62bbe4a8] = "ui_back";
    names[0x9721e198] = "ui_back_gamepad";
    names[0x5a5a2b72] = "ui_menu_gamepad";
    names[0x7f863a85] = "tool_ability_key";
    names[0x3d1d2f87] = "tool_ability_key_held";
    names[0x169e9b7e] = "special_ability_key";
    names[0x8f53f26c] = "special_ability_key_held";
    for (const char* fixed :
         {"navigate_up_triggered", "navigate_up_held", "navigate_up_released", "navigate_down_triggered",
          "navigate_down_held", "navigate_down_released", "navigate_left_triggered", "navigate_left_held",
          "navigate_left_released", "navigate_right_triggered", "navigate_right_held", "navigate_right_released",
          "run_details", "primary_triggered", "special_triggered", "tool_triggered", "primary_held", "special_held",
          "tool_held", "primary_released", "special_released", "tool_released", "dash_ability", "dash_ability_held",
          "primary_ability", "primary_ability_held", "movement_up", "movement_left", "movement_down",
          "movement_right", "open_screen", "interact"})
        name(fixed);
    // Family names are built by the same function the bindings offer, from prefix, slot and mode:
    // 21 prefixes, 8 slots and 3 modes give 504 names.
    for (const char* prefix :
         {"GamepadDpadLeft", "GamepadDpadTop", "GamepadDpadRight", "GamepadDpadBottom", "GamepadButtonOK",
          "GamepadButtonBACK", "NoOp", "GamepadStickLeft", "GamepadStickRight", "GamepadStickLeftClick",
          "GamepadStickRightClick", "GamepadTriggerLeft", "GamepadTriggerRight", "GamepadBumperLeft",
          "GamepadBumperRight", "Gamepad_FaceX_", "Gamepad_FaceY_", "Gamepad_FaceB_", "Gamepad_FaceA_",
          "GamepadButtonOptionLeft", "GamepadButtonOptionRight"}) {
        for (uint32_t slot = 0; slot < 8; ++slot) {
            for (uint32_t mode = 0; mode < 3; ++mode)
                name(InputBindings::familyEventName(prefix, slot, mode));
        }
    }
    return names;
}

// Per set, table 1 then table 0, events in ascending id: the event, its
// handler count, then one line per binding (kind, control, mode, slot,
// required and allowed modifiers, region).
std::string dump(uint32_t setId)
{
    // Built on the first call and kept, since the names do not change between dumps.
    static const std::map<uint32_t, std::string> kNames = eventNames();
    const In::BindingSet* set = In::findBindingSet(setId);
    // A set that is not registered gives "no set", while a registered set without events gives its
    // header line alone. The destroy test relies on that difference.
    if (!set)
        return "no set\n";
    std::string text;
    char line[200];
    std::snprintf(line, sizeof(line), "set %08x\n", unsigned(setId));
    text += line;
    // The table order is part of the golden text, so swapping it would change the dump without any
    // change in the bindings.
    for (uint32_t table : {1u, 0u}) {
        const In::BindingIdMap& map = set->getTable(table);
        for (uint32_t i = 0; i < map.count(); ++i) {
            const auto found = kNames.find(map.idAt(i));
            const In::BindingGroup& group = map.groupAt(i);
            std::snprintf(line, sizeof(line), "%08x %s table %u handlers %u\n", unsigned(map.idAt(i)),
                          found == kNames.end() ? "?" : found->second.c_str(), table,
                          unsigned(group.mCallbacks.size()));
            text += line;
            // Bindings are printed in the order the group stores them, so a reordering shows up as
            // a difference too.
            for (const In::Binding& b : group.mBindings) {
                std::snprintf(line, sizeof(line), "  kind %u control %u mode %u slot %u masks %02x %02x region %08x\n",
                              unsigned(b.mType), unsigned(b.mCode), unsigned(b.mTrigger), unsigned(b.mPadSlot),
                              unsigned(b.mRequiredModifiers), unsigned(b.mAllowedModifiers),
                              unsigned(b.mEventSource));
                text += line;
            }
        }
    }
    return text;
}

using InputBindingSets = InputMapFixture;

TEST_F(InputBindingSets, BothSetsMatchTheirGolden)
{
    const std::string text = dump(InputMap::kMenuBindingSet) + dump(InputMap::kGameplayBindingSet);
    EXPECT_EQ(Kiv::Testing::matchTextGolden("Client/Modules/Controls/Tests/Golden/input-bindings.txt", text), "");
    // Creating the map registers both sets but turns neither on.
    EXPECT_FALSE(setOn(InputMap::kMenuBindingSet)) << "made off";
    EXPECT_FALSE(setOn(InputMap::kGameplayBindingSet));
}

TEST_F(InputBindingSets, ARebuildRegistersNothingTwiceAndKeepsTheSwitches)
{
    // The dump holds handler counts and binding lines, so a second registration of the same event
    // would show as a higher count or an extra line.
    const std::string before = dump(InputMap::kMenuBindingSet) + dump(InputMap::kGameplayBindingSet);
    // One set is on and the other off before the rebuild, so a rebuild that forced both to the
    // same state would be noticed.
    mpMap->enableMenuInput();
    InputMap::registerMenuBindings();
    InputMap::registerGameplayBindings();
    EXPECT_EQ(dump(InputMap::kMenuBindingSet) + dump(InputMap::kGameplayBindingSet), before);
    EXPECT_TRUE(setOn(InputMap::kMenuBindingSet));
    EXPECT_FALSE(setOn(InputMap::kGameplayBindingSet));
}

TEST_F(InputBindingSets, ARebindMovesBothSetsToTheNewKey)
{
    // Both sets are on because the up key drives an event in each: navigation in the menu set and
    // movement in the gameplay set.
    mpMap->enableMenuInput();
    mpMap->enableGameplayInput();
    mpMap->rebindAction(InputActions::kNavigateUp, In::KEY_I);
    take();
    for (uint32_t key : {uint32_t(In::KEY_W), uint32_t(In::KEY_I)}) {
        SCOPED_TRACE(key);
        // Press and release get a poll each, so the first key is up again before the second one is
        // tried.
        mpKeys->press(key);
        poll();
        mpKeys->release(key);
        poll();
        const Lines expected = key == In::KEY_W ? Lines{}
                                                : Lines{"input mOnNavigateUp", "input mOnMoveKeyHeld 0 -1"};
        EXPECT_EQ(take(), expected);
    }
    // An unbound action registers nothing.
    mpMap->rebindAction(InputActions::kNavigateUp, -1);
    // The search is by name, so it depends on eventNames knowing these events. Under "?" a
    // remaining binding would go unseen.
    EXPECT_EQ(dump(InputMap::kMenuBindingSet).find("navigate_up"), std::string::npos);
    EXPECT_EQ(dump(InputMap::kGameplayBindingSet).find("movement_up"), std::string::npos);
}

TEST_F(InputBindingSets, DestroyEmptiesTheSetsAndTheyStayRegistered)
{
    // The recorder was built on a reference to the map, so it goes first, in the same order as in
    // the fixture's TearDown.
    mpRecorder.reset();
    InputMap::destroy();
    // A header without event lines means the set is still found but its tables are empty.
    EXPECT_EQ(dump(InputMap::kMenuBindingSet), "set a5a45298\n");
    EXPECT_EQ(dump(InputMap::kGameplayBindingSet), "set a2e139cb\n");
    EXPECT_EQ(In::activeControllerHook, nullptr);
    // A new map replaces the destroyed one that mpMap still points to, and a new recorder listens
    // to it. The last check then shows that creation fills the menu set again.
    mpMap = InputMap::create();
    mpRecorder = std::make_unique<InputMapRecorder>(*mpMap, &InputMapFixture::heard, this);
    EXPECT_NE(dump(InputMap::kMenuBindingSet), "set a5a45298\n");
}

} // namespace
} // namespace Kiv::Solvane::Testing
