// Restores chunks into one instance of a plug-in, one after the other, as a host loading
// projects would: kro_chunk_runner <plugin.so> <chunk file>. The file holds each chunk as
// a 4-byte little-endian length and its bytes. Before each chunk the runner prints its
// number, so that whoever started it knows which chunk a crash or a hang came from; a
// chunk that takes more than five seconds ends the run by alarm. At the end it prints
// "done" and the count, and exits 0 when every chunk left a usable plug-in.

#include <kro/vsthost/AudioBlock.h>
#include <kro/vsthost/PluginInstance.h>
#include <kro/vsthost/PluginLibrary.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

using namespace kro::vsthost;

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: %s <plugin.so> <chunk file>\n", argv[0]);
        return 2;
    }

    std::ifstream file (argv[2], std::ios::binary);
    const std::vector<unsigned char> bytes ((std::istreambuf_iterator<char> (file)), std::istreambuf_iterator<char>());

    PluginInstance instance (std::make_shared<const PluginLibrary> (argv[1]), 48000.0, 64);
    instance.resume();
    AudioBlock in (instance.numInputs(), 64), out (instance.numOutputs(), 64);

    int count = 0;

    for (std::size_t at = 0; at + 4 <= bytes.size(); ++count)
    {
        const std::size_t length = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | (std::size_t) bytes[at + 3] << 24;
        at += 4;
        const std::vector<unsigned char> chunk (bytes.begin() + (long) at, bytes.begin() + (long) std::min (at + length, bytes.size()));
        at += length;

        std::printf ("%d\n", count);
        std::fflush (stdout);
        alarm (5);

        instance.setChunk (ChunkScope::program, chunk);
        const auto saved = instance.getChunk (ChunkScope::program);
        in.channel (0)[0] = 0.5f;
        instance.process (in, out);
        alarm (0);

        if (saved.size() < 9 || ! out.isFinite())
        {
            std::printf ("unusable after chunk %d\n", count);
            return 1;
        }
    }

    std::printf ("done %d\n", count);
    return 0;
}
