// JsonNode parse and write against nlohmann::ordered_json on the same text, in one process.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/JsonNode.h"
#include "platform/Serializer.h"  // also brings nlohmann-json, the parser JsonNode is built on

namespace {

// A cached back-office answer: an array of 50 small records with the record envelope around it.
std::string SampleText() {
  Platform::JsonNode data = Platform::JsonNode::Array();
  for (int i = 0; i < 50; ++i) {
    Platform::JsonNode item = Platform::JsonNode::Object();
    item["slug"] = "application-" + std::to_string(i);
    item["name"] = "Application number " + std::to_string(i);
    item["version"] = 1.5 + i;
    item["enabled"] = (i % 2) == 0;
    // No step creates "ids" beforehand: the first Add on the absent key has to make the array.
    // Record 3 ends up with [3, 3000], and BM_JsonNodeReadKeys relies on the second element being
    // there.
    item["ids"].Add(i);
    item["ids"].Add(i * 1000);
    data.Add(item);
  }
  Platform::JsonNode record = Platform::JsonNode::Object();
  record["data"] = data;
  record["lifetime"] = -1;
  // Too large for a 32-bit int; a double holds it exactly.
  record["date"] = 1718000000123.0;
  return record.ToString();
}

// Built on the first call and shared from then on, so both parsers and both writers work on
// identical bytes.
const std::string& Text() {
  static const std::string text = SampleText();
  return text;
}

void BM_JsonNodeParse(benchmark::State& state) {
  // The parsed tree is a temporary, so freeing it is timed along with the parse.
  for (auto _ : state) benchmark::DoNotOptimize(Platform::JsonNode::Parse(Text()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(BM_JsonNodeParse);

void BM_NlohmannOrderedParse(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::ordered_json::parse(Text()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(BM_NlohmannOrderedParse);

void BM_JsonNodeWrite(benchmark::State& state) {
  // Parsed before the loop, so only the writing is timed.
  Platform::JsonNode node = Platform::JsonNode::Parse(Text());
  for (auto _ : state) benchmark::DoNotOptimize(node.ToString());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(BM_JsonNodeWrite);

void BM_NlohmannOrderedDump(benchmark::State& state) {
  // ordered_json keeps keys in insertion order, where plain nlohmann::json would sort them.
  auto json = nlohmann::ordered_json::parse(Text());
  for (auto _ : state) benchmark::DoNotOptimize(json.dump());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(BM_NlohmannOrderedDump);

void BM_JsonNodeReadKeys(benchmark::State& state) {
  Platform::JsonNode node = Platform::JsonNode::Parse(Text());
  for (auto _ : state) {
    // Starts again at zero each pass: one pass adds 1000 * (0 + ... + 49) = 1,225,000, and a
    // running total would overflow an int after about 1,750 passes.
    int sum = 0;
    Platform::JsonNode data = node["data"];
    for (int i = 0; i < data.Count(); ++i) sum += data[i]["ids"][1].AsInt();
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_JsonNodeReadKeys);

void BM_SerializerIntValue(benchmark::State& state) {
  for (auto _ : state) {
    // Writing and reading back are timed together as one figure.
    std::string text = Platform::Serializer::ToJson(12345);
    benchmark::DoNotOptimize(Platform::Serializer::FromJson<int>(text));
  }
}
BENCHMARK(BM_SerializerIntValue);

}  // namespace

BENCHMARK_MAIN();
