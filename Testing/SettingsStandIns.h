#pragma once
// Stand-ins for the settings screen's benches: the in-game view as the
// settings find it (a node named "ingame-view" that holds a game-world
// view) and an application bridge with a display and a window of chosen
// sizes and named displays that records the fullscreen switches. Frame thread only.
#include "Client/Flows/InGame/InGameScreens.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameEntry/Application/ApplicationPlatform.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Kiv::Testing {

// The in-game view: a node named "ingame-view" with the world view given.
class InGameViewStandIn : public Kiv::Composite::LayoutNode, public Kiv::Solvane::InGameScreens {
public:
    InGameViewStandIn() { setNameHash(Kiv::Composite::hashNodeName("ingame-view")); }
    int32_t openScreen(uint32_t, Kiv::Gameplay::CActor*, const void*) override { return 0; }
    void closeScreen(uint32_t) override {}
    void closeAllScreens() override {}
    bool isScreenOpen(uint32_t) const override { return false; }
    bool isScreenStackBusy() const override { return false; }
    bool isBlocked() const override { return false; }
    bool hasBlockFlags(uint32_t) const override { return false; }
    void setBlockFlags(uint32_t) override {}
    void clearBlockFlags(uint32_t) override {}
    bool advanceNarrativeDialog(uint32_t*) override { return false; }
    void onRunEnded() override {}
    bool isShuttingDown() const override { return false; }
    Kiv::Gameplay::GameWorldView* getWorldView() const override { return mpWorld; }

    Kiv::Gameplay::GameWorldView* mpWorld = nullptr;
};

// The display and window the fullscreen switch reads.
class DisplayPlatform : public Kiv::GameEntry::ApplicationPlatform {
public:
    void startTick(int32_t) override {}
    void stopTick() override {}
    bool isTickEnabled() override { return false; }
    void swapBuffers() override {}
    void exitMainLoop() override {}
    void getViewSize(uint32_t& width, uint32_t& height, bool) override
    {
        width = mViewWidth;
        height = mViewHeight;
    }
    void getScreenSize(uint32_t& width, uint32_t& height, bool) override
    {
        width = mScreenWidth;
        height = mScreenHeight;
    }
    void setFullscreen(bool on) override
    {
        mFullscreenCalls.push_back(on);
        mbFullscreen = on;
    }
    bool isFullscreen() override { return mbFullscreen; }
    void setViewSize(uint32_t width, uint32_t height, bool) override
    {
        mViewWidth = width;
        mViewHeight = height;
    }
    uint32_t getDisplays(Kiv::GameEntry::DisplayInfo* records, uint32_t maxCount) override
    {
        uint32_t count = 0;
        for (; count < maxCount && count < mDisplayNames.size(); ++count) {
            std::snprintf(records[count].mName, sizeof(records[count].mName), "%s", mDisplayNames[count].c_str());
            records[count].mWidth = mScreenWidth;
            records[count].mHeight = mScreenHeight;
        }
        return count;
    }
    int32_t getCurrentDisplay() override { return mCurrentDisplay; }
    void selectDisplay(int32_t index) override { mCurrentDisplay = index; }
    void grabGraphicsContext() override {}
    void releaseGraphicsContext() override {}

    uint32_t mViewWidth = 1280;
    uint32_t mViewHeight = 720;
    uint32_t mScreenWidth = 2560;
    uint32_t mScreenHeight = 1440;
    std::vector<bool> mFullscreenCalls;
    bool mbFullscreen = false;
    std::vector<std::string> mDisplayNames;
    int32_t mCurrentDisplay = 0;
};

} // namespace Kiv::Testing
