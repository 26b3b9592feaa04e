#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace capture {

// How a capture reaches the owner that already serves its display. The owner listens, for as
// long as it holds the clipboard, on a socket named for the display (one per server, whatever
// the screen): a file in the user's own runtime folder where that is private, which nobody else
// can reach or take; else a name in Linux's abstract namespace, which anyone can take first.
// The client sends one byte, the screen it wants; the owner answers at once (kHeard, with how long
// its last picture took), then again once it owns the new picture (kOwned), or closes the
// connection when it cannot. Instead of
// kOwned it may say that it has no picture to give now (a screen cast that has not started),
// and that a new owner would do no better.
//
// Every wait on the owner is bounded: an owner that does not answer in time (stopped, stuck, or
// not ours at all) is treated as gone, and the capture goes on without it.

struct OwnerAddress {
    std::string path;  // the socket's file; empty when the runtime folder is not private
    std::string name;  // else the abstract name
};

// Where the owner of this display (a DISPLAY value) listens for this user. Makes the folder
// in $XDG_RUNTIME_DIR when it is missing.
OwnerAddress ownerAddress(const std::string& display);

enum class OwnerAnswer {
    Done,      // the new picture is on the clipboard
    NoPicture, // the owner has none to give now
    Absent,    // nobody listens
    Stale,     // the file names a socket nobody listens on any more
    Closed,    // the owner closed the connection: it is ending, or refuses this request
    Stranger,  // another user's process listens there
    Silent,    // the owner did not answer in time, or takes no more connections
};

// How long an owner has to answer a request, and then to own the new picture: kOwnedMs, or twice
// what the owner's last picture took and a little more when that is longer (a large screen on a
// busy machine), but never more than kLongestOwnedMs.
constexpr int kAnswerMs = 150;
constexpr int kOwnedMs = 200;
constexpr int kLongestOwnedMs = 1000;
int ownedWithinMs(int lastPictureMs);

// Asks the display's owner for a new picture of `screen`; never waits longer than the bounds.
OwnerAnswer askOwner(const OwnerAddress& address, int screen);

// A listening socket of the owner's, and the file that names it (none for an abstract name).
struct Listener {
    int fd = -1;
    std::string path;
    dev_t device = 0;  // the file's identity, to tell it from a successor's
    ino_t inode = 0;
};

// Listens under the address when nobody holds it; fd -1 otherwise (errno EADDRINUSE when
// another socket holds it).
Listener listenAs(const OwnerAddress& address);
// Takes the address over from an owner that did not answer: a new socket is bound beside the
// file and renamed over it, so every later client reaches the new one. Only a file can be taken
// over; fd -1 for an abstract name.
Listener listenInstead(const OwnerAddress& address);
// Whether the address still leads to this socket, not to one that took it over.
bool stillNamed(const Listener& listener);
// Closes the socket; the file goes too while it is still this socket's.
void stopListening(Listener& listener);

// Whether the process at the other end of a connected unix socket runs as `user`.
bool peerIsUser(int socket, uid_t user);

struct Request {
    int client;
    int screen;
};

// The requests waiting on the listening socket, of this user only (others are closed at once,
// so nobody else can make us grab the screen), each already answered with kHeard and how long
// the last picture took. A client that has not sent its screen within a few milliseconds is
// closed unanswered.
std::vector<Request> takeRequests(int listener, int lastPictureMs);

// Tells each client that its picture is owned, and closes its connection.
void answerRequests(std::vector<Request>& requests);
// Tells each client that there is no picture now, and closes its connection.
void answerNoPicture(std::vector<Request>& requests);
// Closes each client's connection unanswered: it asks again, or starts an owner of its own.
void refuseRequests(std::vector<Request>& requests);

}  // namespace capture
