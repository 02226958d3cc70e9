/*
 * Runs a narrative dialog scene line by line: it looks the scene up in the design data, shows each
 * line through the view and moves on by tap, finished audio or session close. mpCursor points into
 * the scene's null-terminated line list, so entry 0 is the current line and entry 1 the next, or
 * null at the end. A change of speaker or pose delays the next line through the scheduler, and
 * mbAdvancePending blocks further advances meanwhile. Taps advance the scene only for the host.
 * Scheduled calls and updaters hold a raw pointer to the controller and are cancelled when it is
 * destroyed.
 */
#include "Client/Views/HUD/NarrativeDialogMC.h"

#include "Client/Models/MultiPlayerModel.h"
#include "Client/Views/HUD/HUDNarrativeDialog.h"
#include "Common/Actions/NarrativeActions.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/DesignHelpers.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Text/WString.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Scheduler/Scheduler.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

namespace {

constexpr int32_t kDesignPool = 0;

// The stored type is passed along with the data so that the record can be held against the
// expected one. Without pools the data is null, and playScene tests the result with isValid.
DesignRecord findRecord(uint32_t key, const Kiv::RTTI::TypeInfo& expected)
{
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pools ? pools->find(kDesignPool, key, &type) : nullptr;
    return DesignRecord::ofType(data, type, expected);
}

// The null-terminated list a record's field points at; null without one.
const void* const* listField(const DesignRecord& record, uint32_t offset)
{
    // The whole pointer must lie inside the record, not just its first byte. It is then copied out
    // bytewise, which needs no alignment of the field.
    if (!record.isValid() || record.size() < offset + sizeof(void*))
        return nullptr;
    const void* const* list = nullptr;
    std::memcpy(&list, record.data() + offset, sizeof(list));
    return list;
}

// Lines are reached by bare pointers that carry no type, so the size is assumed: pass only entries
// of a scene's line list.
DesignRecord lineRecord(const void* line) { return DesignRecord(line, NarrativeLineLayout::kSize); }

void publishAnalytics(const char* event, const char* value)
{
    Kiv::Base::gClientEventBus.publish(hashFnv1a(event), value ? value : "");
}

// A null or empty id is looked up as key 0 instead of being hashed.
Kiv::Base::WString localized(const char* textId)
{
    return Kiv::Base::getLocalizedText(textId && textId[0] ? hashFnv1a(textId) : 0u);
}

// Same speaker and pose.
bool sameSpeaker(const void* a, const void* b)
{
    // A missing line matches nothing, not even another missing one, so it counts as a speaker
    // change.
    if (!a || !b)
        return false;
    const DesignRecord first = lineRecord(a);
    const DesignRecord second = lineRecord(b);
    return first.readI32(NarrativeLineLayout::kSpeakerId) == second.readI32(NarrativeLineLayout::kSpeakerId) &&
           first.readI32(NarrativeLineLayout::kPoseIndex) == second.readI32(NarrativeLineLayout::kPoseIndex);
}

} // namespace

NarrativeDialogMC::NarrativeDialogMC()
{
    // The raw pointer is taken before the move, after which the view controller slot owns the
    // view. mpView only borrows it.
    auto view = std::make_unique<HUDNarrativeDialog>(this);
    mpView = view.get();
    setViewController(std::move(view));
    mStartTime = C::Scheduler::getClock();
    publishAnalytics("clientevent_AnalyticsScreenEnter", kScreenName);
}

// Both cancels are needed: the speaker change waits in the scheduler, and the finished-audio step
// waits as an updater.
NarrativeDialogMC::~NarrativeDialogMC()
{
    C::Scheduler::cancelAllFor(this);
    publishAnalytics("clientevent_AnalyticsScreenClosed", kScreenName);
    C::cancelUpdatersFor(this);
}

// The lower bound is applied last, so even an empty text takes kMinTypingSeconds, and a very long
// one is held to kMaxTypingSeconds.
float NarrativeDialogMC::typingSeconds(uint32_t units, bool fast)
{
    const float seconds = float(units) * (fast ? kFastTypingPerUnit : kTypingPerUnit);
    return std::max(std::min(seconds, kMaxTypingSeconds), kMinTypingSeconds);
}

void NarrativeDialogMC::playScene(uint32_t sceneId)
{
    // Cleared first, so that a scene that is not found or has no lines leaves nothing for
    // replayCurrent to repeat.
    mSceneId = 0;
    const DesignRecord scene = findRecord(sceneId, DesignTypes::gNarrativeDialogScene.value);
    if (!scene.isValid())
        return;
    // The scene's own flag is not enough: the run must also be online or the local player must be
    // the host.
    mbSkippable = scene.readBool(NarrativeSceneLayout::kSkippable) &&
                  (MultiPlayerModel::getOnlineRunFlag() || SessionHelpers::isLocalPlayerHost());
    mpView->setHoldToSkipVisible(mbSkippable);
    const void* const* lines = listField(scene, NarrativeSceneLayout::kLines);
    if (!lines || !lines[0])
        return;
    // The scene and cursor are set before the first line is shown, because setSpeaker reads
    // mpScene when it logs a bad pose. The null previous line marks the scene's opening.
    mSceneId = sceneId;
    mpScene = scene.data();
    mpCursor = lines;
    showLine(lines[0], false, nullptr);
    mStartTime = C::Scheduler::getClock();
    publishAnalytics("clientevent_AnalyticsDialogSeen", scene.readText(NarrativeSceneLayout::kName));
    mNextSceneId = scene.readU32(NarrativeSceneLayout::kNextScene);
}

