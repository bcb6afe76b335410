/*
 * Builds the dotted type name that the SceneSingleton template uses in its log lines and for the
 * holder object it creates, and writes those log lines. Nothing here keeps state or decides
 * anything: the template's Instance picks the outcome and calls the matching function.
 */
#include "core/runtime/SceneSingleton.h"

#include "platform/TypeRegistry.h"

namespace Selvik::Tools::Class::SceneSingletonDetail {

std::string FullTypeName(const std::type_info& type) {
  if (const Platform::TypeInfo* registered = Platform::TypeRegistry::Of(type)) return registered->fullName;
  std::string name = Platform::TypeRegistryDetail::Demangle(type);
  // Each pass swaps two characters for one, so at + 1 is the first character after the new dot.
  // "A::B::C" is cut at 1 to "A.B::C", the search resumes at 2, finds the next pair at 3 and ends
  // with "A.B.C".
  for (auto at = name.find("::"); at != std::string::npos; at = name.find("::", at + 1)) name.replace(at, 2, ".");
  return name;
}

void LogQuitting(const std::string& typeName) {
  Platform::Log::Warning("[SceneSingleton] Instance '" + typeName +
                         "' already destroyed on application quit. Won't create again - returning null.");
}

void LogNotMainThread(const std::string& typeName) {
  Platform::Log::Error("[SceneSingleton] Instance '" + typeName +
                       "' asked for off the main thread: scene objects are found and created on the main thread only. Returning null.");
}

void LogDuplicates() {
  Platform::Log::Error(
      "[SceneSingleton] Something went really wrong  - there should never be more than 1 singleton! Reopenning the scene might fix it.");
}

void LogCreated(const std::string& typeName, const Platform::SceneObject& holder) {
  Platform::Log::Info("[SceneSingleton] An instance of " + typeName + " is needed in the scene, so '" + holder.Name() +
                      "' was created and will be kept across scene loads.");
}

void LogFound(const Platform::SceneObject& found) {
  Platform::Log::Info("[SceneSingleton] Using instance already created: " + found.Name());
}

}  // namespace Selvik::Tools::Class::SceneSingletonDetail
