#include "capture/OwnerSocket.h"

#include "capture/DisplayName.h"
#include "capture/RuntimeFolder.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <functional>

namespace capture {

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kHeard = 'h';
constexpr char kOwned = 'y';
constexpr char kNoPicture = 'n';
// A client sends its request as soon as it has connected; one that has not by then is refused
// rather than let hold up the clipboard's readers.
constexpr std::chrono::milliseconds kRequestWait{20};

constexpr std::size_t kAddressRoom = sizeof(sockaddr_un::sun_path) - 1;
// Room left in a file's address for the suffix of the name it is first bound under.
constexpr std::size_t kTakeOverSuffix = 12;

std::string takeOverPath(const std::string& path)
{
    return path + "." + std::to_string(getpid());
}

// A file's address is its path; an abstract one is a leading NUL, then the name, no terminator.
socklen_t addressOf(const std::string& path, const std::string& name, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    if (!path.empty()) {
        const std::size_t length = std::min(path.size(), kAddressRoom);
        std::memcpy(address.sun_path, path.data(), length);
        return socklen_t(offsetof(sockaddr_un, sun_path) + length + 1);
    }
    const std::size_t length = std::min(name.size(), kAddressRoom - 1);
    std::memcpy(address.sun_path + 1, name.data(), length);
    return socklen_t(offsetof(sockaddr_un, sun_path) + 1 + length);
}

// Waits for the byte `expected` until the deadline: 1 when it came (2 when `alternative` came
// instead), 0 when the time ran out, -1 when the connection was closed or something else came.
int awaitByte(int fd, char expected, Clock::time_point deadline, char alternative = 0)
{
    for (;;) {
        char byte;
        const ssize_t got = recv(fd, &byte, 1, MSG_DONTWAIT);
        if (got == 1)
            return byte == expected ? 1 : alternative && byte == alternative ? 2 : -1;
        if (got == 0 || (errno != EAGAIN && errno != EINTR))
            return -1;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return 0;
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, int(left));
    }
}

// The byte after kHeard: the last picture's time in tens of milliseconds, 0 when the byte did not
// come in time.
int awaitTens(int fd, Clock::time_point deadline)
{
    for (;;) {
        unsigned char byte;
        const ssize_t got = recv(fd, &byte, 1, MSG_DONTWAIT);
        if (got == 1)
            return byte;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (got == 0 || (errno != EAGAIN && errno != EINTR) || left <= 0)
            return 0;
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, int(left));
    }
}

Listener bound(int fd, const std::string& path)
{
    Listener listener;
    listener.fd = fd;
    listener.path = path;
    struct stat s;
    if (!path.empty() && stat(path.c_str(), &s) == 0) {
        listener.device = s.st_dev;
        listener.inode = s.st_ino;
    }
    return listener;
}

// A socket listening at the address, or -1 with errno set.
int bindAndListen(const std::string& path, const std::string& name)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    sockaddr_un address;
    const socklen_t length = addressOf(path, name, address);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, 64) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// The server's name as it may go into an address with `room` bytes left, else its hash.
std::string shortened(const std::string& server, std::size_t room)
{
    if (server.size() <= room && server.find('/') == std::string::npos)
        return server;
    return "#" + std::to_string(std::hash<std::string>()(server));
}

}  // namespace

OwnerAddress ownerAddress(const std::string& display)
{
    const std::string server = parseDisplayName(display).server;
    if (const std::string folder = privateRuntimeFolder(); !folder.empty()) {
        const std::string prefix = folder + "/screencapture-";
        const std::size_t room = kAddressRoom - kTakeOverSuffix;
        if (prefix.size() < room) {
            const std::string path = prefix + shortened(server, room - prefix.size());
            if (path.size() <= room)
                return {path, {}};
        }
    }
    // An abstract address holds 107 bytes.
    return {{}, "brindlex-screencapture/" + std::to_string(getuid()) + "/" + shortened(server, 64)};
}

int ownedWithinMs(int lastPictureMs)
{
    return std::clamp(2 * lastPictureMs + 50, kOwnedMs, kLongestOwnedMs);
}

