#include "EditorSettings.h"

namespace Velmaren
{

EditorSettings::EditorSettings (AudioProcessor& processorToUse)
    : processor (processorToUse)
{
}

EditorSettings::~EditorSettings()
{
    for (auto& binding : bindings)
    {
        binding->value->removeListener (this);

        if (binding->slider != nullptr)
            binding->slider->removeListener (this);
    }
}

void EditorSettings::bind (juce::Button& button, const StoredSetting& setting, Action action)
{
    add (button.getToggleStateValue(), setting, [&button] { return juce::var (button.getToggleState()); }, std::move (action));
}

void EditorSettings::bind (juce::Slider& slider, const StoredSetting& setting, Action action)
{
    slider.addListener (this);
    add (slider.getValueObject(), setting, [&slider] { return juce::var (slider.getValue()); }, std::move (action)).slider = &slider;
}

void EditorSettings::bind (juce::ComboBox& box, const StoredSetting& setting, Action action)
{
    // The box shows a new ID only once its own listener has run, which may come after
    // this one: the binding brings it up to date before the action reads it.
    add (box.getSelectedIdAsValue(), setting, [&box] { return juce::var (box.getSelectedId()); }, std::move (action))
        .catchUp = [&box]
    {
        const int id = box.getSelectedIdAsValue().getValue();

        if (box.getSelectedId() != id)
            box.setSelectedId (id, juce::dontSendNotification);
    };
}

EditorSettings::Binding& EditorSettings::add (juce::Value& value, const StoredSetting& setting, std::function<juce::var()> read,
                                              Action action)
{
    processor.bindStateValue (value, setting);
    value.addListener (this);

    auto binding = std::make_unique<Binding>();
    binding->value = &value;
    binding->read = std::move (read);
    binding->action = std::move (action);
    binding->applied = binding->read();
    bindings.push_back (std::move (binding));
    return *bindings.back();
}

void EditorSettings::applyAll()
{
    for (auto& binding : bindings)
    {
        if (binding->catchUp != nullptr)
            binding->catchUp();

        binding->applied = binding->read();
        binding->action();
    }
}

void EditorSettings::apply (Binding& binding)
{
    if (binding.catchUp != nullptr)
        binding.catchUp();

    // Several paths may report one change (a Value and a slider's own notification).
    const auto current = binding.read();

    if (current == binding.applied)
        return;

    binding.applied = current;
    binding.action();
}

void EditorSettings::valueChanged (juce::Value& value)
{
    for (auto& binding : bindings)
    {
        if (! binding->value->refersToSameSourceAs (value))
            continue;

        // A drag reports through the slider itself, which may wait for the release.
        if (binding->slider != nullptr && binding->slider->isMouseButtonDown())
            continue;

        apply (*binding);
    }
}

void EditorSettings::sliderValueChanged (juce::Slider* slider)
{
    for (auto& binding : bindings)
        if (binding->slider == slider)
            apply (*binding);
}

} // namespace Velmaren
