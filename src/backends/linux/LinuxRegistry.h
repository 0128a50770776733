#pragma once
// The registry as files: one per root (HKEY_LOCAL_MACHINE.reg,
// HKEY_CURRENT_USER.reg) in the program's configuration folder, in the text
// format of registry exports. Every change rewrites its file atomically; a
// file that cannot be parsed is reported through Problem() and left as it is.

#include <optional>
#include <string>

#include "backends/linux/RegFile.h"
#include "platform/Registry.h"

namespace vd {

class LinuxRegistry final : public Registry {
 public:
  explicit LinuxRegistry(std::string folder);
  // $XDG_CONFIG_HOME/VidedaDozavor, or ~/.config/VidedaDozavor.
  static std::string DefaultFolder();

  bool CreateKey(RegistryRoot root, const std::string& key) override;
  TRegistryInteger ReadInteger(RegistryRoot root, const std::string& key, const std::string& name) override;
  bool WriteInteger(RegistryRoot root, const std::string& key, const std::string& name,
                    uint32_t value) override;
  std::string Problem() const override { return problem_; }

  std::string FilePath(RegistryRoot root) const;

 private:
  // The root's keys; empty when its file does not exist yet, nothing when it
  // cannot be read or parsed (problem_ says why).
  std::optional<TRegDocument> Load(RegistryRoot root);
  bool Store(RegistryRoot root, const TRegDocument& document);
  // The key, added at the end when missing.
  static TRegKey& KeyOf(TRegDocument& document, RegistryRoot root, const std::string& key);

  std::string folder_;
  std::string problem_;
};

}  // namespace vd
