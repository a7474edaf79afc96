/*
 * Keeps link counts in a global table that CompteLien raises and EffaceLiens clears, leaving row
 * and column 0 untouched.
 */
#include "hyperpages/LinkLedger.h"

namespace hyperpages {

std::int32_t TableLiens[7][7] = {};

void EffaceLiens()
{
    for (int from = 1; from <= 6; ++from) {
        for (int to = 1; to <= 6; ++to)
            TableLiens[from][to] = 0;
    }
}

void CompteLien(int from, int to)
{
    if (from < 1 || from > 6 || to < 1 || to > 6)
        return;
    ++TableLiens[from][to];
}

}
