#include "framework/Clipboard.h"

#include <QByteArray>
#include <QImage>
#include <QCoreApplication>
#include <QImageReader>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/BmpLayout.h"
#include "framework/PixelStore.h"
#include "framework/PicturePrivate.h"
#include "framework/Runtime.h"
#include "framework/ServiceSlot.h"
#include "framework/System.h"
#include "framework/XSelection.h"

namespace fw {

namespace {

using Slot = ServiceSlot<ClipboardService, SystemClipboardService>;
using Clock = XClipboardReader::Clock;
using Outcome = XClipboardReader::Outcome;

// Nothing larger is taken: a 16384 by 16384 picture at 32 bits.
constexpr std::size_t kLargest = std::size_t(1) << 30;

// Rows are fetched from the server this many bytes at most at a time (a whole picture is asked
// for only when it is painted).
constexpr std::size_t kFetchAtOnce = std::size_t(2) << 20;

constexpr const char* kBmp = "image/bmp";

// The server keeps the last picture's pieces for the next read to free (see
// XClipboardReader::Hold) until reads have paused this long.
constexpr std::chrono::milliseconds kRetiringKept{1000};

void ReleaseStore(void* store) { delete static_cast<std::shared_ptr<PixelStore>*>(store); }

// An image over the store's memory, in the BMP's own pixel form: no copy.
QImage ImageOver(const std::shared_ptr<PixelStore>& pixels, const BmpLayout& layout) {
  auto* store = new std::shared_ptr<PixelStore>(pixels);
  // Bytes B, G, R; or B, G, R and 0xFF, the toolkit's 32-bit form.
  const QImage::Format format = layout.bits == 32 ? QImage::Format_RGB32 : QImage::Format_BGR888;
  QImage image((*store)->Data(), layout.width, layout.rows, qsizetype(layout.stride), format,
               ReleaseStore, store);
  if (image.isNull()) delete store;
  return image;
}

// The rows of a plain BMP whose transfer is held (see SelectionTransfer), each fetched when it is
// first read: a tick of the readouts reads one pixel of a picture of the whole screen.
class HeldRows : public RowSource {
 public:
  HeldRows(std::unique_ptr<SelectionTransfer> held, const BmpLayout& layout, std::uint8_t* pixels)
      : held_(std::move(held)), layout_(layout), pixels_(pixels), filled_(std::size_t(layout.rows)) {}

  void Fill(int from, int to) override {
    held_->Renew();
    const int most = int(std::max<std::size_t>(1, kFetchAtOnce / layout_.stride));
    while (from < to) {
      if (filled_[std::size_t(from)]) {
        ++from;
        continue;
      }
      int end = from + 1;
      while (end < to && end - from < most && !filled_[std::size_t(end)]) ++end;
      const int count = end - from;
      // The rows lie together in the file, in one order or the other.
      const std::size_t at = layout_.RowAt(layout_.topDown ? from : end - 1);
      bytes_.resize(std::size_t(count) * layout_.stride);
      // Rows that do not come (the owner has gone, or the server) keep what the store held:
      // asked again, they are asked for again.
      if (held_->Fetch(at, bytes_)) {
        PlaceRows(layout_, from, count, bytes_.data(), pixels_);
        std::fill(filled_.begin() + from, filled_.begin() + end, true);
      }
      from = end;
    }
  }

 private:
  std::unique_ptr<SelectionTransfer> held_;
  BmpLayout layout_;
  std::uint8_t* pixels_;
  std::vector<bool> filled_;
  std::vector<std::uint8_t> bytes_;
};

// What the general reader says about bytes it cannot read is not for the user: any program may
// put them on the clipboard, at every tick. Messages of other threads pass.
QtMessageHandler outerHandler = nullptr;
std::thread::id quietThread;
void QuietHere(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (std::this_thread::get_id() != quietThread && outerHandler)
    outerHandler(type, context, message);
}

QImage Decode(const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty() || !GeneralReaderMayTake(bytes)) return {};
  const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                  qsizetype(bytes.size()));
  quietThread = std::this_thread::get_id();
  outerHandler = qInstallMessageHandler(QuietHere);
  QImage image = QImage::fromData(data);
  qInstallMessageHandler(outerHandler);
  return image;
}

// The forms the general reader takes, PNG first: the one browsers and editors all offer.
const std::vector<std::string>& GeneralForms() {
  static const std::vector<std::string> forms = [] {
    std::vector<std::string> list{"image/png"};
    for (const QByteArray& type : QImageReader::supportedMimeTypes())
      if (type != "image/png" && type != kBmp) list.push_back(type.toStdString());
    return list;
  }();
  return forms;
}

}  // namespace

