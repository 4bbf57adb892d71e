#include "run/ScrivelGameView.h"

#include <algorithm>
#include <cmath>

#include "app/TTEventDispatcher.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldBinder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Tweens.h"
#include "engine/core/World.h"
#include "run/AutoPlayer.h"
#include "run/LevelStep.h"
#include "run/RunBridge.h"
#include "run/RunDifficulty.h"
#include "run/RunOutcome.h"
#include "run/ScrivelCameraFlow.h"
#include "run/ScrivelLevelComponent.h"
#include "run/Success.h"

namespace scrivel {

ScrivelGameView* ScrivelGameView::instance = nullptr;

namespace {
constexpr float kLeftRightMoveOffset = 5.0f;  // pixels of sideways drag that start the run
constexpr float kSteerGain = 0.01f;           // world units per pixel
constexpr float kFallY = -0.2f;
constexpr float kSliceInterval = 0.5f;
}  // namespace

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
}

std::string ScrivelGameView::Prefix() const {
    return RunHooks::Get().GamePrefix();
}

void ScrivelGameView::SetShown(const engine::Ref<engine::GameObject>& r, bool shown) {
    if (engine::GameObject* go = r.get()) go->SetActive(shown);
}

void ScrivelGameView::Awake() {
    RunBridge::EnsurePhysics();
}

void ScrivelGameView::Start() {
    TTEventDispatcher::Instance()->AddEventListener(
        "UpdateSkin", TTListenerSelector::Bind(this, &ScrivelGameView::OnUpdateSkin));
    config = RunOutcome::Instance()->GetLevelConfig();
    instance = this;
    Init();
    RunHooks::Get().ShowBannerAd("bottom");
    AutoPlayer::StartIfAsked();
}

void ScrivelGameView::OnDestroy() {
    if (instance == this) instance = nullptr;
    if (TTEventDispatcher::Exists()) TTEventDispatcher::Instance()->RemoveAllEventListenersWithTarget(this);
    RunHooks::Get().ClearAllAudio();
    RunHooks::Get().CloseAllDialogs();
    if (engine::Engine::Exists()) engine::Engine::Get().resources().UnloadUnused();
}

void ScrivelGameView::Init() {
    CreatePlayer();
    InitGrids();
    InitView();
    RunHooks::Get().ReloadABTest();
    gameStep = GameStep::TapToStart;
    initialized_ = true;
}

void ScrivelGameView::CreatePlayer() {
    pencilBodyHeight = 0.0f;
    if (engine::GameObject* body = pencilBody.get())
        if (auto b = RunBridge::RendererBounds(*body)) pencilBodyHeight = b->size.y;
    if (!(pencilBodyHeight > 1e-4f)) {
        engine::Log::Warning("ScrivelGameView: the pencil body has no height; taking 1");
        pencilBodyHeight = 1.0f;
    }
    OnUpdateSkin(TTEvent{});
}

void ScrivelGameView::InitGrids() {
    const std::string path = RunHooks::Get().LevelTemplate(config.id);
    engine::GameObject* level = path.empty() ? nullptr : engine::Prefab::Instantiate(path);
    if (level) {
        level->transform().SetPosition(glm::vec3(0.0f));
        level->transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        if (engine::GameObject* nd = ndLevel.get()) level->transform().SetParent(&nd->transform(), true);
        level->transform().SetLocalScale(glm::vec3(1.0f));
        levelComp = level->GetComponent<ScrivelLevelComponent>();
    } else if (!path.empty()) {
        engine::Log::Error("ScrivelGameView: level " + std::to_string(config.id) + " could not be built");
    }
    engine::GameObject* success = gameObject().world().FindWithTag("Success");
    if (ScrivelLevelComponent* lc = levelComp.get()) lc->success = success;
    if (success && player) {
        moveTotalDistance = std::fabs(success->transform().position().z - player->transform().position().z);
        if (!(moveTotalDistance > 0.0f)) moveTotalDistance = 100.0f;
    } else {
        moveTotalDistance = 100.0f;
    }
}

