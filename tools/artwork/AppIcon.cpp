// The program's icon: the logo's ring and "57" on a dark rounded tile. One geometry feeds the
// program's own picture (logo/app_icon.png), the desktop's icon theme sizes and the scalable
// SVG, so that the application menu, the task list and the window show the same picture.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextStream>

#include "Art.h"

namespace zq::artwork {
namespace {

constexpr int kSize = 256;
const QRectF kTile(8, 8, kSize - 16, kSize - 16);
constexpr qreal kTileRadius = 48;
constexpr qreal kTileBorder = 6;
const QRectF kRing(40, 40, 120, 120);
const QLineF kHandle(142, 142, 176, 176);
constexpr qreal kRingWidth = 18;
const QColor kRingEnd(0x5A, 0x8C, 0xFF);
const QColor kDigits(0xEA, 0xF6, 0xFF);
const QRectF kDigitsBox(96, 120, 150, 120);

// "57" as an outline, centred in its box the way drawText centres a line, so that the SVG
// carries the very shape the PNG shows and needs no font on the machine that draws it.
QPainterPath DigitsPath() {
  QFont f;
  f.setFamilies({QStringLiteral("Open Sans"), QStringLiteral("WenQuanYi Micro Hei")});
  f.setPixelSize(84);
  f.setWeight(QFont::Bold);
  f.setItalic(true);
  const QString text = QStringLiteral("57");
  const QFontMetricsF fm(f);
  const qreal x = kDigitsBox.left() + (kDigitsBox.width() - fm.horizontalAdvance(text)) / 2;
  const qreal baseline = kDigitsBox.top() + (kDigitsBox.height() - fm.height()) / 2 + fm.ascent();
  QPainterPath path;
  path.addText(QPointF(x, baseline), f, text);
  path.setFillRule(Qt::WindingFill);
  return path;
}

QString Num(qreal v) { return QString::number(v, 'f', 2).remove(QRegularExpression("\\.?0+$")); }

QString SvgPathData(const QPainterPath& path) {
  QString d;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    switch (e.type) {
      case QPainterPath::MoveToElement:
        d += QStringLiteral("M%1 %2").arg(Num(e.x), Num(e.y));
        break;
      case QPainterPath::LineToElement:
        d += QStringLiteral("L%1 %2").arg(Num(e.x), Num(e.y));
        break;
      case QPainterPath::CurveToElement: {
        // A cubic curve is one CurveTo followed by its two data points.
        const QPainterPath::Element c2 = path.elementAt(i + 1);
        const QPainterPath::Element end = path.elementAt(i + 2);
        d += QStringLiteral("C%1 %2 %3 %4 %5 %6")
                 .arg(Num(e.x), Num(e.y), Num(c2.x), Num(c2.y), Num(end.x), Num(end.y));
        i += 2;
        break;
      }
      case QPainterPath::CurveToDataElement:
        break;
    }
  }
  return d;
}

QString Hex(const QColor& c) { return c.name(QColor::HexRgb); }

}  // namespace

QImage AppIcon() {
  QImage img = Canvas(kSize, kSize);
  QPainter p(&img);
  Smooth(p);
  QLinearGradient back(0, 0, 0, kSize);
  back.setColorAt(0, kNavyTop);
  back.setColorAt(1, kNavyBottom);
  p.setPen(QPen(kBorder, kTileBorder));
  p.setBrush(back);
  p.drawRoundedRect(kTile, kTileRadius, kTileRadius);
  QLinearGradient g(0, 0, kSize, kSize);
  g.setColorAt(0, kAccent);
  g.setColorAt(1, kRingEnd);
  p.setPen(QPen(QBrush(g), kRingWidth, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(kRing);
  p.drawLine(kHandle);
  p.fillPath(DigitsPath(), kDigits);
  return img;
}

QString AppIconSvg() {
  QString svg;
  QTextStream out(&svg);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kSize << "\" height=\"" << kSize
      << "\" viewBox=\"0 0 " << kSize << ' ' << kSize << "\">\n"
      << "  <defs>\n"
      << "    <linearGradient id=\"tile\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"0\" x2=\"0\""
      << " y2=\"" << kSize << "\">\n"
      << "      <stop offset=\"0\" stop-color=\"" << Hex(kNavyTop) << "\"/>\n"
      << "      <stop offset=\"1\" stop-color=\"" << Hex(kNavyBottom) << "\"/>\n"
      << "    </linearGradient>\n"
      << "    <linearGradient id=\"ring\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"0\" x2=\""
      << kSize << "\" y2=\"" << kSize << "\">\n"
      << "      <stop offset=\"0\" stop-color=\"" << Hex(kAccent) << "\"/>\n"
      << "      <stop offset=\"1\" stop-color=\"" << Hex(kRingEnd) << "\"/>\n"
      << "    </linearGradient>\n"
      << "  </defs>\n"
      << "  <rect x=\"" << Num(kTile.x()) << "\" y=\"" << Num(kTile.y()) << "\" width=\""
      << Num(kTile.width()) << "\" height=\"" << Num(kTile.height()) << "\" rx=\""
      << Num(kTileRadius) << "\" fill=\"url(#tile)\" stroke=\"" << Hex(kBorder)
      << "\" stroke-width=\"" << Num(kTileBorder) << "\"/>\n"
      << "  <g fill=\"none\" stroke=\"url(#ring)\" stroke-width=\"" << Num(kRingWidth)
      << "\" stroke-linecap=\"round\">\n"
      << "    <circle cx=\"" << Num(kRing.center().x()) << "\" cy=\"" << Num(kRing.center().y())
      << "\" r=\"" << Num(kRing.width() / 2) << "\"/>\n"
      << "    <line x1=\"" << Num(kHandle.x1()) << "\" y1=\"" << Num(kHandle.y1()) << "\" x2=\""
      << Num(kHandle.x2()) << "\" y2=\"" << Num(kHandle.y2()) << "\"/>\n"
      << "  </g>\n"
      << "  <path fill=\"" << Hex(kDigits) << "\" d=\"" << SvgPathData(DigitsPath()) << "\"/>\n"
      << "</svg>\n";
  return svg;
}

int WriteDesktopIcons(const QString& folder, const QString& name) {
  int failures = 0;
  const QImage master = AppIcon();
  // The sizes desktops look up in the hicolor theme; each is scaled from the one picture, with
  // the area-averaging downscale that keeps the small ones legible.
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const QString dir = QStringLiteral("%1/hicolor/%2x%2/apps").arg(folder).arg(size);
    QDir().mkpath(dir);
    const QImage scaled =
        size == kSize ? master : master.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (!scaled.save(dir + "/" + name + ".png", "PNG")) ++failures;
  }
  const QString scalable = folder + "/hicolor/scalable/apps";
  QDir().mkpath(scalable);
  QFile svg(scalable + "/" + name + ".svg");
  if (!svg.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      svg.write(AppIconSvg().toUtf8()) < 0) {
    ++failures;
  }
  return failures;
}

}  // namespace zq::artwork
