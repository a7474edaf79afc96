// A piece that flashes beyond the three-flashes rule starts only once its visitor has read its
// warning: the page shows the warning first, its « Commencer » button focused, which Enter, the
// space bar or a click presses. Nothing is asked of the server before.
export function warningRead() {
    const warning = document.getElementById('warning');
    if (!warning)
        return Promise.resolve();
    const start = document.getElementById('start');
    return new Promise((resolve) => {
        start.addEventListener('click', () => {
            warning.hidden = true;
            document.body.dataset.state = 'starting';
            document.getElementById('status').textContent = 'La pièce démarre…';
            resolve();
        }, { once: true });
        // Until now a press would have been lost: the page came with the button disabled.
        start.disabled = false;
        start.focus();
    });
}
