/*
 * Builds the bytes that wrap raw pictures as Matroska: one header for the whole stream, then an
 * opening before each picture's own bytes. Elements are built from the inside out, since an
 * element's size goes before its content. The pixels never pass through here: their number is
 * counted in the sizes, and the caller must send exactly that many bytes after each opening.
 */
#include "contained/recording/PictureStream.h"

namespace contained {

namespace {

// Element identifiers, as they are written.
constexpr std::uint32_t EbmlId = 0x1A45DFA3;
constexpr std::uint32_t EbmlVersionId = 0x4286;
constexpr std::uint32_t EbmlReadVersionId = 0x42F7;
constexpr std::uint32_t EbmlMaxIdLengthId = 0x42F2;
constexpr std::uint32_t EbmlMaxSizeLengthId = 0x42F3;
constexpr std::uint32_t DocTypeId = 0x4282;
constexpr std::uint32_t DocTypeVersionId = 0x4287;
constexpr std::uint32_t DocTypeReadVersionId = 0x4285;
constexpr std::uint32_t SegmentId = 0x18538067;
constexpr std::uint32_t InfoId = 0x1549A966;
constexpr std::uint32_t TimestampScaleId = 0x2AD7B1;
constexpr std::uint32_t TracksId = 0x1654AE6B;
constexpr std::uint32_t TrackEntryId = 0xAE;
constexpr std::uint32_t TrackNumberId = 0xD7;
constexpr std::uint32_t TrackUidId = 0x73C5;
constexpr std::uint32_t TrackTypeId = 0x83;
constexpr std::uint32_t CodecId = 0x86;
constexpr std::uint32_t FlagLacingId = 0x9C;
constexpr std::uint32_t VideoId = 0xE0;
constexpr std::uint32_t PixelWidthId = 0xB0;
constexpr std::uint32_t PixelHeightId = 0xBA;
constexpr std::uint32_t ColourSpaceId = 0x2EB524;
constexpr std::uint32_t ClusterId = 0x1F43B675;
constexpr std::uint32_t ClusterTimestampId = 0xE7;
constexpr std::uint32_t SimpleBlockId = 0xA3;

// Sizes are all written on 8 bytes: a header's length does not depend on its content.
constexpr int SizeBytes = 8;
// A size not known in advance: the stream's, which ends when the pipe does.
constexpr std::uint64_t UnknownSize = 0x00FFFFFFFFFFFFFF;
// Timestamps in microseconds.
constexpr std::uint64_t NanosecondsPerTick = 1000;
// A block: the track's number (1, as one byte), its time from the cluster's (0), its flags (a
// picture complete in itself).
constexpr char BlockHead[] = { '\x81', '\x00', '\x00', '\x80' };

// Leading zero bytes are left out: 0x4286 goes out as 42 86, and 0xAE as AE alone. The identifier
// already carries its own length marker, so nothing is added to it.
void putId(QByteArray& out, std::uint32_t id)
{
    bool started = false;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto byte = static_cast<char>((id >> shift) & 0xFF);
        started = started || byte != 0;
        if (started)
            out.append(byte);
    }
}

// The first byte, 01, tells an EBML reader that seven bytes of size follow, highest first: 14
// gives 01 00 00 00 00 00 00 0E. Bits above the 56th are dropped. UnknownSize sets all 56, the
// pattern EBML reserves for a size left open.
void putSize(QByteArray& out, std::uint64_t size)
{
    out.append('\x01');
    for (int shift = 48; shift >= 0; shift -= 8)
        out.append(static_cast<char>((size >> shift) & 0xFF));
}

void putElement(QByteArray& out, std::uint32_t id, const QByteArray& content)
{
    putId(out, id);
    putSize(out, static_cast<std::uint64_t>(content.size()));
    out.append(content);
}

// The value takes 8 bytes whatever it is, leading zeros included, so a cluster's timestamp is 17
// bytes long at any time: 1 of identifier, 8 of size, 8 of value.
void putUnsigned(QByteArray& out, std::uint32_t id, std::uint64_t value)
{
    QByteArray content;
    for (int shift = 56; shift >= 0; shift -= 8)
        content.append(static_cast<char>((value >> shift) & 0xFF));
    putElement(out, id, content);
}

}

PictureStream::PictureStream(QSize frameSize)
    : m_frameSize(frameSize)
{
}

std::uint64_t PictureStream::frameBytes() const
{
    // Widened before multiplying, so that the product is not computed as an int. 1024 by 768 gives
    // 3,145,728 bytes, with no room for padding between rows.
    return static_cast<std::uint64_t>(m_frameSize.width()) * static_cast<std::uint64_t>(m_frameSize.height()) * 4;
}

QByteArray PictureStream::Header() const
{
    QByteArray ebml;
    putUnsigned(ebml, EbmlVersionId, 1);
    putUnsigned(ebml, EbmlReadVersionId, 1);
    putUnsigned(ebml, EbmlMaxIdLengthId, 4);
    putUnsigned(ebml, EbmlMaxSizeLengthId, 8);
    putElement(ebml, DocTypeId, QByteArrayLiteral("matroska"));
    putUnsigned(ebml, DocTypeVersionId, 4);
    putUnsigned(ebml, DocTypeReadVersionId, 2);

    QByteArray info;
    putUnsigned(info, TimestampScaleId, NanosecondsPerTick);

    QByteArray video;
    putUnsigned(video, PixelWidthId, static_cast<std::uint64_t>(m_frameSize.width()));
    putUnsigned(video, PixelHeightId, static_cast<std::uint64_t>(m_frameSize.height()));
    // The layout of the bytes, as a four-letter code: blue, green, red, unused.
    putElement(video, ColourSpaceId, QByteArray("BGR\0", 4));
    QByteArray track;
    putUnsigned(track, TrackNumberId, 1);
    putUnsigned(track, TrackUidId, 1);
    putUnsigned(track, TrackTypeId, 1);
    putElement(track, CodecId, QByteArrayLiteral("V_UNCOMPRESSED"));
    putUnsigned(track, FlagLacingId, 0);
    putElement(track, VideoId, video);
    QByteArray tracks;
    putElement(tracks, TrackEntryId, track);

    QByteArray out;
    putElement(out, EbmlId, ebml);
    // Not putElement: the segment stays open, and what follows, the clusters included, belongs to
    // it.
    putId(out, SegmentId);
    putSize(out, UnknownSize);
    putElement(out, InfoId, info);
    putElement(out, TracksId, tracks);
    return out;
}

// The time is carried by the cluster alone, the block's own being 0, so the narrow relative time
// of a block never limits the stream's length.
QByteArray PictureStream::PictureHeader(std::uint64_t microseconds) const
{
    QByteArray timestamp;
    putUnsigned(timestamp, ClusterTimestampId, microseconds);
    QByteArray block;
    putId(block, SimpleBlockId);
    putSize(block, sizeof BlockHead + frameBytes());
    block.append(BlockHead, sizeof BlockHead);
    QByteArray out;
    putId(out, ClusterId);
    // Both sizes count pixels not yet written. At 1024 by 768 the block announces 3,145,732 bytes,
    // and the cluster 17 + 13 + 3,145,728 = 3,145,758.
    putSize(out, static_cast<std::uint64_t>(timestamp.size() + block.size()) + frameBytes());
    out.append(timestamp);
    out.append(block);
    return out;
}

}
