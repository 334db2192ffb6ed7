#include <framework/lookandfeel/FittedLine.h>
#include <framework/lookandfeel/Fonts.h>

#include <gtest/gtest.h>

using namespace Velmaren;

namespace
{
    using Rect = juce::Rectangle<float>;

    // A knob's text box, 44 x 15: its text centred over the whole box, its room the face
    // inside a rim of 2, with rounded ends of radius 5.5.
    FittedLine inKnobBox (const juce::String& text)
    {
        return { text, Fonts::getFont (Fonts::metropolisRegular, 11.25f), { 0.0f, 0.0f, 44.0f, 15.0f },
                 juce::Justification::centred, { 2.0f, 2.0f, 40.0f, 11.0f }, 5.5f };
    }
} // namespace

// (text, height, narrowing): what fits keeps its font; what does not is drawn smaller down
// to three quarters of its height, then narrower down to 80 % of its width; only a text
// wider still is shortened.
TEST (FittedLine, SmallerThenNarrowerWithinTheirFloors)
{
    struct Case
    {
        const char* text;
        float smallest, largest;  // the height the text is drawn at lies in this span
        float narrowing;          // its horizontal scale; 0: below 1, down to the floor
        bool whole;
    };

    const Case cases[] = {
        { "0.0 dB", 11.25f, 11.25f, 1.0f, true },
        { "-10.0 dB", 0.75f * 11.25f, 0.95f * 11.25f, 1.0f, true },
        { "40.0 cents", 0.75f * 11.25f, 0.75f * 11.25f, 0.0f, true },
        { "-1000000.0 dB", 0.75f * 11.25f, 0.75f * 11.25f, 0.8f, false },
    };

    for (const auto& c : cases)
    {
        const auto line = inKnobBox (c.text);
        const auto height = line.getFont().getHeight();
        const auto scale = line.getFont().getHorizontalScale();

        EXPECT_GE (height, c.smallest - 1.0e-3f) << c.text;
        EXPECT_LE (height, c.largest + 1.0e-3f) << c.text;

        if (c.narrowing == 0.0f)
        {
            EXPECT_TRUE (scale < 1.0f && scale >= FittedLine::narrowestWidth) << c.text << " " << scale;
        }
        else
        {
            EXPECT_FLOAT_EQ (scale, c.narrowing) << c.text;
        }

        EXPECT_EQ (line.isWhole(), c.whole) << c.text;

        // What is whole fits the area it is justified in, which keeps inside the room.
        if (c.whole)
        {
            EXPECT_LE (line.getFont().getStringWidthFloat (c.text), line.getArea().getWidth() + 1.0e-3f) << c.text;
        }

        EXPECT_GE (line.getArea().getX(), 2.0f) << c.text;
        EXPECT_LE (line.getArea().getRight(), 42.0f) << c.text;
    }
}

// The rounded ends take room only at the heights the text's ink reaches: a box without a
// face gives the text all of it, a face its inside, and rounded ends less at the height of
// digits than at the height of a dash.
TEST (FittedLine, RoundedEndsTakeRoomAtTheInksHeight)
{
    const auto font = Fonts::getFont (Fonts::metropolisRegular, 11.25f);
    const Rect box { 0.0f, 0.0f, 44.0f, 15.0f }, face = box.reduced (2.0f);
    const auto centred = juce::Justification::centred;

    const FittedLine plain ("-10.0 dB", font, box, centred, box, 0.0f); // 43.2 wide
    EXPECT_EQ (plain.getFont(), font);
    EXPECT_EQ (plain.getArea(), box);

    const FittedLine square ("-10.0 dB", font, box, centred, face, 0.0f);
    EXPECT_EQ (square.getArea().getX(), 2.0f);
    EXPECT_EQ (square.getArea().getWidth(), 40.0f);

    const FittedLine digits ("-10.0 dB", font, box, centred, face, 5.5f);
    const FittedLine dashes ("---", font, box, centred, face, 5.5f);
    EXPECT_LT (digits.getArea().getWidth(), 38.0f);
    EXPECT_GT (dashes.getArea().getWidth(), 39.0f);
    EXPECT_LT (digits.getFont().getHeight(), square.getFont().getHeight());
}
