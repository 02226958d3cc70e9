#include "Common/Components/CSolvaneResponseManagerDelegate.h"

#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActionPlaySoundResponse.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ResponseDatabase.h"
#include "KivGameplay/Common/Session/ResponseRuleSystem.h"

namespace Kiv::Solvane {

uint32_t CSolvaneResponseManagerDelegate::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

namespace {

// The events' own arguments are not read here, but each handler takes
// exactly what its event publishes.
template <uint32_t Event, typename... Args>
void noteEvent(void* subscriber, Args...)
{
    auto* delegate = static_cast<CSolvaneResponseManagerDelegate*>(subscriber);
    ++delegate->mEventsReceived;
    delegate->mLastEvent = Event;
    if (Event == CSolvaneResponseManagerDelegate::kOnEndNarrativeSequence)
        delegate->mbScenePlaying = 0;
    if (Event == CSolvaneResponseManagerDelegate::kOnSoundResponseFinished)
        delegate->mbSoundPlaying = 0;
}

} // namespace

CSolvaneResponseManagerDelegate::CSolvaneResponseManagerDelegate()
{
    using Kiv::Base::gGameEventBus;
    gGameEventBus.subscribe(this, kOnActorSpawn, &noteEvent<kOnActorSpawn, Kiv::Gameplay::CActor*, uint32_t>, 0, "CSolvaneResponseManagerDelegate",
                            "gameEvent_onActorSpawn");
    gGameEventBus.subscribe(this, kOnPlayerConnect, &noteEvent<kOnPlayerConnect, const char*, const uint64_t*, uint8_t>, 0,
                            "CSolvaneResponseManagerDelegate", "gameEvent_onPlayerConnect");
    gGameEventBus.subscribe(this, kOnEndNarrativeSequence, &noteEvent<kOnEndNarrativeSequence>, 0,
                            "CSolvaneResponseManagerDelegate", "gameEvent_onEndNarrativeSequence");
    gGameEventBus.subscribe(this, kOnSoundResponseFinished, &noteEvent<kOnSoundResponseFinished>, 0,
                            "CSolvaneResponseManagerDelegate", "gameEvent_onSoundResponseFinished");
    if (Kiv::Gameplay::ResponseDatabase* database = Kiv::Gameplay::ResponseDatabase::instance())
        database->requestDocument(kResponseDocument, kDocumentRequest);
}

CSolvaneResponseManagerDelegate::~CSolvaneResponseManagerDelegate()
{
    Kiv::Base::gGameEventBus.unsubscribeAll(this);
    if (Kiv::Gameplay::ResponseRuleSystem* rules = Kiv::Gameplay::ResponseRuleSystem::instance())
        rules->clear();
}

uint64_t CSolvaneResponseManagerDelegate::prepare(Kiv::Gameplay::CResponseManager&, Kiv::Gameplay::ResponseFactSet&,
                                                  const Kiv::Gameplay::ResponseCallbacks&, uint64_t)
{
    return 0;
}

void CSolvaneResponseManagerDelegate::playEvent(Kiv::Gameplay::CResponseManager&, uint32_t nameHash)
{
    mLastEventResponse = nameHash;
}

void CSolvaneResponseManagerDelegate::playScene(Kiv::Gameplay::CResponseManager&, const char* resource, uint32_t)
{
    mSceneId = resource && *resource ? Kiv::Base::hashFnv1a(resource) : 0;
    mbScenePlaying = 1;
}

void CSolvaneResponseManagerDelegate::playSound(Kiv::Gameplay::CResponseManager&, const char* resource, float volume,
                                                uint32_t line)
{
    Kiv::Gameplay::ActionPlaySoundResponse(resource, nullptr, volume, static_cast<float>(line)).execute(false);
    mbSoundPlaying = 1;
}

void CSolvaneResponseManagerDelegate::playVoice(Kiv::Gameplay::CResponseManager&, const char* resource,
                                                const char* caption, float volume, uint32_t line)
{
    Kiv::Gameplay::ActionPlaySoundResponse(resource, caption && *caption ? caption : nullptr, volume,
                                           static_cast<float>(line))
        .execute(false);
    mbSoundPlaying = 1;
}

bool CSolvaneResponseManagerDelegate::isBusy(Kiv::Gameplay::CResponseManager&)
{
    return mbScenePlaying || mbSoundPlaying;
}

} // namespace Kiv::Solvane
