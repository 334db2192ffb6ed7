#include "TopLevelEditor.h"

#include "BuildInfo.h"
#include "../juceinternals/RepaintRouting.h"
#include "../lookandfeel/Fonts.h"
#include "../processor/SavedState.h"
#include "../widgets/Showing.h"

#include <VelmarenResources.h>

#include <cmath>
#include <mutex>

namespace Velmaren
{

using namespace juce::gl;

namespace
{
    constexpr juce::uint32 headerIconColour = 0xffdedede;
    constexpr juce::uint32 bypassOnColour = 0xffadff2f;

    // Whether a component shows as far as the editor goes: it and every parent below the
    // editor visible. Whether the editor itself is on screen decides whether frames come.
    bool isVisibleWithin (const juce::Component& component, const juce::Component& editor) noexcept
    {
        for (auto* c = &component; c != nullptr && c != &editor; c = c->getParentComponent())
            if (! c->isVisible())
                return false;

        return true;
    }
}

TopLevelEditor::TopLevelEditor (Velmaren::AudioProcessorEditor* contentToOwn, bool useWideLogo)
    : juce::AudioProcessorEditor (contentToOwn->processor),
      content (contentToOwn),
      baseWidth ((float) content->getWidth()),
      baseHeight ((float) (content->getHeight() + headerHeight)),
      momentaryBypass (content->processor.getMomentaryBypassParameter(), content->processor.temporaryValues, *content),
      wideLogo (useWideLogo)
{
    setName ("Top Level Editor");

    // The window itself is not multisampled: the render views' pictures are, and the
    // window's picture is put together from them pixel for pixel.
    auto& context = content->openGLContext;
    context.setOpenGLVersionRequired (juce::OpenGLContext::openGL3_2);
    context.setComponentPaintingEnabled (false);
    context.setContinuousRepainting (false);
    settingsMenuOpen = false;
    glSurface.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (glSurface);
    context.attachTo (glSurface);
    context.setRenderer (this);

    componentLayer = new ComponentLayer (*this);
    JuceInternals::routeRepaintsTo (*this, componentLayer);

    setOpaque (true);
    assignFocusOrder (content.get());
    addAndMakeVisible (*content);
    setLookAndFeel (content->processor.lookAndFeel.get());
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (true);

    if (wideLogo)
    {
        logo = juce::Drawable::createFromImageData (VelmarenResources::logo_wide_svg, VelmarenResources::logo_wide_svgSize);
    }
    else
    {
        logo = juce::Drawable::createFromImageData (VelmarenResources::logo_svg, VelmarenResources::logo_svgSize);
        logo->replaceColour (juce::Colour (0xffff0000), juce::Colour (0xffff0000).darker (0.25f));
    }

    bypassButton.setName ("Momentary Bypass");
    bypassButton.setTooltip ("Momentary Bypass");
    bypassButton.setClickingTogglesState (false);
    bypassButton.setTriggeredOnMouseDown (true);
    bypassButton.setWantsKeyboardFocus (false);
    bypassButton.setClickMode (Button::momentary);
    bypassButton.setIcon (VelmarenResources::bypass_svg, VelmarenResources::bypass_svgSize);
    bypassButton.setColour (IconButton::iconColourId, juce::Colour (headerIconColour));
    bypassButton.setColour (IconButton::iconColourId + 2, juce::Colour (bypassOnColour));
    bypassButton.setColour (IconButton::iconColourId + 4, juce::Colour (bypassOnColour));
    bypassButton.onClick = [this] { handleMomentaryBypass(); };
    momentaryBypass.onHoldingChanged = [this] { showMomentaryBypass(); };
    addAndMakeVisible (bypassButton);

    settingsButton.setName ("Settings");
    settingsButton.setTooltip ("Settings");
    settingsButton.setTriggeredOnMouseDown (true);
    settingsButton.setIcon (VelmarenResources::settings_svg, VelmarenResources::settings_svgSize);
    settingsButton.setColour (IconButton::iconColourId, juce::Colour (headerIconColour));
    settingsButton.onClick = [this] { displaySettings(); };
    settingsButton.setWantsKeyboardFocus (false);
    addAndMakeVisible (settingsButton);

    publishedLayout.views.resize ((size_t) content->renderViews.size());
    frameLayout.views.resize (publishedLayout.views.size());

    for (auto* view : content->renderViews)
        for (auto* c = static_cast<juce::Component*> (view); c != nullptr && c != this; c = c->getParentComponent())
            if (watchedComponents.addIfNotAlreadyThere (c))
                c->addComponentListener (this);

    restoreScale();
    startTimer (FramePacer::frameIntervalMs);
}

TopLevelEditor::~TopLevelEditor()
{
    stopTimer();
    juce::PopupMenu::dismissAllActiveMenus();

    // The render thread stops here and frees every GL object before the content goes.
    content->openGLContext.detach();

    for (auto* c : watchedComponents)
        c->removeComponentListener (this);

    setLookAndFeel (nullptr);
}

//==============================================================================
float TopLevelEditor::currentScale() const noexcept
{
    return (float) getWidth() / baseWidth;
}

void TopLevelEditor::setPluginSize (double scale)
{
    content->processor.setStateProperty (SavedState::pluginSize, scale);
}

void TopLevelEditor::restoreScale()
{
    canGrow = true;
    canShrink = true;
    isScaled = false;

    // A state from anywhere may hold anything here: what no window could take opens at 1.
    const auto stored = SavedState::windowScale (content->processor.getStateProperty (SavedState::pluginSize));
    const auto scale = stored ? (float) *stored : 1.0f;
    isScaled = stored && *stored != 1.0;

    updateConstraints();

    const auto width = scale * baseWidth;

    if (width >= (float) constrainer.getMaximumWidth())
        canGrow = false;
    else if (width <= 0.5f * baseWidth)
        canShrink = false;

    setBoundsConstrained ({ 0, 0, (int) width, (int) (scale * baseHeight) });

    // A width that the scale does not divide into whole pixels keeps the stored scale, as
    // it was written: only a window that could not take it says what it has instead.
    if (getWidth() != (int) width)
        setPluginSize ((double) getWidth() / (double) baseWidth);
    else if (! stored)
        setPluginSize (1.0);
}

void TopLevelEditor::updateConstraints()
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getDisplayForRect (getScreenBounds());

