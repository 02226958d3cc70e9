/*
 * Subscribes one static callback on a spawned level logic and appends each heard hash to mHeard.
 * The handler's target carries the ear's address, which is how the callback finds its list.
 */
#pragma once
// A level logic that only listens: every heard event of its list, in the
// order heard. Its logic stops with it.
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/LocalEventTable.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace Kiv::Testing {

class LevelEar {
public:
    explicit LevelEar(std::initializer_list<uint32_t> events)
    {
        using namespace Kiv::Gameplay;
        mpLogic = componentAs<CLevelLogic>(spawnComponent(CLevelLogic::sTypeIndex, nullptr));
        if (!mpLogic)
            return;
        // A hash listed twice gets one handler: with {7, 7} the second pass finds the first
        // subscription and skips, so one raise adds one entry.
        for (uint32_t event : events)
            if (!mpLogic->mEvents.hasHandlers(event))
                mpLogic->mEvents.subscribe(event, LocalEventHandler::make(this, event, &heard));
    }
    explicit LevelEar(uint32_t event) : LevelEar({event}) {}
    LevelEar(const LevelEar&) = delete;
    LevelEar& operator=(const LevelEar&) = delete;
    ~LevelEar() { stop(); }
    bool ready() const { return mpLogic != nullptr; }
    void stop()
    {
        if (mpLogic)
            mpLogic->stop();
        // Clearing the pointer lets the destructor call stop() again after a test has already done
        // so.
        mpLogic = nullptr;
    }
    std::vector<uint32_t> mHeard;

private:
    static void heard(Kiv::Gameplay::LocalEventHandler* handler, Kiv::Gameplay::Component*, uint32_t* eventHash, void*)
    {
        static_cast<LevelEar*>(handler->target())->mHeard.push_back(*eventHash);
    }
    Kiv::Gameplay::CLevelLogic* mpLogic = nullptr;
};

} // namespace Kiv::Testing
