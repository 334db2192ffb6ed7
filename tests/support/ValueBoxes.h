#pragma once

// The boxes of an editor that show a parameter's value as text (a knob's or a slider's text
// box, a label bound as a number box): finding them, the widest text each can show and
// where it lands at the window's scales, and typing into them as a user does, with what
// the host hears meanwhile.

#include <framework/lookandfeel/LookAndFeel.h>
#include <framework/widgets/Label.h>

#include <DispatchUntil.h>
#include <TextInk.h>

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace valueboxes
{

struct ValueBox
{
    juce::Label& box;
    juce::RangedAudioParameter& parameter;
    juce::Slider* slider = nullptr;      // the slider whose text box it is, if any
    juce::ComboBox* comboBox = nullptr;  // the combo box whose text it is, if any

    /** The text the box shows for a normalised value. */
    juce::String textFor (float normalisedValue) const
    {
        const auto plain = parameter.convertFrom0to1 (normalisedValue);

        if (slider != nullptr)
            return slider->getTextFromValue (plain);

        if (comboBox != nullptr)
            return comboBox->getItemText (comboBox->indexOfItemId ((int) plain));

        return parameter.getText (normalisedValue, 1024);
    }

    juce::String describe() const
    {
        return (slider != nullptr ? "text box of " : comboBox != nullptr ? "combo box of " : "value box ") + parameter.getParameterID();
    }
};

namespace detail
{
    inline juce::Label* labelIn (juce::Component& widget)
    {
        for (auto* child : widget.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;

        return nullptr;
    }

    inline void collect (juce::Component& component, juce::AudioProcessorValueTreeState& parameters, std::vector<ValueBox>& found)
    {
        for (auto* child : component.getChildren())
        {
            auto* parameter = parameters.getParameter (child->getComponentID());
            auto* slider = dynamic_cast<juce::Slider*> (child);
            auto* comboBox = dynamic_cast<juce::ComboBox*> (child);

            if (slider != nullptr || comboBox != nullptr)
            {
                auto* box = labelIn (*child);

                if (parameter != nullptr && box != nullptr && box->isVisible())
                    found.push_back ({ *box, *parameter, slider, comboBox });

                continue;
            }

            if (auto* label = dynamic_cast<Velmaren::Label*> (child); label != nullptr && parameter != nullptr)
                found.push_back ({ *label, *parameter });

            collect (*child, parameters, found);
        }
    }
} // namespace detail

/** Every box below the component that shows a parameter's value text, found by the
    parameter ID its attachment gives the widget. */
inline std::vector<ValueBox> findValueBoxes (juce::Component& root, juce::AudioProcessorValueTreeState& parameters)
{
    std::vector<ValueBox> found;
    detail::collect (root, parameters, found);
    return found;
}

/** The normalised value whose text is the widest the box can show in its own font, found by
    walking the parameter's whole range. */
inline float widestValue (const ValueBox& box)
{
    const auto font = box.box.getLookAndFeel().getLabelFont (box.box);
    constexpr int steps = 4000;
    float widest = 0.0f, widestWidth = -1.0f;

    for (int step = 0; step <= steps; ++step)
    {
        const auto value = (float) step / (float) steps;
        const auto text = box.textFor (value);
        const auto width = font.getStringWidthFloat (text);

        // Passed over: a value whose text changes on its way to the box, where its plain
        // value is normalised again, and a label reads its text back ("1000 Hz", just below
        // the switch to kHz, reads as 1000 and shows as "1 kHz").
        const auto readBack = box.slider == nullptr && box.comboBox == nullptr ? box.parameter.getValueForText (text) : value;

        if (text != box.textFor (box.parameter.convertTo0to1 (box.parameter.convertFrom0to1 (value))) || text != box.textFor (readBack))
            continue;

        if (width > widestWidth)
        {
            widest = value;
            widestWidth = width;
        }
    }

    return widest;
}

using textink::menuScales;

/** Where the box's text may ink, in pixels of the box painted at the scale: on the face,
    clear of its rim and rounded ends (the whole box when it has no face), grown by half a
    pixel, since a pixel the text's outline only touches is inked a little. */
inline juce::Path roomInPixels (juce::Label& box, float scale)
{
    const auto bounds = box.getLocalBounds().toFloat();
    const auto hasFace = ! box.findColour (juce::Label::backgroundColourId).isTransparent();
    const auto room = hasFace ? bounds.reduced (2.0f) : bounds;
    const auto corner = hasFace ? bounds.getHeight() * 0.5f - 2.0f : 0.0f;

    juce::Path path;
    path.addRoundedRectangle (room.transformedBy (juce::AffineTransform::scale (scale)).expanded (0.5f), corner * scale + 0.5f);
    return path;
}

/** The box painted at the scale shows its text whole (not shortened) and every pixel the
    text inks (what differs from the box painted without it) lies in the box's room. */
inline void expectTextFits (ValueBox box, float scale, const juce::String& context)
{
    auto& label = box.box;
    const auto text = label.getText();
    const auto withText = label.createComponentSnapshot (label.getLocalBounds(), true, scale);
    label.setText ({}, juce::dontSendNotification);
    const auto withoutText = label.createComponentSnapshot (label.getLocalBounds(), true, scale);
    label.setText (text, juce::dontSendNotification);

    const auto room = roomInPixels (label, scale);
    int inked = 0, outside = 0;

    for (int y = 0; y < withText.getHeight(); ++y)
    {
        for (int x = 0; x < withText.getWidth(); ++x)
        {
            if (withText.getPixelAt (x, y) != withoutText.getPixelAt (x, y))
            {
                ++inked;
                outside += room.contains ((float) x + 0.5f, (float) y + 0.5f) ? 0 : 1;
            }
        }
    }

    auto* lookAndFeel = dynamic_cast<Velmaren::ToviLookAndFeel*> (&label.getLookAndFeel());
    ASSERT_NE (lookAndFeel, nullptr);
    const auto where = box.describe() + " \"" + text + "\" at " + juce::String (scale) + ", " + context;

    EXPECT_GT (inked, 0) << where << ": no text shows";
    EXPECT_EQ (outside, 0) << where << ": the text leaves the face";
    EXPECT_TRUE (lookAndFeel->fitLabelText (label, text).isWhole()) << where << ": the text is shortened";
}

/** Opened for typing, the box shows its whole text: its text editor lies in the box's room
    and holds the text without scrolling it. */
inline void expectTypingShowsTheWholeText (ValueBox box)
{
    auto& label = box.box;

    if (! label.isEditable())
        return;

    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr) << box.describe() << " takes no typing";

    // The box sets its editor up as it paints.
    label.createComponentSnapshot (label.getLocalBounds());

    const auto room = roomInPixels (label, 1.0f).getBounds().expanded (1.0f, 0.0f);
    EXPECT_LE (editor->getTextWidth(), editor->getWidth()) << box.describe() << " \"" << editor->getText() << "\" scrolls while typed";
    EXPECT_GE (editor->getX(), room.getX()) << box.describe();
    EXPECT_LE ((float) editor->getRight() - 2.0f, room.getRight()) << box.describe();

    label.hideEditor (true);
}

/** Every value box of the editor, at the widest text it can show, shows it whole inside its
    face at every scale of the settings menu in every theme, and shows it whole while typed. */
inline void expectWidestTextsFit (juce::Component& editor, Velmaren::LookAndFeel& lookAndFeel,
                                  juce::AudioProcessorValueTreeState& parameters)
{
    const auto themeBefore = lookAndFeel.getTheme();

    for (const auto& theme : lookAndFeel.getThemeNames())
    {
        lookAndFeel.setTheme (theme);
        editor.sendLookAndFeelChange();

        // Found again: a slider makes a new text box when the look-and-feel changes.
        const auto boxes = findValueBoxes (editor, parameters);
        ASSERT_FALSE (boxes.empty());

        for (const auto& box : boxes)
        {
            const auto widest = widestValue (box);
            box.parameter.setValueNotifyingHost (widest);
            const auto showsWidest = [&box, widest] { return box.box.getText() == box.textFor (widest); };
            ASSERT_TRUE (dispatchUntil (showsWidest)) << box.describe() << " shows \"" << box.box.getText()
                                                      << "\", not its widest text \"" << box.textFor (widest) << "\"";

            for (const auto scale : menuScales)
                expectTextFits (box, scale, theme);

            expectTypingShowsTheWholeText (box);
        }
    }

    lookAndFeel.setTheme (themeBefore);
    editor.sendLookAndFeelChange();
}

/** What the host hears of one parameter: its values and gestures, counted. */
class HostEar : private juce::AudioProcessorParameter::Listener
{
public:
    explicit HostEar (juce::AudioProcessorParameter& p) : parameter (p)  { parameter.addListener (this); }
    ~HostEar() override                                                    { parameter.removeListener (this); }

    int heard() const noexcept  { return values + gestures; }

private:
    void parameterValueChanged (int, float) override    { ++values; }
    void parameterGestureChanged (int, bool) override   { ++gestures; }

    juce::AudioProcessorParameter& parameter;
    int values = 0, gestures = 0;
};

/** Types the text into the box and presses Return, as a user does. */
inline void type (juce::Label& box, const juce::String& text)
{
    box.showEditor();
    auto* editor = box.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr) << "the box takes no typing";
    editor->setText (text, true);
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (dispatchUntil ([&box] { return box.getCurrentTextEditor() == nullptr; })) << "Return left the editor open";
}

