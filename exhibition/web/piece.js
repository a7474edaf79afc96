// A piece's page: asks the server for a session of the piece, then shows its screen, pixel for
// pixel, through the session's WebSocket, and says in French how it goes. The page's state, in
// the body's data-state, is starting, playing, ended, timeover, full, refused or lost.
import RFB from '/novnc/core/rfb.js';

const status = document.getElementById('status');
const screen = document.getElementById('screen');

function show(state, text) {
    document.body.dataset.state = state;
    status.textContent = text;
}

// What the server's closing codes mean for the visitor.
const closings = {
    4000: ['ended', 'La pièce est finie.'],
    4001: ['timeover', 'Le temps de la visite est écoulé.'],
    4002: ['refused', 'La séance a été refusée.'],
    4003: ['lost', 'Le serveur s\'est arrêté.'],
    4004: ['refused', 'La pièce n\'a pas pu démarrer.'],
};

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
        show('full', reply.message || 'Toutes les places sont prises, réessayez dans un instant.');
        return null;
    }
    if (!answer.ok || !reply.token) {
        show('refused', reply.message || 'La pièce n\'a pas pu démarrer.');
        return null;
    }
    return reply.token;
}

const token = await startSession();
if (token) {
    const scheme = location.protocol === 'https:' ? 'wss' : 'ws';
    const socket = new WebSocket(`${scheme}://${location.host}/vnc/${token}`);
    socket.binaryType = 'arraybuffer';
    const viewer = new RFB(screen, socket, { shared: true });
    // One pixel of the piece's screen is one pixel of the page: no scaling, no resizing.
    viewer.scaleViewport = false;
    viewer.resizeSession = false;
    viewer.clipViewport = false;
    viewer.focusOnClick = true;
    viewer.addEventListener('connect', () => {
        show('playing', 'La pièce joue. Cliquez dans l\'écran pour lui donner le clavier.');
        viewer.focus();
    });
    socket.addEventListener('close', (event) => {
        const [state, text] = closings[event.code] || ['lost', 'La connexion avec la pièce est perdue.'];
        show(state, text);
    });
}
