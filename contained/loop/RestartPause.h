#pragma once

namespace contained {

// How long the loop waits before the next start after a piece has ended. A piece that fails as
// soon as it starts (it refuses the display, or crashes at once) would otherwise come back twice
// a second for as long as the exhibition lasts: the wait starts at half a second and doubles with
// each such failure in a row, up to a minute; a piece that ran as it should starts the next at once
// and the count again.
class RestartPause {
public:
    static constexpr int FirstMs = 500;
    static constexpr int MostMs = 60000;

    // The wait after an end, in milliseconds, counting this end.
    int After(bool failedAtOnce);
    // Whether this end is the one from which the waits grow: what the journal tells once.
    bool StartsBackingOff() const { return m_failuresInARow == 2; }

private:
    int m_failuresInARow { 0 };
};

}
