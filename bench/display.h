// The X display a benchmark runs its programs on: an Xvfb server of the benchmark's own, on
// the display number the server picks itself, so that it never takes one that another
// program on the machine holds.
#pragma once

#include <memory>
#include <string>
#include <vector>

class VirtualDisplay
{
public:
    // Starts a server with one screen of `screen` (WIDTHxHEIGHTxDEPTH) and waits until it
    // takes connections. Gives nullptr, and `error` says why, when it does not start.
    static std::unique_ptr<VirtualDisplay> Start(std::string& error, const std::string& screen = "1280x1024x24");
    // Ends every server still running, for a way out that runs no destructors (std::exit).
    static void EndAll();

    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N".
    const std::string& Name() const { return name_; }
    // What a Qt program is given to show its windows on this display.
    std::vector<std::string> Environment() const;

private:
    VirtualDisplay(int server, std::string name) : server_(server), name_(std::move(name)) {}

    int server_;  // pid
    std::string name_;
};

// Whether an Xvfb program is on PATH.
bool XvfbAvailable();
