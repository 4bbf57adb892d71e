#include "engine/core/Log.h"

int main() {
    engine::Log::Info("scrivel starting");
    return 0;
}
