#include "contained/FrameQueue.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

namespace {

using contained::FrameQueue;

// The pictures are one byte each, the byte naming the picture.
constexpr std::size_t FrameBytes = 1;

// Plays a script on the grabber's side, the writer taking a picture at each 'w': "p<ticks>" takes
// a picture (the next letter), "r<ticks>" repeats the latest, "w" writes the oldest waiting, "n"
// starts writing it and "d" ends that writing. Then closes and writes the rest. Gives each picture
// written, as many times as it was to be written, its byte read as its writing ends.
std::string play(FrameQueue& queue, const std::string& script)
{
    std::string written;
    char next = 'a';
    std::optional<FrameQueue::Due> held;
    auto finish = [&queue, &written, &held] {
        written.append(static_cast<std::size_t>(held->times), static_cast<char>(held->bytes[0]));
        queue.Written();
        held.reset();
    };
    auto writeOne = [&queue, &held, &finish] {
        held = queue.Next();
        if (!held)
            return false;
        finish();
        return true;
    };
    for (std::size_t i = 0; i < script.size(); ++i) {
        const char step = script[i];
        const int ticks = i + 1 < script.size() && std::isdigit(static_cast<unsigned char>(script[i + 1])) ? script[++i] - '0' : 1;
        if (step == 'p') {
            if (std::uint8_t* blank = queue.Blank()) {
                blank[0] = static_cast<std::uint8_t>(next++);
                queue.Push(ticks);
            } else {
                queue.Repeat(ticks);
            }
        } else if (step == 'r') {
            queue.Repeat(ticks);
        } else if (step == 'w') {
            writeOne();
        } else if (step == 'n') {
            held = queue.Next();
        } else if (step == 'd') {
            finish();
        }
    }
    queue.Close();
    while (writeOne()) { }
    return written;
}

struct Case {
    const char* script;
    const char* written;
};

class FrameQueueTest : public testing::TestWithParam<Case> { };

TEST_P(FrameQueueTest, WritesOnePictureForEachTick)
{
    FrameQueue queue(FrameBytes, 3);
    EXPECT_EQ(play(queue, GetParam().script), GetParam().written) << GetParam().script;
}

INSTANTIATE_TEST_SUITE_P(Scripts, FrameQueueTest,
    testing::Values(
        // In order, each as many times as the ticks it stands for.
        Case { "p1p2p1", "abbc" },
        // Ticks gone by repeat the latest picture, also once the writer has taken it.
        Case { "p1r2p1", "aaab" },
        Case { "p1wr2wp1", "aaab" },
        // Before any picture there is nothing to repeat.
        Case { "r3p1", "a" },
        // Three buffers: the latest is kept for repeats and the writer's is not reused, so with
        // the writer behind, further ticks repeat the latest picture instead of taking one.
        Case { "p1p1p1p1p1", "abccc" },
        Case { "p1wp1p1p1", "abcd" },
        // A picture being written is not overwritten by those taken meanwhile.
        Case { "p1p1np1p1d", "abcc" }));

TEST(FrameQueue, GivesNothingOnceClosed)
{
    FrameQueue queue(FrameBytes, 2);
    queue.Blank()[0] = 'a';
    queue.Close();
    queue.Push(1);
    queue.Repeat(1);
    EXPECT_FALSE(queue.Next().has_value());
}

}
