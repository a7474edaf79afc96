#pragma once

struct _XDisplay;

namespace desktop {

// One running copy of a program per X display: the ownership of a selection named for the
// program, taken on an X connection of its own under a server grab, so that of two copies started
// at the same instant exactly one gets it. The server drops it when that connection closes, however
// the holder ends; a child forked with the connection's descriptor (the display guardian) holds it
// on until the child ends too.
class SingleInstance {
public:
    SingleInstance() = default;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;
    ~SingleInstance();

    // True when this process holds the claim `name` on the display; false when another holds it.
    // Without an X display there is nothing to share and the claim is granted.
    bool Claim(const char* name);
    // The descriptor of the connection holding the claim; -1 without one.
    int Descriptor() const;

private:
    _XDisplay* m_display = nullptr;
};

}
