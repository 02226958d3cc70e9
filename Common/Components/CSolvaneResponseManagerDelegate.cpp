/*
 * Plays the responses a response manager picks and tracks whether one is still running. The
 * virtual overrides forward to the free functions of ResponseDelegate, which send an action and,
 * for scenes and sounds, set a flag. The static handlers, called by the event bus, clear those
 * flags again, and isBusy reads them in between. The constructor subscribes first, then asks for
 * the response document and copies the saved facts into the level's manager. The scene's id is
 * kept beside its flag so that a late joiner can be sent the same scene.
 */
#include "Common/Components/CSolvaneResponseManagerDelegate.h"

#include "Common/Actions/NarrativeActions.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Models/GameStateRecord.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Actions/ActionPlaySoundResponse.h"
#include "KivGameplay/Common/Actions/ActionSignalResponse.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CResponseManager.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ResponseDatabase.h"
#include "KivGameplay/Common/Session/ResponseRuleSystem.h"
#include "KivGameplay/Common/World/WorldRoles.h"

namespace Kiv::Solvane {

using Kiv::Gameplay::CResponseManager;

uint32_t CSolvaneResponseManagerDelegate::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

namespace {

// A handler calls this exactly once, because the call also counts the event. The cast from void*
// relies on the constructor subscribing with a CSolvaneResponseManagerDelegate pointer: the class
// has two bases, and a pointer to the second one may be a different address.
CSolvaneResponseManagerDelegate& self(void* subscriber)
{
    auto& delegate = *static_cast<CSolvaneResponseManagerDelegate*>(subscriber);
    ++delegate.mEventsReceived;
    return delegate;
}

void onActorSpawn(void* subscriber, Kiv::Gameplay::CActor*, uint32_t)
{
    self(subscriber).mLastEvent = CSolvaneResponseManagerDelegate::kOnActorSpawn;
}

void onPlayerConnect(void* subscriber, const char*, const uint64_t* actorGuid, uint8_t)
{
    CSolvaneResponseManagerDelegate& delegate = self(subscriber);
    delegate.mLastEvent = CSolvaneResponseManagerDelegate::kOnPlayerConnect;
    ResponseDelegate::onPlayerConnect(delegate, actorGuid);
}

// The event carries no scene id, so the end of any sequence clears the flag. mSceneId keeps its
// old value, which means something only while mbScenePlaying is set; readers check the flag first,
// as ResponseDelegate::onPlayerConnect does.
void onEndNarrativeSequence(void* subscriber)
{
    CSolvaneResponseManagerDelegate& delegate = self(subscriber);
    delegate.mLastEvent = CSolvaneResponseManagerDelegate::kOnEndNarrativeSequence;
    delegate.mbScenePlaying = 0;
}

void onSoundResponseFinished(void* subscriber)
{
    CSolvaneResponseManagerDelegate& delegate = self(subscriber);
    delegate.mLastEvent = CSolvaneResponseManagerDelegate::kOnSoundResponseFinished;
    delegate.mbSoundPlaying = 0;
}

CResponseManager* levelResponseManager()
{
    Kiv::Gameplay::CLevel* level = Kiv::Gameplay::CLevel::findLive();
    return level ? Kiv::Gameplay::findChild<CResponseManager>(level) : nullptr;
}

// Whether this process hears the lines it plays: a dedicated server has no
// in-game HUD, the only one to report a line's sound as stopped (the one
// event that clears the sound flag), and its joined clients cannot report
// it to the server. There a line does not hold the manager busy: its
// completion comes at the manager's next update, and its clients play it.
bool hearsItsLines() { return !Kiv::Gameplay::isDedicatedServer(); }

// The session is played on this device only (alone or local co-op), or
// there is none: no joiner needs a scene replayed.
bool isLocalSession() { return SessionHelpers::isAuthority(); }

} // namespace

CSolvaneResponseManagerDelegate::CSolvaneResponseManagerDelegate()
{
    using Kiv::Base::gGameEventBus;
    const char* name = "CSolvaneResponseManagerDelegate";
    // Each id is the FNV-1a hash of the string passed last, so a constant and its string have to
    // change together.
    gGameEventBus.subscribe(this, kOnActorSpawn, &onActorSpawn, 0, name, "gameEvent_onActorSpawn");
    gGameEventBus.subscribe(this, kOnPlayerConnect, &onPlayerConnect, 0, name, "gameEvent_onPlayerConnect");
    gGameEventBus.subscribe(this, kOnEndNarrativeSequence, &onEndNarrativeSequence, 0, name,
                            "gameEvent_onEndNarrativeSequence");
    gGameEventBus.subscribe(this, kOnSoundResponseFinished, &onSoundResponseFinished, 0, name,
                            "gameEvent_onSoundResponseFinished");
    // The document is asked for under the listener's id; without a rule
    // system or a data store to ask, it is missing.
    Kiv::Gameplay::ResponseDatabase* database = Kiv::Gameplay::ResponseDatabase::instance();
    if (database && database->documentSource()) {
        // Set before the request goes out, so the listener's id is in place whenever the answer
        // comes. In the other branch it stays -1.
        mDataListener = static_cast<int32_t>(kDocumentRequest);
        database->requestDocument(kResponseDocument, kDocumentRequest);
    } else {
        ResponseDelegate::onDocumentData(nullptr);
    }
    // Works only if the level and its response manager are already there; otherwise it returns
    // without restoring anything.
    ResponseDelegate::restoreFacts();
}

CSolvaneResponseManagerDelegate::~CSolvaneResponseManagerDelegate()
{
    // The bus holds this object as a plain pointer and hands it to the handlers, so the
    // subscriptions have to end before the object does.
    Kiv::Base::gGameEventBus.unsubscribeAll(this);
    if (Kiv::Gameplay::ResponseRuleSystem* rules = Kiv::Gameplay::ResponseRuleSystem::instance())
        rules->clear();
    mDataListener = -1;
}

uint64_t CSolvaneResponseManagerDelegate::prepare(CResponseManager&, Kiv::Gameplay::ResponseFactSet&,
                                                  const Kiv::Gameplay::ResponseCallbacks&, uint64_t)
{
    return 0;
}

void CSolvaneResponseManagerDelegate::playEvent(CResponseManager&, uint32_t nameHash)
{
    ResponseDelegate::onEventResponse(*this, nameHash);
}

void CSolvaneResponseManagerDelegate::playScene(CResponseManager&, const char* resource, uint32_t)
{
    ResponseDelegate::playScene(*this, resource);
}

void CSolvaneResponseManagerDelegate::playSound(CResponseManager&, const char* resource, float volume, uint32_t line)
{
    ResponseDelegate::playSound(*this, resource, volume, static_cast<float>(line));
}

void CSolvaneResponseManagerDelegate::playVoice(CResponseManager&, const char* resource, const char* caption,
                                                float volume, uint32_t line)
{
    ResponseDelegate::playVoice(*this, resource, caption, volume, static_cast<float>(line));
}

bool CSolvaneResponseManagerDelegate::isBusy(CResponseManager&) { return ResponseDelegate::isBusy(*this); }

namespace ResponseDelegate {

// Sets neither flag, so an event response never makes the delegate busy; this matches isBusyFor,
// which lets kind 1 through at once.
void onEventResponse(CSolvaneResponseManagerDelegate&, uint32_t)
{
    Kiv::Gameplay::ActionSignalResponse(1, "", 5.0f).execute(false);
}

void playScene(CSolvaneResponseManagerDelegate& delegate, const char* scene)
{
    // A null or empty name gives id 0, and the scene still counts as open. Id and flag are both
    // written before the action runs, so an end event raised during execute would find the flag
    // set and its clearing would last.
    delegate.mSceneId = scene && *scene ? Kiv::Base::hashFnv1a(scene) : 0;
    delegate.mbScenePlaying = 1;
    // The empty ActorRef addresses everybody; onPlayerConnect sends the same dialog with one actor
    // in its place.
    ActionNarrativeDialog(delegate.mSceneId, ActorRef(), -1, 0).execute(false);
}

void playSound(CSolvaneResponseManagerDelegate& delegate, const char* path, float a, float b)
{
    Kiv::Gameplay::ActionPlaySoundResponse(path, nullptr, a, b).execute(false);
    delegate.mbSoundPlaying = hearsItsLines() ? 1 : 0;
}

void playVoice(CSolvaneResponseManagerDelegate& delegate, const char* path, const char* speaker, float a, float b)
{
    // An empty speaker is turned into null, so such a line goes out exactly as playSound would
    // send it.
    Kiv::Gameplay::ActionPlaySoundResponse(path, speaker && *speaker ? speaker : nullptr, a, b).execute(false);
    delegate.mbSoundPlaying = hearsItsLines() ? 1 : 0;
}

bool isBusy(const CSolvaneResponseManagerDelegate& delegate)
{
    return delegate.mbScenePlaying || delegate.mbSoundPlaying;
}

// With only a sound playing, kind 2 may start while kinds 3 and 4 wait. With a scene open, kinds
// 2, 3 and 4 all wait.
bool isBusyFor(const CSolvaneResponseManagerDelegate& delegate, uint32_t kind)
{
    switch (kind) {
    case CSolvaneResponseManagerDelegate::kResponseSound:
    case CSolvaneResponseManagerDelegate::kResponseVoice:
        return isBusy(delegate);
    case CSolvaneResponseManagerDelegate::kResponseScene:
        return delegate.mbScenePlaying != 0;
    default:
        return false;
    }
}

void onPlayerConnect(CSolvaneResponseManagerDelegate& delegate, const uint64_t* actorGuid)
{
    // The scene flag is tested first, because mSceneId may still name a scene that has ended.
    if (!delegate.mbScenePlaying || isLocalSession())
        return;
    // A joiner that is not here (any more) is shown nothing: an unresolved
    // recipient would show the scene to everybody again.
    Kiv::Gameplay::CActor* joiner = actorGuid ? Kiv::Gameplay::findActorByGuid(*actorGuid) : nullptr;
    if (joiner)
        ActionNarrativeDialog(delegate.mSceneId, ActorRef(joiner), -1, 0).execute(false);
}

void restoreFacts()
{
    CResponseManager* manager = levelResponseManager();
    if (!manager)
        return;
    // Only keys present in the record are written; other world facts of the manager are left as
    // they are.
    const FactsRecord& facts = GameStateRecord::instance()->mLifetime.mNarrative;
    for (uint32_t i = 0; i < facts.mFacts.count(); ++i)
        manager->setWorldFactInt(facts.mFacts[i].mKey, facts.mFacts[i].mValue);
    for (uint32_t i = 0; i < facts.mNumericFacts.count(); ++i)
        manager->setWorldFactFloat(facts.mNumericFacts[i].mKey, facts.mNumericFacts[i].mValue);
}

// The constructor also calls this directly with null when there is nothing to ask, so both ways of
// lacking the document record the same error text. Data that did arrive is passed back untouched.
const void* onDocumentData(const void* data)
{
    if (!data)
        Kiv::Base::setErrorText(CSolvaneResponseManagerDelegate::kMissingDocument);
    return data;
}

} // namespace ResponseDelegate

} // namespace Kiv::Solvane
