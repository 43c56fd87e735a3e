/*
 * Parses JSON text into one shared tree and hands out light nodes that point into it. Load reads
 * the file through ReadTextFile and passes the text to Parse, which checks its nesting depth
 * before it builds the tree and then gives the document a root node. Lookups on a node make
 * further nodes that share ownership of the tree, so a node stays usable after its document is
 * gone. A failed lookup gives a node with a null pointer that still carries its path, and the
 * readers answer such a node with their fallback.
 */
#include "platform/core/data.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <nlohmann/json.hpp>
#include <sstream>

namespace rt {

using json = nlohmann::json;

struct DataNode::Impl {
  json value;
};

namespace {
// Turns the untyped node pointer back into the JSON value. The pointer must not be null, so
// callers test node_ or one of the type checks first.
const json& J(const void* p) { return *static_cast<const json*>(p); }
}  // namespace

DataNode::DataNode() = default;
DataNode::~DataNode() = default;
DataNode::DataNode(const DataNode&) = default;
DataNode& DataNode::operator=(const DataNode&) = default;
DataNode::DataNode(std::shared_ptr<const Impl> doc, const void* node, std::string path)
    : doc_(std::move(doc)), node_(node), path_(std::move(path)) {}

bool DataNode::IsNull() const { return !node_ || J(node_).is_null(); }
bool DataNode::IsObject() const { return node_ && J(node_).is_object(); }
bool DataNode::IsArray() const { return node_ && J(node_).is_array(); }
bool DataNode::IsNumber() const { return node_ && J(node_).is_number(); }
bool DataNode::IsString() const { return node_ && J(node_).is_string(); }
bool DataNode::IsBool() const { return node_ && J(node_).is_boolean(); }
// A key whose value is JSON null counts as present here, although IsNull is true for its node.
bool DataNode::Has(const std::string& key) const { return IsObject() && J(node_).contains(key); }

DataNode DataNode::operator[](const std::string& key) const {
  std::string p = path_.empty() ? key : path_ + "." + key;
  // A missing step still extends the path, so root["a"]["b"] reports "a.b" even when "a" itself is
  // absent.
  if (!IsObject()) return DataNode(doc_, nullptr, p);
  auto it = J(node_).find(key);
  return DataNode(doc_, it == J(node_).end() ? nullptr : &*it, p);
}

DataNode DataNode::At(size_t index) const {
  std::string p = path_ + "[" + std::to_string(index) + "]";
  if (!IsArray() || index >= J(node_).size()) return DataNode(doc_, nullptr, p);
  return DataNode(doc_, &J(node_)[index], p);
}

size_t DataNode::Size() const { return (IsArray() || IsObject()) ? J(node_).size() : 0; }

// Keys come in sorted order, not in the order of the text, because nlohmann::json keeps objects in
// a sorted map by default.
std::vector<std::string> DataNode::Keys() const {
  std::vector<std::string> out;
  if (IsObject())
    for (auto it = J(node_).begin(); it != J(node_).end(); ++it) out.push_back(it.key());
  return out;
}

int DataNode::AsInt(int fallback) const {
  if (!IsNumber()) return fallback;
  const json& j = J(node_);
  // Out-of-range numbers clamp to the int range instead of wrapping.
  constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  double v = j.is_number_unsigned() ? static_cast<double>(j.get<uint64_t>())
             : j.is_number_integer() ? static_cast<double>(j.get<int64_t>())
                                     : j.get<double>();
  if (std::isnan(v)) return fallback;
  // The clamp comes before the cast because casting a double outside the int range is undefined.
  // 3000000000 reads as 2147483647, and 2.9 is cut to 2.
  return static_cast<int>(std::clamp(v, lo, hi));
}

double DataNode::AsDouble(double fallback) const { return IsNumber() ? J(node_).get<double>() : fallback; }

float DataNode::AsFloat(float fallback) const {
  if (!IsNumber()) return fallback;
  constexpr double big = std::numeric_limits<float>::max();
  return static_cast<float>(std::clamp(AsDouble(fallback), -big, big));
}
bool DataNode::AsBool(bool fallback) const { return IsBool() ? J(node_).get<bool>() : fallback; }
std::string DataNode::AsString(const std::string& fallback) const {
  return IsString() ? J(node_).get<std::string>() : fallback;
}
std::string DataNode::Dump() const { return node_ ? J(node_).dump() : "null"; }

DataDocument DataDocument::Parse(const std::string& text) {
  DataDocument d;
  if (std::string fault = JsonNestingFault(text); !fault.empty()) {
    d.error_ = fault;
    return d;
  }
  auto impl = std::make_shared<DataNode::Impl>();
  // Where the parser is, to name a key that comes twice.
  struct Frame {
    bool object;
    std::set<std::string> keys;
    std::string key;
    size_t index = 0;
  };
  std::vector<Frame> stack;
  std::string duplicate;
  // Follows the parse with one frame for each open object or array. In {"a":[{},{"b":1,"b":2}]}
  // the empty object raises the array's index to 1, so the second b is reported as a[1].b.
  // Returning true keeps the parsed value in the tree.
  auto watch = [&](int, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start: stack.push_back({true, {}, "", 0}); break;
      case json::parse_event_t::array_start: stack.push_back({false, {}, "", 0}); break;
      case json::parse_event_t::key: {
        Frame& top = stack.back();
        top.key = parsed.get<std::string>();
        if (!top.keys.insert(top.key).second && duplicate.empty()) {
          for (size_t i = 0; i + 1 < stack.size(); ++i)
            duplicate += stack[i].object ? (i == 0 ? "" : ".") + stack[i].key : "[" + std::to_string(stack[i].index) + "]";
          duplicate += (stack.size() > 1 ? "." : "") + top.key;
        }
        break;
      }
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        // The finished container is itself an element of its parent, so after the pop it falls
        // through to be counted like a plain value.
        stack.pop_back();
        [[fallthrough]];
      case json::parse_event_t::value:
        if (!stack.empty() && !stack.back().object) ++stack.back().index;
        break;
    }
    return true;
  };
  try {
    impl->value = json::parse(text, watch, true, /*ignore_comments=*/true);
  } catch (const json::exception& e) {  // parse errors and out-of-range numbers alike
    d.error_ = e.what();
    return d;
  }
  if (!duplicate.empty()) {
    d.error_ = "duplicated key " + duplicate;
    return d;
  }
  const void* root = &impl->value;
  // root is taken before impl is moved away; the tree sits on the heap and keeps its address when
  // the shared pointer changes hands.
  d.root_ = DataNode(std::move(impl), root, "");
  return d;
}

