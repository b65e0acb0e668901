#pragma once
// Small encoded pictures made in memory for the image tests.

#include <png.h>
#include <turbojpeg.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kavlon::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes make_png(std::uint32_t w, std::uint32_t h, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                      std::uint8_t a = 255) {
  std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
  for (std::size_t i = 0; i < px.size(); i += 4) {
    px[i] = r;
    px[i + 1] = g;
    px[i + 2] = b;
    px[i + 3] = a;
  }
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = w;
  img.height = h;
  img.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&img, nullptr, &size, 0, px.data(), 0, nullptr);
  Bytes out(size);
  png_image_write_to_memory(&img, out.data(), &size, 0, px.data(), 0, nullptr);
  out.resize(size);
  return out;
}

inline Bytes make_jpeg(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  std::vector<std::uint8_t> px(std::size_t(w) * h * 3);
  for (std::size_t i = 0; i < px.size(); i += 3) {
    px[i] = r;
    px[i + 1] = g;
    px[i + 2] = b;
  }
  tjhandle tj = tjInitCompress();
  unsigned char* buf = nullptr;
  unsigned long len = 0;
  tjCompress2(tj, px.data(), w, 0, h, TJPF_RGB, &buf, &len, TJSAMP_444, 95, 0);
  Bytes out(buf, buf + len);
  tjFree(buf);
  tjDestroy(tj);
  return out;
}

// A JPEG of soft gradients with TurboJPEG's subsampling (TJSAMP_420, ...) and flags
// (TJFLAG_PROGRESSIVE for a progressive one).
inline Bytes make_jpeg_with(int w, int h, int subsampling, int flags) {
  std::vector<std::uint8_t> px(std::size_t(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &px[(std::size_t(y) * w + x) * 3];
      p[0] = std::uint8_t(x * 255 / w);
      p[1] = std::uint8_t(y * 255 / h);
      p[2] = std::uint8_t((x + y) * 127 / (w + h));
    }
  }
  tjhandle tj = tjInitCompress();
  unsigned char* buf = nullptr;
  unsigned long len = 0;
  tjCompress2(tj, px.data(), w, 0, h, TJPF_RGB, &buf, &len, subsampling, 90, flags);
  Bytes out(buf, buf + len);
  tjFree(buf);
  tjDestroy(tj);
  return out;
}

// Where each marker segment of a JPEG starts, up to its first scan's data.
inline std::size_t find_jpeg_marker(const Bytes& jpeg, std::uint8_t marker, std::size_t from = 2) {
  for (std::size_t i = from; i + 3 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == marker) return i;
  }
  return jpeg.size();
}

// `jpeg` with another size written into its frame header: the header then declares a picture
// its data does not hold, which is all a check made before decoding can see.
inline Bytes with_declared_size(Bytes jpeg, std::uint16_t w, std::uint16_t h) {
  for (const std::uint8_t sof : {0xC0, 0xC2}) {
    const std::size_t at = find_jpeg_marker(jpeg, sof);
    if (at == jpeg.size()) continue;
    jpeg[at + 5] = std::uint8_t(h >> 8);
    jpeg[at + 6] = std::uint8_t(h);
    jpeg[at + 7] = std::uint8_t(w >> 8);
    jpeg[at + 8] = std::uint8_t(w);
    break;
  }
  return jpeg;
}

// 16-bit RGBA samples of the pixel at (x, y).
using PixelFn = std::function<std::array<std::uint16_t, 4>(std::uint32_t x, std::uint32_t y)>;

