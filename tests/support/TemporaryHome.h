#pragma once

// Points HOME at a fresh, empty folder, so that what a test opens (the channel strip's
// editor keeps its user presets below the home folder) never writes into the real one.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

/** HOME is a new folder for this object's life; the folder and all in it go with it. */
class ScopedTemporaryHome
{
public:
    ScopedTemporaryHome()
    {
        if (const char* home = std::getenv ("HOME"))
            previous = home;

        auto pattern = (std::filesystem::temp_directory_path() / "kro-home-XXXXXX").string();

        if (mkdtemp (pattern.data()) == nullptr)
            throw std::system_error (errno, std::generic_category(), "no temporary home folder");

        folder = pattern;
        setenv ("HOME", folder.c_str(), 1);
    }

    ~ScopedTemporaryHome()
    {
        if (previous)
            setenv ("HOME", previous->c_str(), 1);
        else
            unsetenv ("HOME");

        std::error_code ignored;
        std::filesystem::remove_all (folder, ignored);
    }

    ScopedTemporaryHome (const ScopedTemporaryHome&) = delete;
    ScopedTemporaryHome& operator= (const ScopedTemporaryHome&) = delete;

    const std::filesystem::path& path() const noexcept  { return folder; }

private:
    std::optional<std::string> previous;
    std::filesystem::path folder;
};

/** The whole test process runs with a temporary home. */
class TemporaryHomeEnvironment : public testing::Environment
{
public:
    void SetUp() override     { home.emplace(); }
    void TearDown() override  { home.reset(); }

private:
    std::optional<ScopedTemporaryHome> home;
};

inline testing::Environment* const temporaryHomeEnvironment = testing::AddGlobalTestEnvironment (new TemporaryHomeEnvironment);
