#pragma once
// The whole client as the program starts it, for tests that play the game
// on the build's packed data: the device probed as the program entry probes
// it, the application factory's SolvaneClientMain on FakePlatform, the
// command line only "solvane". What such tests look up
// in the running game comes with it: a material's forward program, the
// indexed draws the back end is asked for, and what the mesh path logged.
#include "Client/App/BootConfig.h"
#include "Client/App/SolvaneClientCoordinator.h"
#include "Client/App/SolvaneClientGame.h"
#include "Client/App/SolvaneClientMain.h"
#include "Client/App/Tests/FakePlatform.h"
#include "Client/App/Tests/GameProcessState.h"
#include "Client/App/Tests/InlineFrames.h"
#include "Client/Flows/InGame/InGameCoordinator.h"
#include "Client/Flows/InGame/InGameScreens.h"
#include "Client/Flows/InGame/InGameView.h"
#include "Client/Flows/NavigationPush.h"
#include "Client/Models/ConsentModel.h"
#include "Client/Models/DifficultyModel.h"
#include "Client/Views/ModeSelect/ModeSelectMC.h"
#include "Common/Components/LocalPlayerHandles.h"
#include "KivComposite/Root/Root.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameEntry/Application/AppLifecycle.h"
#include "KivBase/Device/DeviceInfo.h"
#include "Testing/ProbedDevice.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameEntry/Application/GameFactory.h"
#include "KivGameEntry/Input/PlatformTouch.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivGameplay/Client/ClientGameplay.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Client/Rendering/SceneQuery.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "KivRasterizer/Meshes/MeshEntry.h"
#include "KivRasterizer/Meshes/MeshSource.h"
#include "KivServices/Platforms/Apple/CloudStorageApple.h"
#include "KivServices/Services.h"
#include "Platform/CloudKit/CloudStorageHelper.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UserNotifications.h"
#include "KivUI/Popups/Popup.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Elements/ViewController.h"
#include "Testing/LogCapture.h"
#include "Testing/ProgramArguments.h"
#include "Testing/SourceTree.h"
#include "Testing/TempDir.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace Kiv::Solvane::Testing {

class GameInTheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mpDevice = std::make_unique<Kiv::Testing::ProbedDevice>();
        Kiv::GameEntry::setApplicationFactory(&SolvaneClientMain::create);
        mArguments.set({});
        const char* dataHome = std::getenv("XDG_DATA_HOME");
        mbHadDataHome = dataHome != nullptr;
        mPreviousDataHome = dataHome ? dataHome : "";
    }
    void TearDown() override
    {
        Kiv::GameEntry::destroyApplication();
        Kiv::GameEntry::setApplicationFactory(nullptr);
        mpDevice.reset();
        forgetGameProcessState();
        // The user data folder as it was before this game (a folder of the
        // test's own goes with the test).
        if (mbHadDataHome)
            setenv("XDG_DATA_HOME", mPreviousDataHome.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }

    // The game started afresh, its frames run on this thread from then on:
    // the user settings it writes stay in the build folder and the
    // platform's shared objects start empty. Null when no application was
    // made (nothing else is started then).
    SolvaneClientMain* startRunningFramesHere()
    {
        setenv("XDG_DATA_HOME", mDataHome.empty() ? mOwnData.path().c_str() : mDataHome.c_str(), 1);
        Kiv::Platform::UNUserNotificationCenter::currentNotificationCenter().reset();
        Kiv::Platform::UIApplication::sharedApplication().reset();
        Kiv::Platform::NSUserDefaults::standardUserDefaults().reset();
        auto* game = static_cast<SolvaneClientMain*>(Kiv::GameEntry::createApplication(new FakePlatform()));
        if (!game)
            return nullptr;
        Kiv::GameEntry::initApplication(nullptr);
        runFramesOnThisThread(*game);
        return game;
    }

    // The game started and then suspended: the test runs its frames.
    SolvaneClientMain* startSuspended()
    {
        auto* game = static_cast<SolvaneClientMain*>(Kiv::GameEntry::createApplication(new FakePlatform()));
        if (!game)
            return nullptr;
        Kiv::GameEntry::initApplication(nullptr);
        Kiv::GameEntry::suspendApplication();
        return game;
    }

    // The player's data-collection answer, as the consent popup stores it,
    // landed in the cloud when this returns: its local file is the
    // anonymous player's, so a player who signs in later finds it only in
    // the cloud, whose store runs on its own thread.
    static void storeDataCollectionConsent(int32_t state)
    {
        StateCounterRecord consent;
        consent.mState = state;
        ConsentModel::setState(ConsentModel::DataCollection, consent, true);
        if (auto* cloud = static_cast<Kiv::Services::CloudStorageApple*>(Kiv::Services::serviceCloudStorage()))
            if (cloud->helper())
                cloud->helper()->waitForOperations();
    }

    Kiv::Testing::ProgramArguments mArguments;
    // The device record as the program has it, for the test's length.
    std::unique_ptr<Kiv::Testing::ProbedDevice> mpDevice;
    // The user data folder the game starts on; the test's own when empty.
    std::string mDataHome;
    Kiv::Testing::TempDir mOwnData;
    bool mbHadDataHome = false;
    std::string mPreviousDataHome;
};

