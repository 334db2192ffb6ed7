#include "WindowScaling.h"

#include "EditorHeader.h"
#include "../processor/AudioProcessor.h"
#include "../processor/SavedState.h"
#include "../juceinternals/HeldEditorResize.h"

namespace Velmaren
{

WindowScaling::WindowScaling (juce::AudioProcessorEditor& windowToScale, AudioProcessor& owner, juce::Point<float> base)
    : window (windowToScale), processor (owner), baseWidth (base.x), baseHeight (base.y)
{
}

float WindowScaling::currentScale() const noexcept
{
    return (float) window.getWidth() / baseWidth;
}

void WindowScaling::setPluginSize (double scale)
{
    processor.setStateProperty (SavedState::pluginSize, scale);
}

void WindowScaling::restore()
{
    growable = true;
    shrinkable = true;
    scaled = false;

    // A state from anywhere may hold anything here: what no window could take opens at 1.
    const auto stored = SavedState::windowScale (processor.getStateProperty (SavedState::pluginSize));
    const auto scale = stored.value_or (1.0);
    scaled = stored && *stored != 1.0;

    updateConstraints();

    // A scale stored as a window's width over the base width comes back a hair below that
    // width: a hair is no pixel, and the window opens as it was.
    const auto pixels = [scale] (float base) { return (int) (scale * (double) base + 1.0e-6); };
    const auto width = pixels (baseWidth);

    if (width >= constrainer.getMaximumWidth())
        growable = false;
    else if ((float) width <= 0.5f * baseWidth)
        shrinkable = false;

    window.setBoundsConstrained ({ 0, 0, width, pixels (baseHeight) });

    // A width that the scale does not divide into whole pixels keeps the stored scale, as
    // it was written: only a window that could not take it says what it has instead.
    if (window.getWidth() != width)
        setPluginSize ((double) window.getWidth() / (double) baseWidth);
    else if (! stored)
        setPluginSize (1.0);
}

void WindowScaling::updateConstraints()
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getDisplayForRect (window.getScreenBounds());

    if (display == nullptr)
        display = displays.getPrimaryDisplay();

    if (display == nullptr)
        return;

    const auto area = display->userArea;

    if (window.getWidth() == area.getWidth() && window.getHeight() == area.getHeight() - EditorHeader::height)
        growable = false;

    constrainer.setSizeLimits ((int) (0.5f * baseWidth), (int) (0.5f * baseHeight),
                               area.getWidth(), area.getHeight() - EditorHeader::height);
    constrainer.setFixedAspectRatio ((double) baseWidth / (double) baseHeight);
    window.setConstrainer (&constrainer);
}

juce::Rectangle<int> WindowScaling::boundsWithinLimits (int width, int height)
{
    auto bounds = window.getBounds().withSize (width, height);
    constrainer.checkBounds (bounds, window.getBounds(), {}, false, false, false, false);
    return bounds;
}

void WindowScaling::resizeTo (juce::Rectangle<int> bounds)
{
    if (! JuceInternals::resizeHeldEditor (window, bounds.getWidth(), bounds.getHeight()))
        window.setBounds (bounds);
}

void WindowScaling::scaleBy (float factor)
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
        growable = false;
    }

    const auto bounds = boundsWithinLimits ((int) target.x, (int) target.y);

    // Fit to screen asks for the screen's width and height, which the aspect rarely allows
    // both: the window takes the largest size within them, and that is the scale it keeps.
    setPluginSize ((double) (factor == -1.0f ? (float) bounds.getWidth() : target.x) / (double) baseWidth);
    resizeTo (bounds);

    if (factor == -1.0f)
    {
        scaled = true;
        shrinkable = true;
        return;
    }

    auto candidate = window.getBounds().withSize ((int) ((float) window.getWidth() * factor), (int) ((float) window.getHeight() * factor));
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (window.getScreenBounds());
    const auto area = display != nullptr ? display->userArea : juce::Rectangle<int>();

    constrainer.checkBounds (candidate, window.getBounds(), { 0, 0, area.getWidth(), area.getHeight() }, false, false, false, false);

    if (candidate == window.getBounds())
    {
        if (factor > 0.0f && factor < 1.0f)
            shrinkable = false;
        else if (factor > 1.0f)
            growable = false;
    }
    else
    {
        growable = true;
        shrinkable = true;
    }

    scaled = window.getWidth() != (int) baseWidth || window.getHeight() != (int) baseHeight;
}

} // namespace Velmaren
