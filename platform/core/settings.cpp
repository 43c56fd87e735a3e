#include "platform/core/settings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

namespace rt {

using json = nlohmann::json;

struct Settings::Impl {
  json root = json::object();
  DataDocument doc;  // snapshot handed out by Node(); rebuilt after changes
  bool docFresh = false;
};

namespace {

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

bool ParseObject(const std::string& text, json& out, std::string* error) {
  try {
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
Settings::Settings(const Settings& o) : impl_(std::make_shared<Impl>(*o.impl_)) {}
Settings& Settings::operator=(const Settings& o) {
  impl_ = std::make_shared<Impl>(*o.impl_);
  return *this;
}

bool Settings::Load(const std::string& file, std::string* error) {
  std::string text;
  if (!ReadTextFile(file, text)) {
    if (error) *error = "cannot read " + file;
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
  if (!ReadTextFile(file, text)) {
    if (error) *error = "cannot read " + file;
    return false;
  }
  return MergeText(text, error);
}

bool Settings::MergeText(const std::string& text, std::string* error) {
  json j;
  if (!ParseObject(text, j, error)) return false;
  impl_->root.merge_patch(j);
  impl_->docFresh = false;
  return true;
}

bool Settings::Has(const std::string& path) const { return Find(impl_->root, path) != nullptr; }

int Settings::Int(const std::string& path, int fallback) const {
  const json* j = Find(impl_->root, path);
  if (!j || !j->is_number()) return fallback;
  const double v = j->is_number_unsigned() ? static_cast<double>(j->get<uint64_t>())
                   : j->is_number_integer() ? static_cast<double>(j->get<int64_t>())
                                            : j->get<double>();
  if (std::isnan(v)) return fallback;
  return static_cast<int>(std::clamp(v, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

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

std::vector<std::string> Settings::StringList(const std::string& path) const {
  std::vector<std::string> out;
  const json* j = Find(impl_->root, path);
  if (j && j->is_array())
    for (auto& e : *j)
      if (e.is_string()) out.push_back(e.get<std::string>());
  return out;
}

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

void Settings::Set(const std::string& path, int value) { Make(impl_->root, path) = value; impl_->docFresh = false; }
void Settings::Set(const std::string& path, double value) { Make(impl_->root, path) = value; impl_->docFresh = false; }
void Settings::Set(const std::string& path, bool value) { Make(impl_->root, path) = value; impl_->docFresh = false; }
void Settings::Set(const std::string& path, const std::string& value) {
  Make(impl_->root, path) = value;
  impl_->docFresh = false;
}

std::string AssetDir() {
  if (const char* env = std::getenv("SF_ASSETS"); env && *env) return env;
  return SF_ASSET_DIR;
}

std::string AssetPath(const std::string& relative) { return AssetDir() + "/" + relative; }

}  // namespace rt
