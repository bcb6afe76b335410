/*
 * Runs coroutine routines in step with the engine's frames. StartRoutine puts a routine in a
 * record and resumes it at once; SuspendRoutine stores the condition of a wait in that record and
 * queues an entry; RunRoutines and RunEndOfFrameRoutines later resume the leaf frame once the wait
 * is over. Nested routines share the record of the routine that awaits them, and Finish hands
 * control back to the parent. Freeing a record raises its generation, which makes old handles and
 * queued entries stale.
 */
#include "platform/Routines.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/Log.h"
#include "platform/engine/EngineCore.h"

namespace Platform {

using Detail::Core;
using Detail::RoutineRecord;

// ---- RoutineHandle ----

bool RoutineHandle::IsRunning() const {
  RoutineRecord* record = Core().Find(*this);
  // A record that was told to stop, or that lost its leaf, lives on until it is freed, but already
  // counts as ended here. WaitOver relies on this for routines that wait on a handle.
  return record && !record->stopRequested && !record->orphaned;
}

void RoutineHandle::Stop() const {
  auto& core = Core();
  if (RoutineRecord* record = core.Find(*this)) core.StopRecord(record);
}

// ---- Routine ----

Routine::Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (_handle) _handle.destroy();
    _handle = std::exchange(other._handle, {});
  }
  return *this;
}

Routine::~Routine() {
  if (_handle) _handle.destroy();
}

bool Routine::IsDone() const { return !_handle || _handle.done(); }

// Links the nested frame to its parent and gives it the parent's record, so a wait inside it
// suspends the whole started routine. A second parent is refused before any link changes.
std::coroutine_handle<> Routine::await_suspend(Detail::RoutineCoroutine parent) {
  auto& promise = _handle.promise();
  if (promise._parent) throw std::logic_error("a routine is awaited by two routines at once");
  promise._parent = parent;
  promise._record = parent.promise()._record;
  return _handle;  // runs the nested routine now, up to its first wait
}

void Routine::await_resume() {
  if (!_handle) return;
  auto& promise = _handle.promise();
  promise._parent = {};
  // Thrown once: awaiting the finished routine again later ends at once.
  if (auto failure = std::exchange(promise._exception, nullptr)) std::rethrow_exception(failure);
}

