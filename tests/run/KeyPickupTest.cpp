// The chest key of a level: taken once by the pencil, never again on a replay.
#include "RunTestSupport.h"
#include "economy/ScrivelKeyItem.h"

namespace run_test {
namespace {

TEST_F(RunFixture, APencilTakesALevelsKeyOnceAndAReplayShowsNone) {
    Build(3);
    StartRun();
    GameObject* key = Piece("Key", {0, 0.4f, 2});
    auto* item = key->AddComponent<scrivel::ScrivelKeyItem>();
    const engine::Ref<GameObject> keyRef(key);
    Frames(1);
    // Anything but the pencil passes through.
    item->OnTriggerEnter(ContactWith(Piece("Obstacle", {0, 0, 5})));
    EXPECT_EQ(Player().player.currentKeyCount, 0);
    item->OnTriggerEnter(ContactWith(body));  // a part of the pencil
    item->OnTriggerEnter(ContactWith(player));
    EXPECT_EQ(Player().player.currentKeyCount, 1);
    EXPECT_TRUE(Player().IsKeyColledted(3));
    Frames(1);
    EXPECT_FALSE(keyRef.get());

    // The same level again: its key is gone before the run starts.
    const engine::Ref<GameObject> again(Piece("Key", {0, 0.4f, 2}));
    again->AddComponent<scrivel::ScrivelKeyItem>();
    Frames(2);
    EXPECT_FALSE(again.get());
    EXPECT_EQ(Player().player.currentKeyCount, 1);
}

}  // namespace
}  // namespace run_test
