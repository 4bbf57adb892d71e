#pragma once
#include <string>

#include "app/SceneSingleton.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace scrivel {

class ScrivelStoreComponent;

// The bot's economy, beside the run bot (--autoplay): a careful player who claims the daily bonus
// (for a video on even days of the calendar), buys the cheapest upgrade it can pay from level 6,
// unlocks a random skin when it holds 500 diamonds more than that upgrade costs (on the store page
// with the most skins still locked), opens every chest of the key box and spins the wheel when it
// comes. It presses through the input, as a finger would, and logs one line per choice.
class EconomyBot : public SceneSingleton<EconomyBot> {
public:
    static void StartIfAsked();
    void Update() override;

    // The cheapest price among the upgrades not yet at their last level; 0 when all are.
    static int CheapestUpgradeCost();

private:
    void OnStartScreen();
    void HandleDaily();
    void HandleChests();
    void HandleWheel();
    void HandleStore(ScrivelStoreComponent& store);
    bool Press(const std::string& path, const std::string& why);
    void Swipe(float fromX, float toX);
    void Say(const std::string& line);

    engine::Ref<engine::GameObject> dialog_;
    float dialogFor_ = 0.0f;
    float sincePress_ = 10.0f;
    int stage_ = 0;
    engine::ObjectId startChecked_;
    engine::ObjectId spunAgain_;  // the wheel given its second spin
    // The chest room where three more keys were last asked for, and how many chests were open then.
    engine::ObjectId keysAskedIn_;
    int keysAskedAtOpened_ = -1;
    // With the setting "autoplay.economy" off the bot only closes the economy's views, taking
    // nothing (so a run's diamonds are its result claims alone).
    bool spend_ = true;
    // A swipe in progress: its finger moves a step a frame.
    int swipeLeft_ = 0;
    float swipeX_ = 0.0f, swipeStep_ = 0.0f;
};

}  // namespace scrivel
