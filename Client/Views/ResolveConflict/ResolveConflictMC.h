#pragma once
// The popup that settles a save slot whose local file and cloud document
// hold different saves: both saves side by side, each with its summary
// (the local one under "Local", the cloud one under "Remote" and again under
// "RemoteGeneric"), and the player keeps one of them ("OnLocalClicked",
// "OnRemoteClicked"); either choice closes the popup. Closing it otherwise
// settles nothing. Frame thread only.
#include "Client/Views/ScreenViewBase.h"
#include "KivUIML/Elements/ScreenModelController.h"

#include <cstdint>

namespace Kiv::Composite {
class Event;
}

namespace Kiv::Solvane {

struct ProgressionDocument;

class ResolveConflictDelegate {
public:
    virtual ~ResolveConflictDelegate() = default;
    virtual void refresh() = 0;
    virtual void keepLocal() = 0;
    virtual void keepRemote() = 0;
};

class ResolveConflictVC : public ScreenViewBase<ResolveConflictDelegate> {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/SaveSlots/ResolveConflict.xaml";
    static constexpr uint32_t kRemoteText = 0xa79cd359u; // "RESOLVE_CONFLICT_REMOTE"
    static constexpr uint32_t kTitleText = 0x8e2704e3u;  // "RESOLVE_CONFLICT_TITLE"

    ResolveConflictVC();

    // The default cloud side shown, the generic one hidden, the two texts.
    void applyFixedProperties();
    void showLocal(const ProgressionDocument& document);
    void showRemote(const ProgressionDocument& document);

protected:
    void onAfterReload() override;

private:
    void onLocal(Kiv::Composite::Event& event, uint64_t userValue);
    void onRemote(Kiv::Composite::Event& event, uint64_t userValue);
};

class ResolveConflictMC : public Kiv::UI::ScreenModelController, public ResolveConflictDelegate {
public:
    static constexpr const char* kAnalyticsName = "Resolve_Conflict";

    ResolveConflictMC();
    ~ResolveConflictMC() override;

    ResolveConflictVC* view() const { return mpView; }

    // Both copies of the current slot, each on its side when it was read.
    void refresh() override;
    void keepLocal() override;
    void keepRemote() override;

private:
    void close();

    ResolveConflictVC* mpView = nullptr;
};

} // namespace Kiv::Solvane
