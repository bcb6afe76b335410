// RESCALE_MODE: how a rectangle or an image is rescaled to a target size, keeping its aspect ratio.
//
//   NodeUtils::Rescale(rect, 100, 100, RESCALE_MODE::FIT);     // 200 x 100 becomes 100 x 50
//   NodeUtils::Rescale(rect, 100, 100, RESCALE_MODE::COVER);   // 200 x 100 stays 200 x 100
//   ImageExtensions::Rescale(texture, 256, 256);               // FIT by default
#pragma once

namespace Selvik::Tools::Extensions {

enum class RESCALE_MODE {
  FIT = 0,    // the whole rectangle fits inside the target size
  COVER = 1,  // the rectangle covers the target size
};

}  // namespace Selvik::Tools::Extensions