    if (display == nullptr)
        display = displays.getPrimaryDisplay();

    if (display == nullptr)
        return;

    const auto area = display->userArea;

    if (getWidth() == area.getWidth() && getHeight() == area.getHeight() - headerHeight)
        canGrow = false;

    constrainer.setSizeLimits ((int) (0.5f * baseWidth), (int) (0.5f * baseHeight),
                               area.getWidth(), area.getHeight() - headerHeight);
    constrainer.setFixedAspectRatio ((double) baseWidth / (double) baseHeight);
    setConstrainer (&constrainer);
}

void TopLevelEditor::setScaleFactor (float)
{
}

void TopLevelEditor::assignFocusOrder (juce::Component* parent)
{
    for (int i = 0; i < parent->getNumChildComponents(); ++i)
    {
        auto* child = parent->getChildComponent (i);
        child->setExplicitFocusOrder (i + 1);
        assignFocusOrder (child);
    }
}

//==============================================================================
void TopLevelEditor::resized()
{
    const auto s = currentScale();
    const auto transform = juce::AffineTransform::scale (s);

    content->setTransform (transform);
    content->setTopLeftPosition (0, headerHeight);
    content->processor.lookAndFeel->scaleTransform = transform;

    const auto barHeight = (int) ((float) headerHeight * s);
    const auto iconSize = (int) (0.6f * (float) barHeight);
    const auto top = (int) (0.5f * (float) barHeight) - (int) (0.5f * (float) iconSize);
    const auto margin = (int) (4.0f * s + 8.0f * s);
    const auto gap = (int) (8.0f * s);

    auto row = juce::Rectangle<int> (0, top, getWidth(), iconSize);
    row.removeFromLeft (margin);
    logoBox = row.removeFromLeft (wideLogo ? (int) (2.5f * (float) iconSize) : iconSize);

    row = juce::Rectangle<int> (0, top, getWidth(), iconSize);
    row.removeFromRight (margin);
    const auto settingsCell = row.removeFromRight (iconSize);
    row.removeFromRight (gap);
    const auto bypassCell = row.removeFromRight (iconSize);

    settingsButton.setBounds (settingsCell.reduced (2));
    bypassButton.setBounds (bypassCell.reduced (2));
    glSurface.setBounds (getLocalBounds());

    publishRenderLayout();
}

