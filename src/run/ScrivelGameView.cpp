/*
 * Runs one level from the start screen through play, loss, revive and win. Start builds the level
 * and the screen, after which Update acts by gameStep: a drag starts the run and then steers,
 * while each frame carries the player forward and wears the pencil body down. A body worn to
 * nothing loses the run during Start but completes the win during PreWin, so the same shrinking
 * code leads to both endings. Results go to RunOutcome, which records them and loads the next
 * scene. Dialog and ad callbacks hold a Ref to the view, since the scene may be gone when they
 * fire.
 */
#include "run/ScrivelGameView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/AppConstant.h"
#include "app/TTEventDispatcher.h"
#include "config/ConfigMan.h"
#include "config/GameMan.h"
#include "economy/StoreMan.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldBinder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Tweens.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderResources.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "platform/AdsManager.h"
#include "platform/AudioPlayer.h"
#include "player/PlayerMan.h"
#include "run/AutoPlayer.h"
#include "run/LevelStep.h"
#include "run/RunDifficulty.h"
#include "run/RunOutcome.h"
#include "run/ScrivelCameraFlow.h"
#include "run/ScrivelLevelComponent.h"
#include "run/Success.h"
#include "ui/DialogComponent.h"
#include "ui/DialogManager.h"
#include "ui/NoticeComponent.h"
#include "ui/PauseComponent.h"
#include "ui/ScrivelDebugComponent.h"
#include "ui/ScrivelResultComponent.h"
#include "ui/ScrivelStoreComponent.h"
#include "ui/SettingComponent.h"
#include "ui/UpgradeItem.h"

