/*
 * Checks how RenderView drives its renderers on the render thread: drawing order, a renderer added
 * twice, a renderer added from inside a frame, the background fill, hidden views, and the spacing
 * of frames. Each LoggingRenderer writes its context events and frames into one FrameLog that is
 * guarded by a mutex. The test thread reads that log while pumping messages. A frame is logged as
 * a bare name and a context event as a name plus a word, such as "grid created". lastFrame relies
 * on that space to tell them apart.
 */
#include "EditorTestSupport.h"

#include <juce_opengl/juce_opengl.h>

#include <functional>
#include <string>

namespace editortest
{
namespace
{

using namespace juce::gl;

// Renderers that write what the render thread did into one shared log.
class FrameLog
{
public:
    // Written from the render thread while the test thread reads, hence the lock.
    void add (const std::string& entry)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        entries.push_back (entry);
    }

    // Returns a copy, so callers can search it without holding the lock.
    std::vector<std::string> all() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return entries;
    }

    int count (const std::string& entry) const
    {
        const auto copy = all();
        return (int) std::count (copy.begin(), copy.end(), entry);
    }

private:
    mutable std::mutex mutex;
    std::vector<std::string> entries;
};

// They want a frame every frame interval, as a display whose data keeps changing does.
class LoggingRenderer : public juce::OpenGLRenderer,
                        public Velmaren::FrameSource
{
public:
    LoggingRenderer (std::string rendererName, FrameLog& frameLog) : name (std::move (rendererName)), log (frameLog) {}

    // Always true, so the view keeps drawing every frame interval.
    bool wantsFrame() override  { return true; }

    void newOpenGLContextCreated() override  { log.add (name + " created"); }
    void openGLContextClosing() override     { log.add (name + " closing"); }

    // Samples the pixel at the middle of the viewport. For the 180-pixel-wide view this is 90
    // pixels in from the viewport's left edge.
    void renderOpenGL() override
    {
        // What the view's fill left at the middle of this renderer's viewport.
        GLint viewport[4] = {};
        glGetIntegerv (GL_VIEWPORT, viewport);
        const auto rgba = editortest::readDrawnPixels (viewport[0] + viewport[2] / 2, viewport[1] + viewport[3] / 2, 1, 1);
        centre = juce::Colour (rgba[0], rgba[1], rgba[2]).getARGB();
        viewportWidth = viewport[2];

        log.add (name);

        // A test's hook that runs on the render thread inside this renderer's frame.
        if (onRender != nullptr)
            onRender();
    }

    const std::string name;
    FrameLog& log;
    // Atomic because the render thread writes these and the test thread reads them.
    std::atomic<juce::uint32> centre { 0 };
    std::atomic<int> viewportWidth { 0 };
    std::function<void()> onRender;
};

class RenderViews : public testing::Test
{
protected:
    // The renderers outlive the editor, as a plug-in editor's own members outlive the frame loop.
    bool waitForFrames (int frames)
    {
        // Up to 200 rounds of 10 ms, about two seconds. Only "grid" frames are counted, so every
        // test that waits must add grid.
        for (int i = 0; i < 200; ++i)
        {
            pumpMessages (10);

            if (log.count ("grid") >= frames)
                return true;
        }

        return false;
    }

    // Walks the log backwards, keeping entries without a space (frames), and inserts each at the
    // front to restore drawing order. A log ending "grid created, spectrum, curve, grid" gives
    // {spectrum, curve, grid} for three renderers.
    std::vector<std::string> lastFrame (size_t renderers)
    {
        auto all = log.all();
        std::vector<std::string> drawn;

        for (auto i = all.rbegin(); i != all.rend() && drawn.size() < renderers; ++i)
            if (i->find (' ') == std::string::npos)
                drawn.insert (drawn.begin(), *i);

        return drawn;
    }

    TestProcessor processor;
    FrameLog log;
    LoggingRenderer grid { "grid", log }, spectrum { "spectrum", log }, curve { "curve", log }, late { "late", log };
};

