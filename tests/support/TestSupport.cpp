#include "TestSupport.h"

#include <cstdlib>
#include <random>

namespace testing_support {
namespace fs = std::filesystem;

TempDir::TempDir() {
    std::random_device rd;
    for (int i = 0; i < 100; ++i) {
        fs::path p = fs::temp_directory_path() / ("scrivel-test-" + std::to_string(rd()));
        std::error_code ec;
        if (fs::create_directory(p, ec)) {
            path_ = p;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string ResourceRoot() {
    if (const char* env = std::getenv("SCRIVEL_RESOURCES")) return env;
    return std::string(SCRIVEL_SOURCE_DIR) + "/resources";
}

EngineFixture::EngineFixture(engine::Settings settings) {
    engine::EngineOptions o;
    o.dataDir = data_.str();
    o.resourceRoot = ResourceRoot();
    o.headless = true;
    o.openLogFile = false;
    engine_ = std::make_unique<engine::Engine>(o, std::move(settings));
}

EngineFixture::~EngineFixture() {
    engine_.reset();
}

}  // namespace testing_support
