// Resizes the X window of the component holding the editor, scaled to window pixels, and waits for
// the server. It then resizes the holder, which lays out the editor.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "JuceInternals.h"
#include "HeldEditorResize.h"

namespace Velmaren::JuceInternals
{

bool resizeHeldEditor (juce::Component& editor, int width, int height)
{
    auto* holder = editor.getParentComponent();
    auto* peer = holder != nullptr ? holder->getPeer() : nullptr;

    // The holder must be the peer's own component, the top of its desktop window.
    if (peer == nullptr || &peer->getComponent() != holder)
        return false;

    if (auto* display = juce::XWindowSystem::getInstance()->getDisplay())
    {
        // Logical size becomes window pixels: a width of 400 at scale 1.5 is 600.
        const auto scale = peer->getPlatformScaleFactor();
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        const auto& x11 = *juce::X11Symbols::getInstance();
        x11.xResizeWindow (display, (::Window) (juce::pointer_sized_uint) peer->getNativeHandle(),
                           (unsigned int) juce::roundToInt (width * scale), (unsigned int) juce::roundToInt (height * scale));
        // Waits until the server has applied the resize before the holder's bounds change.
        x11.xSync (display, False);
    }

    holder->setSize (width, height);
    return true;
}

} // namespace Velmaren::JuceInternals
