// Templates: dormant object trees kept by resource path and copied into the
// screen with Runtime::Instantiate. A template's objects never come to life
// themselves: no component of a template is created, enabled or updated.
//
// Trees are made in code (Create) or by loaders that turn a resource path into
// a tree on first use (the level files are read this way).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rt {

class Object;
class Runtime;

class TemplateLibrary {
 public:
  // Fills `root` (a fresh dormant object) from the resource at `path`; on
  // failure returns false with `error` saying why.
  using Loader = std::function<bool(const std::string& path, Object& root, std::string& error)>;

  explicit TemplateLibrary(Runtime& runtime);
  ~TemplateLibrary();

  // A new empty template under `path` (replacing any older one); fill it with
  // CreateObject(name, parent-in-template) and AddComponent.
  Object& Create(const std::string& path, const std::string& rootName);
  // Loader for paths that start with `prefix`.
  void AddLoader(std::string prefix, Loader loader);
  // The template at `path`, loaded on first use. nullptr when there is none;
  // `error` then says why (one log line is written too).
  Object* Load(const std::string& path, std::string* error = nullptr);
  bool Has(const std::string& path) const { return templates_.count(path) != 0; }
  void Unload(const std::string& path);
  void Clear();

 private:
  Runtime& runtime_;
  std::map<std::string, std::unique_ptr<Object>> templates_;
  std::vector<std::pair<std::string, Loader>> loaders_;
};

}  // namespace rt
