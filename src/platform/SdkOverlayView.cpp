/*
 * Builds two full-screen ad panels from engine UI objects, then keeps them in step with the
 * desktop SDK. Creation puts the view on its own canvas object, Awake builds both panels hidden,
 * and every Refresh reads the SDK's overlay state and copies it into the widgets. Nothing flows
 * back except button presses, which go to the SDK and show their effect at a later Refresh. The
 * view keeps no ad state of its own, only references to the widgets it must change.
 */
#include "platform/SdkOverlayView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "platform/DesktopSdk.h"
#include "platform/SdkSystem.h"

namespace scrivel {

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Text;

namespace {

// The overlay belongs to the SDK, not to a title, so it draws from the framework's own atlas.
constexpr const char* kAtlas = "UI";

const Color kInk{0.20f, 0.23f, 0.32f, 1.0f};
const Color kMuted{0.47f, 0.51f, 0.60f, 1.0f};
const Color kGlass{1.0f, 1.0f, 1.0f, 0.16f};
const Color kClear{1.0f, 1.0f, 1.0f, 0.0f};

// The cast is unchecked, so the object must really carry a RectTransform. Build tests the root for
// one before any child is made.
RectTransform& Rt(GameObject* go) {
    return static_cast<RectTransform&>(go->transform());
}

// The size is added to the span between the anchors. With both anchors at one point it is the
// plain size; with x anchors 0 and 1 in a 600 pixel card, a width of -60 gives 540.
GameObject* Node(GameObject* parent, const char* name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                 glm::vec2 pivot, glm::vec2 pos, glm::vec2 size) {
    GameObject* go = parent->world().CreateGameObject(name, &parent->transform(), true);
    RectTransform& rt = Rt(go);
    rt.SetAnchorMin(anchorMin);
    rt.SetAnchorMax(anchorMax);
    rt.SetPivot(pivot);
    rt.SetAnchoredPosition(pos);
    rt.SetSizeDelta(size);
    return go;
}

// A rect of a fixed size whose pivot sits at `anchor` of the parent, moved by `pos`.
GameObject* At(GameObject* parent, const char* name, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 pos,
               glm::vec2 size) {
    return Node(parent, name, anchor, anchor, pivot, pos, size);
}

// A rect covering the parent, `inset` pixels in from every side.
GameObject* Stretch(GameObject* parent, const char* name, float inset = 0.0f) {
    // The inset is taken off twice because the rect shrinks around its centre: an inset of 14 in a
    // 96 pixel square leaves 68.
    return Node(parent, name, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * inset, -2 * inset});
}

// Without a sprite the image is a plain coloured rect, as used for the dimming, the sky bands and
// the touch areas. Raycasts are off unless asked for, so decoration does not take touches meant
// for a button or for the layer that blocks the game.
Image* AddImage(GameObject* go, const char* sprite, Color color, bool sliced = false, bool raycast = false) {
    auto* img = go->AddComponent<Image>();
    if (sprite) {
        img->atlas = kAtlas;
        img->spriteName = sprite;
    }
    img->type = sliced ? Image::Type::Sliced : Image::Type::Simple;
    img->color = color;
    img->raycastTarget = raycast;
    return img;
}

Text* AddText(GameObject* go, const std::string& text, float size, Color color,
              engine::TextAnchor align = engine::TextAnchor::MiddleCenter) {
    auto* t = go->AddComponent<Text>();
    t->SetText(text);
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    // Labels stay on one line, even when the text is wider than its rect.
    t->wrap = false;
    return t;
}

// A circle of `diameter` pixels centred at `centre` (pixels from the parent's bottom-left).
GameObject* Disc(GameObject* parent, const char* name, glm::vec2 centre, float diameter, Color color,
                 const char* sprite = "circle") {
    GameObject* go = At(parent, name, {0, 0}, {0.5f, 0.5f}, centre, {diameter, diameter});
    AddImage(go, sprite, color);
    return go;
}

// Rounds up, so 4.2 shows 5 and 0 appears only when the time is over. The small amount taken off
// keeps timer noise from adding a second: 5.00005 shows 5, not 6. NaN and infinity are caught
// first because converting them to int is undefined.
int SecondsLeft(float remaining) {
    if (!std::isfinite(remaining) || remaining <= 0.0f) return 0;
    return static_cast<int>(std::ceil(remaining - 1e-4f));
}

}  // namespace

