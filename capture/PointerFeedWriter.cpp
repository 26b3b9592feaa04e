/*
 * Maps a one-record file shared with a reader and writes the pointer's position and a time stamp
 * into it, each as a whole 64-bit release store. The constructor leaves record_ null when any step
 * fails, and every other method then does nothing. publish stores the position and then stamps it,
 * vouch renews only the stamp, and withdraw zeroes it, which the destructor does before unmapping.
 */
#include "capture/PointerFeedWriter.h"

#include "capture/UserFolders.h"
#include "framework/PointerFeedRecord.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace capture {

namespace {

void store(std::uint64_t& field, std::uint64_t value)
{
    // Release ordering: a reader that loads stampNs with acquire ordering also sees the position
    // stored before it.
    std::atomic_ref<std::uint64_t>(field).store(value, std::memory_order_release);
}

}  // namespace

std::string PointerFeedWriter::placeFromEnvironment()
{
    const char* place = std::getenv("BRINDLEX_POINTER_FEED");
    // Only an absolute path counts; an unset or relative value gives the empty string.
    return place && place[0] == '/' ? std::string(place) : std::string();
}

PointerFeedWriter::PointerFeedWriter(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || !makePrivateFolders(path.substr(0, slash)))
        return;
    // The same file for every writer, never made anew: a reader keeps it mapped.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    struct stat info;
    // The file must be a regular file of the effective user. A short one is grown to one record; a
    // longer one is kept, since only its first record is mapped.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
        (info.st_size >= off_t(sizeof(fw::PointerFeedRecord)) || ftruncate(fd, sizeof(fw::PointerFeedRecord)) == 0)) {
        void* memory = mmap(nullptr, sizeof(fw::PointerFeedRecord), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (memory != MAP_FAILED) {
            record_ = static_cast<fw::PointerFeedRecord*>(memory);
            store(record_->magic, fw::PointerFeedRecord::kMagic);
        }
    }
    // The shared mapping outlives the descriptor, so it is closed on every path.
    close(fd);
}

PointerFeedWriter::~PointerFeedWriter()
{
    if (!record_)
        return;
    // The stamp is zeroed before unmapping, so a reader stops trusting the last position.
    withdraw();
    munmap(record_, sizeof(fw::PointerFeedRecord));
}

void PointerFeedWriter::publish(std::int32_t x, std::int32_t y)
{
    if (!record_)
        return;
    store(record_->position, fw::PointerFeedRecord::Pack(x, y));
    vouch();
}

void PointerFeedWriter::vouch()
{
    if (record_)
        store(record_->stampNs, fw::PointerFeedRecord::NowNs());
}

void PointerFeedWriter::withdraw()
{
    if (record_)
        store(record_->stampNs, 0);
}

}  // namespace capture
