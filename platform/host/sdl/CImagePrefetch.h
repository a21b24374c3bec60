// Pictures decoded ahead of their use on a worker thread of its own. A screen that knows which textures
// it loads next (the loading screen, one per frame) names them early; when the host then loads one, its
// pixels are ready or nearly so, and the frame only uploads them. Only a few pictures are held at once:
// a hint beyond that is ignored, and a picture never asked for again is dropped at shutdown.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CImagePrefetch {
public:
    // Pictures held (queued, being decoded or decoded) at most.
    static constexpr std::size_t MAX_HELD = 8;

    CImagePrefetch() = default;
    // Stop.
    ~CImagePrefetch();
    CImagePrefetch(const CImagePrefetch&) = delete;
    CImagePrefetch& operator=(const CImagePrefetch&) = delete;

    // Queues the decoding of file (as DecodeImageFile reads it); nothing when it is already held or
    // MAX_HELD pictures are.
    void Request(const std::string& file);
    // The outcome of decoding a requested file, as DecodeImageFile gives it (*decoded false with *error),
    // waiting while the worker decodes it; the picture is then no longer held. False, with nothing
    // changed, when the file was not requested or the worker has not started on it (the caller decodes
    // it itself rather than wait for the pictures queued before it).
    bool Take(const std::string& file, bool* decoded, int* width, int* height, std::vector<std::uint32_t>* pixels,
              std::string* error);
    // Ends the worker and drops every picture held.
    void Stop();
    // Pictures held now.
    std::size_t GetHeldCount();

private:
    struct Picture {
        bool started = false;
        bool done = false;
        bool decoded = false;
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> pixels;
        std::string error;
    };

    void Work();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<std::string> m_queue;
    std::map<std::string, Picture> m_pictures;
    std::thread m_worker;
    bool m_stop = false;
};
