// A piece's page: asks the server for a session of the piece as it opens (once a flashing piece's
// warning is read: warning.js), while the viewer's files load, waits in the line when every place
// is taken (line.js), then shows its screen through the session's WebSocket, whole in the window
// (screen-fit.js), the piece's picture until the piece has drawn (first-picture.js); plays its
// sound, gives touch devices the keys the pieces answer to (key-row.js), and says in French how
// it goes. The page's state, in the body's data-state, is warning (a flashing piece's, until it
// is read), starting, waiting (in the line), playing, resuming (its socket cut, opened again),
// ended, timeover, full, refused or lost.
import { firstPicture } from './first-picture.js';
import { KeyRow } from './key-row.js';
import { waitInLine } from './line.js';
import { ScreenFit } from './screen-fit.js';
import { warningRead } from './warning.js';

const status = document.getElementById('status');
const screen = document.getElementById('screen');

function show(state, text) {
    document.body.dataset.state = state;
    status.textContent = text;
}

// What the server's closings mean for the visitor, by the names the server gives their codes in
// the body's data-closings.
const closings = {
    pieceEnded: ['ended', 'La pièce est finie.'],
    timeOver: ['timeover', 'Le temps de la visite est écoulé.'],
    refused: ['refused', 'La séance a été refusée.'],
    serverStopping: ['lost', 'Le serveur s\'est arrêté.'],
    notStarted: ['refused', 'La pièce n\'a pas pu démarrer.'],
};
const closingNames = JSON.parse(document.body.dataset.closings);

function showClosing(event) {
    const [state, text] = closings[closingNames[event.code]] || ['lost', 'La connexion avec la pièce est perdue.'];
    show(state, text);
}

async function startSession() {
    let answer;
    try {
        answer = await fetch('/sessions', { method: 'POST', body: document.body.dataset.piece });
    } catch {
        show('lost', 'Le serveur ne répond pas.');
        return null;
    }
    const reply = await answer.json().catch(() => ({}));
    if (answer.status === 503) {
        const token = await waitInLine(document.body.dataset.piece, show, showClosing);
        if (token)
            show('starting', 'La pièce démarre…');
        return token;
    }
    if (!answer.ok || !reply.token) {
        show('refused', reply.message || 'La pièce n\'a pas pu démarrer.');
        return null;
    }
    return reply.token;
}

// The session is asked for at once (once the warning is read); the viewer's files load meanwhile,
// and the page is laid out.
const session = warningRead().then(startSession);
const viewerLoading = import(document.body.dataset.viewer).catch(() => null);
const keys = new KeyRow();
const fitting = new ScreenFit(screen, document.getElementById('fit'));
const token = await session;
const RFB = token ? (await viewerLoading)?.default : null;
if (token && !RFB)
    show('lost', 'Le serveur ne répond pas.');
if (RFB)
    showSession(token, null);

// A socket cut without a word from the server (the front in between restarted, the network
// dropped) is opened again on the same session, which waits for its page that long: the piece
// goes on. A session whose machine no longer answers is lost, and the visitor may start again.
function showSession(token, cutSince) {
    const resumeMs = 10000;
    const resumePauseMs = 500;
    const scheme = location.protocol === 'https:' ? 'wss' : 'ws';
    const socket = new WebSocket(`${scheme}://${location.host}/vnc/${token}`);
    socket.binaryType = 'arraybuffer';
    if (document.body.dataset.sound !== 'none')
        hearSound(socket);
    const viewer = new RFB(screen, socket, { shared: true });
    // The page scales the piece's screen to the window; the piece's screen keeps its size.
    viewer.resizeSession = false;
    viewer.clipViewport = false;
    viewer.focusOnClick = true;
    fitting.follow(viewer);
    let shown = false;
    viewer.addEventListener('connect', async () => {
        await firstPicture(screen, socket);
        if (document.body.dataset.state !== 'starting' && document.body.dataset.state !== 'resuming')
            return;
        shown = true;
        show('playing', 'La pièce joue. Cliquez dans l\'écran pour lui donner le clavier.');
        keys.sendTo(viewer);
        viewer.focus();
    });
    socket.addEventListener('close', (event) => {
        // No closing frame: the server never said the session ended.
        const cut = event.code === 1006;
        const since = shown || cutSince === null ? Date.now() : cutSince;
        if (cut && Date.now() - since < resumeMs) {
            show('resuming', 'La connexion est coupée, elle reprend…');
            setTimeout(() => showSession(token, since), resumePauseMs);
            return;
        }
        if (cut) {
            show('lost', 'La machine qui faisait tourner la pièce ne répond plus.');
            document.getElementById('start-again').hidden = false;
            return;
        }
        showClosing(event);
    });
}

// The piece's sound, offered by the server over WebRTC once the socket is open: the offer and
// the candidates come as text messages, the answer and the page's candidates go back so. The
// page's state for it, in the body's data-sound, is waiting, playing or blocked (a click is needed);
// a piece that makes no sound has none offered, and its page's data-sound says none from the start.
function hearSound(socket) {
    const audio = document.getElementById('sound');
    const button = document.getElementById('start-sound');
    let peer = null;
    document.body.dataset.sound = 'waiting';
    const send = (message) => {
        if (socket.readyState === WebSocket.OPEN)
            socket.send(JSON.stringify(message));
    };
    // Sound that arrives before the browser's output plays waits in its buffer, and is then heard
    // that much late for seconds: the server sends it only once the output has played a tenth
    // of a second (or at once, where the browser does not tell).
    const outputPlays = async () => {
        for (let look = 0; look < 50 && peer; ++look) {
            let played = null;
            (await peer.getStats()).forEach((report) => {
                if (report.type === 'media-playout')
                    played = report.totalSamplesDuration;
            });
            if (played === null || played >= 0.1)
                return;
            await new Promise((resolve) => setTimeout(resolve, 100));
        }
    };
    const play = () => audio.play().then(async () => {
        button.hidden = true;
        document.body.dataset.sound = 'playing';
        await outputPlays().catch(() => undefined);
        send({ type: 'listening' });
    }, () => {
        button.hidden = false;
        document.body.dataset.sound = 'blocked';
    });
    button.addEventListener('click', play);
    socket.addEventListener('message', async (event) => {
        if (typeof event.data !== 'string')
            return;
        const message = JSON.parse(event.data);
        if (message.type === 'offer') {
            peer = new RTCPeerConnection({ iceServers: message.iceServers || [] });
            peer.addEventListener('icecandidate', ({ candidate }) => {
                if (candidate)
                    send({ type: 'ice', candidate: candidate.candidate, sdpMLineIndex: candidate.sdpMLineIndex });
            });
            peer.addEventListener('track', (track) => {
                audio.srcObject = track.streams[0] || new MediaStream([track.track]);
                play();
            });
            await peer.setRemoteDescription({ type: 'offer', sdp: message.sdp });
            const answer = await peer.createAnswer();
            await peer.setLocalDescription(answer);
            send({ type: 'answer', sdp: answer.sdp });
        } else if (message.type === 'ice' && peer && message.candidate) {
            await peer.addIceCandidate({ candidate: message.candidate, sdpMLineIndex: message.sdpMLineIndex });
        }
    });
    socket.addEventListener('close', () => {
        if (peer)
            peer.close();
        button.hidden = true;
    });
}
