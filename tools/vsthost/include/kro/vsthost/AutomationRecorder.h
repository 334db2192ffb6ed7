#pragma once

#include <mutex>
#include <vector>

namespace kro::vsthost
{

enum class EditKind
{
    automate,   // audioMasterAutomate
    beginEdit,  // audioMasterBeginEdit
    endEdit     // audioMasterEndEdit
};

struct AutomationEvent
{
    EditKind kind;
    int parameterIndex;
    float value;  // only meaningful for EditKind::automate

    bool operator== (const AutomationEvent& other) const noexcept
    {
        return kind == other.kind && parameterIndex == other.parameterIndex && value == other.value;
    }
};

// Plug-ins report edits from whichever thread moved the control (GUI, timer, audio),
// so every access is serialised.
class AutomationRecorder
{
public:
    void record (const AutomationEvent& event);
    std::vector<AutomationEvent> events() const;
    void clear();

private:
    mutable std::mutex mutex;
    std::vector<AutomationEvent> recorded;
};

} // namespace kro::vsthost
