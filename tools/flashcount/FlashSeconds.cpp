/*
 * Turns lists of picture numbers that hold transitions into per-second flash counts, then into
 * totals for the whole recording. FlashSeconds slides a one-second span over each second's
 * starting pictures and halves the largest number of transitions found. Summarise relies on that
 * list's increasing order to join neighbouring seconds into sequences.
 */
#include "FlashSeconds.h"

#include <algorithm>

namespace flashcount {

namespace {
// The most of `transitions` (in increasing order) within `rate` pictures from a start in [from, to).
int mostInOneSecond(const std::vector<int>& transitions, int from, int to, int rate)
{
    int most = 0;
    for (int start = from; start < to; ++start) {
        const auto first = std::lower_bound(transitions.begin(), transitions.end(), start);
        // The span is half-open: at rate 30, a start at 10 takes in a transition at 39 but not one
        // at 40.
        const auto end = std::lower_bound(first, transitions.end(), start + rate);
        most = std::max(most, static_cast<int>(end - first));
    }
    return most;
}
}

std::vector<FlashSecond> FlashSeconds(const std::vector<int>& general, const std::vector<int>& red, int pictures, int rate)
{
    std::vector<FlashSecond> seconds;
    for (int second = 0; second * rate < pictures; ++second) {
        const int from = second * rate;
        // This limits the starts, not the spans, so transitions just after a boundary can count in
        // two neighbouring seconds.
        const int to = std::min(from + rate, pictures);
        FlashSecond counted { second, mostInOneSecond(general, from, to, rate) / 2.0, mostInOneSecond(red, from, to, rate) / 2.0, false };
        // Six transitions give 3.0 and pass; seven give 3.5 and are beyond.
        counted.beyond = counted.general > MostFlashesAllowed || counted.red > MostFlashesAllowed;
        if (counted.general >= 1 || counted.red >= 1)
            seconds.push_back(counted);
    }
    return seconds;
}

FlashSummary Summarise(const std::vector<FlashSecond>& seconds, int pictures, int rate)
{
    FlashSummary summary;
    // Rounds up, so 61 pictures at 30 a second make 3 seconds.
    summary.seconds = (pictures + rate - 1) / rate;
    // With -2, second 0 still opens a sequence; -1 would make it look like a continuation.
    int lastBeyond = -2;
    for (const FlashSecond& second : seconds) {
        summary.most = std::max({ summary.most, second.general, second.red });
        if (!second.beyond)
            continue;
        ++summary.beyond;
        if (second.red > MostFlashesAllowed)
            ++summary.redBeyond;
        // Compares second numbers, not places in the list: 4, 5 and 7 beyond the rule make two
        // sequences.
        if (second.second != lastBeyond + 1)
            ++summary.sequences;
        lastBeyond = second.second;
    }
    return summary;
}

}
