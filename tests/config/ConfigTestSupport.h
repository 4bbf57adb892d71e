#pragma once
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "../support/TestSupport.h"
#include "app/AppConstant.h"
#include "app/AppsMan.h"
#include "app/BootServices.h"
#include "config/ConfigMan.h"
#include "platform/DesktopSdk.h"
#include "platform/SdkSystem.h"
#include "player/PlayerMan.h"

namespace config_test {

using Json = nlohmann::ordered_json;

// A headless engine of this title with the desktop SDK (answering from `settings`) and the player
// record loaded, as at game start before the tables.
struct GameStart {
    testing_support::EngineFixture fx;
    scrivel::DesktopSdk* sdk = nullptr;
    explicit GameStart(engine::Settings settings = engine::Settings(), const std::string& storedRecord = "")
        : fx(std::move(settings)) {
        auto desktop = std::make_unique<scrivel::DesktopSdk>(fx.engine().settings());
        sdk = desktop.get();
        fx.engine().AddSystem<scrivel::SdkSystem>(std::move(desktop));
        // The title selection of the entry scene: prefixes of this title (after the SDK is in place,
        // since the bridge takes it once).
        scrivel::AppsMan::Instance()->SelectApp(scrivel::AppName::Scrivel);
        scrivel::BootServices::CreateNativeCallBack(fx.engine().world());
        if (!storedRecord.empty())
            fx.engine().prefs().SetString(scrivel::PlayerMan::PLAYER_KEY, storedRecord);
        scrivel::PlayerMan::Instance()->InitData();
    }
    scrivel::ConfigMan& cm() { return *scrivel::ConfigMan::Instance(); }
    scrivel::PlayerMan& pm() { return *scrivel::PlayerMan::Instance(); }
};

// A private copy of the shipped tables, to damage one at a time.
class TableCopy {
public:
    TableCopy() {
        std::filesystem::create_directories(config());
        for (const auto& e :
             std::filesystem::directory_iterator(testing_support::ResourceRoot() + "/Scrivel/Config"))
            std::filesystem::copy_file(e.path(), config() / e.path().filename());
    }
    std::string root() const { return dir_.str(); }
    std::filesystem::path config() const { return dir_.path() / "Scrivel" / "Config"; }
    std::string Text(const std::string& file) const {
        std::ifstream in(config() / file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void Write(const std::string& file, const std::string& text) const {
        std::ofstream(config() / file) << text;
    }
    Json Read(const std::string& file) const { return Json::parse(Text(file)); }
    void Write(const std::string& file, const Json& j) const { Write(file, j.dump(1)); }
    void Remove(const std::string& file) const { std::filesystem::remove(config() / file); }

private:
    testing_support::TempDir dir_;
};

}  // namespace config_test
