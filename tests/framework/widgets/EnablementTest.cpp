// Every framework widget draws a disabled look, so each one asks to be repainted when it
// is disabled or enabled again: editors paint only what was repainted.

#include "WidgetTestSupport.h"

#include <RepaintCounter.h>

#include <framework/widgets/BandControl.h>
#include <framework/widgets/Button.h>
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

template <typename Widget>
std::function<std::unique_ptr<juce::Component>()> make()
{
    return [] { return std::make_unique<Widget>(); };
}

} // namespace

TEST (Widgets, RepaintWhenDisabledAndWhenEnabledAgain)
{
    const std::pair<const char*, std::function<std::unique_ptr<juce::Component>()>> widgets[] {
        { "Button", make<Velmaren::Button>() },       { "IconButton", make<Velmaren::IconButton>() },
        { "Switch", make<Velmaren::Switch>() },       { "Slider", make<Velmaren::Slider>() },
        { "Dial", make<Velmaren::Dial>() },           { "Label", make<Velmaren::Label>() },
        { "BandControl", make<Velmaren::BandControl>() }
    };

    for (const auto& [name, create] : widgets)
    {
        SCOPED_TRACE (name);
        const auto widget = create();
        widget->setSize (60, 24);
        widget->setVisible (true);
        auto& repaints = RepaintCounter::installOn (*widget);

        widget->setEnabled (false);
        EXPECT_GT (repaints.count, 0);

        repaints.count = 0;
        widget->setEnabled (true);
        EXPECT_GT (repaints.count, 0);
    }
}
