/*
 * Checks the framework's Label both as a slider's value box and on its own. Dragging the box moves
 * the slider, reserved or alt clicks and drags do not open the editor, and a plain click does.
 * Text too wide for the box is drawn narrower rather than cut.
 */
#include "WidgetTestSupport.h"

#include <framework/widgets/Label.h>
#include <framework/widgets/Slider.h>

#include <gtest/gtest.h>

namespace
{

struct SliderWithTextBox : Themed<Velmaren::Slider>
{
    SliderWithTextBox() : Themed (200, 40)
    {
        widget.setTextBoxStyle (juce::Slider::TextBoxRight, false, 50, 20);
        widget.setRange (0.0, 1.0);
        widget.setValue (0.0);
    }

    // Takes the slider's child 0 as its value box, cast to a Velmaren::Label.
    Velmaren::Label& textBox() { return *dynamic_cast<Velmaren::Label*> (widget.getChildComponent (0)); }
};

} // namespace

TEST (Label, DraggingASliderTextBoxMovesTheSlider)
{
    SliderWithTextBox slider;
    MouseDriver mouse (slider.textBox());

    mouse.down ({ 10.0f, 10.0f });
    // 71 pixels along the 142-pixel slider rectangle is half of the 0..1 range.
    mouse.drag ({ 81.0f, 10.0f }); // slider rectangle 142 wide: half the range
    mouse.up();

    EXPECT_NEAR (slider.widget.getValue(), 0.5, 1e-9);
    EXPECT_FALSE (slider.textBox().isBeingEdited());
}

TEST (Label, ReservedClickOnATextBoxChangesNothing)
{
    SliderWithTextBox slider;
    MouseDriver mouse (slider.textBox());

    mouse.down ({ 10.0f, 10.0f }, MouseDriver::reserved);
    mouse.drag ({ 81.0f, 10.0f }, MouseDriver::reserved);
    mouse.up (MouseDriver::reserved);

    EXPECT_DOUBLE_EQ (slider.widget.getValue(), 0.0);
    EXPECT_FALSE (slider.textBox().isBeingEdited());
}

TEST (Label, PlainClickOpensTheEditorAndAltClickDoesNot)
{
    Themed<Velmaren::Label> label (80, 20);
    label.widget.setText ("1.0 kHz", juce::dontSendNotification);
    MouseDriver mouse (label.widget);

    mouse.click ({ 10.0f, 10.0f }, juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier));
    EXPECT_FALSE (label.widget.isBeingEdited());

    mouse.down ({ 10.0f, 10.0f });
    mouse.drag ({ 40.0f, 10.0f });
    mouse.up();
    // A drag does not open the editor either; only the plain click below does.
    EXPECT_FALSE (label.widget.isBeingEdited());

    mouse.click ({ 10.0f, 10.0f });
    EXPECT_TRUE (label.widget.isBeingEdited());
}

TEST (Label, TextTooWideIsDrawnNarrowerRatherThanCut)
{
    // Six strokes apart: a cut text loses strokes, a narrowed one keeps every one.
    const juce::String text ("I I I I I I");
    const auto strokesIn = [] (const juce::Image& image)
    {
        int strokes = 0;
        bool inStroke = false;

        for (int x = 0; x < image.getWidth(); ++x)
        {
            // A pixel on the middle row with alpha above 100 counts as ink; a stroke is counted
            // where ink starts after a gap.
            const auto inked = image.getPixelAt (x, image.getHeight() / 2).getAlpha() > 100;
            strokes += inked && ! inStroke ? 1 : 0;
            inStroke = inked;
        }

        return strokes;
    };

    // Widths from 1.05 down to 0.72 of the text's natural width; each must still show all six
    // strokes.
    for (const auto share : { 1.05f, 0.85f, 0.72f })
    {
        Themed<Velmaren::Label> label (10, 20);
        // A transparent background, so only the text's pixels are inked.
        label.widget.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
        label.widget.setText (text, juce::dontSendNotification);
        const auto natural = label.lookAndFeel.getLabelFont (label.widget).getStringWidthFloat (text);
        label.widget.setSize ((int) (share * natural), 20);

        EXPECT_EQ (strokesIn (label.widget.createComponentSnapshot (label.widget.getLocalBounds())), 6) << share << " of its width";
    }
}