namespace Detail {

// ---- promise ----

RoutinePromise::~RoutinePromise() {
  // The frame that the routine would resume next is going away under it (a nested routine
  // destroyed by the object holding it): the routine ends at the next pass.
  if (_record && _record->active && !_record->stopping &&
      _record->leaf == RoutineCoroutine::from_promise(*this)) {
    // Only marked here; the record is freed by a pass or by AfterResume. The leaf is cleared
    // because it would dangle, so `orphaned` must be checked before a resume.
    _record->orphaned = true;
    _record->leaf = {};
  }
}

// The parent becomes the leaf again, since this frame is done and must not be resumed. The root
// frame has no parent: the no-op handle lets resume() return to ResumeRecord.
std::coroutine_handle<> RoutinePromise::Finish() noexcept {
  if (_parent) {
    if (_record) _record->leaf = _parent;
    return _parent;
  }
  return std::noop_coroutine();
}

bool SuspendRoutine(RoutineCoroutine routine, WaitKind kind, double seconds,
                    const void* target) noexcept {
  RoutineRecord* record = routine.promise()._record;
  // False means that no wait was recorded: the frame belongs to no live record, or its record is
  // being torn down.
  if (!record || !record->active || record->stopping) return false;
  auto& core = Core();
  record->leaf = routine;
  record->kind = kind;
  record->waitFrame = core.frameCount;
  double span = seconds > 0 ? seconds : 0;  // negative and NaN wait one frame
  switch (kind) {
    case WaitKind::ScaledSeconds:
      // Started at time 10 with 1.5 seconds, the wait ends in the first pass where `time` is at
      // least 11.5.
      record->until = core.time + span;
      break;
    case WaitKind::RealSeconds:
      // Counts from this moment, while WaitOver compares with the stamp of the frame's start. A
      // wait of 0.5 begun at 20.01 ends at 20.51, so a frame stamped 20.50 does not end it yet.
      record->until = Time::RealtimeSinceStartup() + span;
      break;
    case WaitKind::Until:
    case WaitKind::While:
      // Only the address is kept, so the function object must live as long as the wait.
      record->predicate = static_cast<const std::function<bool()>*>(target);
      break;
    case WaitKind::Handle:
      record->awaited = *static_cast<const RoutineHandle*>(target);
      break;
    case WaitKind::NextFrame:
    case WaitKind::EndOfFrame:
      break;
  }
  (kind == WaitKind::EndOfFrame ? core.endOfFrame : core.waiting)
      .push_back({record, record->generation});
  return true;
}

// ---- scheduler ----

RoutineHandle EngineCore::StartRoutine(Component* owner, Routine routine) {
  // The frame leaves `routine` here, so each early return below must destroy it or give it back.
  RoutineCoroutine frame = std::exchange(routine._handle, {});
  if (!frame) return {};
  if (frame.done()) {
    frame.destroy();
    return {};
  }
  if (frame.promise()._parent) {
    Log::Error(fmt::format("[Engine] StartRoutine on {} refused: the routine is being awaited "
                           "by another routine.",
                           Describe(owner)));
    // Given back, it is destroyed along with `routine`. If it was the leaf of a live record,
    // ~RoutinePromise marks that record orphaned.
    routine._handle = frame;
    return {};
  }
  std::uint32_t slot;
  if (!freeRecords.empty()) {
    slot = freeRecords.back();
    freeRecords.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(records.size());
    records.emplace_back();
  }
  RoutineRecord& record = records[slot];
  record.slot = slot;
  record.root = frame;
  record.leaf = frame;
  record.owner = owner;
  record.active = true;
  record.running = false;
  record.stopRequested = false;
  record.orphaned = false;
  record.kind = WaitKind::NextFrame;
  // Must precede the first resume: SuspendRoutine and nested routines reach the record through the
  // promise.
  frame.promise()._record = &record;
  // Made before the first resume, because the routine may finish during it. FreeRecord then raises
  // the generation, and the caller gets a handle that is already stale.
  RoutineHandle handle(slot, record.generation);
  owner->_routines.push_back(handle);
  ResumeRecord(&record);
  return handle;
}

RoutineRecord* EngineCore::Find(RoutineHandle handle) {
  // Records start at generation 1, so a handle with generation 0 refers to none.
  if (handle._generation == 0 || handle._slot >= records.size()) return nullptr;
  RoutineRecord& record = records[handle._slot];
  return record.active && record.generation == handle._generation ? &record : nullptr;
}

void EngineCore::StopRecord(RoutineRecord* record) {
  if (!record->active) return;
  if (record->running) {
    // Its frames are on the call stack: it ends when it next suspends.
    record->stopRequested = true;
    return;
  }
  FreeRecord(record);
}

void EngineCore::FreeRecord(RoutineRecord* record) {
  if (!record->active || record->stopping) return;
  record->stopping = true;
  RoutineHandle handle(record->slot, record->generation);
  // Raised before the frames are destroyed, so guards that run meanwhile see the routine as gone:
  // a handle holding 3 no longer matches a record at 4.
  ++record->generation;
  if (Component* owner = record->owner) {
    auto& owned = owner->_routines;
    auto it = std::find(owned.begin(), owned.end(), handle);
    if (it != owned.end()) {
      *it = owned.back();
      owned.pop_back();
    }
  }
  RoutineCoroutine root = std::exchange(record->root, {});
  record->leaf = {};
  if (root) {
    // Destroying the frames runs the routine's RAII guards, which may call the engine.
    ++dispatchDepth;
    root.destroy();
    --dispatchDepth;
  }
  record->owner = nullptr;
  record->predicate = nullptr;
  record->awaited = {};
  record->stopRequested = false;
  record->orphaned = false;
  record->stopping = false;
  record->active = false;
  // Released last, so a routine started by one of those guards cannot be given this record while
  // it is still being cleared.
  freeRecords.push_back(record->slot);
}

void EngineCore::ResumeRecord(RoutineRecord* record) {
  record->running = true;
  ++dispatchDepth;
  record->leaf.resume();
  --dispatchDepth;
  record->running = false;
  AfterResume(record);
}

void EngineCore::AfterResume(RoutineRecord* record) {
  // The root decides whether the routine has ended, not the leaf. A nested routine's exception
  // gets here only if await_resume rethrows it into the parent and nothing on the way up catches
  // it.
  if (record->root.done()) {
    if (auto failure = std::exchange(record->root.promise()._exception, nullptr)) {
      try {
        std::rethrow_exception(failure);
      } catch (...) {
        ReportException(record->owner, "a routine");
      }
    }
    FreeRecord(record);
    return;
  }
  // The entry queued by the latest wait needs no removal: the new generation makes the passes skip
  // it.
  if (record->stopRequested || record->orphaned) FreeRecord(record);
}

void EngineCore::StopRoutinesOf(Component* c) {
  if (c->_routines.empty()) return;
  // A copy, because FreeRecord removes handles from the owner's list during the loop.
  auto handles = c->_routines;
  for (RoutineHandle handle : handles)
    if (RoutineRecord* record = Find(handle)) StopRecord(record);
}

bool EngineCore::WaitOver(RoutineRecord* record) {
  switch (record->kind) {
    case WaitKind::NextFrame:
    case WaitKind::EndOfFrame:
      return true;
    case WaitKind::ScaledSeconds:
      return time >= record->until;
    case WaitKind::RealSeconds:
      return frameRealtime >= record->until;
    case WaitKind::Until:
      return (*record->predicate)();
    case WaitKind::While:
      return !(*record->predicate)();
    case WaitKind::Handle:
      return !record->awaited.IsRunning();
  }
  return true;
}

void EngineCore::RunRoutines() {
  std::swap(waiting, waitingPass);
  // Routines resumed here that wait again go to `waiting`, for the next frame.
  for (std::size_t i = 0; i < waitingPass.size(); ++i) {
    WaitEntry entry = waitingPass[i];
    RoutineRecord* record = entry.record;
    if (record->generation != entry.generation || !record->active) continue;  // stopped
    if (record->orphaned) {
      FreeRecord(record);
      continue;
    }
    // A wait begun earlier in this frame (in Start, Update...) lasts until the next frame.
    if (record->waitFrame == frameCount) {
      waiting.push_back(entry);
      continue;
    }
    bool over;
    try {
      over = WaitOver(record);
    } catch (...) {
      ReportException(record->owner, "a routine's wait condition");
      // A condition that throws ends its routine; otherwise it would be tested, and could throw,
      // again in the next frame.
      StopRecord(record);
      continue;
    }
    if (!over) {
      waiting.push_back(entry);
      continue;
    }
    ResumeRecord(record);
  }
  waitingPass.clear();
}

// Unlike RunRoutines, this has no check on the frame in which the wait began: a wait begun earlier
// in the frame ends in this pass. One begun during the pass goes to the emptied `endOfFrame` and
// is left for the next call.
void EngineCore::RunEndOfFrameRoutines() {
  if (endOfFrame.empty()) return;
  std::swap(endOfFrame, endOfFramePass);
  for (std::size_t i = 0; i < endOfFramePass.size(); ++i) {
    WaitEntry entry = endOfFramePass[i];
    RoutineRecord* record = entry.record;
    if (record->generation != entry.generation || !record->active) continue;
    if (record->orphaned) {
      FreeRecord(record);
      continue;
    }
    ResumeRecord(record);
  }
  endOfFramePass.clear();
}

}  // namespace Detail
}  // namespace Platform
