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

    A value read from a saved state is outside input: each setting reads it as its
    StoredSetting says, the same reading the processor binds it with, and a value the
    reading refuses shows as the setting's default, which replaces it in the state. The
    setting must fit its control: a toggle for a button, a number within the slider's
    range, item IDs the box has. A state whose values all read is never changed by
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
    void bind (juce::Button& button, const StoredSetting& setting, Action action);

    /** The slider's value. A slider that notifies only on release runs its action once a
        drag ends, not at every step of it. */
    void bind (juce::Slider& slider, const StoredSetting& setting, Action action);

    /** The box's selected item ID. */
    void bind (juce::ComboBox& box, const StoredSetting& setting, Action action);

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

    Binding& add (juce::Value& value, const StoredSetting& setting, std::function<juce::var()> read, Action action);
    void apply (Binding& binding);
    void valueChanged (juce::Value& value) override;
    void sliderValueChanged (juce::Slider* slider) override;

    AudioProcessor& processor;
    std::vector<std::unique_ptr<Binding>> bindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorSettings)
};

} // namespace Velmaren
