#pragma once

#include <QtGlobal>

namespace exhibition {

// What one session may use of the machine, all its processes together (SessionBounds).
struct SessionLimits {
    qint64 memoryBytes { 768LL * 1024 * 1024 };
    // Processes and threads.
    int processes { 256 };
    // The most of the processors' time, in processors (1: one whole processor).
    double processors { 1.0 };
    // Each process's open files, and the largest file it may write.
    int openFiles { 512 };
    qint64 fileBytes { 64LL * 1024 * 1024 };
};

}
