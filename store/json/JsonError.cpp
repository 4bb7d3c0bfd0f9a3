#include "store/json/JsonError.h"

namespace tivorel {

void JsonError::fail(const QString& message)
{
    m_path.clear();
    m_message = message.isEmpty() ? QStringLiteral("unreadable value") : message;
}

void JsonError::prependKey(QStringView key)
{
    if (m_path.isEmpty() || m_path.startsWith(u'['))
        m_path.prepend(key);
    else
        m_path = key.toString() + u'.' + m_path;
}

void JsonError::prependIndex(qsizetype index)
{
    const QString step = u'[' + QString::number(index) + u']';
    if (m_path.isEmpty() || m_path.startsWith(u'['))
        m_path.prepend(step);
    else
        m_path = step + u'.' + m_path;
}

QString JsonError::description() const
{
    return m_path.isEmpty() ? m_message : m_path + QStringLiteral(": ") + m_message;
}

}  // namespace tivorel
