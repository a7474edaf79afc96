/*
 * Checks the splitting and joining of paths as text, then compares the program's folder with what
 * Qt reports.
 */
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

TEST(ProgramFolder, FolderPartKeepsTheRootSeparator)
{
    EXPECT_EQ(platform::folderOf("/usr/games/piece"), "/usr/games");
    // The only separator is the root itself; cutting before it would leave an empty path.
    EXPECT_EQ(platform::folderOf("/piece"), "/");
    EXPECT_EQ(platform::folderOf("/a b/c d/Kallo 1"), "/a b/c d");
}

TEST(ProgramFolder, JoinsWithExactlyOneSeparator)
{
    EXPECT_EQ(platform::joinPath("/usr/games", "Data.wav"), "/usr/games/Data.wav");
    EXPECT_EQ(platform::joinPath("/usr/games/", "Data.wav"), "/usr/games/Data.wav");
    EXPECT_EQ(platform::joinPath("/", "Data.wav"), "/Data.wav");
}

TEST(ProgramFolder, IsTheFolderOfTheRunningExecutable)
{
    // canonicalPath has symbolic links resolved, so ProgramFolder must resolve them too.
    EXPECT_EQ(platform::ProgramFolder(), QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath());
    EXPECT_EQ(platform::ProgramFile("Data.mp3"), platform::ProgramFolder() + "/Data.mp3");
}
