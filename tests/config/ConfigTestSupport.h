#pragma once
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "../support/TestSupport.h"
#include "config/ConfigMan.h"
#include "player/PlayerMan.h"

namespace config_test {

using Json = nlohmann::ordered_json;

// A headless engine with the player record loaded, as at game start before the tables.
struct GameStart {
    testing_support::EngineFixture fx;
    GameStart() { scrivel::PlayerMan::Instance()->InitData(); }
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