void TopLevelEditor::paint (juce::Graphics& g)
{
    clearColour.store (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId).getARGB(),
                       std::memory_order_relaxed);

    const auto contentTop = juce::Point<float> (0.0f, (float) content->getY()).transformedBy (content->getTransform());
    g.setColour (juce::Colours::black);
    g.fillRect (0, 0, getWidth(), (int) contentTop.y);

    if (logo != nullptr)
        logo->drawWithin (g, logoBox.toFloat(), juce::RectanglePlacement::fillDestination, 1.0f);

    const auto name = content->processor.getName();
    const auto font = Fonts::getFont (Fonts::manropeRegular, 0.8f * (float) logoBox.getHeight());
    const auto textX = logoBox.getX() * 2 + logoBox.getWidth();

    g.setFont (font);
    g.setColour (juce::Colour (0xff888888));
    g.drawText (name, juce::Rectangle<int> (textX, logoBox.getY(), (int) std::ceil (font.getStringWidthFloat (name)), logoBox.getHeight()),
                juce::Justification::centred, true);
}

//==============================================================================
void TopLevelEditor::setControlHighlight (ParameterControlHighlightInfo info)
{
    content->setControlHighlight (info);
}

int TopLevelEditor::getControlParameterIndex (juce::Component& component)
{
    return content->getControlParameterIndex (component);
}

bool TopLevelEditor::supportsHostMIDIControllerPresence (bool hostMIDIControllerIsAvailable)
{
    return content->supportsHostMIDIControllerPresence (hostMIDIControllerIsAvailable);
}

void TopLevelEditor::hostMIDIControllerIsAvailable (bool controllerIsAvailable)
{
    content->hostMIDIControllerIsAvailable (controllerIsAvailable);
}

//==============================================================================
void TopLevelEditor::handleMomentaryBypass()
{
    if (bypassButton.getToggleState())
        momentaryBypass.press();
    else
        momentaryBypass.release();
}

void TopLevelEditor::showMomentaryBypass()
{
    // The hold may end without the button: when the editor hides mid-press.
    const auto on = momentaryBypass.isHolding();
    bypassButton.setToggleState (on, juce::dontSendNotification);
    content->setEnabled (! on);
    repaint();
}

//==============================================================================
juce::String TopLevelEditor::documentationAddress() const
{
    // Stand-in until the documentation site exists: one page per plug-in.
    return "https://velmaren.example/docs/" + content->processor.getName().removeCharacters (" ").toLowerCase();
}

juce::PopupMenu TopLevelEditor::createSettingsMenu() const
{
    auto& looks = *content->processor.lookAndFeel;
    const auto& build = BuildInfo::get();

    juce::PopupMenu menu;
    menu.setLookAndFeel (&looks);

    const auto themes = looks.getThemeNames();

    if (! themes.isEmpty())
    {
        juce::PopupMenu themeMenu;

        for (int i = 0; i < themes.size(); ++i)
            themeMenu.addItem (firstThemeId + i, themes[i], true, themes[i] == looks.getTheme());

        menu.addSubMenu ("Theme", themeMenu);
    }

    juce::PopupMenu sizeMenu;
    sizeMenu.addItem (smallerId, "Smaller", canShrink);
    sizeMenu.addItem (largerId, "Larger", canGrow);
    sizeMenu.addSeparator();
    sizeMenu.addItem (fitToScreenId, "Fit To Screen", canGrow);
    sizeMenu.addItem (resetId, "Reset", isScaled);
    menu.addSubMenu ("Size", sizeMenu);

    menu.addSeparator();
    menu.addItem (documentationId, "Documentation");
    menu.addSeparator();
    menu.addItem (versionId, "Version " + build.getVersionText(), false);
    menu.addItem (builtId, "Built " + build.getBuildTimeText(), false);
    menu.addItem (copyId, "Copy To Clipboard");
    return menu;
}

