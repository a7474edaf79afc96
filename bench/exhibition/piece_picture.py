"""When a page's screen shows the piece's own picture: not the X cursor, which the server draws
before the piece has drawn anything, but lit pixels that span more than a cursor can (64 pixels
across or down)."""

CURSOR = 64

# JavaScript: true once the page's screen shows more than a cursor.
SHOWN = """(() => {
    const c = document.querySelector('#screen canvas');
    if (!c || !c.width) return false;
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let left = c.width, right = -1, top = c.height, bottom = -1;
    for (let y = 0; y < c.height; y += 2) {
        for (let x = 0; x < c.width; x += 2) {
            const i = 4 * (y * c.width + x);
            if (d[i] || d[i + 1] || d[i + 2]) {
                if (x < left) left = x;
                if (x > right) right = x;
                if (y < top) top = y;
                if (y > bottom) bottom = y;
            }
        }
    }
    return right - left > %d || bottom - top > %d;
})()""" % (CURSOR, CURSOR)