OwnerAnswer askOwner(const OwnerAddress& address, int screen)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return OwnerAnswer::Absent;
    sockaddr_un socketAddress;
    const socklen_t length = addressOf(address.path, address.name, socketAddress);
    OwnerAnswer answer;
    // A unix socket connects at once or not at all: EAGAIN when the owner's queue is full.
    if (connect(fd, reinterpret_cast<sockaddr*>(&socketAddress), length) != 0) {
        if (errno == EAGAIN)
            answer = OwnerAnswer::Silent;
        else if (address.path.empty() || errno == ENOENT)
            answer = OwnerAnswer::Absent;
        else
            answer = OwnerAnswer::Stale;  // refused, or not a socket: to be replaced
    } else if (!peerIsUser(fd, getuid())) {
        answer = OwnerAnswer::Stranger;
    } else {
        const unsigned char request = static_cast<unsigned char>(std::clamp(screen, 0, 255));
        answer = OwnerAnswer::Closed;
        if (send(fd, &request, 1, MSG_NOSIGNAL) == 1) {
            const auto heardBy = Clock::now() + std::chrono::milliseconds(kAnswerMs);
            int got = awaitByte(fd, kHeard, heardBy);
            if (got > 0) {
                const int within = ownedWithinMs(awaitTens(fd, heardBy) * 10);
                got = awaitByte(fd, kOwned, Clock::now() + std::chrono::milliseconds(within), kNoPicture);
            }
            if (got > 0)
                answer = got == 1 ? OwnerAnswer::Done : OwnerAnswer::NoPicture;
            else if (got == 0)
                answer = OwnerAnswer::Silent;
        }
    }
    close(fd);
    return answer;
}

Listener listenAs(const OwnerAddress& address)
{
    const int fd = bindAndListen(address.path, address.name);
    return fd < 0 ? Listener{} : bound(fd, address.path);
}

Listener listenInstead(const OwnerAddress& address)
{
    if (address.path.empty()) {
        errno = EADDRINUSE;
        return {};
    }
    const std::string fresh = takeOverPath(address.path);
    unlink(fresh.c_str());  // left by a process of the same number that was killed here
    const int fd = bindAndListen(fresh, {});
    if (fd < 0)
        return {};
    Listener listener = bound(fd, fresh);
    if (rename(fresh.c_str(), address.path.c_str()) != 0) {
        const int error = errno;
        unlink(fresh.c_str());
        close(fd);
        errno = error;
        return {};
    }
    listener.path = address.path;
    return listener;
}

bool stillNamed(const Listener& listener)
{
    if (listener.path.empty())
        return listener.fd >= 0;  // nobody can take an abstract name from its holder
    struct stat s;
    return stat(listener.path.c_str(), &s) == 0 && s.st_dev == listener.device && s.st_ino == listener.inode;
}

void stopListening(Listener& listener)
{
    if (listener.fd < 0)
        return;
    // Before the socket closes: its file cannot have been replaced by one with the same number.
    if (!listener.path.empty() && stillNamed(listener))
        unlink(listener.path.c_str());
    // Requests still waiting are refused with the socket: their clients ask again.
    close(listener.fd);
    listener.fd = -1;
}

bool peerIsUser(int socket, uid_t user)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && size == sizeof credentials &&
           credentials.uid == user;
}

std::vector<Request> takeRequests(int listener, int lastPictureMs)
{
    const char heard[2] = {kHeard, char(std::clamp((lastPictureMs + 9) / 10, 0, 255))};
    std::vector<pollfd> waiting;
    for (;;) {
        const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            break;  // none waiting (EAGAIN), or no room for more now
        }
        if (peerIsUser(client, getuid()))
            waiting.push_back({client, POLLIN, 0});
        else
            close(client);
    }

    std::vector<Request> requests;
    const auto deadline = Clock::now() + kRequestWait;
    while (!waiting.empty()) {
        std::erase_if(waiting, [&](const pollfd& p) {
            unsigned char screen;
            const ssize_t got = recv(p.fd, &screen, 1, MSG_DONTWAIT);
            if (got < 0 && (errno == EAGAIN || errno == EINTR))
                return false;
            if (got == 1 && send(p.fd, heard, 2, MSG_NOSIGNAL | MSG_DONTWAIT) == 2)
                requests.push_back({p.fd, screen});
            else
                close(p.fd);  // gone, or said nothing
            return true;
        });
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (waiting.empty() || left <= 0)
            break;
        poll(waiting.data(), waiting.size(), int(left));
    }
    for (const pollfd& p : waiting)
        close(p.fd);
    return requests;
}

namespace {

void answerWith(std::vector<Request>& requests, char answer)
{
    for (const Request& request : requests) {
        // A client that has gone is no concern of ours.
        if (send(request.client, &answer, 1, MSG_NOSIGNAL | MSG_DONTWAIT) != 1) {
        }
        close(request.client);
    }
    requests.clear();
}

}  // namespace

void answerRequests(std::vector<Request>& requests)
{
    answerWith(requests, kOwned);
}

void answerNoPicture(std::vector<Request>& requests)
{
    answerWith(requests, kNoPicture);
}

void refuseRequests(std::vector<Request>& requests)
{
    for (const Request& request : requests)
        close(request.client);
    requests.clear();
}

}  // namespace capture
