/*
 * Keeps posted tickets in memory for later inspection. The constructor works out the one
 * Authorization value it accepts and registers a route that compares each request with it, then
 * stores or counts the request under the mutex the accessors also take.
 */
#include "Tools/kivbackend/HelpDesk.h"

#include <openssl/evp.h>

#include <utility>

namespace Kiv::Backend {

namespace {

std::string basicAuthorization(const std::string& email, const std::string& token)
{
    const std::string credentials = email + "/token:" + token;
    // Base64 turns each started group of three bytes into four characters, and EVP_EncodeBlock
    // adds a terminating NUL. Ten bytes need 4 * 4 + 1 = 17, and the resize below cuts that to 16.
    std::string encoded(4 * ((credentials.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                       reinterpret_cast<const unsigned char*>(credentials.data()),
                                       int(credentials.size()));
    encoded.resize(size_t(length));
    return "Basic " + encoded;
}

} // namespace

HelpDesk::HelpDesk(FakeBackend& backend, std::string root, std::string email, std::string token)
    : mBackend(backend), mRoot(std::move(root)), mExpected(basicAuthorization(email, token))
{
    // Uses mRoot, since root has been moved from.
    mBackend.addRoute("POST", mRoot + "/api/v2/tickets", [this](const Exchange& exchange, Answer& answer) {
        std::lock_guard<std::mutex> lock(mMutex);
        if (exchange.header("Authorization") != mExpected) {
            ++mRefused;
            answer.mStatus = 401;
            answer.mBody = "{\"error\":\"Couldn't authenticate you\"}";
            return;
        }
        mTickets.push_back({exchange.mBody, exchange.header("Content-Type")});
        answer.mStatus = 201;
        // The size after the push serves as the id, so ids start at 1.
        answer.mBody = "{\"ticket\":{\"id\":" + std::to_string(mTickets.size()) + "}}";
    });
}

std::string HelpDesk::baseUrl() const { return mBackend.httpsUrl(mRoot + "/"); }

std::vector<HelpDesk::Ticket> HelpDesk::tickets() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mTickets;
}

size_t HelpDesk::refusedCount() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mRefused;
}

} // namespace Kiv::Backend
