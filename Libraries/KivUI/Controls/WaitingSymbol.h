#pragma once
// The busy indicator: a row of five dots, 300 points wide, that light up one
// after another in a repeating wave (each fades in and out over 0.3 s, the
// next starting 0.1 s later; a cycle lasts 5 x 0.1 + 2 x 0.3 = 1.1 s). Its
// style gives a dot picture per visual state, which the dots show without
// owning it. Stopped after construction. Frame thread only.
#include "KivBase/Hash/Fnv1a.h"
#include "KivUI/Controls/Control.h"
#include "KivUI/Controls/Image.h"

#include <cstdint>

namespace Kiv::UI {

class WaitingSymbol : public Control {
public:
    using Styles = ClassStyles<ImageStyle>;
    static Styles& styles();
    // FNV-1a of "waitingsymbol".
    static constexpr uint32_t kDefaultStyleId = Kiv::Base::hashFnv1a("waitingsymbol");
    static constexpr uint32_t kDotCount = 5;
    static constexpr uint32_t kWidth = 300;
    static constexpr int32_t kSpacing = 10;

    WaitingSymbol();
    ~WaitingSymbol() override;

    void applyStyle() override { styles().applyTo(*this); }
    bool hasStyle(const char* name) const override { return styles().hasStyle(name); }
    uint32_t defaultStyleId() const override { return kDefaultStyleId; }
    const ImageStyleState* stateStyle(uint8_t state) const;
    const ImageStyleState* currentStateStyle() const { return stateStyle(getState()); }
    // Hands the current state's dot picture to the five dots.
    void refreshState() override;

    // Starts the wave from the first dot (again, when it runs).
    void start();
    // Ends the wave, all dots transparent, no restart pending.
    void stop();
    void setStarted(bool on);
    // A wave runs or a restart is pending.
    bool isRunning() const { return hasActions(); }
    // The length of one wave: 5 x stagger + 2 x fade time.
    float cycleSeconds() const { return float(kDotCount) * mStagger + 2.0f * mFadeTime; }

    Image mDots[kDotCount];
    float mStagger = 0.1f;
    float mFadeTime = 0.3f;
    float mHold = 0.0f;
    float mPause = 0.0f;

private:
    static void onRestart(void* target, void* node);
};

} // namespace Kiv::UI
