#pragma once

#include "../processor/AudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace Velmaren
{

/** An editor's settings kept in the plug-in's saved state (bindStateValue), each with the
    action that makes it take effect. An action runs on the message thread whenever its
    setting's value changes: by the user, or by a host restore while the editor is open.

    A value read from a saved state is outside input. It is used only when the control
    can take it: a toggle 0 or 1, a slider value that is a finite number within the
    slider's range, a box ID that one of the box's items has. Anything else reads as the
    control's default, the value it holds when it is bound, and is replaced by that
    default in the state. Set a control up completely (range, items, default) before
    binding it.

    Give the controls no onClick, onValueChange or onChange for these actions: the
    binding runs them. Message thread only; the editor owns it, and it must go before
    the controls. */
class EditorSettings : private juce::Value::Listener,
                       private juce::Slider::Listener
{
public:
    using Action = std::function<void()>;

    explicit EditorSettings (AudioProcessor& processor);
    ~EditorSettings() override;

    /** The button's toggle state. */
    void bind (juce::Button& button, const juce::Identifier& key, Action action);

    /** The slider's value. A slider that notifies only on release runs its action once a
        drag ends, not at every step of it. */
    void bind (juce::Slider& slider, const juce::Identifier& key, Action action);

    /** The box's selected item ID. */
    void bind (juce::ComboBox& box, const juce::Identifier& key, Action action);

    /** Runs every action once, in the order they were bound: call it once the editor has
        bound them all, so that the editor starts as the saved settings say. */
    void applyAll();

private:
    struct Binding
    {
        juce::Value* value = nullptr;
        juce::Slider* slider = nullptr;
        std::function<juce::var()> read;
        std::function<void()> catchUp;
        Action action;
        juce::var applied;
    };

    Binding& add (juce::Value& value, const juce::Identifier& key, SettingCheck check,
                  std::function<juce::var()> read, Action action);
    void apply (Binding& binding);
    void valueChanged (juce::Value& value) override;
    void sliderValueChanged (juce::Slider* slider) override;

    AudioProcessor& processor;
    std::vector<std::unique_ptr<Binding>> bindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorSettings)
};

} // namespace Velmaren
