#pragma once

// The boxes of an editor that show a parameter's value as text (a knob's or a slider's text
// box, a label bound as a number box): finding them, and typing into them as a user does,
// with what the host hears meanwhile.

#include <framework/widgets/Label.h>

#include <DispatchUntil.h>

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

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

/** The box of the parameter; fails the test when the component shows it in none. */
inline ValueBox boxOf (juce::Component& root, juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterID)
{
    for (auto& box : findValueBoxes (root, parameters))
        if (box.parameter.getParameterID() == parameterID)
            return box;

    throw std::runtime_error ("no value box shows " + parameterID.toStdString());
}

} // namespace valueboxes
