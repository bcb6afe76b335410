// FigureFactory: builds figures (FigureDescription) into templates: one scene object per part,
// with a mesh and a lit material of the part's colour, the figure's animator and a FigurePose
// for its bindings. Templates are cloned into the scene with Platform::Instantiate, as a
// designer's prefabs are.
//
//   Platform::SceneObject* golfer = FigureFactory::Load("Characters/Figures/Golfer");
//   Platform::SceneObject* racer = Platform::Instantiate(*golfer);
//   FigureFactory::Mount(*racer, "ClubSocket", Platform::Instantiate(*FigureFactory::Load("Characters/Figures/Club")));
//
// A loaded figure's template is kept per resource path and built once (built again after the
// scene's templates were deleted, as tests do). Meshes are built at their size for each distinct
// shape and shared, as are the materials of equal colours. A figure that cannot be read or
// built gives nullptr and an error line naming the figure and the rule. Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "game/presentation/FigureDescription.h"

namespace Platform {
class SceneObject;
}

namespace Parvenza {

class FigureFactory {
 public:
  FigureFactory() = delete;

  // A new template of the figure, named after it, its parts named after theirs. nullptr (with an
  // error line) when the figure's controller cannot be loaded.
  static Platform::SceneObject* Build(const FigureDescription& figure);
  // The template of the figure at the resource path (kept for later calls), or nullptr.
  static Platform::SceneObject* Load(std::string_view resourcePath);

  // The part (or any object) of that name in the figure's tree, or nullptr.
  static Platform::SceneObject* FindPart(const Platform::SceneObject& figure, std::string_view partName);
  // Puts `child` on the figure's part at its origin, without rotation; false (child untouched)
  // when there is no such part.
  static bool Mount(Platform::SceneObject& figure, std::string_view partName, Platform::SceneObject* child);

  // Forgets the kept templates, meshes and materials (tests).
  static void ClearCache();
};

}  // namespace Parvenza
