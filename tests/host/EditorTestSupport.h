#pragma once

// What the editor tests share: a home folder of their own for each test process, the host's
// record of one parameter's edits and the user's actions whose gestures the tests check,
// reading and rewriting the saved state's root properties, comparing screenshots and
// keeping them, and choosing in the settings menu.

#include "PluginList.h"
#include "TemporaryHome.h"

#include <kro/vsthost/DesktopAtoms.h>
#include <kro/vsthost/EditorWindow.h>
#include <kro/vsthost/PluginInstance.h>
#include <kro/vsthost/PluginLibrary.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace editortest
{

using namespace kro::vsthost;

// Every editor's header, above its content, at scale 1.
constexpr int headerHeight = 40;

// Made before main, so before any plug-in opens its connection to the display.
inline const DesktopAtoms desktopAtoms;

inline std::shared_ptr<const PluginLibrary> load (const PluginFacts& plugin)
{
    return std::make_shared<const PluginLibrary> (plugin.path);
}

/** What the host heard of one parameter: begins, ends and changes, in order. */
inline std::vector<AutomationEvent> editsOf (const PluginInstance& instance, int parameterIndex)
{
    std::vector<AutomationEvent> found;

    for (const auto& event : instance.host().automation().events())
        if (event.parameterIndex == parameterIndex)
            found.push_back (event);

    return found;
}

/** What the host heard of one parameter, as one letter per call in order: b for a
    gesture begun, a for a value, e for a gesture ended ("baae"). */
inline std::string editTrace (const PluginInstance& instance, int parameterIndex)
{
    std::string trace;

    for (const auto& edit : editsOf (instance, parameterIndex))
        trace += edit.kind == EditKind::beginEdit ? 'b' : edit.kind == EditKind::endEdit ? 'e' : 'a';

    return trace;
}

/** Every value the host heard of the parameter lay inside one gesture. */
inline bool isOneGesture (const std::string& trace)
{
    return std::regex_match (trace, std::regex ("ba+e"));
}

/** Idles until the host has heard the parameter's gesture end; false when none ended in time. */
inline bool idleUntilGestureEnds (EditorWindow& window, const PluginInstance& instance, int parameterIndex)
{
    return window.idleUntil ([&]
                             {
                                 const auto trace = editTrace (instance, parameterIndex);
                                 return ! trace.empty() && trace.back() == 'e';
                             },
                             std::chrono::seconds (5));
}

/** The index of the parameter the host sees under the name; -1 when there is none. */
inline int parameterIndex (const PluginInstance& instance, const std::string& name)
{
    for (int index = 0; index < instance.numParameters(); ++index)
        if (instance.parameterName (index) == name)
            return index;

    return -1;
}

// The state is JUCE's binary XML: a magic word, the text's length (with its terminating
// zero), then the text.
constexpr std::uint32_t binaryXmlMagic = 0x21324356;

inline std::string stateText (const std::vector<unsigned char>& chunk)
{
    if (chunk.size() < 8)
        return {};

    return std::string (reinterpret_cast<const char*> (chunk.data() + 8));
}

inline std::vector<unsigned char> stateChunk (const std::string& text)
{
    std::vector<unsigned char> chunk (8 + text.size() + 1, 0);
    const auto length = static_cast<std::uint32_t> (text.size() + 1);
    std::memcpy (chunk.data(), &binaryXmlMagic, 4);
    std::memcpy (chunk.data() + 4, &length, 4);
    std::memcpy (chunk.data() + 8, text.data(), text.size());
    return chunk;
}

/** The first group of the pattern's first match in the saved state's text. */
inline std::optional<std::string> findInState (PluginInstance& instance, const std::string& pattern)
{
    const auto text = stateText (instance.getChunk (ChunkScope::bank));
    std::smatch match;

    if (std::regex_search (text, match, std::regex (pattern)))
        return match[1].str();

    return std::nullopt;
}

inline std::optional<std::string> rootProperty (PluginInstance& instance, const std::string& name)
{
    return findInState (instance, " " + name + "=\"([^\"]*)\"");
}

inline void setRootProperty (PluginInstance& instance, const std::string& name, const std::string& value)
{
    const auto text = stateText (instance.getChunk (ChunkScope::bank));
    instance.setChunk (ChunkScope::bank, stateChunk (std::regex_replace (text, std::regex (" " + name + "=\"[^\"]*\""),
                                                                         " " + name + "=\"" + value + "\"",
                                                                         std::regex_constants::format_first_only)));
}

inline double storedScale (PluginInstance& instance)
{
    return std::stod (rootProperty (instance, "plugin_size").value_or ("nan"));
}

/** A parameter's value in the saved state, as the state writes it. */
inline std::optional<std::string> storedParameter (PluginInstance& instance, const std::string& id)
{
    return findInState (instance, "id=\"" + id + "\" value=\"([^\"]*)\"");
}

/** Restores the instance's own state with the parameters' values replaced, as a host
    restores a project. */
inline void restoreWithParameters (PluginInstance& instance, const std::vector<std::pair<std::string, std::string>>& values)
{
    auto text = stateText (instance.getChunk (ChunkScope::bank));

    for (const auto& [id, value] : values)
        text = std::regex_replace (text, std::regex ("id=\"" + id + "\" value=\"[^\"]*\""), "id=\"" + id + "\" value=\"" + value + "\"");

    instance.setChunk (ChunkScope::bank, stateChunk (text));
}

struct Area
{
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive

    bool isEmpty() const noexcept  { return right <= left || bottom <= top; }
    int width() const noexcept     { return right - left; }
    int height() const noexcept    { return bottom - top; }
    int centreX() const noexcept   { return (left + right) / 2; }
};

// Whether two pixels show the same colour, within levels in every channel. JUCE's software
// renderer rounds a pixel at the edge of the area it paints a level or a few apart from the
// same pixel painted inside a larger area, so pictures painted in pieces of other shapes
// differ by that much at the pieces' edges.
inline bool sameColour (std::uint32_t a, std::uint32_t b, int levels)
{
    if (levels == 0)
        return a == b;

    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs ((int) ((a >> shift) & 0xff) - (int) ((b >> shift) & 0xff)) > levels)
            return false;

    return true;
}

