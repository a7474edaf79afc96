/*
 * Replays tables of steps against WaitingLine, and lists of session lengths against WaitEstimate.
 * For the line, run turns each step into one call and the result into a short text, compared with
 * the row's answer; the line keeps its state between steps, so their order matters. A ticket goes
 * from waiting to held through Serve, and the hold ends through Claim, Leave or Expire. For the
 * estimate, a row's sessions are all started and ended before one place is asked about. Moments
 * are built from the rows' numbers, so holds pass without the test having to wait.
 */
#include "exhibition/WaitEstimate.h"
#include "exhibition/WaitingLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The line's rules, step by step: who waits in what order, who is served, and where a held place
// goes. The moments are milliseconds from the case's start.
namespace {
using namespace exhibition;
using namespace std::chrono_literals;

enum class Op {
    Join,
    Leave,
    Position,
    Serve,
    Claim,
    Expire,
    NextExpiry,
};

struct Step {
    Op op;
    // The ticket, for the steps that name one.
    const char* ticket;
    // The visitor that joins; the moment served or expired.
    const char* visitor;
    // Used by Serve and Expire; the other steps write 0 and their branches ignore it.
    int atMs;
    // What the step answers: joined, line full, visitor full; the place; the ticket served;
    // held or free for a page that leaves; claimed or not held; the tickets whose hold passed;
    // when the next hold passes.
    std::string answer;
};

struct Case {
    const char* what;
    WaitingLine::Bounds bounds;
    std::vector<Step> steps;
    // Who still waits, the head first.
    std::string waiting;
};

// Keeps the order of the tickets, with one space between them. An empty list gives an empty
// string, so an Expire that frees nothing is written "" in the rows, unlike the "-" of an empty
// optional.
std::string joined(const std::vector<QString>& tickets)
{
    std::string all;
    for (const QString& ticket : tickets)
        all += (all.empty() ? "" : " ") + ticket.toStdString();
    return all;
}

std::string run(WaitingLine& line, const Step& step)
{
    // Serve, Expire and NextExpiry rows carry a null ticket, which must not reach fromLatin1 as a
    // string; the empty one made here goes unused in their branches.
    const QString ticket = QString::fromLatin1(step.ticket ? step.ticket : "");
    // Counting from the clock's epoch lets NextExpiry print its answer as time since the epoch and
    // still match the row's milliseconds.
    const auto at = WaitingLine::Clock::time_point() + std::chrono::milliseconds(step.atMs);
    switch (step.op) {
    case Op::Join:
        switch (line.Join(ticket, QHostAddress(QString::fromLatin1(step.visitor)))) {
        case WaitingLine::Joining::Joined:
            return "joined";
        case WaitingLine::Joining::LineFull:
            return "line full";
        case WaitingLine::Joining::VisitorFull:
            return "visitor full";
        }
        return "?";
    case Op::Leave:
        // True means the ticket had a held place, which the next in line can now be given. A
        // ticket still waiting and one that is unknown both answer false.
        return line.Leave(ticket) ? "held" : "free";
    // Places count from 1, the head of the line. A served ticket no longer has one, even while its
    // place is held.
    case Op::Position: {
        const auto place = line.Position(ticket);
        return place ? std::to_string(*place) : "-";
    }
    case Op::Serve: {
        const auto served = line.Serve(at);
        return served ? served->toStdString() : "-";
    }
    case Op::Claim:
        return line.Claim(ticket) ? "claimed" : "not held";
    case Op::Expire:
        return joined(line.Expire(at));
    case Op::NextExpiry: {
        const auto next = line.NextExpiry();
        return next ? std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(next->time_since_epoch()).count()) : "-";
    }
    }
    return "?";
}

constexpr const char* X = "192.0.2.1";
constexpr const char* Y = "192.0.2.2";
constexpr const char* Z = "192.0.2.3";
constexpr WaitingLine::Bounds Roomy { .pages = 8, .perVisitor = 8, .hold = 5s };

