#pragma once
// The large artwork read straight from its PNG file into the form the image store keeps it in,
// row by row: an opaque picture in 24 bits, a picture with transparency premultiplied and
// without its fully transparent margin (when that margin is a quarter of the picture or more).
// Qt's reader makes a 32-bit copy of the whole picture first, which for the window's background
// is megabytes that the first frame pays for in time and in peak memory.

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

namespace zq::ui {

struct LeanPicture {
  QImage pixels;  // null when nothing in the picture is visible
  QRect area;     // where `pixels` lie in the picture
  QSize size;     // the whole picture's size
};

// A premultiplied 32-bit picture in that form: without its fully transparent margin when the
// margin is a quarter of the picture or more (a thin one is not worth a copy), nothing kept when
// nothing is visible.
LeanPicture Trimmed(QImage premultiplied);

// Nullopt for a file left to Qt's reader: not a PNG, larger than `fits`, interlaced, not 8 bits
// per channel RGB or RGBA, or damaged.
std::optional<LeanPicture> ReadLeanPng(const QString& path, const QSize& fits);

// The whole picture at its full size in one pass: 32 bits, premultiplied when it has an alpha
// channel (the form the store keeps a picture drawn as it is in). Nullopt as for ReadLeanPng.
std::optional<QImage> ReadWholePng(const QString& path, const QSize& fits);

// What a PNG file's header tells: its size, and whether it is opaque (RGB or grey without a
// transparent colour; Qt's reader answers the same for such a file). Nullopt for a file that is
// not a readable PNG. Asking Qt's reader instead loads every image format plugin on first use.
struct PngFacts {
  QSize size;
  bool opaque = false;
};
std::optional<PngFacts> ReadPngFacts(const QString& path);

}  // namespace zq::ui
