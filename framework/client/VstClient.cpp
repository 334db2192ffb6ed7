// Our entry points in front of JUCE's VST 2.4 client (juceinternals/JuceVstClient.cpp),
// compiled once per plug-in: they guard what the host hands in.

#include <framework/juceinternals/GoneWindowErrors.h>
#include <framework/juceinternals/JuceVstClient.h>
#include <framework/juceinternals/RedundantReparent.h>
#include <framework/juceinternals/WindowManagerAtoms.h>

#include <framework/client/HostCallGuard.h>
#include <framework/client/HostAnnouncements.h>
#include <framework/client/EditIdleBudget.h>
#include <framework/client/IdleDeferredUpdates.h>
#include <framework/client/MessageThreadHandover.h>
#include <framework/client/EditIdleGate.h>
#include <framework/client/EditorClosing.h>
#include <framework/processor/TemporaryValues.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>
#include <cstddef>

namespace
{
    using Velmaren::JuceInternals::processorOf;
    using Vst2::VstInt32;

    Velmaren::HostCallGuard& guardOf (Vst2::AEffect* effect)
    {
        return Velmaren::hostCallGuardOf (processorOf (effect));
    }

    // JUCE's own callbacks, the same for every instance of this library.
    std::atomic<Vst2::AEffectDispatcherProc> juceDispatcher { nullptr };
    std::atomic<Vst2::AEffectSetParameterProc> juceSetParameter { nullptr };
    std::atomic<Vst2::AEffectProcessProc> juceProcessReplacing { nullptr };
    std::atomic<Vst2::AEffectProcessDoubleProc> juceProcessDoubleReplacing { nullptr };

    using HostAnnouncements = Velmaren::HostAnnouncements;

    Vst2::audioMasterCallback hostOf (Vst2::AEffect* effect)
    {
        return reinterpret_cast<Vst2::audioMasterCallback> (guardOf (effect).hostCallback);
    }

    /** Tells the host, for an effect's announcements; a value is read as it is now. */
    void announceToHost (void* host, HostAnnouncements::Kind kind, int index)
    {
        auto* effect = static_cast<Vst2::AEffect*> (host);
        const auto tell = hostOf (effect);

        if (kind == HostAnnouncements::Kind::gestureBegins || kind == HostAnnouncements::Kind::gestureEnds)
        {
            tell (effect, kind == HostAnnouncements::Kind::gestureBegins ? Vst2::audioMasterBeginEdit : Vst2::audioMasterEndEdit,
                  index, 0, nullptr, 0.0f);
            return;
        }

        const auto& parameters = processorOf (effect).getParameters();

        if (index < parameters.size())
            tell (effect, Vst2::audioMasterAutomate, index, 0, nullptr, parameters[index]->getValue());
    }

    /** What JUCE's client calls instead of the host: a value, a gesture's begin or its end
        is only queued, on whatever thread JUCE makes it and whatever it holds meanwhile
        (HostAnnouncements), and the host's answer to these is never read. */
    Vst2::VstIntPtr callHost (Vst2::AEffect* effect, VstInt32 opcode, VstInt32 index, Vst2::VstIntPtr value, void* ptr, float opt)
    {
        switch (opcode)
        {
            case Vst2::audioMasterAutomate:
                guardOf (effect).announcements.add (HostAnnouncements::Kind::value, index);
                return 0;

            case Vst2::audioMasterBeginEdit:
                guardOf (effect).announcements.add (HostAnnouncements::Kind::gestureBegins, index);
                return 0;

            case Vst2::audioMasterEndEdit:
                guardOf (effect).announcements.add (HostAnnouncements::Kind::gestureEnds, index);
                return 0;

            default:
                return hostOf (effect) (effect, opcode, index, value, ptr, opt);
        }
    }

    // A host that automates NaN or infinity must not reach a parameter: JUCE would pass
    // the value on to the parameter tree's listeners, and from there to the audio code.
    // A value the host sets is marked before it lands: a hold of the parameter ends in it.
    void setFiniteParameter (Vst2::AEffect* effect, VstInt32 index, float value)
    {
        const HostAnnouncements::AudioSideScope audioSide;

        if (! std::isfinite (value))
            return;

        if (auto* temporaryValues = Velmaren::temporaryValuesOf (processorOf (effect)))
            temporaryValues->hostSets (index, value);

        juceSetParameter.load() (effect, index, value);
    }

