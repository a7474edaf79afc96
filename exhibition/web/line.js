// The waiting line, joined by a piece's page when every place is taken: over the WebSocket at
// /line/<piece> the server tells the page its place and an estimate of its wait, then, when a
// place frees for it, the token of the session started for it, which the page opens at once:
// the place is held only a few seconds. The socket is the place: closing it (the page closed,
// reloaded, or left for the gallery) gives the place to the next at once.

// A wait in French, in words a visitor reads at a glance.
function waitText(seconds) {
    if (seconds < 60)
        return 'moins d\'une minute';
    const minutes = Math.ceil(seconds / 60);
    return minutes === 1 ? 'environ une minute' : `environ ${minutes} minutes`;
}

// Waits in the line for the piece `piece`, shown through `show(state, text)`; the session's
// token once a place is given, or null when the line refused or lost the page, after saying so
// (through `tellClosing(event)` for a closing the server gave no words for).
export function waitInLine(piece, show, tellClosing) {
    const scheme = location.protocol === 'https:' ? 'wss' : 'ws';
    const socket = new WebSocket(`${scheme}://${location.host}/line/${encodeURIComponent(piece)}`);
    const leave = document.createElement('a');
    leave.id = 'leave-line';
    leave.href = '/';
    leave.textContent = 'Quitter la file pour la galerie';
    show('waiting', 'Toutes les places sont prises : vous entrez dans la file d\'attente…');
    document.getElementById('status').after(leave);
    // The page that goes leaves the line at once, even where the browser keeps it for a return.
    addEventListener('pagehide', () => socket.close());
    return new Promise((done) => {
        let told = false;
        const finish = (token) => {
            leave.remove();
            done(token);
        };
        socket.addEventListener('message', (event) => {
            let message;
            try {
                message = JSON.parse(event.data);
            } catch {
                return;
            }
            if (message.type === 'place') {
                show('waiting', `Toutes les places sont prises. Votre place dans la file : ${message.place}. `
                    + `Attente estimée : ${waitText(message.seconds)}.`);
            } else if (message.type === 'session') {
                told = true;
                finish(message.token);
            } else if (message.type === 'full' || message.type === 'refused') {
                told = true;
                show(message.type, message.message);
                finish(null);
            }
        });
        socket.addEventListener('close', (event) => {
            if (told)
                return;
            tellClosing(event);
            finish(null);
        });
    });
}
