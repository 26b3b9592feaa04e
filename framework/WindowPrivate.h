#pragma once
// The toolkit side of a window: a main window with the menu bar above a content widget whose
// coordinates are the window's coordinates.
#include <QMainWindow>
#include <QPointer>
#include <QWidget>

#include <memory>

#include "framework/Window.h"
#include "framework/WindowManagerLink.h"

namespace fw {

class ContentWidget;

struct WindowHost {
  QPointer<QMainWindow> main;
  QPointer<ContentWidget> content;
  std::unique_ptr<WindowManagerLink> manager;
  ~WindowHost() {
    manager.reset();
    delete main.data();
  }
};

QWidget* ContentOf(const Window& window);
QMainWindow* MainWidgetOf(const Window& window);
bool IsWindowContent(const QWidget* widget);

}  // namespace fw
