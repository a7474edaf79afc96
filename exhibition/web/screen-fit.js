// The piece's screen shown whole in the window: at its own size, one of its pixels to one of the
// page's, where it fits, else scaled down, and the visitor told which. The page's header goes
// above the screen or beside it, whichever leaves the screen larger. Fitted again when the window
// changes size or turns, when the header's text changes, and when the piece changes its screen's
// size (letterfield's 800x600).

// The pieces' screen until the viewer knows better.
const PieceWidth = 1024;
const PieceHeight = 768;
const arrangements = ['above', 'beside'];

export class ScreenFit {
    #screen;
    #note;
    #viewer = null;
    #width = PieceWidth;
    #height = PieceHeight;

    constructor(screen, note) {
        this.#screen = screen;
        this.#note = note;
        window.addEventListener('resize', () => this.fit());
        new ResizeObserver(() => this.fit()).observe(document.querySelector('header'));
        this.fit();
    }

    // The viewer scales its picture to the box fitted here; its screen's size is followed.
    follow(viewer) {
        this.#viewer = viewer;
        const canvas = this.#screen.querySelector('canvas');
        new MutationObserver(() => {
            if (canvas.width > 0 && canvas.height > 0 && (canvas.width !== this.#width || canvas.height !== this.#height)) {
                this.#width = canvas.width;
                this.#height = canvas.height;
                this.fit();
            }
        }).observe(canvas, { attributes: true, attributeFilter: ['width', 'height'] });
        this.fit();
    }

    fit() {
        const body = document.body;
        const stage = document.getElementById('stage');
        let best = null;
        for (const arrangement of arrangements) {
            body.dataset.arrangement = arrangement;
            const scale = this.#scaleIn(stage.getBoundingClientRect());
            if (!best || scale > best.scale)
                best = { arrangement, scale };
        }
        body.dataset.arrangement = best.arrangement;
        const room = stage.getBoundingClientRect();
        const width = Math.floor(this.#width * best.scale);
        const height = Math.floor(this.#height * best.scale);
        // On whole pixels of the page, where a screen at its own size is sharp.
        const style = this.#screen.style;
        style.left = `${Math.round(room.left + (room.width - width) / 2) - room.left}px`;
        style.top = `${Math.round(room.top) - room.top}px`;
        style.width = `${width}px`;
        style.height = `${height}px`;
        const whole = best.scale === 1;
        this.#screen.dataset.fit = whole ? 'whole' : 'reduced';
        this.#note.textContent = whole ? 'Écran à sa taille' : `Écran réduit à ${Math.floor(best.scale * 100)}\u00a0%`;
        // The viewer scales its picture to the box it is in, from its own size.
        if (this.#viewer)
            this.#viewer.scaleViewport = true;
    }

    #scaleIn(room) {
        return Math.max(0, Math.min(1, room.width / this.#width, room.height / this.#height));
    }
}