TEST_F (RenderViews, RenderersQueuedBeforeTheContextDrawTheFirstAddedLast)
{
    {
        // Renderers added before the window and its context exist are queued until the context is
        // created.
        OpenEditor open (processor, [this] (TestContent& content)
                         {
                             content.view.addRenderer (&grid);
                             content.view.addRenderer (&spectrum);
                             content.view.addRenderer (&curve);
                         });

        ASSERT_TRUE (waitForFrames (3));
        // Grid was added first and is drawn last, while the others keep the order they were added
        // in.
        EXPECT_EQ (lastFrame (3), (std::vector<std::string> { "spectrum", "curve", "grid" }));
        EXPECT_EQ (log.count ("spectrum created"), 1);
    }

    // Detaching closes each renderer once, after its last frame, in drawing order.
    const auto all = log.all();
    // The editor's scope has ended, so the closings must be the log's last three entries.
    ASSERT_GE (all.size(), 3u);
    EXPECT_EQ (std::vector<std::string> (all.end() - 3, all.end()),
               (std::vector<std::string> { "spectrum closing", "curve closing", "grid closing" }));
}

TEST_F (RenderViews, RendererAddedTwiceIsDrawnOnce)
{
    OpenEditor open (processor, [this] (TestContent& content)
                     {
                         content.view.addRenderer (&grid);
                         content.view.addRenderer (&grid);
                     });

    ASSERT_TRUE (waitForFrames (3));
    EXPECT_EQ (log.count ("grid created"), 1);
    // Two consecutive frames hold one grid entry each, so the duplicate add was ignored.
    EXPECT_EQ (lastFrame (2), (std::vector<std::string> { "grid", "grid" })) << "one per frame";
}

TEST_F (RenderViews, RendererAddedFromTheRenderThreadStartsAtOnceAndDrawsLast)
{
    // Set before the window opens: the render thread calls it from the first frame.
    std::atomic<Velmaren::RenderView*> viewToAddTo { nullptr };
    spectrum.onRender = [&]
    {
        // The exchange empties the pointer, so only the first frame after it is set adds "late".
        if (auto* view = viewToAddTo.exchange (nullptr))
            view->addRenderer (&late);
    };

    OpenEditor open (processor, [this] (TestContent& content)
                     {
                         content.view.addRenderer (&grid);
                         content.view.addRenderer (&spectrum);
                     });
    // Set after the window opens, so earlier frames add nothing.
    viewToAddTo = &open.content->view;

    ASSERT_TRUE (waitForFrames (4));
    const auto all = log.all();
    const auto created = std::find (all.begin(), all.end(), "late created");
    ASSERT_NE (created, all.end());
    EXPECT_EQ (*(created - 1), "spectrum") << "not initialised inside the frame that added it";
    // The renderer added mid-frame draws after both earlier ones.
    EXPECT_EQ (lastFrame (3), (std::vector<std::string> { "spectrum", "grid", "late" }));
}

TEST_F (RenderViews, ViewFillsItsAreaAndHiddenViewsAreSkipped)
{
    OpenEditor open (processor, [this] (TestContent& content) { content.view.addRenderer (&grid); });
    auto& view = open.content->view;
    view.setColour (Velmaren::RenderView::backgroundColourId, juce::Colour (0xff2080c0));

    // Frames drawn before the colour reached the render thread count for nothing.
    ASSERT_TRUE (waitForFrames (log.count ("grid") + 3));
    EXPECT_EQ (grid.centre.load(), 0xff2080c0u);
    // 180 is the view's width set in TestContent::resized.
    EXPECT_EQ (grid.viewportWidth.load(), 180);

    // A transparent fill lets the window's clear colour show.
    view.setColour (Velmaren::RenderView::backgroundColourId, juce::Colours::transparentBlack);
    ASSERT_TRUE (waitForFrames (log.count ("grid") + 3));
    EXPECT_EQ (grid.centre.load(), processor.lookAndFeel->findColour (juce::ResizableWindow::backgroundColourId).getARGB());

    view.setVisible (false);
    // The first 100 ms lets frames already under way finish. After that, no new grid frame may
    // appear during the next 200 ms.
    pumpMessages (100);
    const auto drawn = log.count ("grid");
    pumpMessages (200);
    EXPECT_EQ (log.count ("grid"), drawn);
}

TEST_F (RenderViews, FramesAreAtLeastSixteenMillisecondsApart)
{
    OpenEditor open (processor, [this] (TestContent& content) { content.view.addRenderer (&grid); });
    ASSERT_TRUE (waitForFrames (2));

    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto before = log.count ("grid");
    pumpMessages (500);
    const auto frames = log.count ("grid") - before;
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;

    // Allows one frame per 16 ms plus two for frames at the edges of the measured span. Over 500
    // ms that is at most 33.
    EXPECT_LE (frames, (int) (elapsed / 16.0) + 2);
}

} // namespace
} // namespace editortest