    /** The host's soft bypass, on its audio thread as often as not. JUCE's client sets the
        bypass parameter through its listeners, under their lock, and its listener reads a
        per-thread flag that it allocates at a thread's first call. Nothing of ours listens
        to that parameter, and the client's own listener only keeps a flag it reads for a
        plug-in without a bypass parameter: so the value is set here, without a lock or an
        allocation, and queued for the host as JUCE's echo of it was. */
    Vst2::VstIntPtr setBypass (Vst2::AEffect* effect, bool bypassed)
    {
        auto* bypass = processorOf (effect).getBypassParameter();
        bypass->setValue (bypassed ? 1.0f : 0.0f);
        guardOf (effect).announcements.add (HostAnnouncements::Kind::value, bypass->getParameterIndex());
        return 1;
    }

    /** Opcodes whose pointer JUCE's client uses without looking: a host that passes null
        gets 0. effEditOpen's is the parent window, which JUCE hands to the X server; window
        0 there is a protocol error, which ends a host that keeps Xlib's default handler. */
    bool lacksItsPointer (VstInt32 opcode, Vst2::VstIntPtr value, void* ptr)
    {
        switch (opcode)
        {
            case Vst2::effEditOpen:
            case Vst2::effEditGetRect:
            case Vst2::effGetChunk:
            case Vst2::effGetInputProperties:
            case Vst2::effGetOutputProperties:
            case Vst2::effCanDo:
                return ptr == nullptr;

            case Vst2::effGetSpeakerArrangement:
                return ptr == nullptr || value == 0;

            default:
                return false;
        }
    }

    /** A save into the chunk of this call (MemoryForHost), as JUCE's client saves into the
        one it keeps for the instance: the whole state, or the program's for a nonzero index.
        No save hands out JUCE's chunk, so a restore, which frees that one first, may be
        given the memory of one of ours. */
    Vst2::VstIntPtr saveInto (juce::MemoryBlock& chunk, Vst2::AEffect* effect, VstInt32 index, void* ptr)
    {
        auto& processor = processorOf (effect);
        chunk.reset();

        if (index != 0)
            processor.getCurrentProgramStateInformation (chunk);
        else
            processor.getStateInformation (chunk);

        *static_cast<void**> (ptr) = chunk.getData();
        return (VstInt32) chunk.getSize();
    }

    /** JUCE's client allocates the arrangements afresh at every call, freeing the ones the
        call before handed out: they are copied at once into the memory of this call
        (MemoryForHost), input then output, and those copies are handed out. */
    Vst2::VstIntPtr copySpeakerArrangements (juce::MemoryBlock& arrangements, Vst2::AEffect* effect, VstInt32 index,
                                             Vst2::VstIntPtr value, void* ptr, float opt)
    {
        using Arrangement = Vst2::VstSpeakerArrangement;
        Arrangement* input = nullptr;
        Arrangement* output = nullptr;

        if (juceDispatcher.load() (effect, Vst2::effGetSpeakerArrangement, index, (Vst2::VstIntPtr) &input, &output, opt) == 0)
            return 0;

        // As JUCE's client sizes them: as many speakers as channels, which keeps the output
        // aligned after the input.
        static_assert (offsetof (Arrangement, speakers) % alignof (Arrangement) == 0
                       && sizeof (Vst2::VstSpeakerProperties) % alignof (Arrangement) == 0);
        const auto sizeOf = [] (const Arrangement& arrangement)
        {
            return offsetof (Arrangement, speakers) + (size_t) arrangement.numChannels * sizeof (Vst2::VstSpeakerProperties);
        };

        const auto inputSize = sizeOf (*input);
        arrangements.replaceAll (input, inputSize);
        arrangements.append (output, sizeOf (*output));

        auto* copies = static_cast<char*> (arrangements.getData());
        *reinterpret_cast<Arrangement**> (value) = reinterpret_cast<Arrangement*> (copies);
        *static_cast<Arrangement**> (ptr) = reinterpret_cast<Arrangement*> (copies + inputSize);
        return 1;
    }

    /** Calls whose answer is memory of ours that the host reads after they return. */
    bool handsOutMemory (VstInt32 opcode)
    {
        return opcode == Vst2::effGetChunk || opcode == Vst2::effGetSpeakerArrangement;
    }