void ScrivelGameView::InitView() {
    UpdateLevelProgress();
    const int level = RunHooks::Get().GetLevel();
    if (startLevelText) RunBridge::SetText(*startLevelText, std::to_string(level));
    if (endLevelText) RunBridge::SetText(*endLevelText, std::to_string(level + 1));
    SetShown(fps, false);
    SetShown(successEffect, false);
    if (camera && successEffect)
        effectCameraZOffset = camera->transform().position().z - successEffect->transform().position().z;
    const int first = (config.id - 1) / 5 * 5;
    for (std::size_t i = 0; i < ndLevelSteps.size(); ++i)
        if (engine::GameObject* w = ndLevelSteps[i].get())
            if (auto* ls = w->GetComponent<LevelStep>()) ls->Init(first + static_cast<int>(i) + 1);
    const int upgradeTypes[3] = {RunHooks::kPencilAdd, RunHooks::kPencilConsume, RunHooks::kRewardCount};
    for (std::size_t i = 0; i < 3 && i < ndUpgradeList.size(); ++i)
        if (engine::GameObject* w = ndUpgradeList[i].get())
            RunHooks::Get().InitUpgradeItem(*w, upgradeTypes[i]);
    SetShown(ndLevelProgress, false);
    SetShown(ndLevelStep, true);
    SetShown(ndUpgrade, config.id > 5 && !RunHooks::Get().NoneUpgradeGroup());
    const bool union_ = RunHooks::Get().IsUnion();
    SetShown(ndHome, union_);
    SetShown(ndSetting, !union_);
    SetShown(ndCurDiamond, false);
    SetShown(ndTotalDiamond, true);
    if (lblCurDiamond) RunBridge::SetText(*lblCurDiamond, std::to_string(goldCount));
    // Wiping the store is a developer's tool, never shown to players.
    SetShown(ndClear, engine::Engine::Get().settings().GetBool("debug", false));
}

void ScrivelGameView::OnStartClicked() {
    if (gameStep != GameStep::TapToStart) return;  // the run starts once
    SetShown(tapToStart, false);
    SetShown(ndLevelProgress, true);
    SetShown(ndLevelStep, false);
    SetShown(ndUpgrade, false);
    SetShown(ndSkin, false);
    StartCameraFlow();
    SetShown(ndCurDiamond, true);
    SetShown(ndTotalDiamond, false);
    InitData();
    gameStep = GameStep::Start;
}

void ScrivelGameView::InitData() {
    if (ScrivelLevelComponent* lc = levelComp.get())
        if (engine::GameObject* s = lc->success.get())
            if (auto* succ = s->GetComponent<Success>()) succ->Init();
    RunHooks& h = RunHooks::Get();
    if (h.NoneUpgradeGroup()) return;
    const bool newGroup = h.IsNewGroup();
    const std::string id = std::to_string(config.id);

    const int c3 = h.GetUpgradeCount(RunHooks::kPencilConsume);
    const float a = RunDifficulty::WearLevelTerm(config.id, newGroup);
    const float up3 = h.GetUpgrade(RunHooks::kPencilConsume, c3);
    PencilNormalRemoveSpeed = RunDifficulty::WearUnclamped(PencilNormalRemoveSpeed, a, up3);
    engine::Log::Info("level:" + id + ",pencil consume upgraded count:" + std::to_string(c3) +
                      ", pencil upgraded delta:" + RunDifficulty::Num(up3) + ", level delta:" +
                      RunDifficulty::Num(a) + ",result:" + RunDifficulty::Num(PencilNormalRemoveSpeed));
    PencilNormalRemoveSpeed = std::clamp(PencilNormalRemoveSpeed, 0.04f, 0.15f);

    const int c2 = h.GetUpgradeCount(RunHooks::kPencilAdd);
    const float b = RunDifficulty::GrowthLevelTerm(config.id, newGroup);
    const float up2 = h.GetUpgrade(RunHooks::kPencilAdd, c2);
    AddPencilScale = RunDifficulty::GrowthUnclamped(AddPencilScale, b, up2);
    engine::Log::Info("level:" + id + ",pencil add upgraded count:" + std::to_string(c2) +
                      ", pencil upgraded delta:" + RunDifficulty::Num(up2) + ", level delta:" +
                      RunDifficulty::Num(b) + ",result:" + RunDifficulty::Num(AddPencilScale));
    AddPencilScale = std::clamp(AddPencilScale, 0.2f, 1.5f);
}