/** Typing each of the texts changes nothing: the parameter keeps its value, the box shows
    the text it showed before, and the host hears neither a value nor a gesture, not even
    once the editor's gesture period would have ended. */
inline void expectRefused (ValueBox box, std::initializer_list<const char*> texts)
{
    const auto value = box.parameter.getValue();
    const auto shown = box.box.getText();
    HostEar host (box.parameter);

    for (const char* text : texts)
    {
        type (box.box, juce::String::fromUTF8 (text));
        EXPECT_EQ (box.parameter.getValue(), value) << box.describe() << ": \"" << text << "\" became a value";
        EXPECT_EQ (box.box.getText(), shown) << box.describe() << ": \"" << text << "\"";
    }

    juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);
    EXPECT_EQ (host.heard(), 0) << box.describe() << ": the host heard of refused texts";
}

/** Typing each text sets the plain value it stands for (within a relative tolerance, for
    what the parameter's steps or mapping round), and the box shows the parameter's text. */
inline void expectRead (ValueBox box, std::initializer_list<std::pair<const char*, float>> texts, float tolerance = 0.01f)
{
    for (const auto& [text, plain] : texts)
    {
        type (box.box, text);
        EXPECT_NEAR (box.parameter.convertFrom0to1 (box.parameter.getValue()), plain, std::abs (plain) * tolerance + 1.0e-3f)
            << box.describe() << ": \"" << text << "\"";
        EXPECT_EQ (box.box.getText(), box.textFor (box.parameter.getValue())) << box.describe() << ": \"" << text << "\"";
    }
}

