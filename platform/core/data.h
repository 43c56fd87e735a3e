// Read-only tree of JSON data (levels, screens, settings) without exposing the
// JSON library. A missing key or a value of another type reads as the default
// given; `path()` names where a node sits, for error messages. A text with a
// key given twice in one object is refused (which of the two was meant?).
//
//   rt::DataDocument doc = rt::DataDocument::Load(file);
//   if (!doc.ok()) rt::Log::Write(file + ": " + doc.error());
//   int n = doc.root()["plates"].Size();
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class DataNode {
 public:
  DataNode();
  ~DataNode();
  DataNode(const DataNode&);
  DataNode& operator=(const DataNode&);

  bool IsNull() const;  // also true for a missing node
  bool IsMissing() const { return node_ == nullptr; }
  bool IsObject() const;
  bool IsArray() const;
  bool IsNumber() const;
  bool IsString() const;
  bool IsBool() const;
  bool Has(const std::string& key) const;

  DataNode operator[](const std::string& key) const;
  DataNode At(size_t index) const;
  size_t Size() const;  // array or object size, else 0
  std::vector<std::string> Keys() const;

  int AsInt(int fallback = 0) const;
  double AsDouble(double fallback = 0) const;
  float AsFloat(float fallback = 0) const;  // clamped to the float range
  bool AsBool(bool fallback = false) const;
  std::string AsString(const std::string& fallback = "") const;
  // The node written back as JSON text.
  std::string Dump() const;

  const std::string& path() const { return path_; }

 private:
  friend class DataDocument;
  friend class Settings;
  struct Impl;
  DataNode(std::shared_ptr<const Impl> doc, const void* node, std::string path);
  std::shared_ptr<const Impl> doc_;
  const void* node_ = nullptr;  // points into doc_
  std::string path_;
};

class DataDocument {
 public:
  static DataDocument Parse(const std::string& text);
  static DataDocument Load(const std::string& file);

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  DataNode root() const { return root_; }

 private:
  DataNode root_;
  std::string error_;
};

// Whole file as text; false when it can't be read. Only a regular file of at
// most `maxBytes` is read: a folder, a FIFO, a device or a file too big is
// refused at once (before it is opened, so a FIFO never blocks), and `why`
// says which ("is a folder, not a file", "holds 3 GB, more than ...").
constexpr size_t kMaxTextFileBytes = 64u << 20;
bool ReadTextFile(const std::string& file, std::string& out, std::string* why = nullptr,
                  size_t maxBytes = kMaxTextFileBytes);

// How deeply JSON may nest lists and objects (a level is 4 deep, settings 5).
// Anything the game reads is checked against it before it is parsed, so no
// walk over the tree can run out of stack.
constexpr int kMaxJsonDepth = 64;
// Empty when `text` nests at most `maxDepth` deep; otherwise what is wrong
// ("nested deeper than 64 levels at byte 812"). Strings and comments are skipped.
std::string JsonNestingFault(std::string_view text, int maxDepth = kMaxJsonDepth);

}  // namespace rt
