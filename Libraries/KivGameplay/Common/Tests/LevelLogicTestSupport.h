#pragma once
// A world with a level and one level logic below it, with a build open on
// the logic's arena so that tests create nodes and blocks the way a
// definition's builder does. Blocks of the tests write to a shared trace.
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Blocks/LevelLogicBlock.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/LevelLogic/EngineLevelLogicBlocks.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Testing {

inline std::vector<std::string>& levelTrace()
{
    static std::vector<std::string> trace;
    return trace;
}

// Writes its name (and the values of its run) to the trace and answers a
// scripted sequence of results (1 once the script is used up).
class TraceBlock : public Kiv::Gameplay::LevelLogicBlock {
public:
    TraceBlock(std::string name, std::deque<uint32_t> results = {}) : mName(std::move(name)), mResults(std::move(results))
    {
    }
    uint32_t execute(Kiv::Gameplay::LevelLogicRunContext&) override
    {
        levelTrace().push_back(mName);
        if (mResults.empty())
            return 1;
        const uint32_t result = mResults.front();
        mResults.pop_front();
        return result;
    }
    void cancel(Kiv::Gameplay::LevelLogicRunContext&) override { levelTrace().push_back("cancel " + mName); }

private:
    std::string mName;
    std::deque<uint32_t> mResults;
};

class LevelLogicFixture {
public:
    explicit LevelLogicFixture(const std::vector<TestActor>& actors = {{"Walker", 0.5f, {}, {}, ""}},
                               ActorScene::Registration registration = nullptr)
        : mScene(actors, registration)
    {
        using namespace Kiv::Gameplay;
        levelTrace().clear();
        mpLevel = static_cast<CLevel*>(spawnComponent(CLevel::sTypeIndex, nullptr));
        mpLogic = static_cast<CLevelLogic*>(spawnComponent(CLevelLogic::sTypeIndex, mpLevel));
        mbOpen = mpLogic != nullptr;
        if (mbOpen)
            Kiv::Gameplay::ScratchArena::open(&mScope, &mpLogic->mArena);
    }
    ~LevelLogicFixture()
    {
        closeBuild();
        Kiv::Gameplay::freeComponentNow(mpLevel);
    }
    LevelLogicFixture(const LevelLogicFixture&) = delete;
    LevelLogicFixture& operator=(const LevelLogicFixture&) = delete;

    bool ready() const { return mScene.loaded() && mpLevel && mpLogic; }
    void closeBuild()
    {
        if (mbOpen)
            Kiv::Gameplay::ScratchArena::close(&mScope);
        mbOpen = false;
    }

    // An object in the logic's arena (destroyed with its owner, never freed).
    template <class T, class... Args>
    T* make(Args&&... args)
    {
        void* memory = Kiv::Gameplay::ScratchArena::allocate(Kiv::Gameplay::ScratchArena::current(), sizeof(T), 8);
        return memory ? new (memory) T(std::forward<Args>(args)...) : nullptr;
    }
    // A block from its record through the block's factory.
    template <class Block, class Record>
    Kiv::Gameplay::LevelLogicBlock* build(Record& record)
    {
        return Kiv::Gameplay::makeLevelLogicBlock<Block, Record>(&record);
    }
    // A callback block (mode 0) calling the function.
    Kiv::Gameplay::LevelLogicBlock* callback(Kiv::Gameplay::CallbackParams::ContextFn function)
    {
        Kiv::Gameplay::CallbackParams params;
        params.setCallback(function);
        return build<Kiv::Gameplay::LB_Callback>(params);
    }

    ActorScene mScene;
    Kiv::Gameplay::CLevel* mpLevel = nullptr;
    Kiv::Gameplay::CLevelLogic* mpLogic = nullptr;

private:
    Kiv::Gameplay::ScratchArena mScope;
    bool mbOpen = false;
};

} // namespace Kiv::Testing
