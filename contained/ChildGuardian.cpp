/*
 * Passes process group numbers on to a pipe guardian, which is given at its start the routine that
 * ends groups.
 */
#include "contained/ChildGuardian.h"

#include "desktop/ProcessGroups.h"

namespace contained {

namespace {
constexpr int GraceMs = 2000;

void endLastToldFirst(std::span<const long> groups)
{
    // Groups given as 10, 20, 30 are ended as 30, 20, 10.
    for (auto group = groups.rbegin(); group != groups.rend(); ++group)
        desktop::endGroup(static_cast<pid_t>(*group), GraceMs);
}
}

bool ChildGuardian::Start()
{
    return m_guardian.Start(endLastToldFirst);
}

void ChildGuardian::WatchGroup(pid_t group)
{
    m_guardian.Tell(group);
}

void ChildGuardian::ForgetGroup(pid_t group)
{
    m_guardian.Forget(group);
}

void ChildGuardian::StandDown()
{
    m_guardian.StandDown();
}

}
