/*
 * Ties names to code for the run: component types go into the registry passed in, and the game
 * view's button handlers into the engine's shared click table. A name can be resolved only after
 * this has run.
 */
#include "run/RunComponents.h"

#include "engine/ui/ClickHandlers.h"
#include "run/AutoPlayer.h"
#include "run/CustomGravity.h"
#include "run/LevelStep.h"
#include "run/MultiReward.h"
#include "run/Pencil.h"
#include "run/PencilBody.h"
#include "run/PencilCut.h"
#include "run/PencilMoveLeftRight.h"
#include "run/PencilMoveUpDown.h"
#include "run/RunOutcome.h"
#include "run/ScrivelCameraFlow.h"
#include "run/ScrivelGameView.h"
#include "run/ScrivelItemRotate.h"
#include "run/ScrivelLevelComponent.h"
#include "run/Step.h"
#include "run/Success.h"

namespace scrivel {

void RegisterRunComponents(engine::ComponentRegistry& r) {
    // The strings are lookup keys, independent of the C++ names. Renaming a class need not touch
    // its key, while changing a key cuts off any data that still uses the old one. A new run
    // component needs its own line here to be found by name.
    r.Register<ScrivelGameView>("ScrivelGameView");
    r.Register<ScrivelLevelComponent>("ScrivelLevelComponent");
    r.Register<Pencil>("Pencil");
    r.Register<PencilBody>("PencilBody");
    r.Register<PencilCut>("PencilCut");
    r.Register<Success>("Success");
    r.Register<Step>("Step");
    r.Register<MultiReward>("MultiReward");
    r.Register<LevelStep>("LevelStep");
    r.Register<PencilMoveLeftRight>("PencilMoveLeftRight");
    r.Register<PencilMoveUpDown>("PencilMoveUpDown");
    r.Register<ScrivelItemRotate>("ScrivelItemRotate");
    r.Register<CustomGravity>("CustomGravity");
    r.Register<ScrivelCameraFlow>("ScrivelCameraFlow");
    r.Register<RunOutcome>("RunOutcome");
    r.Register<AutoPlayer>("AutoPlayer");

    using V = ScrivelGameView;
    // These do not go into `r`. A member pointer carries no object, so the view to call has to be
    // found when the click arrives.
    engine::ClickHandlers::Register("ScrivelGameView.OnStartClicked", &V::OnStartClicked);
    engine::ClickHandlers::Register("ScrivelGameView.OnSettingClicked", &V::OnSettingClicked);
    engine::ClickHandlers::Register("ScrivelGameView.OnClearClicked", &V::OnClearClicked);
    engine::ClickHandlers::Register("ScrivelGameView.OnAudioClicked", &V::OnAudioClicked);
    engine::ClickHandlers::Register("ScrivelGameView.OnVibrateClicked", &V::OnVibrateClicked);
    engine::ClickHandlers::Register("ScrivelGameView.OnSkinClicked", &V::OnSkinClicked);
    engine::ClickHandlers::Register("ScrivelGameView.OnPauseClicked", &V::OnPauseClicked);
    engine::ClickHandlers::Register("ScrivelGameView.OnSkipClicked", &V::OnSkipClicked);
}

}  // namespace scrivel
