/*
 * Remembers the user's "no" in one small file that holds the caller's name and a newline, its
 * modification time marking the last call that kept it. record() writes the file; holds() reads it
 * back and, while the name matches and less than kPause has passed, touches it so the pause counts
 * from this call. Otherwise holds() deletes it. callerOf pairs the process id with its start time
 * read from /proc.
 */
#include "capture/SharingRefusal.h"

#include "capture/RuntimeFolder.h"
#include "capture/UserFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace capture {

std::string SharingRefusal::defaultPath()
{
    std::string folder = privateRuntimeFolder();
    // Without a private runtime folder, the state folder is used; with neither, the path is empty
    // and holds() and record() do nothing.
    if (folder.empty() && !stateFolder().empty())
        folder = stateFolder() + "/brindlex";
    return folder.empty() ? std::string() : folder + "/screencast-refused";
}

std::string SharingRefusal::callerOf(pid_t process)
{
    std::ifstream in("/proc/" + std::to_string(process) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fields after the command's name (in parentheses, and it may hold any character):
    // state is the 3rd field of the line, the start time the 22nd.
    const std::size_t end = stat.rfind(')');
    std::string started;
    if (end != std::string::npos) {
        std::istringstream fields(stat.substr(end + 1));
        // Each >> reads one field, counting from 3, the state just after ')', so started ends on
        // field 22, or on the last field read when the line is shorter; it stays empty when the
        // file cannot be read.
        for (int field = 3; field <= 22 && fields >> started; ++field) {
        }
    }
    return std::to_string(process) + ":" + started;
}

bool SharingRefusal::holds() const
{
    if (path_.empty())
        return false;
    const int fd = open(path_.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    char text[128];
    const ssize_t got = read(fd, text, sizeof text);
    struct stat info;
    bool holding = false;
    // The file must be exactly this caller's name and a newline, so another program's or an
    // earlier run's "no" never holds here.
    if (got > 0 && std::string(text, std::size_t(got)) == caller_ + "\n" && fstat(fd, &info) == 0) {
        timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        const auto since = std::chrono::seconds(now.tv_sec - info.st_mtim.tv_sec) +
                           std::chrono::nanoseconds(now.tv_nsec - info.st_mtim.tv_nsec);
        // A negative age, from the clock set back, does not hold; an age of 1.5 s holds, 2.0 s
        // does not.
        holding = since >= std::chrono::nanoseconds(0) && since < kPause;
    }
    if (holding)
        futimens(fd, nullptr);  // this call keeps it
    close(fd);
    // Only a file that was opened but no longer holds is removed.
    if (!holding)
        unlink(path_.c_str());
    return holding;
}

void SharingRefusal::record() const
{
    const std::size_t slash = path_.rfind('/');
    if (slash == std::string::npos || !makePrivateFolders(path_.substr(0, slash)))
        return;
    const int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    const std::string text = caller_ + "\n";
    if (write(fd, text.data(), text.size()) != ssize_t(text.size())) {
        // Unremembered, the next capture asks again: no worse than without this file.
    }
    close(fd);
}

}  // namespace capture
