/*
 * Follows whichever native window holds the component: on each peer change it takes that window's
 * embedded-window state anew and points one watch connection, opened with the first peer, at it.
 * Answers read from the connection go through update, which calls onChange only when seen flips.
 */
#include "WindowVisibility.h"

#include "../juceinternals/EmbeddedWindowState.h"
#include "../juceinternals/WindowWatch.h"

namespace Velmaren
{

WindowVisibility::WindowVisibility (juce::Component& component, std::function<void (bool)> changed)
    : juce::ComponentMovementWatcher (&component),
      onChange (std::move (changed))
{
    watchPeer();
}

WindowVisibility::~WindowVisibility() = default;

int WindowVisibility::serverConnection() const noexcept
{
    return connection != nullptr ? connection->descriptor() : -1;
}

void WindowVisibility::componentPeerChanged()
{
    watchPeer();
}

void WindowVisibility::watchPeer()
{
    auto* peer = getComponent() != nullptr ? getComponent()->getPeer() : nullptr;
    // The state belongs to one native window, so it never outlives a peer change.
    embeddedState.reset();

    if (peer != nullptr)
        embeddedState = JuceInternals::EmbeddedWindowState::forWindow (peer->getNativeHandle());

    if (peer == nullptr)
    {
        connection.reset();
        // No window, nothing to ask: the connection closes and the component counts as seen again.
        update (true);
        return;
    }

    if (connection == nullptr)
    {
        connection = JuceInternals::WindowWatch::open ([this] { handleEvents(); });

        if (connection == nullptr)
            return;
    }

    connection->watch (peer->getNativeHandle());
    // Reads at once what the connection holds for the newly watched window.
    handleEvents();
}

void WindowVisibility::handleEvents()
{
    if (connection == nullptr)
        return;

    if (const auto seenNow = connection->readEvents())
        update (*seenNow);
}

void WindowVisibility::update (bool isSeen)
{
    if (isSeen == seen)
        return;

    seen = isSeen;

    if (onChange != nullptr)
        onChange (seen);
}

} // namespace Velmaren
