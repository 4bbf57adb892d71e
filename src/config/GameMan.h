#pragma once
#include <string>

#include "app/SceneSingleton.h"

namespace scrivel {

// The game's rules that span the record and the tables.
class GameMan : public SceneSingleton<GameMan> {
public:
    // ---- A/B group -------------------------------------------------------------------------
    // The remote configuration places a player in a group once; the group picks the upgrade table
    // and the difficulty ramp of the runs.

    static inline const std::string UPGRADE_GROUP_KEY = "upgrade_data";

    // Groups "b" and "c": the new upgrade tables and the gentler level ramp.
    bool IsNewGroup() const;
    // Group "d": no upgrades and no level ramp.
    bool NoneUpgradeGroup() const;
    // For a player without a group: read the group now and whenever the remote values arrive.
    void RegisterRemoteConfig();
    // Reads the group from the remote configuration and, when there is one, stores it and loads
    // its upgrade table.
    void FlushGroup();

    // ---- Run outcome -----------------------------------------------------------------------
};

}  // namespace scrivel
