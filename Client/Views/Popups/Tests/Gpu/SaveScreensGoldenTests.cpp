// The save screens as the players see them, from the shipped layouts in the
// HUD status room (the game's packed data, pictures, theme and English
// texts) over the cloud stand-in in a folder of the test's own, with the
// wall clock and the time zone fixed, drawn on the device at 512 x 256 (the
// screens scaled to fit) and compared with their goldens byte for byte,
// whatever the number of rasteriser threads: the resume-run screen with the
// saved run's health on its segmented bar; the save slots with the slot in
// use, another save, a slot in conflict and an empty one; and the conflict
// popup with the file's and the cloud's saves side by side.
#include "Client/App/SolvaneClientCoordinator.h"
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/Models/ProgressionModel.h"
#include "Client/Views/ResolveConflict/ResolveConflictMC.h"
#include "Client/Views/ResumeRun/ResumeRunMC.h"
#include "Client/Views/SaveSlots/SaveSlotsMC.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameEntry/Platforms/Linux/MainThreadQueue.h"
#include "KivServices/Platforms/Apple/CloudStorageApple.h"
#include "KivServices/Services.h"
#include "KivUI/Popups/PopupManager.h"
#include "Platform/CloudKit/CloudStorageHelper.h"
#include "Testing/CloudSandbox.h"
#include "Testing/RenderHarness.h"
#include "Testing/SaveSlotStores.h"
#include "Testing/Scenarios/HudStatusRoom.h"
#include "Testing/Scenarios/InGameViewWorld.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/ScopedEnv.h"
#include "Testing/TimeHooks.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>

namespace {

namespace C = Kiv::Composite;
namespace S = Kiv::Solvane;
namespace Svc = Kiv::Services;
using Kiv::Base::hashFnv1a;

constexpr uint64_t kT = 1700000000ull / 128 * 128;
// The screens are laid out for 1600 x 800 and drawn at 512 x 256.
constexpr float kFit = 0.32f;

// The cloud's queued work done and its answers delivered.
void settleCloud()
{
    for (int round = 0; round < 4; ++round) {
        if (auto* cloud = static_cast<Svc::CloudStorageApple*>(Svc::serviceCloudStorage()))
            if (cloud->helper())
                cloud->helper()->waitForOperations();
        Kiv::GameEntry::MainThreadQueue::main().drain();
        Svc::servicesTick();
    }
}

S::ProgressionDocument save(const char* rev, const char* installation, const char* device, uint64_t time,
                            const char* hero, float health, float kills)
{
    S::ProgressionDocument made;
    made.mbValid = true;
    made.mRev = rev;
    made.mInstallation = installation;
    made.mDevice = device;
    made.mTimestamp = time;
    made.mPlayerId = "P-other";
    made.mHandle = Kiv::Base::WString("Wren");
    made.mState.mLevel.mLevelName = "Level_Docks";
    made.mState.mLevel.mCurrentRoomSequenceIndex = 2;
    made.mState.mRun.mHero = hashFnv1a(hero);
    made.mState.mRun.mPlayerHealth = health;
    made.mState.mRun.mPlayerMaxHealth = 100.0f;
    for (uint32_t id = 0; id < S::kAttributeCount; ++id)
        if (std::string(S::attributeDisplayName(id)) == "Kills")
            made.mState.setStat(id, 0, kills);
    return made;
}

class SaveScreensGoldenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mEnv.set("XDG_DATA_HOME", mSandbox.dir().file("data").c_str());
        mEnv.set("TZ", "UTC");
        tzset();
        mpRoom = std::make_unique<Kiv::Testing::HudStatusRoom>(mTrace, true,
                                                               std::vector<Kiv::Testing::HudStatusRoom::Spot>{},
                                                               Kiv::Testing::HudRoomScreen{512, 256, true});
        ASSERT_TRUE(mpRoom->ready) << mpRoom->textureError;
        Kiv::Testing::serveShippedPictures(*mpRoom->harness.textures());
        mpPopups = Kiv::UI::PopupManager::get();
        if (!mpPopups)
            mpPopups = Kiv::UI::createPopupManager(&mpRoom->harness.root());
        ASSERT_NE(mpPopups, nullptr);
        mpPopups->setTemplateFactory(Kiv::UI::PopupFactory{&S::createGenericPopup, nullptr});
        mbOwnScheduler = !C::Scheduler::exists();
        if (mbOwnScheduler)
            C::Scheduler::create();
        Kiv::GameEntry::MainThreadQueue::main().open();
        Kiv::GameEntry::installPlatformMainQueue();
        Svc::servicesStart({Svc::kServiceCloudStorage});
        S::ProgressionModel::create();
        settleCloud();
    }
    void TearDown() override
    {
        S::ProgressionModel::destroy();
        settleCloud();
        if (Kiv::UI::PopupManager::get()) {
            Kiv::UI::PopupManager::get()->dismissAll();
            frames(1);
            Kiv::UI::destroyPopupManager();
        }
        mpRoom.reset();
        Svc::servicesStop();
        Kiv::GameEntry::MainThreadQueue::main().drain();
        Kiv::GameEntry::MainThreadQueue::main().close();
        Kiv::GameEntry::removePlatformMainQueue();
        if (mbOwnScheduler)
            C::Scheduler::destroy();
        tzset();
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            mpRoom->frames(mTrace, 1);
            C::Scheduler::tick(Kiv::Testing::HudStatusRoom::kDelta);
            settleCloud();
        }
    }
    // A screen's view at the layout's size, scaled down to the bench.
    void place(C::LayoutNode& view)
    {
        view.setSize(512.0f / kFit, 256.0f / kFit);
        view.setScale({kFit, kFit});
        view.setPosition({256.0f, 128.0f});
        mpRoom->harness.add(view);
    }
    std::string snapshot(const char* golden)
    {
        const Kiv::Testing::RgbaImage image = mpRoom->harness.snapshot();
        return image.rgba.empty() ? "no image" : Kiv::Testing::matchOrWriteGolden(image, golden, true);
    }

    Kiv::Testing::UserSettingsFile mUser;
    Kiv::Testing::CloudSandbox mSandbox;
    Kiv::Testing::ScopedEnv mEnv;
    Kiv::Testing::ScopedWallClock mWall{double(kT)};
    Kiv::Testing::ScenarioTrace mTrace;
    std::unique_ptr<Kiv::Testing::HudStatusRoom> mpRoom;
    Kiv::UI::PopupManager* mpPopups = nullptr;
    bool mbOwnScheduler = false;
};

