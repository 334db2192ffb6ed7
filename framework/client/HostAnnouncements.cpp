#include "HostAnnouncements.h"

namespace Velmaren
{

namespace
{
    /** Each thread's host calls. Initial-exec and trivially built: in a library a host
        loads, a thread's first touch of ordinary thread_local storage may allocate, and
        the audio side queues through here. */
    struct ThreadsCalls
    {
        int hostCalls;
        int audioSideCalls;
        const HostAnnouncements* current; // whose outermost call, or delivery, runs here
        bool outermostRunsMessageLoop;
    };

    thread_local ThreadsCalls thisThread __attribute__ ((tls_model ("initial-exec"))) {};
} // namespace

/** A bounded queue for several producers and one consumer at a time (Vyukov's): each cell
    carries a sequence number that says whose turn it is. */
class HostAnnouncements::Ring
{
public:
    explicit Ring (std::uint32_t capacityWanted)
    {
        std::uint32_t capacity = 1;

        while (capacity < capacityWanted)
            capacity <<= 1;

        mask = capacity - 1;
        cells.reset (new Cell[capacity]);

        for (std::uint32_t i = 0; i < capacity; ++i)
            cells[i].sequence.store (i, std::memory_order_relaxed);
    }

    std::uint32_t capacity() const noexcept  { return mask + 1; }

    std::uint32_t size() const noexcept
    {
        return enqueuePosition.load() - dequeuePosition.load();
    }

    bool push (const Entry& entry) noexcept
    {
        auto position = enqueuePosition.load (std::memory_order_relaxed);

        for (;;)
        {
            auto& cell = cells[position & mask];
            const auto turn = (std::int32_t) (cell.sequence.load (std::memory_order_acquire) - position);

            if (turn == 0)
            {
                if (enqueuePosition.compare_exchange_weak (position, position + 1))
                {
                    cell.entry = entry;
                    cell.sequence.store (position + 1, std::memory_order_release);
                    return true;
                }
            }
            else if (turn < 0)
            {
                return false;
            }
            else
            {
                position = enqueuePosition.load (std::memory_order_relaxed);
            }
        }
    }

    /** The consumer of the moment only. */
    bool pop (Entry& entry) noexcept
    {
        const auto position = dequeuePosition.load (std::memory_order_relaxed);
        auto& cell = cells[position & mask];

        if (cell.sequence.load (std::memory_order_acquire) != position + 1)
            return false;

        entry = cell.entry;
        cell.sequence.store (position + mask + 1, std::memory_order_release);
        dequeuePosition.store (position + 1);
        return true;
    }

    bool isEmpty() const noexcept  { return size() == 0; }

private:
    struct Cell
    {
        std::atomic<std::uint32_t> sequence;
        Entry entry;
    };

