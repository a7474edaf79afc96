#include "exhibition/RedisClient.h"
#include "exhibition/RedisReply.h"

#include <gtest/gtest.h>

namespace {
using Kind = exhibition::RedisReply::Kind;

struct ReplyCase {
    const char* what;
    QByteArray bytes;
    // What the first reply reads as, "" while it has not all come.
    const char* read;
    bool broken;
};

// A reply as one line: its kind's letter and its contents.
std::string shown(const exhibition::RedisReply& reply)
{
    switch (reply.kind) {
    case Kind::Status: return "+" + reply.text.toStdString();
    case Kind::Error: return "-" + reply.text.toStdString();
    case Kind::Integer: return ":" + std::to_string(reply.integer);
    case Kind::Bulk: return "$" + reply.text.toStdString();
    case Kind::Null: return "nil";
    case Kind::Array: {
        std::string items = "[";
        for (const auto& item : reply.items)
            items += shown(item) + (&item == &reply.items.back() ? "" : " ");
        return items + "]";
    }
    }
    return "?";
}

class RedisRepliesTest : public testing::TestWithParam<ReplyCase> { };

TEST_P(RedisRepliesTest, ReadsWholeRepliesWithinBounds)
{
    const ReplyCase& row = GetParam();
    exhibition::RedisReplies replies;
    // In two pieces, as a connection brings them.
    replies.Feed(row.bytes.left(row.bytes.size() / 2));
    replies.Feed(row.bytes.mid(row.bytes.size() / 2));
    const auto reply = replies.Next();
    EXPECT_EQ(reply ? shown(*reply) : std::string(), row.read) << row.what;
    EXPECT_EQ(replies.Broken(), row.broken) << row.what;
}

INSTANTIATE_TEST_SUITE_P(Replies, RedisRepliesTest,
    testing::Values(
        ReplyCase { "a status", "+OK\r\n", "+OK", false },
        ReplyCase { "an error", "-ERR wrong\r\n", "-ERR wrong", false },
        ReplyCase { "a number", ":42\r\n", ":42", false },
        ReplyCase { "a string", "$5\r\nsalle\r\n", "$salle", false },
        ReplyCase { "an empty string", "$0\r\n\r\n", "$", false },
        ReplyCase { "no string", "$-1\r\n", "nil", false },
        ReplyCase { "an array", "*3\r\n$1\r\na\r\n:7\r\n$-1\r\n", "[$a :7 nil]", false },
        ReplyCase { "nested", "*1\r\n*1\r\n:1\r\n", "[[:1]]", false },
        ReplyCase { "a string not all come", "$10\r\nsalle", "", false },
        ReplyCase { "an array not all come", "*2\r\n:1\r\n", "", false },
        ReplyCase { "a string too long", "$2000000\r\n", "", true },
        ReplyCase { "an array too long", "*100000\r\n", "", true },
        ReplyCase { "nested too deep", "*1\r\n*1\r\n*1\r\n*1\r\n*1\r\n*1\r\n:1\r\n", "", true },
        ReplyCase { "a string without its end", "$2\r\nabcd\r\n", "", true },
        ReplyCase { "not a number", ":quatre\r\n", "", true },
        ReplyCase { "not the protocol", "HTTP/1.1 200 OK\r\n", "", true },
        ReplyCase { "a line without end", QByteArray(5000, '+'), "", true }));

TEST(RedisReplies, TakesRepliesInTurnAndSendsCommandsAsArrays)
{
    exhibition::RedisReplies replies;
    replies.Feed("+OK\r\n:1\r\n");
    EXPECT_EQ(shown(*replies.Next()), "+OK");
    EXPECT_EQ(shown(*replies.Next()), ":1");
    EXPECT_FALSE(replies.Next());
    EXPECT_EQ(exhibition::RedisReplies::Command({ "LPOS", "pieces:file", "a b" }),
        QByteArray("*3\r\n$4\r\nLPOS\r\n$11\r\npieces:file\r\n$3\r\na b\r\n"));
}

struct AddressCase {
    const char* url;
    // "host:port", or "" for a refusal.
    const char* address;
};

class RedisAddressTest : public testing::TestWithParam<AddressCase> { };

TEST_P(RedisAddressTest, TakesAnAddressAndNoPassword)
{
    QString refusal;
    const auto address = exhibition::RedisAddress::FromUrl(QString::fromUtf8(GetParam().url), refusal);
    const std::string read = address ? (address->host + QLatin1Char(':') + QString::number(address->port)).toStdString() : "";
    EXPECT_EQ(read, GetParam().address) << GetParam().url;
    EXPECT_EQ(refusal.isEmpty(), address.has_value()) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(Addresses, RedisAddressTest,
    testing::Values(AddressCase { "redis://10.29.0.1:6379", "10.29.0.1:6379" }, AddressCase { "redis://127.0.0.1", "127.0.0.1:6379" },
        AddressCase { "redis://127.0.0.1:6380/", "127.0.0.1:6380" }, AddressCase { "redis://:secret@127.0.0.1:6379", "" },
        AddressCase { "redis://user:secret@127.0.0.1", "" }, AddressCase { "http://127.0.0.1:6379", "" },
        AddressCase { "redis://127.0.0.1:6379/2", "" }, AddressCase { "redis://", "" }, AddressCase { "10.29.0.1:6379", "" }));
}
