/*
 * Makes PNGs of BMP pictures on one background thread, started by the first want(), each picture
 * known by the address of its bytes. want() queues an entry holding a pointer to the picture, so
 * the picture must outlive its entry until letGo(). work() takes the first entry still Wanted,
 * encodes it with the mutex released, then marks it Made or Failed and reports it. A report adds
 * the key to finished_ and bumps the eventfd, so the owner can poll notifier_ and then call
 * finished(). letGo() stops any encoding in progress, waits for it, and keeps up to two emptied
 * buffers for later pictures.
 */
#include "capture/PngMaker.h"

#include "capture/PngEncoder.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace capture {

namespace {

// Buffers kept from pictures let go: one for each of the two pictures an owner holds.
constexpr std::size_t kSpare = 2;

}  // namespace

PngMaker::PngMaker() : notifier_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    if (notifier_ < 0)
        throw std::runtime_error("cannot make an event descriptor");
}

PngMaker::~PngMaker()
{
    {
        std::lock_guard lock(mutex_);
        // Each entry's stop makes writePng give up before its next row, and quit_ makes work()
        // return the next time it checks for work.
        quit_ = true;
        for (const auto& entry : entries_)
            entry->stop = true;
    }
    wanted_.notify_all();
    if (thread_.joinable())
        thread_.join();
    close(notifier_);
}

void PngMaker::want(const BmpFile& picture)
{
    const unsigned char* key = picture.bytes().data();
    std::lock_guard lock(mutex_);
    // A second want() of the same bytes is ignored while the first entry lives, whatever its
    // state.
    if (find(key))
        return;
    auto entry = std::make_unique<Entry>();
    entry->key = key;
    entry->picture = &picture;
    if (!spare_.empty()) {
        // A reused buffer keeps its capacity, so writePng's reserve may not need to allocate.
        entry->png = std::move(spare_.back());
        spare_.pop_back();
    }
    entries_.push_back(std::move(entry));
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread(&PngMaker::work, this);
        } catch (const std::system_error&) {
            // No thread to make it with: those who asked are told there is none.
            entries_.back()->state = State::Failed;
            report(key);
            return;
        }
    }
    wanted_.notify_one();
}

PngMaker::State PngMaker::state(const unsigned char* picture) const
{
    std::lock_guard lock(mutex_);
    const Entry* entry = find(picture);
    return entry ? entry->state : State::Absent;
}

std::span<const unsigned char> PngMaker::png(const unsigned char* picture) const
{
    std::lock_guard lock(mutex_);
    const Entry* entry = find(picture);
    if (!entry || entry->state != State::Made)
        return {};
    return entry->png;
}

void PngMaker::letGo(const unsigned char* picture)
{
    std::unique_lock lock(mutex_);
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const auto& entry) { return entry->key == picture; });
    if (found == entries_.end())
        return;
    Entry& entry = **found;
    if (entry.making) {
        entry.stop = true;
        // Waiting releases the mutex, which lets work() finish writePng and clear making.
        letGo_.wait(lock, [&] { return !entry.making; });
    }
    // Without this, finished() could hand back a key whose entry is gone.
    std::erase(finished_, picture);
    if (spare_.size() < kSpare) {
        entry.png.clear();
        spare_.push_back(std::move(entry.png));
    }
    // Only this thread adds or removes entries: `found` still points at it.
    entries_.erase(found);
}

std::vector<const unsigned char*> PngMaker::finished()
{
    std::uint64_t count;
    // The read resets the counter to zero, so notifier_ stays unreadable until the next report.
    if (read(notifier_, &count, sizeof count) < 0) {
        // Nothing was reported since the last call (EAGAIN).
    }
    std::lock_guard lock(mutex_);
    return std::exchange(finished_, {});
}

std::vector<const unsigned char*> PngMaker::pictures() const
{
    std::lock_guard lock(mutex_);
    std::vector<const unsigned char*> keys;
    for (const auto& entry : entries_)
        keys.push_back(entry->key);
    return keys;
}

void PngMaker::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        Entry* next = nullptr;
        wanted_.wait(lock, [&] {
            const auto found = std::find_if(entries_.begin(), entries_.end(), [](const auto& entry) {
                return entry->state == State::Wanted && !entry->making;
            });
            next = found == entries_.end() ? nullptr : found->get();
            return quit_ || next;
        });
        if (quit_)
            return;
        next->making = true;
        // The entry cannot be erased meanwhile: letGo() waits while making is set.
        lock.unlock();
        const PngOutcome outcome = writePng(*next->picture, next->png, next->stop);
        lock.lock();
        next->making = false;
        // letGo() may wait for it, also when it was asked to stop too late to stop.
        letGo_.notify_all();
        if (outcome == PngOutcome::Stopped) {
            next->state = State::Absent;  // letGo() removes it
            continue;
        }
        next->state = outcome == PngOutcome::Written ? State::Made : State::Failed;
        report(next->key);
    }
}

PngMaker::Entry* PngMaker::find(const unsigned char* picture) const
{
    for (const auto& entry : entries_)
        if (entry->key == picture)
            return entry.get();
    return nullptr;
}

void PngMaker::report(const unsigned char* picture)
{
    finished_.push_back(picture);
    // Each report adds one to the counter, which makes notifier_ readable.
    const std::uint64_t one = 1;
    if (write(notifier_, &one, sizeof one) < 0) {
        // The counter is full, so the owner is woken already.
    }
}

}  // namespace capture
