#include "store/persistence/ReleasableBytes.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

namespace tivorel {

namespace {

qsizetype pageSize()
{
    static const qsizetype size = qsizetype(::sysconf(_SC_PAGESIZE));
    return size;
}

qsizetype roundUpToPages(qsizetype bytes)
{
    const qsizetype page = pageSize();
    return std::max<qsizetype>(page, (bytes + page - 1) / page * page);
}

// Private anonymous memory: pages handed back with MADV_DONTNEED leave the process at once.
char* mapAnonymous(qsizetype capacity)
{
    void* data = ::mmap(nullptr, size_t(capacity), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return data == MAP_FAILED ? nullptr : static_cast<char*>(data);
}

}  // namespace

ReleasableBytes::~ReleasableBytes()
{
    unmap();
}

ReleasableBytes::ReleasableBytes(ReleasableBytes&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr))
    , m_size(std::exchange(other.m_size, 0))
    , m_capacity(std::exchange(other.m_capacity, 0))
{
}

ReleasableBytes& ReleasableBytes::operator=(ReleasableBytes&& other) noexcept
{
    if (this != &other) {
        unmap();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

void ReleasableBytes::unmap()
{
    if (m_data)
        ::munmap(m_data, size_t(m_capacity));
    m_data = nullptr;
    m_size = 0;
    m_capacity = 0;
}

std::optional<ReleasableBytes> ReleasableBytes::readAll(QFile& file, QString* error)
{
    const auto failed = [&](const QString& why) -> std::optional<ReleasableBytes> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    ReleasableBytes bytes;
    // Room for the size the file has now and one byte more, so a read that fills it tells the
    // file grew since; the rare file that did makes the mapping grow.
    bytes.m_capacity = roundUpToPages(std::max<qint64>(file.size() - file.pos(), 0) + 1);
    bytes.m_data = mapAnonymous(bytes.m_capacity);
    if (!bytes.m_data) {
        bytes.m_capacity = 0;
        return failed(QString::fromLocal8Bit(std::strerror(errno)));
    }
    while (true) {
        if (bytes.m_size == bytes.m_capacity) {
            const qsizetype grown = roundUpToPages(bytes.m_capacity * 2);
            void* moved = ::mremap(bytes.m_data, size_t(bytes.m_capacity), size_t(grown), MREMAP_MAYMOVE);
            if (moved == MAP_FAILED)
                return failed(QString::fromLocal8Bit(std::strerror(errno)));
            bytes.m_data = static_cast<char*>(moved);
            bytes.m_capacity = grown;
        }
        const qint64 got = file.read(bytes.m_data + bytes.m_size, bytes.m_capacity - bytes.m_size);
        if (got < 0 || file.error() != QFileDevice::NoError)
            return failed(file.errorString());
        if (got == 0)
            break;
        bytes.m_size += got;
    }
    return bytes;
}

void ReleasableBytes::release(qsizetype from, qsizetype to)
{
    const qsizetype page = pageSize();
    const qsizetype first = (std::max<qsizetype>(from, 0) + page - 1) / page * page;
    const qsizetype last = std::min(to, m_size) / page * page;
    if (!m_data || last <= first)
        return;
    // Advice only: when the system declines, the pages stay until the bytes are gone.
    ::madvise(m_data + first, size_t(last - first), MADV_DONTNEED);
}

}  // namespace tivorel
