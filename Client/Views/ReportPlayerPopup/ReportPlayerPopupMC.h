#pragma once
// The report-player popup's model: the reporter's and the reported
// player's ids, the reason picked (3 until one is), and the report: filed
// once through the help desk's player reports with the reason's text and
// the current language's code, the reported player remembered and
// "clientEvent_PlayerReported" published; the popup then closes. A second
// confirmation, or one after the popup was closed, sends nothing. Frame
// thread only.
#include "Client/Views/ReportPlayerPopup/ReportPlayerPopupVC.h"
#include "KivUIML/Elements/ScreenModelController.h"

#include <cstdint>
#include <string>

namespace Kiv::Solvane {

class ReportPlayerPopupMC : public Kiv::UI::ScreenModelController, public ReportPlayerActions {
public:
    static constexpr int32_t kNoReason = 3;
    static constexpr const char* kReportedEvent = "clientEvent_PlayerReported";

    ReportPlayerPopupMC();
    ~ReportPlayerPopupMC() override;

    void setReporterId(const std::string& id) { mReporterId = id; }
    void setTargetId(const std::string& id) { mTargetId = id; }

    void onCloseClicked() override;
    void onDarkVeilClicked() override;
    void setReason(int32_t reason) override { mReason = reason; }
    void onReportClicked() override;

    // The text sent for a reason: three named reasons, none for 3, else
    // empty.
    static const char* reasonText(int32_t reason);

    ReportPlayerPopupVC* view() const { return mpView; }
    int32_t reason() const { return mReason; }
    bool isDismissed() const { return mbDismissed; }
    bool isReported() const { return mbReported; }

private:
    void dismiss();

    ReportPlayerPopupVC* mpView = nullptr;
    int32_t mReason = kNoReason;
    bool mbDismissed = false;
    bool mbReported = false;
    std::string mReporterId;
    std::string mTargetId;
};

} // namespace Kiv::Solvane
