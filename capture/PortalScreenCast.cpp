/*
 * Runs the portal's ScreenCast handshake as a chain of asynchronous D-Bus calls on the user's
 * session bus, one answer awaited at a time, with step_ telling which. Method replies reach
 * onReply: the interface's properties, a request's handle, and at last the PipeWire descriptor.
 * Request.Response signals reach onResponse only when their path equals request_, and each handler
 * sends the call of the next step. onClosed watches the Closed signal of session_. Every failure
 * goes through fail(), which closes before telling the listener, and both signal matches are added
 * in the constructor, before any request can be answered.
 */
#include "capture/PortalScreenCast.h"

#include <fcntl.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <stdexcept>

namespace capture {

namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kScreenCast = "org.freedesktop.portal.ScreenCast";
// Values sent as SelectSources' "types" and "persist_mode" options.
constexpr std::uint32_t kMonitors = 1;
constexpr std::uint32_t kPersistUntilRevoked = 2;
// A portal that does not answer a call in this time is taken for none.
constexpr std::uint64_t kCallTimeoutUs = 5'000'000;
// The bus itself answers at once; one that does not must not hold a capture for long.
constexpr std::uint64_t kBusTimeoutUs = 1'000'000;

// Owns a message for as long as it is being built or read.
struct Message {
    sd_bus_message* m = nullptr;
    ~Message() { sd_bus_message_unref(m); }
};

void check(int result)
{
    // sd-bus gives a negative errno on failure; the exception is caught in the constructor,
    // onReply or onResponse.
    if (result < 0)
        throw std::runtime_error(std::string("D-Bus: ") + std::strerror(-result));
}

// Reads an a{sv}: `entry` is called with each key while the message stands at its value, and
// must read it or say false, and the value is skipped.
void readDictionary(sd_bus_message* m, const std::function<bool(const std::string&, sd_bus_message*)>& entry)
{
    // Entering an entry gives 0 once the array has no more, which ends the loop; each entry is
    // left only after its value has been read or skipped.
    check(sd_bus_message_enter_container(m, 'a', "{sv}"));
    while (true) {
        const int more = sd_bus_message_enter_container(m, 'e', "sv");
        check(more);
        if (more == 0)
            break;
        const char* key = nullptr;
        check(sd_bus_message_read(m, "s", &key));
        if (!entry(key, m))
            check(sd_bus_message_skip(m, "v"));
        check(sd_bus_message_exit_container(m));
    }
    check(sd_bus_message_exit_container(m));
}

// Whether the value the message stands at is a variant holding this signature.
bool holds(sd_bus_message* m, const char* signature)
{
    // peek_type gives the variant's inner signature in `contents`, for example "(ii)" for a
    // position.
    char type = 0;
    const char* contents = nullptr;
    return sd_bus_message_peek_type(m, &type, &contents) > 0 && type == 'v' && contents &&
           std::strcmp(contents, signature) == 0;
}

std::optional<Area> readPlace(sd_bus_message* m)
{
    std::optional<int> x, y, width, height;
    // Example: position (10, 20) and size (1920, 1080) give Area{10, 20, 1920, 1080}; a missing
    // position puts the area at 0, 0, and a missing or non-positive size gives no place at all.
    readDictionary(m, [&](const std::string& key, sd_bus_message* value) {
        int a = 0, b = 0;
        if ((key == "position" || key == "size") && holds(value, "(ii)")) {
            check(sd_bus_message_read(value, "v", "(ii)", &a, &b));
            (key == "position" ? x : width) = a;
            (key == "position" ? y : height) = b;
            return true;
        }
        return false;
    });
    if (!width || !height || *width <= 0 || *height <= 0)
        return std::nullopt;
    return Area{x.value_or(0), y.value_or(0), *width, *height};
}

std::vector<CastStream> readStreams(sd_bus_message* m)
{
    std::vector<CastStream> streams;
    // The streams come as a variant holding an array of (node, properties) structures; both
    // containers are left again at the end.
    check(sd_bus_message_enter_container(m, 'v', "a(ua{sv})"));
    check(sd_bus_message_enter_container(m, 'a', "(ua{sv})"));
    while (true) {
        const int more = sd_bus_message_enter_container(m, 'r', "ua{sv}");
        check(more);
        if (more == 0)
            break;
        CastStream stream;
        check(sd_bus_message_read(m, "u", &stream.node));
        // readPlace consumes the structure's a{sv}, so the structure can be exited next.
        stream.place = readPlace(m);
        check(sd_bus_message_exit_container(m));
        streams.push_back(stream);
    }
    check(sd_bus_message_exit_container(m));
    check(sd_bus_message_exit_container(m));
    return streams;
}

void appendString(sd_bus_message* m, const char* key, const std::string& value)
{
    // Appends one dictionary entry whose value is a variant; it must be called inside an open
    // a{sv} container.
    check(sd_bus_message_append(m, "{sv}", key, "s", value.c_str()));
}

void appendUint(sd_bus_message* m, const char* key, std::uint32_t value)
{
    check(sd_bus_message_append(m, "{sv}", key, "u", value));
}

}  // namespace

