// A runtime for tests: no data folder (store in memory), console log off.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/headless_driver.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"

class CoreTest : public ::testing::Test {
 protected:
  CoreTest() : driver(runtime) { rt::Log::SetConsole(false); }

  // Declared before the runtime so that it outlives the steps the runtime's teardown runs.
  std::vector<std::string> j;
  rt::Runtime runtime;
  rt::HeadlessDriver driver;
};

// Records every life-cycle step into a shared journal as "name:Step".
class Recorder : public rt::ComponentOf<Recorder> {
 public:
  std::vector<std::string>* journal = nullptr;
  std::string label;

  void OnCreate() override { Note("Create"); }
  void OnEnable() override { Note("Enable"); }
  void OnStart() override { Note("Start"); }
  void OnUpdate() override {
    ++updates;
    if (updates == 1) Note("Update");
  }
  void OnDisable() override { Note("Disable"); }
  void OnDestroy() override { Note("Destroy"); }
  int updates = 0;

 private:
  void Note(const char* step) {
    if (journal) journal->push_back(label + ":" + step);
  }
};
