#pragma once
// The client blocks that reach the user interface and the fog of war: a
// named event for the in-game view ("AB_CompositeEvent",
// "BB_CompositeEvent"), the bearer's plaque and its text overlay
// ("BB_SetPlaqueTextOverlay", "BB_SetPlaqueName", "BB_SetPlaqueIcon",
// "BB_HidePlaque") and a fog-of-war vision source on the bearer while the
// buff lasts (the reveal block). A missing view, plaque, overlay or pool
// slot ends a block quietly.
#include "KivGameplay/Common/Abilities/TimelineElement.h"
#include "KivGameplay/Common/GameplayBehaviors/FlyoutText.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/World/BuildingBlock.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor;
class CFogOfWarRep;

// A user-interface event for the in-game view: the event's name (kept as
// given) and the bubble flag.
struct CompositeEventParams {
    const char* mpEvent = nullptr;
    uint8_t mFlag = 0;
};

// The reveal block's record: the team that sees the reveal (-1: every
// team) and the radius (at most 0: the bearer's own vision range).
struct FogRevealParams {
    TypedValue32 mTeam = makeIntValue(255);
    float mRadius = -1.0f;
};

// The name of the node the scene events go to.
constexpr const char* kInGameViewNode = "ingame-view";
// Sends the named event to the in-game view; nothing without the view.
void sendCompositeEvent(const CompositeEventParams& params);

class AB_CompositeEvent : public TimelineElement {
public:
    static constexpr uint32_t kHash = 0x2a9801fe;
    void update(TimelineContext& context) override;
    CompositeEventParams mParams;
};

class BB_CompositeEvent : public BuildingBlock {
public:
    static constexpr uint32_t kHash = 0x074d157f;
    static constexpr const char* kNode = kInGameViewNode;
    int32_t execute(EvalContext& context) override;
    CompositeEventParams mParams;
};

// The record's fields: text key, text style (0: keep), badge style (0:
// keep), the count (none: a plain text), and in the extra word the caption
// byte (low: the key becomes the plaque's caption instead) and the
// alternate-style byte (high: style value 3 instead of 4).
class BB_SetPlaqueTextOverlay : public BuildingBlock {
public:
    static constexpr uint32_t kHash = 0x0a6a8b4b;
    static constexpr int32_t kStyleValue = 4;
    static constexpr int32_t kAlternateStyleValue = 3;
    int32_t execute(EvalContext& context) override;
    PlaqueTextOverlayParams mParams;
};

// The plaque shows the record's name (no key); a visual state other than 0
// is applied.
class BB_SetPlaqueName : public BuildingBlock {
public:
    static constexpr uint32_t kHash = 0x7e467f0d;
    int32_t execute(EvalContext& context) override;
    PlaqueTextValueParams mParams;
};

// The plaque's side label takes the font (path and name) and is shown or
// hidden.
class BB_SetPlaqueIcon : public BuildingBlock {
public:
    static constexpr uint32_t kHash = 0x6d1b32cb;
    int32_t execute(EvalContext& context) override;
    PlaqueIconParams mParams;
};

// Hides parts of the plaque while the buff lasts: 255 the whole plaque;
// else bit 0 the name, 1 every row, 3 row 0, 4 row 1, 2 the side label.
// With rows hidden and the caption byte set, the caption shows instead.
class BB_HidePlaque : public BuildingBlock {
public:
    static constexpr uint32_t kHash = 0x1c5dc7b6;
    void apply(EvalContext& context) override;
    void remove(EvalContext& context) override;
    HidePlaqueParams mParams;

private:
    void show(CActor* bearer, bool visible) const;
};

// A fog-of-war vision source on the bearer while the buff lasts, on the
// machines of the record's team (every machine for -1).
class FogRevealBlock : public BuildingBlock {
public:
    static constexpr uint32_t kHash = 0xb1569356;
    void apply(EvalContext& context) override;
    void remove(EvalContext& context) override;
    FogRevealParams mParams;
    CFogOfWarRep* mpReveal = nullptr;
    CActor* mpBearer = nullptr;
};


} // namespace Kiv::Gameplay
