/*
 * Translates the models' fonts, text flags and recorded draw commands into Qt. Font names are
 * resolved once per name to installed families and cached, and each QFont also lists an installed
 * CJK family as a fallback. TextExtent and TextBounds measure with the same ToQFont, DisplayText
 * and flag mapping that ReplayCommands uses to draw, so measured text matches drawn text.
 * ReplayCommands saves and restores the painter around each command, so one command's pen, brush,
 * font or render hints never carry over to the next.
 */
#include "ui/qt/QtGraphics.h"

#include "ui/qt/QtPictures.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QPixmap>

#include <cmath>
#include <initializer_list>

namespace vd {

namespace {

// Both lists are in order of preference; FirstInstalled takes the first family the font database
// knows.
const QStringList kSansFamilies = {"Noto Sans", "DejaVu Sans", "Liberation Sans", "FreeSans"};
const QStringList kCjkFamilies = {"Noto Sans CJK SC", "Noto Sans SC", "WenQuanYi Zen Hei",
                                  "WenQuanYi Micro Hei", "Droid Sans Fallback"};

QString FirstInstalled(const QStringList& families) {
  for (const QString& f : families) {
    if (QFontDatabase::hasFamily(f)) return f;
  }
  // An empty result makes callers fall through to their next choice.
  return {};
}

bool IsCjkName(const QString& name) {
  for (QChar c : name) {
    // Any character at code point 0x2E80 or above marks the name as CJK; names spelled in Latin
    // letters are checked against the list without regard to case.
    if (c.unicode() >= 0x2E80) return true;
  }
  static const QStringList kCjkLatinNames = {"SimHei",  "SimSun",   "NSimSun", "Microsoft YaHei",
                                             "MingLiU", "PMingLiU", "KaiTi",   "FangSong"};
  return kCjkLatinNames.contains(name, Qt::CaseInsensitive);
}

}  // namespace

QString ResolveFontFamily(const std::string& name) {
  // The cache is keyed by the requested name, the empty name included, so each name's answer is
  // fixed after its first lookup, even if fonts are installed later.
  static QHash<QString, QString> cache;
  const QString wanted = ToQString(name);
  auto it = cache.constFind(wanted);
  if (it != cache.constEnd()) return *it;
  QString family;
  // Example: a name that is not installed and contains a character at 0x2E80 or above gets the
  // first installed CJK family. If no CJK family is installed, it gets the first sans family, and
  // failing that, the system's general font.
  if (!wanted.isEmpty() && QFontDatabase::hasFamily(wanted)) family = wanted;
  if (family.isEmpty() && IsCjkName(wanted)) family = FirstInstalled(kCjkFamilies);
  if (family.isEmpty()) family = FirstInstalled(kSansFamilies);
  if (family.isEmpty()) family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
  cache.insert(wanted, family);
  return family;
}

QFont ToQFont(const TFont& font) {
  QFont f;
  QStringList families = {ResolveFontFamily(font.Name)};
  const QString cjk = FirstInstalled(kCjkFamilies);
  // The CJK family is appended only when it is installed and not already in the list, so no family
  // appears twice.
  if (!cjk.isEmpty() && !families.contains(cjk)) families << cjk;
  f.setFamilies(families);
  // A height of -13 gives 13 pixels, and 20 gives lround(16.4), which is 16. A height of 0 leaves
  // QFont's default size, and max keeps the size at 1 pixel or more.
  if (font.Height < 0) {
    f.setPixelSize(-font.Height);
  } else if (font.Height > 0) {
    // A positive height is the cell height, internal leading included.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(font.Height * 0.82))));
  }
  f.setBold(font.Bold);
  return f;
}

namespace {

QPen LinePen(const TDrawCommand& c) {
  // Width 0 is the one-pixel line; wide lines end round, as on Windows.
  QPen pen(ToQColor(c.Color), c.PenWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  // Pens one pixel wide or thinner are cosmetic and stay one device pixel wide under any painter
  // transform; wider pens scale.
  pen.setCosmetic(c.PenWidth <= 1);
  return pen;
}

int QtTextFlags(unsigned flags) {
  // With TextShowMnemonic, an '&' marks an access key, which is drawn underlined, and the '&'
  // itself is not drawn.
  int q = Qt::TextShowMnemonic;
  // HCenter wins over Right, and neither flag means left; the vertical choice below follows the
  // same pattern.
  q |= (flags & TextFlags::HCenter) ? Qt::AlignHCenter
       : (flags & TextFlags::Right) ? Qt::AlignRight
                                    : Qt::AlignLeft;
  q |= (flags & TextFlags::VCenter)  ? Qt::AlignVCenter
       : (flags & TextFlags::Bottom) ? Qt::AlignBottom
                                     : Qt::AlignTop;
  if (flags & TextFlags::WordWrap) q |= Qt::TextWordWrap;
  if (flags & TextFlags::NoClip) q |= Qt::TextDontClip;
  return q;
}

}  // namespace

QString DisplayText(const std::string& text) {
  QString s = ToQString(text);
  // "\r\n" is replaced before a lone "\r", so each CR-LF pair becomes one line break rather than
  // two.
  s.replace("\r\n", "\n");
  s.replace('\r', '\n');
  return s;
}

namespace {

QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width, r.Height); }

}  // namespace

