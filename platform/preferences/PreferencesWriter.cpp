#include "platform/preferences/PreferencesWriter.h"

#include "platform/Log.h"

#include <fmt/format.h>
#include <pthread.h>

#include <string>
#include <unordered_map>

namespace Platform {
namespace {

std::size_t CountChanges(const std::vector<PreferenceBatch>& batches) {
  std::size_t count = 0;
  for (const auto& batch : batches) count += batch.rows.size() + (batch.deleteAll ? 1 : 0);
  return count;
}

// Folds batches into one with the same end result, so a long run of failed commits holds at most
// one change per key.
PreferenceBatch Merge(std::vector<PreferenceBatch>&& batches) {
  PreferenceBatch merged;
  std::unordered_map<std::string, std::size_t> index;
  for (auto& batch : batches) {
    if (batch.deleteAll) {
      merged.deleteAll = true;
      merged.rows.clear();
      index.clear();
    }
    for (auto& row : batch.rows) {
      auto [it, inserted] = index.try_emplace(row.key, merged.rows.size());
      if (inserted)
        merged.rows.push_back(std::move(row));
      else
        merged.rows[it->second].value = std::move(row.value);
    }
  }
  return merged;
}

}  // namespace

PreferencesWriter::PreferencesWriter(std::unique_ptr<PreferencesFile> file)
    : _file(std::move(file)), _thread([this] { Run(); }) {}

PreferencesWriter::~PreferencesWriter() {
  if (_thread.joinable()) Stop();
}

std::uint64_t PreferencesWriter::Submit(PreferenceBatch batch) {
  std::uint64_t sequence;
  {
    std::lock_guard lock(_mutex);
    if (batch.Empty())
      _retry = true;
    else
      _queue.push_back(std::move(batch));
    sequence = ++_submitted;
  }
  // Waking the sleeping writer is most of the caller's cost of a hand-over (a futex wake, about
  // 10 us on a virtual machine). Letting the writer poll instead would make it wake all the time
  // and delay every commit; frames that change nothing do not get here.
  _wake.notify_one();
  return sequence;
}

std::uint64_t PreferencesWriter::Submitted() const {
  std::lock_guard lock(_mutex);
  return _submitted;
}

bool PreferencesWriter::Wait(std::uint64_t sequence) {
  std::unique_lock lock(_mutex);
  _done.wait(lock, [&] { return _attempted >= sequence; });
  return _committed >= sequence;
}

std::size_t PreferencesWriter::Stop() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _wake.notify_one();
  _thread.join();
  _file.reset();
  return _unsaved;
}

void PreferencesWriter::Run() {
  pthread_setname_np(pthread_self(), "prefs-writer");
  std::vector<PreferenceBatch> work;
  for (;;) {
    std::uint64_t through;
    {
      std::unique_lock lock(_mutex);
      _wake.wait(lock, [&] { return _stopping || _retry || !_queue.empty(); });
      if (_queue.empty() && !_retry) break;  // stopping, and everything queued was tried
      work.swap(_queue);
      _retry = false;
      through = _submitted;
    }
    // Failed changes go first: they were submitted before anything now queued.
    if (_backlog) {
      work.insert(work.begin(), std::move(*_backlog));
      _backlog.reset();
    }
    // Everything queued goes into one transaction: a crash keeps all of it or none, and either
    // way the file holds the batches up to some frame, in order.
    std::string error;
    const bool ok = _file->Commit(work, error);
    Report(ok, CountChanges(work), error);
    if (!ok) _backlog = Merge(std::move(work));
    work.clear();
    {
      std::lock_guard lock(_mutex);
      _attempted = through;
      if (ok) _committed = through;
      _hasBacklog.store(!ok, std::memory_order_relaxed);
    }
    _done.notify_all();
  }
  if (_backlog) _unsaved = _backlog->rows.size() + (_backlog->deleteAll ? 1 : 0);
}

void PreferencesWriter::Report(bool ok, std::size_t changes, const std::string& error) {
  if (ok) {
    if (_failures > 0)
      Log::Info(fmt::format("[Preferences] Committed the pending changes to {} after {} failed "
                            "attempts.",
                            _file->Path().string(), _failures));
    _failures = 0;
    return;
  }
  // Only the first failure of a run is logged: the frame loop retries every frame.
  if (_failures++ == 0)
    Log::Error(fmt::format("[Preferences] Could not commit {} changes to {} ({}); they stay "
                           "pending and are retried with the next commit.",
                           changes, _file->Path().string(), error));
}

}  // namespace Platform