TEST_F(SaveScreensGoldenTest, TheResumeRunScreenWithTheSavedHealthOnItsBar)
{
    S::GameStateRecord state = save("r", "a", "phone", kT, "*Jexamunde*", 12.2f, 17).mState;
    state.mRun.mPlayerMaxHealth = 10.0f;
    ASSERT_TRUE(S::ProgressionModel::saveGameState(state, false, true));
    S::ResumeRunMC screen;
    place(*screen.view()->getView());
    frames(12);
    EXPECT_EQ(screen.view()->findInstanceNode("Health") != nullptr, true);
    EXPECT_EQ(snapshot("ui/resume-run"), "");
    screen.view()->getView()->removeFromParent(false);
}

TEST_F(SaveScreensGoldenTest, TheSaveSlotsInUseOtherInConflictAndEmpty)
{
    // Slot 0 in use, slot 1 another save, slot 2's copies from two
    // installations, slot 3 empty.
    S::ProgressionModel::loadSlot(0, false);
    settleCloud();
    ASSERT_TRUE(S::ProgressionModel::saveGameState(
        save("r0", "a", "phone", kT, "*Jexamunde*", 80, 31).mState, true, true));
    const S::ProgressionDocument other = save("r1", "a", "phone", kT - 86400, "*Praxton*", 40, 12);
    Kiv::Testing::writeSlotFile(1, other);
    Kiv::Testing::writeSlotCloud(1, other);
    Kiv::Testing::writeSlotFile(2, save("r2-file", "a", "phone", kT - 3600, "*Zevrakin*", 70, 5));
    Kiv::Testing::writeSlotCloud(2, save("r2-cloud", "b", "tablet", kT - 1800, "*Zevrakin*", 20, 9));
    settleCloud();
    ASSERT_TRUE(S::ProgressionModel::slotSummary(2).mbConflict);
    S::SaveSlotsMC screen;
    place(*screen.view()->getView());
    frames(12);
    EXPECT_FALSE(mpPopups->isBusy());
    EXPECT_EQ(snapshot("ui/save-slots"), "");
    screen.view()->getView()->removeFromParent(false);
}

TEST_F(SaveScreensGoldenTest, TheConflictPopupWithBothSaves)
{
    S::ProgressionModel::loadSlot(3, false);
    settleCloud();
    Kiv::Testing::writeSlotFile(1, save("r-file", "a", "phone", kT - 3600, "*Jexamunde*", 70, 21));
    Kiv::Testing::writeSlotCloud(1, save("r-cloud", "b", "tablet", kT - 1800, "*Praxton*", 35, 34));
    settleCloud();
    S::ProgressionModel::loadSlot(1, false);
    ASSERT_TRUE(S::ProgressionModel::hasConflict());
    S::ScreenPopup<S::ResolveConflictMC>* popup = S::presentScreenPopup<S::ResolveConflictMC>(true, true, false);
    ASSERT_NE(popup, nullptr);
    popup->contentView()->setScale({kFit, kFit});
    frames(12);
    EXPECT_EQ(snapshot("ui/resolve-conflict"), "");
}

} // namespace