// The game started afresh in the set-up, its frames run on this thread.
class GameRunningHere : public GameInTheTest {
protected:
    void SetUp() override
    {
        GameInTheTest::SetUp();
        beforeTheStart();
        mpApplication = startRunningFramesHere();
        ASSERT_NE(mpApplication, nullptr);
    }

    // What a fixture sets up before the game starts: its command line, its
    // user data folder.
    virtual void beforeTheStart() {}

    SolvaneClientMain* mpApplication = nullptr;
};

// The same on a clock that runs only as the test's frames advance it, 1/60 s
// a frame, for a player new to the game: the user data in a folder of the
// test's own (what earlier runs counted, such as the sessions that bring
// the notification prompt, stays out). A frame callback a test puts on the
// game world view goes with the game.
class GameOnTheTestClock : public GameRunningHere {
protected:
    void beforeTheStart() override { mDataHome = mUserData.file("share"); }

    void TearDown() override
    {
        if (Kiv::Gameplay::GameWorldView* view = Kiv::Gameplay::ClientWorld::gameWorldView())
            view->setPreRenderCallback(nullptr);
        GameRunningHere::TearDown();
    }

    // One frame of the game's clock: 1/60 s at 125/3 ns a tick.
    void frame()
    {
        mTimebase.advance(kTicksPerFrame);
        mpApplication->runFrame();
    }

    // Frames (at most the given number) until the session runs the mode:
    // its switch done, its level presented with its play camera and local
    // player 0's hero in it; false when that did not come.
    bool playUntilTheSessionRuns(const char* mode, int frames)
    {
        for (int i = 0; i < frames && !sessionRuns(mode); ++i)
            frame();
        return sessionRuns(mode);
    }

    static bool sessionRuns(const char* mode)
    {
        const Kiv::Gameplay::CGameSession* session = Kiv::Gameplay::CGameSession::findLive();
        return session && !session->mbSwitchPending && std::string(session->mModeName.c_str()) == mode &&
               Kiv::Gameplay::CCamera::first() && LocalActorHandle::resolve();
    }

    static constexpr uint64_t kTicksPerFrame = 400000;
    Kiv::Testing::ScopedTimebase mTimebase{125, 3};
    Kiv::Testing::TempDir mUserData;
};

// The game on the test's clock as it starts straight in a chapter's mode
// (Startup.ini [Debug] "game_mode") for a player new to the game: its user
// data in a folder of the test's own, so the chapter's run asks for story
// or challenge.
class GameInAChapterOnTheTestClock : public GameOnTheTestClock {
protected:
    explicit GameInAChapterOnTheTestClock(const char* mode) : mMode(mode) {}

    void beforeTheStart() override
    {
        GameOnTheTestClock::beforeTheStart();
        ASSERT_TRUE(mUserData.write("Startup.ini", "[Debug]\ngame_mode=" + mMode + "\n"));
        mArguments.set({"--config", mUserData.file("Startup.ini")});
        releaseBootConfigPaths();
    }
    void TearDown() override
    {
        GameOnTheTestClock::TearDown();
        releaseBootConfigPaths();
    }

