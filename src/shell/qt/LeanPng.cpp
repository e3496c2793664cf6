#include "shell/qt/LeanPng.h"

#include <png.h>

#include <QFile>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace zq::ui {
namespace {

// Above this many bytes at 32 bits a picture with transparency is read twice (its visible
// rectangle first) instead of being held whole while its margin is cut off.
constexpr qint64 kTwoPassBytes = 512 * 1024;

void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

struct PngFile {
  std::FILE* file = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngFile() {
    if (png != nullptr) png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    if (file != nullptr) std::fclose(file);
  }
};

struct Header {
  int width = 0;
  int height = 0;
  bool alpha = false;
};

// Opens `path` as a PNG and reads its header chunks (up to the pixels); false for anything else.
bool OpenPng(const QString& path, PngFile& f) {
  f.file = std::fopen(QFile::encodeName(path).constData(), "rb");
  if (f.file == nullptr) return false;
  png_byte signature[8];
  if (std::fread(signature, 1, sizeof signature, f.file) != sizeof signature ||
      png_sig_cmp(signature, 0, sizeof signature) != 0) {
    return false;
  }
  f.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (f.png == nullptr) return false;
  f.info = png_create_info_struct(f.png);
  if (f.info == nullptr) return false;
  if (setjmp(png_jmpbuf(f.png))) return false;
  png_init_io(f.png, f.file);
  png_set_sig_bytes(f.png, sizeof signature);
#ifdef PNG_IGNORE_ADLER32
  // Every chunk carries a CRC that libpng checks; zlib's second checksum over the same bytes
  // was a sixth of the decoding time.
  png_set_option(f.png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
  png_read_info(f.png, f.info);
  return true;
}

using RowHandler = std::function<void(int y, const png_byte* row)>;

// One pass over the file: its header, then (unless `onRow` is empty) every row as 8-bit RGB or
// RGBA. False for a file this reader leaves to Qt, and on any error of the file, also one found
// after the header (libpng then jumps back here).
bool ReadPass(const QString& path, const QSize& fits, Header& header, std::vector<png_byte>& row,
              const RowHandler& onRow) {
  PngFile f;
  if (!OpenPng(path, f)) return false;
  // Nothing with a destructor is made below this point: libpng's errors in the rows jump back
  // to here.
  if (setjmp(png_jmpbuf(f.png))) return false;
  const png_uint_32 width = png_get_image_width(f.png, f.info);
  const png_uint_32 height = png_get_image_height(f.png, f.info);
  const int type = png_get_color_type(f.png, f.info);
  if (png_get_bit_depth(f.png, f.info) != 8 ||
      (type != PNG_COLOR_TYPE_RGB && type != PNG_COLOR_TYPE_RGB_ALPHA) ||
      png_get_interlace_type(f.png, f.info) != PNG_INTERLACE_NONE ||
      png_get_valid(f.png, f.info, PNG_INFO_tRNS) != 0 || width == 0 || height == 0 ||
      width > static_cast<png_uint_32>(fits.width()) ||
      height > static_cast<png_uint_32>(fits.height())) {
    return false;
  }
  header.width = static_cast<int>(width);
  header.height = static_cast<int>(height);
  header.alpha = type == PNG_COLOR_TYPE_RGB_ALPHA;
  if (!onRow) return true;
  row.resize(png_get_rowbytes(f.png, f.info));
  for (int y = 0; y < header.height; ++y) {
    png_read_row(f.png, row.data(), nullptr);
    onRow(y, row.data());
  }
  png_read_end(f.png, nullptr);
  return true;
}

// The smallest rectangle holding every pixel that is not fully transparent; empty when there is
// none.
QRect VisibleBounds(const QImage& image) {
  const int w = image.width();
  const int h = image.height();
  auto row = [&](int y) { return reinterpret_cast<const QRgb*>(image.constScanLine(y)); };
  auto rowVisible = [&](int y) {
    const QRgb* p = row(y);
    return std::any_of(p, p + w, [](QRgb c) { return qAlpha(c) != 0; });
  };
  int top = 0;
  while (top < h && !rowVisible(top)) ++top;
  if (top == h) return {};
  int bottom = h - 1;
  while (bottom > top && !rowVisible(bottom)) --bottom;
  int left = w;
  int right = -1;
  for (int y = top; y <= bottom; ++y) {
    const QRgb* p = row(y);
    for (int x = 0; x < left; ++x) {
      if (qAlpha(p[x]) != 0) {
        left = x;
        break;
      }
    }
    for (int x = w - 1; x > right; --x) {
      if (qAlpha(p[x]) != 0) {
        right = x;
        break;
      }
    }
  }
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

QRgb Premultiplied(const png_byte* rgba) { return qPremultiply(qRgba(rgba[0], rgba[1], rgba[2], rgba[3])); }

// The rows of a file whose header `header` holds, into a 32-bit picture of its full size:
// premultiplied when it has an alpha channel, else opaque.
std::optional<QImage> ReadWhole32(const QString& path, const QSize& fits, Header& header,
                                  std::vector<png_byte>& row) {
  QImage pixels(header.width, header.height,
                header.alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  if (pixels.isNull()) return std::nullopt;
  if (!ReadPass(path, fits, header, row, [&](int y, const png_byte* data) {
        auto* out = reinterpret_cast<QRgb*>(pixels.scanLine(y));
        if (header.alpha) {
          for (int x = 0; x < header.width; ++x) out[x] = Premultiplied(data + x * 4);
        } else {
          for (int x = 0; x < header.width; ++x) out[x] = qRgb(data[x * 3], data[x * 3 + 1], data[x * 3 + 2]);
        }
      })) {
    return std::nullopt;
  }
  return pixels;
}

// Whether leaving out what lies outside `visible` saves a quarter of the picture or more.
bool WorthTrimming(const QRect& visible, const QSize& whole) {
  return qint64(visible.width()) * visible.height() * 4 <= qint64(whole.width()) * whole.height() * 3;
}

}  // namespace

LeanPicture Trimmed(QImage premultiplied) {
  const QSize size = premultiplied.size();
  const QRect visible = VisibleBounds(premultiplied);
  if (visible.isEmpty()) return {{}, QRect(), size};
  if (!WorthTrimming(visible, size)) return {std::move(premultiplied), QRect(QPoint(0, 0), size), size};
  return {premultiplied.copy(visible), visible, size};
}

std::optional<LeanPicture> ReadLeanPng(const QString& path, const QSize& fits) {
  Header header;
  std::vector<png_byte> row;
  if (!ReadPass(path, fits, header, row, {})) return std::nullopt;
  const QSize size(header.width, header.height);
  LeanPicture picture{{}, QRect(QPoint(0, 0), size), size};
  if (!header.alpha) {
    QImage pixels(size, QImage::Format_RGB888);
    if (pixels.isNull()) return std::nullopt;
    const size_t bytes = size_t(header.width) * 3;
    if (!ReadPass(path, fits, header, row, [&](int y, const png_byte* data) {
          std::memcpy(pixels.scanLine(y), data, bytes);
        })) {
      return std::nullopt;
    }
    picture.pixels = std::move(pixels);
    return picture;
  }
  if (qint64(header.width) * header.height * 4 < kTwoPassBytes) {
    // Small: decoded whole, and the margin cut off afterwards if it is worth it.
    std::optional<QImage> pixels = ReadWhole32(path, fits, header, row);
    if (!pixels) return std::nullopt;
    return Trimmed(std::move(*pixels));
  }
  // Large: first the rectangle of what is visible, then only that is decoded into memory. The
  // rows are read twice rather than the whole picture held once in 32 bits.
  int top = header.height, bottom = -1, left = header.width, right = -1;
  if (!ReadPass(path, fits, header, row, [&](int y, const png_byte* data) {
        int first = 0;
        while (first < header.width && data[first * 4 + 3] == 0) ++first;
        if (first == header.width) return;
        int last = header.width - 1;
        while (data[last * 4 + 3] == 0) --last;
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
      })) {
    return std::nullopt;
  }
  if (bottom < 0) return LeanPicture{{}, QRect(), size};
  const QRect visible(QPoint(left, top), QPoint(right, bottom));
  if (WorthTrimming(visible, size)) picture.area = visible;
  const QRect area = picture.area;
  QImage pixels(area.size(), QImage::Format_ARGB32_Premultiplied);
  if (pixels.isNull()) return std::nullopt;
  if (!ReadPass(path, fits, header, row, [&](int y, const png_byte* data) {
        if (y < area.top() || y > area.bottom()) return;
        auto* out = reinterpret_cast<QRgb*>(pixels.scanLine(y - area.top()));
        for (int x = area.left(); x <= area.right(); ++x) *out++ = Premultiplied(data + x * 4);
      })) {
    return std::nullopt;
  }
  picture.pixels = std::move(pixels);
  return picture;
}

std::optional<QImage> ReadWholePng(const QString& path, const QSize& fits) {
  Header header;
  std::vector<png_byte> row;
  if (!ReadPass(path, fits, header, row, {})) return std::nullopt;
  return ReadWhole32(path, fits, header, row);
}

std::optional<PngFacts> ReadPngFacts(const QString& path) {
  PngFile f;
  if (!OpenPng(path, f)) return std::nullopt;
  const int type = png_get_color_type(f.png, f.info);
  const bool transparentColour = png_get_valid(f.png, f.info, PNG_INFO_tRNS) != 0;
  PngFacts facts;
  facts.size = QSize(static_cast<int>(png_get_image_width(f.png, f.info)),
                     static_cast<int>(png_get_image_height(f.png, f.info)));
  facts.opaque = !transparentColour && (type == PNG_COLOR_TYPE_RGB || type == PNG_COLOR_TYPE_GRAY);
  return facts;
}

}  // namespace zq::ui
