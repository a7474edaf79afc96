#include "contained/recording/FrameQueue.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using contained::FrameQueue;

// Buffers of one byte each, the byte naming the picture.
struct Buffers {
    explicit Buffers(int count)
        : bytes(static_cast<std::size_t>(count), 0)
    {
    }
    std::vector<std::uint8_t*> Pointers()
    {
        std::vector<std::uint8_t*> pointers;
        for (std::uint8_t& byte : bytes)
            pointers.push_back(&byte);
        return pointers;
    }
    std::vector<std::uint8_t> bytes;
};

// Plays a script: "p" takes a picture (the next letter) when there is a buffer for it, "w" writes
// the oldest waiting, "n" starts writing it and "d" ends that writing. Then closes and writes the
// rest. Gives the pictures written, each picture's byte read as its writing ends, then the times
// they were taken (their places in the script).
std::string play(FrameQueue& queue, const std::string& script)
{
    std::string written;
    std::string times;
    char next = 'a';
    std::optional<FrameQueue::Due> held;
    auto finish = [&] {
        written += static_cast<char>(held->bytes[0]);
        times += std::to_string(held->takenAt);
        queue.Written();
        held.reset();
    };
    auto writeOne = [&] {
        held = queue.Next();
        if (!held)
            return false;
        finish();
        return true;
    };
    for (std::size_t step = 0; step < script.size(); ++step) {
        switch (script[step]) {
        case 'p':
            if (std::uint8_t* blank = queue.Blank()) {
                blank[0] = static_cast<std::uint8_t>(next++);
                queue.Push(static_cast<std::int64_t>(step));
            }
            break;
        case 'w': writeOne(); break;
        case 'n': held = queue.Next(); break;
        case 'd': finish(); break;
        }
    }
    queue.Close();
    while (writeOne()) { }
    return written + ' ' + times;
}

struct Case {
    const char* script;
    const char* written;
};

class FrameQueueTest : public testing::TestWithParam<Case> { };

TEST_P(FrameQueueTest, WritesPicturesInOrderWithTheirTimes)
{
    Buffers buffers(3);
    FrameQueue queue(buffers.Pointers());
    EXPECT_EQ(play(queue, GetParam().script), GetParam().written) << GetParam().script;
}

INSTANTIATE_TEST_SUITE_P(Scripts, FrameQueueTest,
    testing::Values(
        Case { "ppp", "abc 012" },
        // With the writer behind by all three buffers, a tick goes without a picture.
        Case { "pppp", "abc 012" },
        Case { "pppwp", "abcd 0124" },
        // A picture being written is not overwritten by those taken meanwhile.
        Case { "ppnppd", "abc 013" },
        Case { "pnpdpp", "abcd 0245" }));

TEST(FrameQueue, GivesNothingOnceClosed)
{
    Buffers buffers(2);
    FrameQueue queue(buffers.Pointers());
    queue.Blank()[0] = 'a';
    queue.Close();
    queue.Push(1);
    EXPECT_FALSE(queue.Next().has_value());
}

}
