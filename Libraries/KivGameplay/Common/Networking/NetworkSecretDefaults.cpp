// The built-in secrets of online play, used when the start-up settings do not
// name their own. The game server ships the same defaults; a deployment that
// wants its own sets all three in [Network] on both ends.
#include "KivGameplay/Common/Networking/NetworkSecretDefaults.h"

namespace Kiv::Gameplay {

const char kDefaultKeyConstant[] =
    "A39B83AD366A84D24B84C291089B72445F3658277FE260E5D57F7E6D74653289"
    "69D8D457931A1669E8A6CFBE76ED004E010D78226E9E30F21A30DA418ABACC34";
const char kDefaultSignatureConstant[] =
    "FA8E6ACD120C1D5092DF986A2F29599E84B53F0A0E773DDFD2049F491F55B4F0"
    "417C7DC5C389B00230C6E95BC2B2049857A9F56F340B47495B5C1355DAFCE124";
const char kDefaultKeySuffix[] = "62A267A3";

} // namespace Kiv::Gameplay
