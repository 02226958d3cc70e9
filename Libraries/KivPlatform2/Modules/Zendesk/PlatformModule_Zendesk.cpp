#include "KivPlatform2/Modules/Zendesk/PlatformModule_Zendesk.h"

#include "KivBase/Codec/Base64.h"
#include "KivPlatform2/PlatformEndpoint.h"
#include "KivPlatform2/PlatformProperty.h"
#include "KivPlatform2/PlatformRequest.h"

#include <atomic>

namespace Kiv::Platform {

namespace {

std::atomic<PlatformModule_Zendesk*> gpZendesk{nullptr};

// Zendesk's API-token form of basic authentication: "<e-mail>/token:<token>".
Kiv::Base::String authorization(const Kiv::Base::String& email, const Kiv::Base::String& token)
{
    const Kiv::Base::String credentials = email + "/token:" + token;
    Kiv::Base::String encoded;
    Kiv::Base::base64EncodeString(encoded, credentials.data(), uint32_t(credentials.size()));
    return "Basic " + encoded;
}

PlatformProperty* customField(uint64_t id, const Kiv::Base::String& value)
{
    PlatformProperty* field = takeProperty();
    if (!field)
        return nullptr;
    PlatformProperty::setInt64(field, "id", int64_t(id));
    PlatformProperty::setString(field, "value", value);
    return field;
}

} // namespace

namespace Zendesk {

bool registerModule(const Kiv::Base::String& productName, const Kiv::Base::String& baseUrl,
                    const TicketFields& fields)
{
    if (!isUp() || gpZendesk.load())
        return false;
    auto* module = new PlatformModule_Zendesk(productName, baseUrl, fields);
    if (!module->isRegistered()) {
        delete module;
        return false;
    }
    return true;
}

bool isAvailable() { return gpZendesk.load() != nullptr; }

void setCredentials(const Kiv::Base::String& email, const Kiv::Base::String& token)
{
    if (PlatformModule_Zendesk* module = gpZendesk.load())
        module->setCredentials(email, token);
}

void setPlatformText(const Kiv::Base::String& text)
{
    if (PlatformModule_Zendesk* module = gpZendesk.load())
        module->setPlatformText(text);
}

void reportPlayer(const Kiv::Base::String& reporter, const Kiv::Base::String& target,
                  const Kiv::Base::String& reason, const Kiv::Base::String& language)
{
    if (PlatformModule_Zendesk* module = gpZendesk.load())
        module->reportPlayer(reporter, target, reason, language);
}

} // namespace Zendesk

PlatformModule_Zendesk::PlatformModule_Zendesk(const Kiv::Base::String& productName,
                                               const Kiv::Base::String& baseUrl, const Zendesk::TicketFields& fields)
    : PlatformModule(kName), mBaseUrl(baseUrl), mProductName(productName), mFields(fields)
{
    gpZendesk.store(this);
    // A failed report is nobody's business: not even the layer's error hook
    // hears of it.
    setErrorHook(PlatformDelegate::nothing());
}

PlatformModule_Zendesk::~PlatformModule_Zendesk()
{
    PlatformModule_Zendesk* self = this;
    gpZendesk.compare_exchange_strong(self, nullptr);
}

PlatformModule_Zendesk* PlatformModule_Zendesk::instance() { return gpZendesk.load(); }

void PlatformModule_Zendesk::setCredentials(const Kiv::Base::String& email, const Kiv::Base::String& token)
{
    mEmail = email;
    mToken = token;
    recreateEndpoint();
}

void PlatformModule_Zendesk::setPlatformText(const Kiv::Base::String& text) { mPlatformText = text; }

void PlatformModule_Zendesk::recreateEndpoint()
{
    while (removeEndpoint(kEndpoint)) {
    }
    PlatformEndpointRef endpoint = createEndpoint(kEndpoint, "json_rest");
    if (!endpoint)
        return;
    endpoint.setString("url", mBaseUrl)
        .setString("header:Content-Type", "application/json")
        .setString("header:Accept", "application/json")
        .setInt("raw_json", 1)
        .setString("header:Authorization", authorization(mEmail, mToken));
}

void PlatformModule_Zendesk::reportPlayer(const Kiv::Base::String& reporter, const Kiv::Base::String& target,
                                          const Kiv::Base::String& reason, const Kiv::Base::String& language)
{
    PlatformRequestHandle handle = makeRequest(this, kTicketsPath, kEndpoint);
    if (handle.empty())
        return;
    PlatformProperty* ticket = takeProperty();
    PlatformProperty* fields = takeProperty();
    if (!ticket || !fields) {
        releaseProperty(ticket);
        releaseProperty(fields);
        handle.release();
        return;
    }
    PlatformProperty::setString(ticket, "subject", mProductName + " In-Game Player Report");
    PlatformProperty* comment = PlatformProperty::findMember(ticket, "comment", true);
    // The names are arguments of the text, never its format.
    PlatformProperty::setString(comment, "body", "Reporter: " + reporter + " Target: " + target + " Reason: " + reason);
    fields->mKind = kPropertyArray;
    fields->mValue.mpFirst = nullptr;
    const Kiv::Base::String* values[Zendesk::TicketFields::kCount] = {&mFields.mProductTitle, &mFields.mSource,
                                                                      &reporter, &language, &mPlatformText};
    for (uint32_t i = 0; i < Zendesk::TicketFields::kCount; ++i)
        if (PlatformProperty* field = customField(mFields.mIds[i], *values[i]))
            PlatformProperty::attachMember(fields, "", field);
    PlatformProperty::attachMember(ticket, "custom_fields", fields);
    handle.setString("method", "POST")
        .setString("priority", "low")
        .attachProperty("ticket", ticket)
        .onComplete(PlatformDelegate::nothing())
        .onError(PlatformDelegate::nothing())
        .send();
}

} // namespace Kiv::Platform
