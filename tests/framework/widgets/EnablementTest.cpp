// Every framework widget draws a disabled look, so each one asks to be repainted when it
// is disabled or enabled again: editors paint only what was repainted. What it takes
// (clicks, a value box's typing) follows its enablement as it is now, however it came to it.

#include "WidgetTestSupport.h"

#include <RepaintCounter.h>

#include <framework/widgets/BandControl.h>
#include <framework/widgets/Button.h>
#include <framework/widgets/ComboBox.h>
#include <framework/widgets/Dial.h>
#include <framework/widgets/Label.h>
#include <framework/widgets/Ruler.h>
#include <framework/widgets/Slider.h>
#include <framework/widgets/Switch.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace
{

template <typename Widget>
std::function<std::unique_ptr<juce::Component>()> make()
{
    return [] { return std::make_unique<Widget>(); };
}

// A knob with its value box below, set up as a panel sets up its knobs: before it has a parent.
std::unique_ptr<juce::Component> knob()
{
    auto slider = std::make_unique<Velmaren::Slider>();
    slider->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider->setTextBoxStyle (juce::Slider::TextBoxBelow, false, 60, 20);
    slider->setRange (0.0, 200.0, 1.0);
    slider->setValue (50.0);
    return slider;
}

std::unique_ptr<juce::Component> selector()
{
    auto box = std::make_unique<Velmaren::ComboBox>();
    box->addItemList ({ "One", "Two" }, 1);
    return box;
}

// A ruler that only labels its display.
std::unique_ptr<juce::Component> labellingRuler()
{
    auto ruler = std::make_unique<Velmaren::Ruler>();
    ruler->setTakesClicks (false);
    return ruler;
}

// A panel in a window of its own, under the framework's look-and-feel.
struct Panel : juce::Component
{
    Panel()
    {
        setLookAndFeel (&lookAndFeel);
        setSize (80, 80);
    }

    ~Panel() override { setLookAndFeel (nullptr); }

    Velmaren::ToviLookAndFeel lookAndFeel;
    OnScreen shown { *this };
};

juce::Label* valueBoxOf (juce::Component& widget)
{
    if (auto* label = dynamic_cast<juce::Label*> (&widget))
        return label;

    if (dynamic_cast<juce::Slider*> (&widget) == nullptr)
        return nullptr;

    for (auto* child : widget.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;

    return nullptr;
}

std::string cursorName (const juce::MouseCursor& cursor)
{
    return cursor == juce::MouseCursor::PointingHandCursor ? "hand"
         : cursor == juce::MouseCursor::IBeamCursor        ? "text"
         : cursor == juce::MouseCursor::NormalCursor       ? "arrow"
                                                           : "other";
}

// Everything enablement decides for a widget and each of its parts: whether clicks reach
// them, the cursor shown, whether a click opens a text box, and whether a part takes the
// keyboard focus itself (JUCE reads a widget's own disabled flag into its own).
std::string interactivityOf (juce::Component& component, bool isPart = false)
{
    bool self = false, children = false;
    component.getInterceptsMouseClicks (self, children);
    std::string text = "{clicks " + std::to_string (self) + std::to_string (children) + " cursor " + cursorName (component.getMouseCursor());

    if (auto* label = dynamic_cast<juce::Label*> (&component))
        text += " opens on click " + std::to_string (label->isEditableOnSingleClick()) + " double-click "
              + std::to_string (label->isEditableOnDoubleClick());

    if (isPart)
        text += " focus " + std::to_string (component.getWantsKeyboardFocus());

    for (auto* child : component.getChildren())
        text += " " + interactivityOf (*child, true);

    return text + "}";
}

// One click on the box as the window system delivers it (clear of any earlier click, so
// never part of a double-click), then "120" typed and Return if the click opened it;
// returns whether it did.
bool clickAndType (Panel& panel, juce::Label& box)
{
    PeerMouse mouse (panel);
    mouse.wait (1000);
    const auto centre = panel.getLocalArea (&box, box.getLocalBounds()).getCentre().toFloat();
    mouse.press (centre);
    mouse.release (centre);

    auto* editor = box.getCurrentTextEditor();

    if (editor == nullptr)
        return false;

    editor->setText ("120", true);
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    return dispatchUntil ([&box] { return box.getCurrentTextEditor() == nullptr; });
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

// What a widget takes follows its enablement as it is now, whatever it was when the widget
// or a part of it was made: disabled, it takes what a widget disabled in place takes;
// enabled again, what a widget that was always enabled takes. So a value box made while
// its knob was disabled (the knob joined a disabled panel, or was disabled itself, or
// took a theme while disabled) opens on one click once enabled and takes the text typed.
TEST (Widgets, TakeClicksByTheirEnablementAsItIsNow)
{
    using Step = std::function<void (Panel&, juce::Component&)>;
    const struct
    {
        const char* name;
        Step disable, enable;
    } paths[] {
        { "joins a disabled panel", [] (Panel& p, juce::Component& w) { p.setEnabled (false); p.addAndMakeVisible (w); },
          [] (Panel& p, juce::Component&) { p.setEnabled (true); } },
        { "is disabled before it joins", [] (Panel& p, juce::Component& w) { w.setEnabled (false); p.addAndMakeVisible (w); },
          [] (Panel&, juce::Component& w) { w.setEnabled (true); } },
        { "takes a theme while disabled",
          [] (Panel& p, juce::Component& w) { p.addAndMakeVisible (w); p.setEnabled (false); p.sendLookAndFeelChange(); },
          [] (Panel& p, juce::Component&) { p.setEnabled (true); } },
        { "leaves and joins its disabled panel again",
          [] (Panel& p, juce::Component& w) { p.addAndMakeVisible (w); p.setEnabled (false); p.removeChildComponent (&w); p.addAndMakeVisible (w); },
          [] (Panel& p, juce::Component&) { p.setEnabled (true); } },
        { "is disabled and enabled again", [] (Panel& p, juce::Component& w) { p.addAndMakeVisible (w); w.setEnabled (false); },
          [] (Panel&, juce::Component& w) { w.setEnabled (true); } },
    };

    const std::pair<const char*, std::function<std::unique_ptr<juce::Component>()>> widgets[] {
        { "knob", knob },                             { "Label", make<Velmaren::Label>() },
        { "ComboBox", selector },                     { "Button", make<Velmaren::Button>() },
        { "IconButton", make<Velmaren::IconButton>() }, { "Switch", make<Velmaren::Switch>() },
        { "Dial", make<Velmaren::Dial>() },           { "Ruler", make<Velmaren::Ruler>() },
        { "labelling Ruler", labellingRuler },        { "BandControl", make<Velmaren::BandControl>() },
    };

    for (const auto& [kind, create] : widgets)
    {
        Panel referencePanel;
        const auto reference = create();
        reference->setBounds (0, 0, 80, 80);
        referencePanel.addAndMakeVisible (*reference);
        const auto enabled = interactivityOf (*reference);
        referencePanel.setEnabled (false);
        const auto disabled = interactivityOf (*reference);

        for (const auto& path : paths)
        {
            SCOPED_TRACE (std::string (kind) + " " + path.name);
            Panel panel;
            const auto widget = create();
            widget->setBounds (0, 0, 80, 80);

            path.disable (panel, *widget);
            EXPECT_EQ (interactivityOf (*widget), disabled);

            if (auto* box = valueBoxOf (*widget))
            {
                EXPECT_FALSE (clickAndType (panel, *box)) << "a click opened the disabled box";
                EXPECT_NE (box->getText(), "120");
            }

            path.enable (panel, *widget);
            EXPECT_EQ (interactivityOf (*widget), enabled);

            if (auto* box = valueBoxOf (*widget))
            {
                EXPECT_TRUE (clickAndType (panel, *box)) << "a click left the box closed";
                EXPECT_EQ (box->getText(), "120");
            }
        }
    }
}
