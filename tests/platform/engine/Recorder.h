// Components for the engine tests: Recorder writes every callback it receives to a shared
// journal as "<id>.<callback>", so a test can check the order of a whole frame.
#pragma once

#include <string>
#include <vector>

#include "platform/Engine.h"

namespace EngineTests {

using Journal = std::vector<std::string>;

class Recorder : public Platform::Component {
 public:
  Recorder(Journal* journal, std::string id) : _journal(journal), _id(std::move(id)) {}

  void OnCreate() override { Write("OnCreate"); }
  void OnEnable() override { Write("OnEnable"); }
  void OnDisable() override { Write("OnDisable"); }
  void Start() override { Write("Start"); }
  void Update() override { Write("Update"); }
  void LateUpdate() override { Write("LateUpdate"); }
  void FixedUpdate() override { Write("FixedUpdate"); }
  void OnApplicationFocus(bool hasFocus) override { Write(hasFocus ? "Focus(true)" : "Focus(false)"); }
  void OnApplicationPause(bool paused) override { Write(paused ? "Pause(true)" : "Pause(false)"); }
  void OnApplicationQuit() override { Write("Quit"); }
  void OnDestroy() override { Write("OnDestroy"); }

  void Write(const std::string& what) { _journal->push_back(_id + "." + what); }

 private:
  Journal* _journal;
  std::string _id;
};

// Counts its per-frame callbacks.
class Counter : public Platform::Component {
 public:
  int updates = 0;
  int lateUpdates = 0;
  int fixedUpdates = 0;
  int starts = 0;
  void Start() override { ++starts; }
  void Update() override { ++updates; }
  void LateUpdate() override { ++lateUpdates; }
  void FixedUpdate() override { ++fixedUpdates; }
};

}  // namespace EngineTests
