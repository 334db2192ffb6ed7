// Includes the ABI header the way JUCE's VST2 client does: wrapped in namespace Vst2,
// with the plug-in category passed as a bare enumerator name.

#define JucePlugin_VSTCategory kPlugCategEffect

namespace Vst2
{
#include <pluginterfaces/vst2.x/aeffect.h>
#include <pluginterfaces/vst2.x/aeffectx.h>
}

#include <gtest/gtest.h>

#ifndef KRO_VST2_ABI_HEADER
#error "compiled against a VST2 header other than ours"
#endif

namespace
{

// JUCE keeps opcodes in variables of this type, so both must convert without a cast.
constexpr Vst2::AudioMasterOpcodesX redrawAndRelayout[] = { Vst2::audioMasterUpdateDisplay, Vst2::audioMasterIOChanged };

TEST (Vst2AbiHeader, CompilesInsideANamespaceTheWayJuceUsesIt)
{
    EXPECT_EQ (Vst2::JucePlugin_VSTCategory, 1);
    EXPECT_EQ (kVstVersion, 2400);  // a macro, since JUCE names it unqualified
    EXPECT_EQ (redrawAndRelayout[0], 42);

    const Vst2::VstInt32 magic = Vst2::kEffectMagic;
    const char bigEndian[] = { char (magic >> 24), char (magic >> 16), char (magic >> 8), char (magic), 0 };
    EXPECT_STREQ (bigEndian, "VstP");
}

} // namespace
