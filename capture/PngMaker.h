#pragma once

#include "capture/BmpFile.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace capture {

// Makes the PNG of a picture on a thread of its own, once, when first wanted, and keeps it until
// the picture is let go; so the clipboard's owner goes on serving while it is made. A picture is
// named by its BMP bytes' address; its bytes must stay as they are while busy() says so.
class PngMaker {
public:
    enum class State { Absent, Wanted, Made, Failed };

    PngMaker();
    ~PngMaker();
    PngMaker(const PngMaker&) = delete;
    PngMaker& operator=(const PngMaker&) = delete;

    // Has the PNG made unless it is made, being made, or failed.
    void want(const BmpFile& picture);
    State state(const unsigned char* picture) const;
    // Waiting for the thread or being made: the thread reads the picture.
    bool busy(const unsigned char* picture) const { return state(picture) == State::Wanted; }
    // The PNG once made; it stays as it is until the picture is let go.
    std::span<const unsigned char> png(const unsigned char* picture) const;
    // Forgets the picture's PNG; stops making it first, waiting for the thread to let go of it
    // (a row at most).
    void letGo(const unsigned char* picture);
    // The pictures the thread has finished (Made or Failed) since the last call. notifier() is
    // readable while there may be some.
    std::vector<const unsigned char*> finished();
    int notifier() const { return notifier_; }
    // The pictures whose PNG is kept or wanted.
    std::vector<const unsigned char*> pictures() const;

private:
    struct Entry {
        const unsigned char* key;
        const BmpFile* picture;
        State state = State::Wanted;
        bool making = false;  // the thread has it
        std::atomic<bool> stop{false};
        std::vector<unsigned char> png;
    };

    void work();
    Entry* find(const unsigned char* picture) const;
    void report(const unsigned char* picture);

    mutable std::mutex mutex_;
    std::condition_variable wanted_;  // the thread waits here for work
    std::condition_variable letGo_;   // letGo() waits here for the thread to stop
    std::vector<std::unique_ptr<Entry>> entries_;
    // Buffers of pictures let go, for the next: their pages are already the process's.
    std::vector<std::vector<unsigned char>> spare_;
    std::vector<const unsigned char*> finished_;
    bool quit_ = false;
    int notifier_;
    std::thread thread_;
};

}  // namespace capture
