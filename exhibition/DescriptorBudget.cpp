/*
 * Divides a descriptor limit in whole numbers: 1024 descriptors and 4 cores give min(8, 10) = 8
 * sessions, which leave 576 connections, 32 per visitor.
 */
#include "exhibition/DescriptorBudget.h"

#include <algorithm>

namespace exhibition {

int DescriptorBudget::DefaultSessions(int descriptors, int cores)
{
    return std::max(1, std::min(2 * std::max(1, cores), (descriptors - Reserved) / 2 / PerSession));
}

int DescriptorBudget::Connections(int descriptors, int sessions)
{
    return descriptors - Reserved - sessions * PerSession;
}

int DescriptorBudget::ConnectionsPerVisitor(int connections)
{
    return std::clamp(connections / 8, FewestConnections / 2, MostConnectionsPerVisitor);
}

}
