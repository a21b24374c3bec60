// The JPEG 2000 reader of the image loader.
#include "engine/assets/CFJ2kImage.h"

#include "platform/codec/J2kCodec.h"

namespace {

// The resolution query's notice that it gave another size than asked: still a usable size.
constexpr int RESOLUTION_NOTICE = J2K_NOTE_SIZE;

} // namespace

// Any codec handle still open when the object leaves scope goes back to the codec here.
CFJ2kImage::~CFJ2kImage() {
    Close();
}

// Puts every field back to its empty state, and GetError then reads "".
void CFJ2kImage::Reset() {
    m_handle = 0;
    m_width = 0;
    m_height = 0;
    for (std::int32_t& word : m_info) {
        word = 0;
    }
    m_error = "";
    m_buffer = nullptr;
    m_size = 0;
    m_pitch = 0;
}

int CFJ2kImage::Load(const char* file, const char* options) {
    int code = Open(file);
    if (code == J2K_OK) {
        code = Decode(options);
    }
    return code;
}

int CFJ2kImage::Open(const char* file) {
    // Closing first lets one object be reopened on another file without holding on to the earlier
    // handle.
    Close();
    m_handle = J2K_OpenFile(file);
    // A zero handle means the open failed, and the codec's last error gives the code to report.
    if (m_handle == 0) {
        return SetError(J2K_getLastError());
    }
    J2kInfo info;
    int code = J2K_GetInfoEx(m_handle, &info);
    if (code != J2K_OK) {
        // Close resets m_error, so SetError must come after it or the message would be wiped.
        Close();
        return SetError(code);
    }
    m_width = info.width;
    m_height = info.height;
    m_info[0] = info.components;
    m_info[1] = info.precision;
    m_info[2] = info.resolutions;
    m_info[3] = info.colorSpace;
    return J2K_OK;
}

int CFJ2kImage::Decode(const char* options) {
    // Replaces the full size from Open with the size the options select; RESOLUTION_NOTICE still
    // counts as usable, so decoding goes on.
    int code = J2K_GetResolutionDimensionsByStr(m_handle, options, &m_width, &m_height);
    if (code == J2K_OK || code == RESOLUTION_NOTICE) {
        code = J2K_Decode(m_handle, &m_buffer, &m_size, options, &m_pitch);
    }
    if (code != J2K_OK) {
        Close();
        return SetError(code);
    }
    return J2K_OK;
}

int CFJ2kImage::SetError(int code) {
    m_error = J2K_getErrorStr(code);
    return code;
}

void CFJ2kImage::Close() {
    // Handle 0 marks a closed image, so a repeated Close only resets the fields.
    if (m_handle != 0) {
        J2K_Close(m_handle);
    }
    Reset();
}
