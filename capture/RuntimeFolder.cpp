#include "capture/RuntimeFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace capture {

namespace {

bool isPrivateFolder(const struct stat& s)
{
    return S_ISDIR(s.st_mode) && s.st_uid == getuid() && (s.st_mode & 077) == 0;
}

}  // namespace

std::string privateRuntimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || runtime[0] != '/')
        return {};
    struct stat s;
    if (stat(runtime, &s) != 0 || !isPrivateFolder(s))
        return {};
    const std::string folder = std::string(runtime) + "/brindlex";
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    // lstat: a link there, even to a folder of ours, is not ours to trust.
    if (lstat(folder.c_str(), &s) != 0 || !isPrivateFolder(s))
        return {};
    return folder;
}

}  // namespace capture
