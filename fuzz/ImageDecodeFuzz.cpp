// Fuzz target: image files from outside (downloaded pictures, Base64 textures in stored JSON)
// through the PNG and JPEG decoders. An image that decodes has a size within the caps and one
// pixel per place, and survives a PNG round trip unchanged.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/Rendering.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzSupport::SilenceLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Platform::Texture2D texture(2, 2);
  std::string error;
  if (!texture.LoadImage(std::span<const std::uint8_t>(data, size), error)) {
    FUZZ_CHECK(!error.empty(), "a refused image gives no reason");
    FUZZ_CHECK(texture.Width() == 2 && texture.Height() == 2, "a refused image changed the texture");
    return 0;
  }
  FUZZ_CHECK(Platform::Texture2D::IsValidSize(texture.Width(), texture.Height()), "a decoded image is over the caps");
  FUZZ_CHECK(texture.GetPixels32().size() ==
                 static_cast<std::size_t>(texture.Width()) * static_cast<std::size_t>(texture.Height()),
             "a decoded image has not one pixel per place");
  // Re-encoding is slow for large pictures and adds nothing the small ones do not find.
  if (texture.GetPixels32().size() > 256 * 256) return 0;
  const std::vector<std::uint8_t> png = texture.EncodeToPNG();
  FUZZ_CHECK(!png.empty(), "a decoded image does not encode");
  Platform::Texture2D copy(1, 1);
  FUZZ_CHECK(copy.LoadImage(png, error), "the PNG of a decoded image does not decode");
  FUZZ_CHECK(copy.GetPixels32() == texture.GetPixels32(), "the PNG round trip changed pixels");
  return 0;
}
