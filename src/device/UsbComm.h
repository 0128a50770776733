#pragma once
// The link to the tablet: finds its vendor interface among the HID
// interfaces, identifies it, sends it 8-byte command reports and routes its
// input reports (key reports to the button manager, the rest to OnPenData).
//
// Threads: construction, destruction, identification, loss and the
// operations of the control panel run on the main thread. Once a tablet is
// identified its reports are routed on the HID read thread, from which the
// pen path may call SetWorkMode. One mutex serialises fill, pacing and send,
// so every command goes out exactly as it was filled, from any thread.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "core/CommandReport.h"
#include "core/MapRect.h"
#include "core/SettingsBlock.h"
#include "device/JvHidDeviceController.h"
#include "device/JvHidEvents.h"
#include "device/SettingsMemory.h"
#include "keys/ButtonManager.h"
#include "platform/Platform.h"

namespace vd {

class TUsbComm {
 public:
  using TConnectChangeEvent = TEvent<bool>;
  // ReportID, then Size bytes at Data (the bytes after the id), handed on in place.
  using TPenDataEvent = TEvent<uint8_t, uint8_t*, uint16_t>;

  static constexpr uint16_t kVendorId = 0x08F2;
  static constexpr uint16_t kProductId = 0x6811;
  static constexpr const char* kInterfacePath = "mi_02&col01";  // USB interface 2, first collection
  static constexpr uint32_t kCommandSpacingMs = 300;            // between the starts of two commands
  static constexpr uint32_t kPacingSliceMs = 100;
  static constexpr uint32_t kWorkModeRetryMs = 1000;  // message pumping before the one retry
  static constexpr uint32_t kProductTextRetryMs = 200;
  static constexpr size_t kShortProductText = 4;  // UTF-16 units: a tablet still starting up
  // How long a short product text is waited for: a tablet is up by then, and
  // one whose text stays short is taken with the default model.
  static constexpr uint32_t kProductTextWaitMs = 3000;
  static constexpr uint32_t kReleaseSleepMs = 200;
  // The model of a tablet whose product text names none.
  static constexpr const char* kUnknownModel = "R700";

  // Identifies a tablet that is already attached before returning.
  explicit TUsbComm(const TPlatform& platform);
  // Sends work mode 1 (0 before major version 6), releases the tablet.
  virtual ~TUsbComm();
  TUsbComm(const TUsbComm&) = delete;
  TUsbComm& operator=(const TUsbComm&) = delete;

  // Stores the handler and, when it is set, calls it at once with Connected.
  void SetOnConnectChange(TConnectChangeEvent handler);
  void SetOnPenData(TPenDataEvent handler);

  // Commands: paced at least 300 ms apart, then sent; a failure beeps once.
  // Without a device they are paced and dropped silently.
  // Retried once after 1000 ms of message pumping, with the mode the link
  // holds then.
  void SetWorkMode(uint8_t code);
  void SetMapRect(uint16_t top, uint16_t left, uint16_t width, uint16_t height);
  void SendSettings();  // command 4; a success empties SettingsHeader
  void SendCommand5();
  void SendCommand6(bool enable);

  // SavedSettings := KeyUsage, KeyModifiers, PressureTrim; HasSavedSettings then.
  void KeepSettings();
  // KeyUsage, KeyModifiers, PressureTrim := SavedSettings, then SendSettings;
  // without a saved copy nothing changes and nothing is sent, so a tablet's
  // own settings are never overwritten with values that were never read.
  void RestoreSettings();
  // Whether SavedSettings holds a copy: false until the settings were read
  // from or stored in the tablet's memory (always false on a system without
  // access to that memory). Main thread.
  bool HasSavedSettings() const { return hasSavedSettings_; }
  // Whether this system can reach the tablet's memory at all; without it
  // LoadSettings and StoreSettings return at once and do nothing.
  bool HasSettingsMemory() const;
  // String descriptor index as 8-bit (UTF-8) text; empty without a device.
  std::string ReadIndexedString(uint8_t index);
  // Stops every read thread of the link (so nothing is delivered any more)
  // and gives the tablet back; Connected and ModelName stay, and no tablet
  // is adopted again.
  void ReleaseDevice();

  // The settings block in the tablet's memory; without a DeviceMemory port,
  // or without access to the memory on this system, they do nothing. An
  // access asked for while another waits runs after it.
  void LoadSettings();
  void StoreSettings();
  // True while a call of this link keeps the main loop running as it waits
  // (a memory access, the pause before a work-mode retry): whatever that
  // loop handles must not free the link meanwhile. Main thread.
  bool Waiting() const { return waitDepth_ > 0; }