PortalScreenCast::PortalScreenCast(Listener& listener, RestoreTokenFile tokens)
    : listener_(listener), tokens_(std::move(tokens))
{
    const int opened = sd_bus_open_user(&bus_);
    if (opened < 0)
        throw std::runtime_error(std::string("cannot reach the session bus: ") + std::strerror(-opened));
    try {
        // This bounds synchronous calls only; asynchronous ones pass kCallTimeoutUs.
        check(sd_bus_set_method_call_timeout(bus_, kBusTimeoutUs));
        const char* unique = nullptr;
        check(sd_bus_get_unique_name(bus_, &unique));
        // The portal names requests and sessions after us: ":1.42" becomes "1_42".
        for (const char* c = unique + 1; *c; ++c)
            sender_ += *c == '.' ? '_' : *c;
        // Every Response addressed to one of our requests lies under the request path named for
        // our sender.
        const std::string responses = "type='signal',interface='org.freedesktop.portal.Request',member='Response',"
                                      "path_namespace='" + std::string(kPortalPath) + "/request/" + sender_ + "'";
        // Sent before any request of ours, so in place before any answer to one.
        check(sd_bus_add_match_async(bus_, &responses_, responses.c_str(), onResponse, nullptr, this));
        const std::string closings = "type='signal',interface='org.freedesktop.portal.Session',member='Closed',"
                                     "path_namespace='" + std::string(kPortalPath) + "/session/" + sender_ + "'";
        check(sd_bus_add_match_async(bus_, &closings_, closings.c_str(), onClosed, nullptr, this));
    } catch (const std::runtime_error&) {
        // The destructor does not run for a constructor that throws, so what was made so far is
        // let go here.
        sd_bus_slot_unref(responses_);
        sd_bus_flush_close_unref(bus_);
        throw;
    }
}

PortalScreenCast::~PortalScreenCast()
{
    // close() sends Session.Close while a session is open and resets the steps.
    close();
    sd_bus_slot_unref(responses_);
    sd_bus_slot_unref(closings_);
    sd_bus_flush_close_unref(bus_);
}

int PortalScreenCast::fd() const
{
    return sd_bus_get_fd(bus_);
}

bool PortalScreenCast::process()
{
    int result;
    // sd_bus_process gives a positive value while it did some work and 0 once nothing is left, so
    // the loop drains everything queued.
    while ((result = sd_bus_process(bus_, nullptr)) > 0) {
    }
    if (result >= 0)
        return true;
    // A bus lost while idle only gives false; a failure is told only while a session is being
    // opened or runs.
    if (step_ != Step::Idle)
        fail(std::string("the session bus went away: ") + std::strerror(-result));
    return false;
}

void PortalScreenCast::open()
{
    // Any earlier session is closed first, and streams_ is cleared so this Start's result stands
    // alone.
    close();
    streams_.clear();
    askModes();
}

void PortalScreenCast::close()
{
    if (!session_.empty()) {
        try {
            Message call{newCall(session_.c_str(), "org.freedesktop.portal.Session", "Close")};
            // No reply is awaited, so nothing stays pending; the flush puts the call on the wire
            // before reset() or the bus closes.
            check(sd_bus_message_set_expect_reply(call.m, 0));
            check(sd_bus_send(bus_, call.m, nullptr));
            sd_bus_flush(bus_);
        } catch (const std::runtime_error&) {
            // A bus that is gone has closed the session with our connection.
        }
    }
    reset();
}

void PortalScreenCast::reset()
{
    // Dropping the slot of a pending call means its late reply no longer reaches onReply.
    pending_ = sd_bus_slot_unref(pending_);
    step_ = Step::Idle;
    request_.clear();
    session_.clear();
}

void PortalScreenCast::fail(const std::string& why)
{
    // Closing first means the listener finds the object Idle while it hears the failure.
    close();
    listener_.failed(why);
}

std::string PortalScreenCast::newToken()
{
    // The counter starts at 1 and only grows, so each token differs from the earlier ones on this
    // connection.
    return "brindlex" + std::to_string(++tokenCount_);
}

sd_bus_message* PortalScreenCast::newCall(const char* path, const char* interface, const char* method)
{
    sd_bus_message* call = nullptr;
    check(sd_bus_message_new_method_call(bus_, &call, kPortal, path, interface, method));
    return call;
}

