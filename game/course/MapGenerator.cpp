/*
 * Builds and holds the chain of chunks a race is run on. InitChunks filters the templates, draws a
 * count, clones and places the chunks one after another, then puts obstacles on them. SetBigReward
 * and SetWorldCupBiome work on the course it leaves in _chunks, so they have to follow it.
 * _lastEoc carries the end of the chain from chunk to chunk, and on to the next course until
 * CleanMap clears it.
 */
#include "game/course/MapGenerator.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/TypeRegistry.h"

namespace Parvenza::Map {

using Platform::Handle;
using Platform::SceneObject;
using Selvik::Tools::Extensions::Shuffler;

PLATFORM_REGISTER_COMPONENT(MapGenerator, "Parvenza.Map.MapGenerator");

namespace {

constexpr const char* kLogPrefix = "[MapGenerator] ";

// Both ends of the chunk-count range are truncated toward zero, as the editor's range reads.
int TruncatedCount(float value) {
  // NaN and infinity have no int value, so they become 0, which DrawChunkCount then reports.
  // Clamping before the cast keeps the cast defined for huge numbers and still leaves them outside
  // 1 to 50: 3.9 gives 3, 60 gives 51 and -7 gives -1.
  if (!std::isfinite(value)) return 0;
  return static_cast<int>(
      std::clamp(std::trunc(value), -1.0f, static_cast<float>(MapGenerator::kMaxChunkCount + 1)));
}

}  // namespace

// Calling this again drops the running cycle and starts a new one. ChooseObstacles calls it when
// nobody has.
void MapGenerator::Init() { _obstacleShuffler.emplace(_obstacleTemplates); }

std::vector<ChunkBehaviour*> MapGenerator::InitChunks(int level, GameMode mode, bool revived) {
  if (revived) {
    // One destroyed chunk is enough to refuse the replay, since its handle then tests false.
    const bool whole = !_chunks.empty() &&
                       std::all_of(_chunks.begin(), _chunks.end(), [](const auto& c) { return bool(c); });
    if (whole) return Chunks();
    // A replay needs the course it replays; building a new one beats racing on none.
    Platform::Log::Warning(std::string(kLogPrefix) +
                           "A revived race found no course to replay: a new one is built.");
    CleanMap();  // what is left of the old one, so the new one starts at the generator
  }

  SetBiomeColor(mode);
  const std::vector<ChunkBehaviour*> templates = UsableChunkTemplates();
  if (templates.empty()) {
    Platform::Log::Error(std::string(kLogPrefix) +
                         "No usable chunk template: the course is empty. Give the generator chunk templates "
                         "with hole points, tees and an end anchor.");
    // Forgetting the old chunks makes the accessors agree with the empty list returned here.
    _chunks.clear();
    return {};
  }

  const int count = DrawChunkCount();
  Shuffler<ChunkBehaviour*> chunkShuffler(templates);
  std::vector<ChunkBehaviour*> chunks;
  chunks.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    ChunkBehaviour* chunk = Platform::Instantiate(*chunkShuffler.GetNext());
    if (!chunk) continue;  // the clone failed and said why
    // With a count of 1 the only chunk is also the last one and gets the special hole.
    const Handle<HoleBehaviour>& holeTemplate = i == count - 1 ? _lastHoleTemplate : _holeTemplate;
    if (holeTemplate) {
      chunk->SetHole(Platform::Instantiate(*holeTemplate));
    } else {
      Platform::Log::Error(fmt::format("{}Chunk {} has no hole: the generator's {} is not set.", kLogPrefix,
                                       i, i == count - 1 ? "_lastHoleTemplate" : "_holeTemplate"));
    }
    chunk->SetMat(_groundsMaterials);
    // Chunks are only moved, never turned: each template's end anchor decides where the next begins.
    chunk->Transform().SetPosition(NextChunkPosition());
    // Only the handle is kept: NextChunkPosition reads the anchor's position in the next turn of
    // the loop, by which time this chunk has been moved into place.
    _lastEoc = chunk->endOfChunk;
    chunks.push_back(chunk);
  }
  SetObstacles(level, chunks);

  _chunks.assign(chunks.begin(), chunks.end());
  // A reward of the previous course belongs to that course; forgetting it keeps SetBigReward from
  // removing it there.
  _bigReward.Reset();
  return chunks;
}

