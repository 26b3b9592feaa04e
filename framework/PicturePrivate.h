#pragma once
// The Qt side of a Picture, for framework code that paints pictures or takes them from Qt.
#include <QImage>

#include <memory>

#include "framework/Picture.h"

namespace fw {

// The rows of a picture whose pixels are elsewhere until they are first read (the clipboard's,
// which stay on the X server): it fills them into the picture's image when asked.
class RowSource {
 public:
  virtual ~RowSource() = default;
  // Makes the image's rows [from, to) hold their pixels.
  virtual void Fill(int from, int to) = 0;
};

struct PictureAccess {
  // The picture's image. Pictures that came from files with transparency are kept as
  // ARGB32_Premultiplied, the format QPainter draws fastest.
  static const QImage& Image(const Picture& picture);
  // A picture holding the image as it is (implicitly shared, not copied); nil for a null image.
  static Ref<Picture> FromImage(QImage image);
  // A picture over the image whose rows `rows` fills as they are read; nil for a null image.
  static Ref<Picture> FromRows(QImage image, std::unique_ptr<RowSource> rows);
};

inline const QImage& ImageOf(const Picture& picture) { return PictureAccess::Image(picture); }
inline Ref<Picture> PictureFromImage(QImage image) {
  return PictureAccess::FromImage(std::move(image));
}
inline Ref<Picture> PictureFromRows(QImage image, std::unique_ptr<RowSource> rows) {
  return PictureAccess::FromRows(std::move(image), std::move(rows));
}

}  // namespace fw