struct SystemClipboardService::Impl {
  Impl(std::chrono::milliseconds stall, std::chrono::milliseconds longest)
      : stall(stall), longest(longest), reader(kLargest) {
    pause.setSingleShot(true);
    pause.callOnTimeout([this] { reader.LetGoOfRetiring(); });
  }

  Ref<fw::Picture> FromBmp(std::unique_ptr<SelectionTransfer> held);

  std::chrono::milliseconds stall;
  std::chrono::milliseconds longest;
  XClipboardReader reader;
  std::shared_ptr<PixelStore> kept;  // the last picture's rows, for the next when it is gone
  QTimer pause;
};

SystemClipboardService::SystemClipboardService(std::chrono::milliseconds stall,
                                               std::chrono::milliseconds longest)
    : impl_(std::make_unique<Impl>(stall, longest)) {
  // The connection, and what the server keeps for it, go with the runtime's other globals.
  static const bool finalized = (RuntimeAddFinalizer([] { Slot::Set(nullptr); }), true);
  (void)finalized;
}
SystemClipboardService::~SystemClipboardService() = default;

Ref<Picture> SystemClipboardService::Picture() {
  if (QCoreApplication::instance()) impl_->pause.start(kRetiringKept);
  const Clock::time_point latest = Clock::now() + impl_->longest;
  const Clock::duration stall = impl_->stall;
  // BMP first, and at once: screen pictures are handed over in it, and it needs no decoding.
  std::unique_ptr<SelectionTransfer> held;
  const Outcome outcome = impl_->reader.Hold(kBmp, held, stall, latest);
  if (outcome == Outcome::kDone) return impl_->FromBmp(std::move(held));
  if (outcome == Outcome::kFailed) return nullptr;

  const std::string form = impl_->reader.FirstOffered(GeneralForms(), stall, latest);
  if (form.empty()) return nullptr;
  std::vector<std::uint8_t> bytes;
  const auto keep = [&bytes](std::span<const std::uint8_t> piece) {
    bytes.insert(bytes.end(), piece.begin(), piece.end());
    return true;
  };
  if (impl_->reader.Read(form, keep, stall, latest) != Outcome::kDone) return nullptr;
  return PictureFromImage(Decode(bytes));
}

// A plain BMP is read as far as the row under the pointer, the one the readouts read, before it
// is handed out: the other rows come when they are first read, and those below it never cross
// the server unless they are. A transfer that fails before that row gives no picture.
Ref<Picture> SystemClipboardService::Impl::FromBmp(std::unique_ptr<SelectionTransfer> held) {
  std::vector<std::uint8_t> head(kBmpHeadSize);
  if (!held->Reach(head.size())) return nullptr;
  head.resize(std::min(held->Size(), kBmpHeadSize));
  if (!held->Fetch(0, head)) return nullptr;
  if (const std::optional<BmpLayout> layout = PlainBmpLayout(head)) {
    if (layout->FileSize() > kLargest) return nullptr;
    SystemService& system = GetSystemService();
    const double row = std::floor(double(system.MouseY()) * system.PixelsPerPoint());
    // Off the picture, the pointer reads nothing: the whole picture is read, and checked.
    const bool inside = row >= 0 && row < layout->rows;
    const std::size_t needed = inside ? layout->RowAt(int(row)) + layout->stride : layout->FileSize();
    if (!held->Reach(needed) || held->Size() < needed) return nullptr;
    std::shared_ptr<PixelStore> pixels =
        PixelStore::Reuse(kept, layout->stride * std::size_t(layout->rows));
    if (!pixels) return nullptr;
    QImage image = ImageOver(pixels, *layout);
    auto rows = std::make_unique<HeldRows>(std::move(held), *layout, pixels->Data());
    return PictureFromRows(std::move(image), std::move(rows));
  }
  // Another kind of BMP (a palette, compression ...): the general reader takes it whole.
  if (!held->Finish()) return nullptr;
  std::vector<std::uint8_t> bytes(held->Size());
  if (!held->Fetch(0, bytes)) return nullptr;
  return PictureFromImage(Decode(bytes));
}

ClipboardService& GetClipboardService() { return Slot::Get(); }

void SetClipboardService(std::unique_ptr<ClipboardService> service) { Slot::Set(std::move(service)); }

}  // namespace fw