    // Frames until the chapter's mode selection is shown, a tap on the
    // story card as a player's finger gives it, and frames until the
    // selection has gone; false when it never came, the card was not
    // found, the selection stayed or the player's mode is not story.
    bool chooseStoryInTheModeSelection(int frames)
    {
        int i = 0;
        for (; i < frames && !modeSelectionShown(); ++i)
            frame();
        // Its layout in place before the tap.
        frame();
        Kiv::Composite::Node* card = modeSelectionNode("StoryModeTap");
        if (!card)
            return false;
        Kiv::Math::Vector2 topLeft;
        Kiv::Math::Vector2 bottomRight;
        card->getPixelRect(topLeft, bottomRight);
        const Kiv::Math::Vector2 centre{(topLeft.x + bottomRight.x) * 0.5f, (topLeft.y + bottomRight.y) * 0.5f};
        touch(Kiv::Input::TouchPhase::Began, centre);
        frame();
        touch(Kiv::Input::TouchPhase::Ended, centre);
        for (; i < frames && modeSelectionShown(); ++i)
            frame();
        const DifficultyModel* difficulty = DifficultyModel::get();
        return !modeSelectionShown() && difficulty && difficulty->record().mDifficultyMode == kStoryMode;
    }

    // A node of the mode selection's layout on top of the popups, or null.
    static Kiv::Composite::Node* modeSelectionNode(const char* name)
    {
        const Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
        const Kiv::UI::Popup* top = popups ? popups->topPopupObject() : nullptr;
        if (!top || !top->matchesId(screenTypeId<ModeSelectMC>()) || !top->viewController())
            return nullptr;
        return top->viewController()->findInstanceNode(name);
    }

    static bool modeSelectionShown()
    {
        const Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
        return popups && popups->isShowing(screenTypeId<ModeSelectMC>());
    }

    static void touch(Kiv::Input::TouchPhase phase, Kiv::Math::Vector2 at)
    {
        static const int sFinger = 0;
        const Kiv::Input::TouchCallback callback = Kiv::Input::getTouchCallback();
        if (!callback)
            return;
        const Kiv::Input::PlatformTouch record{&sFinger, phase, at.x, at.y, 1};
        callback(&record, 1, 1.0f);
    }

    // Whether the first in-game view shows the room's rewards screen.
    static bool rewardsScreenOpen()
    {
        const SolvaneClientGame* game = SolvaneClientGame::current();
        SolvaneClientCoordinator* coordinator = game ? game->coordinator() : nullptr;
        const auto* flow = coordinator ? dynamic_cast<const InGameCoordinator*>(coordinator->runningFlow()) : nullptr;
        const InGameView* view = flow && !flow->views().empty() ? flow->views().front() : nullptr;
        return view && view->isScreenOpen(SCREEN_REWARDS);
    }

    static constexpr int32_t kStoryMode = 1;
    std::string mMode;
};

// The material's program for the forward pass, once its record is in.
inline const Kiv::Rasterizer::ShaderProgram* forwardProgram(const Kiv::Rasterizer::ShaderHandle* material)
{
    namespace R = Kiv::Rasterizer;
    if (!material || !material->mpRecord)
        return nullptr;
    for (uint32_t pass : {uint32_t(R::kPassForwardHigh), uint32_t(R::kPassForwardLow)}) {
        const uint8_t index = R::findPassIndex(&pass, 1);
        if (index < R::kShaderPassSlots && material->mpRecord->mpPrograms[index])
            return material->mpRecord->mpPrograms[index];
    }
    return nullptr;
}

// Whether the mesh is loaded and every part's material has its forward
// program.
inline bool everyPartDrawable(const Kiv::Rasterizer::MeshData* data)
{
    if (!data)
        return false;
    for (const Kiv::Rasterizer::SubMesh* part = data->mpFirstSubMesh; part; part = part->mpNext)
        if (!forwardProgram(part->mpMaterial))
            return false;
    return true;
}

// Whether the text holds any of the parts.
inline bool holdsAny(const std::string& text, std::initializer_list<const char*> parts)
{
    for (const char* part : parts)
        if (text.find(part) != std::string::npos)
            return true;
    return false;
}

// What the mesh, material and shader paths logged, and whatever came from a
// file or said a text of the test's own.
inline bool fromTheMeshPath(const Kiv::Testing::LoggedMessage& message,
                            std::initializer_list<const char*> alsoFiles = {},
                            std::initializer_list<const char*> alsoTexts = {})
{
    return holdsAny(message.file, {"Meshes/", "Shader", "Material", "Stores/ResourceStores", "CMesh"}) ||
           holdsAny(message.file, alsoFiles) || holdsAny(message.text, {"Meshes", "mesh", "aterial", "hader"}) ||
           holdsAny(message.text, alsoTexts);
}

