#include "capture/WarmOwner.h"

#include "capture/OwnerSocket.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace capture {

WarmOwner::WarmOwner(Display* display, int listener, std::unique_ptr<ScreenSource> source)
    : owner_(display, "image/bmp"), source_(std::move(source)), listener_(listener)
{
}

WarmOwner::~WarmOwner()
{
    stopListening();
}

WarmOwner::Outcome WarmOwner::start()
{
    return capture();
}

WarmOwner::Outcome WarmOwner::capture()
{
    // The buffer on the clipboard now, unless a reader is still taking it; then the other one,
    // whose readers (two pictures behind) are given up.
    std::size_t slot = current_;
    if (pictures_[slot] && owner_.uses(pictures_[slot]->bytes())) {
        slot = 1 - current_;
        if (pictures_[slot])
            owner_.abandon(pictures_[slot]->bytes());
    }
    switch (source_->grab(pictures_[slot])) {
    case ScreenSource::Grab::NotYet:
        return Outcome::NotYet;
    case ScreenSource::Grab::Refused:
        return Outcome::Refused;
    case ScreenSource::Grab::Taken:
        break;
    }
    current_ = slot;
    if (!owner_.acquire(pictures_[slot]->bytes()))
        return Outcome::NotOwned;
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
        if (owner_.lost())
            stopListening();
        if (owner_.done() || (!owned_ && (listener_ < 0 || msUntilIdle() == 0)))
            return;
        if (owner_.flushAndCheck())
            continue;
        pollfd p[2] = {{owner_.connection(), POLLIN, 0}, {listener_, POLLIN, 0}};
        int timeout = owner_.msToNextDeadline();
        if (!owned_) {  // it ends once idle: wake up then
            const int untilIdle = msUntilIdle();
            timeout = timeout < 0 ? untilIdle : std::min(timeout, untilIdle);
        }
        if (poll(p, listener_ >= 0 ? 2 : 1, timeout) < 0 && errno != EINTR)
            return;
        if (p[0].revents & (POLLERR | POLLHUP | POLLNVAL))
            return;  // the server has gone
        if (listener_ >= 0 && (p[1].revents & POLLIN))
            serveRequests();
    }
}

void WarmOwner::serveRequests()
{
    // What the server sent before the request comes first: a clipboard taken meanwhile means
    // the request must go to a new owner.
    owner_.dispatch();
    if (owner_.lost()) {
        stopListening();
        return;
    }
    std::vector<int> clients = takeRequests(listener_);
    if (clients.empty())
        return;
    lastRequest_ = std::chrono::steady_clock::now();
    // One picture answers all who asked before it was taken.
    Outcome outcome = Outcome::NotOwned;
    try {
        outcome = capture();
    } catch (const std::runtime_error&) {
    }
    if (outcome == Outcome::Owned) {
        answerRequests(clients);
        return;
    }
    if (outcome == Outcome::NotYet || outcome == Outcome::Refused) {
        answerNoPicture(clients);
        // Refused: later captures know it without us (see SharingRefusal).
        if (outcome == Outcome::Refused)
            stopListening();
        return;
    }
    // Closed unanswered, the clients start an owner of their own, which reports the trouble.
    for (const int client : clients)
        close(client);
    stopListening();
}

void WarmOwner::stopListening()
{
    if (listener_ < 0)
        return;
    // Requests still waiting are refused with the socket: their clients start a new owner.
    close(listener_);
    listener_ = -1;
}

}  // namespace capture