    /** The memory's Call spans the whole host call, the delivery at its end included: what
        the host does from inside those callbacks (a save for an undo step of the change it
        is told) gets memory of its own, and what this call handed out stays whole. */
    Vst2::VstIntPtr handOutMemory (Vst2::AEffect* effect, VstInt32 opcode, VstInt32 index,
                                   Vst2::VstIntPtr value, void* ptr, float opt)
    {
        auto& guard = guardOf (effect);
        const bool save = opcode == Vst2::effGetChunk;
        const Velmaren::MemoryForHost::Call call (save ? guard.savedChunks : guard.speakerArrangements);
        const HostAnnouncements::HostCallScope hostCall (guard.announcements);

        return save ? saveInto (call.block(), effect, index, ptr)
                    : copySpeakerArrangements (call.block(), effect, index, value, ptr, opt);
    }

    /** Rates and sizes are made ones the processing supports before JUCE stores them;
        resuming and suspending first stop processing (a call in flight finishes, later
        ones are served silence), so that no buffer changes under a process call. */
    Vst2::VstIntPtr dispatchGuarded (Vst2::AEffect* effect, VstInt32 opcode, VstInt32 index,
                                     Vst2::VstIntPtr value, void* ptr, float opt)
    {
        const auto dispatch = juceDispatcher.load();

        switch (opcode)
        {
            case Vst2::effSetBypass:
                return setBypass (effect, value != 0);

            case Vst2::effEditIdle:
            {
                if (! Velmaren::EditIdleGate::shouldServe())
                    return 0;

                const Velmaren::EditIdleBudget budget;
                const Velmaren::MessageThreadHandover::IdleCallScope idleCall;
                Velmaren::IdleDeferredUpdates::serve();
                Velmaren::MessageThreadHandover::serveRaised();
                return dispatch (effect, opcode, index, value, ptr, opt);
            }

            case Vst2::effEditGetRect:
            case Vst2::effEditOpen:
                if ((effect->flags & Vst2::effFlagsHasEditor) != 0)
                {
                    Velmaren::JuceInternals::internWindowManagerAtoms();
                    Velmaren::JuceInternals::dropRedundantReparents();
                    Velmaren::JuceInternals::keepGoneWindowErrorsOnJucesDisplay();
                }
                break;

            // Every close comes here (EditorClosing).
            case Vst2::effEditClose:
                Velmaren::EditorClosing::endWhatIsInFlight();
                break;

            case Vst2::effSetSampleRate:
                opt = (float) Velmaren::HostLimits::sampleRateFor (opt);
                break;

            case Vst2::effSetBlockSize:
                value = Velmaren::HostLimits::blockSizeFor (value);
                guardOf (effect).blockSize = (int) value;
                break;

            case Vst2::effMainsChanged:
            {
                auto& guard = guardOf (effect);
                guard.stopProcessing();
                guard.announcements.setProcessing (false);

                if (value == 0)
                    break;

                const int channels = juce::jmax (effect->numInputs, effect->numOutputs);
                guard.floatCalls.prepare (channels, guard.blockSize);
                guard.doubleCalls.prepare (channels, guard.blockSize);
                const auto result = dispatch (effect, opcode, index, value, ptr, opt);
                guard.startProcessing();
                guard.announcements.setProcessing (true);
                return result;
            }

            default:
                break;
        }

        return dispatch (effect, opcode, index, value, ptr, opt);
    }

    /** JUCE's client deletes an editor still open at effClose without holding its
        host-driven event loop: the loop's last reference dies with the editor, and JUCE's
        message thread starts again while the editor's window is still being taken down,
        which crashes that thread now and then. So an editor still open is closed first
        the way effEditClose closes it (EditorClosing), holding the loop until the window
        is gone; under the message-manager lock, as JUCE deletes it when the host closes
        from another thread than the editor's. */
    void closeOpenEditor (Vst2::AEffect* effect)
    {
        if (processorOf (effect).getActiveEditor() == nullptr)
            return;

        const juce::MessageManagerLock lock;
        dispatchGuarded (effect, Vst2::effEditClose, 0, 0, nullptr, 0.0f);
    }

    /** Calls a host may make on its audio thread. */
    bool mayComeOnTheAudioThread (VstInt32 opcode)
    {
        return opcode == Vst2::effProcessEvents || opcode == Vst2::effSetBypass;
    }

