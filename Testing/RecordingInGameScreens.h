/*
 * Answers the game's screen requests from plain public state and keeps two histories beside it.
 * mCalls holds every logged request as text, mOpened holds the arguments of each open, and mOpen
 * holds the kinds open at this moment, which is what the queries read. Closing changes mOpen and
 * leaves both histories alone until the test edits them.
 */
#pragma once
// An in-game view for tests of what talks to it: every screen request is
// listed in order ("open 7", "close 8", "closeAll", "runEnded"), a screen
// opened stays open until it is closed, and the busy, block, shutdown and
// narrative answers are the test's to set.
#include "Client/Flows/InGame/InGameScreens.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Kiv::Testing {

class RecordingInGameScreens : public Kiv::Solvane::InGameScreens {
public:
    struct Opened {
        uint32_t mKind;
        Kiv::Gameplay::CActor* mpActor;
        // Only the pointer is kept, so read through it only while the caller's payload is still
        // alive.
        const void* mpPayload;
    };

    // Opening kind 7 twice adds two entries to mCalls and mOpened but one to mOpen, so a single
    // close shuts it.
    int32_t openScreen(uint32_t kind, Kiv::Gameplay::CActor* actor, const void* payload) override
    {
        mCalls.push_back("open " + std::to_string(kind));
        mOpened.push_back({kind, actor, payload});
        mOpen.insert(kind);
        return 0;
    }
    void closeScreen(uint32_t kind) override
    {
        mCalls.push_back("close " + std::to_string(kind));
        // Logged as "close" with the kind's number, unlike closeAllScreens, though both empty the
        // set.
        if (kind == Kiv::Solvane::SCREEN_ALL)
            mOpen.clear();
        else
            mOpen.erase(kind);
    }
    void closeAllScreens() override
    {
        mCalls.push_back("closeAll");
        mOpen.clear();
    }
    bool isScreenOpen(uint32_t kind) const override { return mOpen.count(kind) != 0; }
    bool isScreenStackBusy() const override { return mbBusy; }
    bool isBlocked() const override { return mBlockFlags != 0; }
    // True only when all the given bits are set: with flags 5, asking for 4 succeeds and 6 fails.
    // Asking for 0 succeeds even when isBlocked is false.
    bool hasBlockFlags(uint32_t bits) const override { return (mBlockFlags & bits) == bits; }
    void setBlockFlags(uint32_t bits) override { mBlockFlags |= bits; }
    void clearBlockFlags(uint32_t bits) override { mBlockFlags &= ~bits; }
    bool advanceNarrativeDialog(uint32_t* outId) override
    {
        // On false outId is left untouched. Nothing here resets the flag, so repeated calls keep
        // answering true.
        if (!mbNarrativeEnds)
            return false;
        if (outId)
            *outId = mNarrativeId;
        return true;
    }
    void onRunEnded() override
    {
        mCalls.push_back("runEnded");
        // Keeps isBlocked true until this bit is cleared.
        mBlockFlags |= kBlockRunEnded;
    }
    bool isShuttingDown() const override { return mbShuttingDown; }
    Kiv::Gameplay::GameWorldView* getWorldView() const override { return mpWorldView; }
    void setPopupOpenedByView() override { mCalls.push_back("popupOpenedByView"); }

    std::vector<std::string> mCalls;
    std::vector<Opened> mOpened;
    std::set<uint32_t> mOpen;
    bool mbBusy = false;
    uint32_t mBlockFlags = 0;
    bool mbNarrativeEnds = false;
    uint32_t mNarrativeId = 0;
    bool mbShuttingDown = false;
    Kiv::Gameplay::GameWorldView* mpWorldView = nullptr;
};

} // namespace Kiv::Testing
