#include "backends/sim/SimRegistry.h"

#include <algorithm>

namespace vd {

namespace {
std::string Fold(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
  return s;
}
}  // namespace

SimRegistry::TKeyId SimRegistry::Id(RegistryRoot root, const std::string& key) { return {root, Fold(key)}; }

bool SimRegistry::Fail() {
  problem_ = problemText_;
  return false;
}

bool SimRegistry::CreateKey(RegistryRoot root, const std::string& key) {
  if (refuseKeys_) return Fail();
  keys_[Id(root, key)];
  return true;
}

TRegistryInteger SimRegistry::ReadInteger(RegistryRoot root, const std::string& key, const std::string& name) {
  const auto value = Value(root, key, name);
  if (!value) return {};
  if (const auto* dword = std::get_if<uint32_t>(&*value)) return {TRegistryInteger::Kind::Integer, *dword};
  return {TRegistryInteger::Kind::OtherType, 0};
}

bool SimRegistry::WriteInteger(RegistryRoot root, const std::string& key, const std::string& name, uint32_t value) {
  const bool refused = refuseKeys_ || refuseWrites_ || Fold(name) == Fold(refuseName_);
  writes_.push_back({name, value, !refused});
  if (refused) return Fail();
  keys_[Id(root, key)][Fold(name)] = value;
  return true;
}

void SimRegistry::SetValue(RegistryRoot root, const std::string& key, const std::string& name, TValue value) {
  keys_[Id(root, key)][Fold(name)] = std::move(value);
}

std::optional<SimRegistry::TValue> SimRegistry::Value(RegistryRoot root, const std::string& key,
                                                      const std::string& name) const {
  const auto k = keys_.find(Id(root, key));
  if (k == keys_.end()) return std::nullopt;
  const auto v = k->second.find(Fold(name));
  if (v == k->second.end()) return std::nullopt;
  return v->second;
}

bool SimRegistry::KeyExists(RegistryRoot root, const std::string& key) const {
  return keys_.contains(Id(root, key));
}

}  // namespace vd
