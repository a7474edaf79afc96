/*
 * Checks what is read back from a recording's list of frame checksums: how many pictures and sound
 * samples it holds, and where pictures are missing. Each row's text goes through
 * ReadFrameChecksums at 30 pictures a second, and the result is compared field by field. Text that
 * is not such a list, or that has one malformed packet line, must give no result at all.
 */
#include "contained/recording/FrameChecksums.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A framemd5's head as FFmpeg writes it for a recording: pictures timed in milliseconds, sound in
// samples at 44100 Hz.
const QByteArray Head = "#format: frame checksums\n#version: 2\n#hash: MD5\n#software: Lavf59.27.100\n"
                        "#tb 0: 1/1000\n#media_type 0: video\n#codec_id 0: rawvideo\n#dimensions 0: 1024x768\n#sar 0: 1/1\n"
                        "#tb 1: 1/44100\n#media_type 1: audio\n#codec_id 1: pcm_s16le\n#sample_rate 1: 44100\n"
                        "#channel_layout_name 1: stereo\n#stream#, dts,        pts, duration,     size, hash\n";

struct ChecksumCase {
    const char* what;
    QByteArray text;
    // When false, the row ends at the missing result and the numbers after it are not compared.
    bool read;
    qint64 pictures;
    // Counted per channel, from the durations: two packets of 4608 make 9216, though each takes
    // 18432 bytes (4608 x 2 channels x 2 bytes).
    qint64 samples;
    // Where each gap starts (milliseconds), and how many pictures it leaves out.
    std::vector<std::pair<int, qint64>> gaps;
};

// At 30 pictures a second tick n falls at n x 33.33 ms. In the second row 33 is tick 1 and 167 is
// tick 5, so ticks 2 to 4 are missing: a gap of 3 from 67 ms. Then 200 is tick 6 and 267 tick 8,
// which leaves out tick 7, at 233 ms.
const ChecksumCase Cases[] = {
    { "pictures on every tick, sound between them",
        Head + "0,          0,          0,       33,  3145728, 046707b31b21129cddd57802c1b996f8\n"
               "1,       4263,       4263,     4608,    18432, f9debe3f07be68533bf0295e3d2ba68a\n"
               "0,         33,         33,       33,  3145728, 45c2e7379736c4efebb6ddbd6bd4b8f8\n"
               "0,         67,         67,       33,  3145728, f9dd13c737b2cc7e985bff034ffe8ed5\n"
               "1,       8871,       8871,     4608,    18432, f9debe3f07be68533bf0295e3d2ba68a\n",
        true, 3, 9216, {} },
    { "ticks without a picture are a gap, counted from the first left out",
        Head + "0,          0,          0,       33,  3145728, 046707b31b21129cddd57802c1b996f8\n"
               "0,         33,         33,       33,  3145728, 45c2e7379736c4efebb6ddbd6bd4b8f8\n"
               "0,        167,        167,       33,  3145728, f9dd13c737b2cc7e985bff034ffe8ed5\n"
               "0,        200,        200,       33,  3145728, f9dd13c737b2cc7e985bff034ffe8ed5\n"
               "0,        267,        267,       33,  3145728, f9dd13c737b2cc7e985bff034ffe8ed5\n",
        true, 5, 0, { { 67, 3 }, { 233, 1 } } },
    { "no framemd5 at all", "frame=12\nfps=30\n", false, 0, 0, {} },
    { "a line that is no packet", Head + "0, 0, 0, 33, 3145728\n", false, 0, 0, {} },
};

}

TEST(FrameChecksums, CountsPicturesSamplesAndGapsFromTheList)
{
    for (const ChecksumCase& test : Cases) {
        const std::optional<contained::FrameChecksums> read = contained::ReadFrameChecksums(test.text, 30);
        ASSERT_EQ(read.has_value(), test.read) << test.what;
        if (!read)
            continue;
        EXPECT_EQ(read->pictures, test.pictures) << test.what;
        EXPECT_EQ(read->samples, test.samples) << test.what;
        // Expected even of the row without sound packets, so the rate has to come from the head.
        EXPECT_EQ(read->sampleRate, 44100) << test.what;
        // Must stop here on a mismatch, since the loop below indexes both lists by the same
        // number.
        ASSERT_EQ(read->gaps.size(), static_cast<qsizetype>(test.gaps.size())) << test.what;
        for (std::size_t gap = 0; gap < test.gaps.size(); ++gap) {
            // The gap's start is in seconds and the table's in whole milliseconds, hence the
            // tolerance: tick 2 is at 66.67 ms, written 67.
            EXPECT_NEAR(read->gaps[static_cast<qsizetype>(gap)].at * 1000, test.gaps[gap].first, 1) << test.what;
            EXPECT_EQ(read->gaps[static_cast<qsizetype>(gap)].pictures, test.gaps[gap].second) << test.what;
        }
    }
}
