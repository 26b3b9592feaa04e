#pragma once

#include <cstdint>
#include <string>

namespace fw {
struct PointerFeedRecord;
}

namespace capture {

// Publishes the pointer's position for the program that runs the captures, in the pointer feed
// that its start-up named (framework/PointerFeedRecord.h), while the screen cast tells where the
// pointer is.
class PointerFeedWriter {
public:
    // The place named in the environment (BRINDLEX_POINTER_FEED); none: nothing is written.
    static std::string placeFromEnvironment();

    // Opens or makes the feed (mode 0600, in a folder of the user's); one that cannot be made
    // is left out.
    explicit PointerFeedWriter(const std::string& path);
    ~PointerFeedWriter();
    PointerFeedWriter(const PointerFeedWriter&) = delete;
    PointerFeedWriter& operator=(const PointerFeedWriter&) = delete;

    // The pointer is at x, y in the X screen's pixels, as of now.
    void publish(std::int32_t x, std::int32_t y);
    // The position last published is still the pointer's, as of now.
    void vouch();
    // No longer vouched for: readers go back to their own way.
    void withdraw();

private:
    fw::PointerFeedRecord* record_ = nullptr;
};

}  // namespace capture
