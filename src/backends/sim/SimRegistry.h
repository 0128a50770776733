#pragma once
// An in-memory registry. Tests seed it with values of any type, read back what
// the program stored, see every write in order, and make it refuse.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "platform/Registry.h"

namespace vd {

class SimRegistry final : public Registry {
 public:
  using TValue = std::variant<uint32_t, std::string>;  // REG_DWORD or REG_SZ
  struct TWrite {
    std::string name;
    uint32_t value;
    bool stored;
  };

  bool CreateKey(RegistryRoot root, const std::string& key) override;
  TRegistryInteger ReadInteger(RegistryRoot root, const std::string& key, const std::string& name) override;
  bool WriteInteger(RegistryRoot root, const std::string& key, const std::string& name,
                    uint32_t value) override;
  std::string Problem() const override { return problem_; }

  void SetValue(RegistryRoot root, const std::string& key, const std::string& name, TValue value);
  std::optional<TValue> Value(RegistryRoot root, const std::string& key, const std::string& name) const;
  bool KeyExists(RegistryRoot root, const std::string& key) const;
  // Every WriteInteger, in order, refused ones included.
  const std::vector<TWrite>& Writes() const { return writes_; }

  // Faults: opening or creating keys fails; writing fails (all values, or one
  // name); problem is what Problem() then reports.
  void SetRefuseKeys(bool refuse) { refuseKeys_ = refuse; }
  void SetRefuseWrites(bool refuse) { refuseWrites_ = refuse; }
  void SetRefuseWriteOf(std::string name) { refuseName_ = std::move(name); }
  void SetProblemText(std::string problem) { problemText_ = std::move(problem); }

 private:
  using TKeyId = std::tuple<RegistryRoot, std::string>;  // key path folded to lower case
  using TValues = std::map<std::string, TValue>;         // by folded name
  static TKeyId Id(RegistryRoot root, const std::string& key);
  bool Fail();

  std::map<TKeyId, TValues> keys_;
  std::vector<TWrite> writes_;
  bool refuseKeys_ = false;
  bool refuseWrites_ = false;
  std::string refuseName_;
  std::string problemText_;
  std::string problem_;
};

}  // namespace vd
