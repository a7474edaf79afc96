#pragma once

namespace exhibition {

// How the file descriptors the server may open are shared, so that it never runs out of them (out
// of descriptors, the toolkit underneath ends the whole process): a reserve for the server
// itself, PerSession for each session (its programs' pipes, the VNC socket, the sound's sockets),
// the rest for the browsers' connections, one descriptor each.
namespace DescriptorBudget {
constexpr int Reserved = 64;
constexpr int PerSession = 48;
// The fewest connections worth serving: a page and its files.
constexpr int FewestConnections = 16;

// Two sessions per core, within half of what the reserve leaves; one at least.
int DefaultSessions(int descriptors, int cores);
// The connections that fit beside `sessions`; fewer than FewestConnections when too few fit.
int Connections(int descriptors, int sessions);
// A visitor's share of the connections, an eighth: a browser opens six at once and a socket per
// session, and a few visitors may share one address behind a NAT; never more than a few of them.
constexpr int MostConnectionsPerVisitor = 32;
int ConnectionsPerVisitor(int connections);
}

}
