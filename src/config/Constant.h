/*
 * Holds compile-time values: weighted number ranges, popup and daily bonus limits, and the event
 * names used as dispatcher keys. The dispatcher matches names by their exact text, so both sides
 * should take them from here.
 */
#pragma once
#include <array>

namespace scrivel {

// Fixed values of the game.
struct Constant {
    // Weighted tables: rows of (min, max, weight), both ends included, weights adding up to 100.
    static constexpr std::array<std::array<int, 3>, 4> MultiClaimPossibility{{
        {2, 2, 30},
        {3, 3, 30},
        {4, 4, 30},
        {5, 5, 10},
    }};
    // Lowest min and highest max of the rows above, to be kept in step when a row changes. Their
    // weights are 30 + 30 + 30 + 10 = 100.
    static constexpr std::array<int, 2> MultiClaimRange{2, 5};
    static constexpr std::array<std::array<int, 3>, 6> MultiDiamondsPossibility{{
        {100, 150, 5},
        {150, 200, 25},
        {200, 250, 35},
        {250, 300, 20},
        {300, 400, 10},
        {400, 500, 5},
    }};
    // Spans the rows above in the same way. Neighbouring rows share a bound, so 150 lies in both
    // the first and the second.
    static constexpr std::array<int, 2> MultiDiamondsRange{100, 500};

    static constexpr int PopupLevelLimit = 0;
    static constexpr int PopupResetLimit = 10;
    static constexpr int MaxPopCount = 6;
    static constexpr int DailyBonusOpenLevel = 2;

    // Event names of the dispatcher.
    static constexpr const char* UpdateSkin = "UpdateSkin";
    static constexpr const char* UpdateDiamonds = "UpdateDiamonds";
    static constexpr const char* UpdateItem = "UpdateItem";
    static constexpr const char* OpenKeyBox = "OpenKeyBox";
    static constexpr const char* GameHide = "GameHide";
    static constexpr const char* GameShow = "GameShow";
    static constexpr const char* DialogPoped = "DialogPoped";
    static constexpr const char* DialogClosed = "DialogClosed";
    // Declared names nothing dispatches.
    static constexpr const char* LevelUpdate = "LevelUpdate";
    static constexpr const char* PlayerTriggerBox = "PlayerTriggerBox";
    static constexpr const char* PlayerTriggerItem = "PlayerTriggerItem";
};

}  // namespace scrivel
