/*
 * Turns each request to share, mail or open a store page into one static call by name through
 * AndroidUtils, with the strings in a fixed order and no result returned.
 */
#include "platform/ShareManager.h"

#include "platform/AndroidUtils.h"

namespace scrivel {

void ShareManager::Share(const std::string& fileName, const std::string& message) {
    AndroidUtils::Instance()->CallStatic("systemShare", {fileName, message});
}

void ShareManager::SendEmail(const std::string& address, const std::string& title, const std::string& body) {
    AndroidUtils::Instance()->CallStatic("sendEmail", {address, title, body});
}

void ShareManager::OpenMarket(const std::string& packageName) {
    AndroidUtils::Instance()->CallStatic("openApplicationMarket", {packageName});
}

}  // namespace scrivel
