/*
 * Runs level logic definitions on a small level and gives tests the means to influence and observe
 * them. The logics, actors and sets it makes are created on the level of the wrapped
 * EncounterWorld. start hands out a weak handle, and a test sees that a logic has ended when the
 * handle no longer resolves. Time moves on through frames, so a test steps it after raising an
 * event or killing an actor to let the logics react.
 */
#pragma once
// The mini-boss content run with the game's real blocks on a headless
// level: definitions started by name, level events raised on every logic,
// frames stepped, stand-in actors tracked in named sets and killed.
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/EncounterWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "KivGameplay/Common/World/WorldSession.h"

#include <cstring>
#include <string>

namespace Kiv::Solvane::Testing {

class MinibossRunWorld {
public:
    explicit MinibossRunWorld(int32_t kind = 1, uint32_t seed = 1) : mWorld(kind, seed)
    {
    }
    MinibossRunWorld(const MinibossRunWorld&) = delete;
    MinibossRunWorld& operator=(const MinibossRunWorld&) = delete;

    // The definition has to be registered before this call. If no logic could be created, nothing
    // is started and the handle is made from null, so callers resolve it before use.
    Kiv::Gameplay::WeakHandle start(uint32_t definition)
    {
        using namespace Kiv::Gameplay;
        auto* logic = componentAs<CLevelLogic>(createComponent(mWorld.world().mpLevel, CLevelLogic::sTypeIndex));
        if (logic)
            logic->start(nullptr, definition);
        return WeakHandle(logic);
    }
    void frames(int count, float delta = 0.1f)
    {
        for (int i = 0; i < count; ++i) {
            // The cast cuts off fractions: the default 0.1 gives 100 ms, while a delta below 0.001
            // gives 0 ms although the float delta is still passed on.
            const auto milliseconds = static_cast<uint64_t>(delta * 1000.0f);
            // The number continues from the global frame counter, so several calls of frames form
            // one unbroken sequence.
            Kiv::Gameplay::beginWorldFrame(milliseconds, milliseconds, Kiv::Gameplay::getFrameNumber() + 1, delta,
                                           delta);
            Kiv::Gameplay::updateWorld();
            Kiv::Gameplay::lateUpdateWorld();
        }
    }
    void raiseOnAll(uint32_t event, Kiv::Gameplay::CActor* actor = nullptr)
    {
        Kiv::Gameplay::LevelEventArgs arguments;
        if (actor)
            arguments.mActorA = Kiv::Gameplay::WeakHandle(actor);
        Kiv::Gameplay::CLevelLogic::fireOnAll(event, &arguments);
    }

    // A stand-in actor of the level, added to the named set (made when
    // missing).
    Kiv::Gameplay::CActor* addTracked(uint32_t set)
    {
        using namespace Kiv::Gameplay;
        auto* actor = componentAs<CActor>(createComponent(mWorld.world().mpLevel, CActor::sTypeIndex));
        CActorSet* group = findSet(set);
        // The tag is what a later findSet goes by, so the set is made once: two calls with 0x1 put
        // two actors into the same set.
        if (!group) {
            group = componentAs<CActorSet>(createComponent(mWorld.world().mpLevel, CActorSet::sTypeIndex));
            if (group)
                setSlotTag(group, set);
        }
        if (actor && group)
            group->add(actor);
        return actor;
    }
    static Kiv::Gameplay::CActorSet* findSet(uint32_t set) { return Kiv::Gameplay::findTrackedSet(set); }
    // The actor is not freed. The flag is set before the event goes out, so a listener that looks
    // at the actor during the event already finds it there.
    static void kill(Kiv::Gameplay::CActor* actor)
    {
        const Kiv::Math::Vector3 direction{0.0f, 0.0f, 1.0f};
        Kiv::Gameplay::changeWorldFlags(actor, 0x800, true);
        Kiv::Base::gGameEventBus.publish(Kiv::Gameplay::kEventOnActorDeath, actor,
                                         static_cast<Kiv::Gameplay::CActor*>(nullptr), int32_t(0), 0.0f,
                                         static_cast<const void*>(&direction));
    }
    // A logic that has ended and a variable that was not stored both give the fallback. With -99
    // as the default, a stored 0 can be told from a missing value.
    static int32_t ownInt(Kiv::Gameplay::WeakHandle& handle, uint32_t key, int32_t fallback = -99)
    {
        auto* logic = Kiv::Gameplay::componentAs<Kiv::Gameplay::CLevelLogic>(handle.resolve());
        const void* stored = logic ? logic->mVariables.find(key, false) : nullptr;
        int32_t value = fallback;
        // The table hands out untyped storage, so the bytes are copied into an int32_t instead of
        // being read through a cast pointer.
        if (stored)
            std::memcpy(&value, stored, sizeof value);
        return value;
    }
    // Writes into the logic's own variable table, the one ownInt reads. Nothing happens when the
    // logic has ended.
    static void setOwn(Kiv::Gameplay::WeakHandle& handle, uint32_t key, int32_t value)
    {
        if (auto* logic = Kiv::Gameplay::componentAs<Kiv::Gameplay::CLevelLogic>(handle.resolve()))
            Kiv::Gameplay::ScriptVariables::applyToTable(&logic->mVariables, 1, key, value);
    }

    EncounterWorld mWorld;
};

} // namespace Kiv::Solvane::Testing