float ScrivelGameView::GetLevelProgress() const {
    return moveTotalDistance > 0.0f ? moveDistance / moveTotalDistance : 0.0f;
}

void ScrivelGameView::UpdateLevelProgress() {
    if (levelProgress) RunBridge::SetFill(*levelProgress, GetLevelProgress());
}

void ScrivelGameView::RefreshDiamonds() {
    if (lblCurDiamond) RunBridge::SetText(*lblCurDiamond, std::to_string(goldCount));
}

bool ScrivelGameView::HasTopUI() const {
    return RunHooks::Get().HasDialog();
}

void ScrivelGameView::PauseGame() {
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
            if (!HasTopUI()) StartTouch();
            break;
        case GameStep::Start:
            UpdateStart(dt);
            break;
        case GameStep::PreWin: {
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
    CheckGameOver();
    UpdateLevelProgress();
    if (HasTopUI()) return;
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
    if (gameStep != GameStep::Start && gameStep != GameStep::PreWin) return;
    engine::GameObject* body = pencilBody.get();
    if (!body) return;
    const glm::vec3 s = body->transform().localScale();
    float y = s.y + width / pencilBodyHeight * AddPencilScale;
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
    AddPencilBodyHeight(PencilDangerRemoveSpeed * -0.1f);
}

void ScrivelGameView::SlicePencilBody(const glm::vec3& p) {
    if (elpasedTime - lastSliceTime < kSliceInterval) return;
    engine::GameObject* body = pencilBody.get();
    if (!body) return;
    lastSliceTime = elpasedTime;
    const auto bounds = RunBridge::RendererBounds(*body);
    const float H = bounds ? bounds->size.y : 0.0f;
    if (!(H > 1e-6f)) return;
    const float base = body->transform().position().y;
    const glm::vec3 s = body->transform().localScale();
    // A contact point outside the body (below its base, above its top) cuts at that end.
    const float n = std::clamp((p.y - base) / H * s.y, 0.0f, s.y);
    body->transform().SetLocalScale(glm::vec3(s.x, n, s.z));

    engine::Transform* bodyParent = body->transform().parent();
    engine::Transform* holder = bodyParent ? bodyParent->parent() : nullptr;
    engine::GameObject* cut = engine::Prefab::Instantiate(Prefix() + "Prefabs/PencilCut", holder);
    if (!cut) return;
    cut->transform().SetPosition(p);
    cut->transform().SetLocalScale(glm::vec3(1.0f, s.y - n, 1.0f));
    RunBridge::SetVelocity(*cut, glm::vec3(0.0f, 0.0f, -3.0f));
}

void ScrivelGameView::OnCollectGold(engine::GameObject& gold) {
    goldCount += 1;
    RunHooks::Get().PlayEffect("pick_diamonds", 1.0f);
    RunHooks::Get().VibrateShort();
    engine::GameObject* icon = nullptr;
    if (engine::GameObject* cv = canvas.get()) {
        icon = engine::Prefab::Instantiate(Prefix() + "Prefabs/GoldAnim", &cv->transform());
    }
    if (icon && ndCurDiamond) {
        const glm::vec3 screen = RunBridge::WorldToScreen(camera.get(), gold.transform().position());
        icon->transform().SetPosition(glm::vec3(screen.x, screen.y, 0.0f));
        icon->transform().SetLocalScale(glm::vec3(0.8f));
        auto move = engine::Tweens::Move(icon->transform(), ndCurDiamond->transform().position(), 0.5f);
        move->SetEase(engine::Ease::OutQuart);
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
    gold.world().Destroy(&gold);
}

void ScrivelGameView::OnUpdateSkin(const TTEvent&) {
    const int id = RunHooks::Get().GetCurrentSkinId();
    const std::string path = Prefix() + "3DModels/SkinMaterials/Skin " + std::to_string(id);
    if (engine::GameObject* body = pencilBody.get()) RunBridge::SetMaterial(*body, 0, path);
    if (engine::GameObject* head = pencilHead.get()) RunBridge::SetMaterial(*head, 1, path);
    if (engine::GameObject* trail = playerTrail.get()) {
        const bool wasActive = trail->activeSelf();
        trail->SetActive(false);
        RunBridge::DressTrail(*trail, path, RunBridge::MaterialColor(path).value_or(glm::vec4(1.0f)));
        trail->SetActive(wasActive);
    }
}

// ---- steering ----

void ScrivelGameView::StartTouch() {
    const std::vector<RunTouch> touches = RunBridge::Touches();
    if (touches.empty()) return;
    for (const RunTouch& t : touches) {
        const glm::vec3 p(t.position, 0.0f);
        switch (t.phase) {
            case RunTouchPhase::Began:
                hasTouch = OnTouchBegan(p, t.fingerId);
                break;
            case RunTouchPhase::Moved:
                if (hasTouch) OnTouchMoved(p, t.fingerId);
                break;
            case RunTouchPhase::Ended:
            case RunTouchPhase::Canceled:
                if (hasTouch) OnTouchEnd(p, t.fingerId);
                break;
            case RunTouchPhase::Stationary:
                break;
        }
    }
}

bool ScrivelGameView::OnTouchBegan(const glm::vec3& p, int) {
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
    const float a = diff * kSteerGain;
    const float x = GetPlayerPositionX();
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
    if (engine::GameObject* c = camera.get())
        if (auto* f = c->GetComponent<ScrivelCameraFlow>()) f->flowed = false;
}

void ScrivelGameView::StartCameraFlow() {
    if (engine::GameObject* c = camera.get())
        if (auto* f = c->GetComponent<ScrivelCameraFlow>()) f->StartFlow();
}

void ScrivelGameView::SwitchLose() {
    if (gameStep != GameStep::Start) return;
    RunHooks::Get().PlayEffect("die");
    RunHooks::Get().VibrateShort();
    StopCameraFlow();
    gameStep = GameStep::End;
    ++loseCount_;
    SetShown(playerTrail, false);
    ShowFailView();
}

void ScrivelGameView::ShowFailView() {
    RunOutcome::Instance()->OnGameEnd(GetLevelProgress());
    StartRoutine(DelayShowFail());
}

engine::Routine ScrivelGameView::DelayShowFail() {
    gameStep = GameStep::End;
    co_await engine::WaitSeconds{0.6f};
    RunHooks::Get().ShowBannerAd("bottom");
    RunHooks::Get().ShowResult(false, config.id, 0, 0.0f, [](bool /*revived*/) {});
}

void ScrivelGameView::CheckGameOver() {
    if (triggerRoadCount == 0 && player && player->transform().position().y < kFallY) SwitchLose();
}

void ScrivelGameView::OnGameSuccess() {
    if (gameStep == GameStep::Start) OnGetFinalReward();
}

void ScrivelGameView::OnGetFinalReward() {
    if (gameStep != GameStep::Start) return;
    gameStep = GameStep::MoveCamera;
    StopCameraFlow();
    engine::GameObject* cam = camera.get();
    auto turned = [this] {
        GameMoveSpeed = 0.0f;
        gameStep = GameStep::PreWin;
        StartCameraFlow();
        SetShown(playerTrail, false);
    };
    if (!cam) {
        turned();
        return;
    }
    engine::Transform& ct = cam->transform();
    const glm::vec3 pos = ct.position();
    engine::Tweens::Move(ct, glm::vec3(0.0f, pos.y - 0.8f, pos.z), 0.8f);
    auto seq = engine::Tweens::NewSequence(this);
    seq->Append(engine::Tweens::Rotate(ct, glm::vec3(ct.eulerAngles().x, 0.0f, 0.0f), 0.8f));
    seq->AppendCallback(turned);
}

void ScrivelGameView::ShowSuccessView() {
    // The win path starts on the finish steps, once: a second trigger in the same run is ignored.
    if (gameStep != GameStep::PreWin) return;
    gameStep = GameStep::Win;
    ++winCount_;
    StopCameraFlow();
    SetShown(playerTrail, false);
    if (engine::GameObject* fx = successEffect.get()) {
        const glm::vec3 p = fx->transform().position();
        const float camZ = camera ? camera->transform().position().z : p.z;
        fx->transform().SetPosition(glm::vec3(p.x, p.y, camZ - effectCameraZOffset));
        RunBridge::ShowEffect(*fx, true);
    }
    RunHooks::Get().PlayEffect("level_win");
    RunHooks::Get().VibrateShort();
    RunOutcome::Instance()->OnGameWin();
    StartRoutine(DelayShowAds());
}

engine::Routine ScrivelGameView::DelayShowAds() {
    co_await engine::WaitSeconds{0.6f};
    engine::Ref<ScrivelGameView> self(this);
    const bool shown = RunHooks::Get().ShowInterstitial(RunHooks::kAdsPass, [self] {
        if (ScrivelGameView* v = self.get()) v->StartRoutine(v->DelayShowWin());
    });
    if (!shown) StartRoutine(DelayShowWin());
}

engine::Routine ScrivelGameView::DelayShowWin() {
    co_await engine::WaitSeconds{0.5f};
    RunHooks::Get().ShowBannerAd("bottom");
    RunHooks::Get().ShowResult(true, config.id, goldCount, static_cast<float>(rewardMulti), nullptr);
}

// ---- buttons ----

void ScrivelGameView::OnSettingClicked() {
    RunHooks::Get().PlayEffect("button", 1.0f);
    RunHooks::Get().OpenSettings();
}

void ScrivelGameView::OnClearClicked() {
    RunHooks::Get().PlayEffect("button", 1.0f);
    if (!engine::Engine::Get().settings().GetBool("debug", false)) {
        engine::Log::Warning("clear: the store is only wiped with the debug setting on");
        return;
    }
    RunHooks::Get().DeleteAllPrefs();
    RunHooks::Get().OpenDebug();
}

void ScrivelGameView::OnAudioClicked() {
    RunHooks& h = RunHooks::Get();
    h.PlayEffect("button", 1.0f);
    h.SetEffectOn(!h.IsEffectOn());
}

void ScrivelGameView::OnVibrateClicked() {
    RunHooks& h = RunHooks::Get();
    h.PlayEffect("button", 1.0f);
    h.SetVibrateOn(!h.IsVibrateOn());
}

void ScrivelGameView::OnSkinClicked() {
    RunHooks& h = RunHooks::Get();
    h.PlayEffect("button", 1.0f);
    h.SetSkinGuided();
    h.OpenSkinStore();
}

void ScrivelGameView::OnPauseClicked() {
    RunHooks::Get().PlayEffect("button", 1.0f);
}

void ScrivelGameView::OnSkipClicked() {
    if (!stopped && gameStep != GameStep::End) stopped = true;
    RunHooks::Get().PlayEffect("button", 1.0f);
    engine::Ref<ScrivelGameView> self(this);
    RunHooks::Get().CheckAndShowRewardVideo("skip", [self](bool rewarded) {
        if (rewarded) {
            RunOutcome::Instance()->SkipLevel();
        } else if (ScrivelGameView* v = self.get()) {
            v->stopped = false;
        }
    });
}

}  // namespace scrivel