DataDocument DataDocument::Load(const std::string& file) {
  std::string text;
  if (std::string why; !ReadTextFile(file, text, &why)) {
    DataDocument d;
    d.error_ = "the file " + why;
    return d;
  }
  return Parse(text);
}

bool ReadTextFile(const std::string& file, std::string& out, std::string* why, size_t maxBytes) {
  auto refuse = [&](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  struct stat st{};
  if (::stat(file.c_str(), &st) != 0) return refuse("cannot be read (no such file, or no access)");
  if (S_ISDIR(st.st_mode)) return refuse("is a folder, not a file");
  if (S_ISFIFO(st.st_mode)) return refuse("is a pipe (FIFO), not a file");
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return refuse("is a device, not a file");
  if (!S_ISREG(st.st_mode)) return refuse("is not a regular file");
  if (static_cast<unsigned long long>(st.st_size) > maxBytes)
    return refuse("holds " + std::to_string(st.st_size) + " bytes, more than the " + std::to_string(maxBytes) +
                  " a file of the game may hold");
  std::ifstream in(file, std::ios::binary);
  if (!in) return refuse("cannot be opened");
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  if (in.bad()) return refuse("could not be read to its end");
  // The size is tested again because the file may have grown between stat and the read. out has
  // already been overwritten by then, so a caller must not rely on it after false.
  if (out.size() > maxBytes) return refuse("grew past " + std::to_string(maxBytes) + " bytes while it was read");
  return true;
}

std::string JsonNestingFault(std::string_view text, int maxDepth) {
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      // Brackets inside a string must not count. The character after a backslash is stepped over,
      // so an escaped quote does not end the string.
      for (++i; i < text.size() && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const size_t close = text.find("*/", i + 2);
      // Lands on the closing slash and lets the loop step past it; an unclosed comment ends the
      // scan.
      i = close == std::string_view::npos ? text.size() : close + 1;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth)
        return "nested deeper than " + std::to_string(maxDepth) + " levels (at byte " + std::to_string(i) + ")";
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return {};
}

}  // namespace rt
