// The byte-code stream of the resource script cache.
#include "engine/assets/CFByteStream.h"

#include <cstring>

#include "platform/os/FileSystem.h"

int CFByteStream::Write(const void* in, AngelScript::asUINT size) {
    if (size == 0) {
        return 0;
    }
    if (m_bytes.size() < static_cast<std::size_t>(m_writePos) + size) {
        m_bytes.resize(static_cast<std::size_t>(m_writePos) + size);
    }
    std::memcpy(m_bytes.data() + m_writePos, in, size);
    m_writePos += size;
    return 0;
}

int CFByteStream::Read(void* out, AngelScript::asUINT size) {
    std::size_t available = m_readPos < m_bytes.size() ? m_bytes.size() - m_readPos : 0;
    std::size_t copied = size < available ? size : available;
    if (copied > 0) {
        std::memcpy(out, m_bytes.data() + m_readPos, copied);
    }
    if (copied < size) {
        std::memset(static_cast<std::uint8_t*>(out) + copied, 0, size - copied);
    }
    m_readPos += static_cast<std::uint32_t>(copied);
    return copied < size ? -1 : 0;
}

bool CFByteStream::LoadFile(const char* path) {
    m_bytes.clear();
    m_readPos = 0;
    m_writePos = 0;
    if (!ReadWholeFile(path, m_bytes)) {
        return false;
    }
    m_writePos = static_cast<std::uint32_t>(m_bytes.size());
    return true;
}

bool CFByteStream::SaveFile(const char* path) const {
    return WriteWholeFile(path, m_bytes.data(), m_bytes.size());
}
