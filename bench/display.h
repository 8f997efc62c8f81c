// The X display a benchmark runs its programs on: an Xvfb server of the benchmark's own, on
// the display number the server picks itself, so that it never takes one that another
// program on the machine holds.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class VirtualDisplay
{
public:
    // Starts a server with one screen of `screen` (WIDTHxHEIGHTxDEPTH) and waits until it
    // takes connections. Gives nullptr, and `error` says why, when it does not start.
    static std::unique_ptr<VirtualDisplay> Start(std::string& error,
                                                 const std::string& screen = "1280x1024x24");
    // Ends every server still running, for a way out that runs no destructors (std::exit).
    static void EndAll();

    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N".
    const std::string& Name() const { return name_; }

private:
    VirtualDisplay(int server, std::string name) : server_(server), name_(std::move(name)) {}

    int server_;  // pid
    std::string name_;
};

// Where a benchmark's Qt programs show their windows: the offscreen platform, or a display of
// the benchmark's own; either way with a runtime folder (XDG_RUNTIME_DIR) of their own.
class QtPlatform
{
public:
    // Makes `runtime`, open to its owner alone, and unless `offscreen` starts the display.
    // False, and `error` says why, when the display does not start.
    bool Start(bool offscreen, const std::filesystem::path& runtime, std::string& error);
    // Ends the display; the object's end does too.
    void End() { display_.reset(); }

    // QT_QPA_PLATFORM, DISPLAY on a display, and XDG_RUNTIME_DIR, for a program started on it.
    const std::vector<std::string>& Environment() const { return environment_; }
    // "the offscreen platform" or "Xvfb", for the figures' heading.
    const char* Name() const { return offscreen_ ? "the offscreen platform" : "Xvfb"; }

private:
    bool offscreen_ = true;
    std::unique_ptr<VirtualDisplay> display_;
    std::vector<std::string> environment_;
};

// Whether an Xvfb program is on PATH.
bool XvfbAvailable();
