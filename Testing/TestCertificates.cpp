/*
 * Builds a small certificate chain by writing one openssl config and then running four shell
 * commands that share it, each leaving its files in the caller's folder for the path getters to
 * name.
 */
#include "Testing/TestCertificates.h"

#include <sys/wait.h>

#include <cstdlib>

namespace Kiv::Testing {

namespace {

int run(const std::string& command)
{
    const int status = std::system(command.c_str());
    // A command that exits with 1 gives 1; one ended by a signal, or a shell that could not be
    // started, gives -1, so only 0 means success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

bool TestCertificates::make()
{
    // The CN here is a placeholder: each request's -subj replaces it.
    if (!mDir.write("req.cnf", "[req]\ndistinguished_name = dn\nprompt = no\n[dn]\nCN = x\n"
                               "[ca]\nbasicConstraints = critical,CA:TRUE\nkeyUsage = critical,keyCertSign,cRLSign\n"
                               "[server]\nbasicConstraints = CA:FALSE\nsubjectAltName = DNS:localhost\n"))
        return false;
    // Paths are quoted for the shell; a TempDir path holds no quote.
    auto q = [this](const char* name) { return " '" + mDir.file(name) + "'"; };
    const std::string config = " -config" + q("req.cnf");
    const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    const std::string quiet = " >/dev/null 2>&1";
    // Order matters: the last step signs server.csr with the ca.pem and ca.key made earlier, and
    // && stops at the first failure. The server section goes in while signing, since the request
    // carries no extensions.
    return run("openssl req" + config + " -x509" + ec + " -keyout" + q("ca.key") + " -out" + q("ca.pem") +
               " -days 2 -subj /CN=KivTestCA -extensions ca" + quiet) == 0 &&
           run("openssl req" + config + " -x509" + ec + " -keyout" + q("other.key") + " -out" + q("other.pem") +
               " -days 2 -subj /CN=OtherCA -extensions ca" + quiet) == 0 &&
           run("openssl req" + config + " -new" + ec + " -keyout" + q("server.key") + " -out" + q("server.csr") +
               " -subj /CN=localhost" + quiet) == 0 &&
           run("openssl x509 -req -in" + q("server.csr") + " -CA" + q("ca.pem") + " -CAkey" + q("ca.key") +
               " -set_serial 2 -days 2 -out" + q("server.pem") + " -extfile" + q("req.cnf") +
               " -extensions server" + quiet) == 0;
}

} // namespace Kiv::Testing
