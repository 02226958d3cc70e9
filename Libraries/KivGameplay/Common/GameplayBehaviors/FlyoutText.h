#pragma once
// Flyout texts over the actors of the running context's selection, one
// replicated ActionShowFlyoutText per live actor: the run's selection for
// level logic and buffs, the ability's selected actors for the timeline. No
// authority test. The amount is the value's integer for that actor when a
// value is given (the actor handed to its callback), else the constant.
//
// Beside them, the records the client's plaque blocks read.
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Gameplay {

struct FlyoutTextParams {
    FlyoutTextParams& setKind(int8_t kind) { return mKind = kind, *this; }
    // Copies the value by kind and uses it.
    FlyoutTextParams& setAmount(const TypedValue32& amount);
    // Shown only where a local player controls the actor.
    FlyoutTextParams& setLocalPlayerOnly() { return mbLocalPlayerOnly = 1, *this; }

    int8_t mKind = -1;
    int32_t mAmount = 0;
    TypedValue32 mAmountValue; // integer
    uint8_t mbUseValue = 0;
    uint8_t mbLocalPlayerOnly = 0;
};

class LB_ShowFlyoutText : public LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0x7d2253b5;
    ~LB_ShowFlyoutText() override;
    uint32_t execute(LevelLogicRunContext& context) override;
    FlyoutTextParams mParams;
};

class AB_ShowFlyoutText : public AbilityBlock {
public:
    static constexpr uint32_t kHash = 0xe9945756;
    ~AB_ShowFlyoutText() override;
    void update(TimelineContext& context) override;
    FlyoutTextParams mParams;
};

class BB_ShowFlyoutText : public BuffBlock {
public:
    static constexpr uint32_t kHash = 0x99a22cb3;
    ~BB_ShowFlyoutText() override;
    void apply(EvalContext& context) override;
    // A one-shot operation (an event's chain) shows it as a first
    // application does.
    int32_t execute(EvalContext& context) override
    {
        apply(context);
        return 1;
    }
    FlyoutTextParams mParams;
};

// The record of "BB_SetPlaqueTextOverlay".
struct PlaqueTextOverlayParams {
    // Text null, key and option 0, value kind 0.
    PlaqueTextOverlayParams& clear();
    // The three fields; value kind 0 and extra 0.
    PlaqueTextOverlayParams& init(const char* text, uint32_t key, int32_t option);
    PlaqueTextOverlayParams& setValue(const TypedValue32& value);
    PlaqueTextOverlayParams& setOption(int32_t option) { return mOption = option, *this; }

    const char* mpText = nullptr;
    uint32_t mKey = 0;
    int32_t mOption = 0;
    TypedValue32 mValue;
    uint16_t mExtra = 0;
};

// The record of "BB_SetPlaqueIcon".
struct PlaqueIconParams {
    PlaqueIconParams& clear();
    PlaqueIconParams& setFlag() { return mbFlag = 1, *this; }

    const char* mpAtlas = nullptr;    // "build://HudImages.atlas"
    const char* mpIconName = nullptr; // "plaque_elite1"
    uint8_t mbFlag = 0;
};

// The record of the client's plaque value block (0x7e467f0d).
struct PlaqueTextValueParams {
    static constexpr uint32_t kBlockHash = 0x7e467f0d;
    // Text null, value kind 0.
    PlaqueTextValueParams& clear();

    const char* mpText = nullptr;
    TypedValue32 mValue;
};

} // namespace Kiv::Gameplay
