#pragma once

// Every reach into JUCE's private parts lives in this folder, and nowhere else: renamed
// or undocumented functions, private members, internal headers, JUCE's own X and GLX
// connections, behaviour that JUCE's documentation does not promise. Each unit wraps
// exactly one reach, with a note of what it relies on in the JUCE it was written for;
// the rest of the code calls these units and stays on JUCE's public interface.
//
//   JuceVstClient        JUCE's VST client compiled with renamed entry points and message
//                        dispatch; the processor behind an effect
//   EventLoopDescriptors the Linux event loop's registered descriptors and their callbacks
//   EmbeddedWindowState  JUCE's reads of an embedded window's WM_STATE, answered without the server
//   HeldEditorResize     the component JUCE's VST client holds the editor in, resized with its window
//   QueuedWindowEvents   events already in Xlib's queue of JUCE's display
//   RedundantReparent    JUCE's reparenting of a window into the window it is in, dropped
//   XlibTable            our functions in JUCE's table of Xlib functions, once per table; a
//                        window's place, asked on JUCE's display
//   WindowManagerAtoms   the window-manager atoms JUCE read when it opened its display
//   WindowWatch          Xlib through JUCE's loaded symbols, on a connection of our own
//   GoneWindowErrors     errors about windows that are gone, kept on JUCE's connection and ours
//   EndedModalStates     the modal states that have ended, finished at once (a dismissed menu's window)
//   RepaintRouting       a component's cached image as the receiver of every repaint below it
//   BackBufferAge        GLX on the context JUCE made current
//
// The build stops on any other JUCE: CMakeLists.txt at configure time, this header at
// compile time. To move to another JUCE, check every note here against its sources,
// then raise the version in both places.

#include <juce_core/juce_core.h>

#if JUCE_MAJOR_VERSION != 7 || JUCE_MINOR_VERSION != 0 || JUCE_BUILDNUMBER != 5
 #error "framework/juceinternals/ reaches into JUCE 7.0.5's private parts: check each unit's note against this JUCE, then raise the version here and in CMakeLists.txt"
#endif