std::string SdkOverlayView::CountdownText(float remaining) {
    return "奖励视频 " + std::to_string(SecondsLeft(remaining));
}

std::string SdkOverlayView::TimerText(float remaining) {
    return std::to_string(SecondsLeft(remaining)) + "s";
}

// Null when there is no engine, no SdkSystem, or an SDK of another kind. The lookup is repeated at
// every use, so neither the view nor its button listeners hold a pointer to the SDK.
DesktopSdk* SdkOverlayView::Sdk() {
    if (!engine::Engine::Exists()) return nullptr;
    auto* sys = engine::Engine::Get().GetSystem<SdkSystem>();
    return sys ? dynamic_cast<DesktopSdk*>(&sys->sdk()) : nullptr;
}

SdkOverlayView* SdkOverlayView::CreateIfDesktop(engine::World& world) {
    if (!Sdk()) return nullptr;
    // Returning here also skips the setting below, so a second call never opens another ad.
    if (auto* existing = world.FindObjectOfType<SdkOverlayView>(true)) return existing;
    GameObject* go = world.CreateGameObject(kObjectName, nullptr, true);
    go->AddComponent<engine::Canvas>()->sortingOrder = kSortingOrder;
    world.DontDestroyOnLoad(go);
    auto* view = go->AddComponent<SdkOverlayView>();
    // "sdk.showAtStart" opens an ad straight away, to look at the overlay without playing to one.
    const std::string show = engine::Engine::Get().settings().GetString("sdk.showAtStart", "");
    // The SDK was checked on entry, so it is used here without another test. An unknown value is
    // only logged, and the view is still made.
    if (show == "video")
        Sdk()->CallStatic("showRewardVideoAd", {std::string("preview")});
    else if (show == "interstitial")
        Sdk()->CallStatic("showInterstitalAd", {std::string("preview")});
    else if (!show.empty())
        engine::Log::Warning("settings: sdk.showAtStart is \"" + show +
                             "\"; expected \"video\" or \"interstitial\"");
    // An ad opened just above becomes visible now instead of at the next Update.
    view->Refresh();
    return view;
}

// The order matters: Refresh writes only to widgets that exist, so run before Build it would
// change nothing.
void SdkOverlayView::Awake() {
    Build();
    Refresh();
}

// Reads the panels' own active flags, so the answer is as of the last Refresh, not the SDK's state
// at this moment.
bool SdkOverlayView::showing() const {
    return (interstitial_ && interstitial_->activeSelf()) || (video_ && video_->activeSelf());
}

void SdkOverlayView::Build() {
    // Leaving early keeps every widget reference null. Refresh then skips them all and showing()
    // stays false.
    if (!dynamic_cast<RectTransform*>(&transform())) {
        engine::Log::Error("SdkOverlayView on " + gameObject().name() +
                           " needs a rect transform; no overlay drawn");
        return;
    }
    interstitial_ = BuildInterstitial(&gameObject());
    video_ = BuildVideo(&gameObject());
}

