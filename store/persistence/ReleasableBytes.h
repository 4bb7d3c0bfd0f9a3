#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

class QFile;

namespace tivorel {

// A file's bytes read whole into memory of their own (not a view of the file: a file cut short
// underneath cannot take bytes away from under a reader), whose pages can be handed back to the
// system as soon as they have been read. The cards of a large library are made from the bytes
// of the cards file, and would otherwise sit in memory beside every byte they were made from.
class ReleasableBytes final
{
public:
    ReleasableBytes() = default;
    ~ReleasableBytes();
    ReleasableBytes(ReleasableBytes&& other) noexcept;
    ReleasableBytes& operator=(ReleasableBytes&& other) noexcept;
    ReleasableBytes(const ReleasableBytes&) = delete;
    ReleasableBytes& operator=(const ReleasableBytes&) = delete;

    // Reads an open file from where it stands to its end, whatever it gained since its size
    // was taken included. None when the read fails, with the system's reason in `error`.
    static std::optional<ReleasableBytes> readAll(QFile& file, QString* error = nullptr);

    QByteArrayView view() const { return {m_data, m_size}; }
    qsizetype size() const { return m_size; }

    // Hands back every whole page inside [from, to). Bytes of a page that reaches outside the
    // range stay; those of a page handed back read as zero from then on, so only bytes that
    // will never be read again may be given. Safe from several threads for ranges apart.
    void release(qsizetype from, qsizetype to);

private:
    void unmap();

    char* m_data = nullptr;
    qsizetype m_size = 0;
    qsizetype m_capacity = 0;  // of the mapping, a whole number of pages
};

}  // namespace tivorel
