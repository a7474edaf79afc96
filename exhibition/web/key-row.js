// On a touch device, which has no keys for them, a row of the keys the pieces answer to: Escape,
// Return and the four arrows, each sent to the piece as a press and a release (X keysyms).
const keys = [
    { label: 'Échap', name: 'Échap', keysym: 0xff1b, code: 'Escape' },
    { label: 'Entrée', name: 'Entrée', keysym: 0xff0d, code: 'Enter' },
    { label: '←', name: 'Flèche gauche', keysym: 0xff51, code: 'ArrowLeft' },
    { label: '↑', name: 'Flèche haut', keysym: 0xff52, code: 'ArrowUp' },
    { label: '↓', name: 'Flèche bas', keysym: 0xff54, code: 'ArrowDown' },
    { label: '→', name: 'Flèche droite', keysym: 0xff53, code: 'ArrowRight' },
];

function touchDevice() {
    return navigator.maxTouchPoints > 0 || window.matchMedia('(any-pointer: coarse)').matches;
}

// The row, its keys inactive until the viewer is given (sendTo); none on other devices.
export class KeyRow {
    #buttons = [];
    #viewer = null;

    constructor() {
        if (!touchDevice())
            return;
        const row = document.createElement('div');
        row.id = 'keys';
        row.setAttribute('role', 'group');
        row.setAttribute('aria-label', 'Touches');
        for (const key of keys) {
            const button = document.createElement('button');
            button.type = 'button';
            button.textContent = key.label;
            button.setAttribute('aria-label', key.name);
            button.disabled = true;
            button.addEventListener('click', () => {
                this.#viewer?.sendKey(key.keysym, key.code);
                // A keyboard there may be too: it types on in the screen.
                this.#viewer?.focus();
            });
            row.append(button);
            this.#buttons.push(button);
        }
        document.getElementById('stage').after(row);
    }

    sendTo(viewer) {
        this.#viewer = viewer;
        for (const button of this.#buttons)
            button.disabled = false;
    }
}