  // The button manager's key-definition file and its 64-byte table (null
  // without the Input port); saving first releases the keys held with the
  // table's old definitions. Main thread.
  void SaveKeyDefinitions();
  uint8_t* KeyDefinitionTable();

  TMapRect MapRect() const;
  uint32_t LastCommandTime() const;
  TJvHidDeviceController& Controller() { return *controller_; }
  TJvHidDevice* Device() const;

  // ---- Fields other parts read or set directly.
  uint8_t Rotation = 0;      // power-on rotation index 0..3, kept in the tablet
  uint8_t ExternalByte = 0;  // byte 3 of command 6
  uint8_t KeyUsage = 29;     // self-define key: HID usage of a letter or digit (29: z)
  uint8_t KeyModifiers = 1;  // bit 0 Ctrl, bit 1 Shift, bit 2 Alt
  int16_t PressureTrim = 0;
  std::array<uint8_t, 2> SettingsHeader{};  // sent once, in the next settings command
  std::atomic<uint8_t> WorkMode{1};         // the code last put into a work-mode command
  bool Connected = false;
  uintptr_t WindowHandle = 0;  // the main window's, for the memory access
  std::string FirmwareVersion;
  std::string ModelName = kUnknownModel;

  // KeyUsage, KeyModifiers, PressureTrim high, low; meaningful only while
  // HasSavedSettings.
  std::array<uint8_t, 4> SavedSettings{};

 private:
  // Fills the command under the lock, paces, sends; true when the write
  // succeeded. A work-mode command that fails is sent once more after
  // 1000 ms of message pumping.
  template <class Fill>
  bool Send(Fill fill, bool workMode);
  void Pace();  // with commandMutex_ held
  // Keeps the main loop running until deadline (another thread just waits).
  void WaitUntil(uint32_t deadline);
  void Beep();
  bool DevicePresent(const TJvHidDevice& device);
  void Identify(TJvHidDevice& device);
  void SetDevice(TJvHidDevice* device);

  void HandleDeviceUnplug(TJvHidDevice& device);
  void HandleDeviceChange(TJvHidDeviceController& controller);
  void HandleDeviceData(TJvHidDevice& device, uint8_t reportId, uint8_t* data, uint16_t size);

  // The button manager; none without the Input, EventLoop and System ports.
  static std::unique_ptr<TButtonManager> MakeButtons(const TPlatform& platform);
  void ButtonsLoadKeys(const std::string& model);
  void ButtonsKeyStatesChanged(uint32_t mask);
  void ButtonsSetSelfDefineKey(uint8_t keyUsage, uint8_t keyModifiers);
  // The tablet is gone: the keys it held are released.
  void ButtonsResetKeyStates();

  // What the settings memory reads and sets of this link: its public fields.
  class TSettingsFields final : public TSettingsLink {
   public:
    explicit TSettingsFields(TUsbComm& link) : link_(link) {}
    bool HoldsDevice() const override;
    uint32_t MemoryWindow() const override;
    TTabletSettings CurrentSettings() const override;
    void TakeSettings(const TTabletSettings& settings) override;
    void TakeSettingsHeader(uint8_t byte0, uint8_t byte1) override;
    void KeepSettings() override;
    void SendSettings() override;

   private:
    TUsbComm& link_;
  };

  const TPlatform platform_;
  // Made first and freed last: identification during construction loads keys,
  // and the read thread hands key masks to it until the controller is gone.
  const std::unique_ptr<TButtonManager> buttons_ = MakeButtons(platform_);
  TSettingsFields settingsFields_{*this};
  std::unique_ptr<TSettingsMemory> settingsMemory_;  // made before a tablet can be identified
  uint8_t command6Enable_ = 0;
  bool hasSavedSettings_ = false;
  int waitDepth_ = 0;  // nested waits of the main thread inside this link
  TConnectChangeEvent onConnectChange_;
  mutable std::mutex penEventMutex_;  // held only to copy the handler
  TPenDataEvent onPenData_;

  mutable std::mutex commandMutex_;  // the buffer, the pacing time, the rectangle, the device
  uint32_t lastCommandTime_ = 0;
  TMapRect mapRect_;
  TCommandReport commandReport_;
  // Written on the main thread under commandMutex_; read without it by the
  // routing of reports, which takes reports of this record only.
  std::atomic<TJvHidDevice*> device_{nullptr};
  bool released_ = false;  // ReleaseDevice ran: no tablet is adopted any more
  std::unique_ptr<TJvHidDeviceController> controller_;
};

}  // namespace vd
