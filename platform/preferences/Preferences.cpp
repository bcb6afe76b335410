#include "platform/Preferences.h"

#include "platform/Log.h"
#include "platform/TestHooks.h"
#include "platform/preferences/FailingDiskVfs.h"
#include "platform/preferences/PreferencesFile.h"
#include "platform/preferences/PreferencesWriter.h"

#include <fmt/format.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Platform {
namespace {

// Not noexcept on purpose: libstdc++ keeps each node's hash code only for hashers that may
// throw (or are known to be slow). Without it, walking a bucket hashes the key of every node it
// passes again, which made a write's cost depend on the keys around it by up to 40%.
struct KeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

struct Entry {
  PreferenceValue value;  // std::monostate: deleted, the delete not yet handed to the writer
  bool dirty = false;     // listed in State::dirty
};

using Mirror = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;
using Node = Mirror::value_type;

struct State {
  std::mutex lifecycle;  // serialises Open and Close; taken before mutex

  std::mutex mutex;  // guards everything below
  // Every stored entry and every change not yet handed to the writer. Entries changed since the
  // last hand-over are listed in dirty; node addresses stay valid until erased, and entries are
  // erased only when the list is taken or cleared.
  Mirror mirror;
  std::vector<Node*> dirty;
  bool deleteAll = false;  // DeleteAll() since the last hand-over
  std::shared_ptr<PreferencesWriter> writer;  // set while a file is open
  std::uint64_t lastFrameBatch = 0;  // the writer's sequence of the last CommitFrame hand-over
  std::filesystem::path path;
  bool exitHookInstalled = false;
};

// Never destroyed: other threads and the exit hook may use it during static destruction.
State& S() {
  static State* state = new State;
  return *state;
}

Node& SlotLocked(State& s, std::string_view key) {
  auto it = s.mirror.find(key);
  if (it == s.mirror.end()) it = s.mirror.emplace(std::string(key), Entry{}).first;
  return *it;
}

void MarkDirtyLocked(State& s, Node& node) {
  if (node.second.dirty) return;
  node.second.dirty = true;
  s.dirty.push_back(&node);
}

bool HasChangesLocked(const State& s) { return s.deleteAll || !s.dirty.empty(); }

// Takes the changes since the last hand-over as one batch; deleted entries leave the mirror.
PreferenceBatch TakeBatchLocked(State& s) {
  PreferenceBatch batch;
  batch.deleteAll = std::exchange(s.deleteAll, false);
  batch.rows.reserve(s.dirty.size());
  std::vector<Node*> deleted;
  for (Node* node : s.dirty) {
    node->second.dirty = false;
    batch.rows.push_back({node->first, node->second.value});
    if (std::holds_alternative<std::monostate>(node->second.value)) deleted.push_back(node);
  }
  s.dirty.clear();
  for (Node* node : deleted) s.mirror.erase(s.mirror.find(node->first));
  return batch;
}

// Hands the pending changes (or a retry of failed ones) to the writer; returns the sequence
// number to wait for. Requires an open file.
std::uint64_t HandOverLocked(State& s) {
  if (HasChangesLocked(s)) return s.writer->Submit(TakeBatchLocked(s));
  if (s.writer->HasBacklog()) return s.writer->Submit({});
  return s.writer->Submitted();
}

// Whether text is well-formed UTF-8: no stray continuation byte, truncated, overlong or surrogate
// sequence, nothing past U+10FFFF.
bool IsUtf8Sequences(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    if (i + 8 <= size) {
      std::uint64_t word;
      std::memcpy(&word, bytes + i, sizeof word);
      if ((word & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    const unsigned char lead = bytes[i];
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;   // overlong
      if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;   // overlong
      if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
    } else {
      return false;  // a continuation byte, an overlong two-byte lead or no lead at all
    }
    if (i + length > size || bytes[i + 1] < low || bytes[i + 1] > high) return false;
    for (std::size_t k = 2; k < length; ++k)
      if ((bytes[i + k] & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

// Keys are nearly always ASCII: that is tested a word at a time, so that a short key costs one or
// two loads; only a key with a byte over 0x7F is decoded. The last bytes are read with loads that
// may overlap, never copied byte by byte: byte stores followed by a word load stall the load,
// which cost more than all the rest of a write.
inline bool IsUtf8(std::string_view text) {
  const char* data = text.data();
  const std::size_t size = text.size();
  std::uint64_t high = 0;
  if (size >= 8) {
    std::uint64_t word;
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
      std::memcpy(&word, data + i, 8);
      high |= word;
    }
    std::memcpy(&word, data + size - 8, 8);
    high |= word;
  } else if (size >= 4) {
    std::uint32_t first, last;
    std::memcpy(&first, data, 4);
    std::memcpy(&last, data + size - 4, 4);
    high = first | last;
  } else {
    for (std::size_t i = 0; i < size; ++i) high |= static_cast<unsigned char>(data[i]);
  }
  return (high & 0x8080808080808080ull) == 0 || IsUtf8Sequences(text);
}

// The key for a log line: at most 64 bytes, bytes outside printable ASCII as \xNN, so that a key
// that is not text still gives a readable line.
std::string Printable(std::string_view key) {
  std::string text;
  for (unsigned char c : key.substr(0, 64)) {
    if (c >= 0x20 && c < 0x7F)
      text += static_cast<char>(c);
    else
      text += fmt::format("\\x{:02X}", c);
  }
  if (key.size() > 64) text += "...";
  return text;
}

// The full test, for keys that are not plain ASCII, and the refusal's log line.
[[gnu::noinline]] bool AcceptsSlowly(std::string_view key, std::size_t valueBytes) {
  std::string reason;
  if (Preferences::CanStore(key, valueBytes, &reason)) return true;
  Log::Error(fmt::format("[Preferences] Did not store the key '{}': {}.", Printable(key), reason));
  return false;
}

// The test of every write, kept inline for the common case.
inline bool Accepts(std::string_view key, std::size_t valueBytes) {
  if (key.size() <= Preferences::MaxEntryBytes && valueBytes <= Preferences::MaxEntryBytes - key.size() &&
      IsUtf8(key))
    return true;
  return AcceptsSlowly(key, valueBytes);
}

void CloseLocked(State& s) {
  std::shared_ptr<PreferencesWriter> writer;
  std::filesystem::path path;
  {
    std::lock_guard lock(s.mutex);
    writer = std::move(s.writer);
    s.lastFrameBatch = 0;
    if (writer && (HasChangesLocked(s) || writer->HasBacklog()))
      writer->Submit(HasChangesLocked(s) ? TakeBatchLocked(s) : PreferenceBatch{});
    s.mirror.clear();
    s.dirty.clear();
    s.deleteAll = false;
    path = std::exchange(s.path, {});
  }
  if (!writer) return;
  if (std::size_t lost = writer->Stop(); lost > 0)
    Log::Error(fmt::format("[Preferences] Closed {} with {} changes that could not be written.",
                           path.string(), lost));
}

}  // namespace

bool Preferences::Open(const std::filesystem::path& file) {
  State& s = S();
  std::lock_guard lifecycle(s.lifecycle);
  bool open;
  {
    std::lock_guard lock(s.mutex);
    open = s.writer != nullptr;
  }
  // Only an open file is closed: changes made in memory only are kept for the new file.
  if (open) CloseLocked(s);

  // A file that cannot be written may still have been read: its entries are loaded all the same,
  // so the run does not start from empty preferences, and the store stays in memory only.
  std::vector<PreferenceRow> rows;
  std::unique_ptr<PreferencesFile> opened = PreferencesFile::Open(file, rows);
  Mirror loaded;
  loaded.reserve(rows.size());
  for (auto& row : rows) loaded.emplace(std::move(row.key), Entry{std::move(row.value), false});
  std::shared_ptr<PreferencesWriter> writer;
  if (opened) writer = std::make_shared<PreferencesWriter>(std::move(opened));
  const bool writable = writer != nullptr;

  {
    std::lock_guard lock(s.mutex);
    // Changes made while the store was in memory only go over the file's contents, in order, and
    // stay pending for the next commit. A DeleteAll() among them also empties the file.
    if (s.deleteAll) loaded.clear();
    std::vector<Node*> dirty;
    dirty.reserve(s.dirty.size());
    for (Node* node : s.dirty) {
      auto [it, inserted] =
          loaded.insert_or_assign(node->first, Entry{std::move(node->second.value), true});
      dirty.push_back(&*it);
    }
    s.mirror = std::move(loaded);
    s.dirty = std::move(dirty);
    s.writer = std::move(writer);
    s.lastFrameBatch = 0;
    if (s.writer) s.path = file;
  }
  if (!writable) return false;
  Log::Info(fmt::format("[Preferences] Opened {} ({} keys).", file.string(), rows.size()));

  // Registered after the log line above, so the log outlives the hook (exit handlers run in the
  // reverse order of registration and construction).
  if (!std::exchange(s.exitHookInstalled, true)) std::atexit([] { Preferences::Close(); });
  return true;
}

void Preferences::Close() {
  State& s = S();
  std::lock_guard lifecycle(s.lifecycle);
  CloseLocked(s);
}

std::filesystem::path Preferences::Path() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.path;
}

bool Preferences::SetInt(std::string_view key, int value) {
  if (!Accepts(key, sizeof(int))) return false;
  State& s = S();
  std::lock_guard lock(s.mutex);
  Node& node = SlotLocked(s, key);
  PreferenceValue& stored = node.second.value;
  // An unchanged value is not written again: games tend to store the same settings every frame.
  if (const int* old = std::get_if<int>(&stored); old && *old == value) return true;
  stored = value;
  MarkDirtyLocked(s, node);
  return true;
}

bool Preferences::SetFloat(std::string_view key, float value) {
  if (!Accepts(key, sizeof(float))) return false;
  State& s = S();
  std::lock_guard lock(s.mutex);
  Node& node = SlotLocked(s, key);
  PreferenceValue& stored = node.second.value;
  // Compared by bits, so -0 replaces 0 and a NaN equals itself.
  if (const float* old = std::get_if<float>(&stored);
      old && std::bit_cast<std::uint32_t>(*old) == std::bit_cast<std::uint32_t>(value))
    return true;
  stored = value;
  MarkDirtyLocked(s, node);
  return true;
}

bool Preferences::SetString(std::string_view key, std::string_view value) {
  if (!Accepts(key, value.size())) return false;
  State& s = S();
  std::lock_guard lock(s.mutex);
  Node& node = SlotLocked(s, key);
  PreferenceValue& stored = node.second.value;
  if (std::string* old = std::get_if<std::string>(&stored)) {
    if (*old == value) return true;
    old->assign(value);  // reuses the string's buffer
  } else {
    stored.emplace<std::string>(value);
  }
  MarkDirtyLocked(s, node);
  return true;
}

bool Preferences::CanStore(std::string_view key, std::size_t valueBytes, std::string* reason) {
  if (!IsUtf8(key)) {
    if (reason) *reason = "it is not valid UTF-8";
    return false;
  }
  if (key.size() > MaxEntryBytes || valueBytes > MaxEntryBytes - key.size()) {
    if (reason)
      *reason = fmt::format("the entry is {} bytes, over the limit of {} bytes",
                            key.size() + valueBytes, MaxEntryBytes);
    return false;
  }
  return true;
}

int Preferences::GetInt(std::string_view key, int defaultValue) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  auto it = s.mirror.find(key);
  if (it == s.mirror.end()) return defaultValue;
  const int* value = std::get_if<int>(&it->second.value);
  return value ? *value : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  auto it = s.mirror.find(key);
  if (it == s.mirror.end()) return defaultValue;
  const float* value = std::get_if<float>(&it->second.value);
  return value ? *value : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  auto it = s.mirror.find(key);
  const std::string* value =
      it == s.mirror.end() ? nullptr : std::get_if<std::string>(&it->second.value);
  return value ? *value : std::string(defaultValue);
}

bool Preferences::HasKey(std::string_view key) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  auto it = s.mirror.find(key);
  return it != s.mirror.end() && !std::holds_alternative<std::monostate>(it->second.value);
}

void Preferences::DeleteKey(std::string_view key) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  auto it = s.mirror.find(key);
  if (it == s.mirror.end()) {
    // With a file open the mirror holds every stored key, so there is nothing to delete. In
    // memory only, the delete is kept for the file a later Open() loads.
    if (s.writer) return;
    it = s.mirror.emplace(std::string(key), Entry{}).first;
  } else if (std::holds_alternative<std::monostate>(it->second.value)) {
    return;
  }
  it->second.value = std::monostate{};
  MarkDirtyLocked(s, *it);
}

