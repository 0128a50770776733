/*
 * Keeps each registry root as a .reg text file in one folder, such as HKEY_CURRENT_USER.reg. Every
 * operation loads the whole file with Load, changes the parsed document and writes it back with
 * Store, so nothing is cached between calls. Key paths carry the root's name and, like value
 * names, match ignoring ASCII case; any failure leaves its reason in problem_.
 */
#include "backends/linux/LinuxRegistry.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/AsciiCase.h"
#include "core/FileStore.h"

namespace vd {

namespace fs = std::filesystem;

namespace {

const char* RootName(RegistryRoot root) {
  return root == RegistryRoot::LocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

std::string FullPath(RegistryRoot root, const std::string& key) {
  return std::string(RootName(root)) + "\\" + key;
}

// TRegKey* or const TRegKey*, as document is; nullptr when the key is missing.
template <typename Document>
auto* FindKey(Document& document, const std::string& path) {
  const auto it = std::find_if(document.keys.begin(), document.keys.end(),
                               [&](const TRegKey& k) { return SameAsciiName(k.path, path); });
  return it == document.keys.end() ? nullptr : &*it;
}

}  // namespace

LinuxRegistry::LinuxRegistry(std::string folder) : folder_(std::move(folder)) {}

std::string LinuxRegistry::DefaultFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // Only an absolute XDG_CONFIG_HOME counts, as the XDG base directory rules require; without HOME
  // the folder falls back to ./.config/VidedaDozavor.
  if (config != nullptr && config[0] == '/') return (fs::path(config) / "VidedaDozavor").string();
  const char* home = std::getenv("HOME");
  return (fs::path(home != nullptr ? home : ".") / ".config" / "VidedaDozavor").string();
}

std::string LinuxRegistry::FilePath(RegistryRoot root) const {
  return (fs::path(folder_) / (std::string(RootName(root)) + ".reg")).string();
}

std::optional<TRegDocument> LinuxRegistry::Load(RegistryRoot root) {
  const std::string path = FilePath(root);
  std::error_code ec;
  // A file that is plainly absent is an empty document, so the first write creates it; an error
  // while checking goes on to the read and its failure.
  if (!fs::exists(path, ec) && !ec) return TRegDocument{};
  const auto bytes = ReadWholeFile(path);
  if (!bytes) {
    problem_ = path + ": cannot be read";
    return std::nullopt;
  }
  TRegParse parse = ParseRegFile(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), RootName(root));
  // A file that does not parse yields nullopt, so no write path ever replaces it with a document
  // built from nothing.
  if (!parse.error.empty()) {
    problem_ = path + ": " + parse.error + " (the file is left unchanged)";
    return std::nullopt;
  }
  return std::move(parse.document);
}

bool LinuxRegistry::Store(RegistryRoot root, const TRegDocument& document) {
  const std::string path = FilePath(root);
  std::error_code ec;
  // Errors creating the folder are ignored here; a missing folder shows up as the write's failure.
  fs::create_directories(folder_, ec);
  const std::string text = FormatRegFile(document);
  if (WriteFileAtomically(path, std::vector<uint8_t>(text.begin(), text.end()))) return true;
  problem_ = path + ": cannot be written";
  return false;
}

TRegKey& LinuxRegistry::KeyOf(TRegDocument& document, RegistryRoot root, const std::string& key) {
  const std::string path = FullPath(root, key);
  if (TRegKey* found = FindKey(document, path)) return *found;
  // A new key is stored under its full path, e.g. HKEY_CURRENT_USER\Software\X for key Software\X
  // in the current-user root.
  return document.keys.emplace_back(TRegKey{path, {}});
}

bool LinuxRegistry::CreateKey(RegistryRoot root, const std::string& key) {
  auto document = Load(root);
  if (!document) return false;
  // An existing key returns true without rewriting the file.
  if (FindKey(*document, FullPath(root, key)) != nullptr) return true;
  KeyOf(*document, root, key);
  return Store(root, *document);
}

TRegistryInteger LinuxRegistry::ReadInteger(RegistryRoot root, const std::string& key,
                                            const std::string& name) {
  const auto document = Load(root);
  if (!document) return {};
  const TRegKey* found = FindKey(*document, FullPath(root, key));
  if (found == nullptr) return {};
  for (const TRegValue& value : found->values) {
    // The first value with a matching name decides: a DWORD gives Integer, any other type
    // OtherType with 0; no key or no such value gives the default result.
    if (!SameAsciiName(value.name, name)) continue;
    if (const auto* dword = std::get_if<uint32_t>(&value.data))
      return {TRegistryInteger::Kind::Integer, *dword};
    return {TRegistryInteger::Kind::OtherType, 0};
  }
  return {};
}

bool LinuxRegistry::WriteInteger(RegistryRoot root, const std::string& key, const std::string& name,
                                 uint32_t value) {
  auto document = Load(root);
  if (!document) return false;
  auto& values = KeyOf(*document, root, key).values;
  const auto it = std::find_if(values.begin(), values.end(),
                               [&](const TRegValue& v) { return SameAsciiName(v.name, name); });
  if (it != values.end()) {
    // The new DWORD replaces whatever type the value held before.
    it->data = value;
  } else {
    values.push_back({name, value});
  }
  return Store(root, *document);
}

}  // namespace vd