// Later children draw over earlier ones, so the dimming layer is made first and the card and its
// close button lie on top of it.
GameObject* SdkOverlayView::BuildInterstitial(GameObject* root) {
    GameObject* panel = Stretch(root, "Interstitial");
    // Catches every touch on the screen while the ad shows.
    AddImage(Stretch(panel, "Dim"), nullptr, {0.03f, 0.04f, 0.08f, 0.78f}, false, true);

    GameObject* card = At(panel, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 800});
    AddImage(card, "panel", Color(1.0f), true);
    AddText(Node(card, "Header", {0, 1}, {1, 1}, {0.5f, 1}, {0, -32}, {-60, 56}), "广告 / Advertisement", 34,
            kInk);

    // The picture starts 104 below the card's top, 16 under the header, which ends at 32 + 56 =
    // 88. It ends at 104 + 560 = 664, leaving 136 of the card's 800 for the two captions; the
    // title reaches up to 78 + 44 = 122.
    const glm::vec2 pictureSize{536, 560};
    GameObject* picture = At(card, "Picture", {0.5f, 1}, {0.5f, 1}, {0, -104}, pictureSize);
    BuildPicture(picture, pictureSize);
    // Made after the picture's shapes and as a child of the picture, so it draws over them.
    GameObject* timer = At(picture, "Timer", {0, 1}, {0, 1}, {16, -16}, {96, 48});
    AddImage(timer, "rounded", {0.0f, 0.0f, 0.0f, 0.45f}, true);
    timerText_ = AddText(Stretch(timer, "Label"), TimerText(0), 28, Color(1.0f));

    AddText(Node(card, "Title", {0, 0}, {1, 0}, {0.5f, 0}, {0, 78}, {-60, 44}), "这是一条示例广告", 30, kInk);
    AddText(Node(card, "Subtitle", {0, 0}, {1, 0}, {0.5f, 0}, {0, 40}, {-60, 34}), "This is a sample ad", 24,
            kMuted);

    // A generous touch area around the round close icon, on the card's corner.
    GameObject* close = At(card, "Close", {1, 1}, {0.5f, 0.5f}, {-14, -14}, {96, 96});
    // Fully transparent, but still a raycast target: this rect takes the touch, while the smaller
    // icon inside it takes none.
    AddImage(close, nullptr, kClear, false, true);
    AddImage(Stretch(close, "Icon", 14), "icon_close", Color(1.0f));
    // The listener captures nothing and looks the SDK up when pressed. It does not hide the panel
    // itself; that follows once the SDK's overlay state changes.
    close->AddComponent<engine::Button>()->AddListener([] {
        if (DesktopSdk* sdk = Sdk()) sdk->PressClose();
    });
    // Stays hidden until a Refresh finds an ad of this kind.
    panel->SetActive(false);
    return panel;
}

GameObject* SdkOverlayView::BuildVideo(GameObject* root) {
    GameObject* panel = Stretch(root, "Video");
    AddImage(Stretch(panel, "Backdrop"), nullptr, {0.05f, 0.06f, 0.10f, 1.0f}, false, true);

    const glm::vec2 canvas{720, 1280};
    // The picture's rect stretches across the panel, but its shapes are placed in pixels, so
    // BuildPicture needs a number for the width too.
    const glm::vec2 pictureSize{canvas.x, 1000};
    GameObject* picture =
        Node(panel, "Picture", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, pictureSize.y});
    BuildPicture(picture, pictureSize);

    GameObject* countdown = At(panel, "Countdown", {0, 1}, {0, 0.5f}, {28, -70}, {250, 64});
    AddImage(countdown, "rounded", kGlass, true);
    countdownText_ = AddText(Stretch(countdown, "Label"), CountdownText(0), 30, Color(1.0f));

    // The three controls at the top share one centre line, 70 below the edge. The close button
    // takes up 24 to 112 from the right, so an offset of 128 leaves a gap of 16 between it and
    // this one.
    GameObject* skip = At(panel, "Skip", {1, 1}, {1, 0.5f}, {-128, -70}, {132, 64});
    AddImage(skip, "rounded", kGlass, true, true);
    AddText(Stretch(skip, "Label"), "跳过", 30, Color(1.0f));
    skip->AddComponent<engine::Button>()->AddListener([] {
        if (DesktopSdk* sdk = Sdk()) sdk->PressSkip();
    });
    // The whole object is kept because Refresh hides it entirely. The close button stays visible
    // and is only switched on and off, so its button and icon are kept instead.
    skip_ = skip;

    GameObject* close = At(panel, "Close", {1, 1}, {1, 0.5f}, {-24, -70}, {88, 88});
    AddImage(close, nullptr, kClear, false, true);
    videoCloseIcon_ = AddImage(Stretch(close, "Icon", 10), "icon_close", Color(1.0f));
    auto* closeButton = close->AddComponent<engine::Button>();
    closeButton->AddListener([] {
        if (DesktopSdk* sdk = Sdk()) sdk->PressClose();
    });
    videoClose_ = closeButton;

    hintText_ = AddText(At(panel, "Hint", {0.5f, 0}, {0.5f, 0.5f}, {0, 98}, {640, 40}),
                        "看完视频即可获得奖励", 26, {1.0f, 1.0f, 1.0f, 0.85f});
    GameObject* bar = At(panel, "Bar", {0.5f, 0}, {0.5f, 0.5f}, {0, 48}, {560, 36});
    AddImage(bar, "progress_back", Color(1.0f), true);
    Image* fill = AddImage(Stretch(bar, "Fill", 7), "white", {1.0f, 0.80f, 0.26f, 1.0f});
    // Replaces the Simple type set by AddImage. The image keeps its full 546 pixel width (560 less
    // 7 on each side) and shows only a fraction of it, so Refresh has just one number to change.
    fill->type = Image::Type::Filled;
    fill->fillMethod = engine::FillMethod::Horizontal;
    fill->fillAmount = 0.0f;
    videoFill_ = fill;
    panel->SetActive(false);
    return panel;
}