class WaitingLineTest : public testing::TestWithParam<Case> { };

TEST_P(WaitingLineTest, FollowsItsRules)
{
    const Case& row = GetParam();
    // One line for the whole row: each step acts on what the steps before it left.
    WaitingLine line(row.bounds);
    // A mismatch does not stop the row, so one wrong step can make later ones fail too; the first
    // one reported is the one to look at.
    for (std::size_t i = 0; i < row.steps.size(); ++i)
        EXPECT_EQ(run(line, row.steps[i]), row.steps[i].answer) << row.what << ", step " << i + 1;
    EXPECT_EQ(joined(line.Waiting()), row.waiting) << row.what;
}

// Held places count against both bounds: with two pages allowed, serving a still leaves the line
// full for c, until a is claimed. A hold runs from its Serve, end included: served at 1000 with 5
// s of hold, a is kept at 5999 and passes at 6000. Expire leaves claimed tickets alone, however
// late it is called.
INSTANTIATE_TEST_SUITE_P(Line, WaitingLineTest,
    testing::Values(
        Case { "in the order they came", Roomy,
            { { Op::Join, "a", X, 0, "joined" }, { Op::Join, "b", Y, 0, "joined" }, { Op::Join, "c", X, 0, "joined" },
                { Op::Position, "a", nullptr, 0, "1" }, { Op::Position, "c", nullptr, 0, "3" },
                { Op::Serve, nullptr, nullptr, 0, "a" }, { Op::Position, "a", nullptr, 0, "-" }, { Op::Position, "b", nullptr, 0, "1" },
                { Op::Serve, nullptr, nullptr, 0, "b" } },
            "c" },
        Case { "nobody waits", Roomy, { { Op::Serve, nullptr, nullptr, 0, "-" }, { Op::NextExpiry, nullptr, nullptr, 0, "-" } }, "" },
        Case { "a page that leaves gives its place in the line", Roomy,
            { { Op::Join, "a", X, 0, "joined" }, { Op::Join, "b", Y, 0, "joined" }, { Op::Join, "c", Z, 0, "joined" },
                { Op::Leave, "b", nullptr, 0, "free" }, { Op::Position, "c", nullptr, 0, "2" }, { Op::Leave, "a", nullptr, 0, "free" },
                { Op::Position, "c", nullptr, 0, "1" }, { Op::Leave, "nobody", nullptr, 0, "free" } },
            "c" },
        Case { "a served page that leaves gives its place to the next", Roomy,
            { { Op::Join, "a", X, 0, "joined" }, { Op::Join, "b", Y, 0, "joined" }, { Op::Serve, nullptr, nullptr, 0, "a" },
                { Op::Leave, "a", nullptr, 0, "held" }, { Op::Claim, "a", nullptr, 0, "not held" },
                { Op::Serve, nullptr, nullptr, 0, "b" } },
            "" },
        Case { "bounded, held places counted", { .pages = 2, .perVisitor = 8, .hold = 5s },
            { { Op::Join, "a", X, 0, "joined" }, { Op::Join, "b", Y, 0, "joined" }, { Op::Join, "c", Z, 0, "line full" },
                { Op::Serve, nullptr, nullptr, 0, "a" }, { Op::Join, "c", Z, 0, "line full" }, { Op::Claim, "a", nullptr, 0, "claimed" },
                { Op::Join, "c", Z, 0, "joined" } },
            "b c" },
        Case { "no line at all", { .pages = 0, .perVisitor = 8, .hold = 5s }, { { Op::Join, "a", X, 0, "line full" } }, "" },
        Case { "bounded per visitor, held places counted", { .pages = 8, .perVisitor = 2, .hold = 5s },
            { { Op::Join, "a", X, 0, "joined" }, { Op::Join, "b", X, 0, "joined" }, { Op::Join, "c", X, 0, "visitor full" },
                { Op::Join, "d", Y, 0, "joined" }, { Op::Serve, nullptr, nullptr, 0, "a" }, { Op::Join, "c", X, 0, "visitor full" },
                { Op::Claim, "a", nullptr, 0, "claimed" }, { Op::Join, "c", X, 0, "joined" } },
            "b d c" },
        Case { "a held place not taken in time goes to the next", Roomy,
            { { Op::Join, "a", X, 0, "joined" }, { Op::Join, "b", Y, 0, "joined" }, { Op::Serve, nullptr, nullptr, 1000, "a" },
                { Op::NextExpiry, nullptr, nullptr, 0, "6000" }, { Op::Expire, nullptr, nullptr, 5999, "" },
                { Op::Expire, nullptr, nullptr, 6000, "a" }, { Op::Claim, "a", nullptr, 0, "not held" },
                { Op::Serve, nullptr, nullptr, 6000, "b" }, { Op::Claim, "b", nullptr, 0, "claimed" },
                { Op::Expire, nullptr, nullptr, 20000, "" } },
            "" },
        Case { "holds pass in the order they were given", Roomy,
            { { Op::Join, "a", X, 0, "joined" }, { Op::Join, "b", Y, 0, "joined" }, { Op::Join, "c", Z, 0, "joined" },
                { Op::Serve, nullptr, nullptr, 0, "a" }, { Op::Serve, nullptr, nullptr, 2000, "b" },
                { Op::Claim, "a", nullptr, 0, "claimed" }, { Op::NextExpiry, nullptr, nullptr, 0, "7000" },
                { Op::Expire, nullptr, nullptr, 9000, "b" }, { Op::Position, "c", nullptr, 0, "1" } },
            "c" }));