void MapGenerator::SetBiomeColor(GameMode mode) {
  // The world cup's biome is the country's, applied by the home screen.
  if (mode == GameMode::WORLD_CUP) return;
  const std::size_t biome = mode == GameMode::CHEST ? kChestBiome : kRegularBiome;
  // A missing material leaves the water as it was and is reported even without a water plane. A
  // missing plane alone is passed over silently.
  if (_waterPlane && biome < _waterMats.size()) {
    _waterPlane->SetSharedMaterials({_waterMats[biome]});
  } else if (biome >= _waterMats.size()) {
    Platform::Log::Error(fmt::format("{}_waterMats has {} materials, the biome needs element {}.", kLogPrefix,
                                     _waterMats.size(), biome));
  }
  if (biome < _skyboxes.size()) {
    Platform::RenderSettings::SetSkybox(_skyboxes[biome]);
  } else {
    Platform::Log::Error(fmt::format("{}_skyboxes has {} materials, the biome needs element {}.", kLogPrefix,
                                     _skyboxes.size(), biome));
  }
  for (const auto& swapper : _meshSwappers)
    if (swapper) swapper->SetDefault();
}

// Unset entries are skipped silently, unusable ones with the reason IsUsable gives. A template
// listed twice stays in twice and is dealt accordingly more often.
std::vector<ChunkBehaviour*> MapGenerator::UsableChunkTemplates() const {
  std::vector<ChunkBehaviour*> usable;
  for (const auto& chunkTemplate : _chunkTemplates) {
    if (!chunkTemplate) continue;
    std::string problem;
    if (!chunkTemplate->IsUsable(&problem)) {
      Platform::Log::Error(fmt::format("{}Chunk template \"{}\" is left out: {}.", kLogPrefix,
                                       chunkTemplate->Owner()->Name(), problem));
      continue;
    }
    usable.push_back(chunkTemplate.Get());
  }
  return usable;
}

int MapGenerator::DrawChunkCount() const {
  const int minimum = TruncatedCount(_chunkCountRange.x);
  const int maximum = TruncatedCount(_chunkCountRange.y);
  // The lower end is settled first and then bounds the upper one, so a reversed range still gives
  // a valid draw: (5, 3) becomes 5 to 5. Any correction shows as a difference from the truncated
  // values and is logged.
  const int low = std::clamp(minimum, 1, kMaxChunkCount);
  const int high = std::clamp(maximum, low, kMaxChunkCount);
  if (low != minimum || high != maximum) {
    Platform::Log::Error(
        fmt::format("{}_chunkCountRange ({}, {}) is not a range of 1 to {} chunks: {} to {} are used.",
                    kLogPrefix, _chunkCountRange.x, _chunkCountRange.y, kMaxChunkCount, low, high));
  }
  // Range leaves out its upper end for integers, hence the + 1: the default (3, 5) draws 3, 4 or
  // 5.
  return Platform::Random::Range(low, high + 1);
}

Platform::Vector3 MapGenerator::NextChunkPosition() const {
  return _lastEoc ? _lastEoc->Transform().Position() : Transform().Position();
}

std::vector<Handle<SceneObject>> MapGenerator::ChooseObstacles(int level) {
  if (level <= 0) return {};
  // Drawn before the test below, so every level above 0 takes this number from the seeded source,
  // whether or not it is used. Moving it would change the courses a seed gives.
  const int roll = Platform::Random::Range(0, 5);
  // Each new level introduces the next obstacle alone.
  if (static_cast<int>(_obstacleTemplates.size()) >= level)
    return {_obstacleTemplates[static_cast<std::size_t>(level - 1)]};
  if (!_obstacleShuffler) Init();
  // Without templates there is nothing to deal (the shuffler would throw on an empty set).
  if (_obstacleShuffler->GetAllPossibleValues().empty()) return {};
  // Of the five rolls 0 to 4, one gives two obstacles, three give one and one gives none. With
  // four templates, levels 1 to 4 introduce them in turn and level 5 is the first to come here.
  const int draws = roll == 0 ? 2 : roll <= 3 ? 1 : 0;
  std::vector<Handle<SceneObject>> chosen;
  for (int i = 0; i < draws; ++i) chosen.push_back(_obstacleShuffler->GetNext());
  return chosen;
}

void MapGenerator::SetObstacles(int level, std::span<ChunkBehaviour* const> chunks) {
  const std::vector<Handle<SceneObject>> obstacles = ChooseObstacles(level);
  if (obstacles.empty()) return;
  // Obstacles stand on the middle chunks only, one per chunk: two at the same hole would stand
  // inside each other, and the first and last chunks stay clear. What finds no free chunk on a
  // short course is left out.
  const int middle = static_cast<int>(chunks.size()) - 2;
  // One or two chunks have no middle; without this return a negative number would turn into a huge
  // subspan length.
  if (middle <= 0) return;
  // Five chunks give a middle of 3, so chunks 1, 2 and 3 are offered. Three chunks give 1, and the
  // second of two obstacles is dropped.
  Shuffler<ChunkBehaviour*> placement(chunks.subspan(1, static_cast<std::size_t>(middle)));
  const int placed = std::min(static_cast<int>(obstacles.size()), middle);
  for (int i = 0; i < placed; ++i) {
    // One cycle of the placement shuffler deals each middle chunk once.
    ChunkBehaviour* chunk = placement.GetNext();
    // An unset template still uses up the chunk dealt to it.
    if (!obstacles[static_cast<std::size_t>(i)]) continue;
    chunk->SetObstacle(Platform::Instantiate(*obstacles[static_cast<std::size_t>(i)]));
  }
}