// Paints from back to front, so the order of the calls decides what covers what. Positions count
// up from the bottom-left corner. Disc diameters follow the width alone, which keeps them round in
// both picture shapes.
void SdkOverlayView::BuildPicture(GameObject* p, glm::vec2 size) {
    // Clips what sticks out, such as hill bumps that cross the left or right edge.
    p->AddComponent<engine::RectMask>();
    const float w = size.x, h = size.y;
    // Sky, in thin bands growing lighter towards the horizon.
    const Color skyTop{0.42f, 0.72f, 0.97f, 1.0f}, skyLow{0.86f, 0.95f, 1.0f, 1.0f};
    constexpr int kBands = 32;
    for (int i = 0; i < kBands; ++i) {
        const float t = static_cast<float>(i) / (kBands - 1);
        // Every band starts at the bottom and each is shorter than the one before, so they overlap
        // and leave no gaps. The first covers the full height in the top colour, the last only the
        // lowest quarter in the horizon colour. In a picture 560 high the steps are about 13.5
        // pixels.
        const float top = 1.0f - 0.75f * t;
        GameObject* band = Node(p, i == 0 ? "Sky" : "SkyBand", {0, 0}, {1, top}, {0.5f, 0}, {0, 0}, {0, 0});
        AddImage(band, nullptr, skyTop + (skyLow - skyTop) * t);
    }
    // Sun with its glow.
    const glm::vec2 sun{0.76f * w, 0.82f * h};
    Disc(p, "Glow", sun, 0.40f * w, {1.0f, 1.0f, 1.0f, 0.28f});
    Disc(p, "Sun", sun, 0.22f * w, {1.0f, 0.83f, 0.30f, 1.0f});
    // Clouds: three puffs that only touch, on a flat base drawn over their lower parts.
    const auto cloud = [&](const char* name, glm::vec2 c, float s) {
        // All parts of a cloud scale with this unit. For a width of 536 and a scale of 0.62 it is
        // about 332, which makes the cloud about 133 wide.
        const float u = w * s;
        GameObject* g = At(p, name, {0, 0}, {0.5f, 0.5f}, c, {0.40f * u, 0.22f * u});
        const Color white{1.0f, 1.0f, 1.0f, 0.96f};
        Disc(g, "Puff1", {0.085f * u, 0.08f * u}, 0.13f * u, white);
        Disc(g, "Puff2", {0.22f * u, 0.11f * u}, 0.14f * u, white);
        Disc(g, "Puff3", {0.34f * u, 0.07f * u}, 0.10f * u, white);
        AddImage(At(g, "Base", {0.5f, 0}, {0.5f, 0}, {0, 0}, {0.40f * u, 0.09f * u}), "rounded", white, true);
    };
    cloud("Cloud1", {0.30f * w, 0.82f * h}, 1.0f);
    cloud("Cloud2", {0.60f * w, 0.66f * h}, 0.62f);
    // Two rows of round bushy hills on their fields. The bumps only touch and the field covers
    // their lower parts, so no edge of a bump ever lies over its own colour.
    const auto hills = [&](const char* name, float top, float d, float first, Color c) {
        GameObject* g = Stretch(p, name);
        // Goes on while a bump's left edge is still inside the picture. At width 536 the back row
        // has a diameter of 160.8 and centres at 26.8, 187.6, 348.4 and 509.2; the next would
        // start at 589.6, so it stops. The diameter must be positive or the loop would not end.
        for (float x = first * w; x - d * 0.5f < w; x += d) Disc(g, "Top", {x, top}, d, c);
        // The field rises 0.16 of a diameter above the bumps' centres, hiding the points where
        // they touch and leaving 0.34 of a diameter showing as the hilltop.
        AddImage(Node(g, "Field", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, top + 0.16f * d}), nullptr, c);
    };
    hills("HillsBack", 0.30f * h, 0.30f * w, 0.05f, {0.60f, 0.86f, 0.52f, 1.0f});
    hills("HillsFront", 0.17f * h, 0.36f * w, 0.20f, {0.42f, 0.76f, 0.45f, 1.0f});
    // A little shower of stars: the prize.
    const glm::vec2 star{0.50f * w, 0.50f * h};
    Disc(p, "StarGlow", star, 0.48f * w, {1.0f, 1.0f, 0.92f, 0.35f});
    Disc(p, "Star", star, 0.30f * w, Color(1.0f), "star");
    Disc(p, "StarLeft", {0.22f * w, 0.56f * h}, 0.12f * w, Color(1.0f), "star");
    Disc(p, "StarRight", {0.79f * w, 0.58f * h}, 0.10f * w, Color(1.0f), "star");
    Disc(p, "StarSmall", {0.68f * w, 0.36f * h}, 0.07f * w, Color(1.0f), "star");
}

