#pragma once
// The player's consent answers, one model per client document:
// "AnalyticsConsent" (whether usage analytics may be sent) and
// "DataCollectionConsent" (whether online play may collect the data it
// needs). This is their least form: each model exists between its create
// and its destroy and knows its document's name; the answers and their
// documents come with the consent screens. Frame thread only.
namespace Kiv::Solvane {

class ConsentModel {
public:
    enum Kind { Analytics = 0, DataCollection = 1, KindCount = 2 };

    // A second create of the same kind keeps the first model.
    static void create(Kind kind);
    static void destroy(Kind kind);
    // Null outside create .. destroy (and for a kind out of range).
    static ConsentModel* get(Kind kind);

    // "AnalyticsConsent" or "DataCollectionConsent"; null out of range.
    static const char* documentName(Kind kind);

    Kind kind() const { return mKind; }
    // The player's answer; given until the consent screens ask.
    bool isGranted() const { return mbGranted; }
    void setGranted(bool granted) { mbGranted = granted; }
    const char* documentName() const { return documentName(mKind); }

private:
    explicit ConsentModel(Kind kind) : mKind(kind) {}

    Kind mKind;
    bool mbGranted = true;
};

} // namespace Kiv::Solvane
