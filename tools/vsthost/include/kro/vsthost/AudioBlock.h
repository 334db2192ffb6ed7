#pragma once

#include <vector>

namespace kro::vsthost
{

// Non-interleaved float audio, one array per channel, as processReplacing takes it.
class AudioBlock
{
public:
    AudioBlock (int numChannels, int numFrames);

    AudioBlock (const AudioBlock&) = delete;
    AudioBlock& operator= (const AudioBlock&) = delete;
    AudioBlock (AudioBlock&&) noexcept = default;
    AudioBlock& operator= (AudioBlock&&) noexcept = default;

    int numChannels() const noexcept  { return static_cast<int> (samples.size()); }
    int numFrames() const noexcept    { return frames; }

    float* channel (int index)              { return samples.at (static_cast<std::size_t> (index)).data(); }
    const float* channel (int index) const  { return samples.at (static_cast<std::size_t> (index)).data(); }

    // One pointer per channel; stays valid for the block's lifetime, moves included.
    float** channelPointers() noexcept  { return pointers.data(); }

    bool isFinite() const;
    double rms (int channelIndex) const;

private:
    int frames;
    std::vector<std::vector<float>> samples;
    std::vector<float*> pointers;
};

} // namespace kro::vsthost
