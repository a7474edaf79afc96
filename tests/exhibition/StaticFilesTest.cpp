#include "exhibition/StaticFiles.h"

#include <gtest/gtest.h>

#include <zlib.h>

namespace {

// What gzip's format holds, read back by zlib itself.
QByteArray gunzip(const QByteArray& compressed)
{
    z_stream stream {};
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        return {};
    QByteArray contents(1 << 20, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = reinterpret_cast<Bytef*>(contents.data());
    stream.avail_out = static_cast<uInt>(contents.size());
    const bool whole = inflate(&stream, Z_FINISH) == Z_STREAM_END;
    contents.resize(static_cast<qsizetype>(stream.total_out));
    inflateEnd(&stream);
    return whole ? contents : QByteArray("not whole");
}

}

TEST(StaticFiles, TextFilesGoCompressedToBrowsersThatTakeGzip)
{
    const struct {
        const char* acceptEncoding;
        bool takes;
    } encodings[] = {
        { "", false },
        { "gzip", true },
        { "gzip, deflate, br", true },
        { "br;q=1.0, GZIP;q=0.5", true },
        { "gzip;q=0", false },
        { "deflate, br", false },
        { "x-gzip", false },
    };
    for (const auto& encoding : encodings)
        EXPECT_EQ(exhibition::AcceptsGzip(encoding.acceptEncoding), encoding.takes) << encoding.acceptEncoding;
    for (const char* type : { "text/css", "text/html; charset=utf-8", "application/javascript", "application/json", "image/svg+xml" })
        EXPECT_TRUE(exhibition::Compressible(type)) << type;
    for (const char* type : { "image/png", "application/octet-stream", "font/woff2" })
        EXPECT_FALSE(exhibition::Compressible(type)) << type;

    QByteArray script;
    for (int line = 0; line < 2000; ++line)
        script += "const viewer" + QByteArray::number(line) + " = new Viewer(document.getElementById('screen'));\n";
    const QByteArray compressed = exhibition::Gzip(script);
    ASSERT_TRUE(compressed.startsWith("\x1f\x8b")) << "not gzip's format";
    EXPECT_LT(compressed.size(), script.size() / 4);
    EXPECT_EQ(gunzip(compressed), script);
    EXPECT_EQ(gunzip(exhibition::Gzip(QByteArray())), QByteArray());
}
