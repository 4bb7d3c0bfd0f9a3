#include "store/files/RtfText.h"

#include <QList>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <cctype>

namespace tivorel::RtfText {

namespace {

// Groups whose contents are never text the reader sees.
const QSet<QByteArray>& hiddenDestinations()
{
    static const QSet<QByteArray> names{
        "fonttbl", "colortbl", "stylesheet", "info", "pict", "object", "header", "headerl", "headerr",
        "headerf", "footer", "footerl", "footerr", "footerf", "fldinst", "listtable", "listoverridetable",
        "rsidtbl", "generator", "xmlnstbl", "themedata", "colorschememapping", "latentstyles", "datastore",
        "filetbl", "revtbl", "pgdsctbl", "bkmkstart", "bkmkend", "footnote", "annotation", "nonshppict",
        "shppict", "mmathPr", "fchars", "lchars", "pn", "pntext", "listtext",
    };
    return names;
}

struct GroupState
{
    bool hidden = false;
    int unicodeSkip = 1;  // fallback characters that follow each \u escape
};

class RtfReader
{
public:
    explicit RtfReader(const QByteArray& rtf)
        : m_in(rtf)
    {
    }

    QString read()
    {
        m_groups << GroupState{};
        while (m_at < m_in.size()) {
            const char c = m_in.at(m_at);
            if (c == '{') {
                ++m_at;
                flushBytes();
                m_groups << m_groups.last();
                m_groupStart = true;
                continue;
            }
            if (c == '}') {
                ++m_at;
                flushBytes();
                if (m_groups.size() > 1)
                    m_groups.removeLast();
                m_groupStart = false;
                continue;
            }
            if (c == '\\') {
                controlWord();
                m_groupStart = false;
                continue;
            }
            ++m_at;
            m_groupStart = false;
            if (c == '\r' || c == '\n')
                continue;  // line breaks of the file are not line breaks of the text
            if (m_pendingSkip > 0) {
                --m_pendingSkip;
                continue;
            }
            emitByte(c);
        }
        flushBytes();
        return m_out;
    }

private:
    GroupState& group() { return m_groups.last(); }

    void emitText(const QString& text)
    {
        flushBytes();
        if (!group().hidden)
            m_out += text;
    }

    void emitByte(char byte)
    {
        if (!group().hidden)
            m_bytes += byte;
    }

    // Byte escapes of one run are decoded together: a multi-byte code page needs them whole.
    void flushBytes()
    {
        if (m_bytes.isEmpty())
            return;
        if (m_codePage.isEmpty()) {
            m_out += QString::fromLatin1(m_bytes);
        } else {
            QStringDecoder decoder(m_codePage.constData());
            m_out += decoder.isValid() ? decoder.decode(m_bytes) : QString::fromLatin1(m_bytes);
        }
        m_bytes.clear();
    }

    void controlWord()
    {
        ++m_at;  // the backslash
        if (m_at >= m_in.size())
            return;
        const char first = m_in.at(m_at);
        if (!std::isalpha(static_cast<unsigned char>(first))) {
            controlSymbol(first);
            return;
        }
        const qsizetype nameStart = m_at;
        while (m_at < m_in.size() && std::isalpha(static_cast<unsigned char>(m_in.at(m_at))))
            ++m_at;
        const QByteArray name = m_in.mid(nameStart, m_at - nameStart);
        std::optional<int> parameter;
        const qsizetype numberStart = m_at;
        if (m_at < m_in.size() && m_in.at(m_at) == '-')
            ++m_at;
        while (m_at < m_in.size() && std::isdigit(static_cast<unsigned char>(m_in.at(m_at))))
            ++m_at;
        if (m_at > numberStart) {
            bool ok = false;
            const int value = m_in.mid(numberStart, m_at - numberStart).toInt(&ok);
            if (ok)
                parameter = value;
        }
        if (m_at < m_in.size() && m_in.at(m_at) == ' ')
            ++m_at;  // the delimiter belongs to the word
        word(name, parameter);
    }

    void controlSymbol(char symbol)
    {
        ++m_at;
        switch (symbol) {
        case '\\':
        case '{':
        case '}':
            skipOrEmit(QString(QLatin1Char(symbol)));
            return;
        case '~':
            skipOrEmit(QString(QChar(0x00A0)));
            return;
        case '_':
            skipOrEmit(QString(QChar(0x2011)));
            return;
        case '*':
            // An optional destination: readers that do not know it leave it out.
            if (m_groupStart)
                group().hidden = true;
            return;
        case '\'': {
            const QByteArray hex = m_in.mid(m_at, 2);
            m_at += hex.size();
            bool ok = false;
            const int value = hex.toInt(&ok, 16);
            if (!ok)
                return;
            if (m_pendingSkip > 0) {
                --m_pendingSkip;
                return;
            }
            emitByte(char(value));
            return;
        }
        case '\r':
        case '\n':
            skipOrEmit(QStringLiteral("\n"));
            return;
        default:
            return;  // optional hyphen, formula character and the like
        }
    }

    void skipOrEmit(const QString& text)
    {
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return;
        }
        emitText(text);
    }

    void word(const QByteArray& name, std::optional<int> parameter)
    {
        if (m_groupStart && hiddenDestinations().contains(name)) {
            group().hidden = true;
            return;
        }
        m_pendingSkip = 0;
        if (name == "par" || name == "line" || name == "sect" || name == "page" || name == "row") {
            emitText(QStringLiteral("\n"));
        } else if (name == "tab" || name == "cell") {
            emitText(QStringLiteral("\t"));
        } else if (name == "ansicpg" && parameter) {
            flushBytes();
            m_codePage = *parameter == 65001 ? QByteArray("UTF-8") : "windows-" + QByteArray::number(*parameter);
            if (*parameter == 936 || *parameter == 54936)
                m_codePage = "GB18030";
            else if (*parameter == 950)
                m_codePage = "Big5";
            else if (*parameter == 932)
                m_codePage = "Shift_JIS";
        } else if (name == "uc" && parameter) {
            group().unicodeSkip = std::max(0, *parameter);
        } else if (name == "u" && parameter) {
            const int code = *parameter < 0 ? *parameter + 65536 : *parameter;
            emitText(QString(QChar(char16_t(code))));
            m_pendingSkip = group().unicodeSkip;
        } else if (name == "emdash") {
            emitText(QString(QChar(0x2014)));
        } else if (name == "endash") {
            emitText(QString(QChar(0x2013)));
        } else if (name == "bullet") {
            emitText(QString(QChar(0x2022)));
        } else if (name == "lquote") {
            emitText(QString(QChar(0x2018)));
        } else if (name == "rquote") {
            emitText(QString(QChar(0x2019)));
        } else if (name == "ldblquote") {
            emitText(QString(QChar(0x201C)));
        } else if (name == "rdblquote") {
            emitText(QString(QChar(0x201D)));
        }
    }

    const QByteArray& m_in;
    qsizetype m_at = 0;
    QList<GroupState> m_groups;
    bool m_groupStart = false;
    int m_pendingSkip = 0;
    QByteArray m_codePage = "windows-1252";
    QByteArray m_bytes;
    QString m_out;
};

}  // namespace

std::optional<QString> plainText(const QByteArray& rtf)
{
    if (!rtf.startsWith("{\\rtf"))
        return std::nullopt;
    return RtfReader(rtf).read();
}

}  // namespace tivorel::RtfText