/** Where two screenshots differ: the pixels whose colour is more than some levels apart,
    and the smallest rectangle holding them (empty when there are none). */
struct Difference
{
    int pixels = 0;
    Area area;
};

inline Difference difference (const Image& a, const Image& b, Area within, int levels)
{
    Difference found { 0, { within.right, within.bottom, within.left, within.top } };
    auto& area = found.area;

    for (int y = within.top; y < within.bottom; ++y)
    {
        for (int x = within.left; x < within.right; ++x)
        {
            if (! sameColour (a.pixel (x, y), b.pixel (x, y), levels))
            {
                ++found.pixels;
                area = { std::min (area.left, x), std::min (area.top, y), std::max (area.right, x + 1), std::max (area.bottom, y + 1) };
            }
        }
    }

    return found;
}

/** All of the picture both screenshots hold, from the given row down. */
inline Area commonArea (const Image& a, const Image& b, int top = 0)
{
    return { 0, top, std::min (a.width(), b.width()), std::min (a.height(), b.height()) };
}

// The smallest rectangle holding every pixel that differs between two screenshots.
inline Area changedArea (const Image& before, const Image& after)
{
    return difference (before, after, commonArea (before, after), 0).area;
}

// Pixels inside area whose colour differs between two screenshots by more than two levels
// in any channel.
inline int pixelsDiffering (const Image& a, const Image& b, Area area)
{
    return difference (a, b, area, 2).pixels;
}

// Whether a screenshot shows the window's components. Until their picture comes, the
// window shows the displays over one plain colour; the picture comes in bands from the
// top, and its first holds the header's name and buttons.
inline bool showsComponents (const Image& shot)
{
    constexpr int headerMiddle = headerHeight / 2;

    for (int x = 1; x < shot.width(); ++x)
        if (shot.pixel (x, headerMiddle) != shot.pixel (0, headerMiddle))
            return true;

    return false;
}

// Idles until the window shows its components and has not changed for a while: a window
// still busy painting its first frames may hold or drop input. Stillness alone is not
// enough: on a busy machine the components' picture can come well after the first
// frames have shown the displays, and the displays may keep still meanwhile.
inline void waitUntilSettled (EditorWindow& window)
{
    constexpr auto quietTime = std::chrono::milliseconds (300);
    auto shot = window.screenshot();
    auto stillSince = std::chrono::steady_clock::now();
    window.idleUntil ([&]
                      {
                          auto now = window.screenshot();

                          if (! changedArea (shot, now).isEmpty() || ! showsComponents (now))
                          {
                              shot = std::move (now);
                              stillSince = std::chrono::steady_clock::now();
                              return false;
                          }

                          return std::chrono::steady_clock::now() - stillSince >= quietTime;
                      });
}

