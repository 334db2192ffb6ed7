// KRO-LV's processor-level behaviour as a host sees it.

#include "PluginList.h"

#include <kro/vsthost/audio_block.h>
#include <kro/vsthost/plugin_instance.h>
#include <kro/vsthost/plugin_library.h>

#include <gtest/gtest.h>

using namespace kro::vsthost;

namespace
{
    enum Index { gateIn = 0, polarity = 18, inputTrim = 19, outputTrim = 20, routing = 21, listen1 = 22 };

    class LiveInHost : public testing::Test
    {
    protected:
        /** One block of a constant through the plug-in; the first channel of the output. */
        std::vector<float> processConstant (float value, int frames = 512)
        {
            AudioBlock in (2, frames), out (2, frames);

            for (int c = 0; c < 2; ++c)
                std::fill (in.channel (c), in.channel (c) + frames, value);

            instance.process (in, out);
            return { out.channel (0), out.channel (0) + frames };
        }

        PluginInstance instance { std::make_shared<const PluginLibrary> (findPlugin ("kro_live").path), 48000.0, 512 };
    };
} // namespace

TEST_F (LiveInHost, RoutingTextBothWays)
{
    EXPECT_EQ (instance.parameterName (routing), "Routing");
    EXPECT_EQ (instance.parameterDisplay (routing), "F, G, DS, C, EQ, CH");

    const std::pair<const char*, const char*> cases[] = {
        { "G, F, EQ, C, DS, CH", "G, F, EQ, C, DS, CH" },
        { "DS C EQ F CH G", "DS, C, EQ, F, CH, G" },
        { "not an order", "G, DS, C, EQ, F, CH" },
    };

    for (const auto& [typed, shown] : cases)
    {
        instance.setParameterFromText (routing, typed);
        EXPECT_EQ (instance.parameterDisplay (routing), shown) << typed;
    }

    instance.setParameter (routing, 1.0f);
    EXPECT_EQ (instance.parameterDisplay (routing), "DS, C, EQ, F, CH, G");
}

TEST_F (LiveInHost, PassesAudioThroughTrimsAndPolarity)
{
    // Every block switched off: the In switches are the even indices up to the delay's.
    for (int index : { 0, 2, 4, 6, 8, 10, 12, 15 })
        instance.setParameterFromText (index, "Off");

    instance.resume();

    for (int i = 0; i < 64; ++i) // the blocks' fade-in after a prepare
        processConstant (0.5f);

    EXPECT_NEAR (processConstant (0.5f)[300], 0.5f, 1e-5f);

    instance.setParameterFromText (polarity, "On");
    instance.setParameterFromText (inputTrim, "6 dB");
    instance.setParameterFromText (outputTrim, "-6 dB");
    EXPECT_EQ (instance.parameterDisplay (inputTrim), "6.0 dB");

    for (int i = 0; i < 100; ++i)
        processConstant (0.5f);

    EXPECT_NEAR (processConstant (0.5f)[300], -0.5f, 1e-3f);

    instance.setBypass (true);

    for (int i = 0; i < 100; ++i)
        processConstant (0.5f);

    EXPECT_NEAR (processConstant (0.5f)[300], 0.5f, 1e-4f) << "bypass glides back to unity";
}
