#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

namespace tivorel {

// What one stat and one lstat said of each file of a folder, read on a worker thread. A look at
// a folder of thousands of notes asks each file its date, identity, kind and whether it is a
// link several times over; with the answers read ahead, the look on the main thread asks the
// file system nothing for those files. While a Scope is alive on a thread, the file helpers of
// FileWorkspaceSupport answer from these facts for the paths they hold, exactly as a fresh stat
// read at the moment the facts were taken would have.
class FileFacts final
{
public:
    struct Fact
    {
        bool found = false;       // stat (links followed) answered
        bool linkFound = false;   // lstat answered
        bool isLink = false;      // lstat: the path itself is a link
        struct stat status {};    // stat's answer, when found
    };

    // Reads both answers for the path now; safe on any thread.
    void take(const QString& path);
    const Fact* find(const QString& path) const;
    qsizetype size() const { return m_facts.size(); }

    // The facts the file helpers answer from on this thread, none outside a scope.
    static const FileFacts* current();

    // Answers from `facts` on this thread until the scope ends; a null `facts` changes nothing.
    // Scopes nest: the inner one answers while it lives.
    class Scope final
    {
    public:
        explicit Scope(const FileFacts* facts);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        const FileFacts* m_outer = nullptr;
        bool m_installed = false;
    };

private:
    QHash<QString, Fact> m_facts;
};

}  // namespace tivorel