/** Turns the wheel by notches over (x, y) and returns what the host heard of the
    parameter until its gesture ended (or gave up waiting). */
inline std::string wheelSeries (EditorWindow& window, PluginInstance& instance, int x, int y, int notches, int parameterIndex)
{
    instance.host().automation().clear();
    window.wheel (x, y, notches);
    idleUntilGestureEnds (window, instance, parameterIndex);
    return editTrace (instance, parameterIndex);
}

/** What the host heard of a parameter a wheel notch changed while a value box was open
    for typing, and its value before and after. */
struct WheelBesideAnEdit
{
    std::string heard;
    float before = 0.0f, after = 0.0f;
};

/** Opens the value box at box for typing, with a click of the button (a right-click's
    Cut/Copy/Paste menu closed again with Escape, which leaves the edit open), then turns
    the wheel a notch over the control at (x, y). Escape closes whatever edit is left. */
inline WheelBesideAnEdit wheelBesideAnEdit (EditorWindow& window, PluginInstance& instance, std::pair<int, int> box, int button,
                                            int x, int y, int notches, int parameterIndex)
{
    WheelBesideAnEdit run;
    window.click (box.first, box.second, button);
    window.idle (std::chrono::milliseconds (200));

    if (button == 3)
    {
        window.key ("Escape");
        window.idle (std::chrono::milliseconds (200));
    }

    run.before = instance.getParameter (parameterIndex);
    run.heard = wheelSeries (window, instance, x, y, notches, parameterIndex);
    run.after = instance.getParameter (parameterIndex);
    window.key ("Escape");
    return run;
}

/** Each run of the table's boxes and buttons changed its control inside one gesture. */
inline void expectWheelBesideEveryEdit (EditorWindow& window, PluginInstance& instance,
                                        std::initializer_list<std::pair<const char*, std::pair<int, int>>> boxes,
                                        int x, int y, int notches, int parameterIndex)
{
    for (const auto& [name, box] : boxes)
    {
        for (const int button : { 1, 3 })
        {
            const auto run = wheelBesideAnEdit (window, instance, box, button, x, y, notches, parameterIndex);
            const auto where = std::string (name) + (button == 3 ? " right-clicked, menu closed" : " clicked");
            EXPECT_TRUE (isOneGesture (run.heard)) << where << ": " << run.heard;
            EXPECT_NE (run.after, run.before) << where;
        }
    }
}

/** What the host heard of one parameter that a drag moved when the host unmapped the
    window under the drag: when the window was hidden, and after it was shown again and
    the pointer moved over it (the button having come up while it was hidden). */
struct CutShortDrag
{
    std::string whileHidden, afterwards;
    float whenShown = 0.0f, afterMoves = 0.0f;
};

/** Presses at (x, y), drags three steps of (dx, dy), unmaps the window, lets the button
    go, maps the window again and moves on four steps over it. */
inline std::vector<CutShortDrag> dragCutShortByHiding (EditorWindow& window, PluginInstance& instance, int x, int y, int dx, int dy,
                                                       const std::vector<int>& moved)
{
    std::vector<CutShortDrag> heard (moved.size());
    instance.host().automation().clear();
    window.press (x, y);

    for (int step = 1; step <= 3; ++step)
        window.moveTo (x + step * dx, y + step * dy);

    window.setMapped (false);

    for (size_t i = 0; i < moved.size(); ++i)
    {
        idleUntilGestureEnds (window, instance, moved[i]);
        heard[i].whileHidden = editTrace (instance, moved[i]);
    }

    window.release (x + 4 * dx, y + 4 * dy);
    window.setMapped (true);
    waitUntilSettled (window);

    for (size_t i = 0; i < moved.size(); ++i)
        heard[i].whenShown = instance.getParameter (moved[i]);

    for (int step = 5; step <= 8; ++step)
        window.moveTo (x + step * dx, y + step * dy);

    window.idle (std::chrono::milliseconds (1000));

    for (size_t i = 0; i < moved.size(); ++i)
    {
        heard[i].afterwards = editTrace (instance, moved[i]);
        heard[i].afterMoves = instance.getParameter (moved[i]);
    }

    return heard;
}

/** What the host heard of a parameter as the keyboard went to its control and away. */
struct KeyboardRun
{
    std::string tabbed, clickedAway;
    float before = 0.0f, afterTab = 0.0f, afterClickAway = 0.0f;
};

