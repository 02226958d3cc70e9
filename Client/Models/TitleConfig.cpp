#include "Client/Models/TitleConfig.h"

#include "KivBase/Log/Log.h"
#include "KivPlatform2/BuildInfo.h"

#include <rapidjson/document.h>

#include <string>

namespace Kiv::Solvane {

namespace {

TitleConfig* gpTitleConfig = nullptr;

using Json = rapidjson::Value;

// The member of that name when it is an object; null otherwise.
const Json* objectMember(const Json& root, const std::string& name)
{
    const auto member = root.FindMember(rapidjson::StringRef(name.data(), name.size()));
    if (member == root.MemberEnd() || !member->value.IsObject())
        return nullptr;
    return &member->value;
}

// The versioned section's object: the build number's member, else the
// version text's, else "default"; null when none of them is an object.
const Json* versionedObject(const Json& root)
{
    if (const Json* byNumber = objectMember(root, std::to_string(Kiv::Platform::kClientDataVersion)))
        return byNumber;
    if (const Json* byVersion = objectMember(root, Kiv::Platform::kClientVersionText))
        return byVersion;
    return objectMember(root, "default");
}

int32_t intOf(const char* key)
{
    int32_t value = -1;
    if (const TitleConfig* config = TitleConfig::get())
        config->findInt(key, value);
    return value;
}

Kiv::Base::String textOf(const char* key)
{
    Kiv::Base::String value;
    if (const TitleConfig* config = TitleConfig::get())
        config->findText(key, value);
    return value;
}

} // namespace

TitleConfig::TitleConfig() { storeBuiltIns(); }

void TitleConfig::storeBuiltIns()
{
    mIntValues["ticketTimeout"] = 30;
    mTextValues["queueName"] = "krvo_mm_queue";
    mTextValues["gameMode"] = "*GameMode_Rogue_ChapterLoader*";
    mIntValues["gameSessionPollingFrequencyMs"] = 1000;
    mIntValues["ticketPollingFrequencyMs"] = 1500;
    // The help desk's account and token have no value of the client's own.
    mTextValues["e"] = "";
    mTextValues["t"] = "";
}

void TitleConfig::create()
{
    if (gpTitleConfig)
        return;
    gpTitleConfig = new TitleConfig();
    if (Kiv::Platform::PlayFab::isAvailable())
        Kiv::Platform::PlayFab::addListener(gpTitleConfig);
}

void TitleConfig::destroy()
{
    TitleConfig* config = gpTitleConfig;
    if (!config)
        return;
    config->mIntValues.clear();
    config->mTextValues.clear();
    config->mFlagValues.clear();
    if (Kiv::Platform::PlayFab::isAvailable())
        Kiv::Platform::PlayFab::removeListener(config);
    config->mLoadedCallbacks.clear();
    gpTitleConfig = nullptr;
    // The listener base also leaves a module it is still listed with.
    delete config;
}

TitleConfig* TitleConfig::get() { return gpTitleConfig; }

void TitleConfig::addLoadedCallback(const LoadedCallback& callback)
{
    TitleConfig* config = gpTitleConfig;
    if (!config || callback.isEmpty())
        return;
    config->mLoadedCallbacks.add(callback);
    if (config->mbLoaded)
        callback.invoke(config);
}

void TitleConfig::removeLoadedCallback(const LoadedCallback& callback)
{
    if (gpTitleConfig)
        gpTitleConfig->mLoadedCallbacks.remove(callback);
}

int32_t TitleConfig::getTicketTimeout() { return intOf("ticketTimeout"); }
int32_t TitleConfig::getGameSessionPollingFrequencyMs() { return intOf("gameSessionPollingFrequencyMs"); }
int32_t TitleConfig::getTicketPollingFrequencyMs() { return intOf("ticketPollingFrequencyMs"); }
Kiv::Base::String TitleConfig::getQueueName() { return textOf("queueName"); }
Kiv::Base::String TitleConfig::getHelpDeskAccount() { return textOf("e"); }
Kiv::Base::String TitleConfig::getHelpDeskToken() { return textOf("t"); }

bool TitleConfig::findInt(const Kiv::Base::String& key, int32_t& out) const
{
    const auto found = mIntValues.find(key);
    if (found == mIntValues.end())
        return false;
    out = found->second;
    return true;
}

bool TitleConfig::findText(const Kiv::Base::String& key, Kiv::Base::String& out) const
{
    const auto found = mTextValues.find(key);
    if (found == mTextValues.end())
        return false;
    out = found->second;
    return true;
}

bool TitleConfig::findFlag(const Kiv::Base::String& key, bool& out) const
{
    const auto found = mFlagValues.find(key);
    if (found == mFlagValues.end())
        return false;
    out = found->second;
    return true;
}

void TitleConfig::onLoginSucceeded(const Kiv::Platform::PlayFabLoginResult& result)
{
    if (result.mpTitleData)
        readTitleData(result.mpTitleData->mValues);
    mbLoaded = true;
    mLoadedCallbacks.invokeAll(this);
}

void TitleConfig::readTitleData(const std::map<Kiv::Base::String, Kiv::Base::String>& titleData)
{
    static const struct {
        const char* mpName;
        bool mbVersioned;
    } kSections[] = {{kMatchmakingSection, true}, {kNetworkSection, false}, {kReportSection, false}};
    for (const auto& section : kSections) {
        const auto entry = titleData.find(section.mpName);
        if (entry == titleData.end())
            continue;
        const Kiv::Base::String& text = entry->second;
        rapidjson::Document document;
        // Iterative: the depth of the text costs no stack.
        document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
        if (document.HasParseError() || !document.IsObject()) {
            KIV_LOG(Kiv::Base::kLogWarning, "TitleConfig: section %s is no JSON object, skipped", section.mpName);
            continue;
        }
        const Json* chosen = section.mbVersioned ? versionedObject(document) : &document;
        if (!chosen) {
            KIV_LOG(Kiv::Base::kLogInfo, "TitleConfig: section %s has nothing for this build", section.mpName);
            continue;
        }
        for (auto member = chosen->MemberBegin(); member != chosen->MemberEnd(); ++member) {
            const Kiv::Base::String key(member->name.GetString(), member->name.GetStringLength());
            const Json& value = member->value;
            if (value.IsBool())
                mFlagValues[key] = value.GetBool();
            else if (value.IsString())
                mTextValues[key] = Kiv::Base::String(value.GetString(), value.GetStringLength());
            else if (value.IsInt())
                mIntValues[key] = value.GetInt();
        }
    }
}

} // namespace Kiv::Solvane
