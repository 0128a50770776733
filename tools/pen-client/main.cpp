// A sample pen-aware application. It registers its window with the running
// service, takes the notifications of new packets, reads them from the shared
// block and draws them, the pressure as line width. With --print it also
// writes one line per packet to standard output:
//   packet seq=<n> time=<ms> status=0x<hh> x=<n> y=<n> pressure=<n>
// and "registered window=0x<id> main=0x<id>" when it registers, and
// "target off" when it stops being the target.

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "PenCanvas.h"
#include "PenExchange.h"

namespace {

constexpr int kFindIntervalMs = 500;  // looking for the service (again)
constexpr int kLookIntervalMs = 50;   // looking for packets nobody announced

class TNotificationFilter final : public QAbstractNativeEventFilter {
 public:
  TNotificationFilter(TPenExchange& exchange, TPenCanvas& canvas, bool print)
      : exchange_(exchange), canvas_(canvas), print_(print) {}

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
    auto* client = reinterpret_cast<xcb_client_message_event_t*>(event);
    if (client->format != 32 || client->type != exchange_.DataAtom()) return false;
    const uint32_t wParam = client->data.data32[0], lParam = client->data.data32[1];
    if (wParam == 0 && lParam == 0 && print_) {
      std::printf("target off\n");
      std::fflush(stdout);
    }
    exchange_.Notified(wParam, lParam, [this](const vd::pen::TPenPacket& p) { Take(p); });
    if (print_) std::fflush(stdout);
    return true;
  }

  void Look() {
    if (exchange_.ReadNew([this](const vd::pen::TPenPacket& p) { Take(p); }) > 0 && print_)
      std::fflush(stdout);
  }

 private:
  void Take(const vd::pen::TPenPacket& p) {
    if (print_) {
      std::printf("packet seq=%u time=%u status=0x%02X x=%u y=%u pressure=%u\n", p.Sequence, p.Time,
                  unsigned{p.PenStatus}, unsigned{p.X}, unsigned{p.Y}, unsigned{p.Pressure});
    }
    canvas_.AddPacket(p);
  }

  TPenExchange& exchange_;
  TPenCanvas& canvas_;
  bool print_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  bool print = false;
  for (int i = 1; i < argc; ++i) print = print || std::strcmp(argv[i], "--print") == 0;

  TPenCanvas canvas;
  canvas.show();
  // Qt gives its windows _NET_WM_PID, the process the service looks up.
  TPenExchange exchange(canvas.winId());
  TNotificationFilter filter(exchange, canvas, print);
  app.installNativeEventFilter(&filter);

  const auto find = [&] {
    if (exchange.Register() && print) {
      std::printf("registered window=0x%lx main=0x%lx\n", static_cast<unsigned long>(canvas.winId()),
                  exchange.MainWindow());
      std::fflush(stdout);
    }
  };
  QTimer finder;
  QObject::connect(&finder, &QTimer::timeout, find);
  finder.start(kFindIntervalMs);
  QTimer::singleShot(0, find);
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] { filter.Look(); });
  look.start(kLookIntervalMs);
  return app.exec();
}
