#include "exhibition/SoundStream.h"

#include <QMetaObject>

#include <gst/gst.h>
#include <gst/sdp/sdp.h>
#define GST_USE_UNSTABLE_API
#include <gst/webrtc/webrtc.h>

#include <mutex>

namespace exhibition {

namespace {
// The session's null sink is called "piece". Opus in 10 ms frames, taken from the monitor in
// 10 ms fragments: what the visitor hears lags the piece by little more than the network. The
// gate drops the packets (keeping what describes them, for the offer) until the page's output
// plays.
const char* const Pipeline =
    "pulsesrc name=source device=piece.monitor buffer-time=40000 latency-time=10000 do-timestamp=true"
    " ! audioconvert ! audioresample ! audio/x-raw,rate=48000,channels=2"
    " ! opusenc frame-size=10 bitrate=96000 ! rtpopuspay pt=111"
    " ! valve name=gate drop=true drop-mode=forward-sticky-events"
    " ! application/x-rtp,media=audio,encoding-name=OPUS,payload=111"
    " ! webrtcbin name=peer bundle-policy=max-bundle";

void initialiseOnce()
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { gst_init(nullptr, nullptr); });
}
}

SoundStream::SoundStream(const QString& soundServer, SoundRoutes routes, QObject* parent)
    : QObject(parent)
    , m_soundServer(soundServer)
    , m_relay(std::move(routes.relay))
    , m_local(routes.local)
    , m_remotes(std::move(routes.remotes))
{
    initialiseOnce();
}

SoundStream::~SoundStream()
{
    if (!m_pipeline)
        return;
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    if (m_peer)
        gst_object_unref(m_peer);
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
    GstElement* source = gst_bin_get_by_name(GST_BIN(m_pipeline), "source");
    m_peer = gst_bin_get_by_name(GST_BIN(m_pipeline), "peer");
    if (!source || !m_peer) {
        if (source)
            gst_object_unref(source);
        return false;
    }
    // Set as properties, never spliced into the pipeline's text.
    g_object_set(source, "server", ("unix:" + m_soundServer).toUtf8().constData(), nullptr);
    gst_object_unref(source);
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
    return true;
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
