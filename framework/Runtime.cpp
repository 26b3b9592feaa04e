/*
 * Keeps the process-wide runtime state in one lazily built static, and carries the program through
 * start-up, the event loop and shut-down. The expected order is RuntimeInit, which sets the
 * platform, checks the display and creates the QApplication, then class registration,
 * RunFrameworkInitialization, RuntimeRun, RuntimePerformFinalizers and RuntimeExit. A failed
 * start-up is recorded in the state, and RuntimeRun then returns without entering the loop.
 * Exceptions thrown by handlers are caught by the installed helper, or by the default one, and
 * reported to stderr under the program name.
 */
#include "framework/Runtime.h"

#include <QApplication>
#include <QByteArray>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>

#include "framework/Application.h"
#include "framework/DisplayCheck.h"
#include "framework/DisplayLoss.h"
#include "framework/Sound.h"
#include "framework/Window.h"

namespace fw {

namespace {

struct RuntimeState {
  int argc = 0;
  char** argv = nullptr;
  // Used in messages when argv[0] is absent.
  std::string programName = "brindlex";
  std::unique_ptr<QApplication> qapp;
  ExceptionHelper helper = nullptr;
  double frameworkVersion = 0;
  std::set<std::string> classes;
  Ref<Application> app;
  std::vector<Ref<Window>> windows;
  std::vector<std::function<void()>> finalizers;
  bool running = false;
  bool startupFailed = false;
  int exitCode = 0;
};

// Built on first use, so any entry point may be called first without an order among statics.
RuntimeState& State() {
  static RuntimeState state;
  return state;
}

// "xcb" of "xcb:option=value", or of a fallback list "xcb;wayland".
QByteArray PlatformName(const QByteArray& setting) {
  // Example: both "xcb:option=value" and "xcb;wayland" give "xcb".
  return setting.split(';').first().split(':').first().trimmed();
}

void RegisterClasses(std::initializer_list<const char*> names) {
  for (const char* n : names) State().classes.insert(n);
}

}  // namespace

bool RuntimeInit(int argc, char** argv, char**, char**) {
  RuntimeState& s = State();
  s.argc = argc;
  s.argv = argv;
  if (argc > 0 && argv[0]) {
    std::string name = argv[0];
    // With no slash, find_last_of gives npos and npos + 1 wraps to 0, keeping the whole name;
    // "/usr/bin/app" gives "app".
    s.programName = name.substr(name.find_last_of('/') + 1);
  }
  // X11 whatever the session says (under Wayland through XWayland): the readouts read the X
  // screen and keyboard, and a platform that is not installed would abort. Only the headless
  // offscreen platform, which the tests run on, is kept.
  const QByteArray platform = PlatformName(qgetenv("QT_QPA_PLATFORM"));
  const bool offscreen = platform == "offscreen";
  if (!offscreen) {
    // Left untouched when it already names xcb, so any options after the colon survive.
    if (platform != "xcb") qputenv("QT_QPA_PLATFORM", "xcb");
    // An empty string means the display is usable; a failure returns before any QApplication
    // exists, and exit code 1 is set.
    std::string why = CheckXDisplay();
    if (!why.empty()) {
      std::fprintf(stderr, "%s: %s\n", s.programName.c_str(), why.c_str());
      s.exitCode = 1;
      s.startupFailed = true;
      return false;
    }
  }
  Sound::PrepareBackEnd();
  s.qapp = std::make_unique<QApplication>(s.argc, s.argv);
  // The watch needs the QApplication's X connection, so it is set up only after it and only off
  // the offscreen platform.
  if (!offscreen) ExitOnLostXDisplay(s.programName);
  return true;
}

void RuntimePerformInitializers(const std::vector<std::string>& programClasses) {
  // A set, so names registered twice are kept once.
  State().classes.insert(programClasses.begin(), programClasses.end());
  RegisterClasses({"Object", "Application", "Window", "Control", "RectControl", "Canvas", "Label",
                   "TextField", "CheckBox", "Slider", "RoundRectangle", "Rectangle", "GroupBox",
                   "ProgressBar", "ProgressWheel", "Timer", "MenuItem", "MenuBar", "QuitMenuItem",
                   "Delegate"});
}

void RuntimeAddFinalizer(std::function<void()> fn) { State().finalizers.push_back(std::move(fn)); }

void RuntimePerformFinalizers() {
  RuntimeState& s = State();
  // Runs the most recently added finaliser first; each one is popped before it runs, so a
  // finaliser that adds another has it run in this loop too.
  while (!s.finalizers.empty()) {
    auto fn = std::move(s.finalizers.back());
    s.finalizers.pop_back();
    RuntimeDispatch("a finaliser", fn);
  }
  // Windows and the application object are let go only after every finaliser has run.
  s.windows.clear();
  s.app = nullptr;
}

int RuntimeExit() {
  RuntimeState& s = State();
  // The display watch is stopped before the QApplication it watches is destroyed.
  StopWatchingQtXDisplay();
  s.qapp.reset();
  return s.exitCode;
}

std::exception_ptr CallFunctionWithExceptionHandling(const std::function<void()>& fn) {
  try {
    fn();
  } catch (...) {
    // The exception is returned rather than rethrown; nullptr means fn returned normally.
    return std::current_exception();
  }
  return nullptr;
}

void RuntimeSetExceptionHelper(ExceptionHelper helper) { State().helper = helper; }
void RuntimeRecordFrameworkVersion(double version) { State().frameworkVersion = version; }
double RuntimeFrameworkVersion() { return State().frameworkVersion; }

void RuntimeInitExternalClasses() {
  RegisterClasses({"RuntimeException", "NilObjectException", "IllegalCastException",
                   "OutOfBoundsException", "UnsupportedOperationException",
                   "InvalidArgumentException", "Picture", "RGBSurface", "Sound", "FolderItem",
                   "Clipboard"});
}

void InitPluginEntrypoints() { RegisterClasses({"UpDownArrows", "Shell"}); }

bool RuntimeClassKnown(const std::string& name) { return State().classes.count(name) > 0; }

void RuntimeRegisterAppObject(const Ref<Application>& app) { State().app = app; }
Ref<Application> RuntimeApp() { return State().app; }

void RunFrameworkInitialization(void (*lateStartup)()) {
  // No QApplication means RuntimeInit failed or was never called.
  if (!State().qapp) throw UnsupportedOperationException("the runtime is not initialised");
  lateStartup();
}

void RuntimeRun() {
  RuntimeState& s = State();
  if (s.startupFailed || !s.qapp) return;
  s.running = true;
  // Blocks until RuntimeQuit ends the loop.
  QApplication::exec();
  s.running = false;
}

void RuntimeQuit() { QCoreApplication::quit(); }
bool RuntimeRunning() { return State().running; }

namespace {

void Report(std::exception_ptr e, const std::string& where) {
  std::string line = State().programName + ": unhandled " + DescribeException(e);
  // UnhandledException passes an empty place, so its line has no " in " part.
  if (!where.empty()) line += " in " + where;
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

}  // namespace

void UnhandledException(std::exception_ptr e) {
  Report(e, {});
  // An exception that reaches the start-up road stops the program: that must not look like success.
  State().startupFailed = true;
  State().exitCode = 1;
}

void RuntimeDispatch(const std::string& where, const std::function<void()>& handler) {
  // Without an installed helper, handlers run under CallFunctionWithExceptionHandling.
  ExceptionHelper helper = State().helper ? State().helper : CallFunctionWithExceptionHandling;
  if (std::exception_ptr e = helper(handler)) Report(e, where);
}

void RuntimeAddWindow(const Ref<Window>& window) { State().windows.push_back(window); }
const std::vector<Ref<Window>>& RuntimeWindows() { return State().windows; }

Ref<Window> GetImplicitWindow(const std::string& className) {
  // The first window of that class in the order added; nullptr when there is none.
  for (const auto& w : State().windows)
    if (w->ClassName() == className) return w;
  return nullptr;
}

}  // namespace fw
