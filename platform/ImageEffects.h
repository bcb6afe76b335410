// ImageEffects: full-screen passes run after a camera has drawn the scene. A component on the
// camera's object that derives from ImageEffect gets the camera's picture (source) and where the
// result goes (destination: the next effect's input, the camera's target texture, or the screen
// when nullptr), and draws one into the other through a material (Graphics::Blit). Effects run in
// the order they were added to the object; a disabled one is skipped.
//
//   class Tint : public Platform::ImageEffect {
//     void OnRenderImage(Platform::RenderTexture& source, Platform::RenderTexture* destination) override {
//       material->SetFloat("_Amount", amount);
//       Platform::Graphics::Blit(source, destination, *material);
//     }
//   };
//
// The window's renderer owns source and destination: both are valid during the call only.
// Without a window nothing renders, so OnRenderImage is called only by those that drive it
// (tests).
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/rendering/Graphics.h"
#include "platform/rendering/RenderTexture.h"
#include "platform/scene3d/Material.h"
#include "platform/scene3d/Shader.h"

namespace Platform {

class Camera;

// The names of the renderer's image-effect programs and the parameters each reads.
namespace ImageEffectShaders {
// _Progress, _Gradient (float), _Offset, _Scale (vector), _Mask (texture), _DissolveColor (colour):
// pixels where the mask (or a noise without one) falls under the progress take the colour, with
// a soft edge of _Gradient.
inline constexpr const char* kDissolve = "ImageEffects/Dissolve";
// _Progress, _Force, _Gradient (float), _Offset, _Scale (vector), _DeformTexture (texture): the
// picture pushed around by the texture's red and green (a wave without one), _Force strong.
inline constexpr const char* kDeform = "ImageEffects/Deform";
// _Progress, _Width, _Force (float), _Origin (vector, viewport units): a ring of _Width at radius
// _Progress around _Origin, refracting by _Force.
inline constexpr const char* kShockWave = "ImageEffects/ShockWave";
// _Center (vector, viewport units), _Progress (float), _ScreenDensity (float): a radial blur in
// which each pixel smears _Progress hundredths of its way towards the centre (the popups' blur
// behind them; a blur strength of 0.02 at 458 dpi smears 9%).
inline constexpr const char* kDirectionalBlur = "ImageEffects/DirectionalBlur";
// _Progress (float, 0 to 1), _screenW, _screenH (pixels), _centerX, _centerY (viewport units):
// the colours inverted inside a circle growing from the centre with the progress.
inline constexpr const char* kInverter = "ImageEffects/Inverter";
}  // namespace ImageEffectShaders

class ImageEffect : public Component {
 public:
  ~ImageEffect() override = default;

  // After the camera on this object has drawn: draw source into destination (nullptr: the screen).
  virtual void OnRenderImage(RenderTexture& source, RenderTexture* destination) = 0;

  // The enabled effects on the camera's object, in the order they were added.
  static std::vector<ImageEffect*> OnCamera(const Camera& camera);

 protected:
  ImageEffect() = default;
  ImageEffect(const ImageEffect&) = default;
};

}  // namespace Platform
