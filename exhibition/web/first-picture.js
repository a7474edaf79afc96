// Whether the piece has drawn yet. Until it has, the session's screen is the empty display, black
// with the pointer the server draws into it, which the page keeps hidden behind the piece's
// picture (screen's data-showing is "picture", then "piece"). The piece has drawn once a pixel
// is lit away from where the pointer was at first: even a black piece moves the pointer
// (cursororbit circles it).

// Around the pointer's first place, the room its shape may take as it changes.
const PointerMargin = 32;
// A first lit place larger than this is no pointer but the piece.
const LargestPointer = 64;
// A look about every frame, by a timer rather than by animation frames, which a page out of sight
// does not get.
const LookEveryMs = 20;

function litBox(pixels, width, height) {
    let box = null;
    for (let y = 0; y < height; ++y) {
        const row = y * width * 4;
        for (let x = 0; x < width; ++x) {
            const at = row + x * 4;
            if (pixels[at] || pixels[at + 1] || pixels[at + 2]) {
                if (!box)
                    box = { left: x, top: y, right: x, bottom: y };
                box.left = Math.min(box.left, x);
                box.right = Math.max(box.right, x);
                box.top = Math.min(box.top, y);
                box.bottom = Math.max(box.bottom, y);
            }
        }
    }
    return box;
}

function within(box, room) {
    return box.left >= room.left && box.right <= room.right && box.top >= room.top && box.bottom <= room.bottom;
}

// Resolves once the piece has drawn, and shows its screen then; never when the socket closes first.
export function firstPicture(screen, socket) {
    screen.dataset.showing = 'picture';
    const canvas = screen.querySelector('canvas');
    const context = canvas.getContext('2d');
    let pointer = null;
    return new Promise((drawn) => {
        const look = () => {
            if (socket.readyState === WebSocket.CLOSED)
                return;
            const { width, height } = canvas;
            const lit = width && height ? litBox(context.getImageData(0, 0, width, height).data, width, height) : null;
            if (lit && !pointer && lit.right - lit.left < LargestPointer && lit.bottom - lit.top < LargestPointer) {
                pointer = {
                    left: lit.left - PointerMargin, top: lit.top - PointerMargin,
                    right: lit.right + PointerMargin, bottom: lit.bottom + PointerMargin,
                };
            } else if (lit && !(pointer && within(lit, pointer))) {
                screen.dataset.showing = 'piece';
                drawn();
                return;
            }
            setTimeout(look, LookEveryMs);
        };
        look();
    });
}
