#include "exhibition/SoundStream.h"

#include <QMetaObject>

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/sdp/sdp.h>
#define GST_USE_UNSTABLE_API
#include <gst/webrtc/webrtc.h>

#include <mutex>
#include <string>

namespace exhibition {

namespace {
// Opus in frames of the pieces' blocks, fed them as they come: what the visitor hears lags the
// piece by little more than a block and the network. The source keeps at most 100 ms (set
// below), dropping the oldest should the encoder fall behind. The gate drops the packets
// (keeping what describes them, for the offer) until the page's output plays.
const char* const Pipeline =
    "appsrc name=source is-live=true format=time leaky-type=downstream"
    " caps=audio/x-raw,format=S16LE,layout=interleaved,rate=44100,channels=2"
    " ! audioresample ! audio/x-raw,rate=48000,channels=2"
    " ! opusenc name=encoder bitrate=96000 ! rtpopuspay pt=111"
    " ! valve name=gate drop=true drop-mode=forward-sticky-events"
    " ! application/x-rtp,media=audio,encoding-name=OPUS,payload=111"
    " ! webrtcbin name=peer bundle-policy=max-bundle";

void initialiseOnce()
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { gst_init(nullptr, nullptr); });
}
}

SoundStream::SoundStream(PieceSoundSocket& pieces, SoundRoutes routes, QObject* parent)
    : QObject(parent)
    , m_pieces(pieces)
    , m_relay(std::move(routes.relay))
    , m_local(routes.local)
    , m_remotes(std::move(routes.remotes))
{
    initialiseOnce();
}

SoundStream::~SoundStream()
{
    m_pieces.Listen({});
    if (!m_pipeline)
        return;
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    if (m_peer)
        gst_object_unref(m_peer);
    if (m_source)
        gst_object_unref(m_source);
    gst_object_unref(m_pipeline);
}

bool SoundStream::Start()
{
    GError* error = nullptr;
    m_pipeline = gst_parse_launch(Pipeline, &error);
    if (!m_pipeline) {
        g_clear_error(&error);
        return false;
    }
    g_clear_error(&error);
    m_source = gst_bin_get_by_name(GST_BIN(m_pipeline), "source");
    m_peer = gst_bin_get_by_name(GST_BIN(m_pipeline), "peer");
    GstElement* encoder = gst_bin_get_by_name(GST_BIN(m_pipeline), "encoder");
    if (!m_source || !m_peer || !encoder) {
        if (encoder)
            gst_object_unref(encoder);
        return false;
    }
    gst_util_set_object_arg(G_OBJECT(encoder), "frame-size", std::to_string(PieceSoundSocket::BlockMilliseconds).c_str());
    gst_object_unref(encoder);
    g_object_set(m_source, "max-buffers", static_cast<guint64>(100 / PieceSoundSocket::BlockMilliseconds), nullptr);
    // Set as a property, never spliced into the pipeline's text.
    if (!m_relay.isEmpty())
        g_object_set(m_peer, "turn-server", m_relay.toUtf8().constData(), nullptr);
    if (!limitNetwork())
        return false;
    g_signal_connect(m_peer, "on-negotiation-needed", G_CALLBACK(&SoundStream::negotiationNeeded), this);
    g_signal_connect(m_peer, "on-ice-candidate", G_CALLBACK(&SoundStream::candidateFound), this);
    // The page only listens.
    GArray* transceivers = nullptr;
    g_signal_emit_by_name(m_peer, "get-transceivers", &transceivers);
    if (transceivers) {
        for (guint i = 0; i < transceivers->len; ++i)
            g_object_set(g_array_index(transceivers, GstWebRTCRTPTransceiver*, i), "direction",
                GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_SENDONLY, nullptr);
        g_array_unref(transceivers);
    }
    if (gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        return false;
    m_pieces.Listen([this](const std::int16_t* block) { push(block); });
    return true;
}

void SoundStream::push(const std::int16_t* block)
{
    GstClock* clock = gst_element_get_clock(m_pipeline);
    if (!clock)
        return;
    const GstClockTime now = gst_clock_get_time(clock) - gst_element_get_base_time(m_pipeline);
    gst_object_unref(clock);
    if (m_framesPushed == 0)
        m_firstBlockTime = now;
    constexpr gsize bytes = PieceSoundSocket::BlockFrames * 4;
    GstBuffer* buffer = gst_buffer_new_memdup(block, bytes);
    // Timed by the samples, not by when each block came: the clock that takes them is steady.
    GST_BUFFER_PTS(buffer) = m_firstBlockTime + gst_util_uint64_scale(m_framesPushed, GST_SECOND, PieceSoundSocket::Rate);
    GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale(PieceSoundSocket::BlockFrames, GST_SECOND, PieceSoundSocket::Rate);
    m_framesPushed += PieceSoundSocket::BlockFrames;
    gst_app_src_push_buffer(GST_APP_SRC(m_source), buffer);
}

bool SoundStream::limitNetwork()
{
    GstWebRTCICE* ice = nullptr;
    g_object_get(m_peer, "ice-agent", &ice, nullptr);
    if (!ice)
        return false;
    // libnice's own agent: webrtcbin offers no other way to these.
    GObject* agent = nullptr;
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(ice), "agent"))
        g_object_get(ice, "agent", &agent, nullptr);
    bool limited = agent != nullptr;
    if (agent) {
        // UPnP would search the local networks for routers (SSDP) and ask them to open ports.
        g_object_set(agent, "upnp", FALSE, nullptr);
        g_object_unref(agent);
    }
    // Set before any stream gathers: libnice then gathers on that address only, loopback included.
    if (limited && !m_local.isNull()) {
        gboolean added = FALSE;
        g_signal_emit_by_name(ice, "add-local-ip-address", m_local.toString().toUtf8().constData(), &added);
        limited = added;
    }
    gst_object_unref(ice);
    return limited;
}

