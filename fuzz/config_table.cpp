// One config table (TABLE: 0 levels, 1 skins, 2 wheel, 3 daily bonus, 4 upgrades), read as the
// game reads it: the outside-JSON reader, then the table's own reader.
#include <string>
#include <vector>

#include "config/ConfigReader.h"
#include "engine/core/Log.h"
#include "engine/core/SafeJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetEcho(false);
    std::string error;
    const auto j = engine::SafeJson::Parse<scrivel::ConfigReader::Json>(
        std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!j) return 0;
#if TABLE == 0
    std::vector<scrivel::LevelConfig> rows;
#elif TABLE == 1
    std::vector<scrivel::SkinConfig> rows;
#elif TABLE == 2
    std::vector<scrivel::RewardConfig> rows;
#elif TABLE == 3
    std::vector<scrivel::DailyBonusConfig> rows;
#else
    scrivel::UpgradeConfig rows;
#endif
    scrivel::ConfigReader::Read(*j, rows);
    return 0;
}
