#pragma once
// The help desk on a FakeBackend: POST "<root>/api/v2/tickets" with the
// account's basic authentication ("<e-mail>/token:<token>" in base64) keeps
// the ticket body and answers 201; any other authorization answers 401 and
// keeps nothing.
#include "Tools/kivbackend/FakeBackend.h"

#include <mutex>
#include <string>
#include <vector>

namespace Kiv::Backend {

class HelpDesk {
public:
    struct Ticket {
        std::string mBody;
        std::string mContentType;
    };

    // root begins with "/" or is empty.
    HelpDesk(FakeBackend& backend, std::string root, std::string email, std::string token);

    // backend.httpsUrl(root + "/"): the help desk's base URL over TLS.
    std::string baseUrl() const;

    std::vector<Ticket> tickets() const;
    // Requests refused for their authorization.
    size_t refusedCount() const;

private:
    FakeBackend& mBackend;
    std::string mRoot;
    std::string mExpected;
    mutable std::mutex mMutex;
    std::vector<Ticket> mTickets;
    size_t mRefused = 0;
};

} // namespace Kiv::Backend
