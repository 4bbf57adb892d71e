#pragma once
#include <string>

#include "app/SceneSingleton.h"

namespace scrivel {

// System share sheet, e-mail and the store page.
class ShareManager : public SceneSingleton<ShareManager> {
public:
    void Share(const std::string& fileName, const std::string& message);
    void SendEmail(const std::string& address, const std::string& title, const std::string& body);
    void OpenMarket(const std::string& packageName);
};

}  // namespace scrivel
