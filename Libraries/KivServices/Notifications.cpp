/*
 * Guards the string member against construction from a null identifier pointer.
 */
#include "KivServices/Notifications.h"

namespace Kiv::Services {

LocalNotificationRequest::LocalNotificationRequest(const char* identifier) : mIdentifier(identifier ? identifier : "")
{
}

} // namespace Kiv::Services