// The indexed draws the back end is asked for while one of these lives:
// index buffer, first index and count, each passed on to the game's own
// entry, which is put back when it goes.
class IndexedDrawsSeen {
public:
    IndexedDrawsSeen()
    {
        std::lock_guard<std::mutex> hold(sLock);
        sDraws.clear();
        sForward = Kiv::Rasterizer::gBackendTable.mpDrawIndexed;
        Kiv::Rasterizer::gBackendTable.mpDrawIndexed = &seen;
    }
    ~IndexedDrawsSeen() { stop(); }
    IndexedDrawsSeen(const IndexedDrawsSeen&) = delete;
    IndexedDrawsSeen& operator=(const IndexedDrawsSeen&) = delete;

    // The game's own entry again; what was seen stays.
    void stop()
    {
        if (Kiv::Rasterizer::gBackendTable.mpDrawIndexed == &seen)
            Kiv::Rasterizer::gBackendTable.mpDrawIndexed = sForward;
    }

    bool drawn(const Kiv::Rasterizer::IndexBuffer* indexes, uint32_t firstIndex, uint32_t indexCount) const
    {
        std::lock_guard<std::mutex> hold(sLock);
        return sDraws.count({indexes, firstIndex, indexCount}) != 0;
    }

private:
    static void seen(uint32_t primitive, const Kiv::Rasterizer::IndexBuffer* indexes,
                     const Kiv::Rasterizer::VertexLayout* layout, uint32_t firstIndex, uint32_t indexCount,
                     uint32_t attributeMask, uint32_t untouchedMask)
    {
        {
            std::lock_guard<std::mutex> hold(sLock);
            sDraws.emplace(indexes, firstIndex, indexCount);
        }
        if (sForward)
            sForward(primitive, indexes, layout, firstIndex, indexCount, attributeMask, untouchedMask);
    }

    static inline std::mutex sLock;
    static inline std::set<std::tuple<const Kiv::Rasterizer::IndexBuffer*, uint32_t, uint32_t>> sDraws;
    static inline decltype(Kiv::Rasterizer::BackendTable::mpDrawIndexed) sForward = nullptr;
};

// The mesh bindings the game world view's scene query hands the given
// geometry engines while one of these watches: the view's own query,
// wrapped through the view's frame callback, which goes when this stops.
class MeshSourcesSeen {
public:
    enum Passes { kEveryPass, kOpaquePasses };

    MeshSourcesSeen(Kiv::Gameplay::GameWorldView* view,
                    std::initializer_list<const Kiv::Rasterizer::GeometryEngine*> engines, Passes passes)
        : mpView(view)
    {
        sSources.clear();
        sEngines.assign(engines.begin(), engines.end());
        sPasses = passes;
        sViewQuery = nullptr;
        mpView->setPreRenderCallback(&watchFrame);
    }
    ~MeshSourcesSeen() { stop(); }
    MeshSourcesSeen(const MeshSourcesSeen&) = delete;
    MeshSourcesSeen& operator=(const MeshSourcesSeen&) = delete;

    // The view's frames go unwatched again; what was seen stays.
    void stop() { mpView->setPreRenderCallback(nullptr); }

    bool sourced(const Kiv::Rasterizer::MeshBinding* binding) const { return sSources.count(binding) != 0; }

private:
    static void watchFrame(Kiv::Gameplay::ViewRenderSettings& settings)
    {
        sViewQuery = settings.mpSceneQuery;
        settings.mpSceneQuery = &watchingQuery;
    }

    static uint32_t watchingQuery(Kiv::Rasterizer::GeometryItem** out, uint32_t capacity, uint32_t passKind,
                                  void* context, uint32_t flags, void* userData)
    {
        namespace G = Kiv::Gameplay;
        const uint32_t count = sViewQuery ? sViewQuery(out, capacity, passKind, context, flags, userData) : 0;
        if (sPasses == kOpaquePasses && passKind != G::kScenePassOpaque && passKind != G::kScenePassOpaqueAndEffects)
            return count;
        for (uint32_t i = 0; i < count && i < capacity; ++i)
            for (const Kiv::Rasterizer::GeometryEngine* engine : sEngines)
                if (engine && out[i]->mpEngine == engine)
                    sSources.insert(Kiv::Rasterizer::MeshSource::fromItem(out[i])->getMeshBinding());
        return count;
    }

    Kiv::Gameplay::GameWorldView* mpView;
    static inline std::set<const Kiv::Rasterizer::MeshBinding*> sSources;
    static inline std::vector<const Kiv::Rasterizer::GeometryEngine*> sEngines;
    static inline Passes sPasses = kEveryPass;
    static inline Kiv::Gameplay::SceneQuery sViewQuery = nullptr;
};

} // namespace Kiv::Solvane::Testing
