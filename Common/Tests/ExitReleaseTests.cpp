// The process-wide objects of the game's common code are released at exit:
// a process that filled the player slots, the chapter plan and the
// progression store ends cleanly (the leak checker of sanitized builds
// turns any leak into a failing exit code), and a reader after the store's
// release finds a new store, not a destroyed one.
#include "Common/Models/GameStateRecord.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/SessionGlobals.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace Kiv::Solvane {
namespace {

constexpr int32_t kMarkedFtue = 0x5a5a;

// Registered before the store exists, so it runs after the store's
// release.
void readStoreLate()
{
    const bool fresh = GameStateRecord::instance()->mLifetime.mFtue != kMarkedFtue;
    std::fprintf(stderr, fresh ? "late reader: fresh store\n" : "late reader: old store\n");
}

void fillAndExit()
{
    std::atexit(&readStoreLate);
    const std::string name(300, 'n');
    for (uint32_t slot = 0; slot < SessionGlobals::kSlotCount; ++slot)
        SessionGlobals::instance().setSlot(slot, nullptr, name.c_str());
    GameStatics::chapterPlan().mRooms.resize(40);
    GameStatics::chapterPlan().mRoomSequence.assign(64, 7);
    GameStateRecord* store = GameStateRecord::instance();
    store->mLifetime.mFtue = kMarkedFtue;
    for (uint32_t id = 0; id < 40; ++id)
        store->mRun.mStats.addValue(id, 1.0f, id);
    std::exit(0);
}

TEST(ExitReleaseDeathTest, ProcessWideObjectsAreReleasedAtExit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(fillAndExit(), ::testing::ExitedWithCode(0), "late reader: fresh store");
}

} // namespace
} // namespace Kiv::Solvane
