/*
 * Keeps two groups of symbols: independent ones, each switched on or off by name, and dependent
 * ones, where a key holds one symbol at a time. A handler registered while the library loads runs
 * ApplyWorkspace on each workspace save, which carries the environment symbol and the custom
 * symbols into these groups. The list and map methods for independent symbols end in
 * AffectIndependentSymbol, so its refusal of empty names covers them too.
 */
#include "backoffice/models/SymbolsManager.h"

namespace Selvik::Services::DevTools {
namespace {

// Added once when the library is loaded (executables link it whole); keyed, so never doubled.
const bool kAppliesWorkspace = [] {
  // Only the address matters: it identifies the handler's owner, and being static it stays valid
  // and unique for the whole run.
  static const char owner = 0;
  Brevanta::WorkspaceSettings::OnSave().Add(Platform::HandlerKey{&owner, "SymbolsManager.ApplyWorkspace"},
                                            &SymbolsManager::ApplyWorkspace);
  return true;
}();

}  // namespace

void SymbolsManager::AffectIndependentSymbol(const std::string& symbol, bool isActive) {
  if (symbol.empty()) return;
  // Switching off stores false and does not erase the name, so a symbol can be present yet
  // inactive. ContainsIndependentSymbol therefore checks the value as well as the presence.
  _independentSymbols.insert_or_assign(symbol, isActive);
}

void SymbolsManager::AddIndependentSymbols(const std::vector<std::string>& symbols) {
  // Collecting into a map first folds repeated names into one entry.
  StringBoolDictionary map;
  for (const std::string& symbol : symbols) map.insert_or_assign(symbol, true);
  AffectIndependentSymbols(map);
}

void SymbolsManager::RemoveIndependentSymbols(const std::vector<std::string>& symbols) {
  StringBoolDictionary map;
  for (const std::string& symbol : symbols) map.insert_or_assign(symbol, false);
  AffectIndependentSymbols(map);
}

void SymbolsManager::AffectIndependentSymbols(const StringBoolDictionary& symbols) {
  for (const auto& [symbol, isActive] : symbols) AffectIndependentSymbol(symbol, isActive);
}

bool SymbolsManager::ContainsIndependentSymbol(const std::string& symbol) const {
  auto found = _independentSymbols.find(symbol);
  return found != _independentSymbols.end() && found->second;
}

void SymbolsManager::SetDependentSymbol(const std::string& key, const std::string& symbol) {
  // An empty symbol means that the key has none. GetDependentSymbol also answers "" for a key that
  // is not stored, so readers need no separate check.
  if (symbol.empty()) {
    RemoveDependentSymbol(key);
    return;
  }
  _dependentSymbols.insert_or_assign(key, symbol);
}

std::string SymbolsManager::GetDependentSymbol(const std::string& key) const {
  auto found = _dependentSymbols.find(key);
  return found == _dependentSymbols.end() ? std::string() : found->second;
}

void SymbolsManager::Init(const Platform::JsonNode& json) {
  Platform::JsonNode independent = json["independentSymbols"];
  if (independent.IsArray()) {
    _independentSymbols.clear();
    for (Platform::JsonNode symbol : independent.Children()) AffectIndependentSymbol(symbol.Value(), true);
  }
  // The map is replaced only when an object is given; anything else leaves the earlier entries in
  // place.
  Platform::JsonNode dependent = json["dependentSymbols"];
  if (dependent.Kind() == Platform::JsonKind::Object) {
    _dependentSymbols.clear();
    for (auto [key, symbol] : dependent.Members()) _dependentSymbols.insert_or_assign(key, symbol.Value());
  }
}

Platform::JsonNode SymbolsManager::ToJSON() const {
  Platform::JsonNode independent = Platform::JsonNode::Object();
  for (const auto& [symbol, isActive] : _independentSymbols) independent.Add(symbol, isActive);
  Platform::JsonNode dependent = Platform::JsonNode::Object();
  // Add: a cleared key ("") is left out; reading it back gives "" for it all the same.
  for (const auto& [key, symbol] : _dependentSymbols) dependent.Add(key, symbol);
  Platform::JsonNode json = Platform::JsonNode::Object();
  json.Add("independentSymbols", independent);
  json.Add("dependentSymbols", dependent);
  return json;
}

// Expects the keys with a leading underscore, unlike Init, and leaves the parsing to each
// dictionary.
void SymbolsManager::Read(const Platform::JsonNode& json) {
  _independentSymbols.Read(json["_independentSymbols"]);
  _dependentSymbols.Read(json["_dependentSymbols"]);
}

void SymbolsManager::ApplyWorkspace(Brevanta::WorkspaceSettings& workspace, const Platform::JsonNode& json) {
  std::shared_ptr<SymbolsManager> symbols = Get();
  // The fixed key means that a new environment's symbol replaces the previous one, so two are
  // never held together.
  symbols->SetDependentSymbol("ENVIRONMENT", workspace.GetEnvironmentSymbol());
  // Must come before the custom symbols are applied: a save that names one of these two as true
  // switches it on again below.
  symbols->RemoveIndependentSymbols({"ZQ_AMPLITUDE", "ZQ_KINESIS"});
  // Without JSON the custom symbols stay as the last save left them; the environment symbol has
  // already been updated.
  if (json.IsAbsent()) return;
  Platform::JsonNode custom = json["customSymbols"];
  if (custom.Kind() != Platform::JsonKind::Object) return;
  // Symbols of the previous Save that this one no longer names are switched off.
  for (const std::string& name : workspace.CustomSymbols)
    if (custom[name].IsAbsent()) symbols->AffectIndependentSymbol(name, false);
  // Cleared only after the loop above has compared the old names. If the last save named FOO and
  // BAR and this one has BAR true and BAZ false, FOO is switched off, BAR is on, BAZ is off, and
  // the list becomes BAR and BAZ.
  workspace.CustomSymbols.clear();
  for (auto [name, isActive] : custom.Members()) {
    // Inactive names are recorded too, so the list holds every name in the save, not just the
    // active ones.
    workspace.CustomSymbols.push_back(name);
    symbols->AffectIndependentSymbol(name, isActive.AsBool());
  }
}

}  // namespace Selvik::Services::DevTools
