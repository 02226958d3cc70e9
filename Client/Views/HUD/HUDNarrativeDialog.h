#pragma once
// The story dialogue box its controller drives: the speaker's portrait and
// name on the hero or the boss side, the line typed out character by
// character, the line's voice-over with its lead time, the hold-to-skip
// prompt, and the opening, speaker and closing animations. A tap on the box
// ("onClickedScreen") and the completed hold gesture
// ("onEndNarrativeSequence") go to the controller when the device that
// raised them belongs to the right local player (the tap to the player of
// the input map's device kind, the hold to local player 0); so does the end of a
// line's voice-over and of the closing animation. Values reach the layout
// only while it is loaded; what the box shows is kept either way. Frame
// thread only.
#include "KivBase/Text/WString.h"
#include "KivComposite/Node/Node.h"
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Composite {
class CallbackAction;
}

namespace Kiv::Gameplay {
struct SoundLanguageVariant;
}

namespace Kiv::UI {
class Label;
}

namespace Kiv::Solvane {

class NarrativeDialogMC;

class HUDNarrativeDialog : public Kiv::UI::ViewController {
public:
    static constexpr const char* kLayout = "build://UI/Layouts/HUD/HUDNarrativeDialog.xaml";
    static constexpr const char* kClickedEvent = "onClickedScreen";
    static constexpr const char* kEndSequenceEvent = "onEndNarrativeSequence";
    // The language whose lines show whole at once.
    static constexpr int32_t kArabicLanguage = 0;
    enum Side : int32_t { kHeroSide = 0, kBossSide = 1, kNoSide = 2 };

    explicit HUDNarrativeDialog(NarrativeDialogMC* controller);
    ~HUDNarrativeDialog() override;

    void setHoldToSkipVisible(bool visible);
    // The portrait (an image reference) and the localised name.
    void setSpeakerInfo(const std::string& image, const Kiv::Base::WString& name);
    // The side the speaker talks from; on a change the side's speaker-in
    // animation plays, the other side's speaker hides.
    void setSpeakerSide(int32_t side, bool changed);
    // Starts typing the text over that many seconds (at once in Arabic).
    void typeText(const Kiv::Base::WString& text, float seconds);
    bool isTyping() const;
    void finishTyping();
    // The characters shown now.
    uint32_t visibleCharacters() const;
    // Plays the line's voice-over (the current language's, else "en") at the
    // voice-over volume beside a delay; when both the sound and the delay
    // are over the controller hears onLineAudioDone. Without a name nothing
    // is queued.
    void playVoiceOver(const Kiv::Gameplay::SoundLanguageVariant* const* variants, float delaySeconds);
    // Stops a queued or playing voice-over.
    void stopVoiceOver();
    // The first line of a scene: the box opens.
    void onSceneOpened();
    // A line is left: the speaker leaves when it changes; at the end of the
    // scene the closing animations play, and the controller's closeScene
    // follows them (at once without a panel).
    void onAdvance(bool speakerChanged, bool lastLine);
    // Both speakers and the panels hidden.
    void hideAll();
    // A reloaded layout replays the scene while its first line shows.
    void onAfterReload() override;

    // What the box shows.
    const std::string& speakerImage() const { return mSpeakerImage; }
    const Kiv::Base::WString& speakerName() const { return mSpeakerName; }
    const Kiv::Base::WString& message() const { return mMessage; }
    int32_t side() const { return mSide; }
    bool isHidden() const { return mbHidden; }
    bool isHoldToSkipVisible() const { return mbHoldToSkipVisible; }
    bool isClosing() const { return mbClosing; }
    // The voice-over queued or playing ("" for none).
    const std::string& voiceOverName() const { return mVoiceOverName; }
    // The node that runs the voice-over's actions (a child of the view).
    const Kiv::Composite::Node& voiceOverHost() const { return mVoiceOverHost; }
    // The animations played, in order.
    const std::vector<std::string>& animations() const { return mAnimations; }

private:
    void play(const char* element, const char* animation);
    void onClicked(Kiv::Composite::Event& event, uint64_t userValue);
    void onHoldDone(Kiv::Composite::Event& event, uint64_t userValue);
    static void onVoiceOverDone(void* self, void* data, Kiv::Composite::Node* node,
                                Kiv::Composite::CallbackAction* action);
    static void onPanelClosed(void* self, void* argument);
    // The side's message label of the layout; null without one.
    Kiv::UI::Label* messageLabel(int32_t side) const;
    // One step of the typewriter on the current message label.
    static void onTypeStep(void* self, void* argument);

    NarrativeDialogMC* mpController;
    Kiv::Base::WString mMessage;
    // The side whose message label the current message is typed into,
    // found by name at each use (a new layout makes new labels).
    int32_t mTypingSide = kNoSide;
    std::string mSpeakerImage;
    Kiv::Base::WString mSpeakerName;
    int32_t mSide = kNoSide;
    bool mbClosing = false;
    bool mbHidden = true;
    bool mbHoldToSkipVisible = false;
    double mTypeStart = 0.0;
    float mTypeSeconds = 0.0f;
    bool mbTypingFinished = true;
    Kiv::Composite::Node mVoiceOverHost;
    std::string mVoiceOverName;
    std::vector<std::string> mAnimations;
};

} // namespace Kiv::Solvane
