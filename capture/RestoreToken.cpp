/*
 * Keeps the portal's restore token in one file. load reads once, at most kLongest + 2 bytes, drops
 * one trailing newline and keeps the text only when isToken accepts it. save writes the token and
 * a newline to a mkostemp file beside the target, syncs it and renames it over the target,
 * removing it when any step fails.
 */
#include "capture/RestoreToken.h"

#include "capture/UserFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

namespace capture {

namespace {

constexpr std::size_t kLongest = 512;

}  // namespace

std::string RestoreTokenFile::defaultPath()
{
    const std::string folder = stateFolder();
    // An empty path follows when there is no state folder; load and save then give nothing and
    // false.
    return folder.empty() ? std::string() : folder + "/brindlex/screencast-token";
}

bool RestoreTokenFile::isToken(const std::string& text)
{
    return !text.empty() && text.size() <= kLongest && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '_' || c == '.';
    });
}

std::string RestoreTokenFile::load() const
{
    if (path_.empty())
        return {};
    const int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return {};
    // Two more bytes than kLongest make a longer file fail isToken: 512 characters and a newline
    // pass, 513 and a newline do not.
    std::string text(kLongest + 2, '\0');
    const ssize_t got = read(fd, text.data(), text.size());
    close(fd);
    if (got <= 0)
        return {};
    text.resize(std::size_t(got));
    if (text.back() == '\n')
        text.pop_back();
    return isToken(text) ? text : std::string();
}

bool RestoreTokenFile::save(const std::string& token) const
{
    const std::size_t slash = path_.rfind('/');
    if (!isToken(token) || slash == std::string::npos || !makePrivateFolders(path_.substr(0, slash)))
        return false;
    std::string temporary = path_ + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);  // mode 0600
    if (fd < 0)
        return false;
    const std::string text = token + "\n";
    const bool written = write(fd, text.data(), text.size()) == ssize_t(text.size()) && fsync(fd) == 0;
    // The rename happens only after a full write, a sync and a clean close; otherwise the
    // temporary file is removed.
    if (close(fd) == 0 && written && rename(temporary.c_str(), path_.c_str()) == 0)
        return true;
    unlink(temporary.c_str());
    return false;
}

}  // namespace capture
