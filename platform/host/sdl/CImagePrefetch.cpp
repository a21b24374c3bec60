// Pictures decoded ahead on a worker thread.
#include "platform/host/sdl/CImagePrefetch.h"

#include <algorithm>

#include "platform/host/common/HostMedia.h"

CImagePrefetch::~CImagePrefetch() {
    Stop();
}

void CImagePrefetch::Request(const std::string& file) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pictures.count(file) != 0 || m_pictures.size() >= MAX_HELD) {
        return;
    }
    // The empty entry marks the file as held before the worker sees it, so it counts against
    // MAX_HELD and a repeated request is ignored.
    m_pictures[file];
    m_queue.push_back(file);
    // The worker starts on the first request, and again after Stop has joined it; m_stop is reset
    // under the lock so the new thread does not end at once.
    if (!m_worker.joinable()) {
        m_stop = false;
        m_worker = std::thread(&CImagePrefetch::Work, this);
    }
    m_wake.notify_one();
}

bool CImagePrefetch::Take(const std::string& file, bool* decoded, int* width, int* height,
                          std::vector<std::uint32_t>* pixels, std::string* error) {
    std::unique_lock<std::mutex> lock(m_mutex);
    auto it = m_pictures.find(file);
    if (it == m_pictures.end()) {
        return false;
    }
    // Not started yet: it is dropped from the queue and the map so the worker never decodes it,
    // and the caller decodes it itself.
    if (!it->second.started) {
        m_queue.erase(std::remove(m_queue.begin(), m_queue.end(), file), m_queue.end());
        m_pictures.erase(it);
        return false;
    }
    // The iterator stays valid while waiting, because the worker only inserts into or assigns
    // within the std::map.
    m_done.wait(lock, [&] { return it->second.done; });
    Picture& picture = it->second;
    *decoded = picture.decoded;
    *width = picture.width;
    *height = picture.height;
    *pixels = std::move(picture.pixels);
    *error = std::move(picture.error);
    m_pictures.erase(it);
    return true;
}

void CImagePrefetch::Stop() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable()) {
        m_worker.join();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.clear();
    m_pictures.clear();
}

std::size_t CImagePrefetch::GetHeldCount() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pictures.size();
}

void CImagePrefetch::Work() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // Stop wins even with files queued: they are left for Stop to clear.
        m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_stop) {
            return;
        }
        const std::string file = m_queue.front();
        m_queue.pop_front();
        // Marked started under the lock, so a Take from now on waits rather than dequeuing it;
        // decoding then runs unlocked.
        m_pictures[file].started = true;
        lock.unlock();
        Picture picture;
        picture.started = true;
        picture.decoded = DecodeImageFile(file, &picture.width, &picture.height, &picture.pixels, &picture.error);
        picture.done = true;
        lock.lock();
        // Only Take and Stop remove a picture: Take waits for a started one, Stop for this thread.
        m_pictures[file] = std::move(picture);
        // Waiters for different files share m_done, so every waiter is woken to check its own
        // picture.
        m_done.notify_all();
    }
}
