#pragma once
// A host world with a test hero whose four slots hold test abilities, the
// input map, the player settings in a private "User.ini", a hand-set clock
// (ticks are nanoseconds) and a packet recorder: every play the controller
// executes is read back from its "PktPlayAbility".
#include "Client/Components/PlayerAbilityController.h"
#include "Client/Components/PlayerMovementController.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Common/Actions/AbilitySlots.h"
#include "Common/Tests/RoleScene.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CNavAgent.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/TimeHooks.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace Kiv::Solvane::Testing {

using Kiv::Gameplay::PlayerAbilityController;

// One play as its packet carries it.
struct SentPlay {
    uint64_t mActor; // the caster's world id
    uint32_t mAbilityId;
    int8_t mTargetKind;
    uint8_t mRequestFlag;
    uint8_t mHeld;
    uint8_t mbIssuedLocally;
    uint64_t mRequester;
    uint64_t mTarget;
};

class AbilityControllerFixture : public ::testing::Test {
protected:
    static constexpr uint64_t kMillisecond = 1000000; // ticks at the 1/1 timebase
    static constexpr uint64_t kWorldIdMask = (uint64_t(1) << 48) - 1;

    static Kiv::Testing::TestAbility ability(const char* name, const char* key)
    {
        Kiv::Testing::TestAbility entry(name, key);
        entry.maxCharges = 1000.0f;
        entry.baseRange = 5.0f;
        return entry;
    }
    static std::vector<Kiv::Testing::TestActor> actors()
    {
        Kiv::Testing::TestActor hero;
        hero.name = "AimHero";
        Kiv::Testing::TestAbility swing = ability("Swing", "primary"); // aims at its target
        swing.aimConeAngle = 30.0f;
        swing.aimPriorityConeAngle = 10.0f;
        Kiv::Testing::TestAbility burst = ability("Burst", "special"); // repeats while held
        burst.repeatWhileHeld = true;
        Kiv::Testing::TestAbility gadget = ability("Gadget", "tool");
        Kiv::Testing::TestAbility rush = ability("Rush", "dash"); // repeats with the chain-dash preference
        rush.repeatWhileHeld = true;
        rush.chainDash = true;
        hero.abilities = {swing, burst, gadget, rush};
        Kiv::Testing::TestActor foe;
        foe.name = "AimFoe";
        return {hero, foe};
    }

    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        Kiv::Input::initInput(Kiv::Input::INPUT_INIT_BINDINGS);
        mpMap = InputMap::create();
        ASSERT_NE(mpMap, nullptr);
        mpHero = spawn("AimHero", {0, 0, 0}, {1, 0, 0});
        ASSERT_NE(mpHero, nullptr);
        mpHero->mTeam = 1;
        Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(mpHero, 0, Kiv::Gameplay::ActorHelpers::kNoPlayerIndex);
        mClock.setTicks(1000 * kMillisecond);
        useRoles(true);
    }
    void TearDown() override
    {
        mpController.reset();
        InputMap::destroy();
        Kiv::Input::shutdownInput();
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        Kiv::Gameplay::setServer(false);
        Kiv::Gameplay::setClient(false);
        Kiv::Gameplay::setNetworkedSession(false);
    }

    Kiv::Gameplay::CActor* spawn(const char* definition, const Kiv::Math::Vector3& at, const Kiv::Math::Vector3& facing)
    {
        Kiv::Gameplay::CActor* actor = mScene.spawnStandard(definition, at, facing);
        // The navigation agent writes its own facing each frame; these stand still.
        if (actor)
            Kiv::Gameplay::freeComponentNow(Kiv::Gameplay::findChild<Kiv::Gameplay::CNavAgent>(actor));
        return actor;
    }

    // The host (the controller queues its requests) or a client of no
    // network session (it plays at once).
    static void useRoles(bool host)
    {
        Kiv::Gameplay::setServer(host);
        Kiv::Gameplay::setClient(true);
        Kiv::Gameplay::setNetworkedSession(false);
    }

    // A controller made under the current roles, on the hero.
    PlayerAbilityController& make()
    {
        mpController.reset();
        mpController = std::make_unique<Kiv::Gameplay::PlayerAbilityController>();
        mpController->setActor(mpHero);
        mpController->mpMovementController = &mMovement;
        return *mpController;
    }

    Kiv::Gameplay::CAbility* abilityIn(uint32_t slot)
    {
        return Kiv::Gameplay::findChild<Kiv::Gameplay::CAbilitySet>(mpHero)->findAbility(abilitySlotHash(slot));
    }
    void readyAll()
    {
        for (uint32_t slot = 0; slot < 4; ++slot)
            abilityIn(slot)->resetToReady();
    }

    // The plays sent since the last call.
    std::vector<SentPlay> takePlays()
    {
        std::vector<SentPlay> plays;
        for (const Kiv::Testing::SentPacket& packet : mSink.packets()) {
            if (packet.name != "PktPlayAbility" || packet.bytes.size() < 40)
                continue;
            SentPlay play{};
            std::memcpy(&play.mActor, &packet.bytes[2], 8);
            play.mActor &= kWorldIdMask;
            std::memcpy(&play.mTarget, &packet.bytes[10], 8);
            play.mTarget &= kWorldIdMask;
            std::memcpy(&play.mAbilityId, &packet.bytes[24], 4);
            play.mTargetKind = int8_t(packet.bytes[28]);
            play.mRequestFlag = packet.bytes[29];
            play.mHeld = packet.bytes[30];
            play.mbIssuedLocally = packet.bytes[31];
            std::memcpy(&play.mRequester, &packet.bytes[32], 8);
            plays.push_back(play);
        }
        mSink.clear();
        return plays;
    }
    uint32_t idOf(uint32_t slot) { return abilityIn(slot)->getId(); }

    Kiv::Testing::UserSettingsFile mUser;
    Kiv::Testing::ScopedTimebase mClock{1, 1};
    Kiv::Solvane::Testing::RoleScene mScene{actors()};
    Kiv::Testing::RecordingPacketSink mSink;
    InputMap* mpMap = nullptr;
    Kiv::Gameplay::CActor* mpHero = nullptr;
    Kiv::Solvane::PlayerMovementController mMovement;
    std::unique_ptr<Kiv::Gameplay::PlayerAbilityController> mpController;
};

} // namespace Kiv::Solvane::Testing
