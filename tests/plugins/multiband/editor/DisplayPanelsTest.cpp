// The two displays built alone: where their rulers and views sit, the frequency axis, and
// which band's zone a point of the compressor display lies in.

#include "DisplayPanels.h"
#include "SideEqIcons.h"

#include <framework/lookandfeel/LookAndFeel.h>

#include <gtest/gtest.h>

TEST (FrequencyAxis, ThreeDecadesFrom20Hz)
{
    const auto axis = FrequencyAxis::range();
    const std::pair<float, float> points[] = { { 20.0f, 0.0f }, { 632.4555f, 0.5f }, { 2000.0f, 2.0f / 3.0f }, { 20000.0f, 1.0f } };

    for (const auto& [hertz, proportion] : points)
    {
        EXPECT_NEAR (axis.convertTo0to1 (hertz), proportion, 1e-5f) << hertz;
        EXPECT_NEAR (axis.convertFrom0to1 (proportion), hertz, hertz * 1e-5f);
    }

    EXPECT_FLOAT_EQ (axis.snapToLegalValue (5.0f), 20.0f);
    EXPECT_FLOAT_EQ (axis.snapToLegalValue (30000.0f), 20000.0f);
}

TEST (CompressorDisplayPanel, LayoutAndZones)
{
    CompressorDisplayPanel panel;
    panel.setSize (630, 322);

    EXPECT_EQ (panel.gainRuler.getBounds(), juce::Rectangle<int> (0, 0, 30, 322));
    EXPECT_EQ (panel.renderView.getBounds(), juce::Rectangle<int> (30, 0, 570, 322));
    EXPECT_EQ (panel.analyserRuler.getBounds(), juce::Rectangle<int> (600, 0, 30, 322));
    EXPECT_EQ (panel.frequencyRuler.getBounds(), juce::Rectangle<int> (0, 302, 570, 20));
    EXPECT_EQ (panel.frequencyRuler.getParentComponent(), &panel.renderView);

    // Handle 1 stands on the left edge at 20 Hz; the others at their crossovers.
    const float crossovers[] = { 20.0f, 100.0f, 500.0f, 5000.0f };

    for (size_t k = 0; k < 4; ++k)
    {
        panel.handles[k].setFrequency (juce::dontSendNotification, crossovers[k]);
        panel.handles[k].updatePosition (juce::dontSendNotification);
    }

    EXPECT_EQ (panel.handles[0].getBounds().getCentreX(), 0);
    EXPECT_TRUE (panel.handles[0].frequencyFixed);

    const auto centre = [&] (size_t k) { return panel.handles[k].getX() + panel.handles[k].getWidth() / 2; };
    EXPECT_NEAR (centre (2), 570.0 * std::log (25.0) / std::log (1000.0), 1.0);

    const std::pair<int, int> points[] = { { 0, 0 }, { centre (1) - 1, 0 }, { centre (1), 1 }, { centre (3) - 1, 2 }, { centre (3), 3 }, { 569, 3 } };

    for (const auto& [x, band] : points)
        EXPECT_EQ (panel.bandAt (x), band) << x;

    EXPECT_EQ (panel.zoneOf (1), juce::Range<int> (30 + centre (1), 30 + centre (2)));
    EXPECT_EQ (panel.zoneOf (3).getEnd(), 600);
}

TEST (SideEqDisplayPanel, Layout)
{
    SideEqDisplayPanel panel;
    panel.setSize (95, 81);

    EXPECT_EQ (panel.gainRuler.getBounds(), juce::Rectangle<int> (0, 0, 15, 81));
    EXPECT_EQ (panel.renderView.getBounds(), juce::Rectangle<int> (15, 0, 80, 81));
    EXPECT_EQ (panel.handle.getParentComponent(), &panel.renderView);
    EXPECT_EQ (panel.handle.getWidth(), 12);
    EXPECT_EQ (panel.gainRuler.getTooltip(), "EQ Gain Range");
}

// The shape menu draws each icon in its item's text colour: dark on the white menu, light
// on the highlighted row, so every icon shows whichever row is highlighted.
TEST (SideEqIcons, ShowOnTheMenuWhetherHighlightedOrNot)
{
    Velmaren::ToviLookAndFeel looks;
    const auto menuColour = looks.findColour (juce::PopupMenu::backgroundColourId);

    for (int icon = 0; icon < SideEqIcons::numIcons; ++icon)
    {
        for (const bool highlighted : { false, true })
        {
            const auto drawing = SideEqIcons::create ((SideEqIcons::Icon) icon);
            ASSERT_NE (drawing, nullptr);
            juce::Image row (juce::Image::ARGB, 200, 24, true);

            {
                juce::Graphics g (row);
                g.fillAll (menuColour);
                looks.drawPopupMenuItem (g, row.getBounds(), false, true, highlighted, false, false, {}, {}, drawing.get(), nullptr);
            }

            // An item without text draws its icon alone, across the row.
            const auto background = row.getPixelAt (1, 1);
            int iconPixels = 0;

            for (int y = 0; y < row.getHeight(); ++y)
                for (int x = 0; x < row.getWidth(); ++x)
                    iconPixels += std::abs (row.getPixelAt (x, y).getBrightness() - background.getBrightness()) > 0.3f ? 1 : 0;

            EXPECT_GT (iconPixels, 30) << "icon " << icon << (highlighted ? " highlighted" : "");
        }
    }
}