struct EstimateCase {
    const char* what;
    int places;
    int limitSeconds;
    // The lengths of the sessions that ended, in seconds.
    std::vector<int> lengths;
    int place;
    int seconds;
};

class WaitEstimateTest : public testing::TestWithParam<EstimateCase> { };

TEST_P(WaitEstimateTest, FollowsTheSessionsLengths)
{
    const EstimateCase& row = GetParam();
    WaitEstimate estimate(row.places, std::chrono::seconds(row.limitSeconds));
    const WaitEstimate::Clock::time_point start;
    for (std::size_t i = 0; i < row.lengths.size(); ++i) {
        // The index makes each token distinct. Every session starts at the same moment, so only
        // its length and its turn in the list matter.
        const QString token = QString::number(i);
        estimate.Started(token, start);
        estimate.Ended(token, start + std::chrono::seconds(row.lengths[i]));
    }
    EXPECT_EQ(estimate.For(row.place).count(), row.seconds) << row.what;
}

// The rows follow place × length / places, the length being the mean of the ended sessions or,
// with none, half the limit: 5 × 900 / 2 = 2250, and 4 × 90 / 3 = 120. The limit caps the length,
// not the wait: 1800 counts as 600, so the second place waits 1200. In the last row the sixteen
// sessions of 60 s must have pushed out the four of 1000 s, as a single one left would raise the
// mean.
INSTANTIATE_TEST_SUITE_P(Estimates, WaitEstimateTest,
    testing::Values(
        EstimateCase { "nothing known: half the limit a place", 2, 1800, {}, 1, 450 },
        EstimateCase { "nothing known, the fifth place", 2, 1800, {}, 5, 2250 },
        EstimateCase { "the mean length", 1, 1800, { 60, 120 }, 1, 90 },
        EstimateCase { "the mean length, shared by the places", 3, 1800, { 60, 120 }, 4, 120 },
        EstimateCase { "never beyond the limit", 1, 600, { 1800 }, 2, 1200 },
        EstimateCase { "the latest lengths only", 1, 1800,
            { 1000, 1000, 1000, 1000, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60 }, 1, 60 }));
}