void PortalScreenCast::send(sd_bus_message* call)
{
    pending_ = sd_bus_slot_unref(pending_);
    // The answer, or a time-out error after kCallTimeoutUs, comes to onReply; pending_ holds only
    // the latest call.
    check(sd_bus_call_async(bus_, &pending_, call, onReply, this, kCallTimeoutUs));
    sd_bus_flush(bus_);
}

void PortalScreenCast::askModes()
{
    // The first step reads the interface's properties, version and AvailableCursorModes, which
    // later shape SelectSources.
    step_ = Step::Modes;
    Message call{newCall(kPortalPath, "org.freedesktop.DBus.Properties", "GetAll")};
    check(sd_bus_message_append(call.m, "s", kScreenCast));
    send(call.m);
}

sd_bus_message* PortalScreenCast::newRequest(Step step, const char* method, std::string& token)
{
    step_ = step;
    token = newToken();
    // The request's path is set before the call goes out, so a Response that comes before the
    // reply still matches. Example: sender "1_42" and token "brindlex3" give
    // ".../request/1_42/brindlex3".
    request_ = std::string(kPortalPath) + "/request/" + sender_ + "/" + token;
    return newCall(kPortalPath, kScreenCast, method);
}

void PortalScreenCast::createSession()
{
    std::string token;
    Message call{newRequest(Step::Session, "CreateSession", token)};
    check(sd_bus_message_open_container(call.m, 'a', "{sv}"));
    appendString(call.m, "handle_token", token);
    appendString(call.m, "session_handle_token", newToken());
    check(sd_bus_message_close_container(call.m));
    send(call.m);
}

void PortalScreenCast::selectSources()
{
    std::string token;
    Message call{newRequest(Step::Sources, "SelectSources", token)};
    check(sd_bus_message_append(call.m, "o", session_.c_str()));
    check(sd_bus_message_open_container(call.m, 'a', "{sv}"));
    appendString(call.m, "handle_token", token);
    appendUint(call.m, "types", kMonitors);
    // A D-Bus boolean is appended as an int, 1 for true.
    check(sd_bus_message_append(call.m, "{sv}", "multiple", "b", 1));
    // Never embedded: a pointer painted into the picture is the colour read under it.
    if (cursorModes_ & kCursorMetadata)
        appendUint(call.m, "cursor_mode", kCursorMetadata);
    else if (cursorModes_ & kCursorHidden)
        appendUint(call.m, "cursor_mode", kCursorHidden);
    // From version 4 on, the selection can be kept and a saved token offered; an empty load means
    // no usable token.
    if (version_ >= 4) {
        appendUint(call.m, "persist_mode", kPersistUntilRevoked);
        const std::string restore = tokens_.load();
        if (!restore.empty())
            appendString(call.m, "restore_token", restore);
    }
    check(sd_bus_message_close_container(call.m));
    send(call.m);
}

void PortalScreenCast::start()
{
    std::string token;
    Message call{newRequest(Step::Start, "Start", token)};
    // The empty string is the parent window's identifier.
    check(sd_bus_message_append(call.m, "os", session_.c_str(), ""));
    check(sd_bus_message_open_container(call.m, 'a', "{sv}"));
    appendString(call.m, "handle_token", token);
    check(sd_bus_message_close_container(call.m));
    send(call.m);
}

void PortalScreenCast::openRemote()
{
    // OpenPipeWireRemote answers in its reply, not with a Response, so no request path is awaited.
    step_ = Step::Remote;
    request_.clear();
    Message call{newCall(kPortalPath, kScreenCast, "OpenPipeWireRemote")};
    // 0 entries: an empty options dictionary.
    check(sd_bus_message_append(call.m, "oa{sv}", session_.c_str(), 0));
    send(call.m);
}

int PortalScreenCast::onReply(sd_bus_message* reply, void* self, sd_bus_error*)
{
    auto* cast = static_cast<PortalScreenCast*>(self);
    // The reply has come, so the slot's reference is dropped and pending_ points at nothing.
    cast->pending_ = sd_bus_slot_unref(cast->pending_);
    try {
        cast->handleReply(reply);
    } catch (const std::runtime_error& e) {
        cast->fail(std::string("the screen-sharing portal answered what we cannot read: ") + e.what());
    }
    // Returning 0 tells sd-bus the message was handled without error.
    return 0;
}

