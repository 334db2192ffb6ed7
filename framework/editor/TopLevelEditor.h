#pragma once

#include "AudioProcessorEditor.h"
#include "ComponentLayer.h"
#include "QueuedInputPump.h"
#include "TemporaryHold.h"
#include "WindowVisibility.h"
#include "../client/EditIdleGate.h"
#include "../gl/BackBufferMemory.h"
#include "../gl/FrameLoop.h"
#include "../gl/SpinLock.h"
#include "../gl/ViewPicture.h"
#include "../gl/WindowCompositor.h"
#include "../widgets/Button.h"

#include <memory>
#include <vector>

namespace Velmaren
{

/** What the host gets as the editor: the plug-in's own editor (the content) under a
    40-unit header with the logo, the plug-in's name, "Momentary Bypass" and "Settings".
    It scales the content at a fixed aspect ratio, keeps the scale in the state property
    plugin_size, and is the renderer of the content's OpenGL context, which draws the
    whole window: the content's render views, and the components over them.

    Frames come only when there is something new to show, asked for once a frame
    interval on the message thread: components repainted (they are painted there, in
    software and only where they changed, by the component layer) or a render view that
    wants a frame. The render thread never needs the message thread: it keeps each
    view's picture and the components' picture between frames, draws anew only the views
    that changed, and puts together in the window's back buffer only the areas that
    changed, where the back buffer keeps the last frame (all of it where it does not).
    While no one can see the window, the content is hidden, so that nothing
    repaints, no frame is drawn, and the render views are told (a spectrum display then
    stops feeding its analyser).

    A new theme, from the settings menu or from a restored state, is shown whole and at
    once: the look-and-feel's setter repaints nothing, so the frame loop watches the theme
    and, when it changes, has every component re-read its colours and repaint and every
    render view draw all its layers anew, and asks for a frame. Anything that keeps a
    picture of its own in theme colours rebuilds it in lookAndFeelChanged.

    The momentary bypass is a temporary hold like an auto solo: on while its button is
    pressed, over when the button comes up and when the editor hides or closes, and
    never in a saved state. */
class TopLevelEditor : public juce::AudioProcessorEditor,
                       private juce::OpenGLRenderer,
                       private juce::ComponentListener,
                       private juce::Timer
{
public:
    static constexpr int headerHeight = 40;

    /** Takes ownership of the content. wideLogo chooses the wide logo artwork. */
    TopLevelEditor (Velmaren::AudioProcessorEditor* content, bool wideLogo);
    ~TopLevelEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void setControlHighlight (ParameterControlHighlightInfo info) override;
    int getControlParameterIndex (juce::Component& component) override;
    bool supportsHostMIDIControllerPresence (bool hostMIDIControllerIsAvailable) override;
    void hostMIDIControllerIsAvailable (bool controllerIsAvailable) override;

    /** The host's display scale. JUCE's client would apply it as a transform on top of
        plugin_size, and the two would multiply into a window larger than the screen
        limits allow for; the display scale reaches the window through JUCE's own
        per-display scaling, so only plugin_size scales the editor. */
    void setScaleFactor (float hostScale) override;

    /** Refreshes the size limits from the display that holds the window. */
    void updateConstraints();

    /** Numbers the keyboard-focus order of every descendant of parent, depth first. */
    static void assignFocusOrder (juce::Component* parent);

    /** Shows the settings menu, or closes it when it is showing. */
    void displaySettings();

    /** The menu's entries as they are offered now. */
    juce::PopupMenu createSettingsMenu() const;

    /** Carries out a menu result: 0 for a dismissed menu. */
    void handleSettingsResult (int result);

    /** 1 leaves the size; above 0 adds factor - 1 to the scale; 0 returns to scale 1;
        -1 fits the window to the screen. The scale asked for is stored in plugin_size. */
    void scaleBy (float factor);

    bool canGrowLarger() const noexcept   { return canGrow; }
    bool canShrinkSmaller() const noexcept  { return canShrink; }
    bool isScaledFromBase() const noexcept  { return isScaled; }

    enum SettingsMenuIds
    {
        smallerId = 1, largerId, fitToScreenId, resetId, documentationId, versionId, builtId, copyId,
        firstThemeId
    };

private:
    struct RenderLayout
    {
        struct Placement
        {
            juce::Rectangle<float> bounds;  // in this editor's coordinates
            bool showing = false;
        };

        std::vector<Placement> views;
        double renderingScale = 1.0;
        int windowWidth = 0, windowHeight = 0;   // in pixels
    };

    float currentScale() const noexcept;
    void restoreScale();
    void handleMomentaryBypass();
    void showMomentaryBypass();
    void setPluginSize (double scale);
    juce::String documentationAddress() const;

    // Pixels per unit of the display that holds the window.
    double displayScale() const;

    // Layout the render thread needs, copied here on the message thread whenever it changes.
    void publishRenderLayout();
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void componentVisibilityChanged (juce::Component&) override;

    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;

    // The frame loop's pace on the message thread: follows a new theme, paints what
    // components changed and asks the render views for frames.
    void timerCallback() override;

    // The whole window in the look-and-feel's theme: components, header and every view's layers.
    void showTheme();
    void windowSeenChanged (bool isSeen);

    // What the render thread keeps of a render view between frames.
    struct KeptView
    {
        ViewPicture under, over;          // under and over the view's live renderer
        juce::Rectangle<int> drawnArea;   // empty: not drawn
    };

    // Render thread: draws anew the pictures of views that are stale and moves on their
    // live renderers that are; returns the window area (pixels, y up) that changed.
    juce::RectangleList<int> drawStaleViews (bool allStale, juce::Colour background);
    void drawPictures (RenderView& view, KeptView& kept, juce::Rectangle<int> area, juce::Colour background);

    // The OpenGL context's window, behind everything: the context draws the whole
    // editor, while the editor's components are painted by componentLayer.
    juce::Component glSurface;
    std::unique_ptr<Velmaren::AudioProcessorEditor> content;
    ComponentLayer* componentLayer = nullptr;   // owned by this component
    juce::ComponentBoundsConstrainer constrainer;
    float baseWidth = 0.0f, baseHeight = 0.0f;
    bool canGrow = true, canShrink = true, isScaled = false;
    std::unique_ptr<juce::Drawable> logo;
    IconButton bypassButton, settingsButton;
    TemporaryHold momentaryBypass;   // watches the content, so it goes first
    bool settingsMenuOpen = false;
    FramePacer framePacer;
    QueuedInputPump queuedInputPump;
    const bool wideLogo;

    juce::Rectangle<int> logoBox;

    ByteSpinLock layoutLock;
    RenderLayout publishedLayout, frameLayout;
    std::atomic<juce::uint32> clearColour { 0xff000000 };
    juce::Array<juce::Component*> watchedComponents;

    double publishedScale = 0.0;   // message thread
    juce::String shownTheme;       // message thread

    // Render thread only.
    WindowCompositor compositor;
    BackBufferMemory backBuffer;
    std::vector<KeptView> keptViews;
    EditIdleGate::Editor idleGate;
    WindowVisibility windowVisibility { *this, [this] (bool isSeen) { windowSeenChanged (isSeen); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TopLevelEditor)
};

} // namespace Velmaren
