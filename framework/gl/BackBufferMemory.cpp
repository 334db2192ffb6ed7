#include "BackBufferMemory.h"

#include "../juceinternals/BackBufferAge.h"

#include <algorithm>

namespace Velmaren
{

using namespace juce::gl;

namespace
{
    // The back buffer's pixel that a try sets.
    void readTriedPixel (juce::uint8 (&rgb)[3])
    {
        juce::uint8 rgba[4] {};
        glBindFramebuffer (GL_READ_FRAMEBUFFER, 0);
        glReadBuffer (GL_BACK);
        glPixelStorei (GL_PACK_ALIGNMENT, 1);
        glReadPixels (BackBufferMemory::triedPixel.getX(), BackBufferMemory::triedPixel.getY(), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        std::copy (rgba, rgba + 3, rgb);
    }
}

bool BackBufferMemory::holdsLastFrame()
{
    if (driverTellsAge < 0)
        driverTellsAge = JuceInternals::driverTellsBackBufferAge() ? 1 : 0;

    // A driver without DRI3 reports the extension and answers 0 whatever it keeps.
    const auto age = driverTellsAge == 1 ? JuceInternals::backBufferAge() : 0;
    ageKnown = age > 0;

    if (ageKnown)
        return age == 1;

    if (state == State::trying)
    {
        juce::uint8 found[3] {};
        readTriedPixel (found);
        state = std::equal (found, found + 3, triedColour) ? State::kept : State::notKept;
    }

    return state == State::kept;
}

void BackBufferMemory::framePresented()
{
    const auto now = Clock::now();
    const auto due = state == State::unknown || (state == State::kept && now - lastTry >= retryInterval);

    if (! due || ageKnown)
        return;

    // One level off in blue: no one sees it, and no buffer holds it by chance.
    readTriedPixel (triedColour);
    triedColour[2] ^= 1;

    glBindFramebuffer (GL_DRAW_FRAMEBUFFER, 0);
    glEnable (GL_SCISSOR_TEST);
    glScissor (triedPixel.getX(), triedPixel.getY(), triedPixel.getWidth(), triedPixel.getHeight());
    glClearColor (triedColour[0] / 255.0f, triedColour[1] / 255.0f, triedColour[2] / 255.0f, 1.0f);
    glClear (GL_COLOR_BUFFER_BIT);
    glDisable (GL_SCISSOR_TEST);

    state = State::trying;
    lastTry = now;
}

void BackBufferMemory::forget()
{
    state = State::unknown;
    driverTellsAge = -1;
}

} // namespace Velmaren
