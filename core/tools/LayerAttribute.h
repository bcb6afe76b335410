// LayerAttribute: marks an int field as a layer number, so the inspector offers the layers by
// name. It carries nothing and does nothing while the game runs.
//
//   [[maybe_unused]] static constexpr LayerAttribute groundLayerIsALayer{};
//   int groundLayer = 0;   // shown as a layer
#pragma once

namespace Selvik::Tools::Extensions {

struct LayerAttribute {};

}  // namespace Selvik::Tools::Extensions
