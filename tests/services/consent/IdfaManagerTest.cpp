/*
 * Runs the advertising identifier service against a scripted platform request and checks what is
 * stored, what Alpha receives and when Init ends. Run scripts the reply, starts the registry and
 * keeps the manager in idfa; a Step then delivers the reply. Two cache entries decide how a start
 * goes: the consent answer under the manager's key and the identifier under the Android bridge's
 * key. With a stored answer nothing is asked or sent, with the identifier alone the question is
 * skipped and an event says so, and with neither the platform is asked.
 */
#include "services/consent/IdfaManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/persistence/DataCache.h"
#include "platform/AdvertisingIdentifier.h"
#include "platform/Engine.h"
#include "platform/JsonNode.h"
#include "services/consent/IdfaAndroidBridge.h"
#include "services/consent/IdfaEditorBridge.h"
#include "services/consent/IdfaInternalManager.h"
#include "tests/services/PlayerServicesTest.h"

namespace {

using Platform::AdvertisingIdAnswer;
using Platform::AdvertisingIdentifier;
using Platform::LogLevel;
using Platform::ScriptedReply;
using Selvik::IDFA::IdfaAndroidBridge;
using Selvik::IDFA::IdfaEditorBridge;
using Selvik::IDFA::IdfaInternalManager;
using Selvik::IDFA::IdfaManager;
using Selvik::IDFA::USER_CONSENT;
using Selvik::Services::ServicesManager;
using Selvik::Shell::DataCache;

constexpr const char* kId = "38400000-8cf0-11bd-b23e-10b96e40000d";

class IdfaManagerTest : public PlayerServicesTest {
 protected:
  // Drops what the bridge holds in memory, so that a later run can know the identifier only from
  // the cache.
  void RestartServices() override { IdfaAndroidBridge::ResetForTests(); }

  // A run whose platform request answers as scripted.
  ServicesManager& Run(ScriptedReply reply, AdvertisingIdAnswer answer = {}) {
    // The script must be in place before the services start, because Init already makes the
    // request.
    AdvertisingIdentifier::Script(reply, std::move(answer));
    ServicesManager& registry = StartServices({IdfaManager::kFullName});
    idfa = registry.GetService<IdfaManager>();
    return registry;
  }

  // The IDFA events Alpha received, as "name" or "name consent=value".
  std::vector<std::string> IdfaEvents() {
    std::vector<std::string> found;
    for (const auto& event : Provider("Alpha").events) {
      // Searching backwards from position 0 can match only at the start, so this keeps the keys
      // that begin with "idfa".
      if (event.key.rfind("idfa", 0) != 0) continue;
      const auto* consent = event.parameters.Get("consent");
      found.push_back(consent ? event.key + " consent=" + consent->ToString() : event.key);
    }
    return found;
  }

  // The text value of the user property "idfa consent" Alpha received last, if any.
  std::optional<std::string> ConsentProperty() {
    std::optional<std::string> value;
    // The loop runs to the end on purpose: a later match replaces an earlier one, which leaves the
    // value received last.
    for (const auto& property : Provider("Alpha").properties)
      if (property.name == "idfa consent") value = property.value.ToString();
    return value;
  }

  static Platform::JsonNode StoredAnswer() { return DataCache::GetValue(IdfaManager::CONSENT_KEY); }

  IdfaManager* idfa = nullptr;
};

TEST_F(IdfaManagerTest, FirstRunWithTrackingEnabledAsksOnceAndReportsAuthorized) {
  ServicesManager& registry = Run(ScriptedReply::AtOnce, {kId, true, ""});
  ASSERT_TRUE(idfa);
  // Even a reply scripted as AtOnce arrives with the next step and not inside Init.
  EXPECT_FALSE(registry.IsInitialized());  // waiting for the platform's answer
  EXPECT_EQ(IdfaEvents(), std::vector<std::string>{"idfa consent shown"});
  Step();
  EXPECT_TRUE(registry.IsInitialized());
  EXPECT_EQ(IdfaEvents(), (std::vector<std::string>{"idfa consent shown", "idfa consent response consent=Authorized"}));
  EXPECT_EQ(ConsentProperty(), "Authorized");
  // The answer is stored as a number, 3 for Authorized, while the event and the user property
  // carry its name.
  EXPECT_EQ(StoredAnswer().AsInt(), 3);
  EXPECT_EQ(DataCache::GetValue(IdfaAndroidBridge::CONSENT_CACHE_KEY).Value(), kId);
  EXPECT_EQ(idfa->GetIdfa(), kId);
  EXPECT_EQ(AdvertisingIdentifier::Requests(), 1);
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "[ServicesManager] Service Selvik.IDFA.IdfaManager Init with success."));
}

