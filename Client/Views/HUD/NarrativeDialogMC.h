#pragma once
// The controller of the story dialogue box: it walks the lines of one scene,
// picks each line's speaker, portrait and typing time, and decides when the
// scene advances and ends. Every player sees the scene; only the host
// advances it by tapping and only the host ends it early, through a
// replicated close so that the box closes everywhere. Its view draws the
// box and calls the five hooks below. The in-game view owns the controller
// through its dialogue screen: it plays a scene, advances it when the
// session does, and starts the follow-up scene once this one has ended.
// Frame thread only.
#include "KivUIML/Elements/ScreenModelController.h"

#include <cstdint>

namespace Kiv::Solvane {

class HUDNarrativeDialog;

class NarrativeDialogMC : public Kiv::UI::ScreenModelController {
public:
    static constexpr const char* kScreenName = "Narrative_Dialog";
    // Seconds per UTF-16 unit of text, normal and fast, and the bounds of a
    // line's typing time.
    static constexpr float kTypingPerUnit = 0.04f;
    static constexpr float kFastTypingPerUnit = 0.005f;
    static constexpr float kMinTypingSeconds = 0.3f;
    static constexpr float kMaxTypingSeconds = 5.0f;
    // The voice-over starts this long after the typing time.
    static constexpr float kVoiceOverLead = 0.5f;
    // The wait for the speaker-out animation when the speaker changes.
    static constexpr float kSpeakerChangeSeconds = 0.17f;
    // Taps in the first seconds of a scene are ignored.
    static constexpr double kTapGuardSeconds = 0.75;

    // Makes the view and reports the screen entered.
    NarrativeDialogMC();
    // Cancels its scheduled and deferred calls and reports the screen
    // closed.
    ~NarrativeDialogMC() override;

    // Plays the scene of that key from its first line; a missing scene or
    // one without lines leaves everything as it was.
    void playScene(uint32_t sceneId);
    // The next line, or the end of the scene; nothing while a line change
    // is pending.
    void advance(bool fast);
    bool isActive() const { return mpScene != nullptr; }
    // The session closed the dialogue (the replicated close); answers
    // whether the scene is over. The host's own close comes once its scene
    // has ended, so on the host this is an advance. Any other peer may still
    // be on an earlier line (the host's taps are its own): the host has
    // closed the scene for everyone, so it ends here at once.
    bool onSessionClose();
    uint32_t nextSceneId() const { return mNextSceneId; }

    // The view's hooks: a reloaded layout, a tap, the hold-to-skip gesture
    // completed, the line's voice-over over, the closing animation over.
    virtual void replayCurrent();
    virtual void onClickedScreen();
    virtual void onEndNarrativeSequence();
    virtual void onLineAudioDone();
    virtual void closeScene();

    // The typing time of a text of that many UTF-16 units.
    static float typingSeconds(uint32_t units, bool fast);

    HUDNarrativeDialog* view() const { return mpView; }
    uint32_t sceneId() const { return mSceneId; }
    bool isLineShown() const { return mbLineShown; }
    bool isAdvancePending() const { return mbAdvancePending; }
    bool isSkippable() const { return mbSkippable; }
    int32_t speakerSide() const { return mSpeakerSide; }
    // The line shown, or null.
    const void* currentLine() const;

private:
    void showLine(const void* line, bool fast, const void* previous);
    void setSpeaker(const void* line);
    void executeClose();
    static void onSpeakerChangeDue(void* self, void* argument);
    // The deferred part of onLineAudioDone.
    void onAudioDoneDeferred();

    HUDNarrativeDialog* mpView = nullptr;
    uint32_t mSceneId = 0;
    const void* mpScene = nullptr;
    // The line list and the current line's index in it.
    const void* const* mpCursor = nullptr;
    int32_t mSpeakerSide = 0;
    double mStartTime = 0.0;
    bool mbFastPending = false;
    bool mbLineShown = false;
    bool mbAdvancePending = false;
    bool mbSkippable = false;
    uint32_t mNextSceneId = 0;
};

} // namespace Kiv::Solvane
