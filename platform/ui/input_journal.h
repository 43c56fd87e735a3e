// The input journal: what a run started from (seed, settings in force, flags,
// saved keys, the calendar's moment, the screen size) and every call into the
// pointer and back path with its frame number, as JSON lines (docs/journal.md).
//
// Recording: Begin once the runtime is made, Install after the interface
// system; every tap, drag, scroll and back goes into the journal as it
// happens (window events, autoplay's taps and tests' taps alike), and the
// frame's real step when it is not the fixed 1/60 s. End adds the last frame,
// the screen and the saved keys, for a replay to compare against.
//
// Replaying: Load a journal's text, make the runtime from its header
// (seed, settings, keys), Install, then StartReplay: each call is made again
// in the frame and at the point of the frame where it was recorded ('b' before
// the frame's input step, 'i' in it, 'u' just before the frame's updates), and
// `StepFor` hands the frame loop each frame's recorded step.
//
// Every run keeps its journal in memory; WriteOnFatalError writes it (as far
// as it goes) to a file when the process dies of a fatal signal or an
// uncaught exception, so the crash can be replayed.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/key_value_store.h"
#include "platform/core/system.h"
#include "platform/ui/ui_system.h"

namespace rt {

class Runtime;
class KeyValueStore;

class InputJournal : public System {
 public:
  // What a run starts from, read back from a journal.
  struct Header {
    uint64_t seed = 0;
    std::vector<std::string> flags;  // the game's own flags, "--level", "strips:3", ...
    std::string settings;            // the settings in force, as JSON
    std::vector<KeyValueStore::Entry> keys;
    std::map<std::string, std::string> files;  // small files of the data folder ("consent.txt")
    double utc = 0;                  // the calendar's moment at the start (seconds)
    int width = 0, height = 0;       // the screen
  };
  struct End {
    bool present = false;
    uint64_t frames = 0;
    bool compare = false;  // a screen and keys were recorded
    std::string screen;
    std::vector<KeyValueStore::Entry> keys;
  };
  struct Event {
    uint64_t frame = 0;
    char phase = 'i';
    UiInput input;
  };
  // A journal read back.
  struct Recording {
    Header header;
    End end;
    std::vector<Event> events;
    std::map<uint64_t, float> steps;  // frames whose real step was not 1/60 s
    uint64_t lastEventFrame() const { return events.empty() ? 0 : events.back().frame; }
    // False, with the line and what is wrong with it, for a text that isn't a journal.
    bool Parse(const std::string& text, std::string* error);
  };

  explicit InputJournal(Runtime& runtime);
  ~InputJournal() override;

  // The runtime's journal, added (and joined to the interface system) on first use.
  static InputJournal& Install(Runtime& runtime);

  // --- recording
  void Begin(const Header& header);
  // The header of this run as it stands now (settings, keys, calendar, screen).
  static Header Describe(Runtime& runtime, std::vector<std::string> flags);
  void Finish();
  const std::string& text() const { return text_; }
  bool Save(const std::string& file, std::string* error) const;

  // --- replaying
  // Seeds the store with the header's keys (everything else cleared).
  static void SeedStore(KeyValueStore& store, const std::vector<KeyValueStore::Entry>& keys);
  void StartReplay(Recording recording);
  bool replaying() const { return replaying_; }
  float StepFor(uint64_t frame) const;
  // How the run now differs from the recorded end: one line per difference.
  std::vector<std::string> Differences() const;

  // --- fatal errors
  // From now on a fatal signal or an uncaught exception writes this journal to `file`.
  void WriteOnFatalError(const std::string& file);

  void OnInput(Runtime& runtime) override;

 private:
  class Player;
  void Record(const UiInput& input, char phase);
  void Play(char phase);
  void Append(const std::string& line);

  Runtime& runtime_;
  std::string text_;
  bool recording_ = false;
  bool replaying_ = false;
  Recording replay_;
  size_t next_ = 0;  // next event to play
  char playing_ = 0;  // the phase of the call being played
};

}  // namespace rt
