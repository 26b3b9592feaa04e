// Fuzz target for the clipboard's BMP reader: any bytes must neither crash nor trip a sanitizer;
// a plain picture whose rows are all there has every pixel where the file puts it, whichever run
// of rows is asked for first.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "framework/BmpLayout.h"

namespace {

#define Check(ok) CheckAt((ok), __LINE__)
void CheckAt(bool ok, int line) {
  if (ok) return;
  std::fprintf(stderr, "bmp_fuzz: the check on line %d failed\n", line);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte chooses the first run of rows; the rest is the file.
  if (size < 1) return 0;
  const std::span<const std::uint8_t> file(data + 1, size - 1);
  fw::GeneralReaderMayTake(file);
  const std::optional<fw::BmpLayout> layout = fw::PlainBmpLayout(file);
  if (!layout || layout->FileSize() > file.size()) return 0;

  std::vector<std::uint8_t> rows(layout->stride * std::size_t(layout->rows));
  const int from = data[0] % layout->rows;
  const int count = std::max(1, (data[0] / 7) % (layout->rows - from + 1));
  auto place = [&](int first, int n) {
    if (n <= 0) return;
    const int nearest = layout->topDown ? first : first + n - 1;
    fw::PlaceRows(*layout, first, n, file.data() + layout->RowAt(nearest), rows.data());
  };
  place(from, count);
  place(0, from);
  place(from + count, layout->rows - from - count);

  const std::size_t bytes = std::size_t(layout->bits / 8);
  for (int y = 0; y < layout->rows; ++y) {
    const int fileRow = layout->topDown ? y : layout->rows - 1 - y;
    const std::uint8_t* want = file.data() + layout->pixelsAt + std::size_t(fileRow) * layout->stride;
    const std::uint8_t* got = rows.data() + std::size_t(y) * layout->stride;
    for (int x = 0; x < layout->width; ++x) {
      const std::size_t at = std::size_t(x) * bytes;
      Check(std::memcmp(want + at, got + at, 3) == 0);
      if (bytes == 4) Check(got[at + 3] == 0xFF);
    }
  }
  return 0;
}
