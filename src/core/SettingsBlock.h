#pragma once
// The 64-byte settings block kept (three times) in the tablet's memory.
//   bytes 0-1   header, big-endian; valid: 0xFFFF (unset) or 1000..2300
//   byte  2     self-define key usage      byte 3  its modifiers
//   bytes 4-5   pressure trim, signed, big-endian
//   byte  6     power-on rotation 0..3 (0xFF: never set)
//   bytes 7-61  reserved, 0xFF
//   bytes 62-63 checksum, big-endian: the sum of bytes 0..61 (at most 15810)

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/ByteOrder.h"

namespace vd {

// The values of the block the tablet link keeps in its own fields (bytes 2..6).
struct TTabletSettings {
  uint8_t KeyUsage = 0;
  uint8_t KeyModifiers = 0;
  int16_t PressureTrim = 0;
  uint8_t Rotation = 0;
  friend bool operator==(const TTabletSettings&, const TTabletSettings&) = default;
};

struct TSettingsBlock {
  static constexpr size_t kSize = 64;
  static constexpr size_t kChecksummed = 62;
  static constexpr uint16_t kDefaultHeader = 1550;  // bytes 6, 14
  static constexpr uint16_t kUnsetHeader = 0xFFFF;
  static constexpr uint16_t kMinHeader = 1000, kMaxHeader = 2300;
  enum Offset : size_t {
    Header = 0,
    KeyUsage = 2,
    KeyModifiers = 3,
    PressureTrim = 4,
    Rotation = 6,
    Checksum = 62
  };

  std::array<uint8_t, kSize> Bytes{};

  uint16_t HeaderValue() const { return ReadBE16(&Bytes[Header]); }
  bool HeaderValid() const {
    const uint16_t h = HeaderValue();
    return h == kUnsetHeader || (h >= kMinHeader && h <= kMaxHeader);
  }
  int16_t PressureTrimValue() const { return static_cast<int16_t>(ReadBE16(&Bytes[PressureTrim])); }

  uint16_t StoredChecksum() const { return ReadBE16(&Bytes[Checksum]); }
  uint16_t ComputeChecksum() const {
    unsigned sum = 0;
    for (size_t i = 0; i < kChecksummed; ++i) sum += Bytes[i];
    return static_cast<uint16_t>(sum);
  }
  bool ChecksumValid() const { return StoredChecksum() == ComputeChecksum(); }
  bool ChecksumBlank() const { return Bytes[Checksum] == 0xFF && Bytes[Checksum + 1] == 0xFF; }
  void WriteChecksum() { WriteBE16(&Bytes[Checksum], ComputeChecksum()); }
  // Sum of all 64 bytes; 16320 for an erased copy.
  unsigned SumAll() const {
    unsigned sum = 0;
    for (uint8_t b : Bytes) sum += b;
    return sum;
  }
  static constexpr unsigned kErasedSum = 64 * 0xFF;

  TTabletSettings Settings() const {
    return {Bytes[KeyUsage], Bytes[KeyModifiers], PressureTrimValue(), Bytes[Rotation]};
  }
  // Puts s into bytes 2..6; true when any of those bytes changed.
  bool PutSettings(const TTabletSettings& s) {
    std::array<uint8_t, 5> next{s.KeyUsage, s.KeyModifiers, 0, 0, s.Rotation};
    WriteBE16(&next[2], static_cast<uint16_t>(s.PressureTrim));
    bool changed = false;
    for (size_t i = 0; i < next.size(); ++i) {
      changed |= Bytes[KeyUsage + i] != next[i];
      Bytes[KeyUsage + i] = next[i];
    }
    return changed;
  }
};

}  // namespace vd