    /** Every other call delivers, when it ends, what waits to be announced (effClose before
        JUCE's client deletes the effect, with the queue), after whatever memory of ours it
        hands the host is in place (MemoryForHost says what keeps that whole meanwhile).
        Calls that may come on the audio thread only queue (HostAnnouncements). */
    Vst2::VstIntPtr guardedDispatcher (Vst2::AEffect* effect, VstInt32 opcode, VstInt32 index,
                                       Vst2::VstIntPtr value, void* ptr, float opt)
    {
        if (lacksItsPointer (opcode, value, ptr))
            return 0;

        if (mayComeOnTheAudioThread (opcode))
        {
            const HostAnnouncements::AudioSideScope audioSide;
            return dispatchGuarded (effect, opcode, index, value, ptr, opt);
        }

        if (handsOutMemory (opcode))
            return handOutMemory (effect, opcode, index, value, ptr, opt);

        auto& announcements = guardOf (effect).announcements;

        if (opcode != Vst2::effClose)
        {
            const HostAnnouncements::HostCallScope hostCall (announcements, opcode == Vst2::effEditIdle);
            return dispatchGuarded (effect, opcode, index, value, ptr, opt);
        }

        {
            const HostAnnouncements::HostCallScope hostCall (announcements);
            announcements.setProcessing (false);
            closeOpenEditor (effect);
        }

        return juceDispatcher.load() (effect, opcode, index, value, ptr, opt);
    }

    template <typename Sample, typename JuceProcess>
    void guardedProcess (Vst2::AEffect* effect, Sample** inputs, Sample** outputs, VstInt32 numFrames,
                         Velmaren::ProcessGuard<Sample> Velmaren::HostCallGuard::* calls, bool takesSamples,
                         JuceProcess juceProcess)
    {
        const HostAnnouncements::AudioSideScope audioSide;
        auto& guard = guardOf (effect);
        const Velmaren::HostCallGuard::ProcessingScope processing (guard);

        if (! processing.mayProcess() || ! takesSamples)
        {
            Velmaren::ProcessGuard<Sample>::clearOutputs (outputs, effect->numOutputs, numFrames);
            return;
        }

        auto& processor = processorOf (effect);

        (guard.*calls).process (inputs, effect->numInputs, outputs, effect->numOutputs, numFrames,
                                [&] (Sample** channels, int length) { juceProcess (effect, channels, channels, length); },
                                [&] { Velmaren::resetProcessingStateOf (processor); });
    }

    void guardedProcessReplacing (Vst2::AEffect* effect, float** inputs, float** outputs, VstInt32 numFrames)
    {
        guardedProcess (effect, inputs, outputs, numFrames, &Velmaren::HostCallGuard::floatCalls, true,
                        juceProcessReplacing.load());
    }

    void guardedProcessDoubleReplacing (Vst2::AEffect* effect, double** inputs, double** outputs, VstInt32 numFrames)
    {
        // Double precision only for a plug-in that said it takes it.
        const bool takesDoubles = (effect->flags & Vst2::effFlagsCanDoubleReplacing) != 0;
        guardedProcess (effect, inputs, outputs, numFrames, &Velmaren::HostCallGuard::doubleCalls, takesDoubles,
                        juceProcessDoubleReplacing.load());
    }

    Vst2::AEffect* guardEntry (Vst2::AEffect* effect)
    {
        if (effect == nullptr || effect->dispatcher == guardedDispatcher)
            return effect;

        auto& guard = guardOf (effect);
        guard.hostCallback = reinterpret_cast<void*> (Velmaren::JuceInternals::putInFrontOfHost (effect, callHost));
        guard.announcements.connect (announceToHost, effect);
        juceDispatcher = effect->dispatcher;
        juceSetParameter = effect->setParameter;
        juceProcessReplacing = effect->processReplacing;
        juceProcessDoubleReplacing = effect->processDoubleReplacing;

        effect->dispatcher = guardedDispatcher;
        effect->setParameter = setFiniteParameter;
        effect->processReplacing = guardedProcessReplacing;
        effect->processDoubleReplacing = guardedProcessDoubleReplacing;
        return effect;
    }
} // namespace

// The two names a host looks for, with C linkage and visible outside the library.
extern "C" __attribute__ ((visibility ("default"))) Vst2::AEffect* VSTPluginMain (Vst2::audioMasterCallback audioMaster);
extern "C" __attribute__ ((visibility ("default"))) Vst2::AEffect* kroLegacyMain (Vst2::audioMasterCallback audioMaster) __asm__ ("main");

Vst2::AEffect* VSTPluginMain (Vst2::audioMasterCallback audioMaster)
{
    // JUCE's entry point asks the host its version first.
    if (audioMaster == nullptr)
        return nullptr;

    // While an editor is open, the host's idle calls run the message loop.
    Velmaren::MessageThreadHandover::serveInIdleCalls (true);

    return guardEntry (Velmaren::JuceInternals::juceEntryPoint (audioMaster));
}

Vst2::AEffect* kroLegacyMain (Vst2::audioMasterCallback audioMaster)
{
    return VSTPluginMain (audioMaster);
}
