#pragma once

#include <memory>

namespace kro::vsthost
{

// What a desktop's window manager provides and a bare X server (Xvfb) lacks: the atoms of
// the window-manager protocols. Toolkits such as JUCE look them up without creating them
// and, finding none, send requests naming atom 0. This creates them and keeps a
// connection open, so the server keeps them while the process lives. Create one before
// the first plug-in is loaded; without a display it does nothing.
class DesktopAtoms
{
public:
    DesktopAtoms();
    ~DesktopAtoms();

    DesktopAtoms (const DesktopAtoms&) = delete;
    DesktopAtoms& operator= (const DesktopAtoms&) = delete;

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
};

} // namespace kro::vsthost
