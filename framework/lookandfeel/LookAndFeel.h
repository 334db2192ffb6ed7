#pragma once

#include "../widgets/Button.h"
#include "Drawing.h"
#include "FittedLine.h"
#include "Fonts.h"
#include "Palette.h"

#include <optional>

namespace Velmaren
{

class Slider;

/** The framework's look-and-feel frame: a theme chosen by name from the list the
    concrete look-and-feel offers, plus the scaling transform of the editor window. */
class LookAndFeel : public juce::LookAndFeel_V4,
                    public Button::LookAndFeelMethods
{
public:
    LookAndFeel();

    virtual juce::String getLookAndFeelName() const = 0;
    virtual juce::StringArray getThemeNames() const;
    virtual void drawBackground (juce::Graphics& g, juce::Rectangle<int> area, bool flag) = 0;
    virtual void applyTheme();

    /** Refuses the current name and names the look-and-feel does not offer (exact match). */
    bool setTheme (const juce::String& name);
    juce::String getTheme() const;

    /** Entry 0 to 8 of the current colour scheme, in JUCE's UIColour order;
        transparent black for any other index. */
    juce::Colour getUIColour (int index);

    /** The one recipe for a disabled part, the widgets' and the editors' own drawings
        alike: no saturation, the brightness scaled (by a quarter for the widgets; an
        editor's display may keep more of it). */
    static juce::Colour disabledColour (juce::Colour colour, float brightness = 0.25f);

    juce::AffineTransform scaleTransform;

private:
    juce::String themeName;
};

/** The look-and-feel of every plug-in of the family, with the themes "Modern" and "Vintage". */
class ToviLookAndFeel : public LookAndFeel
{
public:
    ToviLookAndFeel();

    juce::String getLookAndFeelName() const override;
    juce::StringArray getThemeNames() const override;
    void drawBackground (juce::Graphics& g, juce::Rectangle<int> area, bool flag) override;
    void applyTheme() override;

    const juce::Image& getBackgroundTexture() const noexcept { return backgroundTexture; }

    // Fonts and text editing
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;
    juce::Font getSliderPopupFont (juce::Slider&) override;
    juce::Font getPopupMenuFont() override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Font getLabelFont (juce::Label&) override;
    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    // Widget painting
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Label* createComboBoxTextBox (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                     float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                                     juce::Slider&) override;
    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                                juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;
    void drawGroupComponentOutline (juce::Graphics&, int width, int height, const juce::String& text,
                                    const juce::Justification&, juce::GroupComponent&) override;

    void drawFilledButton (juce::Graphics&, Button&) override;
    void drawFramedButton (juce::Graphics&, Button&) override;
    void drawTextOnlyButton (juce::Graphics&, Button&) override;

    /** A line of the label's text (its own, or what is being typed into it) fitted into its
        box, as the label shows it. */
    FittedLine fitLabelText (juce::Label& label, const juce::String& text);

    /** Pixel coordinate of a slider marker along the slider; 0 for a missing marker. */
    int markerPosition (juce::Slider& slider, const juce::MarkerList::Marker* marker);

    /** A linear slider's track and the part of it its value fills, in the slider's
        coordinates, as the slider is painted: what a text drawn over the slider lies on. */
    struct LinearTrack
    {
        juce::Rectangle<float> area;
        float corner = 0.0f;                          // the track's; the fill's is 2 less
        std::optional<juce::Rectangle<float>> fill;   // none while the value fills nothing

        juce::Path fillOutline() const;
    };

    LinearTrack linearTrack (juce::Slider& slider);

private:
    LinearTrack linearTrack (int x, int y, int width, int height, float sliderPos, juce::Slider::SliderStyle, juce::Slider&);
    void drawMarkers (juce::Graphics&, int x, int y, int width, int height, Slider&);

    juce::Image backgroundTexture;
};

} // namespace Velmaren
