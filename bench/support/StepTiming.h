#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <numeric>
#include <vector>

// Times of one repeated step, in milliseconds.
struct StepTiming {
    double median = 0;
    double mean = 0;
    double best = 0; // what a step costs when nothing else competes for the processor
    double worst = 0;
};

// Runs a step a few times untimed, then times it the given number of times.
template<typename Step>
StepTiming timeSteps(int warmUps, int steps, Step step)
{
    for (int warmUp = 0; warmUp < warmUps; ++warmUp)
        step();
    std::vector<double> took;
    QElapsedTimer clock;
    for (int done = 0; done < steps; ++done) {
        clock.start();
        step();
        took.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::sort(took.begin(), took.end());
    StepTiming timing;
    timing.median = took[took.size() / 2];
    timing.mean = std::accumulate(took.begin(), took.end(), 0.0) / steps;
    timing.best = took.front();
    timing.worst = took.back();
    return timing;
}
