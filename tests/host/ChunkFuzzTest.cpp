// A project file is outside input: every plug-in must survive whatever chunk a damaged
// or crafted project hands it. Mutated states run in a child process (kro_chunk_runner),
// so that a crash or a hang fails this test instead of ending the test run.

#include "PluginList.h"

#include <kro/vsthost/PluginInstance.h>
#include <kro/vsthost/PluginLibrary.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <random>
#include <regex>
#include <sstream>
#include <thread>

using namespace kro::vsthost;

// posix_spawn hands this environment to the runner, so the child sees the same variables as the
// test.
extern char** environ;

namespace
{
    using Bytes = std::vector<unsigned char>;

    // A chunk together with the label the failure message prints when the runner stops inside it.
    struct Case
    {
        std::string what;
        Bytes chunk;
    };

    // Lays out a chunk as four tag bytes, the declared length as four little-endian bytes, the XML
    // text and one closing zero byte. For example, 0x01020304 is written as 04 03 02 01. The
    // declared length need not match the text, which is how the length-field cases lie about the
    // size.
    Bytes container (const std::string& xml, std::uint32_t declaredLength)
    {
        Bytes chunk { 'V', 'C', '2', '!' };
        for (int shift = 0; shift < 32; shift += 8)
            chunk.push_back ((unsigned char) (declaredLength >> shift));
        chunk.insert (chunk.end(), xml.begin(), xml.end());
        chunk.push_back (0);
        return chunk;
    }

    Bytes container (const std::string& xml)
    {
        // Declares the true text size, so a text of n bytes gives a chunk of n + 9 bytes.
        return container (xml, (std::uint32_t) xml.size());
    }

    std::string textOf (const Bytes& chunk)
    {
        // Undoes container: it skips the 8-byte header and drops the closing byte. The chunk must
        // hold at least 9 bytes, which the test asserts of the saved state first.
        return { chunk.begin() + 8, chunk.end() - 1 };
    }

    std::string stateType (const PluginFacts& plugin)
    {
        // The spaceless name is the root element that fixedCases searches for and writes. For
        // example, "A B" becomes "AB".
        auto type = std::string (plugin.name);
        type.erase (std::remove (type.begin(), type.end(), ' '), type.end());
        return type;
    }

    std::string repeat (const std::string& piece, int times)
    {
        std::string result;
        // Reserves once so that 100,000 pieces do not regrow the string. A count of zero gives an
        // empty string.
        result.reserve (piece.size() * (size_t) times);
        for (int i = 0; i < times; ++i)
            result += piece;
        return result;
    }

