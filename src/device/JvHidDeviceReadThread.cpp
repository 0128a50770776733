/*
 * Runs one record's read loop on its own thread. Stopping and main-thread delivery are coordinated
 * through TShared, under one mutex and condition variable. Execute opens a read handle and reads
 * reports in timeout slices. Each report is passed either straight to Deliver or to HandOver,
 * which posts ServeHandover to the event loop and blocks until it has run. Stop sets
 * StopRequested, cancels the pending read and waits for Finished, serving a pending hand-over
 * itself when called on the main thread. The posted task holds its own shared_ptr to TShared.
 */
#include "device/JvHidDeviceReadThread.h"

#include <algorithm>
#include <chrono>

#include "device/JvHidDevice.h"
#include "platform/EventLoop.h"
#include "platform/HidBus.h"

namespace vd {

TJvHidDeviceReadThread::TJvHidDeviceReadThread(TJvHidDevice& device, EventLoop* loop, size_t bufferSize)
    : loop_(loop) {
  shared_->Device = &device;
  shared_->Buffer.resize(bufferSize);
  // The thread starts last, after Device and Buffer are set, because Execute reads both at once.
  thread_ = std::thread([this] { Execute(); });
}

TJvHidDeviceReadThread::~TJvHidDeviceReadThread() { Stop(); }

bool TJvHidDeviceReadThread::StopRequested() {
  std::lock_guard lock(shared_->Mutex);
  return shared_->StopRequested;
}

void TJvHidDeviceReadThread::Execute() {
  TShared& s = *shared_;
  TJvHidDevice& device = *s.Device;
  std::unique_ptr<THidHandle> handle;
  while (!s.Buffer.empty() && !StopRequested()) {
    std::fill(s.Buffer.begin(), s.Buffer.end(), 0);
    if (handle == nullptr) {
      handle = OpenReadHandle();
      if (handle == nullptr) break;
      std::lock_guard lock(s.Mutex);
      s.ReadHandle = handle.get();
      // This check runs under the lock right after the handle is published. A Stop that ran
      // earlier found no handle to cancel, so the thread must notice the request here instead of
      // blocking in Read.
      if (s.StopRequested) break;
    }
    // Waits in slices of ThreadSleepTime, looking at the stop request between them.
    size_t count = 0;
    THidHandle::ReadResult result;
    do {
      result = handle->Read(s.Buffer.data(), s.Buffer.size(), device.ThreadSleepTime(), count);
    } while (result == THidHandle::ReadResult::TimedOut && !StopRequested());
    if (result != THidHandle::ReadResult::Report) break;  // stopped, or the interface is gone
    // An empty read delivers nothing, because Deliver needs at least the report id byte.
    if (count == 0) continue;
    // Without an event loop there is nowhere to hand over, so the report is delivered on this
    // thread.
    if (device.DirectDelivery() || loop_ == nullptr) {
      device.Deliver(s.Buffer.data(), count);
    } else {
      HandOver(count);
    }
  }
  {
    std::lock_guard lock(s.Mutex);
    s.ReadHandle = nullptr;
    // ReadHandle is cleared and the handle closed under the lock, so Stop cannot cancel a handle
    // that has been closed.
    handle.reset();
    s.Finished = true;
  }
  s.Changed.notify_all();
}

std::unique_ptr<THidHandle> TJvHidDeviceReadThread::OpenReadHandle() {
  TShared& s = *shared_;
  TJvHidDevice& device = *s.Device;
  for (int attempt = 1;; ++attempt) {
    if (!device.Accessible()) return nullptr;
    if (auto handle = device.OpenReadHandle()) return handle;
    // A refused open is retried up to kOpenAttempts times in total, with a wait after each refusal
    // except the last.
    if (attempt == kOpenAttempts) return nullptr;
    std::unique_lock lock(s.Mutex);
    const auto slice = std::chrono::milliseconds(device.ThreadSleepTime());
    // Waiting on the condition variable lets a Stop end the pause at once instead of after the
    // full slice.
    if (s.Changed.wait_for(lock, slice, [&] { return s.StopRequested; })) return nullptr;
  }
}

void TJvHidDeviceReadThread::HandOver(size_t count) {
  TShared& s = *shared_;
  {
    std::lock_guard lock(s.Mutex);
    s.Count = count;
    s.HandoverPending = true;
  }
  s.Changed.notify_all();
  loop_->Post([shared = shared_] { ServeHandover(shared); });
  std::unique_lock lock(s.Mutex);
  // Served, or the handler itself stopped this thread (it runs on the main
  // thread, which then waits for this thread's end).
  s.Changed.wait(lock, [&] {
    // StopRequested with HandoverRunning means the handler on the main thread is calling Stop,
    // which waits for this thread. Waiting for that handler to return would deadlock.
    return (!s.HandoverPending && !s.HandoverRunning) || (s.StopRequested && s.HandoverRunning);
  });
}

void TJvHidDeviceReadThread::ServeHandover(const std::shared_ptr<TShared>& shared) {
  TShared& s = *shared;
  size_t count;
  {
    std::lock_guard lock(s.Mutex);
    // If Stop has already served this hand-over, the posted task finds nothing pending and
    // returns.
    if (!s.HandoverPending) return;
    s.HandoverPending = false;
    s.HandoverRunning = true;
    count = s.Count;
  }
  // Deliver runs without the lock, so the handler may call Stop, which takes the lock.
  s.Device->Deliver(s.Buffer.data(), count);
  {
    std::lock_guard lock(s.Mutex);
    s.HandoverRunning = false;
  }
  s.Changed.notify_all();
}

void TJvHidDeviceReadThread::Stop() {
  if (!thread_.joinable()) return;
  TShared& s = *shared_;
  const bool onMainThread = loop_ != nullptr && loop_->IsMainThread();
  {
    std::unique_lock lock(s.Mutex);
    s.StopRequested = true;
    // ReadHandle is non-null only while Execute has the handle open, so cancelling it under the
    // lock is tied to that handle.
    if (s.ReadHandle != nullptr) s.ReadHandle->CancelRead();
    s.Changed.notify_all();
    while (!s.Finished) {
      // On the main thread, a posted hand-over would queue behind this Stop. Serving it here lets
      // the read thread get past HandOver and finish.
      if (onMainThread && s.HandoverPending) {
        lock.unlock();
        ServeHandover(shared_);
        lock.lock();
        continue;
      }
      s.Changed.wait(lock);
    }
  }
  thread_.join();
}

}  // namespace vd
