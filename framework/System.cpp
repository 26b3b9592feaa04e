#include "framework/System.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include "framework/ServiceSlot.h"

namespace fw {

namespace {

using Slot = ServiceSlot<SystemService, DesktopSystemService>;

}  // namespace

Integer DesktopSystemService::MouseX() { return QCursor::pos().x(); }
Integer DesktopSystemService::MouseY() { return QCursor::pos().y(); }

double DesktopSystemService::PixelsPerPoint() {
  if (!qGuiApp) return 1.0;
  QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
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
