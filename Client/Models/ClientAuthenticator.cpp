/*
 * Builds the graph of sign-in steps and implements the steps specific to this client. The
 * constructor only sets initial properties; the graph is made when the flow starts, from the kind
 * those properties encode. The steps here pass control on with goToNext, goTo or fail, and the
 * ping step does so later, from a PlayFab callback. When the flow ends, the provider entity is
 * copied from the working properties into the session record.
 */
#include "Client/Models/ClientAuthenticator.h"

#include "Client/App/BootConfig.h"
#include "Client/App/Settings/ClientSettings.h"
#include "Client/App/SolvaneClientNetworkingPing.h"
#include "Client/Models/ConsentModel.h"
#include "KivBase/Log/Log.h"
#include "KivPlatform2/Modules/AuthCommon/ClientConnStep.h"
#include "KivPlatform2/Modules/AuthCommon/NativeGameConnectStep.h"
#include "KivPlatform2/Modules/AuthCommon/PlayFabLoginStep.h"
#include "KivPlatform2/Modules/AuthCommon/SetAuthenticatedStep.h"
#include "KivPlatform2/Modules/AuthCommon/StartSessionStep.h"

#include <memory>
#include <string>

namespace Kiv::Solvane {

using Kiv::Platform::AuthStep;
using Kiv::Platform::PlatformProperty;

namespace {

// Gives the flow ownership of a new step and links it to the index that follows; the last step
// passes -1. A refused step gives null, so callers test the result before marking it.
template <class Step>
Step* addChained(ClientAuthenticator& flow, int32_t index, int32_t next)
{
    auto step = std::make_unique<Step>();
    Step* kept = step.get();
    if (!flow.addStep(index, std::move(step)))
        return nullptr;
    kept->setNext(next);
    return kept;
}

} // namespace

ClientAuthenticator::ClientAuthenticator(Kind kind)
{
    const std::string installId = ClientSettings::installationId();
    setInitialText("game_id", kGameId);
    if (kind == kFull) {
        std::string host;
        int32_t port = kBackendPort;
        // The host starts empty and the port at kBackendPort, and they stand unless this call
        // replaces them. The resulting port is stored twice, as port and as fallback_port.
        getBackendAddress(host, port);
        setInitialText("host", host);
        setInitialInt("port", port);
        setInitialInt("need_auth_token", 1);
        setInitialInt("fallback_port", port);
        setInitialInt("data_version", 0);
    } else {
        setInitialInt("need_auth_token", 0);
    }
    setInitialText("install_id", installId);
    setInitialText("device_id", installId);
}

// The kind is not stored but read back from need_auth_token, which the constructor sets to 1 for
// the full flow and 0 for the light one. Changing that property before the start would change
// which graph is built.
bool ClientAuthenticator::isFull() const
{
    return Kiv::Platform::NativeGameConnectStep::needAuthToken(const_cast<ClientAuthenticator*>(this)->initialProperties());
}

void ClientAuthenticator::onStart(void*)
{
    if (findStep(kNativeSignInStep))
        return;
    const bool full = isFull();
    // A full flow links 0 to 2; a light one links 0 straight to 9, so its graph has just two
    // steps.
    if (AuthStep* native =
            addChained<Kiv::Platform::NativeGameConnectStep>(*this, kNativeSignInStep, full ? kConsentStep : kFinalStep))
        native->markFirst();
    if (full) {
        addChained<DataCollectionConsentStep>(*this, kConsentStep, kTitleResetStep);
        addChained<ResetPlatformRedirectionStep>(*this, kTitleResetStep, kPlayFabLoginStep);
        addChained<Kiv::Platform::GameCenterIdLoginStep>(*this, kPlayFabLoginStep, kClientConnStep);
        addChained<Kiv::Platform::ClientConnStep>(*this, kClientConnStep, kPingBeaconsStep);
        addChained<RequestPingBeaconsStep>(*this, kPingBeaconsStep, kStartSessionStep);
        addChained<Kiv::Platform::StartSessionStep>(*this, kStartSessionStep, kFinalStep);
    }
    if (AuthStep* final = addChained<Kiv::Platform::SetAuthenticatedStep>(*this, kFinalStep, -1))
        final->markFinal();
}

void ClientAuthenticator::onFinished(int32_t)
{
    const PlatformProperty* working = workingProperties();
    if (!working || !working->isContainer())
        return;
    const PlatformProperty* entity = PlatformProperty::findMember(working, "provider_entity");
    if (entity && entity->mKind == Kiv::Platform::kPropertyString)
        mSessionInfo.mProviderEntity = PlatformProperty::stringOf(entity);
}

void DataCollectionConsentStep::run(PlatformProperty*)
{
    ConsentModel::reload(ConsentModel::DataCollection);
    StateCounterRecord record;
    ConsentModel::getState(ConsentModel::DataCollection, record);
    if (record.mState == 1) {
        goToNext();
        return;
    }
    // onStart leaves this index at -1, so in the full flow a state other than 1, such as 0, ends
    // in fail below.
    if (mNextWithoutConsent >= 0) {
        if (flow())
            flow()->goTo(mNextWithoutConsent);
        return;
    }
    KIV_LOG(Kiv::Base::kLogInfo, "[ClientAuthenticator] No data-collection consent (state %d): no online sign-in",
            int(record.mState));
    fail(kFailureMessage, kFailureCode, 0);
}

void ResetPlatformRedirectionStep::run(PlatformProperty*)
{
    if (Kiv::Platform::PlayFab::isAvailable()) {
        const std::string titleId = getPlayFabTitleId();
        if (!titleId.empty())
            Kiv::Platform::PlayFab::setTitleId(titleId);
    }
    goToNext();
}

RequestPingBeaconsStep::RequestPingBeaconsStep()
{
    if (Kiv::Platform::PlayFab::isAvailable())
        Kiv::Platform::PlayFab::addListener(this);
}

RequestPingBeaconsStep::~RequestPingBeaconsStep()
{
    if (Kiv::Platform::PlayFab::isAvailable())
        Kiv::Platform::PlayFab::removeListener(this);
}

void RequestPingBeaconsStep::run(PlatformProperty*)
{
    if (!Kiv::Platform::PlayFab::isAvailable()) {
        // Nobody would answer: the flow would wait for ever.
        fail("PlayFab is not available", "service_unavailable", 0);
        return;
    }
    // The step stays current after this returns; onQosServers or onQosServersFailed ends it.
    Kiv::Platform::PlayFab::listQosServers();
}

void RequestPingBeaconsStep::onQosServers(const Kiv::Platform::PlayFabQosServers& servers)
{
    // The step listens from construction to destruction, so an answer can arrive while it is not
    // running. Null properties mark that case, and the list is dropped before the probe is
    // touched.
    if (!properties())
        return;
    ClientNetworkPing::clearHosts();
    KIV_LOG(Kiv::Base::kLogDebug, "PING REGIONS:");
    for (const auto& [region, url] : servers) {
        KIV_LOG(Kiv::Base::kLogDebug, "%s\t\t%s", region.c_str(), url.c_str());
        ClientNetworkPing::addHost(url.c_str(), kPingPort, region.c_str());
    }
    // Running and paused are tested separately, since a probe that already runs may still be
    // paused.
    if (!ClientNetworkPing::isRunning())
        ClientNetworkPing::start(kPingIntervalMs);
    if (ClientNetworkPing::isPaused())
        ClientNetworkPing::setPaused(false);
    goToNext();
}

void RequestPingBeaconsStep::onQosServersFailed(const Kiv::Platform::PlatformError& error)
{
    if (!properties())
        return;
    fail(error.mMessage.c_str(), error.mCode.c_str(), error.mErrorCode);
}

} // namespace Kiv::Solvane
