#pragma once
// The home screen's model controller: the bottom screen of the out-of-game
// root's stack, over its view HomeScreenVC. It reports itself to analytics
// as "Home_Screen"; its play (while on top) asks for a solo run of mode 0
// with "Skin_Hero_Zevrakin" ("clientevent_clickPlayGameMode": mode 0,
// offline, one player, option 4); deep links handed to it are counted and
// not taken. Debug play, local co-op and the multiplayer entry first ask
// for a controller count ("clientevent_minimumControllerCountRequest") and
// run once "clientevent_controllerCountRequestResult" answers true: debug
// play and a co-op start request the character selection {players, 4, 0}.
// Co-op without a connected controller shows the controller message
// instead; with one it opens the controller mapping, whose confirmation
// (1, players) starts the local co-op. The save slots, the news and the art
// book are requested from the view; the settings and the statistics open
// in popups. It keeps a list of tasks scheduled for the home screen, run in
// order when it asks for them. "ShowErrorPopup" shows a message popup with the title and body it
// was given, under the id "Popup_Player_Kicked"; "OpenMPScreen" opens the multiplayer screen on the next
// composite update. The screens it opens are recorded. Frame thread only.
#include "Client/Views/HomeScreen/HomeScreenVC.h"
#include "KivBase/Text/WString.h"
#include "KivUIML/Elements/ScreenModelController.h"

#include <cstdint>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Composite {
class DeepLink;
} // namespace Kiv::Composite

namespace Kiv::Solvane {

class HomeScreenMC : public Kiv::UI::ScreenModelController, public HomeScreenVC::Listener {
public:
    static constexpr const char* kAnalyticsName = "Home_Screen";
    static constexpr const char* kDefaultSkin = "Skin_Hero_Zevrakin";
    static constexpr uint32_t kPlayMode = 0;
    static constexpr uint32_t kPlayOption = 4;
    static constexpr const char* kSubscriber = "HomeScreenMC";
    // The message shown for co-op without a controller.
    static constexpr uint32_t kNoControllerText = 0x5aa0db3f;
    // What waits for the controller-count answer.
    static constexpr uint32_t kDeferredNone = 0;
    static constexpr uint32_t kDeferredPlay = 1;
    static constexpr uint32_t kDeferredCoop = 2;
    static constexpr uint32_t kDeferredOnline = 3;

    class ScheduledTask {
    public:
        virtual ~ScheduledTask() = default;
        virtual const char* name() const = 0;
        virtual void execute(HomeScreenMC& home) = 0;
    };

    class ShowErrorPopupTask : public ScheduledTask {
    public:
        // The popup's id and its button's text id.
        static constexpr const char* kPopupId = "Popup_Player_Kicked";
        static constexpr uint32_t kButtonText = 0x923b623f;

        ShowErrorPopupTask(std::string title, std::string body) : mTitle(std::move(title)), mBody(std::move(body)) {}
        const char* name() const override { return "ShowErrorPopup"; }
        // Logs, then shows the popup (nothing without a popup manager).
        void execute(HomeScreenMC& home) override;

    private:
        std::string mTitle;
        std::string mBody;
    };

    class OpenMPScreenTask : public ScheduledTask {
    public:
        const char* name() const override { return "OpenMPScreen"; }
        // Logs, then posts the opening to the next composite update.
        void execute(HomeScreenMC& home) override;
    };

    // Makes the view and reports the screen entered.
    HomeScreenMC();
    // Cancels an opening still posted and reports the screen closed.
    ~HomeScreenMC() override;

    HomeScreenVC* view() const { return static_cast<HomeScreenVC*>(viewController()); }
    // The news line of an item: its title alone when the summary is empty,
    // else "title - summary".
    static Kiv::Base::WString newsHeadline(const Kiv::Base::WString& title, const Kiv::Base::WString& summary);
    // Pushes the screen's values to the layout: "NewsItem" (the first news
    // entry's line; not pushed without news), "RetailBuild" (not kiosk) and
    // "IsDemo" (false). Runs at construction.
    void refreshValues();
    // The last "NewsItem" pushed; empty when none was.
    const Kiv::Base::WString& pushedNewsItem() const { return mPushedNewsItem; }
    void onPlay(bool debug) override;
    void onVisibilityChanged(bool visible) override;
    void onCoop() override;
    void onMultiplayer() override;
    void openSaveSlots() override;
    void openNews() override;
    void openArtBook() override;
    // The settings (every option set) and the statistics in popups that
    // the close button dismisses, may be dismissed and do not stay on an
    // unnamed dismiss.
    void openSettings() override;
    void openStats() override;
    void startLocalCoop(uint32_t players);
    // "clientevent_controllerCountRequestResult": with ok, the deferred
    // action runs and is cleared.
    static void onControllerCountRequestResult(void* self, bool ok);
    uint32_t deferredAction() const { return mDeferredAction; }
    uint32_t requiredControllers() const { return mRequiredControllers; }
    // Counts the link; takes none.
    bool handleDeepLink(Kiv::Composite::DeepLink* link);

    // Appends the task; a null one is ignored.
    void scheduleTask(std::unique_ptr<ScheduledTask> task);
    // Tasks for the home screen that comes next (a match that ends with an
    // error leaves them): kept for the process until a home screen's run
    // takes them, before its own. A null one is ignored.
    static void scheduleForNextHome(std::unique_ptr<ScheduledTask> task);
    static std::vector<std::string> nextHomeTaskNames();
    static void clearNextHomeTasks();
    uint32_t scheduledTaskCount() const { return uint32_t(mTasks.size()); }
    // Runs the scheduled tasks in order and empties the list.
    void runScheduledTasks();

    // Recorded calls.
    const std::vector<std::string>& executedTasks() const { return mExecuted; }
    uint32_t errorPopupsShown() const { return mErrorPopups; }
    uint32_t multiplayerScreenOpens() const { return mMultiplayerOpens; }
    uint32_t playRequests() const { return mPlayRequests; }
    uint32_t deepLinks() const { return mDeepLinks; }
    uint32_t visibilityChanges() const { return mVisibilityChanges; }

private:
    static void onOpenMultiplayerScreen(void* self, void* argument);
    void defer(uint32_t action, uint32_t controllers, bool debug);
    void request(uint32_t kind, void* record);
    void requestSelectCharacter(uint32_t players);

    std::vector<std::unique_ptr<ScheduledTask>> mTasks;
    std::vector<std::string> mExecuted;
    uint32_t mErrorPopups = 0;
    uint32_t mMultiplayerOpens = 0;
    uint32_t mPlayRequests = 0;
    uint32_t mDeepLinks = 0;
    uint32_t mVisibilityChanges = 0;
    uint32_t mRequiredControllers = 0;
    uint32_t mDeferredAction = kDeferredNone;
    bool mbDebugPlay = false;
    Kiv::Base::WString mPushedNewsItem;
};

} // namespace Kiv::Solvane