QSize TextExtent(const TFont& font, const std::string& text) {
  // A null rectangle with no alignment or wrap flags measures the text unwrapped, each line at its
  // full width.
  return QFontMetrics(ToQFont(font)).boundingRect(QRect(), Qt::TextShowMnemonic, DisplayText(text)).size();
}

QRect TextBounds(const TFont& font, const TRect& box, const std::string& text, unsigned flags) {
  // The flag mapping is the one a TextRect command draws with, so the result is where that text
  // will land.
  return QFontMetrics(ToQFont(font)).boundingRect(ToQRect(box), QtTextFlags(flags), DisplayText(text));
}

void ReplayCommands(QPainter& painter, const std::vector<TDrawCommand>& commands) {
  using TKind = TDrawCommand::TKind;
  for (const TDrawCommand& c : commands) {
    painter.save();
    switch (c.Kind) {
      case TKind::Line:
      case TKind::Polyline: {
        painter.setPen(LinePen(c));
        QPolygon poly;
        for (const TPoint& p : c.Points) poly << QPoint(p.X, p.Y);
        painter.drawPolyline(poly);
        break;
      }
      case TKind::FillRect:
        painter.fillRect(ToQRect(c.Rect), ToQColor(c.Color));
        break;
      case TKind::FrameRect:
        painter.setPen(QPen(ToQColor(c.Color), 0));
        painter.setBrush(Qt::NoBrush);
        // The width and height are cut by one because a zero-width pen's rectangle covers one
        // pixel more to the right and bottom. A 10x10 rectangle at 0,0 then has its edges at x 0
        // and x 9.
        painter.drawRect(c.Rect.Left, c.Rect.Top, c.Rect.Width - 1, c.Rect.Height - 1);
        break;
      case TKind::RoundRect: {
        // Antialiasing is used only for rounded corners, so square rectangles keep crisp edges.
        painter.setRenderHint(QPainter::Antialiasing, c.Radius > 0);
        // kClNone as the pen or fill colour leaves out the outline or the fill.
        painter.setPen(c.PenColor == kClNone ? QPen(Qt::NoPen) : QPen(ToQColor(c.PenColor), c.PenWidth));
        painter.setBrush(c.Color == kClNone ? QBrush(Qt::NoBrush) : QBrush(ToQColor(c.Color)));
        // The half-pixel inset puts a one-pixel outline, which is centred on the path, onto whole
        // pixels inside Rect.
        const QRectF r = QRectF(ToQRect(c.Rect)).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.drawRoundedRect(r, c.Radius, c.Radius);
        break;
      }
      case TKind::Text:
      case TKind::TextRect: {
        painter.setFont(ToQFont(c.Font));
        painter.setPen(ToQColor(c.Color));
        if (c.Kind == TKind::Text) {
          // A Text command with no points is drawn at the origin.
          const QPoint at = c.Points.empty() ? QPoint() : QPoint(c.Points[0].X, c.Points[0].Y);
          // The box starts at the point and is 16384 pixels on each side, so left- and top-aligned
          // text begins at the point and in practice is never wrapped or clipped.
          painter.drawText(QRect(at, QSize(1 << 14, 1 << 14)), Qt::AlignLeft | Qt::AlignTop,
                           DisplayText(c.Text));
        } else {
          painter.drawText(ToQRect(c.Rect), QtTextFlags(c.TextFlags), DisplayText(c.Text));
        }
        break;
      }
      case TKind::Picture: {
        const QRect rect = ToQRect(c.Rect);
        // The picture's path travels in Text. A missing or unreadable file gives a null pixmap,
        // and then nothing is drawn.
        const QPixmap pixmap = LoadPicture(ToQString(c.Text), rect.size());
        if (!pixmap.isNull()) painter.drawPixmap(rect, pixmap);
        break;
      }
    }
    painter.restore();
  }
}

}  // namespace vd
