#pragma once
// The player-report module ("PlatformModule_Zendesk"): files an in-game
// player report as a ticket of the maker's help desk (POST "api/v2/tickets"
// on "zendesk_api", with Zendesk's API-token form of basic authentication).
// Until credentials are set there is no endpoint and a report sends
// nothing; success and failure of a report are silent, nothing is retried
// and the reply is never read. The account e-mail and token live only in
// memory and are never logged. One module per process.
#include "KivBase/Strings/String.h"
#include "KivPlatform2/PlatformModule.h"

#include <cstdint>

namespace Kiv::Platform {

namespace Zendesk {

// The ticket's custom fields: the ids of the help-desk account's fields
// (product title, source, reporter, language, platform) and the values of
// the first two.
struct TicketFields {
    static constexpr uint32_t kCount = 5;
    uint64_t mIds[kCount] = {28442993505179ull, 360052033993ull, 360046101493ull, 6130382378011ull,
                             28617996937755ull};
    Kiv::Base::String mProductTitle = "Ashveil";
    Kiv::Base::String mSource = "API";
};

// Creates and registers the module with the help desk's base URL (ending
// in "/") and the product name the ticket subjects carry; false without a
// running platform or when it exists already.
bool registerModule(const Kiv::Base::String& productName, const Kiv::Base::String& baseUrl,
                    const TicketFields& fields = TicketFields());
bool isAvailable();
// Stores both and makes the "zendesk_api" endpoint again.
void setCredentials(const Kiv::Base::String& email, const Kiv::Base::String& token);
// The fifth custom field's value.
void setPlatformText(const Kiv::Base::String& text);
// Posts the ticket "Reporter: <reporter> Target: <target> Reason: <reason>".
void reportPlayer(const Kiv::Base::String& reporter, const Kiv::Base::String& target,
                  const Kiv::Base::String& reason, const Kiv::Base::String& language);

} // namespace Zendesk

class PlatformModule_Zendesk : public PlatformModule {
public:
    static constexpr const char* kName = "PlatformModule_Zendesk";
    static constexpr const char* kEndpoint = "zendesk_api";
    static constexpr const char* kTicketsPath = "api/v2/tickets";

    PlatformModule_Zendesk(const Kiv::Base::String& productName, const Kiv::Base::String& baseUrl,
                           const Zendesk::TicketFields& fields);
    ~PlatformModule_Zendesk() override;
    static PlatformModule_Zendesk* instance();

    void setCredentials(const Kiv::Base::String& email, const Kiv::Base::String& token);
    void setPlatformText(const Kiv::Base::String& text);
    void reportPlayer(const Kiv::Base::String& reporter, const Kiv::Base::String& target,
                      const Kiv::Base::String& reason, const Kiv::Base::String& language);

    const Kiv::Base::String& productName() const { return mProductName; }
    const Kiv::Base::String& baseUrl() const { return mBaseUrl; }
    const Kiv::Base::String& platformText() const { return mPlatformText; }
    const Zendesk::TicketFields& fields() const { return mFields; }

private:
    void recreateEndpoint();

    Kiv::Base::String mEmail;
    Kiv::Base::String mBaseUrl;
    Kiv::Base::String mProductName;
    Kiv::Base::String mPlatformText;
    Kiv::Base::String mToken;
    Zendesk::TicketFields mFields;
};

} // namespace Kiv::Platform