TEST_F(IdfaManagerTest, SecondRunCompletesDuringInitSendsNothingAndKnowsTheStoredIdentifier) {
  Run(ScriptedReply::AtOnce, {kId, true, ""});
  Step();
  Restart();
  // With a reply that never comes, Init could not finish at once if it had asked, so the stored
  // answer must have been enough.
  ServicesManager& registry = Run(ScriptedReply::Never);
  EXPECT_TRUE(registry.IsInitialized());
  EXPECT_TRUE(IdfaEvents().empty());
  EXPECT_EQ(AdvertisingIdentifier::Requests(), 0);
  EXPECT_EQ(idfa->GetIdfa(), kId);
}

TEST_F(IdfaManagerTest, EachPlatformAnswerStandsForOneConsent) {
  struct Case {
    AdvertisingIdAnswer answer;
    USER_CONSENT consent;
  };
  // The tracking flag is false in both the second and the third case. What separates NotDetermined
  // from Denied is the failed request, with its error text and empty identifier.
  const std::vector<Case> cases = {
      {{kId, true, ""}, USER_CONSENT::Authorized},
      {{kId, false, ""}, USER_CONSENT::Denied},
      {{"", false, "Play services unavailable"}, USER_CONSENT::NotDetermined},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(ToString(c.consent)));
    Run(ScriptedReply::AtOnce, c.answer);
    Step();
    const std::string name(ToString(c.consent));
    EXPECT_EQ(IdfaEvents().back(), "idfa consent response consent=" + name);
    EXPECT_EQ(ConsentProperty(), name);
    EXPECT_EQ(StoredAnswer().AsInt(), static_cast<int>(c.consent));
    // The (possibly empty) identifier is stored all the same.
    EXPECT_EQ(DataCache::GetValue(IdfaAndroidBridge::CONSENT_CACHE_KEY).Value(), c.answer.advertisingId);
    // Answered: the next run asks nothing.
    Restart();
    ServicesManager& next = Run(ScriptedReply::Never);
    EXPECT_TRUE(next.IsInitialized());
    EXPECT_TRUE(IdfaEvents().empty());
    // The stored answer would stop the next case from asking, so the store is emptied and the
    // restart then forgets what is in memory.
    Platform::Preferences::DeleteAll();
    Restart();
  }
}

TEST_F(IdfaManagerTest, PlatformThatNeverAnswersLeavesTheServiceToTheTimeoutAndTheNextRunAsksAgain) {
  ServicesManager& registry = Run(ScriptedReply::Never);
  Step(5);
  EXPECT_FALSE(registry.IsInitialized());
  // 5 s and 6 s make 11 s, just past the 10 s that the registry gives an asynchronous service.
  Step(6);
  EXPECT_TRUE(registry.IsInitialized());
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Timeout error: Failed to Init async service of type Selvik.IDFA.IdfaManager."));
  // The timeout ends the registry's wait but stores no answer, which is why the next run asks
  // again.
  EXPECT_TRUE(StoredAnswer().IsAbsent());
  Restart();
  Run(ScriptedReply::Later);
  EXPECT_EQ(IdfaEvents(), std::vector<std::string>{"idfa consent shown"});
  EXPECT_EQ(AdvertisingIdentifier::Waiting(), 1);
}

TEST_F(IdfaManagerTest, StoredIdentifierWithoutAnswerIsSkippedAtEveryStart) {
  // An identifier with no answer beside it. Skipping stores no answer either, so the second run
  // finds the same state and sends the same event again.
  DataCache::CacheValue(IdfaAndroidBridge::CONSENT_CACHE_KEY, Platform::JsonNode(kId));
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    ServicesManager& registry = Run(ScriptedReply::Never);
    EXPECT_TRUE(registry.IsInitialized());
    EXPECT_EQ(IdfaEvents(), std::vector<std::string>{"idfa consent skipped consent=NotSubmitted"});
    EXPECT_EQ(AdvertisingIdentifier::Requests(), 0);
    EXPECT_TRUE(StoredAnswer().IsAbsent());
    Restart();
  }
}

TEST_F(IdfaManagerTest, EditorBridgeAsLeafIsSkippedAndCompletesAtOnce) {
  StartServices();
  auto* bridge = Platform::SceneObject::Create("Bridge")->AddComponent<IdfaEditorBridge>();
  // The bridge handed to the constructor is used for this manager. It needs no question, so the
  // report comes during Init itself and no step is needed.
  IdfaManager manager(bridge);
  std::vector<Selvik::Services::ServiceStatus> reports;
  manager.OnInitialized.Add([&](auto*, Selvik::Services::ServiceStatus status) { reports.push_back(status); });
  EXPECT_EQ(manager.Init(), Selvik::Services::ServiceStatus::SUCCESS);
  EXPECT_EQ(reports, std::vector<Selvik::Services::ServiceStatus>{Selvik::Services::ServiceStatus::SUCCESS});
  EXPECT_EQ(manager.GetIdfa(), "EDITOR-IDFA");
  EXPECT_EQ(IdfaEvents(), std::vector<std::string>{"idfa consent skipped consent=NotSubmitted"});
}

