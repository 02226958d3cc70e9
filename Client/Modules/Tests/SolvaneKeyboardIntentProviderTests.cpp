// The keyboard's answers to the prompts: fixed keys, the action table's keys
// as the user settings hold them, and the key-map event heard while the
// provider lives.
#include "Client/Modules/Controls/InputActions.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Modules/SolvaneKeyboardIntentProvider.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameEntry/Input/Input.h"
#include "KivUI/Controls/InputDeviceButtonImage.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace A = InputActions;

// Each test gets a fresh input layer and map, created in that order and taken down in reverse. The
// tests reach the map through InputMap::get() or its static functions, so the fixture keeps no
// pointer.
class KeyboardIntents : public ::testing::Test {
protected:
    void SetUp() override
    {
        Kiv::Input::initInput(Kiv::Input::INPUT_INIT_BINDINGS);
        InputMap::create();
    }
    void TearDown() override
    {
        InputMap::destroy();
        Kiv::Input::shutdownInput();
    }

    // Collects the ids of the events in the order they arrive.
    struct Heard {
        std::vector<uint32_t> mIds;
        // A static function has no object of its own, so the Heard travels in the delegate's
        // mpObject. The first argument points to the intent id, and the other three are ignored.
        static void onChange(const Kiv::Base::Delegate* self, const void* id, const void*, const void*, const void*)
        {
            static_cast<Heard*>(self->mpObject)->mIds.push_back(*static_cast<const uint32_t*>(id));
        }
    };

    Kiv::Testing::UserSettingsFile mSettings;
};

TEST_F(KeyboardIntents, FixedKeysAndTheActionTable)
{
    // Made before the settings are written, so the expected keys show that the provider follows
    // later changes.
    SolvaneKeyboardIntentProvider provider;
    ClientSettings::setInt("primary_ability_key", 12);
    ClientSettings::setInt("movement_right_key", 40);
    ClientSettings::setInt("dash_ability_key", 61);
    struct Case {
        uint32_t mIntent;
        int32_t mKey;
    };
    // Settings were written for kMove, kAttack and kDash only, giving 40, 12 and 61. The other
    // rows must hold without one, and the unknown 0x1234 gives -1.
    const Case cases[] = {
        {A::kBack, 61},   {A::kPause, 61}, {A::kSelect, 74}, {A::kNews, 13},
        {A::kMove, 40},   {A::kAttack, 12}, {A::kDash, 61},  {A::kInteract, 19},
        {0x1234u, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mIntent);
        EXPECT_EQ(provider.keyForIntent(c.mIntent), c.mKey);
    }
    // A stored -1 comes back as it is, so an action without a key answers just like an unknown
    // intent.
    ClientSettings::setInt("primary_ability_key", -1);
    EXPECT_EQ(provider.keyForIntent(A::kAttack), -1);
    ClientSettings::setInt("movement_right_key", 3);
    EXPECT_EQ(provider.keyForIntent(A::kMove), 3);
}

TEST_F(KeyboardIntents, ListenersHearTheKeyMapEventWhileTheProviderLives)
{
    // The delegate keeps a bare pointer to this, so it is declared first and outlives the
    // provider.
    Heard heard;
    auto provider = std::make_unique<SolvaneKeyboardIntentProvider>();
    provider->mListeners.add(Kiv::Base::Delegate{&heard, nullptr, &Heard::onChange});
    InputMap::get()->rebindAction(A::kAttack, 75);
    // A single rebind is heard as three events, two for kDash and then the one for kAttack. Both
    // the number and the order are fixed here.
    EXPECT_EQ(heard.mIds, (std::vector<uint32_t>{A::kDash, A::kDash, A::kAttack}));
    // The handler's name is not the event.
    Kiv::Base::gClientEventBus.publish(Kiv::Base::hashFnv1a(SolvaneKeyboardIntentProvider::kEventUpdateKeyMap),
                                       &A::kAttack);
    EXPECT_EQ(heard.mIds.size(), 3u);

    // The provider has to be the current one before it is destroyed, or the null slot below would
    // prove nothing.
    Kiv::UI::InputDeviceButtonImage::setKeyboardBindingProvider(provider.get());
    EXPECT_TRUE(provider->isCurrent());
    provider.reset();
    EXPECT_EQ(Kiv::UI::InputDeviceButtonImage::keyboardBindingProvider(), nullptr);
    // Nothing is subscribed any more.
    InputMap::publishKeyMapChange(A::kAttack);
    // Still the three ids from the rebind: the event published after the provider's end reached no
    // listener.
    EXPECT_EQ(heard.mIds.size(), 3u);
}

} // namespace
} // namespace Kiv::Solvane
