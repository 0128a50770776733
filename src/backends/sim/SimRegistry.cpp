/*
 * Values are stored by root and lower-cased key path, each key holding its values by lower-cased
 * name, so lookups ignore ASCII case. WriteInteger logs every attempt before deciding whether to
 * store it, and each refusal goes through Fail to set Problem.
 */
#include "backends/sim/SimRegistry.h"

#include "core/AsciiCase.h"

namespace vd {

SimRegistry::TKeyId SimRegistry::Id(RegistryRoot root, const std::string& key) {
  // For example, "Software\Foo" and "SOFTWARE\foo" give one key.
  return {root, ToLowerAscii(key)};
}

bool SimRegistry::Fail() {
  // Copies the text current at the failure. A later SetProblemText shows only after the next
  // failure.
  problem_ = problemText_;
  return false;
}

bool SimRegistry::CreateKey(RegistryRoot root, const std::string& key) {
  if (refuseKeys_) return Fail();
  // operator[] creates the key empty when missing and leaves an existing key unchanged.
  keys_[Id(root, key)];
  return true;
}

TRegistryInteger SimRegistry::ReadInteger(RegistryRoot root, const std::string& key,
                                          const std::string& name) {
  const auto value = Value(root, key, name);
  if (!value) return {};
  if (const auto* dword = std::get_if<uint32_t>(&*value)) return {TRegistryInteger::Kind::Integer, *dword};
  // A string value reports OtherType with 0.
  return {TRegistryInteger::Kind::OtherType, 0};
}

bool SimRegistry::WriteInteger(RegistryRoot root, const std::string& key, const std::string& name,
                               uint32_t value) {
  // The refused name compares ignoring case.
  const bool refused = refuseKeys_ || refuseWrites_ || ToLowerAscii(name) == ToLowerAscii(refuseName_);
  // Logged before the refusal check, so Writes shows refused attempts with stored false.
  writes_.push_back({name, value, !refused});
  if (refused) return Fail();
  // Creates the key when needed and overwrites a value of either type.
  keys_[Id(root, key)][ToLowerAscii(name)] = value;
  return true;
}

void SimRegistry::SetValue(RegistryRoot root, const std::string& key, const std::string& name, TValue value) {
  // Bypasses every refusal and the write log.
  keys_[Id(root, key)][ToLowerAscii(name)] = std::move(value);
}

std::optional<SimRegistry::TValue> SimRegistry::Value(RegistryRoot root, const std::string& key,
                                                      const std::string& name) const {
  const auto k = keys_.find(Id(root, key));
  if (k == keys_.end()) return std::nullopt;
  const auto v = k->second.find(ToLowerAscii(name));
  if (v == k->second.end()) return std::nullopt;
  return v->second;
}

bool SimRegistry::KeyExists(RegistryRoot root, const std::string& key) const {
  return keys_.contains(Id(root, key));
}

}  // namespace vd
