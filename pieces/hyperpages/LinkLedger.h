#pragma once

#include <cstdint>

namespace hyperpages {

// The link ledger: TableLiens[from][to] counts the links followed from content page `from` to
// content page `to` since start-up; both indices run from 1 to 6 (index 0 is unused). It lives in
// memory for one run.
extern std::int32_t TableLiens[7][7];

// Sets all 36 counts to 0.
void EffaceLiens();

// Counts one link from page `from` to page `to`, both in 1..6. Indices outside that range are
// ignored rather than written past the table.
void CompteLien(int from, int to);

}
