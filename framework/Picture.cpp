/*
 * Keeps each picture as a QImage, optionally paired with a RowSource that fills the image's rows
 * only when they are first read. RGBSurface reads single pixels: it fills just that pixel's row,
 * then turns premultiplied values back into plain ARGB. PictureAccess gives framework code the
 * whole image, filling every row first, and builds pictures from images that are already made.
 */
#include "framework/Picture.h"

#include <QImageReader>
#include <QString>

#include "framework/Bundle.h"
#include "framework/FolderItem.h"
#include "framework/PicturePrivate.h"

namespace fw {

namespace {
constexpr Integer kMaxSide = 32767;  // QImage's own limit per side
}

struct Picture::Impl {
  QImage image;
  std::unique_ptr<RowSource> rows;  // none: every row is in the image already
};

Picture::Picture(Integer width, Integer height) : impl_(std::make_unique<Impl>()) {
  // Checked before building the QImage so that a bad size gives a message naming both sides.
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
    throw InvalidArgumentException("a picture of " + std::to_string(width) + " by " +
                                   std::to_string(height) + " pixels cannot be made");
  }
  impl_->image = QImage(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
  // Sizes that passed the check can still fail here, so a null image means the allocation failed.
  if (impl_->image.isNull()) {
    throw InvalidArgumentException("no memory for a picture of " + std::to_string(width) +
                                   " by " + std::to_string(height) + " pixels");
  }
  // A newly built QImage's pixels are uninitialised, so the fill is what makes the picture
  // transparent.
  impl_->image.fill(Qt::transparent);
}

Picture::~Picture() = default;

Integer Picture::Width() const { return impl_->image.width(); }
Integer Picture::Height() const { return impl_->image.height(); }

Ref<RGBSurface> Picture::RGBSurface() {
  return RuntimeNewObject<fw::RGBSurface>(RefTo(this));
}

Ref<Picture> Picture::Open(const Ref<FolderItem>& file) {
  const std::string& path = file->NativePath();
  if (!file->IsRegularFile()) return nullptr;
  QImageReader reader(QString::fromStdString(path));
  QImage image = reader.read();
  if (image.isNull()) return nullptr;
  // Only images with alpha are converted; opaque ones keep the format they were decoded in.
  if (image.hasAlphaChannel() && image.format() != QImage::Format_ARGB32_Premultiplied) {
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
  }
  return PictureAccess::FromImage(std::move(image));
}

Ref<Picture> Picture::OpenFromApp(const std::string& name) {
  return GetBundleService().OpenPicture(name);
}

const QImage& PictureAccess::Image(const Picture& picture) {
  Picture::Impl& impl = *picture.impl_;
  // Fills every row before handing out the image, so a caller that paints or copies it sees all
  // the pixels, at the cost of fetching them all.
  if (impl.rows) impl.rows->Fill(0, impl.image.height());
  return impl.image;
}

Ref<Picture> PictureAccess::FromImage(QImage image) {
  if (image.isNull()) return nullptr;
  // The 1 by 1 picture only gets the Impl in place; its image is replaced on the next line.
  auto picture = RuntimeNewObject<Picture>(1, 1);
  picture->impl_->image = std::move(image);
  return picture;
}

Ref<Picture> PictureAccess::FromRows(QImage image, std::unique_ptr<RowSource> rows) {
  Ref<Picture> picture = FromImage(std::move(image));
  // When the image is null no picture is made, and `rows` is destroyed with the argument.
  if (picture) picture->impl_->rows = std::move(rows);
  return picture;
}

RGBSurface::RGBSurface(Ref<Picture> picture) : picture_(std::move(picture)) {
  if (!picture_) throw NilObjectException("an RGBSurface needs a picture");
}

void RGBSurface::CheckBounds(Integer x, Integer y) const {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) {
    throw OutOfBoundsException("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                               ") is outside the " + std::to_string(Width()) + " by " +
                               std::to_string(Height()) + " picture");
  }
}

std::uint32_t RGBSurface::Read(Integer x, Integer y) const {
  CheckBounds(x, y);
  const Picture::Impl& impl = *picture_->impl_;
  // Fills only row y, so reading a few pixels does not pull in the whole picture.
  if (impl.rows) impl.rows->Fill(int(y), int(y) + 1);
  const QImage& image = impl.image;
  const QRgb value = image.pixel(int(x), int(y));
  // pixel() gives premultiplied values for premultiplied formats.
  return image.pixelFormat().premultiplied() == QPixelFormat::Premultiplied
             ? qUnpremultiply(value)
             : value;
}

// The mask drops the alpha byte: a fully transparent pixel unpremultiplies to 0 and reads as
// 000000.
Color RGBSurface::Pixel(Integer x, Integer y) const { return Color(Read(x, y) & 0xFFFFFFu); }

Integer RGBSurface::Alpha(Integer x, Integer y) const { return qAlpha(Read(x, y)); }

}  // namespace fw
