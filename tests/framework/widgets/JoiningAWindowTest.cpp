// A widget built, or kept, away from the window draws as one that was in place when the
// window handed its look-and-feel down: what the look-and-feel makes for it (a knob's value
// box, a selector's text) is made anew by the look-and-feel it lands under.

#include "WidgetTestSupport.h"

#include <framework/widgets/BandControl.h>
#include <framework/widgets/Button.h>
#include <framework/widgets/ComboBox.h>
#include <framework/widgets/Dial.h>
#include <framework/widgets/Label.h>
#include <framework/widgets/Slider.h>
#include <framework/widgets/Switch.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace
{

using Make = std::function<std::unique_ptr<juce::Component>()>;

template <typename Widget>
Make make()
{
    return [] { return std::make_unique<Widget>(); };
}

// As a panel sets up its knobs before they have a parent.
std::unique_ptr<juce::Component> knob()
{
    auto slider = std::make_unique<Velmaren::Slider>();
    slider->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider->setRange (0.0, 10.0);
    slider->setValue (2.5);
    return slider;
}

std::unique_ptr<juce::Component> selector()
{
    auto box = std::make_unique<Velmaren::ComboBox>();
    box->addItemList ({ "One", "Two" }, 1);
    box->setSelectedId (2, juce::dontSendNotification);
    return box;
}

/** A parent under the framework's look-and-feel. */
struct Window
{
    Window()   { parent.setSize (100, 100); }
    ~Window()  { parent.setLookAndFeel (nullptr); }

    Velmaren::ToviLookAndFeel lookAndFeel;
    juce::Component parent;
};

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

} // namespace

TEST (Widgets, AWidgetThatJoinsAWindowDrawsAsOneThatWasThere)
{
    const std::pair<const char*, Make> widgets[] {
        { "Button", make<Velmaren::Button>() },       { "IconButton", make<Velmaren::IconButton>() },
        { "Switch", make<Velmaren::Switch>() },       { "knob", knob },
        { "Dial", make<Velmaren::Dial>() },           { "Label", make<Velmaren::Label>() },
        { "BandControl", make<Velmaren::BandControl>() }, { "selector", selector },
    };

    for (const auto& [name, create] : widgets)
    {
        SCOPED_TRACE (name);

        // In place as the look-and-feel is handed down.
        Window first;
        const auto there = create();
        first.parent.addAndMakeVisible (*there);
        first.parent.setLookAndFeel (&first.lookAndFeel);

        // Added afterwards.
        Window second;
        second.parent.setLookAndFeel (&second.lookAndFeel);
        const auto joins = create();
        second.parent.addAndMakeVisible (*joins);

        for (auto* widget : { there.get(), joins.get() })
            widget->setBounds (10, 10, 60, 60);

        EXPECT_TRUE (samePixels (there->createComponentSnapshot (there->getLocalBounds()),
                                 joins->createComponentSnapshot (joins->getLocalBounds())));
    }
}
