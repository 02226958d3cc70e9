#pragma once
// Certificates made at test time with openssl in a folder of the caller's:
// a test CA, a second CA nobody trusts, and a server certificate for the
// name "localhost" issued by the test CA.
#include "Testing/TempDir.h"

#include <string>

namespace Kiv::Testing {

class TestCertificates {
public:
    explicit TestCertificates(const TempDir& dir) : mDir(dir) {}

    // Runs openssl; false when any step failed.
    bool make();
    std::string caFile() const { return mDir.file("ca.pem"); }
    std::string otherCaFile() const { return mDir.file("other.pem"); }
    std::string serverCertificate() const { return mDir.file("server.pem"); }
    std::string serverKey() const { return mDir.file("server.key"); }

private:
    const TempDir& mDir;
};

} // namespace Kiv::Testing
