// LayerAttribute: the marker of an int field that holds a layer number, for the inspector to
// offer the layers by name. It carries nothing and does nothing while the game runs.
//
//   struct GroundProbe { int groundLayer = 0; };          // a layer number...
//   using GroundLayerMarker = LayerAttribute;              // ...marked for the inspector
#pragma once

namespace Selvik::Tools::Extensions {

struct LayerAttribute {};

}  // namespace Selvik::Tools::Extensions
