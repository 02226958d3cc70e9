#pragma once
// The sound blocks of abilities ("AB_Sound2D", "AB_Sound3D"), buffs
// ("BB_Sound2D", "BB_Sound3D"), level logic ("LB_Sound2D") and shots
// ("SB_Sound3D"), and the play helpers other client code uses for one-off
// sounds. A sound is a file or an FMOD Studio event path, picked from the
// record's names or a named sound set (with a chance to play), played by a
// new CSound2D or CSound3D and given its parameters. A failed chance, an
// empty list, an unknown set, a missing representation or session, or a
// full pool ends a block quietly.
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Abilities/TimelineElement.h"
#include "KivGameplay/Common/Blocks/LevelLogicBlock.h"
#include "KivGameplay/Common/Blocks/ShotBlock.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/World/BuildingBlock.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor;
class CActorRep;
class CSound2D;
class CSound3D;

// A sound set's design data: its names and its language variants, each
// list ending with a null entry; every name record begins with the name.
struct SoundNameRecord {
    const char* mpName;
};
struct SoundLanguageVariant {
    const char* mpLanguage; // "en", "fr", ...
    const SoundNameRecord* const* mpNames;
};
// The design-data type a sound set is stored as.
constexpr const char* kSoundSetTypeName = "SoundSetDefinition";
struct SoundSetDefinition {
    const SoundNameRecord* const* mpNames;
    const SoundLanguageVariant* const* mpVariants;
};

// The chance drawn (a presentation draw mod 256 against the record's chance), then a
// name: one of the first n names (n above 5 reads five), or from the sound
// set found by its name's hash in definition pool 0 (a definition of another
// type is none). Null for no name.
const char* pickSoundName(const SoundParams& params);
// The same with the sound set already found (null: none defined).
const char* pickSoundNameFromSet(const SoundParams& params, const SoundSetDefinition* set);
// A random name of the current language's variant, else of "en"; null when
// neither exists or its list is empty.
const char* pickLocalizedSoundName(const SoundLanguageVariant* const* variants);

// Play helpers: a studio path ("event:/", "snapshot:/") plays as an event,
// anything else as a file. The 2D sound lives under the representation's
// actor or the first game session; the 3D sound follows the actor, or stands
// where the actor is now under the game session.
CSound2D* playSound2DOnActor(CActorRep* rep, const char* name, bool looping, float volume);
CSound2D* playSound2D(const char* name, bool looping, float volume);
CSound3D* playSound3DOnActor(CActorRep* rep, const char* name, bool looping, bool flagA, bool flagB, bool follow,
                             float volume, float volumeSpeed);
CSound3D* playSound3DAt(const char* name, bool looping, bool flagA, bool flagB, float x, float y, float z,
                        float volume, float volumeSpeed);

class AB_Sound2D : public TimelineElement {
public:
    static constexpr uint32_t kHash = 0x8cdf42d8;
    void update(TimelineContext& context) override;
    // With stop at the end the kept sound stops; otherwise it plays on.
    void finish(TimelineContext& context) override;
    SoundParams mParams;
    WeakHandle mEmitter;

protected:
    void run(TimelineContext& context, bool positional);
};

class AB_Sound3D : public AB_Sound2D {
public:
    static constexpr uint32_t kHash = 0xb2e1bd41;
    void update(TimelineContext& context) override;
};

// Plays on execute and begin; the buff's end always stops the kept sound.
class BB_Sound2D : public BuildingBlock {
public:
    static constexpr uint32_t kHash = 0x78a365eb;
    int32_t execute(EvalContext& context) override;
    void apply(EvalContext& context) override;
    void remove(EvalContext& context) override;
    SoundParams mParams;
    WeakHandle mEmitter;

protected:
    virtual bool positional() const { return false; }
};

class BB_Sound3D : public BB_Sound2D {
public:
    static constexpr uint32_t kHash = 0xdaa02e9a;

protected:
    bool positional() const override { return true; }
};

// A one-off 2D sound of a level-logic run; no handle is kept.
class LB_Sound2D : public LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0xe6e05685;
    using LevelLogicBlock::execute;
    uint32_t execute(LevelLogicRunContext& context) override;
    SoundParams mParams;
};

// Plays once where the shot is now.
class SB_Sound3D : public ShotBlock {
public:
    static constexpr uint32_t kHash = 0x3add032b;
    using ShotBlock::execute;
    uint32_t execute(ShotContext& context) override;
    SoundParams mParams;
    WeakHandle mEmitter;
};

} // namespace Kiv::Gameplay
