/*
 * Puts up a simulated ad when the mediation layer asks for one and reports back once it is closed.
 * Install registers Show as the presenter; Show builds the page as a scene tree and puts a
 * Countdown on its root. Countdown compares the clock with its start time on each Update and, when
 * time is up, activates the button whose click runs Close. Root holds the current page between
 * these calls.
 */
#include "platform/window/AdScreen.h"

#include <cmath>
#include <string>

#include "platform/Engine.h"
#include "platform/SdkMediation.h"
#include "platform/UI.h"

namespace Platform::WindowDetail::AdScreen {
namespace {

constexpr const char* kRootName = "SimulatedAdScreen";

// Counts down, then shows the close button; the click ends the show and the page.
class Countdown : public Component {
 public:
  double seconds = kRewardedSeconds;
  double startedAt = 0;
  bool rewarded = true;
  Text* label = nullptr;
  SceneObject* closeButton = nullptr;

  // Rounds up, so 4.2 seconds left reads as 5 and the text never shows 0 while time remains. label
  // and closeButton are used unchecked and must be set before the first call.
  void Update() override {
    const double left = seconds - (Time::RealtimeSinceStartup() - startedAt);
    if (left > 0) {
      label->SetText((rewarded ? "Reward in " : "Close in ") + std::to_string(static_cast<int>(std::ceil(left))));
      return;
    }
    label->SetText(rewarded ? "Reward earned" : "Thanks for watching");
    if (!closeButton->ActiveSelf()) closeButton->SetActive(true);
  }
};

Handle<SceneObject>& Root() {
  static Handle<SceneObject> root;
  return root;
}

Text* AddText(SceneObject* parent, const char* name, const std::string& content, int size, Vector2 at, bool bold,
              bool dark = false) {
  auto* text = SceneObject::Create(name, parent)->AddComponent<Text>();
  text->SetText(content);
  text->SetFontSize(size);
  text->SetAlignment(TextAnchor::MiddleCenter);
  text->SetFontStyle(bold ? FontStyle::Bold : FontStyle::Normal);
  text->SetColor(dark ? Color{0.12f, 0.12f, 0.24f, 1} : Color{0.96f, 0.96f, 0.98f, 1});
  text->SetRaycastTarget(false);
  RectTransform* rect = text->GetRectTransform();
  rect->SetSizeDelta({640, 120});
  rect->SetAnchoredPosition(at);
  return text;
}

void Close() {
  // The page goes and the handle is cleared before the mediation is told, so a callback that
  // starts another show finds Root empty and its new page is not destroyed here.
  if (SceneObject* root = Root().Get()) Destroy(root);
  Root() = nullptr;
  SdkMediation::CloseAdScreen();
}

void Show(SdkAdScreen screen) {
  if (Root()) Destroy(Root().Get());
  // Any kind other than RewardedVideo gets the interstitial wording and length.
  const bool rewarded = screen == SdkAdScreen::RewardedVideo;
  auto* root = SceneObject::Create(kRootName);
  KeepAcrossLoads(root);
  Root() = root;
  auto* canvas = root->AddComponent<Canvas>();
  canvas->SetSortingOrder(32000);  // over every screen of the game
  root->AddComponent<CanvasScaler>()->matchWidthOrHeight = 0.5f;
  // Clicks need an event system; the game's when it has one.
  if (!EventSystem::Current()) SceneObject::Create("AdEventSystem", root)->AddComponent<EventSystem>();

  auto* page = SceneObject::Create("Page", root)->AddComponent<Image>();
  page->SetColor({0.09f, 0.1f, 0.18f, 0.97f});
  // Anchored to opposite corners, the page takes its parent's size plus the size delta, so zero
  // covers it exactly.
  page->GetRectTransform()->SetAnchorMin({0, 0});
  page->GetRectTransform()->SetAnchorMax({1, 1});
  page->GetRectTransform()->SetSizeDelta({0, 0});

  auto* card = SceneObject::Create("Card", page->Owner())->AddComponent<Image>();
  card->SetColor({0.98f, 0.62f, 0.2f, 1});
  card->SetCornerRadius(36);
  card->SetDropShadow(true);
  card->SetRaycastTarget(false);
  card->GetRectTransform()->SetSizeDelta({560, 560});
  card->GetRectTransform()->SetAnchoredPosition({0, 140});
  AddText(card->Owner(), "Kind", rewarded ? "Rewarded video" : "Interstitial", 40, {0, 120}, true, true);
  AddText(card->Owner(), "Notice", "A simulated ad", 28, {0, 40}, false, true);
  Text* label = AddText(page->Owner(), "Countdown", "", 40, {0, -240}, true);

  auto* close = SceneObject::Create("Close", page->Owner());
  auto* closeImage = close->AddComponent<Image>();
  closeImage->SetColor({0.3f, 0.78f, 0.42f, 1});
  closeImage->SetCornerRadius(48);
  closeImage->SetDropShadow(true);
  closeImage->GetRectTransform()->SetSizeDelta({420, 110});
  closeImage->GetRectTransform()->SetAnchoredPosition({0, -420});
  close->AddComponent<Button>()->OnClick.Add([] { Close(); });
  AddText(close, "Label", "Close", 40, {0, 0}, true)->GetRectTransform()->SetSizeDelta({420, 110});
  close->SetActive(false);

  // Sits on the root rather than on the button, which is inactive until Update switches it on.
  auto* countdown = root->AddComponent<Countdown>();
  countdown->seconds = rewarded ? kRewardedSeconds : kInterstitialSeconds;
  countdown->rewarded = rewarded;
  countdown->startedAt = Time::RealtimeSinceStartup();
  countdown->label = label;
  countdown->closeButton = close;
  // Fills the label at once, since it was created empty.
  countdown->Update();
}

}  // namespace

void Install() { SdkMediation::SetAdScreenPresenter(Show); }

void Uninstall() {
  // Cleared first, so a callback run by Close cannot bring up a new page through Show. An ad still
  // held without a page is closed as well.
  SdkMediation::SetAdScreenPresenter(nullptr);
  if (Root() || SdkMediation::IsAdScreenHeld()) Close();
}

}  // namespace Platform::WindowDetail::AdScreen