/** Every box that takes typing takes back each text it shows, typed as shown and, for a
    number without a sign, with a plus sign before it: the parameter comes back to the value
    the text was shown for (or one that shows the same text), from the other end of its
    range. The host's text call (getValueForText) reads each text as the box does. */
inline void expectEveryBoxReadsBackItsTexts (juce::Component& root, juce::AudioProcessorValueTreeState& parameters)
{
    const auto boxes = findValueBoxes (root, parameters);
    ASSERT_FALSE (boxes.empty());

    for (const auto& box : boxes)
    {
        if (! box.box.isEditable() || box.comboBox != nullptr)
            continue;

        for (const auto value : { 0.0f, 0.2f, 0.45f, 0.7f, 1.0f })
        {
            box.parameter.setValueNotifyingHost (value);
            const auto held = box.parameter.getValue();
            const auto shown = box.textFor (held);
            ASSERT_TRUE (dispatchUntil ([&] { return box.box.getText() == shown; })) << box.describe() << " shows \"" << box.box.getText() << "\"";

            juce::StringArray texts (shown);

            if (juce::CharacterFunctions::isDigit (shown[0]))
                texts.add ("+" + shown);

            const auto away = held < 0.5f ? 1.0f : 0.0f;
            const auto cameBack = [&] (float read) { return box.textFor (read) == shown || std::abs (read - held) <= 0.01f; };

            for (const auto& text : texts)
            {
                EXPECT_TRUE (cameBack (box.parameter.getValueForText (text))) << box.describe() << ": the host read \"" << text << "\" apart";

                box.parameter.setValueNotifyingHost (away);
                ASSERT_TRUE (dispatchUntil ([&] { return box.box.getText() == box.textFor (box.parameter.getValue()); }));
                type (box.box, text);
                EXPECT_TRUE (cameBack (box.parameter.getValue())) << box.describe() << ": \"" << text << "\" typed became \""
                                                                  << box.box.getText() << "\"";
            }
        }
    }
}

/** The box of the parameter; fails the test when the component shows it in none. */
inline ValueBox boxOf (juce::Component& root, juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterID)
{
    for (auto& box : findValueBoxes (root, parameters))
        if (box.parameter.getParameterID() == parameterID)
            return box;

    throw std::runtime_error ("no value box shows " + parameterID.toStdString());
}

} // namespace valueboxes
