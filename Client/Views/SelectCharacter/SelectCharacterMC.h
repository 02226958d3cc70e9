#pragma once
// The character selection screen, in the form the flows need: it owns the
// selection's view, is its listener and records what the view reports;
// the view first shows the local player's hero (none yet: hero 0) and the
// gated heroes' cards are made interactive. Shown in a popup it is told
// so, and its close then dismisses every popup. Frame thread only.
#include "Client/Views/SelectCharacter/SelectCharacterVC.h"
#include "KivUIML/Elements/ScreenModelController.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Solvane {

class SelectCharacterMC : public Kiv::UI::ScreenModelController, public SelectCharacterListener {
public:
    SelectCharacterMC();
    ~SelectCharacterMC() override = default;

    SelectCharacterVC* view() const { return mpView; }

    void setShownInPopup(bool shown) { mbShownInPopup = shown; }
    bool isShownInPopup() const { return mbShownInPopup; }
    // What the root gives it: the local player count, the play mode, the
    // flag and online play (never with two or more local players).
    void setPlayerCount(uint32_t players);
    void setPlayMode(uint32_t mode) { mPlayMode = mode; }
    void setFlag(uint8_t flag) { mFlag = flag; }
    void setOnline(bool online) { mbOnline = online && mPlayerCount < 2; }
    uint32_t playerCount() const { return mPlayerCount; }
    uint32_t playMode() const { return mPlayMode; }
    uint8_t flag() const { return mFlag; }
    bool isOnline() const { return mbOnline; }

    // Closes the screen: shown in a popup, every popup is dismissed.
    void close();
    uint32_t closeCalls() const { return mCloseCalls; }

    // The view's reports, one line each ("chosen 3", "shown 3", "select",
    // "exit", "cta").
    const std::vector<std::string>& reports() const { return mReports; }
    void clearReports() { mReports.clear(); }

    void onHero0Chosen(Kiv::Composite::Event&) override { mReports.emplace_back("chosen 0"); }
    void onHero1Chosen(Kiv::Composite::Event&) override { mReports.emplace_back("chosen 1"); }
    void onHero2Chosen(Kiv::Composite::Event&) override { mReports.emplace_back("chosen 2"); }
    void onHero3Chosen(Kiv::Composite::Event&) override { mReports.emplace_back("chosen 3"); }
    void onHero4Chosen(Kiv::Composite::Event&) override { mReports.emplace_back("chosen 4"); }
    void onHero5Chosen(Kiv::Composite::Event&) override { mReports.emplace_back("chosen 5"); }
    void onExitClicked() override { mReports.emplace_back("exit"); }
    void onSelectClicked() override { mReports.emplace_back("select"); }
    void releaseInput() override {}
    void onCallToAction(Kiv::Composite::Event&) override { mReports.emplace_back("cta"); }
    void onHeroShown(int32_t index) override { mReports.push_back("shown " + std::to_string(index)); }

private:
    SelectCharacterVC* mpView = nullptr;
    std::vector<std::string> mReports;
    uint32_t mCloseCalls = 0;
    uint32_t mPlayerCount = 1;
    uint32_t mPlayMode = 0;
    uint8_t mFlag = 0;
    bool mbShownInPopup = false;
    bool mbOnline = false;
};

} // namespace Kiv::Solvane