const void* NarrativeDialogMC::currentLine() const { return mpCursor ? mpCursor[0] : nullptr; }

// Shows one line without moving the cursor. A null previous line means the scene has just opened:
// the speaker counts as changed and the view is told of the opening. A pose of -1 hides the whole
// view and returns before any of that, yet the line still counts as shown.
void NarrativeDialogMC::showLine(const void* line, bool fast, const void* previous)
{
    const DesignRecord record = lineRecord(line);
    if (record.readI32(NarrativeLineLayout::kPoseIndex) == -1) {
        mpView->hideAll();
        mbLineShown = true;
        return;
    }
    const bool changed = !previous || !sameSpeaker(previous, line);
    // Must come before the side is passed on, as it updates mSpeakerSide.
    setSpeaker(line);
    mpView->setSpeakerSide(mSpeakerSide, changed);
    const Kiv::Base::WString text = localized(record.readText(NarrativeLineLayout::kTextId));
    const float seconds = typingSeconds(text.length(), fast);
    mpView->typeText(text, seconds);
    const void* const* voiceOver = listField(record, NarrativeLineLayout::kVoiceOver);
    mpView->playVoiceOver(reinterpret_cast<const Kiv::Gameplay::SoundLanguageVariant* const*>(voiceOver),
                          seconds + kVoiceOverLead);
    if (!previous)
        mpView->onSceneOpened();
    mbLineShown = true;
}

// Searches the speaker list for the line's speaker and takes the first match. An id that is not in
// the list leaves the portrait, name and side as they were.
void NarrativeDialogMC::setSpeaker(const void* line)
{
    const DesignRecord record = lineRecord(line);
    const int32_t speakerId = record.readI32(NarrativeLineLayout::kSpeakerId);
    const int32_t pose = record.readI32(NarrativeLineLayout::kPoseIndex);
    const DesignRecord list = findRecord(kNarrativeSpeakersSymbol, DesignTypes::gNarrativeSpeakerList.value);
    const uint32_t count = list.listCount(0);
    for (uint32_t i = 0; i < count; ++i) {
        const DesignRecord speaker(list.listAt(0, i), NarrativeSpeakerLayout::kSize);
        if (speaker.readI32(NarrativeSpeakerLayout::kId) != speakerId)
            continue;
        // Design data is outside input: a pose past the speaker's list keeps
        // the speaker shown before.
        if (pose < 0 || uint32_t(pose) >= speaker.listCount(NarrativeSpeakerLayout::kPoses)) {
            const DesignRecord scene(mpScene, NarrativeSceneLayout::kSize);
            const void* const* lines = listField(scene, NarrativeSceneLayout::kLines);
            uint32_t index = 0;
            // The walk serves the log message only. The index counts from 0 and ends at the number
            // of lines if the line is not in this scene.
            while (lines && lines[index] && lines[index] != line)
                ++index;
            const char* name = scene.readText(NarrativeSceneLayout::kName);
            KIV_LOG(Kiv::Base::kLogWarning, "[NarrativeDialog] scene %s line %u: pose %d outside speaker %d's %u poses",
                    name ? name : "?", index, pose, speakerId, speaker.listCount(NarrativeSpeakerLayout::kPoses));
            return;
        }
        const DesignRecord poseRecord(speaker.listAt(NarrativeSpeakerLayout::kPoses, uint32_t(pose)),
                                      SpeakerPoseLayout::kSize);
        const char* atlas = poseRecord.readText(SpeakerPoseLayout::kAtlas);
        const char* frame = poseRecord.readText(SpeakerPoseLayout::kFrame);
        // The image is named as atlas, colon, frame: atlas hud with frame smile gives hud:smile.
        // Without a frame the atlas stands alone.
        std::string image = atlas ? atlas : "";
        if (frame && frame[0])
            image += std::string(":") + frame;
        mpView->setSpeakerInfo(image, localized(speaker.readText(NarrativeSpeakerLayout::kNameTextId)));
        mSpeakerSide = speaker.readI32(NarrativeSpeakerLayout::kSide);
        return;
    }
}

