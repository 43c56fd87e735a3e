/*
 * Records the pointer and back calls of a run as JSON lines, reads such text back, and makes the
 * same calls again in the frames they name. Install hooks Record into the interface system, Begin
 * opens the text with a header and Finish closes it with the final state; in between, Record and
 * OnInput append to the same string. For a replay, a parsed Recording goes to StartReplay, after
 * which OnInput and the Player component both drive Play, sharing one cursor over the events.
 * File-level variables let a signal handler reach the text.
 */
#include "platform/ui/input_journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <csignal>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/data.h"
#include "platform/core/runtime.h"
#include "platform/device/calendar.h"
#include "platform/device/device.h"

namespace rt {

namespace {

using Json = nlohmann::json;

// The latest frame a journal may name (about a year of frames at 60 a second),
// so that a frame count always fits the frame loop's int.
constexpr uint64_t kMaxFrame = 2'000'000'000;

// OnInput compares with this exactly: a frame with this step leaves no line, and StepFor gives it
// back for frames without one.
constexpr float kFixedStep = 1.0f / 60.0f;
// Record indexes this by the input's kind and Parse casts the index back, so the order must match
// UiInput::Kind.
constexpr const char* kKinds[] = {"down", "move", "up", "scroll", "back"};

// Numbers and texts keep their JSON types, so ReadKeys can tell 5 from "5".
Json KeysJson(const std::vector<KeyValueStore::Entry>& keys) {
  Json out = Json::object();
  for (const KeyValueStore::Entry& e : keys) out[e.key] = e.isInt ? Json(e.intValue) : Json(e.text);
  return out;
}

bool ReadKeys(const Json& j, std::vector<KeyValueStore::Entry>& out) {
  if (!j.is_object()) return false;
  for (auto it = j.begin(); it != j.end(); ++it) {
    KeyValueStore::Entry e;
    e.key = it.key();
    // Large unsigned values are caught here, because 18446744073709551615 read as long long would
    // be -1 and pass the next test.
    if (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(INT_MAX)) return false;
    // SeedStore casts the value to int, so anything wider is refused here.
    if (it->is_number_integer() && (it->get<long long>() < INT_MIN || it->get<long long>() > INT_MAX)) return false;
    if (it->is_number_integer()) e.isInt = true, e.intValue = it->get<long long>();
    else if (it->is_string()) e.text = it->get<std::string>();
    else return false;
    out.push_back(std::move(e));
  }
  return true;
}

// Texts are dumped with their quotes, so a number 5 and a text "5" count as different.
std::string ValueText(const KeyValueStore::Entry& e) {
  return e.isInt ? std::to_string(e.intValue) : Json(e.text).dump();
}

// --- fatal errors: written with plain system calls from a signal handler.
const std::string* g_fatalText = nullptr;
// A fixed array, so the signal handler needs no allocation to know the path. An empty first byte
// means no file was set.
char g_fatalFile[4096] = {};
volatile std::sig_atomic_t g_fatalWritten = 0;

void WriteFatalJournal() {
  if (g_fatalWritten || !g_fatalText || !g_fatalFile[0]) return;
  // Set before the file is opened, so a second fatal error during the writing does not come back
  // and truncate it.
  g_fatalWritten = 1;
  const int fd = ::open(g_fatalFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  const char* p = g_fatalText->data();
  size_t left = g_fatalText->size();
  // write may take only part of the bytes, so the loop goes on from where it stopped; an error
  // ends it and leaves what was written.
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n <= 0) break;
    p += n, left -= static_cast<size_t>(n);
  }
  ::close(fd);
  const char note[] = "screwfall: fatal error; the session's journal is in ";
  (void)!::write(2, note, sizeof note - 1);
  (void)!::write(2, g_fatalFile, std::strlen(g_fatalFile));
  (void)!::write(2, "\n", 1);
}

void OnFatalSignal(int sig) {
  WriteFatalJournal();
  // With the default action back in place, raising the signal again makes the process still die of
  // it.
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace

// Plays the calls recorded later in a frame ('u'), just before the frame's updates.
class InputJournal::Player : public ComponentOf<InputJournal::Player> {
 public:
  InputJournal* journal = nullptr;
  // Calls of phase 'u' can fall on any screen, so the object has to outlive a change of screen.
  void OnCreate() override { object().KeepAcrossScreens(); }
  void OnUpdate() override {
    if (journal) journal->Play('u');
  }
};

InputJournal::InputJournal(Runtime& runtime) : runtime_(runtime) {}

InputJournal::~InputJournal() {
  // Cleared only when it points at this journal, since another one may have registered later.
  // Without it the handler would read a destroyed string.
  if (g_fatalText == &text_) g_fatalText = nullptr;
}

InputJournal& InputJournal::Install(Runtime& runtime) {
  InputJournal* j = runtime.GetSystem<InputJournal>();
  if (!j) {
    UiSystem& ui = UiSystem::Install(runtime);
    j = runtime.AddSystem(std::make_unique<InputJournal>(runtime));
    // Joined once, when the journal is created. The hook can stay for good, because Record drops
    // calls while nothing is being recorded.
    ui.SetInputRecorder([j](const UiInput& input, char phase) { j->Record(input, phase); });
  }
  return *j;
}

InputJournal::Header InputJournal::Describe(Runtime& runtime, std::vector<std::string> flags) {
  Header h;
  h.seed = runtime.seed();
  h.flags = std::move(flags);
  h.settings = runtime.settings().Node("").Dump();
  h.keys = runtime.store().Entries();
  if (!runtime.dataDir().empty()) {
    std::string consent;
    // A file that can't be read leaves no entry, rather than an empty one.
    if (ReadTextFile(runtime.dataDir() + "/consent.txt", consent)) h.files["consent.txt"] = consent;
  }
  h.utc = Calendar::Of(runtime).UtcNow().seconds;
  const Vec2 size = Device::Of(runtime).screenSize();
  h.width = static_cast<int>(size.x);
  h.height = static_cast<int>(size.y);
  return h;
}

void InputJournal::Append(const std::string& line) {
  text_ += line;
  text_ += '\n';
}

void InputJournal::Begin(const Header& header) {
  Json h;
  h["journal"] = 1;
  h["seed"] = header.seed;
  h["flags"] = header.flags;
  // Nested as JSON instead of a quoted text, because Parse wants an object here; empty settings
  // become {}.
  h["settings"] = Json::parse(header.settings.empty() ? "{}" : header.settings, nullptr, false);
  h["keys"] = KeysJson(header.keys);
  h["files"] = header.files;
  h["utc"] = header.utc;
  h["screen"] = {header.width, header.height};
  // Emptied in place, so a fatal-error pointer to this string stays valid when a recording starts
  // over.
  text_.clear();
  Append(h.dump());
  recording_ = true;
}

void InputJournal::Record(const UiInput& input, char phase) {
  if (!recording_) return;
  Json e;
  e["f"] = runtime_.clock().frameCount;
  // During a replay the phase of the event being played wins over the one passed in; playing_ is 0
  // at other times.
  e["p"] = std::string(1, playing_ ? playing_ : phase);
  e["e"] = kKinds[input.kind];
  if (input.kind != UiInput::Back) {
    e["x"] = input.pixel.x;
    e["y"] = input.pixel.y;
  }
  if (input.id != 0) e["id"] = input.id;
  if (input.kind == UiInput::Scroll) {
    e["dx"] = input.amount.x;
    e["dy"] = input.amount.y;
  }
  Append(e.dump());
}

void InputJournal::Finish() {
  // A second call adds nothing, which keeps the single end line that Parse insists on.
  if (!recording_) return;
  Json e;
  e["end"] = runtime_.clock().frameCount;
  e["screen"] = runtime_.screenName();
  e["keys"] = KeysJson(runtime_.store().Entries());
  Append(e.dump());
  recording_ = false;
}

bool InputJournal::Save(const std::string& file, std::string* error) const {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text_;
  // Closed before the check, because buffered bytes may fail to reach the disk only at this point.
  out.close();
  if (!out) {
    if (error) *error = "cannot write " + file;
    return false;
  }
  return true;
}

// The first line that isn't blank must be the header; later ones are told apart by their fields:
// "end" first, then "dt", else an event. After a failure the recording still holds what came
// before the bad line, so callers must go by the result.
bool InputJournal::Recording::Parse(const std::string& text, std::string* error) {
  auto fail = [&](size_t line, const std::string& why) {
    if (error) *error = "line " + std::to_string(line) + ": " + why;
    return false;
  };
  *this = {};
  std::istringstream in(text);
  std::string line;
  size_t number = 0;
  bool haveHeader = false;
  while (std::getline(in, line)) {
    ++number;
    // Blank lines are skipped but counted, so the numbers in error texts match the file.
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    if (std::string fault = JsonNestingFault(line); !fault.empty()) return fail(number, fault);
    const Json j = Json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail(number, "not a JSON object");
    // A field of a type the checks below don't expect is refused with its line too.
    try {
    if (!haveHeader) {
      if (!j.contains("journal") || j["journal"] != 1) return fail(number, "not a journal of this game (no \"journal\": 1)");
      // A missing field reads as null and fails the same type test, so absent and wrong values
      // share one message.
      if (!j.value("seed", Json()).is_number_unsigned()) return fail(number, "\"seed\" wants a whole number");
      header.seed = j["seed"].get<uint64_t>();
      if (j.contains("flags")) {
        if (!j["flags"].is_array()) return fail(number, "\"flags\" wants a list of texts");
        for (const Json& f : j["flags"]) {
          if (!f.is_string()) return fail(number, "\"flags\" wants a list of texts");
          header.flags.push_back(f.get<std::string>());
        }
      }
      if (j.contains("settings") && !j["settings"].is_object()) return fail(number, "\"settings\" wants an object");
      header.settings = j.value("settings", Json::object()).dump();
      if (j.contains("keys") && !ReadKeys(j["keys"], header.keys))
        return fail(number, "\"keys\" wants an object of whole numbers and texts");
      if (j.contains("files")) {
        if (!j["files"].is_object()) return fail(number, "\"files\" wants an object of texts");
        for (auto it = j["files"].begin(); it != j["files"].end(); ++it) {
          if (!it->is_string()) return fail(number, "\"files\" wants an object of texts");
          // Only a plain file name: a journal never writes outside the replay's own folder.
          if (it.key() != "consent.txt") return fail(number, "unknown file \"" + it.key() + "\"");
          header.files[it.key()] = it->get<std::string>();
        }
      }
      if (j.contains("utc") && (!j["utc"].is_number() || !std::isfinite(j["utc"].get<double>())))
        return fail(number, "\"utc\" wants seconds");
      header.utc = j.value("utc", 0.0);
      if (j.contains("screen")) {
        const Json& s = j["screen"];
        // The range is tested in 64 bits, so the narrowing to int below can't overflow.
        if (!s.is_array() || s.size() != 2 || !s[0].is_number_integer() || !s[1].is_number_integer() ||
            s[0].get<int64_t>() < 1 || s[1].get<int64_t>() < 1 || s[0].get<int64_t>() > 16384 ||
            s[1].get<int64_t>() > 16384)
          return fail(number, "\"screen\" wants [width, height] in pixels");
        header.width = s[0].get<int>();
        header.height = s[1].get<int>();
      }
      haveHeader = true;
      continue;
    }
    // Nothing may follow the end, a second end line included.
    if (end.present) return fail(number, "a line after the end");
    if (j.contains("end")) {
      if (!j["end"].is_number_unsigned() || j["end"].get<uint64_t>() > kMaxFrame)
        return fail(number, "\"end\" wants a frame number (0 to " + std::to_string(kMaxFrame) + ")");
      end.present = true;
      end.frames = j["end"].get<uint64_t>();
      // An end line with only a frame number is valid: compare stays false and Differences then
      // reports nothing.
      if (j.contains("screen") || j.contains("keys")) {
        end.compare = true;
        end.screen = j.value("screen", std::string());
        if (!ReadKeys(j.value("keys", Json::object()), end.keys))
          return fail(number, "\"keys\" wants an object of whole numbers and texts");
      }
      continue;
    }
    if (!j.value("f", Json()).is_number_unsigned() || j["f"].get<uint64_t>() > kMaxFrame)
      return fail(number, "\"f\" wants a frame number (0 to " + std::to_string(kMaxFrame) + ")");
    const uint64_t frame = j["f"].get<uint64_t>();
    const uint64_t last = events.empty() ? 0 : events.back().frame;
    if (j.contains("dt")) {
      if (!j["dt"].is_number() || !(j["dt"].get<double>() >= 0) || j["dt"].get<double>() > 10)
        return fail(number, "\"dt\" wants seconds (0 to 10)");
      // Step lines skip the order check below, and a later line for the same frame replaces the
      // earlier one.
      steps[frame] = j["dt"].get<float>();
      continue;
    }
    // Play walks the events with one cursor, so frames must not go back: after frame 120 another
    // 120 is fine, 119 is refused.
    if (frame < last) return fail(number, "frame " + std::to_string(frame) + " comes after frame " + std::to_string(last));
    Event ev;
    ev.frame = frame;
    const std::string phase = j.value("p", std::string("i"));
    if (phase != "b" && phase != "i" && phase != "u") return fail(number, "\"p\" wants \"b\", \"i\" or \"u\"");
    ev.phase = phase[0];
    const std::string kind = j.value("e", std::string());
    int k = 0;
    while (k < 5 && kind != kKinds[k]) ++k;
    if (k == 5) return fail(number, "\"e\" wants down, move, up, scroll or back");
    ev.input.kind = static_cast<UiInput::Kind>(k);
    // A missing field keeps its default and passes. The finite test comes after the conversion,
    // because 1e300 is a valid JSON number but infinite as a float.
    auto number_or = [&](const char* name, float& out) {
      if (!j.contains(name)) return true;
      if (!j[name].is_number()) return false;
      out = j[name].get<float>();
      return std::isfinite(out);
    };
    if (!number_or("x", ev.input.pixel.x) || !number_or("y", ev.input.pixel.y) ||
        !number_or("dx", ev.input.amount.x) || !number_or("dy", ev.input.amount.y))
      return fail(number, "\"x\", \"y\", \"dx\" and \"dy\" want numbers");
    if (j.contains("id")) {
      if (!j["id"].is_number_integer() || j["id"].get<int64_t>() < 0 || j["id"].get<int64_t>() > 64)
        return fail(number, "\"id\" wants a pointer number (0 to 64)");
      ev.input.id = j["id"].get<int>();
    }
    events.push_back(ev);
    } catch (const Json::exception& e) {
      return fail(number, std::string("a field of the wrong type (") + e.what() + ")");
    }
  }
  if (!haveHeader) return fail(number, "empty journal");
  return true;
}

void InputJournal::SeedStore(KeyValueStore& store, const std::vector<KeyValueStore::Entry>& keys) {
  // The clearing and the new keys belong to one transaction, ended by the Commit below.
  KeyValueStore::Transaction seed(store);
  store.DeleteAll();
  for (const KeyValueStore::Entry& e : keys) {
    if (e.isInt) store.SetInt(e.key, static_cast<int>(e.intValue));
    else store.SetString(e.key, e.text);
  }
  seed.Commit();
}

void InputJournal::StartReplay(Recording recording) {
  replay_ = std::move(recording);
  replaying_ = true;
  next_ = 0;
  Calendar& calendar = Calendar::Of(runtime_);
  // Taken off the system clock first, so that the recorded moment set next holds.
  calendar.FollowSystemClock(false);
  calendar.SetNow(DateTime{replay_.header.utc});
  Object* o = runtime_.CreateObject("InputJournal");
  o->AddComponent<Player>([this](Player& p) { p.journal = this; });
}

// With a step of 0.05 recorded for frame 300, that frame gets 0.05 and frame 301 gets 1/60.
float InputJournal::StepFor(uint64_t frame) const {
  auto it = replay_.steps.find(frame);
  return it == replay_.steps.end() ? kFixedStep : it->second;
}

void InputJournal::Play(char phase) {
  UiSystem* ui = runtime_.GetSystem<UiSystem>();
  const uint64_t frame = runtime_.clock().frameCount;
  // Events of frames already past are played too, whatever their phase. With 'b', 'i' and 'u'
  // recorded in frame 10, Play('i') makes the first two and stops, and Play('u') makes the third.
  while (ui && next_ < replay_.events.size() && replay_.events[next_].frame <= frame) {
    const Event& ev = replay_.events[next_];
    // Within a frame: 'b', then 'i' (both at the input step), then 'u'.
    if (ev.frame == frame && phase != 'u' && ev.phase == 'u') break;
    // Moved on before the call, so the event isn't made twice should Apply lead back here.
    ++next_;
    playing_ = ev.phase;  // a replay that records keeps each call's place in the frame
    ui->Apply(ev.input);
    playing_ = 0;
  }
}

void InputJournal::OnInput(Runtime& runtime) {
  const float dt = runtime.clock().unscaledDeltaTime;
  // Any deviation is written, however small. The float fits a JSON double exactly, so a replay
  // gets the same value back.
  if (recording_ && dt != kFixedStep) {
    Json e;
    e["f"] = runtime.clock().frameCount;
    e["dt"] = dt;
    Append(e.dump());
  }
  if (replaying_) Play('i');
}

// An empty list means either that the run matches or that the journal recorded no state to
// compare.
std::vector<std::string> InputJournal::Differences() const {
  std::vector<std::string> out;
  if (!replay_.end.compare) return out;
  if (runtime_.screenName() != replay_.end.screen)
    out.push_back("screen: recorded " + replay_.end.screen + ", replayed " + runtime_.screenName());
  // Sorted maps make the order of the report depend on the keys, not on the order of the store's
  // entries.
  std::map<std::string, std::string> recorded, now;
  for (const KeyValueStore::Entry& e : replay_.end.keys) recorded[e.key] = ValueText(e);
  for (const KeyValueStore::Entry& e : runtime_.store().Entries()) now[e.key] = ValueText(e);
  for (const auto& [key, value] : recorded) {
    auto it = now.find(key);
    if (it == now.end()) out.push_back("\"" + key + "\": recorded " + value + ", replayed none");
    else if (it->second != value) out.push_back("\"" + key + "\": recorded " + value + ", replayed " + it->second);
  }
  // The loop above finds changed and lost keys; this one adds those that exist only now.
  for (const auto& [key, value] : now)
    if (!recorded.count(key)) out.push_back("\"" + key + "\": recorded none, replayed " + value);
  return out;
}

void InputJournal::WriteOnFatalError(const std::string& file) {
  // A path of 4096 characters or more, which leaves no room for the closing zero, is ignored and
  // no handler is installed.
  if (file.size() >= sizeof g_fatalFile) return;
  std::memcpy(g_fatalFile, file.c_str(), file.size() + 1);
  // Points at the string itself, not a copy, so lines appended later are included. It is set
  // before the handlers, which need both path and text.
  g_fatalText = &text_;
  for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL}) std::signal(sig, OnFatalSignal);
  std::set_terminate([] {
    WriteFatalJournal();
    // The journal is already written, so abort should end the process without going through
    // OnFatalSignal.
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
  });
}

}  // namespace rt