void PortalScreenCast::handleReply(sd_bus_message* reply)
{
    if (const sd_bus_error* error = sd_bus_message_get_error(reply)) {
        // Error replies cover timed-out calls and unknown services too; at the Modes step either
        // means there is no portal to talk to.
        const std::string why = error->message ? error->message : error->name ? error->name : "an error";
        fail(step_ == Step::Modes ? "no screen-sharing portal on the session bus (" + why + ")"
                                  : "the screen-sharing portal refused: " + why);
        return;
    }
    switch (step_) {
    case Step::Modes:
        // Missing properties leave version_ and cursorModes_ at 0: no cursor_mode is asked for and
        // no token is used.
        readDictionary(reply, [&](const std::string& key, sd_bus_message* value) {
            if ((key == "AvailableCursorModes" || key == "version") && holds(value, "u")) {
                check(sd_bus_message_read(value, "v", "u", key == "version" ? &version_ : &cursorModes_));
                return true;
            }
            return false;
        });
        createSession();
        break;
    case Step::Session:
    case Step::Sources:
    case Step::Start: {
        // Portals before version 0.9 choose the request's path themselves.
        const char* request = nullptr;
        check(sd_bus_message_read(reply, "o", &request));
        // The handle the portal returns replaces the predicted path.
        request_ = request;
        break;
    }
    case Step::Remote: {
        int fd = -1;
        check(sd_bus_message_read(reply, "h", &fd));
        // The message's own descriptor goes with it.
        const int pipewire = fcntl(fd, F_DUPFD_CLOEXEC, 3);
        if (pipewire < 0) {
            fail("no descriptor left for PipeWire");
            return;
        }
        // Running is set before the listener hears, so startPending() is already false inside
        // started().
        step_ = Step::Running;
        listener_.started(streams_, pipewire);
        break;
    }
    case Step::Idle:
    case Step::Running:
        break;
    }
}

int PortalScreenCast::onResponse(sd_bus_message* signal, void* self, sd_bus_error*)
{
    auto* cast = static_cast<PortalScreenCast*>(self);
    // Responses to other requests, or any when none is awaited, are ignored.
    if (cast->request_.empty() || cast->request_ != sd_bus_message_get_path(signal))
        return 0;
    try {
        std::uint32_t code = 0;
        // The body starts with the response code; the results dictionary follows.
        check(sd_bus_message_read(signal, "u", &code));
        cast->handleResponse(code, signal);
    } catch (const std::runtime_error& e) {
        cast->fail(std::string("the screen-sharing portal answered what we cannot read: ") + e.what());
    }
    return 0;
}

void PortalScreenCast::handleResponse(std::uint32_t code, sd_bus_message* results)
{
    // Cleared first, so a second Response for the same request is ignored.
    request_.clear();
    if (code == 1) {  // the user cancelled
        close();
        listener_.refused();
        return;
    }
    // Any other non-zero code ends the session as a failure, not a refusal.
    if (code != 0) {
        fail("the screen-sharing portal ended the request");
        return;
    }
    switch (step_) {
    case Step::Session:
        readDictionary(results, [&](const std::string& key, sd_bus_message* value) {
            const char* handle = nullptr;
            // The session handle is accepted whether it comes as a string or as an object path.
            if (key == "session_handle" && (holds(value, "s") || holds(value, "o"))) {
                check(sd_bus_message_read(value, "v", holds(value, "s") ? "s" : "o", &handle));
                session_ = handle;
                return true;
            }
            return false;
        });
        if (session_.empty()) {
            fail("the screen-sharing portal gave no session");
            return;
        }
        selectSources();
        break;
    case Step::Sources:
        // The Sources response carries nothing needed here; the next step is Start.
        start();
        break;
    case Step::Start:
        readDictionary(results, [&](const std::string& key, sd_bus_message* value) {
            if (key == "streams" && holds(value, "a(ua{sv})")) {
                streams_ = readStreams(value);
                return true;
            }
            const char* token = nullptr;
            if (key == "restore_token" && holds(value, "s")) {
                check(sd_bus_message_read(value, "v", "s", &token));
                tokens_.save(token);  // unsaved, the next session asks again: nothing worse
                return true;
            }
            return false;
        });
        // A Start without streams cannot go on to PipeWire.
        if (streams_.empty()) {
            fail("the screen-sharing portal gave no stream");
            return;
        }
        openRemote();
        break;
    // Responses in other steps move nothing.
    default:
        break;
    }
}

int PortalScreenCast::onClosed(sd_bus_message* signal, void* self, sd_bus_error*)
{
    auto* cast = static_cast<PortalScreenCast*>(self);
    // Only the Closed signal of our current session counts.
    if (cast->session_.empty() || cast->session_ != sd_bus_message_get_path(signal))
        return 0;
    // Closed from the desktop's side: the user stopped the sharing (or the monitor went away).
    cast->reset();
    cast->listener_.refused();
    return 0;
}

}  // namespace capture
