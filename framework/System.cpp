#include "framework/System.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

#include "framework/PointerFeed.h"
#include "framework/ServiceSlot.h"

namespace fw {

namespace {

using Slot = ServiceSlot<SystemService, DesktopSystemService>;

std::unique_ptr<PointerFeed>& Feed() {
  static std::unique_ptr<PointerFeed> feed;
  return feed;
}

// The X screen's pixels in the toolkit's points, as the toolkit maps its own cursor position:
// each screen keeps its top-left and is scaled from there. A pixel is in the point that holds it.
QPoint FromPixels(QPoint pixels) {
  if (!qGuiApp) return pixels;
  for (QScreen* screen : QGuiApplication::screens()) {
    const QRect points = screen->geometry();
    const qreal ratio = screen->devicePixelRatio();
    if (!QRect(points.topLeft(), points.size() * ratio).contains(pixels)) continue;
    const QPoint offset = pixels - points.topLeft();
    return points.topLeft() + QPoint(int(std::floor(offset.x() / ratio)), int(std::floor(offset.y() / ratio)));
  }
  return pixels;
}

QPoint Pointer() {
  if (const auto& feed = Feed())
    if (const auto pixels = feed->Read()) return FromPixels(QPoint(pixels->first, pixels->second));
  return QCursor::pos();
}

}  // namespace

void UsePointerFeed(const std::string& path) {
  Feed() = path.empty() ? nullptr : std::make_unique<PointerFeed>(path);
}

Integer DesktopSystemService::MouseX() { return Pointer().x(); }
Integer DesktopSystemService::MouseY() { return Pointer().y(); }

double DesktopSystemService::PixelsPerPoint() {
  if (!qGuiApp) return 1.0;
  QScreen* screen = QGuiApplication::screenAt(Pointer());
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->devicePixelRatio() : 1.0;
}

// The runtime runs no threads of its own that wait for a turn, so there is nobody to yield to.
// The system's sched_yield would only hand the core to other programs: on a busy machine a whole
// time slice, up to 128 times a tick of the readouts.
void DesktopSystemService::BackgroundTask() {}

SystemService& GetSystemService() { return Slot::Get(); }

void SetSystemService(std::unique_ptr<SystemService> service) { Slot::Set(std::move(service)); }

}  // namespace fw
