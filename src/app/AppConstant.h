#pragma once
#include <string>

namespace scrivel {

// Framework-wide values. The three title strings follow the selected title (AppsMan::SelectApp);
// until then they hold title 0's values. The intervals change when the server configuration says so.
struct AppConstant {
    static inline std::string GamePrefix = "Inkwell/";
    static inline std::string ScenePrefix = "Inkwell_";
    static inline std::string CurrentGameName = "Inkwell";

    // Setting keys and the values used when the settings do not name them.
    static constexpr const char* kConfigUrlSetting = "server.configUrl";
    static constexpr const char* kFeedbackEmailSetting = "feedbackEmail";
    static constexpr const char* kDefaultConfigUrl = "https://config.scrivel.example/union/config.json";
    static constexpr const char* kDefaultFeedbackEmail = "feedback@scrivel.example";

    // Where the server configuration is fetched from, and where feedback mail goes; both are
    // deployment settings read by LoadSettings().
    static inline std::string UnionAdsUrl = kDefaultConfigUrl;
    static inline std::string FeedBackEmail = kDefaultFeedbackEmail;

    static constexpr const char* GameHide = "GameHide";
    static constexpr const char* GameShow = "GameShow";

    static inline int DefaultAdsInterval = 30;
    static inline int LongAdsInterval = 50;

    // One player-record key per title; title 10 keeps no record of its own.
    static inline const std::string InkwellPlayerKey = "inkwell_player_key";
    static inline const std::string BrushlinePlayerKey = "brushline_player_key";
    static inline const std::string FoldwingPlayerKey = "foldwing_player_key";
    static inline const std::string CrayonfallPlayerKey = "crayonfall_player_key";
    static inline const std::string WhittlePlayerKey = "whittle_player_key";
    static inline const std::string SmudgePlayerKey = "smudge_player_key";
    static inline const std::string QuillquestPlayerKey = "quillquest_player_key";
    static inline const std::string ChalkdashPlayerKey = "chalkdash_player_key";
    static inline const std::string StencilPlayerKey = "stencil_player_key";
    static inline const std::string RulerstackPlayerKey = "rulerstack_player_key";
    static inline const std::string GlowmarkPlayerKey = "glowmark_player_key";
    static inline const std::string StapletonPlayerKey = "stapleton_player_key";
    static inline const std::string GluepopPlayerKey = "gluepop_player_key";
    static inline const std::string SnipsnapPlayerKey = "snipsnap_player_key";
    static inline const std::string ScrivelPlayerKey = "scrivel_player_key";
    static inline const std::string MarginsPlayerKey = "margins_player_key";
    static inline const std::string OrigamoPlayerKey = "origamo_player_key";
    static inline const std::string PastelloPlayerKey = "pastello_player_key";
    static inline const std::string GraphitoPlayerKey = "graphito_player_key";
    static inline const std::string BlotterPlayerKey = "blotter_player_key";

    static inline const std::string AppPlayerKey = "app_player_key";

    static constexpr const char* UpdateSkin = "UpdateSkin";
    static inline std::string DialogPoped = "DialogPoped";
    static inline std::string DialogClosed = "DialogClosed";

    static inline bool IsUnion = false;
    static inline bool NoUnion = false;

    static inline float LeftRightMoveOffset = 5.0f;

    // Reads UnionAdsUrl and FeedBackEmail from the engine's settings.
    static void LoadSettings();
};

}  // namespace scrivel
