/*
 * Turns the sound records of abilities, buffs, level logic and shots into playing sound
 * components. A block's record goes through pickSoundName to a name, then to a play helper that
 * creates a CSound2D or CSound3D, loads it and starts it, and recordStart reports the start to the
 * sound layer. Ability, buff and shot blocks hold the component in a WeakHandle; the ability and
 * buff blocks use it to set parameters after the start and to stop the sound. Playing is limited
 * to clients, while the buff and shot log lines are written before that check.
 */
#include "KivGameplay/Client/Presentation/SoundBlocks.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Loc/Language.h"
#include "KivBase/Math/Random.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CSound2D.h"
#include "KivGameplay/Client/Presentation/CSound3D.h"
#include "KivGameplay/Client/Presentation/PresentationLog.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivRTTI/Schema/TypeInfo.h"
#include "KivSound/SoundLayer.h"

#include <cstring>
#include <vector>

namespace Kiv::Gameplay {

namespace {

// Actors that only some sounds are for carry this world flag.
constexpr uint64_t kSoundWorldFlag = 0x100000;

bool hasText(const char* text) { return text && *text; }

Component* firstOfType(uint32_t typeIndex)
{
    Component* first = nullptr;
    // Room for one result is enough, as only the first is wanted. A type without an index gives
    // null, which the create helper accepts as a missing parent.
    return typeIndex != kNoTypeIndex && enumerateComponents(&first, 1, typeIndex, false) == 1 ? first : nullptr;
}

// Counts up to the null entry that must end the list; a null list counts as empty.
uint32_t listCount(const void* const* list)
{
    uint32_t count = 0;
    while (list && list[count])
        ++count;
    return count;
}

// The count must not be 0, because it is the divisor; randomName checks this first. A draw of 7
// with a count of 3 gives index 1.
uint32_t drawBelow(uint32_t count) { return uint32_t(Kiv::Base::drawPresentationRandom()) % count; }

const char* randomName(const SoundNameRecord* const* names)
{
    const uint32_t count = listCount(reinterpret_cast<const void* const*>(names));
    return count ? names[drawBelow(count)]->mpName : nullptr;
}

// The start goes to the sound layer's record as well, with the record's
// parameters.
void recordStart(const char* name, const SoundParams& params, bool following)
{
    // Global parameters go in before event parameters, and entries without a name are left out, so
    // there can be fewer than the two lists hold together.
    std::vector<Kiv::Sound::EventParameter> parameters;
    for (const SoundParameterList* list : {&params.mGlobalParameters, &params.mEventParameters})
        for (uint32_t i = 0; i < list->count(); ++i)
            if ((*list)[i].mpName)
                parameters.push_back({(*list)[i].mpName, (*list)[i].mValue});
    Kiv::Sound::startEvent(name, parameters, following);
}

unsigned long long idOf(const Component* component)
{
    return component ? static_cast<unsigned long long>(getWorldId(component)) : 0ull;
}

void noteSound(const char* what, const CActor* actor, const SoundParams& params)
{
    if (PresentationLog::isOn()) {
        // The log line is written before a name is picked, so it shows the first path or the
        // definition's name, not necessarily the sound that will be heard.
        const char* event = params.pathCount() ? params.mpEventPaths[0] : params.mpDefinitionName;
        PresentationLog::note("%s %s at %012llx", what, event ? event : "(none)", idOf(actor));
    }
}

bool looping(const SoundParams& params) { return (params.mFlags & kSoundCreationOption) != 0; }

// Plays a picked name on the actor and keeps the handle; no name leaves
// the kept handle as it was.
void playOn(CActor* actor, const SoundParams& params, bool positional, WeakHandle& kept)
{
    CActorRep* rep = CActorRep::of(actor);
    if (!rep)
        return;
    // A restricted sound plays only on an actor with the world flag. The test comes before the
    // pick, so a refused actor uses up no random draw.
    if ((params.mFlags & kSoundRestricted) && !(getWorldFlags(actor) & kSoundWorldFlag))
        return;
    const char* name = pickSoundName(params);
    if (!hasText(name))
        return;
    const bool follow = (params.mFlags & kSoundFollow) != 0;
    // Setting the handle replaces the one kept before without stopping that earlier sound.
    if (positional)
        kept.set(playSound3DOnActor(rep, name, looping(params), true, false, follow, params.mVolume,
                                    params.mFadeRate));
    else
        kept.set(playSound2DOnActor(rep, name, looping(params), params.mVolume));
    // Only a positional sound can follow, so the flag is reported as false for a 2D sound whatever
    // the record says.
    recordStart(name, params, positional && follow);
}

void setInstanceParameters(const SoundParams& params, WeakHandle& kept)
{
    for (uint32_t i = 0; i < params.mEventParameters.count(); ++i) {
        // Resolved again for each parameter instead of holding a pointer across the loop; once the
        // sound is gone the rest are skipped.
        Component* sound = kept.resolve();
        if (!sound)
            return;
        const SoundParameter& p = params.mEventParameters[i];
        if (auto* sound2D = componentAs<CSound2D>(sound))
            sound2D->setParameter(p.mpName, p.mValue);
        else if (auto* sound3D = componentAs<CSound3D>(sound))
            sound3D->setParameter(p.mpName, p.mValue);
    }
}

void setGlobalParameters(const SoundParams& params, WeakHandle& kept)
{
    for (uint32_t i = 0; i < params.mGlobalParameters.count(); ++i) {
        // The handle only decides whether to go on: the value itself is set for the whole sound
        // layer, not on this sound, but just while this block's sound is alive.
        if (!kept.resolve())
            return;
        CSound2D::setGlobalParameter(params.mGlobalParameters[i].mpName, params.mGlobalParameters[i].mValue, false);
    }
}

void stopKept(WeakHandle& kept)
{
    Component* sound = kept.resolve();
    // The handle does not tell which kind of sound it holds, so both types are tried.
    if (auto* sound2D = componentAs<CSound2D>(sound))
        sound2D->stop(0.0f);
    else if (auto* sound3D = componentAs<CSound3D>(sound))
        sound3D->stop();
}

// Passes a null parent through as null, so callers can hand in a lookup that found nothing and
// test only the result.
template <class T>
T* create(Component* parent)
{
    return parent ? componentAs<T>(createComponent(parent, T::sTypeIndex)) : nullptr;
}

// Plays a sound that loaded; one that could not be set up (a name that
// does not resolve) would hold its pool slot for good and is destroyed.
template <class T>
T* playOrDrop(T* sound)
{
    // The state is read straight after loading, so setEvent or setSound must have run before this
    // is called.
    if (sound->state() != T::kReady) {
        // A sound already due to be destroyed is not destroyed a second time.
        if (!sound->isPendingDestroy())
            sound->destroy(0);
        return nullptr;
    }
    sound->play();
    return sound;
}

CSound2D* play2D(CSound2D* sound, const char* name, bool loop, float volume)
{
    if (!sound)
        return nullptr;
    // Studio event paths and plain sound names load through different calls; both must be done
    // before playOrDrop looks at the state.
    if (Kiv::Sound::isStudioPath(name))
        sound->setEvent(name, loop, volume);
    else
        sound->setSound(name, loop, 0, volume);
    return playOrDrop(sound);
}

CSound3D* play3D(CSound3D* sound, const char* name, bool loop, bool a, bool b, float volume, float speed)
{
    if (!sound)
        return nullptr;
    if (Kiv::Sound::isStudioPath(name))
        sound->setEvent(name, loop, false, a, b ? 1u : 0u, volume);
    else
        sound->setSound(name, loop, 0, false, a, b ? 1u : 0u, volume);
    // Set between loading and starting, so the sound starts with its volume speed in place.
    sound->setVolumeSpeed(speed);
    return playOrDrop(sound);
}

} // namespace

// ---- picking a name -----------------------------------------------------------------

const char* pickLocalizedSoundName(const SoundLanguageVariant* const* variants)
{
    if (!variants)
        return nullptr;
    const char* current = Kiv::Base::languageCode(Kiv::Base::getLanguage());
    const SoundLanguageVariant* english = nullptr;
    const SoundLanguageVariant* chosen = nullptr;
    // The search ends at the first variant in the current language and remembers the first "en" on
    // the way. With "de" current, a list of "fr" and "en" gives the English names, while a list of
    // "fr" alone gives null and so no sound.
    for (uint32_t i = 0; variants[i] && !chosen; ++i) {
        const char* code = variants[i]->mpLanguage;
        if (code && std::strcmp(code, current) == 0)
            chosen = variants[i];
        else if (code && !english && std::strcmp(code, "en") == 0)
            english = variants[i];
    }
    if (!chosen)
        chosen = english;
    return chosen ? randomName(chosen->mpNames) : nullptr;
}

const char* pickSoundNameFromSet(const SoundParams& params, const SoundSetDefinition* set)
{
    // Without a definition name the record's own event paths are chosen from, and the chance test
    // below is not reached.
    if (!params.mpDefinitionName)
        return chooseSoundEvent(params, nullptr, &Kiv::Base::drawPresentationRandom).mpEvent;
    // The draw lies in 0 to 255 and the sound is dropped when the chance is below it. A chance of
    // 255 plays every time, 127 plays for 128 of the 256 draws, and 0 still plays when the draw is
    // 0.
    if (params.mPlayChance < uint32_t(Kiv::Base::drawPresentationRandom()) % 256)
        return nullptr;
    if (!set)
        return nullptr;
    // A set with language variants uses only those: if no language fits, the result is null and
    // the set's plain names are not tried.
    if (listCount(reinterpret_cast<const void* const*>(set->mpVariants)))
        return pickLocalizedSoundName(set->mpVariants);
    return randomName(set->mpNames);
}

// Finds the record's sound set, if it names one, and leaves the choice to pickSoundNameFromSet.
// Missing pools, an unknown name or a definition of another type all leave the set null, which
// ends in no sound.
const char* pickSoundName(const SoundParams& params)
{
    const SoundSetDefinition* set = nullptr;
    if (params.mpDefinitionName)
        if (const DefinitionPools* pools = getDefinitionPools()) {
            // Only a definition of the sound-set type is read as one.
            const Kiv::RTTI::TypeInfo* type = nullptr;
            const void* found = pools->find(0, Kiv::Base::hashFnv1a(params.mpDefinitionName), &type);
            // Worked out on the first call that gets here and kept for later ones.
            static const uint32_t kTypeHash =
                Kiv::Base::hashLookup2(kSoundSetTypeName, uint32_t(std::strlen(kSoundSetTypeName)),
                                       Kiv::Base::kLookup2TypeSeed);
            if (found && type && type->nameHash == kTypeHash)
                set = static_cast<const SoundSetDefinition*>(found);
        }
    return pickSoundNameFromSet(params, set);
}

// ---- play helpers -------------------------------------------------------------------

CSound2D* playSound2DOnActor(CActorRep* rep, const char* name, bool looping, float volume)
{
    // The sound becomes a child of the representation's parent, the actor, and not of the
    // representation itself.
    return play2D(create<CSound2D>(rep ? rep->parent() : nullptr), name, looping, volume);
}

CSound2D* playSound2D(const char* name, bool looping, float volume)
{
    // Without an actor the first game session is the parent; with no session nothing is created
    // and null comes back.
    return play2D(create<CSound2D>(firstOfType(CGameSession::sTypeIndex)), name, looping, volume);
}

CSound3D* playSound3DOnActor(CActorRep* rep, const char* name, bool looping, bool flagA, bool flagB, bool follow,
                             float volume, float volumeSpeed)
{
    auto* actor = componentAs<CActor>(rep ? rep->parent() : nullptr);
    if (!actor)
        return nullptr;
    // A following sound hangs under its actor. One that stays put goes under the session and takes
    // the actor's position once, at the start.
    CSound3D* sound = create<CSound3D>(follow ? static_cast<Component*>(actor) : firstOfType(CGameSession::sTypeIndex));
    if (!sound)
        return nullptr;
    // Placed before play3D, which starts the sound, so it does not begin at another spot.
    if (follow)
        sound->follow(actor);
    else
        sound->setPosition(actor->getPosition());
    return play3D(sound, name, looping, flagA, flagB, volume, volumeSpeed);
}

CSound3D* playSound3DAt(const char* name, bool looping, bool flagA, bool flagB, float x, float y, float z,
                        float volume, float volumeSpeed)
{
    CSound3D* sound = create<CSound3D>(firstOfType(CGameSession::sTypeIndex));
    if (!sound)
        return nullptr;
    sound->setPosition({x, y, z});
    return play3D(sound, name, looping, flagA, flagB, volume, volumeSpeed);
}

// ---- timeline elements ----------------------------------------------------------------

void AB_Sound2D::run(TimelineContext& context, bool positional)
{
    if (!isClient())
        return;
    if (mParams.mFlags & kSoundForSelection) {
        // One handle serves the whole selection, so each sound gets its parameters before the next
        // actor's sound replaces it. After the loop the handle holds the last sound started.
        for (uint32_t i = 0; i < context.getSelectedCount(); ++i) {
            playOn(context.getSelectedActor(i), mParams, positional, mEmitter);
            setInstanceParameters(mParams, mEmitter);
        }
    } else {
        playOn(context.getOwnerActor(), mParams, positional, mEmitter);
        setInstanceParameters(mParams, mEmitter);
    }
    setGlobalParameters(mParams, mEmitter);
}

void AB_Sound2D::update(TimelineContext& context) { run(context, false); }

void AB_Sound3D::update(TimelineContext& context) { run(context, true); }

void AB_Sound2D::finish(TimelineContext&)
{
    // Without this option the sound is left to play on past the end of the element.
    if (mParams.mbStopAtFinish)
        stopKept(mEmitter);
}

// ---- buff blocks -------------------------------------------------------------------------

int32_t BB_Sound2D::execute(EvalContext& context)
{
    CActor* bearer = context.getBearer();
    // Noted ahead of the client check, so the request is logged on any machine with a sink.
    noteSound(positional() ? "sound3d" : "sound2d", bearer, mParams);
    if (!isClient())
        return 1;
    if (mParams.mFlags & kSoundForSelection) {
        for (uint32_t i = 0; i < context.mSelection.count(); ++i) {
            auto* actor = componentAs<CActor>(context.mSelection.actorAt(i));
            // For a selection a restricted sound is skipped outright, whatever flags the actor
            // carries; for the bearer alone, playOn tests the actor's flag.
            if (!actor || (mParams.mFlags & kSoundRestricted))
                continue;
            playOn(actor, mParams, positional(), mEmitter);
            setInstanceParameters(mParams, mEmitter);
        }
    } else {
        playOn(bearer, mParams, positional(), mEmitter);
        setInstanceParameters(mParams, mEmitter);
    }
    setGlobalParameters(mParams, mEmitter);
    return 1;
}

// A buff starts its sound through the same path as a single execution; the return value has no use
// here. The end of the buff stops the kept sound without asking the record.
void BB_Sound2D::apply(EvalContext& context) { execute(context); }

void BB_Sound2D::remove(EvalContext&) { stopKept(mEmitter); }

// ---- level logic and shots -------------------------------------------------------------

uint32_t LB_Sound2D::execute(LevelLogicRunContext&)
{
    if (!isClient())
        return 1;
    const char* name = pickSoundName(mParams);
    // The start is recorded only when a sound really started. No handle is kept, so this block
    // cannot stop or adjust it afterwards.
    if (hasText(name) && playSound2D(name, looping(mParams), mParams.mVolume))
        recordStart(name, mParams, false);
    return 1;
}

uint32_t SB_Sound3D::execute(ShotContext& context)
{
    if (!context.mpShot)
        return 1;
    // Read once and used for both the log line and the sound, which stays at this point while the
    // shot moves on.
    const Kiv::Math::Vector3 at = context.mpShot->getPosition();
    if (PresentationLog::isOn()) {
        const char* event = mParams.pathCount() ? mParams.mpEventPaths[0] : mParams.mpDefinitionName;
        PresentationLog::note("shot sound3d %s at (%g %g %g)", event ? event : "(none)", double(at.x), double(at.y),
                              double(at.z));
    }
    // No actor is looked at here whose world flag could admit a restricted sound, so such a sound
    // is not played for shots.
    if (!isClient() || (mParams.mFlags & kSoundRestricted))
        return 1;
    const char* name = pickSoundName(mParams);
    if (!hasText(name))
        return 1;
    mEmitter.set(playSound3DAt(name, looping(mParams), true, false, at.x, at.y, at.z, mParams.mVolume,
                               mParams.mFadeRate));
    recordStart(name, mParams, false);
    return 1;
}

} // namespace Kiv::Gameplay

// Ties each literal id in the header to its block's name: changing one without the other fails the
// build.
static_assert(Kiv::Base::hashFnv1a("AB_Sound2D") == Kiv::Gameplay::AB_Sound2D::kHash);
static_assert(Kiv::Base::hashFnv1a("AB_Sound3D") == Kiv::Gameplay::AB_Sound3D::kHash);
static_assert(Kiv::Base::hashFnv1a("BB_Sound2D") == Kiv::Gameplay::BB_Sound2D::kHash);
static_assert(Kiv::Base::hashFnv1a("BB_Sound3D") == Kiv::Gameplay::BB_Sound3D::kHash);
static_assert(Kiv::Base::hashFnv1a("LB_Sound2D") == Kiv::Gameplay::LB_Sound2D::kHash);
static_assert(Kiv::Base::hashFnv1a("SB_Sound3D") == Kiv::Gameplay::SB_Sound3D::kHash);
