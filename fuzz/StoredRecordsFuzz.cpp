// Fuzz target: stored text read back into records, as the cache reads its preferences after a
// restart. The text goes through every read-back path: an expiring record (CachedData) and its
// typed reads (lists of requests as the offline pool keeps them, a first envelope, dictionaries
// of records), and the typed layer's boxed objects and dictionaries (Serializer). A record that
// reads must write text that reads again.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "backoffice/requests/APIRequest.h"
#include "backoffice/requests/APIResponse.h"
#include "core/json/JSONExtensions.h"
#include "core/persistence/CachedData.h"
#include "core/persistence/DataCache.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Serializer.h"

namespace {

using Selvik::Services::DevTools::Request::APIRequest;
using Selvik::Services::DevTools::Request::APIResponse;
using Selvik::Shell::CachedData;
using Selvik::Shell::CachedDataFormatError;
using Selvik::Tools::Extensions::JSONExtensions;
namespace Boxes = Selvik::Shell::DataCacheInternal;

void ReadAsRecord(std::string_view text) {
  std::shared_ptr<CachedData> record;
  try {
    record = CachedData::Parse(text);
  } catch (const CachedDataFormatError&) {
    return;
  }
  record->IsValid();
  const std::string stored = record->ToJSON().ToString();

  if (auto requests = record->ConvertToList<APIRequest>()) {
    for (const auto& request : *requests) request->UseAdmin();
    auto again = record->ConvertToList<APIRequest>();
    FUZZ_CHECK(again && again->size() == requests->size(), "a second typed read gives another list");
    for (std::size_t i = 0; i < requests->size(); ++i)
      FUZZ_CHECK((*again)[i] == (*requests)[i], "a second typed read gives other instances");
  }
  try {
    CachedData::Parse(record->ToJSON().ToString());
  } catch (const CachedDataFormatError&) {
    FUZZ_CHECK(false, "a record with typed elements writes text that does not read back");
  }

  try {
    auto reread = CachedData::Parse(stored);
    FUZZ_CHECK(reread->ToJSON().ToString() == stored, "a read record does not write back as itself");
    if (auto envelope = reread->Extract<APIResponse>()) envelope->ToString();
    Platform::JsonNode first = reread->GetJSONArray()[0];
    if (first.IsObject() && !first.IsRecord()) {
      JSONExtensions::ConvertIntoDictionary<APIRequest>(first);
      JSONExtensions::ConvertIntoListedDictionary<APIRequest>(first);
    }
  } catch (const CachedDataFormatError&) {
    FUZZ_CHECK(false, "a read record writes text that does not read back");
  }
}

template <class Box>
void ReadAsTyped(std::string_view text) {
  std::optional<Box> box = Platform::Serializer::FromJson<Box>(text);
  (void)box;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzSupport::SilenceLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ReadAsRecord(text);
  ReadAsTyped<Boxes::ValueBox<std::vector<std::string>>>(text);  // the cache's key list
  ReadAsTyped<Boxes::ValueBox<std::map<std::string, double>>>(text);
  ReadAsTyped<Boxes::DictionaryBox<std::string, std::string>>(text);
  ReadAsTyped<Boxes::DictionaryBox<int, std::int64_t>>(text);
  return 0;
}
