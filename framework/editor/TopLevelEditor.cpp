#include "TopLevelEditor.h"

#include "BuildInfo.h"
#include "../lookandfeel/Fonts.h"
#include "../processor/SavedState.h"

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

    // Past this a window side would not fit the 16-bit rectangle a VST 2.4 host reads.
    constexpr float largestWindowSide = 32767.0f;

    float scaleOf (const juce::AffineTransform& transform) noexcept
    {
        return 0.5f * (std::abs (transform.mat00) + std::abs (transform.mat11));
    }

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
      wideLogo (useWideLogo)
{
    setName ("Top Level Editor");

    auto& context = content->openGLContext;
    context.setMultisamplingEnabled (true);
    context.setOpenGLVersionRequired (juce::OpenGLContext::openGL3_2);
    context.setComponentPaintingEnabled (true);
    context.setContinuousRepainting (false);
    settingsMenuOpen = false;
    context.attachTo (*this);
    context.setRenderer (this);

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
    content->processor.parameters.state.setProperty (SavedState::pluginSize, scale, nullptr);
}

void TopLevelEditor::restoreScale()
{
    canGrow = true;
    canShrink = true;
    isScaled = false;

    const auto stored = (float) content->processor.parameters.state.getProperty (SavedState::pluginSize);

    // A state from anywhere may hold anything here: what no window could take opens at 1.
    const auto usable = std::isfinite (stored) && stored > 0.0f
                        && stored * baseWidth <= largestWindowSide && stored * baseHeight <= largestWindowSide;
    const auto scale = usable ? stored : 1.0f;
    isScaled = usable && stored != 1.0f;

    updateConstraints();

    const auto width = scale * baseWidth;

    if (width >= (float) constrainer.getMaximumWidth())
        canGrow = false;
    else if (width <= 0.5f * baseWidth)
        canShrink = false;

    setBoundsConstrained ({ 0, 0, (int) width, (int) (scale * baseHeight) });
    setPluginSize ((double) getWidth() / (double) baseWidth);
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
juce::AudioProcessorParameter* TopLevelEditor::findMomentaryBypass() const
{
    for (auto* parameter : content->processor.getParameters())
        if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            if (withID->paramID == "momentary_bypass")
                return parameter;

    return nullptr;
}

void TopLevelEditor::handleMomentaryBypass()
{
    auto* parameter = findMomentaryBypass();

    if (content == nullptr || parameter == nullptr)
        return;

    const auto on = bypassButton.getToggleState();

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (on ? 1.0f : 0.0f);
    parameter->endChangeGesture();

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

                content->processor.parameters.state.setProperty (SavedState::pluginTheme, looks.getTheme(), nullptr);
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
void TopLevelEditor::publishRenderLayout()
{
    RenderLayout layout;
    layout.contentScale = scaleOf (content->getTransform());
    layout.contentY = content->getY();
    layout.contentHeight = content->getHeight();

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

    // JUCE's render thread keeps a context it has just created current when that frame is
    // cut short (closing any editor of the library cuts the next one short), and closing
    // this editor soon after makes it current on the message thread too: the driver does
    // not survive a context current on two threads. The frame makes it current again
    // before it draws.
    juce::OpenGLContext::deactivateCurrentContext();
}

void TopLevelEditor::timerCallback()
{
    auto wanted = false;

    // Every view is asked, so that each takes its requests; a view not showing draws nothing.
    for (auto* view : content->renderViews)
        wanted = (view->wantsFrame() && view->isShowing()) || wanted;

    if (wanted)
        keepRenderingFrames();
}

void TopLevelEditor::keepRenderingFrames()
{
    renderFramesUntil = FramePacer::nowMs() + framesWantedForMs;

    // JUCE's render thread sleeps until a frame is asked for; the first frame of a run is
    // the one such a request brings.
    if (! renderingContinuously.exchange (true))
    {
        content->openGLContext.setContinuousRepainting (true);
        content->openGLContext.triggerRepaint();
    }
}

void TopLevelEditor::stopRenderingFramesWhenIdle()
{
    if (! renderingContinuously || FramePacer::nowMs() <= renderFramesUntil)
        return;

    renderingContinuously = false;
    content->openGLContext.setContinuousRepainting (false);

    // A frame wanted meanwhile found the run still on and asked for nothing: carry on.
    if (FramePacer::nowMs() <= renderFramesUntil)
    {
        renderingContinuously = true;
        content->openGLContext.setContinuousRepainting (true);
    }
}

void TopLevelEditor::windowSeenChanged (bool isSeen)
{
    // A hidden content repaints nothing, so no frame comes for it; shown again it
    // repaints whole, which brings the frame that catches up.
    content->setVisible (isSeen);

    for (auto* view : content->renderViews)
        view->windowShowingChanged (isSeen);

    if (isSeen)
        startTimer (FramePacer::frameIntervalMs);
    else
        stopTimer();
}

void TopLevelEditor::renderOpenGL()
{
    // A frame that paints components holds the message thread (the host's, while an
    // editor is open) for its whole length: it never waits.
    if (juce::MessageManager::existsAndIsLockedByCurrentThread())
        framePacer.startFrameNow();
    else
        framePacer.waitForNextFrame();

    {
        const std::lock_guard<ByteSpinLock> lock (layoutLock);
        frameLayout.contentScale = publishedLayout.contentScale;
        frameLayout.contentY = publishedLayout.contentY;
        frameLayout.contentHeight = publishedLayout.contentHeight;
        std::copy (publishedLayout.views.begin(), publishedLayout.views.end(), frameLayout.views.begin());
    }

    const auto background = juce::Colour (clearColour.load (std::memory_order_relaxed));
    juce::OpenGLHelpers::clear (background);

    const auto renderingScale = content->openGLContext.getRenderingScale();
    const auto s = frameLayout.contentScale;
    const auto headerPixels = (int) ((float) (int) ((double) frameLayout.contentY * renderingScale) * s);
    const auto windowPixels = (int) ((double) frameLayout.contentHeight * renderingScale * (double) s) + headerPixels;

    glEnable (GL_BLEND);
    glBlendEquation (GL_FUNC_ADD);
    glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    for (int i = 0; i < content->renderViews.size(); ++i)
    {
        const auto& placement = frameLayout.views[(size_t) i];

        if (! placement.showing)
            continue;

        const auto viewport = Viewport::forArea (placement.bounds, renderingScale, windowPixels);
        glViewport (viewport.x, viewport.y, viewport.width, viewport.height);
        content->renderViews.getUnchecked (i)->renderOpenGL();
    }

    glDisable (GL_BLEND);
    stopRenderingFramesWhenIdle();
}

void TopLevelEditor::openGLContextClosing()
{
    for (auto* view : content->renderViews)
        view->openGLContextClosing();
}

} // namespace Velmaren