void Preferences::DeleteAll() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.mirror.clear();
  s.dirty.clear();
  s.deleteAll = true;
}
// Close() leaves an empty store in memory with nothing pending (a DeleteAll() after it would
// wipe the next file opened).
PARVENZA_TEST_RESET("Platform::Preferences", State, &Preferences::Close);

void Preferences::CommitFrame() {
  State& s = S();
  std::shared_ptr<PreferencesWriter> writer;
  std::uint64_t previous;
  {
    std::lock_guard lock(s.mutex);
    if (!s.writer) return;
    writer = s.writer;
    previous = s.lastFrameBatch;
  }
  // The previous frame's batch has normally been committed long ago (a commit costs tens of
  // microseconds, a frame 16 ms), so this wait costs a lock. It holds the frame only when the
  // disk is slower than the frame rate, and it bounds what a crash can lose to the current frame
  // and the one before. Not waiting would let a slow disk fall behind by any number of frames.
  // Writes of other threads go on meanwhile: the store's lock is not held.
  writer->Wait(previous);
  std::lock_guard lock(s.mutex);
  if (s.writer != writer) return;  // closed or reopened meanwhile
  if (!HasChangesLocked(s) && !s.writer->HasBacklog()) return;
  s.lastFrameBatch = HandOverLocked(s);
}

bool Preferences::Save() {
  State& s = S();
  std::shared_ptr<PreferencesWriter> writer;
  std::uint64_t sequence;
  {
    std::lock_guard lock(s.mutex);
    if (!s.writer) return false;
    writer = s.writer;
    sequence = HandOverLocked(s);
  }
  return writer->Wait(sequence);
}

bool Preferences::WaitForPendingCommits() {
  State& s = S();
  std::shared_ptr<PreferencesWriter> writer;
  {
    std::lock_guard lock(s.mutex);
    if (!s.writer) return false;
    writer = s.writer;
  }
  return writer->Wait(writer->Submitted());
}

#ifdef PARVENZA_TEST_HOOKS
void Preferences::SimulateDiskFailure(bool failing) {
  FailingDiskVfs::SetFault(failing ? DiskFault::Full : DiskFault::None);
}
#endif

}  // namespace Platform
