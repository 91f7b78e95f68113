/*
 * Decodes a PNG only as far as counting ink needs: it reads width, height and pixel format from
 * the header, inflates the joined IDAT data with zlib and undoes each row's filter before testing
 * pixels; anything but 8-bit RGB or RGBA, or data that fails to inflate, gives -1.
 */
#include "png_ink.h"

#include <zlib.h>

#include <cstdlib>
#include <vector>

namespace results {

// Counts the pixels of an 8-bit RGB or RGBA PNG that are not white.
int NonWhitePixels(const std::string& png, unsigned from_x) {
  // 33 bytes hold the 8-byte signature and the header chunk; only the signature's letters, bytes 1
  // to 3, are compared.
  if (png.size() < 33 || png.compare(1, 3, "PNG") != 0) return -1;
  auto u32 = [&](std::size_t at) {
    return (static_cast<unsigned>(static_cast<unsigned char>(png[at])) << 24) |
           (static_cast<unsigned>(static_cast<unsigned char>(png[at + 1])) << 16) |
           (static_cast<unsigned>(static_cast<unsigned char>(png[at + 2])) << 8) |
           static_cast<unsigned>(static_cast<unsigned char>(png[at + 3]));
  };
  const unsigned width = u32(16), height = u32(20);
  const int depth = png[24], colour = png[25];
  if (depth != 8 || (colour != 2 && colour != 6)) return -1;
  const unsigned channels = colour == 6 ? 4 : 3;
  std::string idat;
  // Each chunk is length, type, data and a 4-byte CRC, hence the step of 12 plus its length.
  for (std::size_t at = 8; at + 8 <= png.size();) {
    const unsigned length = u32(at);
    if (png.compare(at + 4, 4, "IDAT") == 0) idat += png.substr(at + 8, length);
    at += 12 + length;
  }
  const std::size_t stride = width * channels;
  std::vector<unsigned char> raw(height * (stride + 1));
  uLongf size = static_cast<uLongf>(raw.size());
  if (uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(idat.data()), idat.size()) !=
      Z_OK)
    return -1;
  std::vector<unsigned char> previous(stride, 0), row(stride);
  int count = 0;
  for (unsigned y = 0; y < height; ++y) {
    const unsigned char* line = &raw[y * (stride + 1)];
    for (std::size_t i = 0; i < stride; ++i) {
      // a, b and c are the decoded bytes left, above and above-left: 0 beyond the left edge and,
      // through the zero-filled previous, above the first row.
      const int a = i >= channels ? row[i - channels] : 0, b = previous[i],
                c = i >= channels ? previous[i - channels] : 0;
      int predictor = 0;
      switch (line[0]) {
        case 1:
          predictor = a;
          break;
        case 2:
          predictor = b;
          break;
        case 3:
          predictor = (a + b) / 2;
          break;
        case 4: {
          const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          predictor = pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
          break;
        }
      }
      row[i] = static_cast<unsigned char>(line[1 + i] + predictor);
    }
    // A pixel is ink when any of R, G, B is below 250; alpha is ignored.
    for (std::size_t x = from_x; x < width; ++x)
      if (row[x * channels] < 250 || row[x * channels + 1] < 250 || row[x * channels + 2] < 250)
        ++count;
    previous = row;
  }
  return count;
}

}  // namespace results