// Sets everything from the SDK's current state, so it can run any number of times a frame with the
// same result.
void SdkOverlayView::Refresh() {
    DesktopSdk* sdk = Sdk();
    // Stands in when there is no desktop SDK, so the code below needs no null checks. It must
    // outlive the reference that may be bound to it.
    const DesktopSdk::Overlay none{};
    const DesktopSdk::Overlay& o = sdk ? sdk->overlay() : none;
    const bool interstitial = o.kind == DesktopSdk::OverlayKind::Interstitial;
    const bool video = o.kind == DesktopSdk::OverlayKind::Video;
    // Both panels are set every time, so a change from one kind of ad to the other also hides the
    // old one.
    if (GameObject* g = interstitial_.get()) g->SetActive(interstitial);
    if (GameObject* g = video_.get()) g->SetActive(video);
    if (interstitial)
        if (Text* t = timerText_.get()) t->SetText(TimerText(o.remaining));
    // The video panel has already been hidden by now; its widgets just keep their last values.
    if (!video) return;
    if (Text* t = countdownText_.get()) t->SetText(CountdownText(o.remaining));
    if (Text* t = hintText_.get())
        t->SetText(o.closeEnabled ? "奖励已获得，可以关闭" : "看完视频即可获得奖励");
    if (Image* f = videoFill_.get()) {
        const float total = o.elapsed + o.remaining;
        // With 3 seconds played and 2 left the bar is at 0.6. A video of zero length counts as
        // finished, which avoids dividing zero by zero.
        f->SetFillAmount(total > 0.0f ? o.elapsed / total : 1.0f);
    }
    // Once the reward is earned, skipping would only throw it away: the close button takes over.
    if (GameObject* s = skip_.get()) s->SetActive(!o.closeEnabled);
    // The close icon is visible from the start but faded, and a press does nothing until the
    // reward is earned.
    if (engine::Button* b = videoClose_.get()) b->interactable = o.closeEnabled;
    if (Image* i = videoCloseIcon_.get()) i->color.a = o.closeEnabled ? 1.0f : 0.45f;
}

}  // namespace scrivel
