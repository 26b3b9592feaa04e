#include "capture/WarmOwner.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <utility>
#include <vector>

namespace capture {

WarmOwner::WarmOwner(Display* display, Listener listener, std::unique_ptr<ScreenSource> source)
    : owner_(display),
      source_(std::move(source)),
      listener_(std::move(listener)),
      defaultScreen_(DefaultScreen(display)),
      screens_(ScreenCount(display))
{
}

WarmOwner::~WarmOwner()
{
    stopListening(listener_);
    // A PNG may still be being made from a picture: stopped before the pictures go.
    for (const auto& picture : pictures_)
        if (picture)
            owner_.abandon(picture->bytes());
}

WarmOwner::Outcome WarmOwner::start()
{
    return capture(defaultScreen_);
}

WarmOwner::Outcome WarmOwner::capture(int screen)
{
    // The buffer on the clipboard now, unless a reader is still taking it or its PNG is being
    // made; then the other one, whose readers and PNG (two pictures behind) are given up.
    std::size_t slot = current_;
    if (pictures_[slot] && owner_.uses(pictures_[slot]->bytes())) {
        slot = 1 - current_;
        if (pictures_[slot])
            owner_.abandon(pictures_[slot]->bytes());
    }
    const auto started = std::chrono::steady_clock::now();
    switch (source_->grab(pictures_[slot], screen)) {
    case ScreenSource::Grab::NotYet:
        return Outcome::NotYet;
    case ScreenSource::Grab::Refused:
        return Outcome::Refused;
    case ScreenSource::Grab::Taken:
        break;
    }
    current_ = slot;
    if (!owner_.acquire(*pictures_[slot]))
        return Outcome::NotOwned;
    lastPictureMs_ = int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count());
    owned_ = true;
    return Outcome::Owned;
}

int WarmOwner::msUntilIdle() const
{
    const auto left = lastRequest_ + kIdle - std::chrono::steady_clock::now();
    return int(std::max<long>(0, std::chrono::ceil<std::chrono::milliseconds>(left).count()));
}

void WarmOwner::serve()
{
    for (;;) {
        owner_.dispatch();
        if (owner_.lost() || (!owned_ && (listener_.fd < 0 || msUntilIdle() == 0)))
            return;
        if (owner_.flushAndCheck())
            continue;
        const int listener = listener_.fd;
        pollfd p[3] = {{owner_.connection(), POLLIN, 0}, {owner_.pngNotifier(), POLLIN, 0}, {listener, POLLIN, 0}};
        int timeout = owner_.msToNextDeadline();
        if (!owned_) {  // it ends once idle: wake up then
            const int untilIdle = msUntilIdle();
            timeout = timeout < 0 ? untilIdle : std::min(timeout, untilIdle);
        }
        if (poll(p, listener >= 0 ? 3 : 2, timeout) < 0 && errno != EINTR)
            return;
        if (p[0].revents & (POLLERR | POLLHUP | POLLNVAL))
            return;  // the server has gone
        if (listener >= 0 && (p[2].revents & POLLIN))
            serveRequests();
    }
}

void WarmOwner::serveRequests()
{
    std::vector<Request> requests = takeRequests(listener_.fd, lastPictureMs_);
    // What the server sent before the requests comes first: a clipboard taken meanwhile means
    // they must go to a new owner. So must they once a new owner has taken our name over.
    owner_.dispatch();
    if (owner_.lost() || !stillNamed(listener_)) {
        refuseRequests(requests);
        stopListening(listener_);
        return;
    }
    if (requests.empty())
        return;
    lastRequest_ = std::chrono::steady_clock::now();
    // One picture answers all who asked for the first one's screen; the others ask again.
    const int asked = requests.front().screen;
    const auto others = std::stable_partition(requests.begin(), requests.end(),
                                              [&](const Request& r) { return r.screen == asked; });
    std::vector<Request> later(others, requests.end());
    requests.erase(others, requests.end());
    refuseRequests(later);
    Outcome outcome = Outcome::NotOwned;
    try {
        outcome = capture(asked < screens_ ? asked : defaultScreen_);
    } catch (const std::runtime_error&) {
    }
    if (outcome == Outcome::Owned) {
        answerRequests(requests);
        return;
    }
    if (outcome == Outcome::NotYet || outcome == Outcome::Refused) {
        answerNoPicture(requests);
        // Refused: later captures know it without us (see SharingRefusal).
        if (outcome == Outcome::Refused)
            stopListening(listener_);
        return;
    }
    // Closed unanswered, the clients start an owner of their own, which reports the trouble.
    refuseRequests(requests);
    stopListening(listener_);
}

}  // namespace capture
