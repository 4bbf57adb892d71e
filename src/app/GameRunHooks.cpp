/*
 * Answers the run's questions by forwarding them to the player, config and game singletons and to
 * the engine's localization table, keeping no state of its own. Upgrade types cross this interface
 * as plain ints and are cast to UpgradeType here. ShowResult is the one method that adds a step:
 * it pays out a win before the base class takes over.
 */
#include "app/GameRunHooks.h"

#include "app/GameMan.h"
#include "config/ConfigMan.h"
#include "engine/core/Engine.h"
#include "player/PlayerMan.h"

namespace scrivel {

int GameRunHooks::GetLevel() {
    return PlayerMan::Instance()->GetLevel();
}
void GameRunHooks::SetLevel(int level) {
    PlayerMan::Instance()->SetLevel(level);
}
int GameRunHooks::GetUpgradeCount(int type) {
    return PlayerMan::Instance()->GetUpgradeCount(static_cast<UpgradeType>(type));
}
int GameRunHooks::GetCurrentSkinId() {
    return PlayerMan::Instance()->GetCurrentSkinId();
}
void GameRunHooks::SetSkinGuided() {
    PlayerMan::Instance()->SetSkinGuided();
}
int GameRunHooks::GetDiamonds() {
    return PlayerMan::Instance()->GetDiamonds();
}

RunLevelConfig GameRunHooks::GetLevelConfig(int level) {
    RunLevelConfig c;
    // Only the id is copied; the other fields of RunLevelConfig, if it has them, keep their
    // defaults.
    c.id = ConfigMan::Instance()->GetLevelConfig(level).id;
    return c;
}

int GameRunHooks::GetMaxLevel() {
    return ConfigMan::Instance()->GetMaxLevel();
}
float GameRunHooks::GetUpgrade(int type, int count) {
    return ConfigMan::Instance()->GetUpgrade(static_cast<UpgradeType>(type), count);
}
void GameRunHooks::ReloadABTest() {
    ConfigMan::Instance()->ReloadABTest();
}
bool GameRunHooks::NoneUpgradeGroup() {
    return GameMan::Instance()->NoneUpgradeGroup();
}
bool GameRunHooks::IsNewGroup() {
    return GameMan::Instance()->IsNewGroup();
}
std::string GameRunHooks::Term(const std::string& key) {
    return engine::Engine::Get().localization().GetTerm(key);
}

void GameRunHooks::ShowResult(bool win, int levelId, int gold, float multi,
                              std::function<void(bool)> onRevive) {
    // The product is truncated, not rounded: 25 gold at 1.5 gives 37.5 and credits 37. A lost run
    // credits nothing.
    if (win && gold > 0) PlayerMan::Instance()->AddDiamonds(static_cast<int>(gold * multi), "level_win");
    RunHooks::ShowResult(win, levelId, gold, multi, std::move(onRevive));
}

}  // namespace scrivel
