#pragma once

#include "DisplaySupport.h"
#include "LiveRenderer.h"
#include "SpectrumChanges.h"
#include "SpectrumColumns.h"
#include "SpectrumRowClock.h"
#include "SpinLock.h"
#include "../processor/DFTAnalyser.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Velmaren
{

/** The spectrum of a DFTAnalyser, drawn with OpenGL inside a RenderView. Every frame it takes
    the analyser's newest row without a lock, lets each bin fall back from its held value at the
    fall rate, keeps the result as one row of its own history in a texture buffer (and a copy of
    its own), with a row for every 1/60 s since the last frame (see SpectrumRowClock) in the
    modes that read older rows, and draws the whole view with one quad whose fragment stage does
    the drawing, in one of four modes; for the three whose levels depend on x alone, what each
    column shows is worked out first on the CPU. The x ruler gives the frequency axis, the y
    ruler the level axis. Setters and ruler callbacks run on the message thread, the OpenGL
    callbacks on the render thread. It wants frames while the analyser publishes rows, a setting
    changed, or what it shows still moves (levels falling back, history scrolling), as
    FrameSource's rule asks. A frame that draws it again without anything new (a window put
    together anew around it) shows the same picture.

    The display alone decides its analyser's watch state, whatever the order in which its
    source and its window's showing change: the analyser it has is watched exactly while
    its window shows (a hidden window's analyser takes no input), and one it lets go, for
    another source, for none or at its end, is watched again, as one no display holds. */
class DFTMeterDisplay : public LiveRenderer,
                        public FrameSource,
                        public Ruler::Listener
{
public:
    enum DisplayMode
    {
        none = 0,
        levelStrip = 1,
        filledSpectrum = 2,
        spectrogram = 3,
        averagedLine = 4
    };

    DFTMeterDisplay();
    ~DFTMeterDisplay() override;

    /** The analyser drawn; null draws nothing. It must outlive the display's frames, and
        its watch state is the display's from here on (see above). */
    void setSource (DFTAnalyser* analyser);

    /** A history row for every 1/60 s of it. */
    void setHistoryLength (unsigned int milliseconds);

    void setDisplayMode (int mode);
    int getDisplayMode() const;

    /** Added to every level before it is placed on the level axis (not in the averaged line). */
    void setTrim (float decibels);
    float getTrim() const;

    /** How fast a held level falls, in dB per second. A rate that is not a finite
        number of 0 or more is refused: it would spoil every held level. */
    void setFallRate (float decibelsPerSecond);

    /** The level-to-colour scale, read as SpectrumColourScale reads it: the stops at their
        positions on the level axis. The filled spectrum and the averaged line take its
        first colour. */
    void setColourGradient (const juce::ColourGradient& gradient);
    juce::ColourGradient getColourGradient() const;

    /** Both rulers are needed. */
    void setRulers (Ruler* x, Ruler* y);
    void updateTransform();

    /** History rows kept for a history length: at least one. */
    static int rowsForHistoryLength (unsigned int milliseconds);

    /** A bin's level after one frame: the analyser's value, or, while the held level is
        above it, the held level less the step. Not-a-number counts as 0 dB. */
    static float fallBack (float held, float value, float step);

    void newOpenGLContextCreated() override;
    void advanceFrame() override;
    void drawFrame() override;
    void findChangedArea (int width, int height, juce::RectangleList<int>& area) const override;
    void openGLContextClosing() override;

    bool wantsFrame() override;
    void windowShowingChanged (bool isShowing) override;

    /** The rows for which a change of the newest row stays on screen: the rows a mode reads. */
    static int rowsShownIn (int mode, int historyRows);

    void rulerStartChanged (Ruler* ruler) override;
    void rulerEndChanged (Ruler* ruler) override;
    void rulerRangeChanged (Ruler* ruler) override;

private:
    void copyRanges();
    void updateBinMapping (DFTAnalyser& analyser, ValueSpan xSpan);
    bool prepareProgram (int mode);
    bool takeRow (DFTAnalyser& analyser, juce::AudioBuffer<float>& row);
    void reallocateHistory (int rows, int length, int channels);

    // Rows for the frames that did not come, each as the newest row shows it: what the
    // display showed until this frame.
    void repeatNewestRow (int count);
    std::int64_t holdRow (const juce::AudioBuffer<float>& row, ValueSpan levelSpan, bool& visiblyChanged);
    bool noteSettling (bool rowChanged, int rowsWritten, int mode);
    SpectrumColumns::LevelScale levelScale (ValueSpan levelSpan) const;
    void setUniforms (const Viewport& viewport);
    void uploadColumns (int mode, const Viewport& viewport, const SpectrumColumns::LevelScale& scale, const juce::AffineTransform& binMapping);
    void uploadColourScale (const SpectrumColourScale& scale);

    // What a frame's pixels depend on besides its columns: while it stays, only columns
    // that changed change pixels.
    struct Look
    {
        int mode = none;
        Viewport viewport;
        std::array<GLfloat, 16> transform {};
        float trim = 0.0f, bottom = 0.0f, top = 0.0f;
        SpectrumColourScale::Colour firstColour {};

        bool operator== (const Look& other) const noexcept
        {
            return mode == other.mode && viewport == other.viewport && transform == other.transform && trim == other.trim
                   && bottom == other.bottom && top == other.top && firstColour == other.firstColour;
        }
    };

    void noteChanges (const std::optional<Look>& lastLook, const Look& look);

    // Set on the message thread, read once per frame.
    std::atomic<DFTAnalyser*> source { nullptr };
    std::atomic<int> historyRows { 512 };
    std::atomic<float> trim { 0.0f }, fallRate { 0.0f };
    std::atomic<int> displayMode { none };
    AtomicValueSpan xRange { ValueSpan {} }, yRange { ValueSpan {} };
    SpinGuarded<std::optional<juce::NormalisableRange<float>>> frequencyScale;
    SpinGuarded<juce::AffineTransform> rulerTransform;
    SpinGuarded<juce::ColourGradient> colours;
    FollowedRulers rulers { *this };

    std::atomic<bool> stillMoving { false };  // written by the render thread
    std::int64_t seenRowPosition = -2;                 // message thread only
    bool windowShowing = true;                         // message thread only

    // Render thread only.
    int rowsUntilSettled = 0;
    int allocatedRows = 0, rowLength = 0, rowChannels = 0;
    int currentHistory = 0;
    int drawnHistory = 0;   // the newest row, which the last advance wrote
    bool advanced = false;  // a frame is there to draw
    SpectrumColumns::LevelScale drawnScale;
    std::array<GLfloat, 16> drawnTransform {};
    bool historyOutOfDate = false;
    bool historyCleared = false;
    std::int64_t lastFrameTime = 0;
    SpectrumRowClock rowClock;
    double cachedMinFrequency = 0.0, cachedMaxFrequency = 0.0;
    juce::AffineTransform binTransform;
    FullViewQuad quad;
    GLuint historyTexture = 0, historyBuffer = 0;
    GLsizeiptr historyBytes = 0;
    std::vector<float> heldRow, sunkRow;
    std::vector<float> historyLevels;   // as the history buffer holds them
    std::vector<float> columns;
    std::optional<Look> shownLook;            // none: the last advance showed nothing known
    std::vector<float> shownColumns;
    std::vector<SpectrumChanges::RowSpan> changedRows;
    juce::RectangleList<int> changedArea;
    bool allChanged = true;                   // the last advance changed all of the view
    int programMode = none;
    std::unique_ptr<juce::OpenGLShaderProgram> program;
    GLuint columnTexture = 0;   // 0 for a mode without columns
    GLuint colourScaleTexture = 0;   // the spectrogram's
    int columnWidth = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DFTMeterDisplay)
};

} // namespace Velmaren