namespace scrivel {

ScrivelGameView* ScrivelGameView::instance = nullptr;

namespace {
constexpr float kLeftRightMoveOffset = 5.0f;  // pixels of sideways drag that start the run
constexpr float kSteerGain = 0.01f;           // world units per pixel
// A player below this height counts as fallen only while no road is being touched, see
// CheckGameOver.
constexpr float kFallY = -0.2f;
// Seconds of elpasedTime that must pass between two cuts, so that one obstacle touching the body
// several times in a row cuts it once.
constexpr float kSliceInterval = 0.5f;

void SetText(const engine::Ref<engine::GameObject>& r, const std::string& text) {
    if (engine::GameObject* go = r.get())
        if (auto* t = go->GetComponent<engine::Text>()) t->SetText(text);
}

void PlayButton() {
    AudioPlayer::Instance()->PlayEffectByKey("button");
}

// Each upgrade slot of the start panel takes an upgrade button, once.
void InitUpgradeItem(engine::GameObject& widget, UpgradeType type) {
    UpgradeItem* item = widget.GetComponentInChildren<UpgradeItem>();
    if (!item) {
        engine::GameObject* go =
            engine::Prefab::Instantiate(AppConstant::GamePrefix + "Prefabs/UpgradeItem", &widget.transform());
        if (go) DialogComponent::LocalizeTexts(*go);
        item = go ? go->GetComponent<UpgradeItem>() : nullptr;
    }
    if (item) item->Init(type);
}

// How long before a loss the pencil stands again after a revive: far enough back that what ended
// the run is ahead of it, not under it.
constexpr float kReviveRewind = 1.0f;

// Gives the tail of the revive log line, with its leading space, for instance " at x 0.50, z
// 42.00", or an empty text without a player.
std::string RevivedAt(const engine::GameObject* player) {
    if (!player) return "";
    const glm::vec3 p = player->transform().position();
    char buf[64];
    std::snprintf(buf, sizeof buf, " at x %.2f, z %.2f", static_cast<double>(p.x), static_cast<double>(p.z));
    return buf;
}

}  // namespace

// Several of these values are only starting points: InitData rewrites PencilNormalRemoveSpeed and
// AddPencilScale when the run begins, and the final stretch sets GameMoveSpeed to 0 and builds it
// up again.
void ScrivelGameView::BindFields(engine::FieldBinder& b) {
    b.Field("GameMoveSpeed", GameMoveSpeed);
    b.Field("PencilDangerRemoveSpeed", PencilDangerRemoveSpeed);
    b.Field("PencilNormalRemoveSpeed", PencilNormalRemoveSpeed);
    b.Field("AddPencilScale", AddPencilScale);
    b.Field("RoadMoveMaxOffset", RoadMoveMaxOffset);
    b.Field("GameRewardAccelerate", GameRewardAccelerate);
    b.Field("startLevelText", startLevelText);
    b.Field("endLevelText", endLevelText);
    b.Field("canvas", canvas);
    b.Field("playerTrail", playerTrail);
    b.Field("levelProgress", levelProgress);
    b.Field("camera", camera);
    b.Field("player", player);
    b.Field("pencilBody", pencilBody);
    b.Field("pencilHead", pencilHead);
    b.Field("ndLevel", ndLevel);
    b.Field("fps", fps);
    b.Field("successEffect", successEffect);
    b.Field("tapToStart", tapToStart);
    b.Field("ndLevelStep", ndLevelStep);
    b.Field("ndLevelProgress", ndLevelProgress);
    b.Field("ndLevelSteps", ndLevelSteps);
    b.Field("ndUpgrade", ndUpgrade);
    b.Field("ndUpgradeList", ndUpgradeList);
    b.Field("ndSkin", ndSkin);
    b.Field("ndHome", ndHome);
    b.Field("ndSetting", ndSetting);
    b.Field("ndCurDiamond", ndCurDiamond);
    b.Field("lblCurDiamond", lblCurDiamond);
    b.Field("ndTotalDiamond", ndTotalDiamond);
    b.Field("ndClear", ndClear);
    b.Field("ndAudio", ndAudio);
    b.Field("ndVibrate", ndVibrate);
    b.Field("ndPause", ndPause);
    b.Field("ndSkip", ndSkip);
    b.Field("lblReviveCountdown", lblReviveCountdown);
}

std::string ScrivelGameView::Prefix() const {
    return AppConstant::GamePrefix;
}

// An unset or destroyed reference is passed over, so callers can switch widgets without checking
// that the scene has them.
void ScrivelGameView::SetShown(const engine::Ref<engine::GameObject>& r, bool shown) {
    if (engine::GameObject* go = r.get()) go->SetActive(shown);
}

void ScrivelGameView::Start() {
    TTEventDispatcher::Instance()->AddEventListener(
        "UpdateSkin", TTListenerSelector::Bind(this, &ScrivelGameView::OnUpdateSkin));
    // The level row has to be read before Init, because both the level prefab and the step row are
    // chosen by config.id.
    config = RunOutcome::Instance()->GetLevelConfig();
    instance = this;
    Init();
    AdsManager::Instance()->ShowBannerAd("bottom");
    AutoPlayer::StartIfAsked();
}

void ScrivelGameView::OnDestroy() {
    // Leaving the scene with the fail view still open (a skip, a restart) ends the run lost.
    ReportLoss();
    // Another view may have started and taken the pointer before this one is destroyed, so it is
    // cleared only if it still points here. The Exists checks below cover a shutdown in which the
    // singletons went first.
    if (instance == this) instance = nullptr;
    if (TTEventDispatcher::Exists()) TTEventDispatcher::Instance()->RemoveAllEventListenersWithTarget(this);
    if (AudioPlayer::Exists()) AudioPlayer::Instance()->ClearAll();
    if (DialogManager::Exists()) DialogManager::Instance()->CloseAll();
    if (engine::Engine::Exists()) engine::Engine::Get().resources().UnloadUnused();
}

// The order matters: InitView draws the progress bar, which needs the track length measured by
// InitGrids. The initialized_ flag comes last, since Update does nothing until it is set.
void ScrivelGameView::Init() {
    CreatePlayer();
    InitGrids();
    InitView();
    ConfigMan::Instance()->ReloadABTest();
    gameStep = GameStep::TapToStart;
    initialized_ = true;
}

void ScrivelGameView::CreatePlayer() {
    pencilBodyHeight = 0.0f;
    if (engine::GameObject* body = pencilBody.get())
        if (auto b = engine::MeshRenderer::HierarchyBounds(*body)) pencilBodyHeight = b->size.y;
    // pencilBodyHeight is a divisor in AddPencilBodyHeight, so a missing, flat or NaN height is
    // replaced by 1. It is measured once, before any wear, and stays fixed for the run.
    if (!(pencilBodyHeight > 1e-4f)) {
        engine::Log::Warning("ScrivelGameView: the pencil body has no height; taking 1");
        pencilBodyHeight = 1.0f;
    }
    // An empty event is enough, as the handler reads the skin id from PlayerMan. This dresses the
    // pencil in the saved skin without waiting for a change in the store.
    OnUpdateSkin(TTEvent{});
}

void ScrivelGameView::InitGrids() {
    const std::string path = Prefix() + "Prefabs/Levels/Level " + std::to_string(config.id);
    engine::GameObject* level = engine::Prefab::Instantiate(path);
    if (level) {
        level->transform().SetPosition(glm::vec3(0.0f));
        level->transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        if (engine::GameObject* nd = ndLevel.get()) level->transform().SetParent(&nd->transform(), true);
        level->transform().SetLocalScale(glm::vec3(1.0f));
        levelComp = level->GetComponent<ScrivelLevelComponent>();
    } else {
        engine::Log::Error("ScrivelGameView: level " + std::to_string(config.id) + " could not be built");
    }
    // The search runs after the level is instantiated, so that a tagged object inside the new
    // level can be found as well.
    engine::GameObject* success = gameObject().world().FindWithTag("Success");
    if (ScrivelLevelComponent* lc = levelComp.get()) lc->success = success;
    if (success && player) {
        // The z distance from the player to the finish is what progress is measured against: with
        // 120 between them, 30 travelled gives 0.25. A missing finish or player, or a distance of
        // zero, falls back to 100 to keep the division valid.
        moveTotalDistance = std::fabs(success->transform().position().z - player->transform().position().z);
        if (!(moveTotalDistance > 0.0f)) moveTotalDistance = 100.0f;
    } else {
        moveTotalDistance = 100.0f;
    }
}

void ScrivelGameView::InitView() {
    UpdateLevelProgress();
    // The two labels show the player's own level, which can lie beyond the last table row, whereas
    // config.id names the row in use. Past the end of the table the two differ.
    const int level = PlayerMan::Instance()->GetLevel();
    SetText(startLevelText, std::to_string(level));
    SetText(endLevelText, std::to_string(level + 1));
    SetShown(fps, false);
    SetShown(successEffect, false);
    // Remembers how far the effect sits from the camera in z, so that ShowSuccessView can restore
    // it after the run. A camera at -10 and an effect at 5 give -15; with the camera later at 90,
    // the effect goes to 105.
    if (camera && successEffect)
        effectCameraZOffset = camera->transform().position().z - successEffect->transform().position().z;
    // Levels are shown in groups of five, and integer division finds the group: id 7 gives 6 / 5 *
    // 5 = 5, so the slots show 6 to 10. Subtracting 1 first keeps id 10 in that group instead of
    // starting the next one.
    const int first = (config.id - 1) / 5 * 5;
    for (std::size_t i = 0; i < ndLevelSteps.size(); ++i)
        if (engine::GameObject* w = ndLevelSteps[i].get())
            if (auto* ls = w->GetComponent<LevelStep>()) ls->Init(first + static_cast<int>(i) + 1);
    const UpgradeType upgradeTypes[3] = {UpgradeType::PencilAdd, UpgradeType::PencilConsume,
                                         UpgradeType::RewardCount};
    for (std::size_t i = 0; i < 3 && i < ndUpgradeList.size(); ++i)
        if (engine::GameObject* w = ndUpgradeList[i].get()) InitUpgradeItem(*w, upgradeTypes[i]);
    SetShown(ndLevelProgress, false);
    SetShown(ndLevelStep, true);
    // The upgrade panel appears from level id 6 on. The group without upgrades never sees it, and
    // InitData leaves that group's speeds as they were bound.
    SetShown(ndUpgrade, config.id > 5 && !GameMan::Instance()->NoneUpgradeGroup());
    // This title is never the union build (the title catalogue's IsUnion answers false): the settings
    // button shows, the home button does not.
    const bool union_ = false;
    SetShown(ndHome, union_);
    SetShown(ndSetting, !union_);
    SetShown(ndCurDiamond, false);
    SetShown(ndTotalDiamond, true);
    SetText(lblCurDiamond, std::to_string(goldCount));
    // Wiping the store is a developer's tool, never shown to players.
    SetShown(ndClear, engine::Engine::Get().settings().GetBool("debug", false));
    SetShown(lblReviveCountdown, false);
    ShowRunControls(false);
    RefreshSwitches();
}

// Swaps two sets of buttons: sound and vibration outside the run, pause and skip during it. A loss
// brings the first set back, and the end of the revive countdown brings back the second.
void ScrivelGameView::ShowRunControls(bool running) {
    SetShown(ndAudio, !running);
    SetShown(ndVibrate, !running);
    SetShown(ndPause, running);
    SetShown(ndSkip, running);
}

void ScrivelGameView::RefreshSwitches() {
    const AudioPlayer& a = *AudioPlayer::Instance();
    const auto icon = [](const engine::Ref<engine::GameObject>& r, const std::string& sprite) {
        if (engine::GameObject* go = r.get())
            if (auto* img = go->GetComponent<engine::Image>())
                img->SetSprite(AppConstant::GamePrefix + "UI", sprite);
    };
    icon(ndAudio, a.IsEffectOn() ? "icon_sound" : "icon_sound_off");
    icon(ndVibrate, a.IsVibrateOn() ? "icon_vibrate" : "icon_vibrate_off");
}

void ScrivelGameView::OnStartClicked() {
    if (gameStep != GameStep::TapToStart) return;  // the run starts once
    SetShown(tapToStart, false);
    SetShown(ndLevelProgress, true);
    SetShown(ndLevelStep, false);
    SetShown(ndUpgrade, false);
    SetShown(ndSkin, false);
    // The camera takes its distance to the target at this moment, so both must already stand where
    // the run begins.
    StartCameraFlow();
    SetShown(ndCurDiamond, true);
    SetShown(ndTotalDiamond, false);
    ShowRunControls(true);
    InitData();
    // Taken before any wear, because OnRevive brings a shorter pencil back up to this length. The
    // step changes last, so the first running frame already has the speeds InitData worked out.
    if (engine::GameObject* body = pencilBody.get()) startLength_ = body->transform().localScale().y;
    gameStep = GameStep::Start;
}

void ScrivelGameView::InitData() {
    // The finish is initialised before the group check, so it is ready for players without
    // upgrades too.
    if (ScrivelLevelComponent* lc = levelComp.get())
        if (engine::GameObject* s = lc->success.get())
            if (auto* succ = s->GetComponent<Success>()) succ->Init();
    if (GameMan::Instance()->NoneUpgradeGroup()) return;
    const bool newGroup = GameMan::Instance()->IsNewGroup();
    PlayerMan* pm = PlayerMan::Instance();
    ConfigMan* cm = ConfigMan::Instance();
    const std::string id = std::to_string(config.id);

    const int c3 = pm->GetUpgradeCount(UpgradeType::PencilConsume);
    const float a = RunDifficulty::WearLevelTerm(config.id, newGroup);
    const float up3 = cm->GetUpgrade(UpgradeType::PencilConsume, c3);
    // The result overwrites the value it was computed from, so a second call would apply the terms
    // twice. OnStartClicked prevents that by leaving TapToStart on its first pass.
    PencilNormalRemoveSpeed = RunDifficulty::WearUnclamped(PencilNormalRemoveSpeed, a, up3);
    engine::Log::Info("level:" + id + ",pencil consume upgraded count:" + std::to_string(c3) +
                      ", pencil upgraded delta:" + RunDifficulty::Num(up3) + ", level delta:" +
                      RunDifficulty::Num(a) + ",result:" + RunDifficulty::Num(PencilNormalRemoveSpeed));
    // The log above shows the raw result, while play uses the clamped one: 0.02 is raised to 0.04
    // and 0.2 is cut to 0.15. However many upgrades are bought, the pencil therefore still wears.
    PencilNormalRemoveSpeed = std::clamp(PencilNormalRemoveSpeed, 0.04f, 0.15f);

    const int c2 = pm->GetUpgradeCount(UpgradeType::PencilAdd);
    const float b = RunDifficulty::GrowthLevelTerm(config.id, newGroup);
    const float up2 = cm->GetUpgrade(UpgradeType::PencilAdd, c2);
    AddPencilScale = RunDifficulty::GrowthUnclamped(AddPencilScale, b, up2);
    engine::Log::Info("level:" + id + ",pencil add upgraded count:" + std::to_string(c2) +
                      ", pencil upgraded delta:" + RunDifficulty::Num(up2) + ", level delta:" +
                      RunDifficulty::Num(b) + ",result:" + RunDifficulty::Num(AddPencilScale));
    // This factor scales losses as well as gains, since AddPencilBodyHeight multiplies every
    // change by it. The lower limit therefore also keeps wear from vanishing.
    AddPencilScale = std::clamp(AddPencilScale, 0.2f, 1.5f);
}

float ScrivelGameView::GetLevelProgress() const {
    // The result is not capped at 1, because moveDistance goes on growing for as long as the run
    // does. RunOutcome::OnGameEnd clamps the value before reporting it.
    return moveTotalDistance > 0.0f ? moveDistance / moveTotalDistance : 0.0f;
}

void ScrivelGameView::UpdateLevelProgress() {
    if (engine::GameObject* go = levelProgress.get())
        if (auto* fill = go->GetComponent<engine::Image>()) fill->SetFillAmount(GetLevelProgress());
}

void ScrivelGameView::RefreshDiamonds() {
    SetText(lblCurDiamond, std::to_string(goldCount));
}

bool ScrivelGameView::HasTopUI() const {
    return DialogManager::Instance()->HasDialog();
}

void ScrivelGameView::PauseGame() {
    // Update returns at once while stopped is set, so movement, wear, steering and the revive
    // countdown all stand still together. After a loss there is no run to hold, so the request is
    // ignored.
    if (!stopped && gameStep != GameStep::End) stopped = true;
}

void ScrivelGameView::ResumeGame() {
    stopped = false;
}

void ScrivelGameView::Update() {
    if (!initialized_ || stopped) return;
    const float dt = engine::Time::deltaTime();
    switch (gameStep) {
        case GameStep::TapToStart:
            // A drag over an open dialog must not start the run, so touches are read only when no
            // dialog is up.
            if (!HasTopUI()) StartTouch();
            break;
        case GameStep::Start:
            UpdateStart(dt);
            break;
        case GameStep::Revive:
            UpdateRevive(dt);
            break;
        case GameStep::PreWin: {
            // On the final stretch the speed starts from 0 and grows by GameRewardAccelerate each
            // second: at 5, it is 10 after two seconds. Wear follows distance here, not frames, so
            // a longer pencil travels farther before it runs out and the win view opens. Touches
            // are not read, so the player cannot steer.
            const float d = GameMoveSpeed * dt;
            MoveForward(d);
            AddPencilBodyHeight(d * -0.2f);
            GameMoveSpeed += GameRewardAccelerate * dt;
            break;
        }
        default:
            break;
    }
}

void ScrivelGameView::UpdateStart(float dt) {
    elpasedTime += dt;
    // A fall found here moves gameStep to End while the rest of the frame carries on.
    // AddPencilBodyHeight then returns at its own step check, so one frame cannot lose the run
    // twice.
    CheckGameOver();
    UpdateLevelProgress();
    if (HasTopUI()) return;
    // Places are recorded only while a road is touched, so a revive puts the pencil back on the
    // track and not over a gap.
    if (triggerRoadCount > 0)
        if (engine::GameObject* p = player.get()) {
            // At clock 10.0 the front entry is dropped while the second one is older than 8.0.
            // That leaves one entry from before the two-second window, so a step back of one
            // second finds a match once the run has lasted that long.
            groundTrail_.emplace_back(elpasedTime, p->transform().position());
            // Enough of it to step back kReviveRewind from any moment.
            while (groundTrail_.size() > 2 && groundTrail_[1].first < elpasedTime - 2.0f * kReviveRewind)
                groundTrail_.erase(groundTrail_.begin());
        }
    // Distance is summed here instead of being read from the player's position, which is why
    // OnRevive has to correct it when it moves the player back.
    const float d = GameMoveSpeed * dt;
    moveDistance += d;
    MoveForward(d);
    // Per rendered frame, whatever its length.
    AddPencilBodyHeight(PencilNormalRemoveSpeed * -0.1f);
    StartTouch();
}

void ScrivelGameView::MoveForward(float d) {
    if (engine::GameObject* p = player.get()) p->transform().Translate(glm::vec3(0.0f, 0.0f, d));
}

// ---- pencil body ----

void ScrivelGameView::AddPencilBodyHeight(float width) {
    // Outside these two steps the length is frozen, so late contacts after a loss or during the
    // camera turn change nothing.
    if (gameStep != GameStep::Start && gameStep != GameStep::PreWin) return;
    engine::GameObject* body = pencilBody.get();
    if (!body) return;
    const glm::vec3 s = body->transform().localScale();
    // Turns a change in height into a change of y scale; a negative width is wear. With a body
    // height of 2 and AddPencilScale 0.5, a width of 0.4 adds 0.1 to the scale.
    float y = s.y + width / pencilBodyHeight * AddPencilScale;
    // The step decides what an empty pencil means: a loss on the track, a win on the final
    // stretch. The scale stops at 0.001 instead of 0 or below, which would flatten the body or
    // turn it inside out.
    if (y <= 0.0f) {
        if (gameStep == GameStep::Start)
            SwitchLose();
        else
            ShowSuccessView();
        y = 0.001f;
    }
    body->transform().SetLocalScale(glm::vec3(s.x, y, s.z));
}

void ScrivelGameView::TriggerDanger() {
    // Each call takes a fixed bite that does not depend on frame time: a speed of 0.5 gives a
    // width of -0.05. How fast the pencil shrinks in danger thus depends on how often this is
    // called.
    AddPencilBodyHeight(PencilDangerRemoveSpeed * -0.1f);
}

void ScrivelGameView::SlicePencilBody(const glm::vec3& p) {
    if (elpasedTime - lastSliceTime < kSliceInterval) return;
    engine::GameObject* body = pencilBody.get();
    if (!body) return;
    lastSliceTime = elpasedTime;
    // The height is measured again because wear and growth have changed it since CreatePlayer. No
    // bounds, or a height near zero, ends the cut before the division below.
    const auto bounds = engine::MeshRenderer::HierarchyBounds(*body);
    const float H = bounds ? bounds->size.y : 0.0f;
    if (!(H > 1e-6f)) return;
    const float base = body->transform().position().y;
    // The cut keeps the share of the scale below the contact point. With the base at y 0, a height
    // of 2 and a scale of 1, a contact at 0.5 leaves 0.25, and the loose piece gets the other
    // 0.75. A cut at the base leaves 0, and the next tick of wear then ends the run.
    const glm::vec3 s = body->transform().localScale();
    // A contact point outside the body (below its base, above its top) cuts at that end.
    const float n = std::clamp((p.y - base) / H * s.y, 0.0f, s.y);
    body->transform().SetLocalScale(glm::vec3(s.x, n, s.z));

    // The loose piece is placed beside the body's parent, not under it, so it stays behind when
    // that parent moves on.
    engine::Transform* bodyParent = body->transform().parent();
    engine::Transform* holder = bodyParent ? bodyParent->parent() : nullptr;
    engine::GameObject* cut = engine::Prefab::Instantiate(Prefix() + "Prefabs/PencilCut", holder);
    if (!cut) return;
    cut->transform().SetPosition(p);
    cut->transform().SetLocalScale(glm::vec3(1.0f, s.y - n, 1.0f));
    // The player travels towards positive z, so this velocity throws the piece backwards along the
    // track.
    if (auto* rb = cut->GetComponent<engine::Rigidbody>()) rb->SetVelocity(glm::vec3(0.0f, 0.0f, -3.0f));
}

void ScrivelGameView::OnCollectGold(engine::GameObject& gold) {
    // The count rises at once, while the label waits for the flying icon to arrive. Several
    // pickups in quick succession are therefore all counted, even if the label lags.
    goldCount += 1;
    AudioPlayer::Instance()->PlayEffectByKey("pick_diamonds");
    AudioPlayer::Instance()->VibrateShort();
    engine::GameObject* icon = nullptr;
    if (engine::GameObject* cv = canvas.get()) {
        icon = engine::Prefab::Instantiate(Prefix() + "Prefabs/GoldAnim", &cv->transform());
    }
    // The icon flies from the pickup's place on screen to the counter, or from the middle of the
    // canvas without a camera. If the icon or the counter is missing there is no flight: any icon
    // made is removed and the label updates immediately.
    if (icon && ndCurDiamond) {
        engine::Camera* cam = camera ? camera->GetComponent<engine::Camera>() : nullptr;
        const glm::vec3 screen = cam ? cam->WorldToScreenPoint(gold.transform().position())
                                     : glm::vec3(engine::UiSystem::CanvasSize() * 0.5f, 0.0f);
        icon->transform().SetPosition(glm::vec3(screen.x, screen.y, 0.0f));
        icon->transform().SetLocalScale(glm::vec3(0.8f));
        auto move = engine::Tweens::Move(icon->transform(), ndCurDiamond->transform().position(), 0.5f);
        move->SetEase(engine::Ease::OutQuart);
        // The icon may be destroyed before the half second is over, so the callback goes through a
        // Ref and skips one that has gone.
        engine::Ref<engine::GameObject> iconRef(icon);
        auto seq = engine::Tweens::NewSequence(this);
        seq->Append(move);
        seq->AppendCallback([this, iconRef] {
            RefreshDiamonds();
            if (engine::GameObject* g = iconRef.get()) g->world().Destroy(g);
        });
    } else {
        if (icon) icon->world().Destroy(icon);
        RefreshDiamonds();
    }
    // Destroyed last, because its position is still needed above as the start of the flight.
    gold.world().Destroy(&gold);
}

void ScrivelGameView::OnUpdateSkin(const TTEvent&) {
    const int id = PlayerMan::Instance()->GetCurrentSkinId();
    const std::string path = Prefix() + "3DModels/SkinMaterials/Skin " + std::to_string(id);
    const auto material = engine::RenderResources::LoadMaterial(path);
    // When the material cannot be loaded the pencil keeps its present look, trail included.
    if (!material) return;
    auto dress = [&](const engine::Ref<engine::GameObject>& part, int slot) {
        if (engine::GameObject* go = part.get())
            if (auto* r = go->GetComponent<engine::MeshRenderer>()) r->SetMaterial(slot, material);
    };
    // The skin goes into slot 0 of the body but slot 1 of the head, leaving the head's first
    // material as it is.
    dress(pencilBody, 0);
    dress(pencilHead, 1);
    if (engine::GameObject* trail = playerTrail.get()) {
        // The trail is switched off while its materials change and then returned to its earlier
        // state, so a skin change cannot reveal a trail that was hidden. Its gradient keys take
        // the material's colour but keep their times.
        const bool wasActive = trail->activeSelf();
        trail->SetActive(false);
        if (auto* t = trail->GetComponent<engine::TrailRenderer>()) {
            t->SetMaterials({material});
            for (auto& key : t->colorGradient.colorKeys) key.color = glm::vec3(material->color);
        }
        trail->SetActive(wasActive);
    }
}

// ---- steering ----

bool ScrivelGameView::ReadsTouch(const engine::Touch& t, bool claimedByUi) {
    // Fingers claimed by the UI are normally ignored. The exception is one that lands on the
    // tapToStart control before the run: its id is remembered until it lifts, so the same unbroken
    // drag can start the run and go on steering.
    if (t.phase == engine::TouchPhase::Began) {
        bool onControl = false;
        if (claimedByUi && gameStep == GameStep::TapToStart) {
            engine::GameObject* control = tapToStart.get();
            engine::UiSystem* ui = engine::UiSystem::Current();
            engine::GameObject* hit = ui ? ui->Raycast(t.position) : nullptr;
            onControl = control && hit && hit->transform().IsChildOf(&control->transform());
        }
        if (onControl)
            startControlFinger_ = t.fingerId;
        else if (t.fingerId == startControlFinger_)
            startControlFinger_ = -1;
    }
    // Worked out before the id is forgotten, so the lift of the remembered finger is still passed
    // on and OnTouchEnd can clear hasTouch.
    const bool reads = !claimedByUi || t.fingerId == startControlFinger_;
    if (t.fingerId == startControlFinger_ &&
        (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled))
        startControlFinger_ = -1;
    return reads;
}

void ScrivelGameView::StartTouch() {
    engine::Input* input = engine::Input::Current();
    if (!input) return;
    for (const engine::Touch& t : input->allTouches()) {
        if (!ReadsTouch(t, input->claimed(t.fingerId))) continue;
        const glm::vec3 p(t.position, 0.0f);
        switch (t.phase) {
            case engine::TouchPhase::Began:
                hasTouch = OnTouchBegan(p, t.fingerId);
                break;
            case engine::TouchPhase::Moved:
                if (hasTouch) OnTouchMoved(p, t.fingerId);
                break;
            case engine::TouchPhase::Ended:
            case engine::TouchPhase::Canceled:
                if (hasTouch) OnTouchEnd(p, t.fingerId);
                break;
            case engine::TouchPhase::Stationary:
                break;
        }
    }
}

bool ScrivelGameView::OnTouchBegan(const glm::vec3& p, int) {
    // The touch point becomes the reference for the first move, so putting a finger down never
    // shifts the pencil by itself.
    if (gameStep == GameStep::TapToStart || gameStep == GameStep::Start) {
        hasTouch = true;
        lastTouchLocation = p;
        return true;
    }
    return false;
}

void ScrivelGameView::OnTouchMoved(const glm::vec3& p, int) {
    if (!hasTouch) return;
    const float diff = p.x - lastTouchLocation.x;
    // Before the run the reference point stays put until the threshold is passed, so small moves
    // add up: three moves of 2 pixels make 6 and start the run. The reference then jumps to the
    // finger, so those pixels are not also used for steering.
    if (gameStep == GameStep::TapToStart) {
        if (std::fabs(diff) > kLeftRightMoveOffset) {
            lastTouchLocation = p;
            OnStartClicked();
        }
        return;
    }
    lastTouchLocation = p;
    engine::GameObject* pl = player.get();
    if (!pl) return;
    // A drag of 50 pixels moves the pencil 0.5 units.
    const float a = diff * kSteerGain;
    const float x = GetPlayerPositionX();
    // A step that would cross the edge is dropped whole, not shortened: with a limit of 2, a step
    // of 0.3 from 1.8 leaves the pencil at 1.8. Testing the direction lets a pencil at the edge
    // always steer back inwards.
    if (diff < 0.0f && x + a < -RoadMoveMaxOffset) return;
    if (diff > 0.0f && x + a > RoadMoveMaxOffset) return;
    pl->transform().Translate(glm::vec3(a, 0.0f, 0.0f));
}

void ScrivelGameView::OnTouchEnd(const glm::vec3&, int) {
    hasTouch = false;
}

float ScrivelGameView::GetPlayerPositionX() const {
    engine::GameObject* pl = player.get();
    return pl ? pl->transform().position().x : 0.0f;
}

// ---- outcome ----

void ScrivelGameView::StopCameraFlow() {
    // The flow must be off before anything else places the camera, because LateUpdate overwrites
    // its position every frame. StartFlow takes a fresh distance, so the camera may be moved in
    // between.
    if (engine::GameObject* c = camera.get())
        if (auto* f = c->GetComponent<ScrivelCameraFlow>()) f->flowed = false;
}

void ScrivelGameView::StartCameraFlow() {
    if (engine::GameObject* c = camera.get())
        if (auto* f = c->GetComponent<ScrivelCameraFlow>()) f->StartFlow();
}

void ScrivelGameView::SwitchLose() {
    // Both a fall and a worn-out pencil arrive here, and the first to do so ends the run. After a
    // revive the step is Start again, so a second loss passes this check.
    if (gameStep != GameStep::Start) return;
    AudioPlayer::Instance()->PlayEffectByKey("die");
    AudioPlayer::Instance()->VibrateShort();
    StopCameraFlow();
    gameStep = GameStep::End;
    ++loseCount_;
    SetShown(playerTrail, false);
    ShowFailView();
}

void ScrivelGameView::ShowFailView() {
    // Reported when the run really ends lost: a revive may still carry it on.
    lossPending_ = true;
    // Progress is stored now because the report comes later, when the fail view closes or the
    // scene is destroyed.
    lossProgress_ = GetLevelProgress();
    ShowRunControls(false);
    StartRoutine(DelayShowFail());
}

void ScrivelGameView::ReportLoss() {
    if (!lossPending_) return;
    // Clearing the flag first means a loss is reported once, even though both OnFailViewClosed and
    // OnDestroy call this. When the application is quitting, nothing is reported.
    lossPending_ = false;
    if (RunOutcome::Exists() && !engine::Engine::Get().quitRequested())
        RunOutcome::Instance()->OnGameEnd(lossProgress_);
}

engine::Routine ScrivelGameView::DelayShowFail() {
    gameStep = GameStep::End;
    co_await engine::WaitSeconds{0.6f};
    AdsManager::Instance()->ShowBannerAd("bottom");
    engine::Ref<ScrivelGameView> self(this);
    auto* dlg = ScrivelResultComponent::CreateAndPop(false, config.id, 0, 0.0f, [self](bool revived) {
        if (ScrivelGameView* v = self.get()) v->OnFailViewClosed(revived);
    });
    // One revive is allowed per run, so the offer is hidden after it has been used.
    // OnFailViewClosed checks the same flag again before acting on the answer.
    if (dlg && revivedThisRun_) dlg->HideRevive();
}

void ScrivelGameView::OnFailViewClosed(bool revived) {
    if (revived && !revivedThisRun_) {
        OnRevive();
        return;
    }
    // The loss is reported before the next scene is requested, so OnDestroy finds nothing left to
    // report.
    ReportLoss();
    RunOutcome::Instance()->EnterNextAfterResult();
}

void ScrivelGameView::OnRevive() {
    if (gameStep != GameStep::End || revivedThisRun_) return;
    revivedThisRun_ = true;
    // The run goes on, so this loss is withdrawn; a later one will set the flag again with its own
    // progress.
    lossPending_ = false;
    engine::GameObject* p = player.get();
    if (p) {
        // The last place on the track from a moment before the end; the first one seen if the run
        // was shorter than that.
        glm::vec3 at = p->transform().position();
        // Walks from the newest place back to the first that is at least one second old: at clock
        // 12.0, the first entry from 11.0 or earlier. If none is old enough the oldest entry is
        // used, and with an empty trail the player stays where it is.
        for (auto it = groundTrail_.rbegin(); it != groundTrail_.rend(); ++it) {
            at = it->second;
            if (it->first <= elpasedTime - kReviveRewind) break;
        }
        // Usually negative: stepping back from z 50 to 44 gives -6. The same amount is taken off
        // moveDistance and applied to the camera, so progress and view both agree with the new
        // position.
        const float lost = at.z - p->transform().position().z;
        moveDistance = std::max(0.0f, moveDistance + lost);
        p->transform().SetPosition(at);
        // The camera stopped where the run ended; it steps back with the pencil so that it follows
        // from the same distance behind it as before, not from where the pencil fell.
        if (engine::GameObject* c = camera.get()) c->transform().Translate(glm::vec3(0.0f, 0.0f, lost), true);
        // Without this the pencil would keep the speed of its fall and could drop away again.
        if (auto* rb = p->GetComponent<engine::Rigidbody>()) rb->SetVelocity(glm::vec3(0.0f));
    }
    if (engine::GameObject* body = pencilBody.get()) {
        // A worn-out pencil gets its starting length back, while one that fell with more than that
        // keeps what it had.
        const glm::vec3 s = body->transform().localScale();
        body->transform().SetLocalScale(glm::vec3(s.x, std::max(s.y, startLength_), s.z));
    }
    groundTrail_.clear();
    // Touches are not read during the countdown, so a finger has to touch down again after it
    // before it steers.
    hasTouch = false;
    gameStep = GameStep::Revive;
    reviveLeft_ = REVIVE_COUNTDOWN;
    SetShown(lblReviveCountdown, true);
    SetText(lblReviveCountdown, std::to_string(static_cast<int>(std::ceil(reviveLeft_))));
    // This has to follow the moves of player and camera, as the flow measures its distance from
    // where they stand now.
    StartCameraFlow();
    SetShown(playerTrail, true);
    engine::Log::Info("ScrivelGameView: revived on level " + std::to_string(config.id) +
                      RevivedAt(player.get()));
}

void ScrivelGameView::UpdateRevive(float dt) {
    // An open dialog holds the countdown, so the run cannot resume underneath it.
    if (HasTopUI()) return;
    reviveLeft_ -= dt;
    if (reviveLeft_ > 0.0f) {
        // Rounding up makes 2.3 read as 3, and the label never shows 0 while time remains.
        SetText(lblReviveCountdown, std::to_string(static_cast<int>(std::ceil(reviveLeft_))));
        return;
    }
    SetShown(lblReviveCountdown, false);
    ShowRunControls(true);
    gameStep = GameStep::Start;
}

void ScrivelGameView::CheckGameOver() {
    // Both conditions are needed: a pencil between two roads is not lost until it drops below
    // kFallY, and a dip while touching a road does not count.
    if (triggerRoadCount == 0 && player && player->transform().position().y < kFallY) SwitchLose();
}

void ScrivelGameView::OnGameSuccess() {
    if (gameStep == GameStep::Start) OnGetFinalReward();
}

void ScrivelGameView::OnGetFinalReward() {
    if (gameStep != GameStep::Start) return;
    // Update has no case for MoveCamera, so the pencil stands still and cannot wear out while the
    // camera turns. Leaving Start also makes a second contact with the finish harmless to this
    // sequence.
    gameStep = GameStep::MoveCamera;
    StopCameraFlow();
    engine::GameObject* cam = camera.get();
    auto turned = [this] {
        GameMoveSpeed = 0.0f;
        gameStep = GameStep::PreWin;
        StartCameraFlow();
        SetShown(playerTrail, false);
    };
    // Without a camera there is nothing to turn, so the final stretch begins at once.
    if (!cam) {
        turned();
        return;
    }
    engine::Transform& ct = cam->transform();
    const glm::vec3 pos = ct.position();
    // The camera slides to the middle of the track and 0.8 lower, from y 5 to 4.2 for example. The
    // move takes as long as the rotation beside it, whose end starts the final stretch.
    engine::Tweens::Move(ct, glm::vec3(0.0f, pos.y - 0.8f, pos.z), 0.8f);
    auto seq = engine::Tweens::NewSequence(this);
    seq->Append(engine::Tweens::Rotate(ct, glm::vec3(ct.eulerAngles().x, 0.0f, 0.0f), 0.8f));
    seq->AppendCallback(turned);
}

void ScrivelGameView::ShowSuccessView() {
    // The win path starts on the finish steps, once: a second trigger in the same run is ignored.
    if (gameStep != GameStep::PreWin) return;
    // Set before anything else so that further wear cannot start the win a second time.
    gameStep = GameStep::Win;
    ++winCount_;
    StopCameraFlow();
    SetShown(playerTrail, false);
    if (engine::GameObject* fx = successEffect.get()) {
        const glm::vec3 p = fx->transform().position();
        const float camZ = camera ? camera->transform().position().z : p.z;
        fx->transform().SetPosition(glm::vec3(p.x, p.y, camZ - effectCameraZOffset));
        fx->SetActive(true);
    }
    AudioPlayer::Instance()->PlayEffectByKey("level_win");
    AudioPlayer::Instance()->VibrateShort();
    // The win is recorded before any ad or dialog, so closing the game during those does not lose
    // it. The stored level may already be the next one from here on, while config.id still names
    // the level just won.
    RunOutcome::Instance()->OnGameWin();
    StartRoutine(DelayShowAds());
}

engine::Routine ScrivelGameView::DelayShowAds() {
    co_await engine::WaitSeconds{0.6f};
    engine::Ref<ScrivelGameView> self(this);
    // The win view waits for the ad's callback when one is shown, and is started directly below
    // when none is.
    const bool shown = AdsManager::Instance()->ShowInterstitial(AdsPlace::Pass, [self] {
        if (ScrivelGameView* v = self.get()) v->StartRoutine(v->DelayShowWin());
    });
    if (!shown) StartRoutine(DelayShowWin());
}

engine::Routine ScrivelGameView::DelayShowWin() {
    co_await engine::WaitSeconds{0.5f};
    AdsManager::Instance()->ShowBannerAd("bottom");
    // Unlike the fail view, this one gets no callback, so nothing returns to the view when it
    // closes.
    ScrivelResultComponent::CreateAndPop(true, config.id, goldCount, static_cast<float>(rewardMulti),
                                         nullptr);
}

// ---- buttons ----

void ScrivelGameView::OnSettingClicked() {
    PlayButton();
    SettingComponent::CreateAndPop();
}

void ScrivelGameView::OnClearClicked() {
    PlayButton();
    // The button is hidden without the debug setting, and this second check keeps any other call
    // from wiping the player's saved data.
    if (!engine::Engine::Get().settings().GetBool("debug", false)) {
        engine::Log::Warning("clear: the store is only wiped with the debug setting on");
        return;
    }
    engine::Engine::Get().prefs().DeleteAll();
    ScrivelDebugComponent::CreateAndPop();
}

void ScrivelGameView::OnAudioClicked() {
    AudioPlayer* audio = AudioPlayer::Instance();
    // The click is requested before the switch flips, so it is played under the old setting.
    PlayButton();
    audio->SetEffectOn(!audio->IsEffectOn());
    RefreshSwitches();
}

void ScrivelGameView::OnVibrateClicked() {
    AudioPlayer* audio = AudioPlayer::Instance();
    PlayButton();
    audio->SetVibrateOn(!audio->IsVibrateOn());
    RefreshSwitches();
}

void ScrivelGameView::OnSkinClicked() {
    PlayButton();
    PlayerMan::Instance()->SetSkinGuided();
    ScrivelStoreComponent::CreateAndPop();
}

void ScrivelGameView::OnPauseClicked() {
    PlayButton();
    // The run stands still under the pause dialog (a dialog on screen stops it too).
    if (gameStep != GameStep::Start) return;
    // The first callback below lifts the pause. The second reloads the scene without touching the
    // player's level, which restarts the same level, and it needs no Ref because it uses only
    // RunOutcome.
    PauseGame();
    engine::Ref<ScrivelGameView> self(this);
    PauseComponent::CreateAndPop(
        [self] {
            if (ScrivelGameView* v = self.get()) v->ResumeGame();
        },
        [] { RunOutcome::Instance()->CheckAndEnterGameScene(); });
}

void ScrivelGameView::OnSkipClicked() {
    // The run is held before the video is requested. If the reward is earned it stays held, as
    // SkipLevel raises the level and replaces the scene; otherwise play continues from the same
    // spot.
    if (!stopped && gameStep != GameStep::End) stopped = true;
    PlayButton();
    engine::Ref<ScrivelGameView> self(this);
    StoreMan::Instance()->CheckAndShowRewardVideo("skip", [self](bool rewarded) {
        if (rewarded) {
            RunOutcome::Instance()->SkipLevel();
        } else if (ScrivelGameView* v = self.get()) {
            v->stopped = false;
        }
    });
}

}  // namespace scrivel
