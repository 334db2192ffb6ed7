#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace Velmaren
{

/** What one plug-in instance tells its host of its parameters (a value, a gesture's begin
    or end), and from where. The rules, on every thread (the host's, its audio thread,
    JUCE's message thread and its timers), with an editor open or not:

    - Nothing calls the host while it holds a lock. JUCE tells the host from inside the
      parameter's listener lock, and what changes a parameter may hold more (the state
      tree's lock, JUCE's message-manager lock). A host may take a lock of its own in its
      callback that its GUI thread holds while it calls the plug-in; called from inside our
      locks, the two would wait on each other for ever. So every announcement JUCE makes
      is only queued here, and delivered later by a thread that holds nothing.
    - Nothing is announced from inside the host's own callback. A host may call the plug-in
      from inside its callback (a generic view asks for the text of the value it was just
      told); while a thread delivers, it counts as inside a host call, so what that call
      queues waits for the delivery already under way, on this instance or another instance
      of this library. The count is this library's own (each plug-in of the family links
      the framework into its own library, with its own per-thread count): a plug-in of
      another library, one of this family included, that the host calls from inside our
      callback tells the host at its call's end, inside that callback.
    - The host's last value of a parameter is the parameter's value. A value waiting for a
      parameter takes in every later value until a gesture of that parameter begins or ends
      (so a value inside a gesture is told inside it), and delivery reads the parameter's
      value when it tells the host, after it takes the value off the queue: a change made
      after that read queues a value again. One thread at a time delivers an instance's
      queue, so the host hears them in that order.
    - Calls a host may make on its audio thread (processing, setParameter, effProcessEvents,
      effSetBypass) never call the host and never deliver: what they announce is queued,
      and queuing neither allocates nor locks. Around it, exactly what holds (the host test
      AudioThreadCalls counts the allocations and the locks from each thread's first call,
      an editor opening and closing meanwhile):
      - processing allocates nothing and takes one lock, JUCE's callback lock around the
        block, which no other thread takes;
      - effSetBypass neither allocates nor locks: it sets the bypass parameter and queues
        its value itself, past JUCE's listeners (none of ours listens to it, and JUCE's
        client only keeps a flag it reads for a plug-in without a bypass parameter);
      - setParameter is JUCE's client's: a value the parameter holds already takes nothing,
        and a change takes JUCE's listener lock of the parameter and, for a parameter of
        the tree (all but the two bypasses), the tree's: two at most (another thread holds
        them only while it tells that parameter's listeners, which store and hand over, or
        while an editor adds or removes one); a thread's first change of one of the
        instance's parameters allocates the client's per-thread flag, once. What an open
        editor shows of a change reaches it through MessageThreadHandover, which there
        neither allocates nor locks (a per-thread flag, not JUCE's locked answer, tells it
        which thread it is on), so an open editor adds no lock;
      - while the host has not resumed the instance (no audio runs) and an editor is open,
        the first announcement queued on the audio side starts the delivery timer, which
        takes JUCE's timer lock: nothing else would deliver it. While the host may
        process, the timer already runs and nothing is started there.

    Where the queue is delivered: at the end of the outermost host call on a thread (calls
    that never come on the audio thread; by then a call that hands the host memory of ours,
    a save's chunk, has written its address, and MemoryForHost keeps it whole through what
    the host does in these callbacks), and by the instance's delivery timer when the
    message loop runs inside the host's idle call (effEditIdle, while an editor is open:
    there the timers of every instance of the library run, and the loop holds nothing at
    its top). JUCE's own message thread, which runs the loop while no editor is open, never
    calls the host: JUCE waits for that thread in effEditOpen, effEditClose and effClose
    (the message-manager lock), which a host may make holding the lock its callback takes,
    and the two would wait on each other. What it and the audio side queue waits for the
    host's next call into the instance, or for an open editor's idle call.

    A timer that can deliver nothing does not run: the delivery timer runs only while an
    editor of the instance is open (its host's idle calls then run the loop) and the host
    may process or something waits; it is started when the editor opens, when processing
    starts, and whenever something is queued where no call end will deliver it. An
    instance with no editor open keeps no timer of ours waking for its announcements, as
    a loaded plug-in on a track at rest must cost its host next to nothing.

    Queuing never allocates or locks: a bounded ring for several producers, sized from the
    parameter count, and one atomic word per parameter. Should the ring fill (no thread
    delivering for long), a value is still told (a sweep finds it), and a gesture whose
    begin found no room loses its end too, so gestures still pair.

    The queue lives and dies with its instance. JUCE's client deletes the instance under
    the message-manager lock, so the message thread's timer cannot be delivering then; a
    host thread delivers only at the end of its own call into the instance, which a host
    does not make while it closes the instance. */
class HostAnnouncements
{
public:
    enum class Kind : std::uint8_t
    {
        value,
        gestureBegins,
        gestureEnds
    };

    /** Tells the host; for a value, the parameter's value as it is now. */
    using Announce = void (*) (void* host, Kind kind, int parameterIndex);

    HostAnnouncements();
    ~HostAnnouncements();

    HostAnnouncements (const HostAnnouncements&) = delete;
    HostAnnouncements& operator= (const HostAnnouncements&) = delete;

    /** Once the parameters are known, before the host has the instance. startTimer starts
        the delivery timer; it is called from any thread but the audio side. */
    void prepare (int parameterCount, std::function<void()> startTimer);

    /** Before the host has the instance: where deliveries go. */
    void connect (Announce announce, void* host);

    /** Any thread: queues an announcement. Never allocates, locks or waits. */
    void add (Kind kind, int parameterIndex) noexcept;

    /** Delivers what waits, when this thread may: it is in no host call and not on the
        audio side, and no other thread delivers this instance's queue (that one looks
        again before it stops). */
    void deliver() noexcept;

    /** The delivery timer's: delivers only inside a host call that runs the message loop
        (effEditIdle, where an editor's timers run for every instance of the library), as
        nothing is held at the top of the loop; on JUCE's own message thread, nothing. */
    void deliverFromMessageLoop() noexcept;

    /** Something is queued that no delivery has taken yet. */
    bool anyWaiting() const noexcept;

    /** While the host may process, the audio side may queue at any moment: the delivery
        timer keeps running, as long as an editor is open. */
    void setProcessing (bool mayProcess);

    /** Message thread, as an editor of the instance opens and closes: only meanwhile can the
        delivery timer deliver (inside the host's idle calls). */
    void setEditorOpen (bool open);

    /** The delivery timer can deliver, and there is or may soon be something to deliver. */
    bool needsTimer() const noexcept  { return editorOpen.load() && (processing.load() || anyWaiting()); }

    /** Around every call a host makes into the instance that never comes on its audio
        thread. The outermost one on a thread delivers when it ends, so the host is called
        after the call's answer is in place (MemoryForHost). */
    class HostCallScope
    {
    public:
        /** runsMessageLoop: the call serves the message loop (effEditIdle). */
        explicit HostCallScope (HostAnnouncements& instance, bool runsMessageLoop = false) noexcept;
        ~HostCallScope();

        HostCallScope (const HostCallScope&) = delete;
        HostCallScope& operator= (const HostCallScope&) = delete;

    private:
        HostAnnouncements& announcements;
        const bool outermost;
    };

    /** Around every call a host may make on its audio thread: what is queued meanwhile
        waits for the timer (which runs while an editor is open and the host may process,
        and is started for it otherwise while an editor is open) or the next call's end. */
    class AudioSideScope
    {
    public:
        AudioSideScope() noexcept;
        ~AudioSideScope();

        AudioSideScope (const AudioSideScope&) = delete;
        AudioSideScope& operator= (const AudioSideScope&) = delete;
    };

    /** The calling thread is inside a host call (or delivering, which counts as one). */
    static bool isInsideHostCall() noexcept;

private:
    struct Entry
    {
        Kind kind;
        std::int32_t parameterIndex;
        std::uint32_t word; // the parameter's word when a value was queued
    };

    class Ring;

    void deliverHere() noexcept;
    void queueValue (int parameterIndex) noexcept;
    void queueGesture (Kind kind, int parameterIndex) noexcept;
    bool hasRoomBesidesEnds() const noexcept;
    void deliverEach (const Entry& entry) noexcept;
    void sweepUnqueuedValues() noexcept;
    void tell (Kind kind, int parameterIndex) noexcept;
    void startTimerUnlessDelivered() noexcept;

    std::unique_ptr<Ring> ring;
    int parameterCount = 0;

    // Per parameter: bit 0 set while a value waits; the rest counts its gestures' begins
    // and ends, so a value queued before one is told apart from one queued after.
    std::unique_ptr<std::atomic<std::uint32_t>[]> words;
    std::unique_ptr<std::atomic<std::int32_t>[]> droppedBegins;

    std::atomic<bool> delivering { false }, valuesOutsideRing { false }, processing { false }, editorOpen { false };
    // Set on the host's thread while the timer may already run on the message thread.
    std::atomic<void*> host { nullptr };
    std::atomic<Announce> announce { nullptr };
    std::function<void()> startTimer;
};

} // namespace Velmaren
