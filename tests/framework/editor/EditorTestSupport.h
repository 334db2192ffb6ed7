#pragma once

// A processor with one parameter of each kind the attachments bind, a content editor with
// one widget per attachment kind and a render view, and what records host gestures.

#include <framework/editor/TopLevelEditor.h>
#include <framework/parameters/ButtonAttachment.h>
#include <framework/parameters/ComboBoxAttachment.h>
#include <framework/parameters/LabelAttachment.h>
#include <framework/parameters/QScale.h>
#include <framework/parameters/SliderAttachment.h>
#include <framework/widgets/ComboBox.h>
#include <framework/widgets/Label.h>
#include <framework/widgets/Slider.h>

#include <kro/vsthost/DesktopAtoms.h>

#include "widgets/MouseDriver.h"

#include <DispatchUntil.h>

#include <gtest/gtest.h>
#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace editortest
{

/** Reads RGBA pixels from the framebuffer being drawn, which may be multisampled (a render
    view draws into a multisampled picture): such a one is resolved first. */
inline std::vector<juce::uint8> readDrawnPixels (int x, int y, int width, int height)
{
    using namespace juce::gl;
    std::vector<juce::uint8> rgba ((size_t) (width * height * 4));
    GLint drawn = 0, sampleBuffers = 0;
    glGetIntegerv (GL_DRAW_FRAMEBUFFER_BINDING, &drawn);
    glGetIntegerv (GL_SAMPLE_BUFFERS, &sampleBuffers);
    glBindFramebuffer (GL_READ_FRAMEBUFFER, (GLuint) drawn);
    glPixelStorei (GL_PACK_ALIGNMENT, 1);

    if (sampleBuffers == 0)
    {
        glReadPixels (x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    GLuint colour = 0, resolved = 0;
    glGenRenderbuffers (1, &colour);
    glBindRenderbuffer (GL_RENDERBUFFER, colour);
    glRenderbufferStorage (GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenFramebuffers (1, &resolved);
    glBindFramebuffer (GL_DRAW_FRAMEBUFFER, resolved);
    glFramebufferRenderbuffer (GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glBlitFramebuffer (x, y, x + width, y + height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer (GL_READ_FRAMEBUFFER, resolved);
    glReadPixels (0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());

    glBindFramebuffer (GL_FRAMEBUFFER, (GLuint) drawn);
    glDeleteFramebuffers (1, &resolved);
    glDeleteRenderbuffers (1, &colour);
    return rgba;
}

// Made before main, so before JUCE opens its connection to the display.
inline const kro::vsthost::DesktopAtoms desktopAtoms;

struct IDs
{
    static constexpr const char* toggle = "toggle";
    static constexpr const char* stepped = "stepped";   // 0 to 10 in steps of 1
    static constexpr const char* q = "q";               // the Q scale
    static constexpr const char* choice = "choice";     // nine items, the seventh by default
    static constexpr const char* frequency = "frequency";
};

class TestProcessor : public Velmaren::AudioProcessor
{
public:
    /** The editor tests' parameters, or a layout of a test's own. */
    explicit TestProcessor (juce::AudioProcessorValueTreeState::ParameterLayout layout = createParameters())
        : Velmaren::AudioProcessor ("KRO Editor Test", 1, BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true),
                                    new Velmaren::ToviLookAndFeel(), std::move (layout))
    {
    }

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameters()
    {
        using namespace Velmaren;
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add (std::make_unique<AudioParameterBool> (IDs::toggle, "Toggle", false),
                    std::make_unique<AudioParameterFloat> (IDs::stepped, "Stepped", "", juce::NormalisableRange<float> (0.0f, 10.0f, 1.0f), 5.0f,
                                                           std::make_unique<UnitTextConverter> ("", 0)),
                    std::make_unique<AudioParameterFloat> (IDs::q, "Q", "", generateQScale(), 1.0f, std::make_unique<UnitTextConverter> ("", 2)),
                    std::make_unique<AudioParameterChoice> (IDs::choice, "Choice",
                                                            juce::StringArray { "1", "2", "3", "4", "5", "6", "7", "8", "9" }, 7),
                    std::make_unique<AudioParameterFloat> (IDs::frequency, "Frequency", "Hz",
                                                           juce::NormalisableRange<float> (20.0f, 20000.0f, 0.0f, 0.3f), 1000.0f,
                                                           std::make_unique<FrequencyTextConverter> (true)));
        return layout;
    }

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    void resetProcessingState() override {}
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }

    juce::RangedAudioParameter& parameter (const char* id) { return *parameters.getParameter (id); }
};

class TestContent : public Velmaren::AudioProcessorEditor
{
public:
    explicit TestContent (TestProcessor& p) : Velmaren::AudioProcessorEditor (p)
    {
        for (auto* widget : std::initializer_list<juce::Component*> { &stepped, &q, &toggle, &choice, &frequency, &view })
            addAndMakeVisible (widget);

        for (int item = 1; item <= 9; ++item)
            choice.addItem (juce::String (item), item);

        stepped.setSliderStyle (juce::Slider::LinearHorizontal);
        stepped.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);

        attachments.add (new Velmaren::SliderAttachment (*this, IDs::stepped, stepped));
        attachments.add (new Velmaren::SliderAttachment (*this, IDs::q, q));
        attachments.add (new Velmaren::ButtonAttachment (*this, IDs::toggle, toggle));
        attachments.add (new Velmaren::ComboBoxAttachment (*this, IDs::choice, choice));
        attachments.add (new Velmaren::LabelAttachment (*this, IDs::frequency, frequency));
        renderViews.add (&view);

        setSize (400, 200);
    }

    void resized() override
    {
        stepped.setBounds (10, 10, 200, 30);
        q.setBounds (220, 10, 60, 60);
        toggle.setBounds (300, 10, 80, 30);
        choice.setBounds (10, 60, 120, 24);
        frequency.setBounds (10, 100, 120, 20);
        view.setBounds (200, 100, 180, 90);
    }

    Velmaren::Slider stepped, q;
    Velmaren::Button toggle;
    Velmaren::ComboBox choice;
    Velmaren::Label frequency;
    Velmaren::RenderView view;
};

// What the host hears of the processor: gesture starts and ends and changed values.
class HostLog : public juce::AudioProcessorListener
{
public:
    enum Kind { begin, change, end };

    struct Event
    {
        Kind kind;
        int index;
        float value;

        bool operator== (const Event& other) const { return kind == other.kind && index == other.index && value == other.value; }
    };

    explicit HostLog (juce::AudioProcessor& p) : processor (p)  { processor.addListener (this); }
    ~HostLog() override  { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override  { add ({ change, index, value }); }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override   { add ({ begin, index, 0.0f }); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override     { add ({ end, index, 0.0f }); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::vector<Event> events() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return recorded;
    }

    int count (Kind kind) const
    {
        int n = 0;

        for (const auto& e : events())
            n += e.kind == kind ? 1 : 0;

        return n;
    }

    void clear()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        recorded.clear();
    }

private:
    void add (const Event& e)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        recorded.push_back (e);
    }

    juce::AudioProcessor& processor;
    mutable std::mutex mutex;
    std::vector<Event> recorded;
};

inline void pumpMessages (int milliseconds = 20)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** What our VST client does with a host's setParameter: marks the value as the host's, then
    JUCE's client sets it and tells the parameter's listeners. */
inline void hostAutomates (Velmaren::AudioProcessor& processor, juce::AudioProcessorParameter& parameter, float value)
{
    processor.temporaryValues.hostSets (parameter.getParameterIndex(), value);
    parameter.setValue (value);
    parameter.sendValueChangedMessageToListeners (value);
}

/** Every value the host heard lay inside a gesture of its parameter, and every gesture ended. */
inline bool everyChangeInAGesture (const std::vector<HostLog::Event>& events)
{
    std::map<int, bool> open;

    for (const auto& event : events)
    {
        auto& isOpen = open[event.index];

        if ((event.kind == HostLog::begin) == isOpen || (event.kind == HostLog::change && ! isOpen))
            return false;

        if (event.kind != HostLog::change)
            isOpen = ! isOpen;
    }

    return std::none_of (open.begin(), open.end(), [] (const auto& entry) { return entry.second; });
}

/** A parameter's value in the state the processor saves now; nothing when it has none. */
inline std::optional<double> savedValue (juce::AudioProcessor& processor, const juce::String& id)
{
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());

    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
        if (child->getStringAttribute ("id") == id)
            return child->getDoubleAttribute ("value");

    return std::nullopt;
}

/** Restores the processor's own state with the parameter's value replaced, or without the
    parameter, as a host restores a project. */
inline void restoreWith (juce::AudioProcessor& processor, const juce::String& id, std::optional<float> value)
{
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());

    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
    {
        if (child->getStringAttribute ("id") == id)
        {
            if (value.has_value())
                child->setAttribute ("value", *value);
            else
                xml->removeChildElement (child, true);

            break;
        }
    }

    juce::AudioProcessor::copyXmlToBinary (*xml, chunk);
    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
}

using ::PeerMouse;

// The top-level editor over a test content, on the desktop as a host would show it.
struct OpenEditor
{
    /** prepare runs on the content before the window (and its OpenGL context) exists. */
    explicit OpenEditor (TestProcessor& p, const std::function<void (TestContent&)>& prepare = {})
        : content (makeContent (p, prepare)), editor (content, false), log (p)
    {
        editor.addToDesktop (0);
        editor.setVisible (true);
        pumpMessages (50);

        // The content is hidden until the server says the window is mapped, which a busy
        // machine may say later than that.
        EXPECT_TRUE (dispatchUntil ([this] { return content->isShowing(); }));
    }

    ~OpenEditor()
    {
        editor.removeFromDesktop();
    }

    static TestContent* makeContent (TestProcessor& p, const std::function<void (TestContent&)>& prepare)
    {
        auto* made = new TestContent (p);

        if (prepare != nullptr)
            prepare (*made);

        return made;
    }

    juce::Point<float> centreOf (juce::Component& widget) const
    {
        return editor.getLocalArea (&widget, widget.getLocalBounds().toFloat()).getCentre();
    }

    TestContent* content;
    Velmaren::TopLevelEditor editor;
    HostLog log;
};

class EditorOnDesktop : public testing::Test
{
protected:
    int indexOf (const char* id) { return processor.parameter (id).getParameterIndex(); }

    TestProcessor processor;
    OpenEditor open { processor };
    TestContent& content = *open.content;
};

} // namespace editortest