void MapGenerator::SetBigReward(GameMode mode) {
  if (_bigReward) {
    SceneObject* previous = _bigReward.Get();
    // Switched off before Destroy, so the old reward is inactive by the time the new one is
    // placed, whenever the destruction takes effect.
    previous->SetActive(false);
    Platform::Destroy(previous);
    _bigReward.Reset();
  }
  ChunkBehaviour* last = GetChunk(ChunkCount() - 1);
  if (!last) return;
  // The last branch makes the whole expression a temporary handle, which the const reference keeps
  // alive to the end of the function. REGULAR gets an empty handle and ends at the next test, as
  // does a mode whose template is not set.
  const Handle<SceneObject>& reward = mode == GameMode::CHEST       ? _bigChestTemplate
                                      : mode == GameMode::WORLD_CUP ? _bigTropheeTemplate
                                                                    : Handle<SceneObject>();
  if (!reward) return;
  SceneObject* placed = Platform::Instantiate(*reward);
  last->SetObstacle(placed);
  _bigReward = placed;
}

void MapGenerator::SetWorldCupBiome(std::span<const Platform::MaterialPtr> m) {
  if (m.size() < static_cast<std::size_t>(kWorldCupMaterialCount)) {
    Platform::Log::Error(fmt::format(
        "{}SetWorldCupBiome needs {} materials (water, sky, two grounds), got {}: the biome is unchanged.",
        kLogPrefix, kWorldCupMaterialCount, m.size()));
    return;
  }
  if (_waterPlane) _waterPlane->SetSharedMaterials({m[0]});
  Platform::RenderSettings::SetSkybox(m[1]);
  // These are m[2] and m[3]; entries after them are ignored. Only the chunks present now are
  // painted: a course built later starts with _groundsMaterials again.
  const std::span<const Platform::MaterialPtr> ground = m.subspan(2, 2);
  for (ChunkBehaviour* chunk : Chunks()) chunk->SetMat(ground);
  for (const auto& swapper : _meshSwappers)
    if (swapper) swapper->SetMat(ground);
}

void MapGenerator::CleanMap() {
  for (const auto& chunk : _chunks)
    if (chunk) Platform::Destroy(chunk->Owner());
  _chunks.clear();
  // Without this the next course could be chained to the end of the one just destroyed.
  _lastEoc.Reset();
  _bigReward.Reset();
}

// Counts the stored handles, also those of destroyed chunks, so an index keeps its meaning.
// Chunks() leaves the destroyed ones out and can be shorter.
int MapGenerator::ChunkCount() const { return static_cast<int>(_chunks.size()); }

ChunkBehaviour* MapGenerator::GetChunk(int index) const {
  if (index < 0 || index >= ChunkCount()) return nullptr;
  return _chunks[static_cast<std::size_t>(index)].Get();
}

std::vector<ChunkBehaviour*> MapGenerator::Chunks() const {
  std::vector<ChunkBehaviour*> chunks;
  for (const auto& chunk : _chunks)
    if (chunk) chunks.push_back(chunk.Get());
  return chunks;
}

// The generator's position stands in for a chunk that is out of range or destroyed, so callers get
// a point in either case.
Platform::Vector3 MapGenerator::TeePosition(int chunk, int racer) const {
  ChunkBehaviour* c = GetChunk(chunk);
  return c ? c->TeePosition(racer) : Transform().Position();
}

Platform::Vector3 MapGenerator::HolePosition(int chunk) const {
  ChunkBehaviour* c = GetChunk(chunk);
  return c ? c->HolePosition() : Transform().Position();
}

// An empty course asks for chunk -1, which GetChunk turns into nullptr.
Platform::Vector3 MapGenerator::FinishPosition() const { return HolePosition(ChunkCount() - 1); }

// Only references into the scene are remapped. The template handles stay as copied, so a cloned
// generator builds from the same templates.
void MapGenerator::RemapReferences(const Platform::CloneMap& map) {
  map.Remap(_waterPlane);
  for (auto& swapper : _meshSwappers) map.Remap(swapper);
}

}  // namespace Parvenza::Map
