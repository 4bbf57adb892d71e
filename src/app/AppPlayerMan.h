#pragma once
#include <string>

#include "app/AppConstant.h"
#include "app/AppName.h"
#include "app/AppPlayerInfo.h"
#include "app/SceneSingleton.h"

namespace scrivel {

// Holds the framework record and writes it whole after every change.
class AppPlayerMan : public SceneSingleton<AppPlayerMan> {
public:
    static inline const std::string PLAYER_KEY = AppConstant::AppPlayerKey;

    bool inited = false;
    AppPlayerInfo player;

    // Loads the record once; an empty or unreadable one starts afresh.
    void InitData();
    // Counts a selection of `name` (nothing for None) and stores the record.
    void SetPlayed(AppName name);
    void FlushToStorage();
    // While held, changes stay in memory; releasing writes the record once if it changed. The
    // boot holds it until the tables are known good, so a broken install writes nothing.
    void HoldWrites();
    void ReleaseWrites();

private:
    bool held_ = false;
    bool dirty_ = false;
};

}  // namespace scrivel
