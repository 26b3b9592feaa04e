/*
 * Finds the XDG state folder and makes folders, each missing one with mode 0700.
 */
#include "capture/UserFolders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace capture {

namespace {

// Only absolute paths count (XDG base directories).
std::string absolute(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && value[0] == '/' ? std::string(value) : std::string();
}

}  // namespace

std::string stateFolder()
{
    std::string folder = absolute("XDG_STATE_HOME");
    if (folder.empty()) {
        const std::string home = absolute("HOME");
        if (!home.empty())
            folder = home + "/.local/state";
    }
    return folder;
}

bool makePrivateFolders(const std::string& folder)
{
    if (folder.empty())
        return false;
    struct stat info;
    if (stat(folder.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode);
    const std::size_t slash = folder.rfind('/');
    // Parents are made first, so "/a/b/c" with only /a present makes /a/b, then /a/b/c; a path
    // that exists but is not a folder fails.
    if (slash != std::string::npos && slash > 0 && !makePrivateFolders(folder.substr(0, slash)))
        return false;
    // EEXIST counts as success, for a folder made in the meantime.
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace capture
