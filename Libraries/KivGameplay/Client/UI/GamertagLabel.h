#pragma once
// The label that would show a player's gamertag. On this platform it never
// shows one: its text stays empty, it is hidden when built and it hides
// itself again whenever a handle is set. Frame thread only.
#include "KivBase/Text/WString.h"
#include "KivServices/ServiceListeners.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/StyleTable.h"

#include <cstdint>

namespace Kiv::Gameplay {

class GamertagLabel : public Kiv::UI::Label, public Kiv::Services::PlayerNameListener {
public:
    using Styles = Kiv::UI::ClassStyles<Kiv::UI::LabelStyle>;
    static Styles& styles();
    static constexpr uint32_t kDefaultStyleId = 0xe8b10253u;

    // Hidden, its focus engine out of the focus stack.
    GamertagLabel();
    // Leaves the services' listener registry first.
    ~GamertagLabel() override;
    GamertagLabel(const GamertagLabel&) = delete;
    GamertagLabel& operator=(const GamertagLabel&) = delete;

    void applyStyle() override { styles().applyTo(*this); }
    bool hasStyle(const char* name) const override { return styles().hasStyle(name); }
    uint32_t defaultStyleId() const override { return kDefaultStyleId; }

    // Hides the label again; the handle, empty or not, changes nothing else.
    void setPlayerHandle(const Kiv::Base::WString& handle);
    // A name that arrives is not shown on this platform.
    void onPlayerNameAvailable(const char*, const char*) override {}

    // The name-lookup state.
    uint16_t mLookupState = 1;
    uint8_t mLookupPending = 0;
    Kiv::Base::WString mPendingHandle;
    Kiv::Base::WString mSecondText;
};

} // namespace Kiv::Gameplay
