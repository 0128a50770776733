#pragma once
// The read thread of one checked-out record: one report at a time into one
// reused buffer, delivered to the record's data handler either on this
// thread (its controller's DirectDataDelivery on) or handed to the main
// thread, waiting until the handler has returned there.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vd {

class EventLoop;
class THidHandle;
class TJvHidDevice;

class TJvHidDeviceReadThread {
 public:
  // A read handle refused (a new node whose access is not set up yet) is
  // asked for again this often, ThreadSleepTime apart, before the thread
  // gives up; about 5 s at the default slice of 100 ms.
  static constexpr int kOpenAttempts = 50;

  // Starts reading at once with a buffer of bufferSize bytes (the interface's
  // InputReportByteLength); a size of 0 ends the thread at once.
  TJvHidDeviceReadThread(TJvHidDevice& device, EventLoop* loop, size_t bufferSize);
  ~TJvHidDeviceReadThread();
  TJvHidDeviceReadThread(const TJvHidDeviceReadThread&) = delete;
  TJvHidDeviceReadThread& operator=(const TJvHidDeviceReadThread&) = delete;

  // Tells the thread to stop, cancels its pending read and waits for its end.
  // On the main thread it keeps serving the delivery the thread has handed
  // over meanwhile, so a stop never deadlocks against it. Not from the read
  // thread itself.
  void Stop();

 private:
  // Shared with the hand-over posted to the main thread, which may run after
  // the thread has ended; it holds the buffer the handler reads.
  struct TShared {
    std::mutex Mutex;
    std::condition_variable Changed;
    TJvHidDevice* Device = nullptr;
    std::vector<uint8_t> Buffer;
    THidHandle* ReadHandle = nullptr;  // while open, for Stop's cancel
    size_t Count = 0;                  // bytes of the report being handed over
    bool StopRequested = false;
    bool Finished = false;
    bool HandoverPending = false;  // posted, not yet started
    bool HandoverRunning = false;  // the handler runs on the main thread
  };

  static void ServeHandover(const std::shared_ptr<TShared>& shared);
  void Execute();
  // Null when the record is no longer accessible, the thread is told to
  // stop, or every attempt was refused.
  std::unique_ptr<THidHandle> OpenReadHandle();
  bool StopRequested();
  void HandOver(size_t count);

  EventLoop* loop_;
  std::shared_ptr<TShared> shared_ = std::make_shared<TShared>();
  std::thread thread_;
};

}  // namespace vd
