// vd_sni_host: the StatusNotifierItem side of a desktop panel (KDE Plasma,
// GNOME's AppIndicator extension) on the session bus, as the tray tests need
// it. It owns org.kde.StatusNotifierWatcher with a host registered, so Qt
// programs put their tray icon there instead of an XEmbed tray, and prints
// "ready" and then "item SERVICE" for each item that registers. Commands on
// standard input, one a line, act on the last item as a host does:
//   activate         a click on the icon: Activate(0, 0); prints "activated"
//   icon             prints "icon green", "icon red" or "icon none": the
//                    badge colour of the largest picture in IconPixmap
//   menu             prints "menu ID LABEL" for each visible entry of the
//                    item's exported menu (GetLayout), then "menu end"
//   click ID         the entry chosen: Event(ID, "clicked"); prints "clicked"
// Errors print "error TEXT".

#include <unistd.h>
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDBusVariant>
#include <QSocketNotifier>
#include <QTextStream>
#include <cstdio>

namespace {

constexpr char kWatcherService[] = "org.kde.StatusNotifierWatcher";
constexpr char kItemInterface[] = "org.kde.StatusNotifierItem";
constexpr char kMenuInterface[] = "com.canonical.dbusmenu";

void Say(const QString& line) {
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

// The watcher: items and hosts register here; a host is always there.
class TWatcher final : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ Items)
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ HostRegistered)
  Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)

 public:
  QStringList Items() const { return items_; }
  bool HostRegistered() const { return true; }
  int ProtocolVersion() const { return 0; }
  const QString& LastService() const { return lastService_; }
  const QString& LastPath() const { return lastPath_; }

 public slots:
  // The argument is a service name, or an object path on the caller's connection.
  void RegisterStatusNotifierItem(const QString& serviceOrPath) {
    const bool isPath = serviceOrPath.startsWith('/');
    lastService_ = isPath ? message().service() : serviceOrPath;
    lastPath_ = isPath ? serviceOrPath : QStringLiteral("/StatusNotifierItem");
    items_.append(lastService_ + lastPath_);
    Say("item " + lastService_);
    emit StatusNotifierItemRegistered(lastService_ + lastPath_);
  }
  void RegisterStatusNotifierHost(const QString&) {}

 signals:
  void StatusNotifierItemRegistered(const QString& item);
  void StatusNotifierItemUnregistered(const QString& item);
  void StatusNotifierHostRegistered();

 private:
  QStringList items_;
  QString lastService_;
  QString lastPath_;
};

struct TMenuEntry {
  int Id = 0;
  QVariantMap Properties;
  QList<TMenuEntry> Children;
};

// GetLayout's (ia{sv}av), each child a variant holding the same structure.
TMenuEntry ReadEntry(const QDBusArgument& argument) {
  TMenuEntry entry;
  argument.beginStructure();
  argument >> entry.Id >> entry.Properties;
  argument.beginArray();
  while (!argument.atEnd()) {
    QDBusVariant child;
    argument >> child;
    entry.Children.append(ReadEntry(child.variant().value<QDBusArgument>()));
  }
  argument.endArray();
  argument.endStructure();
  return entry;
}

// IconPixmap's a(iiay): width, height, ARGB32 in network byte order.
QString BadgeOfLargest(const QDBusArgument& argument) {
  int bestWidth = 0;
  QByteArray best;
  argument.beginArray();
  while (!argument.atEnd()) {
    int width = 0, height = 0;
    QByteArray bytes;
    argument.beginStructure();
    argument >> width >> height >> bytes;
    argument.endStructure();
    if (width > bestWidth && bytes.size() == width * height * 4) {
      bestWidth = width;
      best = bytes;
    }
  }
  argument.endArray();
  int green = 0, red = 0;
  for (qsizetype i = 0; i + 3 < best.size(); i += 4) {
    const int a = static_cast<uint8_t>(best[i]), r = static_cast<uint8_t>(best[i + 1]),
              g = static_cast<uint8_t>(best[i + 2]), b = static_cast<uint8_t>(best[i + 3]);
    if (a < 200) continue;
    if (g > r + 60 && g > b + 40) ++green;
    if (r > g + 80 && r > b + 80) ++red;
  }
  if (green > 8 && red == 0) return "green";
  if (red > 8 && green == 0) return "red";
  return "none";
}