TEST_F(IdfaManagerTest, ConsentReadsNotSubmittedWhateverWasAnswered) {
  Run(ScriptedReply::AtOnce, {kId, true, ""});
  Step();
  // Authorized has just been stored, yet both reads give NotSubmitted; the real answer travels
  // through the callback and the cache.
  EXPECT_EQ(idfa->GetUserConsent(), USER_CONSENT::NotSubmitted);
  EXPECT_EQ(IdfaInternalManager::Instance()->GetUserConsent(), USER_CONSENT::NotSubmitted);
}

TEST_F(IdfaManagerTest, AskingAgainAsksOnlyWhenForced) {
  Run(ScriptedReply::AtOnce, {kId, true, ""});
  Step();
  std::vector<USER_CONSENT> answers;
  auto keep = [&](USER_CONSENT consent) { answers.push_back(consent); };
  // Unforced, the callback runs before the call returns and gets NotSubmitted, not the stored
  // Authorized.
  idfa->AskUserConsentIfNeeded(keep);
  EXPECT_EQ(answers, std::vector<USER_CONSENT>{USER_CONSENT::NotSubmitted});  // at once, nothing asked
  EXPECT_EQ(AdvertisingIdentifier::Requests(), 1);

  AdvertisingIdentifier::Script(ScriptedReply::AtOnce, {kId, false, ""});
  idfa->AskUserConsentIfNeeded(keep, true);
  // A forced question is sent under its own key, "idfa consent show", while the one asked by Init
  // is "idfa consent shown".
  EXPECT_EQ(IdfaEvents().back(), "idfa consent show");
  Step();
  EXPECT_EQ(answers, (std::vector<USER_CONSENT>{USER_CONSENT::NotSubmitted, USER_CONSENT::Denied}));
  EXPECT_EQ(AdvertisingIdentifier::Requests(), 2);
}

TEST_F(IdfaManagerTest, EditorBridgeAnswersTheDeveloperAtOnce) {
  auto* bridge = Platform::SceneObject::Create("Bridge")->AddComponent<IdfaEditorBridge>();
  std::optional<USER_CONSENT> answer;
  bridge->AskUserConsent([&](USER_CONSENT consent) { answer = consent; });
  EXPECT_EQ(answer, USER_CONSENT::NotSubmitted);
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "[IDFA] Asking developer... He said YES!"));
}

TEST_F(IdfaManagerTest, ManagerGoneBeforeTheAnswerIsNotCalled) {
  StartServices();
  AdvertisingIdentifier::Script(ScriptedReply::Later, {});
  auto manager = std::make_unique<IdfaManager>();
  int reports = 0;
  manager->OnInitialized.Add([&](auto*, auto) { ++reports; });
  EXPECT_EQ(manager->Init(), Selvik::Services::ServiceStatus::IN_PROGRESS);
  // The manager goes while its request is still waiting. The bridge outlives it and stores the
  // identifier when the answer comes, but the manager's part, the stored consent and the report,
  // must not run.
  manager.reset();
  AdvertisingIdentifier::Answer({kId, true, ""});
  Step();
  EXPECT_EQ(reports, 0);
  EXPECT_TRUE(StoredAnswer().IsAbsent());
  EXPECT_EQ(DataCache::GetValue(IdfaAndroidBridge::CONSENT_CACHE_KEY).Value(), kId);  // the bridge kept it
}

TEST_F(IdfaManagerTest, TheIdentifierIsNeverLogged) {
  Run(ScriptedReply::AtOnce, {kId, true, ""});
  Step();
  Restart();
  Run(ScriptedReply::Never);
  idfa->GetIdfa();
  // Without any captured lines the loop below would pass with nothing checked.
  ASSERT_FALSE(capture.Lines().empty());
  for (const Platform::LogLine& line : capture.Lines()) EXPECT_EQ(line.text.find(kId), std::string::npos) << line.text;
}

TEST_F(IdfaManagerTest, TheBridgeIsTheSceneSingletonOfTheLeaf) {
  IdfaInternalManager* bridge = IdfaInternalManager::Instance();
  ASSERT_TRUE(bridge);
  EXPECT_EQ(bridge->Owner()->Name(), "~Selvik.IDFA.IdfaInternalManager");
  EXPECT_EQ(IdfaInternalManager::Instance(), bridge);
}

}  // namespace