// Leaves the current line in one of three ways: it ends the scene when no line follows, shows the
// next line at once for the same speaker and pose, or schedules it after kSpeakerChangeSeconds.
// Clearing mSceneId means a scene can be replayed only while its first line is up.
void NarrativeDialogMC::advance(bool fast)
{
    if (mbAdvancePending)
        return;
    mSceneId = 0;
    mbLineShown = false;
    mbAdvancePending = true;
    const void* current = mpCursor ? mpCursor[0] : nullptr;
    const void* next = current ? mpCursor[1] : nullptr;
    const bool changed = !(current && next && sameSpeaker(current, next));
    if (!next) {
        // The scene has ended; the view's close may end this controller.
        mbAdvancePending = false;
        // All state is settled before the view is called, so that no member is touched after it.
        mpScene = nullptr;
        mpCursor = nullptr;
        mpView->onAdvance(changed, true);
        return;
    }
    mpView->onAdvance(changed, false);
    if (!changed) {
        showLine(next, fast, current);
        ++mpCursor;
        mbAdvancePending = false;
        return;
    }
    // Kept in a member because the scheduled call gets only the controller. The pending flag stays
    // set until that call runs, so advances during the wait are dropped.
    mbFastPending = fast;
    C::Scheduler::schedule(C::Callable::fromFunction(&onSpeakerChangeDue, this), nullptr, false,
                           kSpeakerChangeSeconds);
}

bool NarrativeDialogMC::onSessionClose()
{
    // For a player who is not the host, an open scene is closed outright instead of being stepped
    // through. In the other cases the close moves on by one line.
    if (mpScene && !SessionHelpers::isLocalPlayerHost()) {
        // A pending speaker change or voice-over advance shows nothing more.
        C::Scheduler::cancelAllFor(this);
        C::cancelUpdatersFor(this);
        mbAdvancePending = false;
        mbLineShown = false;
        mSceneId = 0;
        mpScene = nullptr;
        mpCursor = nullptr;
        mpView->onAdvance(true, true); // the speaker leaves and the box closes, as at a scene's end
        return true;
    }
    advance(false);
    return !isActive();
}

// The second half of a delayed advance. The cursor may have been cleared during the wait, for
// instance by a skip, and then only the pending flag is reset.
void NarrativeDialogMC::onSpeakerChangeDue(void* self, void*)
{
    auto* controller = static_cast<NarrativeDialogMC*>(self);
    if (!controller->mpCursor || !controller->mpCursor[0]) {
        controller->mbAdvancePending = false;
        return;
    }
    // The cursor still stands on the old line here, so the line to show is entry 1; it moves on
    // only after that line is shown.
    const void* previous = controller->mpCursor[0];
    controller->showLine(controller->mpCursor[1], controller->mbFastPending, previous);
    ++controller->mpCursor;
    controller->mbAdvancePending = false;
}

void NarrativeDialogMC::replayCurrent()
{
    if (mSceneId != 0)
        playScene(mSceneId);
}

// The first tap on a line being typed completes its text, for any player; a further tap advances,
// for the host alone. The tap guard counts from mStartTime, which is set when the scene starts and
// not for each line, so it holds back only early taps.
void NarrativeDialogMC::onClickedScreen()
{
    if (!mbLineShown || C::Scheduler::getClock() - mStartTime <= kTapGuardSeconds)
        return;
    if (mpView->isTyping()) {
        mpView->finishTyping();
        return;
    }
    if (SessionHelpers::isLocalPlayerHost())
        advance(true);
}

// The advance may close the view, so it is put off to an updater that runs once instead of running
// inside the call that reports the audio's end.
void NarrativeDialogMC::onLineAudioDone() { C::registerUpdater(new C::OnceUpdater<NarrativeDialogMC, &NarrativeDialogMC::onAudioDoneDeferred>(this)); }

void NarrativeDialogMC::onAudioDoneDeferred()
{
    const void* current = mpCursor ? mpCursor[0] : nullptr;
    if (!current)
        return;
    const DesignRecord scene(mpScene, NarrativeSceneLayout::kSize);
    // With a line to follow, the scene moves on by itself. On the last line it does so only if the
    // scene closes automatically; otherwise the line stays up.
    if (mpCursor[1] || scene.readBool(NarrativeSceneLayout::kAutoClose))
        advance(false);
}

void NarrativeDialogMC::onEndNarrativeSequence()
{
    if (!mbLineShown || !mbSkippable)
        return;
    // Cleared before the host check, so a skip takes effect once per scene, and for other players
    // it only hides the hint.
    mbSkippable = false;
    mpView->setHoldToSkipVisible(false);
    if (!SessionHelpers::isLocalPlayerHost())
        return;
    // With the cursor null, a speaker change still waiting in the scheduler finds no line to show.
    mpScene = nullptr;
    mpCursor = nullptr;
    executeClose();
}

void NarrativeDialogMC::closeScene() { executeClose(); }

void NarrativeDialogMC::executeClose() { ActionNarrativeDialog(0, ActorRef(), -1, 0).execute(false); }

} // namespace Kiv::Solvane
