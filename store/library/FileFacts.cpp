#include "store/library/FileFacts.h"

#include <QFile>

namespace tivorel {

namespace {

thread_local const FileFacts* t_current = nullptr;

}  // namespace

void FileFacts::take(const QString& path)
{
    Fact fact;
    const QByteArray encoded = QFile::encodeName(path);
    fact.found = ::stat(encoded.constData(), &fact.status) == 0;
    struct stat link {};
    fact.linkFound = ::lstat(encoded.constData(), &link) == 0;
    fact.isLink = fact.linkFound && S_ISLNK(link.st_mode);
    if (!fact.found)
        fact.status = {};
    m_facts.insert(path, fact);
}

const FileFacts::Fact* FileFacts::find(const QString& path) const
{
    const auto it = m_facts.constFind(path);
    return it == m_facts.constEnd() ? nullptr : &*it;
}

const FileFacts* FileFacts::current()
{
    return t_current;
}

FileFacts::Scope::Scope(const FileFacts* facts)
{
    if (!facts)
        return;
    m_outer = t_current;
    t_current = facts;
    m_installed = true;
}

FileFacts::Scope::~Scope()
{
    if (m_installed)
        t_current = m_outer;
}

}  // namespace tivorel
