// What the framework makes of a window manager's answers: which reports show a position request
// refused, and when a window asks for its own size back.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "framework/WindowManagerRules.h"

namespace {

using fw::MoveAnswers;
using fw::SizeGuard;
using fw::WmPoint;
using fw::WmSize;

// One step of a conversation with a manager: a request sent, or a report of the window's place
// and whether it shows a request refused.
struct Step {
  enum { kAsk, kReport } kind;
  WmPoint at;
  bool refused = false;
};
Step Ask(long long x, long long y) { return {Step::kAsk, {x, y}}; }
Step Report(long long x, long long y, bool refused = false) {
  return {Step::kReport, {x, y}, refused};
}

struct Conversation {
  std::string name;
  std::vector<Step> steps;
};
void PrintTo(const Conversation& c, std::ostream* out) { *out << c.name; }

class Answers : public ::testing::TestWithParam<Conversation> {};

TEST_P(Answers, RefusalsAreSeenWhereTheyHappen) {
  MoveAnswers answers;
  int i = 0;
  for (const Step& step : GetParam().steps) {
    SCOPED_TRACE("step " + std::to_string(i++));
    if (step.kind == Step::kAsk)
      answers.Asked(step.at);
    else
      EXPECT_EQ(answers.Refused(step.at), step.refused) << step.at.x << "," << step.at.y;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Managers, Answers,
    ::testing::Values(
        // openbox, xfwm4, i3, fluxbox: each request honoured and reported once, off the screen too.
        Conversation{"HonouredOnce",
                     {Ask(10, 50), Report(10, 50), Ask(-20, 70), Report(-20, 70), Ask(-260, 230),
                      Report(-260, 230)}},
        // KWin and Mutter report some requests twice over.
        Conversation{"HonouredTwice",
                     {Ask(10, 50), Report(10, 50), Report(10, 50), Ask(-20, 70), Report(-20, 70),
                      Report(-20, 70)}},
        // Requests sent before the first answer, which may leave out those in between.
        Conversation{"AnswersThatSkip",
                     {Ask(10, 50), Ask(0, 60), Ask(-20, 70), Report(10, 50), Report(-20, 70)}},
        // Mutter and Marco keep the window on the screen.
        Conversation{"Clamped", {Ask(10, 50), Report(10, 50), Ask(-20, 70), Report(0, 81, true)}},
        Conversation{
            "ClampedAndReportedTwice",
            {Ask(-20, 70), Report(0, 81, true), Report(0, 81), Ask(-40, 90), Report(0, 81, true)}},
        // Held at the very place the last request went: the next report there is a refusal.
        Conversation{"ClampedWhereTheLastOneWent",
                     {Ask(0, 81), Report(0, 81), Ask(-1, 81), Report(0, 81), Ask(-2, 81),
                      Report(0, 81, true)}},
        Conversation{"ClampedWhereTheLastOneWentReportedTwice",
                     {Ask(0, 81), Report(0, 81), Report(0, 81), Ask(-1, 81), Report(0, 81, true)}},
        // sway leaves the window where it is.
        Conversation{"Ignored",
                     {Report(300, 200), Ask(250, 230), Report(300, 200), Ask(200, 260),
                      Report(300, 200, true)}},
        // The manager moving the window itself (a drag it holds, its placement) refuses nothing.
        Conversation{"TheManagersOwnMoves",
                     {Report(100, 100), Report(90, 110), Report(-400, 300), Report(-400, 300),
                      Report(-400, 300)}},
        // After a refusal the requests before it are settled: a late answer is a new report.
        Conversation{"AfterARefusal",
                     {Ask(-20, 70), Report(0, 81, true), Ask(50, 60), Report(50, 60)}}),
    [](const auto& info) { return info.param.name; });

TEST(SizeGuard, AsksBackOnceForEachOtherSize) {
  const WmSize own{1400, 999};
  const struct {
    WmSize reported;
    bool asks;
  } steps[] = {
      {{1400, 999}, false},  // as it should be
      {{800, 600}, true},    // another client's resize, passed on by the manager
      {{800, 600}, false},   // the manager insists: no quarrel
      {{1920, 1080}, true},  // full screen
      {{1400, 999}, false},  // back
      {{800, 600}, true},    // the same size as before is asked back again
      {{800, 600}, false},
  };
  SizeGuard guard;
  int i = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE(i++);
    EXPECT_EQ(guard.AskBack(own, step.reported), step.asks);
  }
}

TEST(SizeGuard, FollowsTheWindowsOwnSize) {
  SizeGuard guard;
  EXPECT_TRUE(guard.AskBack({1400, 999}, {1400, 980}));
  // The window's own size became the reported one: nothing to ask.
  EXPECT_FALSE(guard.AskBack({1400, 980}, {1400, 980}));
}

}  // namespace
