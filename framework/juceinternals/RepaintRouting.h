#pragma once

#include "JuceInternals.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Velmaren::JuceInternals
{

/* Relies on: JUCE 7.0.5's Component::internalRepaintUnchecked offering every repaint of a
   component to its cached image first and going no further when invalidate returns false
   (so the peer paints nothing), and on a child's repaint climbing to its parent's
   internalRepaint in the parent's coordinates, so that the cached image of the top
   component hears of every repaint below it; also on paintEntireComponent painting the
   component and its children without asking the cached image. Nothing else may install
   a cached image on the component: OpenGLContext::attachTo installs its own on the
   component it attaches to, and setBufferedToImage replaces it. A JUCE that routes repaints
   otherwise leaves parts of the window stale or painted twice. */

/** Installs layer as owner's cached image, which hands the layer to owner: from then on
    every repaint of owner and its children reaches layer's invalidate, and only there. */
inline void routeRepaintsTo (juce::Component& owner, juce::CachedComponentImage* layer)
{
    owner.setCachedComponentImage (layer);
}

} // namespace Velmaren::JuceInternals