/** A click beside the controls at beside, Tab and Down three times; then a click at away
    and Down three times more. */
inline KeyboardRun tabThenClickAway (EditorWindow& window, PluginInstance& instance, int parameterIndex,
                                     std::pair<int, int> beside, std::pair<int, int> away)
{
    KeyboardRun run;
    instance.host().automation().clear();
    run.before = instance.getParameter (parameterIndex);

    window.click (beside.first, beside.second);

    for (const auto* key : { "Tab", "Down", "Down", "Down" })
        window.key (key);

    idleUntilGestureEnds (window, instance, parameterIndex);
    run.tabbed = editTrace (instance, parameterIndex);
    run.afterTab = instance.getParameter (parameterIndex);

    instance.host().automation().clear();
    window.click (away.first, away.second);

    for (int i = 0; i < 3; ++i)
        window.key ("Down");

    window.idle (std::chrono::milliseconds (300));
    run.clickedAway = editTrace (instance, parameterIndex);
    run.afterClickAway = instance.getParameter (parameterIndex);
    return run;
}

// A display drawn anew in parts, frame after frame, must end as one drawn whole: opens the
// instance's editor, lets play feed it, and once the window has come to rest compares it
// with a window opened afresh on the state left. Returns the pixels of area that differ.
inline int pixelsLeftByPartialFrames (PluginInstance& instance, Area area, const std::function<void (EditorWindow&)>& play)
{
    Image inParts;

    {
        EditorWindow window (instance);
        waitUntilSettled (window);
        play (window);
        waitUntilSettled (window);
        inParts = window.screenshot();
    }

    EditorWindow fresh (instance);
    waitUntilSettled (fresh);
    return pixelsDiffering (inParts, fresh.screenshot(), area);
}

// The settings button's centre in a window of the given width at the given scale: the
// header's last cell, as high as 0.6 of the header and one margin from the right edge.
inline std::pair<int, int> settingsButtonAt (int width, float scale)
{
    const int header = (int) (40.0f * scale), icon = (int) (0.6f * (float) header);
    const int margin = (int) (4.0f * scale + 8.0f * scale), top = header / 2 - icon / 2;
    return { width - margin - icon / 2, top + icon / 2 };
}

// Clicks the settings button (where the window's scale puts it; baseWidth is the window's
// width at scale 1, 0 for a window at scale 1) once the window has settled, and waits until
// the menu shows below the header.
inline bool openSettingsMenu (EditorWindow& window, int baseWidth = 0)
{
    auto before = window.screenshot();

    window.idleUntil ([&]
                      {
                          const auto now = window.screenshot();
                          const auto still = changedArea (before, now).isEmpty();
                          before = now;
                          return still;
                      });

    const auto width = window.editorRect().width;
    const auto [x, y] = settingsButtonAt (width, baseWidth > 0 ? (float) width / (float) baseWidth : 1.0f);
    window.click (x, y);

    return window.idleUntil ([&]
                             {
                                 const auto changed = changedArea (before, window.screenshot());
                                 return ! changed.isEmpty() && changed.bottom > 60;
                             });
}

// Picks an entry of the settings menu with the keyboard, as a user may. A key that comes
// before the menu has the keyboard focus is lost, so when the outcome does not follow,
// the menu is closed (a click on the header's empty middle) and the choice made again.
inline bool chooseInSettingsMenu (EditorWindow& window, const std::vector<const char*>& keys,
                                  const std::function<bool()>& outcome, int baseWidth = 0)
{
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        if (openSettingsMenu (window, baseWidth))
        {
            window.idle (std::chrono::milliseconds (300));

            for (const char* key : keys)
            {
                window.key (key);
                window.idle (std::chrono::milliseconds (100));
            }

            if (window.idleUntil (outcome, std::chrono::seconds (3)))
                return true;
        }

        window.click (window.editorRect().width / 2, 8);   // the header is 20 pixels high at least
        window.idle (std::chrono::milliseconds (300));
    }

    return false;
}

// Keeps a screenshot for people to look at, in the build folder's gallery (each build has
// its own). Written under a name of this process first, so that a run beside it never
// reads half a picture.
inline void saveToGallery (const Image& shot, const std::string& name)
{
    const std::filesystem::path gallery (KRO_GALLERY_DIR);
    std::filesystem::create_directories (gallery);
    const auto partial = gallery / (name + "." + std::to_string (getpid()) + ".part");
    shot.savePng (partial.string());
    std::filesystem::rename (partial, gallery / name);
}

} // namespace editortest
