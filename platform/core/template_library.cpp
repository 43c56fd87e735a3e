/*
 * Keeps one dormant object tree per path. Load answers from the map first; on a miss, the first
 * loader whose prefix matches fills a root that Create has already stored. A failed fill is erased
 * again, so a later Load makes a fresh attempt.
 */
#include "platform/core/template_library.h"

#include "platform/core/log.h"
#include "platform/core/runtime.h"

namespace rt {

TemplateLibrary::TemplateLibrary(Runtime& runtime) : runtime_(runtime) {}
TemplateLibrary::~TemplateLibrary() = default;

Object& TemplateLibrary::Create(const std::string& path, const std::string& rootName) {
  auto root = std::unique_ptr<Object>(new Object(&runtime_, rootName, runtime_.NextSerial()));
  root->template_ = true;
  Object& ref = *root;
  // Replacing an entry destroys the older tree, and references to it with it.
  templates_[path] = std::move(root);
  return ref;
}

void TemplateLibrary::AddLoader(std::string prefix, Loader loader) {
  loaders_.emplace_back(std::move(prefix), std::move(loader));
}

Object* TemplateLibrary::Load(const std::string& path, std::string* error) {
  if (auto it = templates_.find(path); it != templates_.end()) return it->second.get();
  std::string why = "no template and no loader for this path";
  for (auto& [prefix, loader] : loaders_) {
    if (path.rfind(prefix, 0) != 0) continue;
    // The root is named after the text behind the last '/': "a/b" gives "b". Without a slash, npos
    // + 1 wraps to 0 and the whole path is used.
    Object& root = Create(path, path.substr(path.find_last_of('/') + 1));
    why.clear();
    if (loader(path, root, why)) return &root;
    templates_.erase(path);
    break;
  }
  Log::Write("Template " + path + ": " + why);
  if (error) *error = why;
  return nullptr;
}

void TemplateLibrary::Unload(const std::string& path) { templates_.erase(path); }
void TemplateLibrary::Clear() { templates_.clear(); }

}  // namespace rt
