// SymbolsManager: the build symbols the editor tooling is to apply to a build: independent
// symbols switched on or off by name, and dependent ones chosen per key ("ENVIRONMENT" ->
// "ZQ_PRODUCTION"). The game keeps these records and applies nothing. A settings asset and a
// JSON record (cached under CACHE_KEY).
//
//   auto symbols = SymbolsManager::Get();
//   symbols->AddIndependentSymbol("ZTK_AB_TESTING");
//   symbols->SetDependentSymbol("ENVIRONMENT", "ZQ_LOCAL");
//
// It also applies WorkspaceSettings::Save: linking the back-office library adds ApplyWorkspace to
// WorkspaceSettings::OnSave(). Main thread only.
#pragma once

#include <string>
#include <vector>

#include "core/json/JSONBasedClass.h"
#include "core/persistence/WorkspaceSettings.h"
#include "core/runtime/SettingsAssetSingleton.h"
#include "core/tools/SerializableDictionary.h"
#include "platform/JsonNode.h"

namespace Selvik::Services::DevTools {

class SymbolsManager : public Shell::SettingsAssetSingleton<SymbolsManager>, public Libs::JSON::JSONBasedClass {
 public:
  using StringBoolDictionary = ::Shell::Tools::SerializableDictionary::StringBoolDictionary;
  using StringStringDictionary = ::Shell::Tools::SerializableDictionary::StringStringDictionary;

  // One of the two cache keys that never carry an environment prefix.
  static constexpr const char* CACHE_KEY = "SYMBOLS";

  SymbolsManager() = default;
  explicit SymbolsManager(const Platform::JsonNode& json) { Init(json); }

  static std::shared_ptr<SymbolsManager> Get() { return Instance(); }
  void Save() {}

  // Switches the symbol on or off (added when new); an empty name is ignored. A removed symbol
  // stays in the map as off, so the tooling knows to take it out of the build.
  void AffectIndependentSymbol(const std::string& symbol, bool isActive);
  void AddIndependentSymbol(const std::string& symbol) { AffectIndependentSymbol(symbol, true); }
  void RemoveIndependentSymbol(const std::string& symbol) { AffectIndependentSymbol(symbol, false); }
  void AddIndependentSymbols(const std::vector<std::string>& symbols);
  void RemoveIndependentSymbols(const std::vector<std::string>& symbols);
  void AffectIndependentSymbols(const StringBoolDictionary& symbols);
  // The stored on/off value; false for a symbol not in the map.
  bool ContainsIndependentSymbol(const std::string& symbol) const;

  // An empty symbol clears the key (RemoveDependentSymbol); otherwise the key takes the symbol.
  void SetDependentSymbol(const std::string& key, const std::string& symbol);
  // The key stays, with "" (no symbol).
  void RemoveDependentSymbol(const std::string& key) { _dependentSymbols.insert_or_assign(key, std::string()); }
  // The key's symbol; "" when the key is not in the map.
  std::string GetDependentSymbol(const std::string& key) const;

  const StringBoolDictionary& IndependentSymbols() const { return _independentSymbols; }
  const StringStringDictionary& DependentSymbols() const { return _dependentSymbols; }

  // "independentSymbols": an array of names, all entered as on (any other form changes nothing);
  // "dependentSymbols": an object of key to symbol name.
  void Init(const Platform::JsonNode& json) override;
  using JSONBasedClass::Init;
  // {"independentSymbols": {name: bool}, "dependentSymbols": {key: name}}. The independent ones
  // are written as an object although Init reads an array: the tooling's two forms.
  Platform::JsonNode ToJSON() const override;

  // The asset: {"_independentSymbols": {"keys", "values"}, "_dependentSymbols": {"keys", "values"}}.
  void Read(const Platform::JsonNode& json) override;
  void OnInit() override {}

  // WorkspaceSettings::Save's symbol steps: the environment symbol, the retired analytics
  // symbols switched off, and (for a "customSymbols" object in json) the custom symbols.
  static void ApplyWorkspace(Brevanta::WorkspaceSettings& workspace, const Platform::JsonNode& json);

 private:
  StringBoolDictionary _independentSymbols;
  StringStringDictionary _dependentSymbols;
};

}  // namespace Selvik::Services::DevTools
