#pragma once

#include <array>
#include <cstddef>

/** What the band strip's switches allow one another: a band that is out cannot be soloed
    or edited; band solos and listening to the key exclude each other; the key can only be
    heard while it comes from the side-chain input. */
class BandRules
{
public:
    static constexpr int numBands = 4;

    struct Switches
    {
        std::array<bool, numBands> in {}, solo {};
        bool listen = false, externalKey = false;
    };

    explicit BandRules (const Switches& switches) : s (switches) {}

    bool anySolo() const noexcept;
    bool canSolo (int band) const noexcept       { return s.in[(std::size_t) band] && ! s.listen; }
    bool canEdit (int band) const noexcept       { return s.in[(std::size_t) band]; }
    bool canListen() const noexcept              { return s.externalKey && ! anySolo(); }

    /** Whether a press or wheel on the display may solo the band for a while. */
    bool canAutoSolo (int band) const noexcept   { return band >= 0 && band < numBands && canSolo (band); }

    /** Whether a gesture on the side-EQ display may listen to the key for a while. */
    bool canAutoListen() const noexcept          { return canListen(); }

private:
    Switches s;
};

/** The crossovers keep a minimum distance on the frequency axis: the moved handle pushes
    its neighbours ahead of it. Every gesture of the user's keeps it, however it moves a
    crossover: a handle's or a zone's drag, a box's drag or wheel, a value typed into a
    box. Restores and host automation stand as they come. Proportions of the axis, 0..1. */
namespace CrossoverSpacing
{
    constexpr float minimum = 0.05f;

    /** The crossovers' proportions after crossover `moved` (0..2) was set: the ones it comes
        too near are pushed on, one after the other. */
    std::array<float, 3> spread (std::array<float, 3> proportions, int moved);
}
