#pragma once
// The setting every web transfer of the program receives.

namespace Kiv::Base {

// Configures a libcurl easy handle (a CURL*) to verify the server's
// certificate chain and to require that the certificate matches the host
// name; when the environment names KIV_CA_FILE, that file's certificates are
// the ones trusted. False for a null handle or when libcurl refuses an
// option.
bool secureTransfer(void* curlEasyHandle);

} // namespace Kiv::Base
