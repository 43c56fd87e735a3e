/*
 * Keeps a tree of JSON values and answers typed reads by dotted path. Load replaces the tree and
 * the merges patch it, each parsing into a local value first so that a failure leaves the tree
 * alone. The typed getters look up through Find and give the fallback for a missing or wrongly
 * typed value, while Set writes through Make. Node serves a second form of the same data, a parsed
 * snapshot that has to be marked stale after each change. KeepInRange checks only what the tree
 * holds at the time, so values merged or set later need another call.
 */
#include "platform/core/settings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace rt {

using json = nlohmann::json;

// Code that changes `root` must also clear `docFresh`, or Node goes on serving the old values.
struct Settings::Impl {
  json root = json::object();
  DataDocument doc;  // snapshot handed out by Node(); rebuilt after changes
  bool docFresh = false;
};

namespace {

// Follows one key per dotted part and gives null as soon as a key is missing or a value on the way
// is no object, so lists can't be indexed. An empty path looks for a key named "", not the root.
const json* Find(const json& root, const std::string& path) {
  const json* cur = &root;
  size_t start = 0;
  while (start <= path.size()) {
    size_t dot = path.find('.', start);
    std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (!cur->is_object()) return nullptr;
    auto it = cur->find(part);
    if (it == cur->end()) return nullptr;
    cur = &*it;
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return cur;
}

// Creates what is missing along the path; a new leaf is null until the caller assigns it. A plain
// value in the way is replaced: with "a" holding 5, making "a.b" drops the 5 and turns "a" into an
// object.
json& Make(json& root, const std::string& path) {
  json* cur = &root;
  size_t start = 0;
  while (true) {
    size_t dot = path.find('.', start);
    std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (!cur->is_object()) *cur = json::object();
    cur = &(*cur)[part];
    if (dot == std::string::npos) return *cur;
    start = dot + 1;
  }
}

// `out` may already hold a parsed list or number when this returns false, so callers pass a local
// value and move or merge it only on success.
bool ParseObject(const std::string& text, json& out, std::string* error) {
  if (std::string fault = JsonNestingFault(text); !fault.empty()) {
    if (error) *error = "settings " + fault;
    return false;
  }
  try {
    // The last two arguments turn exceptions on, which the catch below relies on, and let the text
    // contain comments.
    out = json::parse(text, nullptr, true, true);
  } catch (const json::exception& e) {  // parse errors and out-of-range numbers alike
    if (error) *error = e.what();
    return false;
  }
  if (!out.is_object()) {
    if (error) *error = "settings must be a JSON object";
    return false;
  }
  return true;
}

}  // namespace

Settings::Settings() : impl_(std::make_shared<Impl>()) {}
Settings::~Settings() = default;
// Copies the whole Impl. Sharing the pointer would let a Set on one copy change the other.
Settings::Settings(const Settings& o) : impl_(std::make_shared<Impl>(*o.impl_)) {}
Settings& Settings::operator=(const Settings& o) {
  impl_ = std::make_shared<Impl>(*o.impl_);
  return *this;
}

bool Settings::Load(const std::string& file, std::string* error) {
  std::string text;
  if (std::string why; !ReadTextFile(file, text, &why)) {
    if (error) *error = file + " " + why;
    return false;
  }
  json j;
  if (!ParseObject(text, j, error)) return false;
  impl_->root = std::move(j);
  impl_->docFresh = false;
  return true;
}

bool Settings::Merge(const std::string& file, std::string* error) {
  std::string text;
  if (std::string why; !ReadTextFile(file, text, &why)) {
    if (error) *error = file + " " + why;
    return false;
  }
  return MergeText(text, error);
}

bool Settings::MergeText(const std::string& text, std::string* error) {
  json j;
  if (!ParseObject(text, j, error)) return false;
  // JSON merge patch: objects merge key by key, lists are replaced whole, and a null deletes its
  // key. Patching {"a":{"x":1,"y":2}} with {"a":{"x":null}} leaves {"a":{"y":2}}.
  impl_->root.merge_patch(j);
  impl_->docFresh = false;
  return true;
}

bool Settings::Has(const std::string& path) const { return Find(impl_->root, path) != nullptr; }

// Goes through double so that each number kind can be clamped before the cast, which is undefined
// for values outside int. 3.9 gives 3 and 1e12 gives 2147483647.
int Settings::Int(const std::string& path, int fallback) const {
  const json* j = Find(impl_->root, path);
  if (!j || !j->is_number()) return fallback;
  // Unsigned is tested first because is_number_integer is true for it too, and a value above the
  // int64 range would turn negative if read as signed.
  const double v = j->is_number_unsigned() ? static_cast<double>(j->get<uint64_t>())
                   : j->is_number_integer() ? static_cast<double>(j->get<int64_t>())
                                            : j->get<double>();
  if (std::isnan(v)) return fallback;
  return static_cast<int>(std::clamp(v, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

// Clamped because a double such as 1e300 doesn't fit in a float; it becomes the largest float.
float Settings::Float(const std::string& path, float fallback) const {
  const json* j = Find(impl_->root, path);
  if (!j || !j->is_number()) return fallback;
  const double big = std::numeric_limits<float>::max();
  return static_cast<float>(std::clamp(j->get<double>(), -big, big));
}

bool Settings::Bool(const std::string& path, bool fallback) const {
  const json* j = Find(impl_->root, path);
  return j && j->is_boolean() ? j->get<bool>() : fallback;
}

std::string Settings::String(const std::string& path, const std::string& fallback) const {
  const json* j = Find(impl_->root, path);
  return j && j->is_string() ? j->get<std::string>() : fallback;
}

// Entries that aren't strings are skipped, so the result can be shorter than the list. A missing
// path gives an empty list.
std::vector<std::string> Settings::StringList(const std::string& path) const {
  std::vector<std::string> out;
  const json* j = Find(impl_->root, path);
  if (j && j->is_array())
    for (auto& e : *j)
      if (e.is_string()) out.push_back(e.get<std::string>());
  return out;
}

// The first call after a change dumps and reparses the whole tree; later calls reuse the result.
// An empty path returns the root.
DataNode Settings::Node(const std::string& path) const {
  if (!impl_->docFresh) {
    impl_->doc = DataDocument::Parse(impl_->root.dump());
    impl_->docFresh = true;
  }
  DataNode n = impl_->doc.root();
  size_t start = 0;
  while (!path.empty()) {
    size_t dot = path.find('.', start);
    n = n[path.substr(start, dot == std::string::npos ? std::string::npos : dot - start)];
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return n;
}

// Set checks no type or range: it can create a path or give an existing value another type.
void Settings::Set(const std::string& path, int value) { Make(impl_->root, path) = value; impl_->docFresh = false; }
void Settings::Set(const std::string& path, double value) { Make(impl_->root, path) = value; impl_->docFresh = false; }
void Settings::Set(const std::string& path, bool value) { Make(impl_->root, path) = value; impl_->docFresh = false; }
void Settings::Set(const std::string& path, const std::string& value) {
  Make(impl_->root, path) = value;
  impl_->docFresh = false;
}

namespace {

// Every leaf of a settings tree (lists count as one leaf), by dotted path.
void Leaves(const json& node, const std::string& path, std::vector<std::pair<std::string, const json*>>& out) {
  // An empty object counts as a leaf, so its type gets checked too. The pointers collected lead
  // into the tree passed in, which must outlive them unchanged.
  if (node.is_object() && !node.empty()) {
    for (auto it = node.begin(); it != node.end(); ++it) Leaves(*it, path.empty() ? it.key() : path + "." + it.key(), out);
    return;
  }
  if (!path.empty()) out.emplace_back(path, &node);
}

// False for an empty list, so a shipped empty list demands only that the value be a list.
bool NumberList(const json& j) {
  if (!j.is_array() || j.empty()) return false;
  for (const json& e : j)
    if (!e.is_number()) return false;
  return true;
}

const char* TypeName(const json& j) {
  if (j.is_number()) return "a number";
  if (j.is_boolean()) return "true or false";
  if (j.is_string()) return "text";
  if (j.is_array()) return "a list";
  if (j.is_object()) return "an object";
  return "nothing";
}

bool TextList(const json& j) {
  if (!j.is_array() || j.empty()) return false;
  for (const json& e : j)
    if (!e.is_string() || e.get<std::string>().empty()) return false;
  return true;
}

// An absolute path to a regular file.
bool IsFile(const std::string& path) {
  // The error_code overload reports a failed lookup as false instead of throwing.
  std::error_code ec;
  return !path.empty() && path[0] == '/' && std::filesystem::is_regular_file(path, ec);
}

// Keeps log lines brief: over 60 bytes, the first 57 and three dots remain.
std::string Short(const json& j) {
  std::string s = j.dump();
  return s.size() > 60 ? s.substr(0, 57) + "..." : s;
}

bool ParseRanges(const std::string& text, json& out) {
  if (!JsonNestingFault(text).empty()) return false;
  try {
    out = json::parse(text, nullptr, true, true);
  } catch (const json::exception&) {
    return false;
  }
  return out.is_object();
}

}  // namespace

// Walks the shipped leaves, so keys that only the current settings have are left unchecked. The
// tests run from type to list shape to file to range, and the first fault decides the message.
std::vector<std::string> Settings::KeepInRange(const Settings& shipped, const std::string& rangesText) {
  json ranges;
  // Without usable ranges the type, list and file checks still run.
  if (!ParseRanges(rangesText, ranges)) ranges = json::object();
  std::vector<std::pair<std::string, const json*>> leaves;
  Leaves(shipped.impl_->root, "", leaves);
  std::vector<std::string> putBack;
  for (const auto& [path, want] : leaves) {
    const json* have = Find(impl_->root, path);
    if (!have) continue;  // a missing value reads as the code's fallback
    std::string fault;
    std::error_code ignored;
    // All number kinds count as one type, so 5 may stand for 5.0. The later tests rely on this
    // one: they read `have` as the type of `want` without asking again.
    const bool sameType = (want->is_number() && have->is_number()) || (want->is_boolean() && have->is_boolean()) ||
                          (want->is_string() && have->is_string()) || (want->is_object() && have->is_object()) ||
                          (want->is_array() && have->is_array());
    if (!sameType) {
      fault = "is " + Short(*have) + ", not " + TypeName(*want);
    } else if (NumberList(*want) && !(NumberList(*have) && have->size() == want->size())) {
      fault = "is " + Short(*have) + ", not a list of " + std::to_string(want->size()) + " numbers";
    } else if (TextList(*want) && !(TextList(*have) && !have->empty())) {
      // A table of names (the physics layers) can't be empty or hold anything but names.
      fault = "is " + Short(*have) + ", not a list of names";
    } else if (want->is_string() && IsFile(want->get<std::string>()) &&
               !std::filesystem::is_regular_file(have->get<std::string>(), ignored)) {
      // A file the game needs (the font): one that isn't there is no setting.
      fault = "names no file (" + Short(*have) + ")";
    } else if (auto r = ranges.find(path); r != ranges.end() && r->is_array() && r->size() == 2 &&
                                           (*r)[0].is_number() && (*r)[1].is_number()) {
      // Ranges are keyed by the whole dotted path as one flat key. Both ends are allowed: [0, 10]
      // keeps 10 and rejects 10.5.
      const double lo = (*r)[0].get<double>(), hi = (*r)[1].get<double>();
      auto inside = [&](const json& v) {
        const double x = v.get<double>();
        return x >= lo && x <= hi;  // NaN is outside
      };
      bool ok = true;
      if (have->is_number()) ok = inside(*have);
      // One bad element puts the whole list back, not just that element.
      if (have->is_array())
        for (const json& e : *have) ok = ok && e.is_number() && inside(e);
      if (!ok) fault = Short(*have) + " is out of range " + (*r)[0].dump() + ".." + (*r)[1].dump();
    }
    if (fault.empty()) continue;
    // Overwrites the value `have` points at, so the fault text has to be built before this. `want`
    // lies in the shipped tree and stays valid.
    Make(impl_->root, path) = *want;
    putBack.push_back(path);
    Log::Write("Settings: \"" + path + "\" " + fault + "; using the shipped " + Short(*want));
  }
  if (!putBack.empty()) impl_->docFresh = false;
  return putBack;
}

// Only the presence of a key in the ranges counts here, not its form. Unreadable ranges report
// every number in the settings.
std::vector<std::string> Settings::Unranged(const std::string& rangesText) const {
  json ranges;
  if (!ParseRanges(rangesText, ranges)) ranges = json::object();
  std::vector<std::pair<std::string, const json*>> leaves;
  Leaves(impl_->root, "", leaves);
  std::vector<std::string> out;
  for (const auto& [path, v] : leaves)
    if ((v->is_number() || NumberList(*v)) && !ranges.contains(path)) out.push_back(path);
  return out;
}

// Read from the environment on each call; a variable set to nothing counts as unset.
std::string AssetDir() {
  if (const char* env = std::getenv("SF_ASSETS"); env && *env) return env;
  return SF_ASSET_DIR;
}

std::string AssetPath(const std::string& relative) { return AssetDir() + "/" + relative; }

}  // namespace rt
