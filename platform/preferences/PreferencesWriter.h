// PreferencesWriter: the thread that commits the preferences store's batches to its file, in the
// order they were submitted. A batch whose commit fails is kept (merged with later ones) and
// retried with the next commit, so no change is dropped while the store is open.
//
//   PreferencesWriter writer(std::move(file));
//   std::uint64_t sequence = writer.Submit(std::move(batch));  // returns at once
//   bool committed = writer.Wait(sequence);
#pragma once

#include "platform/preferences/PreferencesFile.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace Platform {

class PreferencesWriter {
 public:
  explicit PreferencesWriter(std::unique_ptr<PreferencesFile> file);
  ~PreferencesWriter();
  PreferencesWriter(const PreferencesWriter&) = delete;
  PreferencesWriter& operator=(const PreferencesWriter&) = delete;

  // Queues a batch and returns its sequence number; does not wait. An empty batch only asks for
  // a retry of the failed changes.
  std::uint64_t Submit(PreferenceBatch batch);
  // The sequence number of the last batch submitted.
  std::uint64_t Submitted() const;
  // Waits until every batch up to sequence has been tried; true when they are all committed.
  bool Wait(std::uint64_t sequence);
  // Whether failed changes wait for a retry.
  bool HasBacklog() const { return _hasBacklog.load(std::memory_order_relaxed); }

  // Commits what is queued, stops the thread and closes the file. Returns the number of changes
  // that could not be committed and are lost. Call once.
  std::size_t Stop();

 private:
  void Run();
  void Report(bool ok, std::size_t changes, const std::string& error);

  std::unique_ptr<PreferencesFile> _file;

  mutable std::mutex _mutex;
  std::condition_variable _wake;  // work queued or stop asked
  std::condition_variable _done;  // a commit was tried
  std::vector<PreferenceBatch> _queue;
  bool _retry = false;
  bool _stopping = false;
  std::uint64_t _submitted = 0;
  std::uint64_t _attempted = 0;
  std::uint64_t _committed = 0;
  std::atomic<bool> _hasBacklog{false};

  // Writer thread only.
  std::optional<PreferenceBatch> _backlog;
  int _failures = 0;
  std::size_t _unsaved = 0;

  std::thread _thread;
};

}  // namespace Platform
