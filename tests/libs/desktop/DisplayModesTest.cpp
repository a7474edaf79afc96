/*
 * Switches the real desktop between 1024x768 and 800x600 and reads the mode back. The guardian
 * tests fork a program that saves the configuration, arms a guardian, switches and ends; the
 * parent then looks at what became of the desktop. The mode is shared by all the tests, so those
 * that switch end with 1024x768 back in place for the next one.
 */
#include "desktop/DisplayGuardian.h"
#include "desktop/DisplayModes.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

// Runs on a 1024x768 X desktop that also offers an 800x600 mode; needs no toolkit.

namespace {

// A failed read counts as a test failure and yields a default mode, so callers can compare fields
// without checking the optional.
desktop::DisplayMode current()
{
    const auto mode = desktop::CurrentDisplayMode();
    EXPECT_TRUE(mode.has_value());
    return mode.value_or(desktop::DisplayMode {});
}

bool becomes(int width, int height)
{
    // The guardian restores from another process, at some moment after the program has died. 40
    // tries with 50 ms between them allow it about two seconds.
    for (int tries = 0; tries < 40; ++tries) {
        const desktop::DisplayMode mode = current();
        if (mode.Width == width && mode.Height == height)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}

TEST(DisplayModes, SwitchToAListedModeAndBack)
{
    EXPECT_EQ(current().Width, 1024);
    const auto saved = desktop::SaveDisplayConfiguration();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->ScreenWidth, 1024);
    EXPECT_EQ(saved->ScreenHeight, 768);

    ASSERT_TRUE(desktop::SwitchDisplayMode(800, 600));
    EXPECT_EQ(current().Width, 800);
    EXPECT_EQ(current().Height, 600);
    EXPECT_TRUE(desktop::SwitchDisplayMode(800, 600)) << "asking for the present mode succeeds";

    EXPECT_FALSE(desktop::SwitchDisplayMode(640, 480)) << "no such mode";
    // One line more than a listed mode is refused too: the size must match exactly, not roughly.
    EXPECT_FALSE(desktop::SwitchDisplayMode(800, 601));
    EXPECT_EQ(current().Width, 800) << "a refused switch changes nothing";

    ASSERT_TRUE(desktop::SwitchDisplayMode(1024, 768));
    EXPECT_EQ(current().Width, 1024);
    EXPECT_EQ(current().Height, 768);
}

TEST(DisplayModes, RefreshRateOfTheCurrentModeIsAlwaysAvailable)
{
    const int rate = current().RefreshRate;
    EXPECT_EQ(desktop::TestRefreshRate(rate), desktop::DisplayChange::Successful);
    EXPECT_EQ(desktop::ApplyRefreshRate(rate), desktop::DisplayChange::Successful);
    // The present rate plus 37 stands for one the desktop does not offer.
    EXPECT_EQ(desktop::TestRefreshRate(rate + 37), desktop::DisplayChange::BadMode);
    EXPECT_EQ(current().Width, 1024);
}

TEST(DisplayModes, RestoreAConfigurationSaved)
{
    const auto saved = desktop::SaveDisplayConfiguration();
    ASSERT_TRUE(saved.has_value());
    ASSERT_TRUE(desktop::SwitchDisplayMode(800, 600));
    EXPECT_TRUE(desktop::RestoreDisplayConfiguration(*saved));
    EXPECT_EQ(current().Width, 1024);
    EXPECT_EQ(current().Height, 768);
    // Saved a second time because the physical size in millimetres is not part of what current()
    // is used for here.
    const auto back = desktop::SaveDisplayConfiguration();
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->ScreenWidthMm, saved->ScreenWidthMm) << "the physical size comes back as saved";
    EXPECT_EQ(back->ScreenHeightMm, saved->ScreenHeightMm);
}

// A program that switches and then ends in the given way, with its guardian armed.
static int switchAndEnd(bool standDown, bool killed)
{
    const pid_t program = fork();
    if (program == 0) {
        desktop::DisplayGuardian guardian;
        const auto saved = desktop::SaveDisplayConfiguration();
        // The guardian is armed before the switch, so the desktop is never changed without it.
        // Exit status 2 marks a failed setup, which the callers' checks on the status then catch.
        if (!saved || !guardian.Start(*saved) || !desktop::SwitchDisplayMode(800, 600))
            _exit(2);
        if (standDown)
            guardian.StandDown();
        if (killed)
            raise(SIGKILL);
        // _exit runs no destructors or exit handlers, so a restored desktop can only be the
        // guardian's work.
        _exit(0);
    }
    int status = 0;
    // Once this returns the program is dead, and the callers can start watching the desktop.
    waitpid(program, &status, 0);
    return status;
}

TEST(DisplayGuardian, RestoresWhenTheProgramDiesWithoutRestoring)
{
    const int status = switchAndEnd(false, true);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(becomes(1024, 768)) << "the guardian did not restore after SIGKILL";
}

TEST(DisplayGuardian, RestoresWhenTheProgramExitsWithoutRestoring)
{
    const int status = switchAndEnd(false, false);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(becomes(1024, 768));
}

TEST(DisplayGuardian, LeavesTheDesktopAloneWhenStoodDown)
{
    const int status = switchAndEnd(true, true);
    ASSERT_TRUE(WIFSIGNALED(status));
    // Checking at once could pass merely because a guardian had not acted yet; half a second gives
    // it the time to show itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(current().Width, 800) << "a stood-down guardian must not touch the desktop";
    // With the guardian stood down nobody else puts the mode back for later tests.
    ASSERT_TRUE(desktop::SwitchDisplayMode(1024, 768));
}