// A PNG of the given colour type (PNG_COLOR_TYPE_GRAY, _GRAY_ALPHA, _RGB or _RGBA) and depth (8
// or 16), interlaced or not, written row by row with libpng's own writer: grey takes the red
// sample; 8 bits take each sample's high byte. No gamma chunk. With `rows_alike` only the top
// row is asked for and repeated (quick for large pictures).
inline Bytes make_png_rows(std::uint32_t w, std::uint32_t h, int colour_type, int depth, bool interlaced,
                           const PixelFn& pixel, bool rows_alike = false) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, std::size_t n) {
        auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
        o->insert(o->end(), data, data + n);
      },
      nullptr);
  png_set_IHDR(png, info, w, h, depth, colour_type, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const int passes = interlaced ? png_set_interlace_handling(png) : 1;
  const int channels = colour_type == PNG_COLOR_TYPE_GRAY ? 1 : colour_type == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                       : colour_type == PNG_COLOR_TYPE_RGB ? 3 : 4;
  const int picks[4][4] = {{0}, {0, 3}, {0, 1, 2}, {0, 1, 2, 3}};
  std::vector<std::uint8_t> row(std::size_t(w) * channels * (depth / 8));
  for (int pass = 0; pass < passes; ++pass) {
    for (std::uint32_t y = 0; y < h; ++y) {
      if (rows_alike && y > 0) {
        png_write_row(png, row.data());
        continue;
      }
      std::size_t i = 0;
      for (std::uint32_t x = 0; x < w; ++x) {
        const auto v = pixel(x, y);
        for (int c = 0; c < channels; ++c) {
          const std::uint16_t sample = v[picks[channels - 1][c]];
          if (depth == 16) row[i++] = std::uint8_t(sample >> 8);
          row[i++] = depth == 16 ? std::uint8_t(sample) : std::uint8_t(sample >> 8);
        }
      }
      png_write_row(png, row.data());
    }
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// A palette PNG (with a transparency chunk where alpha is not 255), from 8-bit RGBA pixels of
// at most 256 colours, through libpng's simplified writer.
inline Bytes make_palette_png(std::uint32_t w, std::uint32_t h, const std::vector<std::uint8_t>& rgba) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = w;
  img.height = h;
  img.format = PNG_FORMAT_RGBA | PNG_FORMAT_FLAG_COLORMAP;
  std::vector<std::uint8_t> colours;
  std::vector<std::uint8_t> index;
  for (std::size_t p = 0; p < rgba.size(); p += 4) {
    std::size_t k = 0;
    while (k < colours.size() / 4 && !std::equal(rgba.begin() + p, rgba.begin() + p + 4, colours.begin() + 4 * k)) ++k;
    if (k == colours.size() / 4) colours.insert(colours.end(), rgba.begin() + p, rgba.begin() + p + 4);
    index.push_back(std::uint8_t(k));
  }
  img.colormap_entries = static_cast<png_uint_32>(colours.size() / 4);
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&img, nullptr, &size, 0, index.data(), 0, colours.data());
  Bytes out(size);
  png_image_write_to_memory(&img, out.data(), &size, 0, index.data(), 0, colours.data());
  out.resize(size);
  return out;
}

inline void append_chunk(Bytes& out, const char* type, const Bytes& data) {
  const std::uint32_t n = static_cast<std::uint32_t>(data.size());
  for (int s = 24; s >= 0; s -= 8) out.push_back(std::uint8_t(n >> s));
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size())));
  for (int s = 24; s >= 0; s -= 8) out.push_back(std::uint8_t(crc >> s));
}

// A PNG whose header declares w x h greyscale pixels; the data that follows is only a
// token, as in a hostile file that relies on the decoder allocating first.
inline Bytes make_png_header_only(std::uint32_t w, std::uint32_t h, bool interlaced = false) {
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes ihdr;
  for (std::uint32_t v : {w, h}) {
    for (int s = 24; s >= 0; s -= 8) ihdr.push_back(std::uint8_t(v >> s));
  }
  ihdr.insert(ihdr.end(), {8, 0, 0, 0, std::uint8_t(interlaced)});  // depth 8, greyscale
  append_chunk(out, "IHDR", ihdr);
  append_chunk(out, "IDAT", Bytes{0x78, 0x9c, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
  append_chunk(out, "IEND", {});
  return out;
}

inline const Bytes kGif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff,
                           0x21, 0xf9, 4, 1, 0, 0, 0, 0, 0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x3b};

}  // namespace kavlon::test