class THost final : public QObject {
 public:
  explicit THost(TWatcher& watcher) : watcher_(watcher), input_(STDIN_FILENO, QSocketNotifier::Read) {
    connect(&input_, &QSocketNotifier::activated, this, [this] { ReadCommand(); });
  }

 private:
  void ReadCommand() {
    char buffer[256];
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
      QCoreApplication::quit();
      return;
    }
    pending_ += QString::fromUtf8(buffer, static_cast<int>(n));
    for (qsizetype end; (end = pending_.indexOf('\n')) >= 0;) {
      const QString line = pending_.left(end).trimmed();
      pending_.remove(0, end + 1);
      Run(line);
    }
  }

  void Run(const QString& line) {
    if (watcher_.LastService().isEmpty()) return Say("error no item");
    QDBusInterface item(watcher_.LastService(), watcher_.LastPath(), kItemInterface);
    const QStringList words = line.split(' ', Qt::SkipEmptyParts);
    if (words.value(0) == "activate") {
      const QDBusMessage reply = item.call("Activate", 0, 0);
      return Say(reply.type() == QDBusMessage::ErrorMessage ? "error " + reply.errorMessage() : "activated");
    }
    if (words.value(0) == "icon") return Icon();
    const QString menuPath = item.property("Menu").value<QDBusObjectPath>().path();
    QDBusInterface menu(watcher_.LastService(), menuPath, kMenuInterface);
    if (words.value(0) == "menu") {
      const QDBusMessage reply = menu.call("GetLayout", 0, -1, QStringList{});
      if (reply.type() == QDBusMessage::ErrorMessage || reply.arguments().size() < 2) {
        return Say("error " + reply.errorMessage());
      }
      const TMenuEntry root = ReadEntry(reply.arguments().at(1).value<QDBusArgument>());
      for (const TMenuEntry& entry : root.Children) {
        if (!entry.Properties.value("visible", true).toBool()) continue;
        Say(QStringLiteral("menu %1 %2").arg(entry.Id).arg(entry.Properties.value("label").toString()));
      }
      return Say("menu end");
    }
    if (words.value(0) == "click" && words.size() == 2) {
      const QDBusMessage reply = menu.call("Event", words[1].toInt(), QStringLiteral("clicked"),
                                           QVariant::fromValue(QDBusVariant(0)), 0u);
      return Say(reply.type() == QDBusMessage::ErrorMessage ? "error " + reply.errorMessage() : "clicked");
    }
    Say("error unknown command " + line);
  }

  // Read through Properties.Get: IconPixmap's type is not one QDBusInterface knows.
  void Icon() {
    QDBusMessage get = QDBusMessage::createMethodCall(watcher_.LastService(), watcher_.LastPath(),
                                                      "org.freedesktop.DBus.Properties", "Get");
    get << QString(kItemInterface) << QStringLiteral("IconPixmap");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(get);
    if (reply.type() == QDBusMessage::ErrorMessage || reply.arguments().isEmpty()) {
      return Say("error " + reply.errorMessage());
    }
    const QVariant value = reply.arguments().at(0).value<QDBusVariant>().variant();
    Say("icon " + BadgeOfLargest(value.value<QDBusArgument>()));
  }

  TWatcher& watcher_;
  QSocketNotifier input_;
  QString pending_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QDBusConnection bus = QDBusConnection::sessionBus();
  TWatcher watcher;
  if (!bus.registerObject("/StatusNotifierWatcher", &watcher,
                          QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                              QDBusConnection::ExportAllProperties) ||
      !bus.registerService(kWatcherService)) {
    Say("error cannot own " + QString(kWatcherService) + ": " + bus.lastError().message());
    return 1;
  }
  THost host(watcher);
  Say("ready");
  return app.exec();
}

#include "SniHost.moc"
