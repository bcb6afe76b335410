#include "core/tools/TypesGetter.h"

#include <algorithm>
#include <unordered_set>

#include "core/tools/IntrospectionExtensions.h"

namespace Selvik::Tools::Engine::PostProcess {
namespace {

// Where the type arguments of a name begin ('<', '[' or the '`' of an arity), or npos.
std::size_t ArgumentsStart(std::string_view name) { return name.find_first_of("<[`"); }

// The part after the last namespace separator ('.' or "::") outside type arguments.
std::string_view AfterNamespace(std::string_view name) {
  int depth = 0;
  std::size_t cut = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c == '<' || c == '[') ++depth;
    else if ((c == '>' || c == ']') && depth > 0) --depth;
    else if (depth == 0 && c == '.') cut = i + 1;
    else if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') cut = i + 2;
  }
  return name.substr(cut);
}

// The part after the last '+' outside type arguments.
std::string_view AfterNesting(std::string_view name) {
  int depth = 0;
  std::size_t cut = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c == '<' || c == '[') ++depth;
    else if ((c == '>' || c == ']') && depth > 0) --depth;
    else if (depth == 0 && c == '+') cut = i + 1;
  }
  return name.substr(cut);
}

// The name up to its type arguments, without an arity: "A.B`1[[C]]" and "A.B<C>" give "A.B".
std::string_view Stem(std::string_view name) {
  name = Platform::TypeRegistryDetail::Trim(name);
  const std::size_t start = ArgumentsStart(name);
  return start == std::string_view::npos ? name : name.substr(0, start);
}

// Whether the name is an instance of the generic type named (in any form) by `open`.
bool IsInstanceOf(std::string_view name, std::string_view open) {
  const std::string_view wanted = Stem(open);
  return !wanted.empty() && TypesGetter::IsGenericType(name) && Stem(name) == wanted;
}

// The base class: the first base that is not an interface; "" for none.
std::string_view BaseClass(const Platform::TypeInfo& type) {
  for (const std::string& base : type.bases)
    if (std::find(type.interfaces.begin(), type.interfaces.end(), base) == type.interfaces.end()) return base;
  return {};
}

// Every interface the type implements: its own, then those of its registered bases and
// interfaces, each once, in the order met.
std::vector<std::string> AllInterfaces(const Platform::TypeInfo& type) {
  std::vector<std::string> interfaces;
  std::unordered_set<std::string> seen{type.fullName};
  std::vector<const Platform::TypeInfo*> pending{&type};
  for (std::size_t next = 0; next < pending.size(); ++next) {
    const Platform::TypeInfo& current = *pending[next];
    for (const std::string& interface : current.interfaces)
      if (std::find(interfaces.begin(), interfaces.end(), interface) == interfaces.end()) interfaces.push_back(interface);
    for (const std::string& base : current.bases) {
      if (!seen.insert(base).second) continue;
      if (const Platform::TypeInfo* registered = Platform::TypeRegistry::Find(base)) pending.push_back(registered);
    }
  }
  return interfaces;
}

}  // namespace

std::vector<const Platform::TypeInfo*> TypesGetter::GetAllTypes() { return Platform::TypeRegistry::All(); }

std::vector<const Platform::TypeInfo*> TypesGetter::GetTypesThatImplementsInterface(std::string_view typeName) {
  typeName = Platform::TypeRegistryDetail::Trim(typeName);
  std::vector<const Platform::TypeInfo*> found;
  if (typeName.empty()) return found;
  for (const Platform::TypeInfo* type : Platform::TypeRegistry::All())
    if (!type->isAbstract && Platform::TypeRegistry::IsA(*type, typeName)) found.push_back(type);
  return found;
}

std::vector<const Platform::TypeInfo*> TypesGetter::GetTypesThatImplementsGenericClass(std::string_view openGeneric) {
  std::vector<const Platform::TypeInfo*> found;
  for (const Platform::TypeInfo* type : Platform::TypeRegistry::All())
    if (IsInstanceOf(BaseClass(*type), openGeneric)) found.push_back(type);
  return found;
}

std::vector<const Platform::TypeInfo*> TypesGetter::GetAllTypesImplementingOpenGenericInterface(
    std::string_view openGeneric) {
  std::vector<const Platform::TypeInfo*> found;
  for (const Platform::TypeInfo* type : Platform::TypeRegistry::All()) {
    const bool baseMatches = IsInstanceOf(BaseClass(*type), openGeneric);
    for (const std::string& interface : AllInterfaces(*type))
      if (baseMatches || IsInstanceOf(interface, openGeneric)) found.push_back(type);
  }
  return found;
}

std::string TypesGetter::DottedName(std::string cppName) {
  for (std::size_t at = cppName.find("::"); at != std::string::npos; at = cppName.find("::", at + 1))
    cppName.replace(at, 2, ".");
  return cppName;
}

std::string TypesGetter::GetSimpleName(std::string_view typeName) {
  typeName = Platform::TypeRegistryDetail::Trim(typeName);
  if (IntrospectionExtensions::IsList(typeName)) {
    const std::string_view element = typeName.substr(5, typeName.size() - 6);
    return "List<" + std::string(AfterNamespace(element)) + ">";
  }
  return std::string(AfterNesting(AfterNamespace(typeName)));
}

std::string TypesGetter::GetSimpleName(const Platform::TypeInfo& type) { return GetSimpleName(type.fullName); }

bool TypesGetter::IsGenericType(std::string_view typeName) {
  typeName = Platform::TypeRegistryDetail::Trim(typeName);
  const std::size_t start = ArgumentsStart(typeName);
  // "Name<>" and a bare arity "Name`1" are definitions, not instances: they carry no arguments.
  if (start == std::string_view::npos) return false;
  const std::string_view arguments = typeName.substr(start);
  if (arguments.front() == '`') {
    const std::size_t bracket = arguments.find('[');
    return bracket != std::string_view::npos && arguments.size() > bracket + 2;
  }
  return arguments.size() > 2;
}

std::string TypesGetter::GetGenericDefinition(std::string_view typeName) {
  typeName = Platform::TypeRegistryDetail::Trim(typeName);
  const std::size_t start = ArgumentsStart(typeName);
  if (start == std::string_view::npos) return std::string(typeName);
  // Keep an arity ("Name`2"), drop the arguments that follow it.
  if (typeName[start] == '`') return std::string(typeName.substr(0, typeName.find('[', start)));
  return std::string(typeName.substr(0, start));
}

bool TypesGetter::IsSubclassOfRawGeneric(const Platform::TypeInfo& toCheck, std::string_view generic) {
  return IsSubclassOfRawGeneric(std::string_view(toCheck.fullName), generic);
}

bool TypesGetter::IsSubclassOfRawGeneric(std::string_view toCheck, std::string_view generic) {
  const std::string_view wanted = Stem(generic);
  if (wanted.empty()) return false;
  std::unordered_set<std::string> seen;
  std::vector<std::string> pending{std::string(Platform::TypeRegistryDetail::Trim(toCheck))};
  while (!pending.empty()) {
    std::string name = std::move(pending.back());
    pending.pop_back();
    if (name.empty() || !seen.insert(name).second) continue;
    if (IsGenericType(name) && Stem(name) == wanted) return true;
    // Up through what the registry knows of this type's bases.
    if (const Platform::TypeInfo* type = Platform::TypeRegistry::Find(name))
      for (const std::string& base : type->bases) pending.push_back(base);
  }
  return false;
}

}  // namespace Selvik::Tools::Engine::PostProcess