void TopLevelEditor::displaySettings()
{
    const auto wasOpen = settingsMenuOpen;
    settingsMenuOpen = ! settingsMenuOpen;

    if (wasOpen)
    {
        juce::PopupMenu::dismissAllActiveMenus();
        return;
    }

    // The result can come after this editor has closed (the closing dismisses the menu).
    createSettingsMenu().showMenuAsync (juce::PopupMenu::Options().withParentComponent (this),
                                        [safeThis = juce::Component::SafePointer<TopLevelEditor> (this)] (int result)
                                        {
                                            if (safeThis != nullptr)
                                                safeThis->handleSettingsResult (result);
                                        });
}

void TopLevelEditor::handleSettingsResult (int result)
{
    auto& looks = *content->processor.lookAndFeel;
    const auto& build = BuildInfo::get();

    switch (result)
    {
        case smallerId:      scaleBy (0.75f); break;
        case largerId:       scaleBy (1.25f); break;
        case fitToScreenId:  scaleBy (-1.0f); break;
        case resetId:        scaleBy (0.0f); break;
        case documentationId: juce::URL (documentationAddress()).launchInDefaultBrowser(); break;
        case copyId:
            juce::SystemClipboard::copyTextToClipboard ("Version " + build.getVersionText() + " - " + build.getBuildTimeText());
            break;
        default:
            if (result >= firstThemeId)
            {
                const auto theme = looks.getThemeNames()[result - firstThemeId];

                if (theme != looks.getTheme())
                    looks.setTheme (theme);

                content->processor.setStateProperty (SavedState::pluginTheme, looks.getTheme());
                content->sendLookAndFeelChange();
                repaint();
            }
            break;
    }

    settingsMenuOpen = false;
    settingsButton.repaint();
}

void TopLevelEditor::scaleBy (float factor)
{
    if (factor == 1.0f)
        return;

    updateConstraints();

    juce::Point<float> target;

    if (factor > 0.0f)
    {
        const auto newScale = currentScale() + (factor - 1.0f);
        target = { newScale * baseWidth, newScale * baseHeight };
    }
    else if (factor == 0.0f)
    {
        target = { baseWidth, baseHeight };
    }
    else if (factor == -1.0f)
    {
        target = { (float) constrainer.getMaximumWidth(), (float) constrainer.getMaximumHeight() };
        canGrow = false;
    }

    setPluginSize ((double) target.x / (double) baseWidth);
    setBoundsConstrained (getBounds().withSize ((int) target.x, (int) target.y));

    if (factor == -1.0f)
    {
        isScaled = true;
        canShrink = true;
        return;
    }

    auto candidate = getBounds().withSize ((int) ((float) getWidth() * factor), (int) ((float) getHeight() * factor));
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (getScreenBounds());
    const auto area = display != nullptr ? display->userArea : juce::Rectangle<int>();

    constrainer.checkBounds (candidate, getBounds(), { 0, 0, area.getWidth(), area.getHeight() }, false, false, false, false);

    if (candidate == getBounds())
    {
        if (factor > 0.0f && factor < 1.0f)
            canShrink = false;
        else if (factor > 1.0f)
            canGrow = false;
    }
    else
    {
        canGrow = true;
        canShrink = true;
    }

    isScaled = getWidth() != (int) baseWidth || getHeight() != (int) baseHeight;
}

//==============================================================================
double TopLevelEditor::displayScale() const
{
    // The display JUCE's context sizes its window by.
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (getTopLevelComponent()->getScreenBounds());
    return display != nullptr && display->scale > 0.0 ? display->scale : 1.0;
}