    /** The cases every plug-in gets: each one crashed, hung or took seconds once. */
    std::vector<Case> fixedCases (const PluginFacts& plugin, const Bytes& saved)
    {
        const auto root = stateType (plugin);
        const auto text = textOf (saved);
        // Index just past the '>' that closes the root's start tag. If the root is not found, both
        // finds return npos and the + 1 wraps to 0, so the nesting goes in front of the whole
        // text.
        const auto body = text.find ('>', text.find ("<" + root)) + 1;

        auto withValues = [&] (const std::string& value) {
            // [^"]* stops at each closing quote, so every value attribute is replaced on its own
            // rather than one match swallowing the text between the first and last.
            return container (std::regex_replace (text, std::regex ("value=\"[^\"]*\""), "value=\"" + value + "\""));
        };

        auto nested = [&] (int depth, bool closed) {
            // Puts `depth` <a> elements right inside the root. With `closed` they are closed again
            // before the rest of the text; without it the document can never balance.
            return container (text.substr (0, body) + repeat ("<a>", depth) + (closed ? repeat ("</a>", depth) : "")
                              + text.substr (body));
        };

        // Every crafted text goes through container, so its header is consistent except in the two
        // length-field cases.
        return {
            { "invalid UTF-8 in an attribute", container ("<" + root + " a=\"\xCB\x8E\xAC\xBB\xA6\"/>") },
            { "20,000 levels, closed", nested (20000, true) },
            { "100,000 levels, never closed", nested (100000, false) },
            { "length field 0xffffffff", container (text, 0xffffffffu) },
            { "length field 0x7fffffff", container (text, 0x7fffffffu) },
            { "every value 1e309", withValues ("1e309") },
            { "every value nan", withValues ("nan") },
            { "every value -inf", withValues ("-inf") },
            { "every value empty", withValues ("") },
            { "50,000 attributes on the root", container ("<" + root + repeat (" a=\"1\"", 50000) + "/>") },
            { "declaration only", container ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") },
            { "comment", container ("<!--" + repeat ("-", 1000) + "><" + root + "/>") },
        };
    }

    /** Damage as a disk, a careless tool or an attacker would do it. */
    Case mutate (const Bytes& saved, std::mt19937& random)
    {
        // Uniform index in [0, size - 1]. Callers pass sizes of at least one, because the saved
        // chunk holds more than nine bytes.
        auto pick = [&] (std::size_t size) { return std::uniform_int_distribution<std::size_t> (0, size - 1) (random); };
        auto anyByte = [&] { return (unsigned char) std::uniform_int_distribution<int> (0, 255) (random); };
        // Cases 0 to 2 damage the raw bytes, header included. The later cases edit the text and
        // rebuild the chunk with a header of their own.
        auto chunk = saved;
        const auto text = textOf (saved);

        // Eight kinds of damage: 0 to 6 are listed and 7 falls to default.
        switch (std::uniform_int_distribution<int> (0, 7) (random))
        {
            case 0:
            {
                const int flips = std::uniform_int_distribution<int> (1, 8) (random);
                for (int i = 0; i < flips; ++i)
                    chunk[pick (chunk.size())] ^= (unsigned char) (1 << pick (8));
                return { "bit flips", chunk };
            }
            case 1:
                // Keeps between 0 and size - 1 bytes, so the chunk always loses at least one byte
                // and may end up empty.
                chunk.resize (pick (chunk.size()));
                return { "truncated", chunk };
            case 2:
            {
                // Appends 1 to 256 random bytes after the closing zero, while the declared length
                // stays as saved.
                const auto extra = 1 + pick (256);
                for (std::size_t i = 0; i < extra; ++i)
                    chunk.push_back (anyByte());
                return { "extended", chunk };
            }
            case 3:
            {
                const int depths[] = { 9, 1000, 30000 };
                const int depth = depths[pick (3)];
                // Inserts at the first '<' at or after a random position, or at the end if none
                // follows, so the nest starts in front of a tag and never inside a name.
                auto at = text.find ('<', pick (text.size()));
                at = at == std::string::npos ? text.size() : at;
                const bool closed = pick (2) == 0;
                return { "nested " + std::to_string (depth),
                         container (text.substr (0, at) + repeat ("<x a=\"1\">", depth) + (closed ? repeat ("</x>", depth) : "")
                                    + text.substr (at)) };
            }
            case 4:
            {
                const std::uint32_t lengths[] = { 0, 1, (std::uint32_t) text.size() + 1000, 0x7fffffffu, 0xffffffffu,
                                                  (std::uint32_t) random() };
                return { "length field", container (text, lengths[pick (6)]) };
            }
            case 5:
            {
                auto damaged = text;
                const auto count = 1 + pick (5);
                for (std::size_t i = 0; i < count; ++i)
                    damaged.insert (pick (damaged.size()), 1, (char) (0x80 | anyByte()));
                return { "bytes that are not UTF-8", container (damaged) };
            }
            case 6:
            {
                // Overflow, NaN, both infinities, a denormal, negative zero, empty text, a value
                // near the float maximum, hex-float notation, leading spaces, a bare exponent and
                // a doubled sign.
                const char* numbers[] = { "1e309", "nan", "-inf", "1e-320", "-0", "", "3.4e38", "0x1p3", "   7", "1e", "--1" };
                const std::string value = numbers[pick (sizeof (numbers) / sizeof (numbers[0]))];
                auto damaged = text;
                // Finds the first value=" at or after a random position, and 7 skips that opening
                // text. When none follows, the chunk goes out undamaged but still carries the
                // label.
                const auto at = damaged.find ("value=\"", pick (damaged.size()));
                if (at != std::string::npos)
                    damaged.replace (at + 7, damaged.find ('"', at + 7) - at - 7, value);
                return { "a value of " + value, container (damaged) };
            }
            default:
            {
                // A slice of 1 to 64 bytes, clipped at the end of the text, is inserted 1 to 2000
                // times at its own start. For example, start 10, length 5 and a pick of 3 give 4
                // extra copies, so 5 in a row.
                const auto start = pick (text.size()), length = std::min<std::size_t> (1 + pick (64), text.size() - start);
                auto damaged = text;
                damaged.insert (start, repeat (text.substr (start, length), 1 + (int) pick (2000)));
                return { "repeated slice", container (damaged) };
            }
        }
    }

    struct RunResult
    {
        // True only when the runner exited normally with status 0. A kill, a signal or a failed
        // spawn leave it false.
        bool finished = false;
        int status = 0;
        std::string output;
    };

    /** Runs the chunks in a child process; a run longer than the limit is killed. */
    RunResult runInChild (const PluginFacts& plugin, const std::vector<Case>& cases, const std::string& folder)
    {
        const auto chunksFile = folder + "/chunks", outputFile = folder + "/output";

        {
            std::ofstream file (chunksFile, std::ios::binary);
            for (const auto& c : cases)
            {
                const auto size = (std::uint32_t) c.chunk.size();
                // The same framing the runner parses. For example, a 300-byte chunk gets 2C 01 00
                // 00.
                const char length[] = { (char) size, (char) (size >> 8), (char) (size >> 16), (char) (size >> 24) };
                file.write (length, 4);
                file.write ((const char*) c.chunk.data(), (std::streamsize) c.chunk.size());
            }
        }

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        // Descriptor 1 of the child goes to the output file, truncated each run, so the file holds
        // only this batch's lines.
        posix_spawn_file_actions_addopen (&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

        std::string runner = KRO_CHUNK_RUNNER;
        std::string path = plugin.path;
        // argv needs mutable char pointers, hence the local copies and the cast. The list ends
        // with nullptr.
        char* arguments[] = { runner.data(), path.data(), const_cast<char*> (chunksFile.c_str()), nullptr };
        pid_t child = 0;
        RunResult result;

        // A failed spawn returns a result with finished false, status 0 and empty output. The test
        // reports this with an empty chunk number.
        if (posix_spawn (&child, runner.c_str(), &actions, nullptr, arguments, environ) != 0)
            return result;

        posix_spawn_file_actions_destroy (&actions);
        // One limit for the whole batch. Inside it, the runner's own five-second alarm ends a
        // single slow chunk sooner.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);

        // WNOHANG makes waitpid return 0 while the child still runs, so the loop polls every 20 ms
        // until it exits or time runs out.
        while (waitpid (child, &result.status, WNOHANG) == 0)
        {
            if (std::chrono::steady_clock::now() > deadline)
            {
                kill (child, SIGKILL);
                // The blocking wait reaps the killed child and fills the status with the SIGKILL
                // that the failure message then reports.
                waitpid (child, &result.status, 0);
                break;
            }

            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }

        result.finished = WIFEXITED (result.status) && WEXITSTATUS (result.status) == 0;
        std::ifstream output (outputFile);
        result.output.assign (std::istreambuf_iterator<char> (output), std::istreambuf_iterator<char>());
        return result;
    }

    std::string lastLine (const std::string& text)
    {
        std::istringstream lines (text);
        std::string line, last;
        // getline fails after a final newline, so a trailing empty line never replaces the last
        // real one. Empty text gives "".
        while (std::getline (lines, line))
            last = line;
        return last;
    }

    class ChunkFuzz : public testing::TestWithParam<PluginFacts>
    {
    protected:
        void SetUp() override
        {
            // mkdtemp overwrites the XXXXXX in place, so `name` then holds the folder it created.
            char name[] = "/tmp/kro_chunk_fuzz_XXXXXX";
            ASSERT_NE (mkdtemp (name), nullptr);
            folder = name;
        }

        void TearDown() override
        {
            std::system (("rm -rf '" + folder + "'").c_str());
        }

        // Bound at construction to this instance's parameter, which outlives the fixture.
        const PluginFacts& plugin = GetParam();
        std::string folder;
    };
} // namespace

TEST_P (ChunkFuzz, DamagedAndCraftedChunksNeitherCrashNorHang)
{
    Bytes saved;

    {
        PluginInstance instance (std::make_shared<const PluginLibrary> (plugin.path));
        std::mt19937 values (5);
        for (int i = 0; i < instance.numParameters() - 1; ++i)
            instance.setParameter (i, std::uniform_real_distribution<float> (0.0f, 1.0f) (values));
        saved = instance.getChunk (ChunkScope::program);
    }

    // At least 10 bytes, so textOf has a header and a closing byte to strip and at least one text
    // byte for pick.
    ASSERT_GT (saved.size(), 9u);

    // The same cases on every run; a few hundred reach every kind of damage many times.
    std::mt19937 random ((unsigned) std::hash<std::string> {} (plugin.target));
    // The fixed cases form the first batch. Four batches of 100 mutations follow, each run in a
    // fresh child, so a crash costs only the rest of its own batch.
    std::vector<std::vector<Case>> batches { fixedCases (plugin, saved) };

    for (int batch = 0; batch < 4; ++batch)
    {
        batches.emplace_back();
        for (int i = 0; i < 100; ++i)
            batches.back().push_back (mutate (saved, random));
    }

    for (const auto& cases : batches)
    {
        const auto result = runInChild (plugin, cases, folder);

        if (! result.finished)
        {
            const auto last = lastLine (result.output);
            // A last line of digits alone is the number the runner printed before the chunk that
            // crashed or hung it. "unusable after chunk N" or empty output are not digits, and
            // they give "?".
            const bool numbered = ! last.empty() && last.find_first_not_of ("0123456789") == std::string::npos;
            // For example, a last line of "37" picks cases[37] for the label.
            const auto index = numbered ? std::stoul (last) : cases.size();
            const auto what = index < cases.size() ? cases[index].what : "?";
            ADD_FAILURE() << "the runner stopped at chunk " << last << " (" << what << "), status " << result.status
                          << (WIFSIGNALED (result.status) ? ", signal " + std::to_string (WTERMSIG (result.status)) : "");
        }
        else
        {
            // On exit 0 the runner's last line is "done" and the count of chunks it read, which
            // must equal the number written.
            EXPECT_EQ (lastLine (result.output), "done " + std::to_string (cases.size()));
        }
    }
}

// Names each instance after the plug-in's target.
INSTANTIATE_TEST_SUITE_P (Plugins, ChunkFuzz, testing::ValuesIn (pluginList),
                          [] (const auto& test) { return std::string (test.param.target); });