// On webrtcbin's thread: makes the offer, keeps it as its own and hands it to the Qt side.
void SoundStream::negotiationNeeded(GstElement* peer, SoundStream* self)
{
    struct Offering {
        GstElement* peer;
        SoundStream* self;
    };
    auto* offering = new Offering { peer, self };
    GstPromise* promise = gst_promise_new_with_change_func(
        [](GstPromise* made, gpointer data) {
            auto* offering = static_cast<Offering*>(data);
            GstWebRTCSessionDescription* offer = nullptr;
            const GstStructure* reply = gst_promise_get_reply(made);
            if (reply)
                gst_structure_get(reply, "offer", GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &offer, nullptr);
            gst_promise_unref(made);
            if (offer) {
                g_signal_emit_by_name(offering->peer, "set-local-description", offer, nullptr);
                gchar* text = gst_sdp_message_as_text(offer->sdp);
                const QString sdp = QString::fromUtf8(text);
                g_free(text);
                gst_webrtc_session_description_free(offer);
                QMetaObject::invokeMethod(offering->self, [self = offering->self, sdp] { emit self->Offer(sdp); }, Qt::QueuedConnection);
            }
            delete offering;
        },
        offering, nullptr);
    g_signal_emit_by_name(peer, "create-offer", nullptr, promise);
}

void SoundStream::candidateFound(GstElement*, unsigned lineIndex, char* candidate, SoundStream* self)
{
    const QString text = QString::fromUtf8(candidate);
    const int line = static_cast<int>(lineIndex);
    QMetaObject::invokeMethod(self, [self, line, text] { emit self->Candidate(line, text); }, Qt::QueuedConnection);
}

void SoundStream::Release()
{
    if (!m_pipeline)
        return;
    GstElement* gate = gst_bin_get_by_name(GST_BIN(m_pipeline), "gate");
    if (!gate)
        return;
    g_object_set(gate, "drop", FALSE, nullptr);
    gst_object_unref(gate);
}

void SoundStream::TakeAnswer(const QString& sdp)
{
    GstSDPMessage* message = nullptr;
    // webrtcbin tries the candidates an answer carries as it tries those given one by one.
    if (gst_sdp_message_new_from_text(m_remotes.Filtered(sdp).toUtf8().constData(), &message) != GST_SDP_OK)
        return;
    GstWebRTCSessionDescription* answer = gst_webrtc_session_description_new(GST_WEBRTC_SDP_TYPE_ANSWER, message);
    g_signal_emit_by_name(m_peer, "set-remote-description", answer, nullptr);
    gst_webrtc_session_description_free(answer);
}

void SoundStream::TakeCandidate(int lineIndex, const QString& candidate)
{
    if (candidate.isEmpty() || !m_remotes.Allows(candidate))
        return;
    g_signal_emit_by_name(m_peer, "add-ice-candidate", static_cast<guint>(lineIndex), candidate.toUtf8().constData());
}

}