void TopLevelEditor::publishRenderLayout()
{
    RenderLayout layout;
    layout.renderingScale = publishedScale = displayScale();
    layout.windowWidth = (int) std::lround ((double) getWidth() * layout.renderingScale);
    layout.windowHeight = (int) std::lround ((double) getHeight() * layout.renderingScale);

    for (auto* view : content->renderViews)
        layout.views.push_back ({ getLocalArea (view, view->getLocalBounds().toFloat()), isVisibleWithin (*view, *this) });

    const std::lock_guard<ByteSpinLock> lock (layoutLock);
    std::swap (publishedLayout, layout);
}

void TopLevelEditor::componentMovedOrResized (juce::Component&, bool, bool)
{
    publishRenderLayout();
}

void TopLevelEditor::componentVisibilityChanged (juce::Component&)
{
    publishRenderLayout();
}

void TopLevelEditor::newOpenGLContextCreated()
{
    content->openGLContext.setSwapInterval (0);

    for (auto* view : content->renderViews)
        view->newOpenGLContextCreated();

    compositor.create();
    backBuffer.forget();
    componentLayer->requestWholePicture();
    keptViews.resize ((size_t) content->renderViews.size());

    for (auto& kept : keptViews)
        kept.drawnArea = {};

    // JUCE's render thread keeps a context it has just created current when that frame is
    // cut short (closing any editor of the library cuts the next one short), and closing
    // this editor soon after makes it current on the message thread too: the driver does
    // not survive a context current on two threads. The frame makes it current again
    // before it draws.
    juce::OpenGLContext::deactivateCurrentContext();
}

void TopLevelEditor::timerCallback()
{
    const auto scale = displayScale();

    if (scale != publishedScale)
        publishRenderLayout();

    auto wanted = componentLayer->paintChanges (scale);

    // Every view is asked, so that each takes its requests; a view not showing draws nothing.
    for (auto* view : content->renderViews)
    {
        if (const auto layers = view->takeWantedLayers(); layers != 0 && isShowingInWindow (*view))
        {
            view->markStale (layers);
            wanted = true;
        }
    }

    if (wanted)
        content->openGLContext.triggerRepaint();
}

void TopLevelEditor::windowSeenChanged (bool isSeen)
{
    // A hidden content repaints nothing, so no frame comes for it; shown again it
    // repaints whole, which brings the frame that catches up.
    content->setVisible (isSeen);

    for (auto* view : content->renderViews)
    {
        view->windowShowingChanged (isSeen);

        if (isSeen)
            view->markStale (RenderView::allLayers);
    }

    queuedInputPump.setActive (isSeen);
    idleGate.setSeen (isSeen, windowVisibility.serverConnection());

    if (isSeen)
        startTimer (FramePacer::frameIntervalMs);
    else
        stopTimer();
}

