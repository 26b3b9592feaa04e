#pragma once

#include <string>

namespace capture {

// The screen cast portal's restore token: the user's "remember this selection", which lets a later
// session start without the dialog. It lives in the user's state folder, readable by the user alone.
class RestoreTokenFile {
public:
    explicit RestoreTokenFile(std::string path) : path_(std::move(path)) {}

    // brindlex/screencast-token in $XDG_STATE_HOME, else in ~/.local/state; empty when there is
    // no home to put it in.
    static std::string defaultPath();

    // The token kept there; empty when there is none or the file holds no token.
    std::string load() const;
    // Replaces the token at once (a reader sees the old one or the new one, never a part), with
    // mode 0600. False when it cannot be written.
    bool save(const std::string& token) const;

    // Whether the text can be a token: a few hundred letters, digits and -_. at most.
    static bool isToken(const std::string& text);

private:
    std::string path_;
};

}  // namespace capture