    std::unique_ptr<Cell[]> cells;
    std::uint32_t mask = 0;
    std::atomic<std::uint32_t> enqueuePosition { 0 }, dequeuePosition { 0 };
};

HostAnnouncements::HostAnnouncements() = default;
HostAnnouncements::~HostAnnouncements() = default;

void HostAnnouncements::prepare (int count, std::function<void()> startDeliveryTimer)
{
    parameterCount = count;

    // A value per parameter at most, and gestures besides for a good while.
    ring = std::make_unique<Ring> ((std::uint32_t) (8 * count + 64));
    words.reset (new std::atomic<std::uint32_t>[(size_t) count]);
    droppedBegins.reset (new std::atomic<std::int32_t>[(size_t) count]);

    for (int i = 0; i < count; ++i)
    {
        words[(size_t) i].store (0);
        droppedBegins[(size_t) i].store (0);
    }

    startTimer = std::move (startDeliveryTimer);
}

void HostAnnouncements::connect (Announce announceToHost, void* hostToTell)
{
    host = hostToTell;
    announce = announceToHost;
}

void HostAnnouncements::setProcessing (bool mayProcess)
{
    processing = mayProcess;

    if (needsTimer() && startTimer != nullptr)
        startTimer();
}

void HostAnnouncements::setEditorOpen (bool open)
{
    // Set before looking: a thread that queues and found no editor open is seen here.
    editorOpen = open;

    if (needsTimer() && startTimer != nullptr)
        startTimer();
}

bool HostAnnouncements::isInsideHostCall() noexcept
{
    return thisThread.hostCalls > 0;
}

//==============================================================================
void HostAnnouncements::add (Kind kind, int parameterIndex) noexcept
{
    if (ring == nullptr || parameterIndex < 0 || parameterIndex >= parameterCount)
        return;

    if (kind == Kind::value)
        queueValue (parameterIndex);
    else
        queueGesture (kind, parameterIndex);

    startTimerUnlessDelivered();
}

void HostAnnouncements::queueValue (int parameterIndex) noexcept
{
    auto& word = words[(size_t) parameterIndex];
    auto seen = word.load();

    do
    {
        if ((seen & 1u) != 0)
            return; // a value waits already: it will be read when it is told
    }
    while (! word.compare_exchange_weak (seen, seen | 1u));

    if (! hasRoomBesidesEnds() || ! ring->push ({ Kind::value, parameterIndex, seen | 1u }))
        valuesOutsideRing = true;
}

bool HostAnnouncements::hasRoomBesidesEnds() const noexcept
{
    // Room is kept for an end of each parameter's gesture.
    return ring->size() + (std::uint32_t) parameterCount < ring->capacity();
}

void HostAnnouncements::queueGesture (Kind kind, int parameterIndex) noexcept
{
    auto& dropped = droppedBegins[(size_t) parameterIndex];

    if (kind == Kind::gestureEnds)
    {
        for (auto count = dropped.load(); count > 0;)
            if (dropped.compare_exchange_weak (count, count - 1))
                return;
    }
    else if (! hasRoomBesidesEnds())
    {
        ++dropped;
        return;
    }

    // A value queued from now on comes after this begin or end.
    auto& word = words[(size_t) parameterIndex];
    auto seen = word.load();

    while (! word.compare_exchange_weak (seen, (seen + 2u) & ~1u))
    {
    }

    if (! ring->push ({ kind, parameterIndex, 0 }) && kind == Kind::gestureBegins)
        ++dropped;
}

void HostAnnouncements::startTimerUnlessDelivered() noexcept
{
    if (! editorOpen.load())
        return; // no timer could deliver it: the host's next call into the instance does

    if (thisThread.audioSideCalls > 0 && processing.load())
        return; // the timer runs while an editor is open and the host may process

    if (thisThread.hostCalls > 0 && thisThread.current == this)
        return; // the call's end, or the delivery under way, takes it

    if (startTimer != nullptr)
        startTimer();
}

//==============================================================================
bool HostAnnouncements::anyWaiting() const noexcept
{
    return ring != nullptr && (! ring->isEmpty() || valuesOutsideRing.load());
}

void HostAnnouncements::deliver() noexcept
{
    if (thisThread.hostCalls == 0 && thisThread.audioSideCalls == 0)
        deliverHere();
}

void HostAnnouncements::deliverFromMessageLoop() noexcept
{
    // Never on JUCE's own message thread (no host call under way): JUCE waits for it.
    const bool loopOfAHostCall = thisThread.hostCalls == 1 && thisThread.outermostRunsMessageLoop;

    if (loopOfAHostCall && thisThread.audioSideCalls == 0)
        deliverHere();
}

void HostAnnouncements::deliverHere() noexcept
{
    if (ring == nullptr || announce == nullptr)
        return;

    for (;;)
    {
        bool free = false;

        if (! delivering.compare_exchange_strong (free, true))
            return; // the thread delivering looks again once it is done

        const auto* const before = thisThread.current;
        thisThread.current = this;
        Entry entry;

        while (ring->pop (entry))
            deliverEach (entry);

        if (valuesOutsideRing.exchange (false))
            sweepUnqueuedValues();

        thisThread.current = before;
        delivering = false;

        // A producer that found this thread delivering left its entries here.
        if (! anyWaiting())
            return;
    }
}

void HostAnnouncements::deliverEach (const Entry& entry) noexcept
{
    if (entry.kind == Kind::value)
    {
        // Taken off the queue before the value is read: a change after the read queues
        // again. If a gesture began or ended since, the word belongs to a later value.
        auto expected = entry.word;
        words[(size_t) entry.parameterIndex].compare_exchange_strong (expected, entry.word & ~1u);
    }

    tell (entry.kind, entry.parameterIndex);
}

void HostAnnouncements::sweepUnqueuedValues() noexcept
{
    for (int i = 0; i < parameterCount; ++i)
    {
        auto& word = words[(size_t) i];
        auto seen = word.load();

        if ((seen & 1u) != 0 && word.compare_exchange_strong (seen, seen & ~1u))
            tell (Kind::value, i);
    }
}

void HostAnnouncements::tell (Kind kind, int parameterIndex) noexcept
{
    // Whatever the host calls from inside its callback waits for this delivery.
    ++thisThread.hostCalls;
    announce.load() (host.load(), kind, parameterIndex);
    --thisThread.hostCalls;
}

//==============================================================================
HostAnnouncements::HostCallScope::HostCallScope (HostAnnouncements& instance, bool runsMessageLoop) noexcept
    : announcements (instance), outermost (thisThread.hostCalls == 0)
{
    if (outermost)
    {
        thisThread.current = &announcements;
        thisThread.outermostRunsMessageLoop = runsMessageLoop;
    }

    ++thisThread.hostCalls;
}

HostAnnouncements::HostCallScope::~HostCallScope()
{
    --thisThread.hostCalls;

    if (! outermost)
        return;

    thisThread.current = nullptr;
    thisThread.outermostRunsMessageLoop = false;
    announcements.deliver();
}

HostAnnouncements::AudioSideScope::AudioSideScope() noexcept  { ++thisThread.audioSideCalls; }
HostAnnouncements::AudioSideScope::~AudioSideScope()          { --thisThread.audioSideCalls; }

} // namespace Velmaren