void TopLevelEditor::drawPictures (RenderView& view, KeptView& kept, juce::Rectangle<int> area, juce::Colour background)
{
    glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // A view whose live renderer lies straight on its opaque background needs no picture under it.
    if (view.drawsUnderLive() || ! view.backgroundColour().isOpaque())
    {
        kept.under.beginDrawing (area.getWidth(), area.getHeight(), view.drawsUnderLive(), background);
        view.renderUnderLive();
        kept.under.finishDrawing();
    }
    else
    {
        kept.under.release();
    }

    if (view.drawsOverLive())
    {
        // Over nothing, so that it can be laid over the live renderer: its colour is kept
        // premultiplied, its alpha as much as it covers.
        glBlendFuncSeparate (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        kept.over.beginDrawing (area.getWidth(), area.getHeight(), true, juce::Colours::transparentBlack);
        view.renderOverLive();
        kept.over.finishDrawing();
    }
    else
    {
        kept.over.release();
    }
}

juce::RectangleList<int> TopLevelEditor::drawStaleViews (bool allStale, juce::Colour background)
{
    juce::RectangleList<int> changed;

    glEnable (GL_BLEND);
    glBlendEquation (GL_FUNC_ADD);

    for (size_t i = 0; i < keptViews.size(); ++i)
    {
        const auto& placement = frameLayout.views[i];
        auto* view = content->renderViews.getUnchecked ((int) i);
        auto& kept = keptViews[i];
        const auto stale = allStale ? (int) RenderView::allLayers : view->takeStaleLayers();

        if (! placement.showing)
        {
            changed.add (kept.drawnArea);
            kept.drawnArea = {};
            continue;
        }

        const auto viewport = Viewport::forArea (placement.bounds, frameLayout.renderingScale, frameLayout.windowHeight);
        const auto area = juce::Rectangle<int> (viewport.x, viewport.y, viewport.width, viewport.height);

        if (area.isEmpty())
            continue;

        const auto lost = area != kept.drawnArea;

        if ((stale & RenderView::pictures) != 0 || lost)
        {
            drawPictures (*view, kept, area, background);
        }
        else
        {
            // Pictures that stay as they are are copied from then on a texel a pixel.
            kept.under.settle();
            kept.over.settle();

            if (stale == 0)
                continue;
        }

        if (auto* live = view->liveRenderer(); live != nullptr && ((stale & RenderView::live) != 0 || lost))
        {
            glViewport (area.getX(), area.getY(), area.getWidth(), area.getHeight());
            live->advanceFrame();
        }

        changed.add (kept.drawnArea);
        changed.add (area);
        kept.drawnArea = area;
    }

    glDisable (GL_BLEND);
    return changed;
}

void TopLevelEditor::renderOpenGL()
{
    framePacer.waitForNextFrame();

    {
        const std::lock_guard<ByteSpinLock> lock (layoutLock);
        frameLayout.renderingScale = publishedLayout.renderingScale;
        frameLayout.windowWidth = publishedLayout.windowWidth;
        frameLayout.windowHeight = publishedLayout.windowHeight;
        std::copy (publishedLayout.views.begin(), publishedLayout.views.end(), frameLayout.views.begin());
    }

    if (frameLayout.windowWidth <= 0 || frameLayout.windowHeight <= 0)
        return;

    const auto background = juce::Colour (clearColour.load (std::memory_order_relaxed));
    const auto windowArea = juce::Rectangle<int> (frameLayout.windowWidth, frameLayout.windowHeight);
    const auto newWindow = compositor.setSize (frameLayout.windowWidth, frameLayout.windowHeight);

    auto changed = drawStaleViews (newWindow, background);

    auto components = componentLayer->takeChanges();

    for (const auto& piece : components.pieces)
    {
        changed.add (compositor.updateComponents (components.width, components.height, components.resized,
                                                  piece.area, piece.pixels.data()));
        components.resized = false;
    }

    if (newWindow)
        backBuffer.forget();

    // JUCE swaps the buffers after every frame: where the back buffer still holds the last
    // frame, only what changed (and the pixel a check of the buffer may have set) is put
    // together again in it.
    auto composed = juce::RectangleList<int> (windowArea);

    if (! newWindow && backBuffer.holdsLastFrame())
    {
        composed = changed;
        composed.add (BackBufferMemory::triedPixel);
        composed.clipTo (windowArea);
    }

    compositor.compose (composed, background, [this]
                        {
                            std::vector<WindowCompositor::PlacedView> placed;

                            for (size_t i = 0; i < keptViews.size(); ++i)
                            {
                                const auto& kept = keptViews[i];
                                const auto* view = content->renderViews.getUnchecked ((int) i);
                                std::optional<juce::Colour> flatUnder;

                                if (kept.under.isEmpty())
                                    flatUnder = view->backgroundColour();

                                placed.push_back ({ kept.drawnArea, flatUnder,
                                                    { kept.under.texture(), kept.under.samples() },
                                                    view->liveRenderer(),
                                                    { kept.over.texture(), kept.over.samples() } });
                            }

                            return placed;
                        }());

    backBuffer.framePresented();
}

void TopLevelEditor::openGLContextClosing()
{
    for (auto* view : content->renderViews)
        view->openGLContextClosing();

    for (auto& kept : keptViews)
    {
        kept.under.release();
        kept.over.release();
    }

    compositor.release();
}

} // namespace Velmaren
