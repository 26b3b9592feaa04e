#pragma once

#include "capture/FrameComposer.h"
#include "capture/RestoreToken.h"

#include <systemd/sd-bus.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace capture {

// One monitor's stream, as the portal's Start gives it.
struct CastStream {
    std::uint32_t node = 0;  // the PipeWire node to connect to
    std::optional<Area> place;  // the monitor on the compositor's screen, in its logical pixels
};

// A session of the desktop portal's ScreenCast interface (org.freedesktop.portal.ScreenCast) on
// the user's session bus: CreateSession, SelectSources (monitors, several when there are several,
// the pointer as metadata where the portal offers it, else hidden; kept with a restore token),
// Start, which shows the desktop's dialog unless the token still holds, and OpenPipeWireRemote.
// Nothing blocks: open() sends the first request and process(), called when the bus has
// something for us (fd()), moves on and tells the listener how it ended. Not thread-safe.
class PortalScreenCast {
public:
    struct Listener {
        // The streams run; `pipewire` is a connection to PipeWire for them, now the listener's.
        virtual void started(const std::vector<CastStream>& streams, int pipewire) = 0;
        // The user said no: the dialog was cancelled, or the session closed from the desktop.
        virtual void refused() = 0;
        virtual void failed(const std::string& why) = 0;

    protected:
        ~Listener() = default;
    };

    // Connects to the user's session bus. Throws std::runtime_error when there is none.
    PortalScreenCast(Listener& listener, RestoreTokenFile tokens);
    ~PortalScreenCast();
    PortalScreenCast(const PortalScreenCast&) = delete;
    PortalScreenCast& operator=(const PortalScreenCast&) = delete;

    int fd() const;
    // Handles what the bus has sent, and requests that have timed out. False once the bus has
    // gone: nothing more will come (a session being opened has failed).
    bool process();

    // Starts a session; the listener hears how it ends.
    void open();
    // Ends the session, or gives up opening it; the listener hears nothing more of it.
    void close();
    // Whether Start has been asked and not answered: the desktop may be asking the user.
    bool startPending() const { return step_ == Step::Start; }
    // Whether the pointer comes as metadata with the frames.
    bool cursorAsMetadata() const { return cursorModes_ & kCursorMetadata; }

private:
    enum class Step { Idle, Modes, Session, Sources, Start, Remote, Running };
    static constexpr std::uint32_t kCursorHidden = 1, kCursorMetadata = 4;

    static int onReply(sd_bus_message* reply, void* self, sd_bus_error* error);
    static int onResponse(sd_bus_message* signal, void* self, sd_bus_error* error);
    static int onClosed(sd_bus_message* signal, void* self, sd_bus_error* error);

    void handleReply(sd_bus_message* reply);
    void handleResponse(std::uint32_t code, sd_bus_message* results);
    void askModes();
    void createSession();
    void selectSources();
    void start();
    void openRemote();
    // Sends a call whose answer comes to onReply.
    void send(sd_bus_message* call);
    sd_bus_message* newCall(const char* path, const char* interface, const char* method);
    // A call of the ScreenCast interface answered by a Response on the request named for `token`
    // (its handle_token), for the step it moves to.
    sd_bus_message* newRequest(Step step, const char* method, std::string& token);
    std::string newToken();
    void fail(const std::string& why);
    void reset();

    Listener& listener_;
    RestoreTokenFile tokens_;
    sd_bus* bus_ = nullptr;
    sd_bus_slot* responses_ = nullptr;
    sd_bus_slot* closings_ = nullptr;
    sd_bus_slot* pending_ = nullptr;  // the call whose reply we wait for
    std::string sender_;              // our unique name, as the portal writes it in paths
    unsigned tokenCount_ = 0;
    Step step_ = Step::Idle;
    std::string request_;  // the request whose Response we wait for
    std::string session_;
    std::uint32_t version_ = 0;
    std::uint32_t cursorModes_ = 0;
    std::vector<CastStream> streams_;
};

}  // namespace capture
