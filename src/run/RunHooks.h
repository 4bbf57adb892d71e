#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class GameObject;
}

namespace scrivel {

// The level table row a run needs (only its id is used by the run).
struct RunLevelConfig {
    int id = 1;
};

// Everything the run asks of the rest of the game: the player record, the tables and groups,
// analytics, ads, dialogs, audio and vibration. The run calls only these; the game installs an
// implementation that forwards to its managers. The built-in one keeps a small record in memory,
// reaches analytics, ads, review and notifications through their managers, logs what the dialogs
// would do, and stands in for the result dialog by going on to the next run, so the loop from
// level to level plays on its own.
class RunHooks {
public:
    // Upgrade kinds, by their table value.
    static constexpr int kRewardCount = 1;
    static constexpr int kPencilAdd = 2;
    static constexpr int kPencilConsume = 3;
    // Ad places.
    static constexpr int kAdsPass = 1;

    using Params = std::vector<std::pair<std::string, std::string>>;

    virtual ~RunHooks() = default;
    static RunHooks& Get();
    // Installs the game's implementation; null puts the built-in one back.
    static void Set(std::unique_ptr<RunHooks> hooks);

    // Resource prefix of this title ("Scrivel/") and scene prefix ("Scrivel_").
    virtual std::string GamePrefix();
    virtual std::string ScenePrefix();

    // Resource path of a level's template.
    virtual std::string LevelTemplate(int id) {
        return GamePrefix() + "Prefabs/Levels/Level " + std::to_string(id);
    }

    // Player record.
    virtual int GetLevel() { return level_; }
    virtual void SetLevel(int level) { level_ = level; }
    virtual int GetUpgradeCount(int /*type*/) { return 0; }
    virtual int GetCurrentSkinId() { return 1; }
    virtual void SetSkinGuided() {}
    virtual int GetDiamonds() { return 0; }

    // Tables and groups.
    virtual RunLevelConfig GetLevelConfig(int level);
    // The id of the last level table row.
    virtual int GetMaxLevel();
    // The sum of the first `count` values of an upgrade.
    virtual float GetUpgrade(int /*type*/, int /*count*/) { return 0.0f; }
    virtual void ReloadABTest() {}
    virtual bool NoneUpgradeGroup() { return false; }
    virtual bool IsNewGroup() { return false; }
    virtual bool IsUnion();
    virtual std::string Term(const std::string& key) { return key; }
    // Lays out one upgrade widget of the start screen for an upgrade kind.
    virtual void InitUpgradeItem(engine::GameObject& /*widget*/, int /*type*/) {}

    // Services.
    virtual void TrackEvent(const std::string& name, const Params& params);
    virtual void AddResultCount() {}
    virtual void ShowBannerAd(const std::string& where);
    // False when no interstitial is shown now; otherwise `onEnd` runs when it closes.
    virtual bool ShowInterstitial(int place, std::function<void()> onEnd);
    virtual void ShowResult(bool win, int levelId, int gold, float multi, std::function<void(bool)> onRevive);
    virtual void ShowNotice(const std::string& text, std::function<void()> onYes);
    virtual bool HasDialog() { return false; }
    virtual void CloseAllDialogs() {}
    virtual void CheckAndShowRewardVideo(const std::string& rewardName, std::function<void(bool)> result);
    virtual bool LaunchAppReview();
    virtual void RegisterNotification();
    virtual void OpenSettings();
    virtual void OpenSkinStore();
    virtual void OpenDebug();
    // Deletes every stored preference.
    virtual void DeleteAllPrefs();

    // Audio and vibration.
    virtual void PlayEffect(const std::string& key, float pitch = 1.0f);
    virtual void Vibrate(const std::string& kind);
    virtual void VibrateShort();
    virtual void VibrateLong();
    virtual void ClearAllAudio();
    virtual bool IsEffectOn();
    virtual void SetEffectOn(bool on);
    virtual bool IsVibrateOn();
    virtual void SetVibrateOn(bool on);

    // Effects played since the hooks were installed (newest last); tests read them.
    const std::vector<std::string>& playedEffects() const { return played_; }

protected:
    int level_ = 1;
    int maxLevel_ = 0;
    std::vector<std::string> played_;
};

}  // namespace scrivel
