/*
 * Keeps one XImage whose pixels lie in a System V segment attached both here and at the X server.
 * Take goes through Memory, which reuses the image while the size matches and otherwise releases
 * it and makes another. Pointers handed out by either hold only until a call with another size, or
 * the object's end.
 */
#include "contained/recording/SharedPicture.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstddef>

namespace contained {

SharedPicture::SharedPicture(Display* display)
    : m_display(display)
{
}

SharedPicture::~SharedPicture()
{
    release();
}

XImage* SharedPicture::Take(Window root, int width, int height)
{
    if (!Memory(width, height))
        return nullptr;
    return XShmGetImage(m_display, root, m_image, 0, 0, AllPlanes) ? m_image : nullptr;
}

std::uint8_t* SharedPicture::Memory(int width, int height)
{
    if (!m_image || m_image->width != width || m_image->height != height) {
        release();
        if (!make(width, height))
            return nullptr;
    }
    return reinterpret_cast<std::uint8_t*>(m_image->data);
}

bool SharedPicture::make(int width, int height)
{
    Screen* screen = DefaultScreenOfDisplay(m_display);
    // The image comes before its memory, hence the null data: the segment's size needs its
    // bytes_per_line, which may count padding.
    m_image = XShmCreateImage(m_display, DefaultVisualOfScreen(screen), static_cast<unsigned>(DefaultDepthOfScreen(screen)),
        ZPixmap, nullptr, &m_segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!m_image)
        return false;
    m_segment.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(m_image->bytes_per_line) * static_cast<std::size_t>(height), IPC_CREAT | 0600);
    if (m_segment.shmid < 0) {
        XDestroyImage(m_image);
        m_image = nullptr;
        return false;
    }
    m_segment.shmaddr = m_image->data = static_cast<char*>(shmat(m_segment.shmid, nullptr, 0));
    m_segment.readOnly = False;
    XShmAttach(m_display, &m_segment);
    // Waits until the server has handled the attach, which comes before the removal mark below.
    XSync(m_display, False);
    // Marked for removal at once: it goes with the last detach, even if the runner is killed.
    shmctl(m_segment.shmid, IPC_RMID, nullptr);
    return true;
}

void SharedPicture::release()
{
    if (!m_image)
        return;
    XShmDetach(m_display, &m_segment);
    XSync(m_display, False);
    // The pixels belong to the segment, not the image; shmdt gives them back through the address
    // kept in m_segment.
    m_image->data = nullptr;
    XDestroyImage(m_image);
    shmdt(m_segment.shmaddr);
    m_image = nullptr;
}

}
